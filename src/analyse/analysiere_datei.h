#pragma once
// The stored result for one document: reused from its PDF note or the memory where possible,
// otherwise made by Claude from the document's content (or from its name, when it is already named).
#include <atomic>
#include <filesystem>
#include <string>

#include "analyse/records.h"
#include "einstellungen/settings.h"
#include "gemein/resultat.h"
#include "inhalt/inhalt.h"

namespace analyse {

struct Analyse {
    Ergebnis ergebnis;
    bool wiederverwendet = false;  // taken from a note or the memory, no request made
};

// `md5`: the memory key of the document, empty for none (no lookup, no store).
// `wiederverwenden`: take the note of a PDF, then the memory entry, without a request.
// `nur_name`: a file already named by the scheme is described from its name alone.
// `ablageort`: the folder the document is filed in, as the caller knows it, or empty.
// A PDF whose text layer or name gave nothing recognisable is sent once more as the PDF itself
// (not in mode Nie); when that second try fails, the first answer stands.
// Fresh recognisable results are stored in the memory under `md5`.
// A failure whose cause lies outside the document (connection, key, quota, overload, cancel, the
// file not readable by the system) comes back marked voruebergehend; content that cannot be parsed
// and Claude's refusal are the document's own.
gemein::Resultat<Analyse> analysiere_datei(const std::filesystem::path& pfad, const std::string& md5,
                                           const Settings& settings, inhalt::Texterkennung texterkennung,
                                           bool wiederverwenden, bool nur_name, const std::string& ablageort,
                                           const std::atomic<bool>* abbruch = nullptr);

}  // namespace analyse
