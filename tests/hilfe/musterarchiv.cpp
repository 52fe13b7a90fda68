/*
 * Lays out a small archive on disk whose bytes and change times are also kept in memory, with a
 * plan for sorting it into a new folder. baue_musterarchiv collects the files first, then writes
 * them, then makes the plan, because planeintrag looks each file up in that list. A test can later
 * ask unveraendert whether an old file is still as it was written. musterbericht gives a report
 * with one row for each plan entry, in the plan's order.
 */
#include "hilfe/musterarchiv.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

#include "dateien/md5.h"
#include "hilfe/pdf_bau.h"
#include "hilfe/temp.h"
#include "hilfe/zip_bau.h"

namespace fs = std::filesystem;

namespace testhilfe {

// The array holds the access time, then the change time; UTIME_OMIT leaves the first alone. A link
// is set itself, not its target, in line with lstat in geaendert.
void setze_geaendert(const fs::path& pfad, const struct timespec& zeit) {
    const struct timespec zeiten[2] = {{0, UTIME_OMIT}, zeit};
    if (::utimensat(AT_FDCWD, pfad.c_str(), zeiten, AT_SYMLINK_NOFOLLOW) != 0) throw std::runtime_error("utimensat");
}

// A missing file gives {-1, -1}, which equals no real time because nanoseconds run from 0 to
// 999999999.
struct timespec geaendert(const fs::path& pfad) {
    struct stat st {};
    if (::lstat(pfad.c_str(), &st) != 0) return {-1, -1};
    return st.st_mtim;
}

std::vector<std::string> dateien_in(const fs::path& ordner) {
    std::vector<std::string> namen;
    for (const auto& e : fs::recursive_directory_iterator(ordner))
        if (!e.is_directory()) namen.push_back(fs::relative(e.path(), ordner).string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

bool Musterarchiv::unveraendert(const Musterdatei& d) const {
    const fs::path pfad = alt / d.rel;
    const struct timespec jetzt = geaendert(pfad);
    return lies_datei(pfad) == d.bytes && jetzt.tv_sec == d.geaendert.tv_sec && jetzt.tv_nsec == d.geaendert.tv_nsec;
}

// Throws on an unknown path, so a mistyped name cannot pass as an empty file. The reference points
// into dateien.
const Musterdatei& Musterarchiv::datei(const std::string& rel) const {
    for (const auto& d : dateien)
        if (d.rel == rel) return d;
    throw std::runtime_error("no such sample file: " + rel);
}

// The MD5 comes from the remembered bytes, not from the disk, so it stays that of the original
// even if a test has altered the file.
archiv::PlanEintrag planeintrag(const Musterarchiv& a, const std::string& rel, std::string neuer_ordner,
                                std::string neuer_name, archiv::PlanArt art) {
    archiv::PlanEintrag e;
    e.quelle = a.alt / rel;
    e.alter_pfad = rel;
    e.md5 = dateien::md5_text(a.datei(rel).bytes);
    e.neuer_ordner = std::move(neuer_ordner);
    e.neuer_name = std::move(neuer_name);
    e.art = art;
    return e;
}

namespace {

analyse::Ergebnis ergebnis(const std::string& datum, const std::string& art, const std::string& absender,
                           std::vector<std::string> schlagwoerter, const std::string& zusammenfassung) {
    analyse::Ergebnis e;
    e.info.erkennbar = true;
    e.info.datum = datum;
    e.info.art = art;
    e.info.thema = art;
    e.info.absender = absender;
    e.info.schlagwoerter = std::move(schlagwoerter);
    e.info.zusammenfassung = zusammenfassung;
    e.info.sicherheit = "hoch";
    e.weg = "Textebene";
    e.seiten = 1;
    return e;
}

void mit_ergebnis(archiv::PlanEintrag& e, const analyse::Ergebnis& r) {
    e.ergebnis = r;
    e.schlagwoerter = r.info.schlagwoerter;
    e.zusammenfassung = r.info.zusammenfassung;
}

}  // namespace

// Some new names differ from the plan: the second equals the first but for case and gets "(2)",
// "Finanzen//Bank/" becomes "Finanzen/Bank", and the ending ".PDF" is written ".pdf". The text
// starts with a UTF-8 byte order mark.
std::string musterbericht() {
    return "\xEF\xBB\xBFNeuer Pfad;Alter Pfad;Status;Hinweis\n"
           "\"Finanzen/Bank/2024-02-01 Brief Krankenkasse.pdf\";\"Post/Brief.pdf\";kopiert;\"\"\n"
           "\"Finanzen/Bank/2024-02-01 brief krankenkasse (2).pdf\";\"Post/brief.PDF\";kopiert;\"\"\n"
           "\"Finanzen/Bank/2024-05-03 Kontoauszug Sparkasse Anna.pdf\";\"Post/scan0001.pdf\";kopiert;\"\"\n"
           "\"Wohnen/2023-11-01 Widerspruch Müller.docx\";\"Post/2023/Entwurf Widerspruch.docx\";kopiert;\"\"\n"
           "\"Wohnen/2023-11-02 Nebenkostenabrechnung Müller.pdf\";\"Post/2023/Brief Müller.pdf\";kopiert;\"\"\n"
           "\"_Doppelte Dateien/2024-05-03 Kontoauszug Sparkasse Anna.pdf\";\"Post/Kopie von scan0001.pdf\";"
           "kopiert;\"identisch mit Post/scan0001.pdf\"\n"
           "\"_Unklar/IMG_0001.jpg\";\"Fotos/IMG_0001.jpg\";kopiert;\"Inhalt nicht erkennbar\"\n"
           "\"Privat/Tagebuch  alt.pdf\";\"Privat/Tagebuch  alt.PDF\";kopiert;\"ausgeschlossener Ordner, unverändert\"\n"
           "\"_Unklar/leer.txt\";\"leer.txt\";kopiert;\"\"\n";
}

Musterarchiv baue_musterarchiv(const fs::path& wurzel) {
    Musterarchiv a;
    a.alt = wurzel / "Altes Archiv";
    a.neu = wurzel / "Altes Archiv neu";
    const std::string konto = einfaches_pdf({"Kontoauszug Sparkasse Mai 2024 fuer Anna Muster"});
    // schreibe_docx writes to a path, so the document is made beside the archive, read back and
    // removed; it never appears among the old files.
    const std::string tmp_docx = (wurzel / "entwurf.docx.tmp").string();
    schreibe_docx(tmp_docx, "<w:p><w:r><w:t>Entwurf Widerspruch Nebenkosten</w:t></w:r></w:p>");
    const std::string docx = lies_datei(tmp_docx);
    fs::remove(tmp_docx);
    std::time_t t = 1600000000;
    const auto neu = [&](std::string rel, std::string bytes) {
        // Each file is 31 days younger than the one before, with a fraction finer than
        // microseconds: for the first, 1600000000 % 7 is 4, giving 111115111 ns. A copy that cuts
        // times to microseconds would thus be noticed.
        a.dateien.push_back({std::move(rel), std::move(bytes), {t, 111111111 + (t % 7) * 1000}});
        t += 86400 * 31;
    };
    neu("Post/scan0001.pdf", konto);
    neu("Post/2023/Brief Müller.pdf", einfaches_pdf({"Nebenkostenabrechnung 2023 Hausverwaltung Müller"}));
    neu("Post/2023/Entwurf Widerspruch.docx", docx);
    // Same bytes as Post/scan0001.pdf, so the two share an MD5; the plan marks this one Doppelt.
    neu("Post/Kopie von scan0001.pdf", konto);
    neu("Post/Brief.pdf", einfaches_pdf({"Brief der Krankenkasse"}));
    // Differs from Post/Brief.pdf only in case, so the file system below wurzel has to tell case
    // apart; otherwise one file would overwrite the other.
    neu("Post/brief.PDF", einfaches_pdf({"brief der Rentenversicherung"}));
    neu("Fotos/IMG_0001.jpg", std::string("\xFF\xD8\xFF\xE0 kein echtes Bild", 20));
    neu("Privat/Tagebuch  alt.PDF", einfaches_pdf({"Privat"}));
    neu("leer.txt", "");
    for (const auto& d : a.dateien) {
        schreibe_datei(a.alt / d.rel, d.bytes);
        // Comes after the write, which sets the change time to now.
        setze_geaendert(a.alt / d.rel, d.geaendert);
    }

    a.plan.quelle = a.alt;
    a.plan.ziel = a.neu;
    a.plan.ordner = {{"Finanzen/Bank", "Kontoauszüge und Bankbriefe"}, {"Wohnen", "Miete und Nebenkosten"}};
    using archiv::PlanArt;
    auto& e = a.plan.eintraege;
    e.push_back(planeintrag(a, "Post/Brief.pdf", "Finanzen/Bank", "2024-02-01 Brief Krankenkasse.pdf"));
    e.push_back(planeintrag(a, "Post/brief.PDF", "Finanzen//Bank/", "2024-02-01 brief krankenkasse.pdf"));
    e.push_back(planeintrag(a, "Post/scan0001.pdf", "Finanzen/Bank", "2024-05-03 Kontoauszug Sparkasse Anna.pdf"));
    mit_ergebnis(e.back(), ergebnis("2024-05-03", "Kontoauszug", "Sparkasse", {"Konto", "Sparkasse"},
                                    "Kontoauszug der Sparkasse für Mai."));
    e.push_back(planeintrag(a, "Post/2023/Entwurf Widerspruch.docx", "Wohnen", "2023-11-01 Widerspruch Müller.docx"));
    mit_ergebnis(e.back(), ergebnis("2023-11-01", "Widerspruch", "Müller", {"Nebenkosten"}, "Entwurf eines Widerspruchs."));
    e.push_back(planeintrag(a, "Post/2023/Brief Müller.pdf", "Wohnen", "2023-11-02 Nebenkostenabrechnung Müller.pdf"));
    mit_ergebnis(e.back(), ergebnis("2023-11-02", "Nebenkostenabrechnung", "Müller", {},
                                    "Abrechnung der Nebenkosten 2023 <Hausverwaltung>."));
    e.back().schlagwoerter.clear();
    // Has the same new name as the entry for Post/scan0001.pdf, but the two do not clash as their
    // folders differ.
    e.push_back(planeintrag(a, "Post/Kopie von scan0001.pdf", "_Doppelte Dateien",
                            "2024-05-03 Kontoauszug Sparkasse Anna.pdf", PlanArt::Doppelt));
    e.back().hinweis = "identisch mit Post/scan0001.pdf";
    e.push_back(planeintrag(a, "Fotos/IMG_0001.jpg", "_Unklar", "IMG_0001.jpg", PlanArt::Unklar));
    e.back().hinweis = "Inhalt nicht erkennbar";
    e.push_back(planeintrag(a, "Privat/Tagebuch  alt.PDF", "Privat", "Tagebuch  alt.PDF", PlanArt::Unveraendert));
    e.back().hinweis = "ausgeschlossener Ordner, unverändert";
    e.push_back(planeintrag(a, "leer.txt", "_Unklar", "leer.txt", PlanArt::Unklar));
    return a;
}

}  // namespace testhilfe
