/*
 * Runs pdfinfo, qpdf and pdftotext on a PDF and turns what they print into a field value, a
 * complaint or a set of kinds of complaint; it also builds the sample result that the write tests
 * store and read back. Paths are quoted with shell_wort before they go into a command line. The
 * two functions that return sets remove positions, so that the complaints about two different
 * files can be compared.
 */
#include "beispiel.h"

#include "hilfe/befehl.h"

#include <regex>
#include <sstream>

namespace tagstest {

analyse::Ergebnis beispiel_ergebnis() {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = "2024-03-XX";
    e.info.art = "Rechnung";
    e.info.thema = "Strom März";
    e.info.absender = "Stadtwerke Süd";
    e.info.personen = {"AB", "CD"};
    e.info.schlagwoerter = {"Strom", "Abschlag 𝄞"};
    e.info.zusammenfassung = "Jahresabrechnung → Nachzahlung\tfällig.";
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = 3;
    return e;
}

std::string pdfinfo_feld(const std::filesystem::path& pdf, const std::string& name) {
    const auto e = testhilfe::fuehre_aus("pdfinfo " + testhilfe::shell_wort(pdf.string()));
    // The added newline lets the first line match too, since the search wants the name at the
    // start of a line.
    const std::string text = "\n" + e.ausgabe;
    const std::size_t p = text.find("\n" + name + ":");
    if (p == std::string::npos) return {};
    // Skips newline, name and colon: for "\nPages:   3" that is 7 characters, then the blanks.
    // With an empty value the search stops at the line's end and the result is empty.
    const std::size_t a = text.find_first_not_of(' ', p + name.size() + 2);
    return text.substr(a, text.find('\n', a) - a);
}

std::string qpdf_beanstandung(const std::filesystem::path& pdf) {
    const auto e = testhilfe::fuehre_aus("qpdf --check " + testhilfe::shell_wort(pdf.string()));
    if (e.status == 0 && e.ausgabe.find("WARNING") == std::string::npos) return {};
    // A failed run without output still has to return some text, because empty means that all is
    // well.
    return e.ausgabe.empty() ? "qpdf failed" : e.ausgabe;
}

std::set<std::string> qpdf_warnungsarten(const std::filesystem::path& pdf) {
    const auto e = testhilfe::fuehre_aus("qpdf --check " + testhilfe::shell_wort(pdf.string()));
    std::set<std::string> arten;
    if (e.status != 0 && e.status != 3) arten.insert("error");  // 3: succeeded with warnings
    std::istringstream zeilen(e.ausgabe);
    const std::string name = pdf.string();
    const std::regex offset(",? ?offset \\d+");
    for (std::string zeile; std::getline(zeilen, zeile);) {
        // Warnings come on standard error and may join a line of the report.
        const std::size_t p = zeile.find("WARNING: ");
        if (p == std::string::npos) continue;
        // Skips the 9 characters of "WARNING: " and whatever stood before them.
        zeile = zeile.substr(p + 9);
        // Without the path, a file and its copy under another name give the same entry.
        if (zeile.rfind(name, 0) == 0) zeile = zeile.substr(name.size());
        arten.insert(std::regex_replace(zeile, offset, ""));
    }
    return arten;
}

std::set<std::string> poppler_warnungsarten(const std::filesystem::path& pdf) {
    // The text goes nowhere; what is left is poppler's complaints.
    const auto e = testhilfe::fuehre_aus("pdftotext " + testhilfe::shell_wort(pdf.string()) + " /dev/null");
    std::set<std::string> arten;
    if (e.status != 0) arten.insert("error");
    std::istringstream zeilen(e.ausgabe);
    const std::regex position(" \\(-?\\d+\\)");
    for (std::string zeile; std::getline(zeilen, zeile);)
        if (!zeile.empty()) arten.insert(std::regex_replace(zeile, position, ""));
    return arten;
}

}  // namespace tagstest
