// A transfer killed (SIGKILL) at chosen steps and at random moments, an undo killed before each of
// its changes to the file system: afterwards every
// original exists once, under its old or its new name, with its old bytes or, for a PDF, its old
// bytes plus the tail; no file is half written; and the undo of the log gives back exactly the
// names, bytes and modification times from before.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "hilfe/absturz.h"
#include "hilfe/absturz_vor_aenderung.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;
using testhilfe::getoetet_nach;
using testhilfe::lies_datei;

// One original: its two names and its two contents.
struct Datei {
    std::string vorher, nachher;  // relative to the old archive
    std::string alt, neu;         // bytes before and after the run
};

struct Szenario : werkstatt::Werkstatt {
    void TestBody() override {}
    std::vector<Datei> dateien;
    std::map<std::string, std::string> vorher_inhalt;
    std::map<std::string, long long> vorher_zeiten;
    Vorschau vorschau;

    // PDFs renamed with their tail, one PDF that only gets its tail, files renamed alone; `gross`
    // makes the PDFs some megabytes long, so that a kill at a random moment meets every step.
    explicit Szenario(int anzahl = 2, std::size_t gross = 0) {
        for (int i = 0; i < anzahl; ++i) {
            const auto& [pdf, kopie] = brief(i, gross);
            a.paar(fmt::format("Post/scan{}.pdf", i), pdf, fmt::format("Finanzen/Brief {}.pdf", i), kopie);
            dateien.push_back({fmt::format("Post/scan{}.pdf", i), fmt::format("Post/Brief {}.pdf", i), pdf, kopie});
            a.paar(fmt::format("Post/notiz{}.txt", i), "Notiz", fmt::format("Sonstiges/Notiz {}.txt", i));
            dateien.push_back({fmt::format("Post/notiz{}.txt", i), fmt::format("Post/Notiz {}.txt", i), "Notiz", "Notiz"});
        }
        const std::string pdf = testhilfe::einfaches_pdf({"Schon"});
        const std::string kopie = pdf_mit_nachtrag(pdf, "Schon");
        a.paar("Post/Schon.pdf", pdf, "Finanzen/Schon.pdf", kopie);
        dateien.push_back({"Post/Schon.pdf", "Post/Schon.pdf", pdf, kopie});
        vorher_inhalt = werkstatt::inhalt(a.alt);
        vorher_zeiten = werkstatt::zeiten(a.alt);
        vorschau = pruefe_jetzt();
    }

    // A PDF and its copy with the tail, made once per size.
    const std::pair<std::string, std::string>& brief(int i, std::size_t gross) {
        static std::map<std::pair<int, std::size_t>, std::pair<std::string, std::string>> gemacht;
        auto& paar = gemacht[{i, gross}];
        if (paar.first.empty()) {
            std::string text = fmt::format("Brief {}", i);
            while (text.size() < gross) text += "\nEine lange Zeile des Briefes, damit die Datei gross wird.";
            paar.first = testhilfe::einfaches_pdf({text});
            paar.second = pdf_mit_nachtrag(paar.first, fmt::format("Brief {}", i));
        }
        return paar;
    }

    // Every original once, under one of its names, with one of its contents; besides them at most
    // side files, and where renames take no flag the placeholder that claims a new name.
    void pruefe_zwischenstand(const std::string& wo) {
        auto jetzt = werkstatt::inhalt(a.alt);
        std::erase_if(jetzt, [&](const auto& e) { return ist_platzhalter(a.alt / e.first); });
        for (const Datei& d : dateien) {
            const bool alt_da = jetzt.count(d.vorher) > 0, neu_da = d.nachher != d.vorher && jetzt.count(d.nachher) > 0;
            ASSERT_NE(alt_da, neu_da) << wo << ": " << d.vorher;
            const std::string& bytes = jetzt[alt_da ? d.vorher : d.nachher];
            EXPECT_TRUE(bytes == d.alt || bytes == d.neu) << wo << ": " << d.vorher << " halb geschrieben";
            // Content is appended only under the new name, and cut back before the name goes back.
            if (alt_da && d.nachher != d.vorher) {
                EXPECT_EQ(bytes, d.alt) << wo << ": " << d.vorher;
            }
            jetzt.erase(alt_da ? d.vorher : d.nachher);
        }
        for (const auto& [name, bytes] : jetzt)
            EXPECT_TRUE(name.ends_with(".pdf.uebertrag") || name.ends_with(".pdf.zurueck")) << wo << ": " << name;
    }

