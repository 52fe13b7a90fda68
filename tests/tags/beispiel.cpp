#include "beispiel.h"

#include "hilfe/befehl.h"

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
    const std::string text = "\n" + e.ausgabe;
    const std::size_t p = text.find("\n" + name + ":");
    if (p == std::string::npos) return {};
    const std::size_t a = text.find_first_not_of(' ', p + name.size() + 2);
    return text.substr(a, text.find('\n', a) - a);
}

std::string qpdf_beanstandung(const std::filesystem::path& pdf) {
    const auto e = testhilfe::fuehre_aus("qpdf --check " + testhilfe::shell_wort(pdf.string()));
    if (e.status == 0 && e.ausgabe.find("WARNING") == std::string::npos) return {};
    return e.ausgabe.empty() ? "qpdf failed" : e.ausgabe;
}

}  // namespace tagstest
