#pragma once
// The MD5 of a file's content: the key of the memory and the check of copies.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gemein/resultat.h"

struct evp_md_ctx_st;

namespace dateien {

// 32 lower-case hex digits, or the OS error text. Reads through one 1 MiB buffer, so memory
// stays constant for files of any size; other processes may use the file meanwhile.
gemein::Resultat<std::string> md5_datei(const std::filesystem::path& pfad);

// The same for the whole content of an open file, read from its start whatever its offset.
gemein::Resultat<std::string> md5_deskriptor(int fd);

// The MD5s of the file's first bytes for each of the lengths (ascending), read from its start in
// one pass: one file compared with several candidates for its start is read once. Error: the OS
// error text, also for a file shorter than the last length.
gemein::Resultat<std::vector<std::string>> md5_der_anfaenge(int fd, const std::vector<std::uint64_t>& laengen);

// The MD5 of the bytes, as 32 lower-case hex digits.
std::string md5_text(std::string_view bytes);

// The MD5 of bytes that come in pieces, for a file that is read block by block anyway.
struct Md5Fortlaufend {
    std::shared_ptr<evp_md_ctx_st> kontext;  // none when it could not be set up
};

Md5Fortlaufend beginne_md5();
void fuege_an(Md5Fortlaufend& md5, std::string_view bytes);
// 32 lower-case hex digits of all bytes added; empty when the context could not be set up.
std::string md5_von(Md5Fortlaufend& md5);

}  // namespace dateien
