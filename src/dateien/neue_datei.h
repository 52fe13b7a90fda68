#pragma once
// A new file written whole, so that its name never stands for half of it: the bytes go into a
// side file (the name with ".teil" appended), are synced and read back, and only then the side file
// is renamed to the name, which must still be free.
#include <filesystem>
#include <string_view>

#include "gemein/resultat.h"

namespace dateien {

// Brief.pdf gives Brief.pdf.teil.
std::filesystem::path teil_pfad(const std::filesystem::path& pfad);

// Writes the bytes as a new file under the path; never replaces an entry of that name and never
// touches a side file someone else left. Error: the OS error text ("File exists (os error 17)"
// when the name or its side file is taken); nothing of ours is left behind then.
gemein::Erfolg schreibe_neue_datei(const std::filesystem::path& pfad, std::string_view bytes);

}  // namespace dateien
