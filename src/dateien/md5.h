#pragma once
// The MD5 of a file's content: the key of the memory and the check of copies.
#include <filesystem>
#include <string>
#include <string_view>

#include "gemein/resultat.h"

namespace dateien {

// 32 lower-case hex digits, or the OS error text. Reads through one 1 MiB buffer, so memory
// stays constant for files of any size; other processes may use the file meanwhile.
gemein::Resultat<std::string> md5_datei(const std::filesystem::path& pfad);

// The same for the whole content of an open file, read from its start whatever its offset.
gemein::Resultat<std::string> md5_deskriptor(int fd);

// The MD5 of the bytes, as 32 lower-case hex digits.
std::string md5_text(std::string_view bytes);

// An MD5 fed piece by piece, for bytes that pass by once (a copy as it is made).
struct Md5Laufend {
    Md5Laufend();
    ~Md5Laufend();
    Md5Laufend(const Md5Laufend&) = delete;
    Md5Laufend& operator=(const Md5Laufend&) = delete;
    void dazu(std::string_view bytes);
    // 32 lower-case hex digits of every byte fed; called once, at the end.
    std::string ergebnis();

    void* kontext = nullptr;  // the EVP_MD_CTX
};

}  // namespace dateien