    // Exactly the start: no file more (no side file of a killed write either), none less.
    void ist_wie_vorher(const std::string& wo) {
        EXPECT_EQ(werkstatt::inhalt(a.alt), vorher_inhalt) << wo;
        EXPECT_EQ(werkstatt::zeiten(a.alt), vorher_zeiten) << wo;
    }

    static bool ist_platzhalter(const fs::path& p) {
        std::error_code f;
        return fs::is_symlink(fs::symlink_status(p)) &&
               fs::read_symlink(p, f).string().starts_with("/dev/null/aktenlotse-umbenennung-");
    }

    // Every original under its new name with its new content, nothing else.
    void ist_wie_nachher(const std::string& wo) {
        std::map<std::string, std::string> erwartet;
        for (const Datei& d : dateien) erwartet[d.nachher] = d.neu;
        EXPECT_EQ(werkstatt::inhalt(a.alt), erwartet) << wo;
    }

    // The log of the one run; empty when it was killed before it made one.
    fs::path protokoll_des_laufs() {
        const auto logs = protokolldateien(protokollordner());
        EXPECT_LE(logs.size(), 1u);
        return logs.empty() ? fs::path() : logs.front();
    }

    void uebertrage_im_kind() {
        testhilfe::Kanal k;
        std::atomic<bool> nie{false};
        (void)uebertrage(vorschau, true, k.an, nie);
    }
    void gib_zurueck_im_kind(const fs::path& protokoll) {
        testhilfe::Kanal k;
        std::atomic<bool> nie{false};
        (void)uebertragen::gib_zurueck(protokoll, k.an, nie);
    }
};

}  // namespace

TEST(Absturz, UebertragungAnJedemSchritt) {
    const std::pair<const char*, int> schritte[] = {
        {"protokoll_angelegt", 1}, {"zeile", 1}, {"zeile", 3}, {"zeile", 5}, {"umbenannt", 1}, {"umbenannt", 4}, {"ergaenzt", 1}, {"ergaenzt", 3},
    };
    for (const auto& [schritt, nummer] : schritte) {
        const std::string wo = fmt::format("{} {}", schritt, nummer);
        Szenario s;
        ASSERT_EQ(testhilfe::toete_bei(schritt, nummer, [&] { s.uebertrage_im_kind(); }), testhilfe::Absturz::Getoetet) << wo;
        s.pruefe_zwischenstand(wo);
        const fs::path protokoll = s.protokoll_des_laufs();
        ASSERT_FALSE(protokoll.empty()) << wo;
        EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << wo;
        s.ist_wie_vorher(wo);
    }
}

TEST(Absturz, RueckgaengigVorJederAenderung) {
    std::unique_ptr<Szenario> s;
    fs::path protokoll;
    const std::size_t getoetet = testhilfe::toete_an_jeder_stelle(
        [&] {
            s.reset();
            s = std::make_unique<Szenario>();
            protokoll = s->uebertrage_jetzt(s->vorschau).protokoll;
        },
        [&] { s->gib_zurueck_im_kind(protokoll); },
        [&](std::size_t n) {
            const std::string wo = fmt::format("vor \u00c4nderung {}", n);
            s->pruefe_zwischenstand(wo);
            EXPECT_EQ(s->gib_zurueck(protokoll).fehler, 0u) << wo;
            s->ist_wie_vorher(wo);
        });
    EXPECT_GT(getoetet, 10u);  // cut-backs through side files, renames, the activity line
}

