/*
 * Builds one self-contained HTML page from the copied documents, with styles and search script
 * inline. The documents are sorted by file name in descending order, and a month row is put in
 * wherever the first seven characters of the name change. "Newest first" therefore rests on names
 * that begin with a date like 2026-05-03; no date field is read.
 */
#include "archiv/chronik.h"

#include <algorithm>
#include <string_view>

#include "archiv/html.h"
#include "gemein/text.h"
#include "uebertragen/pfade.h"

namespace archiv {

namespace {

std::string_view dateiname_von(std::string_view pfad) {
    const std::size_t trenner = pfad.rfind('/');
    return trenner == std::string_view::npos ? pfad : pfad.substr(trenner + 1);
}

std::string_view ordner_von(std::string_view pfad) {
    const std::size_t trenner = pfad.rfind('/');
    return trenner == std::string_view::npos ? std::string_view{} : pfad.substr(0, trenner);
}

// The script in FUSS finds the field and the table by the ids q and t, and tells month rows by the
// class m, so these names must change together with it.
constexpr std::string_view KOPF =
    "<!doctype html><html lang=de><head><meta charset=utf-8><title>Chronik</title>\n"
    "<style>"
    "body{font:14px \"Segoe UI\",Inter,sans-serif;margin:24px;color:#1e2329;background:#fafafa}"
    "input{box-sizing:border-box;width:100%;max-width:520px;padding:8px 10px;margin:0 0 14px;font:inherit;"
    "border:1px solid #ccc;border-radius:6px}"
    "table{width:100%;border-collapse:collapse}"
    "td{padding:5px 8px;border-bottom:1px solid #eee;vertical-align:top}"
    "td:nth-child(2){color:#667;white-space:nowrap}"
    "td:nth-child(3){color:#778;font-size:12.5px}"
    "tr.m td{font-weight:bold;background:#eef1f5}"
    "a{color:#2c4a6e;text-decoration:none}a:hover{text-decoration:underline}"
    "</style></head>\n"
    "<body><h2>Chronik \u2013 alle Dokumente, neueste zuerst</h2>\n"
    "<input id=q placeholder=\"Suchen: Absender, Art, Thema, Ordner, Inhalt \u2026\" autofocus>\n"
    "<table id=t>";

// A month row hides while a search is typed; a document row shows when every word occurs in its text.
constexpr std::string_view FUSS =
    "</table>\n"
    "<script>"
    "const q=document.getElementById('q'),t=document.getElementById('t');"
    "q.addEventListener('input',()=>{"
    "const w=q.value.toLowerCase().split(/\\s+/).filter(x=>x.length>0);"
    "for(const r of t.rows){"
    "if(r.className==='m'){r.style.display=w.length?'none':'';continue;}"
    "const s=r.textContent.toLowerCase();"
    "r.style.display=w.every(x=>s.includes(x))?'':'none';}"
    "});"
    "</script>\n"
    "</body></html>";

}  // namespace

// The rows point into eintraege instead of copying it, so that vector must outlive them and must
// not be resized or reordered meanwhile.
std::vector<ChronikDatei> chronik_dateien(const std::vector<PlanEintrag>& eintraege,
                                          const std::vector<KopierErgebnis>& ergebnisse,
                                          const std::vector<std::filesystem::path>& ziele,
                                          const std::filesystem::path& ziel) {
    std::vector<ChronikDatei> dateien;
    const std::size_t n = std::min({eintraege.size(), ergebnisse.size(), ziele.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (eintraege[i].art != PlanArt::Normal || ergebnisse[i].stand != KopierErgebnis::Kopiert) continue;
        // Already "/"-separated: a backslash is part of a name here and stays in it.
        dateien.push_back({uebertragen::relativer_pfad(ziel, ziele[i]), &eintraege[i]});
    }
    return dateien;
}

// "2026-05-03 Brief" comes before "2025-12-31 Brief". A name beginning with a letter comes before
// both, as letters have greater byte values than digits. Equal names compare as equal, and the
// stable sort keeps them in plan order.
bool neuer_zuerst(const ChronikDatei& a, const ChronikDatei& b) {
    return dateiname_von(a.pfad) > dateiname_von(b.pfad);
}

// Takes the list by value, so the sorting leaves the caller's list alone.
std::string chronik_html(std::vector<ChronikDatei> dateien) {
    std::stable_sort(dateien.begin(), dateien.end(), neuer_zuerst);
    std::string seite(KOPF);
    std::string monat_vorher;
    for (const ChronikDatei& d : dateien) {
        const std::string_view name = dateiname_von(d.pfad);
        // "2026-05-03 Brief.pdf" gives "2026-05". Names with the same beginning are neighbours
        // after the sort, so comparing with the previous row is enough to get one heading per
        // month.
        std::string monat = gemein::erste_zeichen(name, 7);
        if (monat != monat_vorher) {
            seite += "<tr class=m><td colspan=3>";
            seite += html_maskiere(monat);
            seite += "</td></tr>\n";
            monat_vorher = std::move(monat);
        }
        const std::vector<std::string> teile = url_teile(d.pfad);
        // The parts are joined with plain "/", so the folders remain separate steps of the link.
        // It is relative to the archive's root, and works because the page itself is written
        // there.
        std::string link;
        for (std::size_t k = 0; k < teile.size(); ++k) {
            if (k > 0) link += '/';
            link += teile[k];
        }
        seite += "<tr><td><a href=\"";
        seite += link;
        seite += "\">";
        seite += html_maskiere(name);
        seite += "</a></td><td>";
        // Empty for a document at the top of the archive; the cell is still written, to keep the
        // summary in the third column.
        seite += html_maskiere(ordner_von(d.pfad));
        seite += "</td><td>";
        seite += html_maskiere(d.eintrag != nullptr ? d.eintrag->zusammenfassung : std::string());
        seite += "</td></tr>\n";
    }
    seite += FUSS;
    return seite;
}

}  // namespace archiv
