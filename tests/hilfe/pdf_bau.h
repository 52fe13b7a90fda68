#pragma once
// PDF fixtures made by the tests themselves: real files written by the qpdf library, with a
// Helvetica text layer per page that poppler extracts.
#include <string>
#include <vector>

namespace testhilfe {

// How the file's cross-reference data is written.
enum class PdfAufbau {
    Klassisch,      // classic cross-reference table, no object streams
    Objektstroeme,  // object streams and a cross-reference stream
    Linearisiert,   // linearized ("fast web view"), classic tables
    Hybrid,         // object streams; the last section is a classic table whose trailer has /XRefStm
};

// Where the document information dictionary stands.
enum class PdfInfo {
    Verweis,  // the trailer's Info refers to an indirect dictionary
    Direkt,   // a dictionary written directly into the trailer
    Keine,    // no Info entry at all
};

struct PdfOptionen {
    std::vector<std::string> seitentexte{"Seite 1"};  // one page per text, lines split at '\n'; none: zero pages
    PdfAufbau aufbau = PdfAufbau::Klassisch;
    PdfInfo info = PdfInfo::Verweis;
    std::string titel = "Testbrief";
    std::string autor = "Testautor";
    std::string besitzer_passwort;  // non-empty: AES-256 encrypted with this owner password
    std::string benutzer_passwort;  // non-empty: a password is needed to open the file at all
    bool letzter_zeilenumbruch = true;  // false: the file ends right after "%%EOF"
    // Bytes before "%PDF-", as a mail gateway or scanner leaves them; offsets still count from there.
    std::string vorspann;
};

// Builds the PDF described by the options (deterministic bytes).
std::string baue_pdf(const PdfOptionen& optionen);

// A valid PDF with a classic cross-reference table, an Info dictionary (Title, Author) held as a
// reference in the trailer and one page per text.
std::string einfaches_pdf(const std::vector<std::string>& seitentexte);

// A one-page PDF written byte by byte with a classic table: the Info object (number 6) holds the
// given dictionary text exactly as it stands, the trailer ends with `trailer_zusatz`.
std::string pdf_mit_info_text(const std::string& info_text, const std::string& trailer_zusatz = "");

}  // namespace testhilfe