// Kills the run before each of its changes in any of its workers (log, rows, renames, side files,
// journal, activity line), checks what it left and hands the scenario on; the number of kills.
std::size_t toete_lauf_an_jeder_stelle(const std::function<void(Szenario&, const std::string&)>& danach) {
    std::unique_ptr<Szenario> s;
    return testhilfe::toete_an_jeder_stelle(
        [&] {
            s.reset();
            s = std::make_unique<Szenario>();
        },
        [&] { s->uebertrage_im_kind(); },
        [&](std::size_t n) {
            const std::string wo = fmt::format("vor \u00c4nderung {}", n);
            s->pruefe_zwischenstand(wo);
            danach(*s, wo);
        });
}

TEST(Absturz, UebertragungVorJederAenderung) {
    const std::size_t getoetet = toete_lauf_an_jeder_stelle([](Szenario& s, const std::string& wo) {
        if (const fs::path protokoll = s.protokoll_des_laufs(); !protokoll.empty()) {
            EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << wo;
        }
        s.ist_wie_vorher(wo);
    });
    EXPECT_GT(getoetet, 20u);
}

TEST(Absturz, AbgebrochenerLaufWirdVonPruefungUndZweitemLaufVollendet) {
    // Also after most of its items: the next check shows what is left, a second run finishes it and
    // leaves no side file behind, and undoing both runs gives the start back.
    const std::size_t getoetet = toete_lauf_an_jeder_stelle([](Szenario& s, const std::string& wo) {
        const Vorschau zweite = s.pruefe_jetzt();
        ASSERT_EQ(zweite.paare.size(), s.dateien.size()) << wo;
        (void)s.uebertrage_jetzt(zweite);
        s.ist_wie_nachher(wo);
        std::size_t erledigt = 0;
        for (const Paar& p : s.pruefe_jetzt().paare) erledigt += p.status == PaarStatus::SchonErledigt;
        EXPECT_EQ(erledigt, s.dateien.size()) << wo;
        for (const fs::path& protokoll : protokolldateien(protokollordner())) {  // newest first
            EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << wo << " " << protokoll;
        }
        s.ist_wie_vorher(wo);
    });
    EXPECT_GT(getoetet, 20u);
}

TEST(Absturz, AbgebrochenerLaufMitGleichenNamenWirdVollendet) {
    // Twenty texts and six PDFs (with their tails), each group copies of one name in as many
    // folders, their originals in one folder: the run gives them the name with numbers. Killed
    // after 20 of them (the next row waits for the log), the check finds the renamed originals
    // under their numbered names too and offers only what is left; a second run finishes it, and
    // the check after it finds everything done.
    struct Paare : werkstatt::Werkstatt {
        void TestBody() override {}
    } s;
    for (int i = 0; i < 6; ++i) {
        const std::string pdf = testhilfe::einfaches_pdf({fmt::format("Brief {}", i)});
        s.a.paar(fmt::format("Scans/brief{}.pdf", i), pdf, fmt::format("Absender {}/Brief.pdf", i),
                 s.pdf_mit_nachtrag(pdf, fmt::format("Brief {}", i)));
    }
    for (int i = 0; i < 20; ++i)
        s.a.paar(fmt::format("Scans/scan{:02}.txt", i), fmt::format("Rechnung {}", i),
                 fmt::format("Absender {:02}/Rechnung.txt", i));
    const auto vorher = werkstatt::inhalt(s.a.alt);
    const Vorschau v = s.pruefe_jetzt();
    std::map<std::string, std::string> nachher;
    for (const Paar& p : v.paare) nachher[fs::relative(p.ziel, s.a.alt).string()] = lies_datei(p.kopie);
    ASSERT_EQ(nachher.size(), 26u);
    ASSERT_EQ(nachher.count("Scans/Brief (6).pdf") + nachher.count("Scans/Rechnung (20).txt"), 2u);
    ASSERT_EQ(testhilfe::toete_bei("zeile", 21,
                                   [&] {
                                       testhilfe::Kanal k;
                                       std::atomic<bool> nie{false};
                                       (void)uebertrage(v, true, k.an, nie);
                                   }),
              testhilfe::Absturz::Getoetet);

    // Renamed: done, or a PDF still waiting for its tail under its name; the rest gets its target.
    const Vorschau zweite = s.pruefe_jetzt();
    std::size_t offen = 0, umbenannt = 0;
    for (const Paar& p : zweite.paare) {
        const bool bleibt = p.ziel == p.original;
        EXPECT_TRUE(p.status == PaarStatus::SchonErledigt || p.status == PaarStatus::WirdUmbenannt ||
                    p.status == PaarStatus::MitSchlagwoertern)
            << p.original;
        EXPECT_FALSE(bleibt && p.status == PaarStatus::WirdUmbenannt) << p.original << " wird zu sich selbst umbenannt";
        (bleibt ? umbenannt : offen) += 1;
    }
    EXPECT_EQ(umbenannt, 20u);
    EXPECT_EQ(offen, 6u);
    const auto u = s.uebertrage_jetzt(zweite);
    EXPECT_EQ(u.fehler, 0u);
    EXPECT_EQ(werkstatt::inhalt(s.a.alt), nachher);

    for (const Paar& p : s.pruefe_jetzt().paare) {
        EXPECT_EQ(p.status, PaarStatus::SchonErledigt) << p.original;
        EXPECT_EQ(p.ziel, p.original) << p.original;
    }
    for (const fs::path& protokoll : protokolldateien(protokollordner())) {  // newest first
        EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << protokoll;
    }
    EXPECT_EQ(werkstatt::inhalt(s.a.alt), vorher);
}

