#pragma once
// ZIP containers for tests (.docx, .odt), written with libzip.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testhilfe {

// Writes a ZIP file holding the entries (name, content) in order, deflated; with a password each
// entry is AES-256 encrypted.
void schreibe_zip(const std::filesystem::path& pfad, const std::vector<std::pair<std::string, std::string>>& eintraege,
                  const std::string& passwort = "");

// A minimal .docx whose word/document.xml has the given body XML inside <w:body>.
void schreibe_docx(const std::filesystem::path& pfad, const std::string& body);

}  // namespace testhilfe
