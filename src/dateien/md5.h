#pragma once
// The MD5 of a file's content: the key of the memory and the check of copies.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "gemein/resultat.h"

struct evp_md_ctx_st;

namespace dateien {

// 32 lower-case hex digits, or the OS error text. Reads through one 1 MiB buffer, so memory
// stays constant for files of any size; other processes may use the file meanwhile.
gemein::Resultat<std::string> md5_datei(const std::filesystem::path& pfad);

// The same for the whole content of an open file, read from its start whatever its offset.
gemein::Resultat<std::string> md5_deskriptor(int fd);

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
