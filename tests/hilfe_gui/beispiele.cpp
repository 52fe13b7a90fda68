/*
 * Supplies made-up data for the GUI tests: an inventory, a plan and a preview of carrying names
 * back, all around the same imaginary archive. Nothing is read from or written to disk; the paths
 * are only values. Plan and preview each begin with a fixed set of hand-written cases covering
 * different kinds and states, and are then filled up with generated rows to the size asked for.
 * The content depends only on the arguments, so what a test displays stays the same from run to
 * run.
 */
#include "hilfe_gui/beispiele.h"

#include <algorithm>
#include <string>
#include <vector>

#include "archiv/eintraege.h"

namespace guitest {

namespace fs = std::filesystem;

// The number of known files is stored as given and not compared with the number of files.
std::shared_ptr<archiv::Bestand> beispielbestand(std::size_t dateien, std::size_t bekannt) {
    auto b = std::make_shared<archiv::Bestand>();
    for (std::size_t i = 0; i < dateien; ++i) {
        // The year repeats every 25 files, from 2000 to 2024: file 26 becomes
        // Post/2001/Scan_26.pdf.
        const std::string rel = "Post/" + std::to_string(2000 + i % 25) + "/Scan_" + std::to_string(i) + ".pdf";
        b->dateien.push_back({fs::path("/home/anna/Archiv") / rel, rel, 250'000, 1'700'000'000});
        // The total covers the regular files alone, so three files give 750,000 bytes; the
        // excluded ones below add nothing.
        b->bytes += 250'000;
    }
    for (int i = 0; i < 3; ++i) {
        const std::string rel = "Privat/Tagebuch_" + std::to_string(i) + ".pdf";
        b->ausgeschlossen.push_back({fs::path("/home/anna/Archiv") / rel, rel, 1000, 1'700'000'000});
    }
    b->bekannt = bekannt;
    return b;
}

namespace {

archiv::PlanEintrag eintrag(std::string ordner, std::string name, std::string alt, archiv::PlanArt art = archiv::PlanArt::Normal,
                            std::string hinweis = "") {
    archiv::PlanEintrag e;
    // The source path must be built before alt is moved from in the next line.
    e.quelle = fs::path("/home/anna/Archiv") / alt;
    e.alter_pfad = std::move(alt);
    e.neuer_ordner = std::move(ordner);
    e.neuer_name = std::move(name);
    e.hinweis = std::move(hinweis);
    e.art = art;
    return e;
}

}  // namespace

// The eleven hand-written entries are there whatever size is asked for, so a smaller number still
// gives eleven.
std::shared_ptr<archiv::Plan> beispielplan(std::size_t eintraege) {
    using archiv::PlanArt;
    auto p = std::make_shared<archiv::Plan>();
    p->quelle = "/home/anna/Archiv";
    p->ziel = "/home/anna/Archiv – neu geordnet 2025-03-14";
    p->ordner = {{"Finanzen/Bank", "Kontoauszüge und Kreditverträge"},
                 {"Finanzen/Steuer", "Steuerbescheide und Belege für die Erklärung"},
                 {"Gesundheit", "Arztbriefe, Rezepte, Krankenkasse"},
                 {"Wohnen/Miete", "Mietvertrag, Nebenkosten, Schriftverkehr mit dem Vermieter"}};
    auto& e = p->eintraege;
    e.push_back(eintrag("Finanzen/Bank", "2024-01-31 Kontoauszug Girokonto Sparkasse.pdf", "Post/2024/Scan_0001.pdf"));
    e.push_back(eintrag("Finanzen/Bank", "2024-02-29 Kontoauszug Girokonto Sparkasse.pdf", "Post/2024/Scan_0002.pdf"));
    e.push_back(eintrag("Finanzen/Steuer", "2023-06-12 Bescheid Einkommensteuer Finanzamt.pdf", "Post/2023/Scan_0107.pdf"));
    // A normal entry can carry a note too; here the implausible date is the reason.
    e.push_back(eintrag("Finanzen/Steuer", "1899-05-01 Beleg Spende Tierheim.pdf", "Post/alt/Scan_0003.pdf",
                        PlanArt::Normal, "Datum 1899-05-01 unplausibel – bitte prüfen"));
    e.push_back(eintrag("Gesundheit", "2024-03-04 Rechnung Zahnarzt Dr. Weber AM.pdf", "Post/2024/Scan_0044.pdf"));
    e.push_back(eintrag("Wohnen/Miete", "2022-12-01 Abrechnung Nebenkosten Hausverwaltung.pdf", "Post/2022/Scan_0300.pdf"));
    // Has the same new name as the first entry, which works because it goes to another folder, and
    // its note names that entry's old path.
    e.push_back(eintrag("_Doppelte Dateien", "2024-01-31 Kontoauszug Girokonto Sparkasse.pdf", "Post/Kopie/Scan_0001.pdf",
                        PlanArt::Doppelt, "identisch mit Post/2024/Scan_0001.pdf"));
    e.push_back(eintrag("_Nicht lesbar", "Scan_0900.pdf", "Post/Scan_0900.pdf", PlanArt::NichtLesbar,
                        "keine Analyse: Zeitüberschreitung"));
    e.push_back(eintrag("_Sammelscans zur Durchsicht", "2024-05-02 Sammelscan 14 Seiten.pdf", "Post/Stapel.pdf",
                        PlanArt::Sammelscan));
    e.push_back(eintrag("_Unklar", "XXXX-XX-XX Notiz.pdf", "Post/Zettel.pdf", PlanArt::Unklar, "Einordnung unsicher"));
    e.push_back(eintrag("privat", "Tagebuch_0.pdf", "privat/Tagebuch_0.pdf", PlanArt::Unveraendert,
                        "ausgeschlossener Ordner, unverändert"));
    // Counting starts at the entries already present, so the total matches the request. The
    // folders run from "Ordner 10" to "Ordner 19": with 12 entries asked for, the only generated
    // one has i = 11 and goes to "Ablage/Ordner 11". These folders are not added to the plan's
    // folder list.
    for (std::size_t i = e.size(); i < eintraege; ++i) {
        const std::string ordner = "Ablage/Ordner " + std::to_string(10 + i % 10);
        e.push_back(eintrag(ordner, "2024-01-01 Brief Absender " + std::to_string(i) + ".pdf",
                            "Post/Stapel/Scan_" + std::to_string(i) + ".pdf"));
    }
    // In the order every plan has.
    std::stable_sort(e.begin(), e.end(), archiv::plan_reihenfolge);
    // The rows come back sorted, so tests must not rely on the order in which they were added
    // above. The stable sort keeps that order only among entries that compare equal.
    return p;
}

namespace {

// Builds one pair from paths relative to the old and the new archive.
uebertragen::Paar paar(const std::string& alt, const std::string& neu, uebertragen::PaarStatus status,
                       std::optional<std::string> hinweis = std::nullopt) {
    uebertragen::Paar p;
    p.original = fs::path("/home/anna/Archiv") / alt;
    p.kopie = fs::path("/home/anna/Archiv – neu geordnet 2025-03-14") / neu;
    // Only the two states that lead to a renaming get a new target: the original's folder with the
    // copy's file name. Post/2024/Scan_0044.docx with the copy Gesundheit/2024-03-04 Rechnung
    // Zahnarzt.docx gives Post/2024/2024-03-04 Rechnung Zahnarzt.docx below the old archive. In
    // the other states the target equals the original.
    p.ziel = status == uebertragen::PaarStatus::WirdUmbenannt || status == uebertragen::PaarStatus::MitSchlagwoertern
                 ? p.original.parent_path() / fs::path(neu).filename()
                 : p.original;
    p.status = status;
    p.hinweis = std::move(hinweis);
    return p;
}

}  // namespace

// Seven fixed pairs come first and remain even when fewer are asked for. Unlike the plan, the list
// is not sorted, so tests can count on their positions.
std::shared_ptr<uebertragen::Vorschau> beispielvorschau(std::size_t paare) {
    using uebertragen::PaarStatus;
    auto v = std::make_shared<uebertragen::Vorschau>();
    v->alt = "/home/anna/Archiv";
    v->neu = "/home/anna/Archiv – neu geordnet 2025-03-14";
    auto& p = v->paare;
    p.push_back(paar("Post/2024/Scan_0001.pdf", "Finanzen/Bank/2024-01-31 Kontoauszug Girokonto Sparkasse.pdf",
                     PaarStatus::MitSchlagwoertern));
    p.push_back(paar("Post/2024/Scan_0044.docx", "Gesundheit/2024-03-04 Rechnung Zahnarzt.docx", PaarStatus::WirdUmbenannt));
    // The original already bears the name of its copy, which is what being done means here.
    p.push_back(paar("Post/2022/2022-12-01 Abrechnung Nebenkosten.pdf", "Wohnen/Miete/2022-12-01 Abrechnung Nebenkosten.pdf",
                     PaarStatus::SchonErledigt));
    p.push_back(paar("Post/2023/Scan_0107.pdf", "Finanzen/Steuer/2023-06-12 Bescheid Einkommensteuer.pdf",
                     PaarStatus::InhaltWeichtAb, "Original seit dem Kopieren geändert"));
    p.push_back(paar("Post/Zettel.pdf", "_Unklar/XXXX-XX-XX Notiz.pdf", PaarStatus::OriginalNichtGefunden));
    p.push_back(paar("Post/Stapel.pdf", "_Sammelscans zur Durchsicht/2024-05-02 Sammelscan.pdf", PaarStatus::KopieFehlt));
    p.push_back(paar("Post/2024/Scan_0002.pdf", "Finanzen/Bank/2024-02-29 Kontoauszug Girokonto Sparkasse.pdf",
                     PaarStatus::WirdUmbenannt, "gefunden unter Post/2024/Februar/Scan_0002.pdf"));
    // Every third index gets keywords, the others are only renamed: 7 and 8 are renamed, 9 gets
    // keywords.
    for (std::size_t i = p.size(); i < paare; ++i)
        p.push_back(paar("Post/Stapel/Scan_" + std::to_string(i) + ".pdf",
                         "Ablage/Ordner/2024-01-01 Brief Absender " + std::to_string(i) + ".pdf",
                         i % 3 == 0 ? PaarStatus::MitSchlagwoertern : PaarStatus::WirdUmbenannt));
    return v;
}

}  // namespace guitest