TEST(Absturz, UebertragungZuZufaelligenZeiten) {
    // Large PDFs: reading, hashing and the side-file writes take long enough to be hit.
    for (const int ms : {2, 8, 20, 40, 70, 110}) {
        const std::string wo = fmt::format("nach {} ms", ms);
        Szenario s(3, 2 << 20);
        getoetet_nach(std::chrono::milliseconds(ms), [&] { s.uebertrage_im_kind(); });
        s.pruefe_zwischenstand(wo);
        if (const fs::path protokoll = s.protokoll_des_laufs(); !protokoll.empty()) {
            EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << wo;
        }
        s.ist_wie_vorher(wo);
    }
}

TEST(Absturz, UebertragungOhneFlagVorJederAenderung) {
    // Where renames take no flag (FUSE mounts, NTFS on USB disks) each rename first claims its new
    // name with a placeholder. Killed before each change, the run leaves nothing the user meets:
    // its undo gives the start back, and the next run without an undo finishes with the plain
    // names, as the placeholder of a process that is gone holds no name.
    for (const bool rueckgaengig : {true, false}) {
        std::unique_ptr<Szenario> s;
        const std::size_t getoetet = testhilfe::toete_an_jeder_stelle(
            [&] {
                s.reset();
                s = std::make_unique<Szenario>(1);
            },
            [&] { s->uebertrage_im_kind(); },
            [&](std::size_t n) {
                const std::string wo =
                    fmt::format("vor \u00c4nderung {}{}", n, rueckgaengig ? ", R\u00fcckg\u00e4ngig" : "");
                s->pruefe_zwischenstand(wo);
                const fs::path protokoll = s->protokoll_des_laufs();
                if (!rueckgaengig) {
                    const auto u = s->uebertrage_jetzt(s->pruefe_jetzt());
                    EXPECT_EQ(u.fehler, 0u) << wo;
                    s->ist_wie_nachher(wo);
                    EXPECT_EQ(s->gib_zurueck(u.protokoll).fehler, 0u) << wo;
                }
                if (!protokoll.empty()) {
                    EXPECT_EQ(s->gib_zurueck(protokoll).fehler, 0u) << wo;
                }
                s->ist_wie_vorher(wo);
            },
            true);
        EXPECT_GT(getoetet, 10u);
    }
}
