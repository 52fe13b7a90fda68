/*
 * Builds a new folder tree from a plan: all target paths are settled first, then pool workers
 * copy, then the report files are written from the collected results. The plan's entries, both
 * lists in Ziele and the copy results share one index, so no step may drop or reorder an element.
 * lege_an drives the run; berechne_ziele decides names and refusals, and kopiere_dateien turns
 * each failure into a result of its entry instead of ending the run. Refusals of the whole run
 * come before the first copy.
 */
#include "archiv/anlegen.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <cerrno>
#include <ctime>
#include <exception>
#include <system_error>

#include "analyse/gedaechtnis.h"
#include "archiv/bericht.h"
#include "archiv/kopie.h"
#include "dateien/bereinige_name.h"
#include "dateien/dateiname.h"
#include "dateien/deskriptor.h"
#include "dateien/fehler.h"
#include "dateien/md5.h"
#include "dateien/pfadteile.h"
#include "einstellungen/sprache.h"
#include "gemein/csv.h"
#include "gemein/text.h"
#include "job/pool.h"
#include "tags/nebendatei.h"
#include "tags/tags.h"
#include "uebertragen/pfade.h"
#include "verlauf/verlauf.h"

namespace archiv {

namespace {

namespace fs = std::filesystem;

// A file name and the ".teil" of its side file within one name of the file system.
constexpr std::size_t NAME_BYTES = 255;
constexpr std::size_t TEIL_BYTES = 5;
constexpr std::size_t NUMMER_BYTES = 7;  // " (9999)"

// The format text is picked by language at run time, so fmt cannot check it while compiling. Both
// texts may use only the one argument: a second "{}" in either would throw fmt::format_error when
// that language is active.
std::string tr_format(const char* deutsch, const char* englisch, const std::string& wert) {
    return fmt::format(fmt::runtime(einstellungen::tr(deutsch, englisch)), wert);
}

std::string unbekannter_fehler() { return einstellungen::tr("unbekannter Fehler", "unknown error"); }

// The first bytes of a UTF-8 text, never cutting a character.
std::string kuerze_auf_bytes(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    // Here text[ende] is the first byte to be dropped. If it continues a character, the cut moves
    // back to that character's start. Example: "aä" has the bytes 61 C3 A4; with room for 2 the
    // byte at index 2 is A4, so ende falls to 1 and "a" is left.
    std::size_t ende = bytes;
    while (ende > 0 && (static_cast<unsigned char>(text[ende]) & 0xC0) == 0x80) --ende;
    return text.substr(0, ende);
}

// lstat looks at the name itself and does not follow links, so a symbolic link whose target is
// gone still counts as existing and its name is not used.
bool existiert(const fs::path& pfad) {
    struct stat st {};
    return ::lstat(pfad.c_str(), &st) == 0;
}

// Inside the other folder by its components, or once links and ".." are resolved.
bool ueberschneiden(const fs::path& a, const fs::path& b) {
    if (uebertragen::liegt_in(a, b) || uebertragen::liegt_in(b, a)) return true;
    std::error_code f1, f2;
    // weakly_canonical also accepts a path whose last parts do not exist yet, which is the usual
    // case for a target folder that is still to be created.
    const fs::path echt_a = fs::weakly_canonical(a, f1), echt_b = fs::weakly_canonical(b, f2);
    return !f1 && !f2 && (uebertragen::liegt_in(echt_a, echt_b) || uebertragen::liegt_in(echt_b, echt_a));
}

// Works in one direction only, unlike ueberschneiden: pfad has to lie in ordner. The second test
// finds a target that leads into the folder through a symbolic link, which the comparison of the
// written components cannot see.
bool liegt_echt_in(const fs::path& pfad, const fs::path& ordner) {
    if (uebertragen::liegt_in(pfad, ordner)) return true;
    std::error_code f1, f2;
    const fs::path echt_pfad = fs::weakly_canonical(pfad, f1), echt_ordner = fs::weakly_canonical(ordner, f2);
    return !f1 && !f2 && uebertragen::liegt_in(echt_pfad, echt_ordner);
}

// Missing parents may be created or already be there, but the last folder has to be new. That is
// why it is made by mkdir, which fails with EEXIST, while create_directories would accept an
// existing folder without an error.
gemein::Erfolg lege_zielordner_an(const fs::path& ziel) {
    std::error_code fehler;
    if (ziel.has_parent_path()) fs::create_directories(ziel.parent_path(), fehler);
    // mkdir itself refuses a folder that came to exist meanwhile.
    if (!fehler && ::mkdir(ziel.c_str(), 0777) != 0) fehler = dateien::letzter_os_fehler();
    if (fehler.value() == EEXIST)
        return gemein::fehler(tr_format("{} existiert bereits – abgebrochen.", "{} already exists – aborted.",
                                        dateien::pfadtext(ziel)));
    if (fehler)
        return gemein::fehler(
            tr_format("Zielordner anlegen: {}", "Creating target folder: {}", dateien::os_fehlertext(fehler)));
    // The new folder is an entry of its parent, so it is the parent that has to be synced for the
    // name to last.
    dateien::synchronisiere_ordner(ziel.parent_path());
    return {};
}

// Keywords, summary and note into a PDF copy, and the result into the memory under the content the
// copy has now. Gives the note of the entry: "" or the keyword failure.
std::string schreibe_vermerk(const PlanEintrag& eintrag, const fs::path& ziel, const Settings& settings,
                             bool& zeit_verloren) {
    if (settings.schlagwoerter_schreiben && dateien::endung(ziel) == "pdf") {
        // Without keywords and without a result there is nothing to write and nothing to remember,
        // so the PDF stays byte for byte as copied.
        if (eintrag.schlagwoerter.empty() && !eintrag.ergebnis) return "";
        auto geschrieben =
            tags::schreibe_schlagwoerter_und_vermerk(ziel, eintrag.schlagwoerter, eintrag.zusammenfassung, eintrag.ergebnis);
        // The copy itself stands and the entry remains Kopiert; only the note tells of the
        // failure. The result is not remembered in this case.
        if (!geschrieben) return tr_format("ohne Schlagwörter ({})", "without keywords ({})", geschrieben.fehler());
        // Only ever set, never cleared: a loss already seen while copying must survive a
        // successful write here.
        zeit_verloren = zeit_verloren || geschrieben->zeit_verloren;
        // Writing into the PDF changes its bytes, so the MD5 from the plan no longer fits the
        // copy. It is taken anew, and only after the writing; if that fails, nothing is
        // remembered.
        if (auto md5 = dateien::md5_datei(ziel); md5 && eintrag.ergebnis) analyse::merke_ergebnis(*md5, *eintrag.ergebnis);
        return "";
    }
    // This copy was not altered, so the MD5 from the plan still identifies it.
    if (eintrag.ergebnis) analyse::merke_ergebnis(eintrag.md5, *eintrag.ergebnis);
    return "";
}

// A copy whose modification time did not stick is still copied; a warning line says so.
KopierErgebnis kopiere_eintrag(const PlanEintrag& eintrag, const fs::path& ziel, const Settings& settings,
                               const job::Absender& an) {
    const auto fehlschlag = [](std::string meldung) { return KopierErgebnis{KopierErgebnis::Fehler, std::move(meldung)}; };
    if (existiert(ziel)) return fehlschlag(einstellungen::tr("Ziel existiert bereits", "Target already exists"));
    std::error_code fehler;
    // Several workers may need the same folder at once. create_directories does not treat a folder
    // that is already there as an error, so they need no lock between them.
    fs::create_directories(ziel.parent_path(), fehler);
    if (fehler) return fehlschlag(tr_format("Ordner anlegen: {}", "Creating folder: {}", dateien::os_fehlertext(fehler)));
    auto kopie = kopiere_verifiziert(eintrag.quelle, ziel, eintrag.md5);
    if (!kopie) return fehlschlag(kopie.fehler());
    // Collects the loss from both steps, the copying and the later write into the PDF, so that an
    // entry gets at most one warning line.
    bool zeit_verloren = kopie->zeit_verloren;
    KopierErgebnis ergebnis{KopierErgebnis::Kopiert, schreibe_vermerk(eintrag, ziel, settings, zeit_verloren)};
    if (zeit_verloren)
        job::sende_zeile(an, gemein::ohne_zeilenumbrueche(eintrag.alter_pfad), tags::zeit_verloren(),
                         job::ProtokollArt::Warnung);
    return ergebnis;
}

void melde_eintrag(const job::Absender& an, const PlanEintrag& eintrag, const fs::path& ziel,
                   const KopierErgebnis& ergebnis) {
    // The old path is the title of the log line; blanks in place of line breaks keep it on one
    // line.
    const std::string titel = gemein::ohne_zeilenumbrueche(eintrag.alter_pfad);
    // For a copy, text is the note and may be empty; otherwise it is the error. Offen does not
    // arrive here, because a worker reports an entry only after setting it to Kopiert or Fehler.
    if (ergebnis.stand == KopierErgebnis::Kopiert)
        job::sende_zeile(an, titel,
                         fmt::format("\u2192 {}/{} {}", eintrag.neuer_ordner, dateien::dateiname(ziel), ergebnis.text),
                         job::ProtokollArt::Ok);
    else
        job::sende_zeile(an, titel, ergebnis.text, job::ProtokollArt::Fehler);
}

// The folders whose entries the run created, up to the target folder, so each is synced once.
std::set<fs::path> neue_ordner(const Plan& plan, const Ziele& ziele, const std::vector<KopierErgebnis>& ergebnisse) {
    // Starts with the target folder, so that one is synced even when nothing was copied. It is
    // also where each climb below ends.
    std::set<fs::path> ordner{plan.ziel};
    for (std::size_t i = 0; i < ergebnisse.size(); ++i) {
        if (ergebnisse[i].stand != KopierErgebnis::Kopiert) continue;
        // A folder enters the set together with all its parents up to the target, so the climb may
        // stop at the first known one. Example: a copy in A/B adds A/B and A; a later one in A/C
        // adds just A/C and stops at A.
        for (fs::path p = ziele.pfade[i].parent_path(); uebertragen::liegt_in(p, plan.ziel) && !ordner.contains(p);
             p = p.parent_path())
            ordner.insert(p);
    }
    return ordner;
}

}  // namespace

// The set has to hold lower-cased full paths, as berechne_ziele inserts them; an entry in its
// original case would never match. Thus "Brief.pdf" and "brief.pdf" in one folder count as the
// same name.
bool name_vergeben(const std::set<std::string>& vergeben, const fs::path& kandidat) {
    return vergeben.contains(gemein::klein(dateien::pfadtext(kandidat)));
}

gemein::Resultat<Ziele> berechne_ziele(const Plan& plan) {
    Ziele ziele;
    std::set<std::string> vergeben;
    // The report files take their names in the root at the end; a planned file never does (an
    // archive reorganised once more holds the earlier report files, kept under their names).
    for (const char* datei : {BERICHT_DATEI, CHRONIK_DATEI, STRUKTUR_DATEI})
        vergeben.insert(gemein::klein(dateien::pfadtext(plan.ziel / datei)));
    // So does every folder that an entry needs, at each of its levels: a file of such a name would
    // leave either the file or the folder's entries without a place, depending on which worker
    // comes first. The file takes the numbered name instead.
    for (const PlanEintrag& eintrag : plan.eintraege)
        for (fs::path ordner = uebertragen::verbinde_relativ(plan.ziel, eintrag.neuer_ordner);
             uebertragen::liegt_in(ordner, plan.ziel) && !uebertragen::liegt_in(plan.ziel, ordner);
             ordner = ordner.parent_path())
            vergeben.insert(gemein::klein(dateien::pfadtext(ordner)));
    // Refers to vergeben itself, not to a copy, so each name inserted in the loop below is seen by
    // the search for the next entry.
    const uebertragen::Belegt belegt = [&](const fs::path& kandidat) { return name_vergeben(vergeben, kandidat); };
    for (const PlanEintrag& eintrag : plan.eintraege) {
        const fs::path ordner = uebertragen::verbinde_relativ(plan.ziel, eintrag.neuer_ordner);
        std::string stamm = uebertragen::dateistamm(eintrag.neuer_name);
        // Unchanged files keep their stem as it is here, though the byte limit below still applies
        // to them.
        if (eintrag.art != PlanArt::Unveraendert) stamm = dateien::bereinige_name(stamm, dateien::DATEINAME_ZEICHEN);
        const std::string endung = dateien::endung(eintrag.neuer_name);

        const std::size_t endung_bytes = endung.empty() ? 0 : endung.size() + 1;
        // For "pdf" the extension takes 4 bytes with its dot, which leaves 255 - 5 - 4 = 246 for
        // the stem. The comparison comes first because the sizes are unsigned: with a very long
        // extension the subtraction would wrap to a huge number instead of giving 0.
        const std::size_t platz = NAME_BYTES > TEIL_BYTES + endung_bytes ? NAME_BYTES - TEIL_BYTES - endung_bytes : 0;
        stamm = kuerze_auf_bytes(stamm, platz);
        fs::path ziel = uebertragen::freier_pfad(ordner, stamm, endung, belegt);
        // A full stem of 246 bytes plus ".pdf" and the side file's ending is exactly 255 and
        // passes. With " (2)" added it is 259, so the stem is cut to 239; then even a seven-byte
        // number fits: 239 + 7 + 4 + 5 = 255. The search has to run again, as the shorter stem may
        // be taken too.
        if (ziel.filename().native().size() + TEIL_BYTES > NAME_BYTES) {
            // A number was added: room for it comes off the stem.
            stamm = kuerze_auf_bytes(stamm, platz > NUMMER_BYTES ? platz - NUMMER_BYTES : 0);
            ziel = uebertragen::freier_pfad(ordner, stamm, endung, belegt);
        }

        std::optional<std::string> vorab;
        if (gemein::hat_zeilenumbruch(eintrag.alter_pfad) ||
            gemein::hat_zeilenumbruch(uebertragen::relativer_pfad(plan.ziel, ziel)))
            vorab = einstellungen::tr("Zeilenumbruch im Pfad – nicht kopiert", "Line break in the path – not copied");
        else if (name_vergeben(vergeben, ziel))  // every numbered name was taken
            vorab = einstellungen::tr("Ziel existiert bereits", "Target already exists");
        // Must come after the check above, or each target would find its own name and be refused.
        // Refused entries reserve their name as well.
        vergeben.insert(gemein::klein(dateien::pfadtext(ziel)));

        // Ends the whole calculation, not just this entry. Since all targets are computed before
        // copying starts, no file has been copied when this triggers.
        if (liegt_echt_in(ziel, plan.quelle))
            return gemein::fehler(tr_format("Sicherheitssperre: {} liegt im Original-Archiv",
                                            "Safety lock: {} is inside the original archive", dateien::pfadtext(ziel)));
        // Both lists grow together, exactly once per entry, which keeps their index equal to the
        // entry's position in the plan.
        ziele.pfade.push_back(std::move(ziel));
        ziele.vorab_fehler.push_back(std::move(vorab));
    }
    return ziele;
}

std::vector<KopierErgebnis> kopiere_dateien(const Plan& plan, const Ziele& ziele, const Settings& settings,
                                            const job::Absender& an, const std::atomic<bool>& abbrechen) {
    const std::size_t n = plan.eintraege.size();
    // One flag per entry, atomic because workers set them. They tell an entry that was begun but
    // brought no result from one that no worker reached.
    std::vector<std::atomic<bool>> genommen(n);
    auto plaetze = job::verarbeite_parallel(
        n, job::kopier_arbeiter(settings.parallel), abbrechen, an,
        [&](std::size_t i) {
            // Set before anything that can throw, so the flag holds even if the result is lost.
            genommen[i] = true;
            const PlanEintrag& eintrag = plan.eintraege[i];
            KopierErgebnis ergebnis;
            try {
                // An entry refused beforehand goes through the same path as a failed copy, so it
                // gets its log line and its result, but no file is touched.
                ergebnis = ziele.vorab_fehler[i] ? KopierErgebnis{KopierErgebnis::Fehler, *ziele.vorab_fehler[i]}
                                                 : kopiere_eintrag(eintrag, ziele.pfade[i], settings, an);
            } catch (const std::exception& e) {
                // An exception may carry an empty text; the general wording keeps the log line and
                // the report row from being blank.
                ergebnis = {KopierErgebnis::Fehler, *e.what() != '\0' ? e.what() : unbekannter_fehler()};
            } catch (...) {
                ergebnis = {KopierErgebnis::Fehler, unbekannter_fehler()};
            }
            // Stands outside the try block: a fault while reporting leaves the worker function
            // without a result and is sorted out after the pool has ended.
            melde_eintrag(an, eintrag, ziele.pfade[i], ergebnis);
            return ergebnis;
        },
        [&](std::size_t i) { return gemein::ohne_zeilenumbrueche(plan.eintraege[i].alter_pfad); });
    std::vector<KopierErgebnis> ergebnisse(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (plaetze[i]) ergebnisse[i] = std::move(*plaetze[i]);
        // Taken but without a result: a fault escaped even the entry's report; the pool logged it.
        // The entry failed; only what no worker took was left out by the cancel.
        else if (genommen[i]) ergebnisse[i] = {KopierErgebnis::Fehler, unbekannter_fehler()};
    }
    return ergebnisse;
}

gemein::Resultat<Kopierzahlen> lege_an(const Plan& plan, const Settings& settings, const job::Absender& an,
                                       const std::atomic<bool>& abbrechen) {
    // Checked before anything is created, so a refused run leaves no new folder behind.
    if (ueberschneiden(plan.quelle, plan.ziel))
        return gemein::fehler(einstellungen::tr("Ziel und Quelle überschneiden sich – abgebrochen.",
                                                "Target and source overlap – aborted."));
    if (existiert(plan.ziel))
        return gemein::fehler(tr_format("{} existiert bereits – abgebrochen.", "{} already exists – aborted.",
                                        dateien::pfadtext(plan.ziel)));
    if (auto angelegt = lege_zielordner_an(plan.ziel); !angelegt) return gemein::fehler(angelegt.fehler());
    // Logged once the folder exists; runs refused above leave no such line.
    verlauf::protokolliere(
        fmt::format("ARCHIV  {} \u2192 {}", dateien::pfadtext(plan.quelle), dateien::pfadtext(plan.ziel)));

    auto ziele = berechne_ziele(plan);
    if (!ziele) return gemein::fehler(ziele.fehler());

    job::sende_gesamt(an, plan.eintraege.size());
    const std::vector<KopierErgebnis> ergebnisse = kopiere_dateien(plan, *ziele, settings, an, abbrechen);
    // The workers add results to the memory while copying, so it is saved once, after the last of
    // them is done.
    analyse::sichere_gedaechtnis();
    // The copies' names are durable before the report calls them copied.
    for (const fs::path& ordner : neue_ordner(plan, *ziele, ergebnisse)) dateien::synchronisiere_ordner(ordner);

    // Each result falls into exactly one of the three counters, so together they give the number
    // of entries in the plan.
    Kopierzahlen zahlen;
    for (const KopierErgebnis& e : ergebnisse) {
        if (e.stand == KopierErgebnis::Kopiert) ++zahlen.kopiert;
        else if (e.stand == KopierErgebnis::Fehler) ++zahlen.fehler;
        else ++zahlen.offen;
    }

    const std::time_t jetzt = std::time(nullptr);
    std::tm ortszeit{};
    ::localtime_r(&jetzt, &ortszeit);
    // Also runs after a cancel, so the report lists the entries left out, with their own status.
    for (Berichtsfehler& f : schreibe_berichte(plan, ziele->pfade, ergebnisse, ortszeit)) {
        job::sende_zeile(an, f.datei, tr_format("nicht geschrieben: {}", "not written: {}", f.fehler),
                         job::ProtokollArt::Fehler);
        // The name is moved away here, so the log line that uses it has to come first.
        zahlen.nicht_geschrieben.push_back(std::move(f.datei));
    }
    if (zahlen.offen > 0)
        job::sende_zeile(an, einstellungen::tr("Abgebrochen", "Cancelled"),
                         fmt::format(fmt::runtime(einstellungen::tr("{} von {} Dateien nicht kopiert",
                                                                    "{} of {} files not copied")),
                                     zahlen.offen, plan.eintraege.size()),
                         job::ProtokollArt::Warnung);
    verlauf::protokolliere(fmt::format("ARCHIV fertig: {} kopiert, {} Fehler", zahlen.kopiert, zahlen.fehler));
    // A cancelled run or one with failed entries still returns its numbers; an error is returned
    // only for the refusals before copying.
    return zahlen;
}

}  // namespace archiv
