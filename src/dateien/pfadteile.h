#pragma once
// Components of a path as its bytes give them: "/" alone separates (a backslash is an ordinary
// character of a Linux file name), runs of "/" count as one, a trailing "/" is dropped and a "."
// is dropped except at the very start of a relative path; ".." stays. An absolute path begins
// with the component "/".
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace dateien {

// The views point into the given text.
std::vector<std::string_view> komponenten(std::string_view pfad);

// The final component when it names a file or folder: none for a root, ".", or a path ending in "..".
std::optional<std::string_view> letzte_komponente(std::string_view pfad);

// The text form of a path: its bytes as UTF-8, each ill-formed sequence becoming U+FFFD.
std::string pfadtext(const std::filesystem::path& pfad);

}  // namespace dateien
