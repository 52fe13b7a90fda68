#pragma once
// One request to Claude about one document: its content, its name and folder, read back as an Info.
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analyse/records.h"
#include "claude/inhaltsblock.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "inhalt/inhalt.h"

namespace analyse {

// The output format of the request: exactly the ten fields of an Info, all required, no others.
extern const nlohmann::json INFO_SCHEMA;

// The content blocks of the user message: each text block of the content behind
// "Inhalt des Dokuments:\n", PDF and image blocks as they are, then one closing text block with
// the present file name, the folder (when not empty), the page count and, when nothing of the
// content is readable, the hint that only name and folder are there.
std::vector<claude::Inhaltsblock> nachrichtenbloecke(const std::string& dateiname, const inhalt::Inhalt& inhalt,
                                                     const std::string& ablageort);

// Asks Claude once and reads the answer into an Info. The client's error texts come back unchanged;
// an answer that does not fit gives "Antwort unvollständig: {}". A set cancel flag stops a request
// not yet sent; one already sent is answered and read as usual.
gemein::Resultat<Info> frage_claude(const std::filesystem::path& pfad, const Settings& settings,
                                    const inhalt::Inhalt& inhalt, const std::string& ablageort,
                                    const std::atomic<bool>* abbruch = nullptr);

}  // namespace analyse
