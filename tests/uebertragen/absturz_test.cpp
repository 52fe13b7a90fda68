// A transfer or an undo killed (SIGKILL) at chosen steps and at random moments: afterwards every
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
#include <string>
#include <thread>

#include <fmt/format.h>

#include "uebertragen/haltepunkt.h"
#include "werkstatt.h"

namespace {

namespace fs = std::filesystem;
using namespace uebertragen;
using testhilfe::lies_datei;

// In the child process: killed at the n-th time it reaches the step.
const char* ZIEL_SCHRITT = "";
int ZIEL_NUMMER = 0;
std::atomic<int> ERREICHT{0};

void halte(const char* schritt) {
    if (std::strcmp(schritt, ZIEL_SCHRITT) == 0 && ++ERREICHT == ZIEL_NUMMER) ::raise(SIGKILL);
}

// Runs f in a child process, killed at the step or, with a step of "", after the delay. True when
// it was killed.
bool getoetet(const char* schritt, int nummer, std::chrono::microseconds verzoegerung, const std::function<void()>& f) {
    const pid_t kind = ::fork();
    if (kind == 0) {
        ZIEL_SCHRITT = schritt;
        ZIEL_NUMMER = nummer;
        HALTEPUNKT = halte;
        f();
        ::_exit(0);
    }
    if (*schritt == '\0') {
        std::this_thread::sleep_for(verzoegerung);
        ::kill(kind, SIGKILL);
    }
    int status = 0;
    ::waitpid(kind, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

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
    // side files.
    void pruefe_zwischenstand(const std::string& wo) {
        auto jetzt = werkstatt::inhalt(a.alt);
        for (const Datei& d : dateien) {
            const bool alt_da = jetzt.count(d.vorher) > 0, neu_da = d.nachher != d.vorher && jetzt.count(d.nachher) > 0;
            ASSERT_NE(alt_da, neu_da) << wo << ": " << d.vorher;
            const std::string& bytes = jetzt[alt_da ? d.vorher : d.nachher];
            EXPECT_TRUE(bytes == d.alt || bytes == d.neu) << wo << ": " << d.vorher << " halb geschrieben";
            // Content is appended only under the new name, and cut back before the name goes back.
            if (alt_da && d.nachher != d.vorher) EXPECT_EQ(bytes, d.alt) << wo << ": " << d.vorher;
            jetzt.erase(alt_da ? d.vorher : d.nachher);
        }
        for (const auto& [name, bytes] : jetzt)
            EXPECT_TRUE(name.ends_with(".pdf.uebertrag") || name.ends_with(".pdf.zurueck")) << wo << ": " << name;
    }

    void ist_wie_vorher(const std::string& wo) {
        auto jetzt = werkstatt::inhalt(a.alt);
        auto zeiten = werkstatt::zeiten(a.alt);
        // Side files of a killed side-file write are not the user's files.
        std::erase_if(jetzt, [](const auto& e) { return e.first.ends_with(".uebertrag") || e.first.ends_with(".zurueck"); });
        std::erase_if(zeiten, [](const auto& e) { return e.first.ends_with(".uebertrag") || e.first.ends_with(".zurueck"); });
        EXPECT_EQ(jetzt, vorher_inhalt) << wo;
        EXPECT_EQ(zeiten, vorher_zeiten) << wo;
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
        {"zeile", 1}, {"zeile", 3}, {"zeile", 5}, {"umbenannt", 1}, {"umbenannt", 4}, {"ergaenzt", 1}, {"ergaenzt", 3},
    };
    for (const auto& [schritt, nummer] : schritte) {
        const std::string wo = fmt::format("{} {}", schritt, nummer);
        Szenario s;
        ASSERT_TRUE(getoetet(schritt, nummer, {}, [&] { s.uebertrage_im_kind(); })) << wo;
        s.pruefe_zwischenstand(wo);
        const fs::path protokoll = s.protokoll_des_laufs();
        ASSERT_FALSE(protokoll.empty()) << wo;
        const auto r = s.gib_zurueck(protokoll);
        EXPECT_EQ(r.fehler, 0u) << wo;
        s.ist_wie_vorher(wo);
    }
}

TEST(Absturz, RueckgaengigAnJedemSchritt) {
    const std::pair<const char*, int> schritte[] = {{"gekuerzt", 1}, {"gekuerzt", 3}, {"zurueck", 1}, {"zurueck", 4}};
    for (const auto& [schritt, nummer] : schritte) {
        const std::string wo = fmt::format("{} {}", schritt, nummer);
        Szenario s;
        const auto u = s.uebertrage_jetzt(s.vorschau);
        ASSERT_EQ(u.fehler, 0u);
        ASSERT_TRUE(getoetet(schritt, nummer, {}, [&] { s.gib_zurueck_im_kind(u.protokoll); })) << wo;
        s.pruefe_zwischenstand(wo);
        const auto r = s.gib_zurueck(u.protokoll);
        EXPECT_EQ(r.fehler, 0u) << wo;
        s.ist_wie_vorher(wo);
    }
}

TEST(Absturz, UebertragungUndRueckgaengigZuZufaelligenZeiten) {
    // Large PDFs: reading, hashing and the side-file writes take long enough to be hit.
    for (const int ms : {2, 8, 20, 40, 70, 110}) {
        const std::string wo = fmt::format("nach {} ms", ms);
        {
            Szenario s(3, 2 << 20);
            getoetet("", 0, std::chrono::milliseconds(ms), [&] { s.uebertrage_im_kind(); });
            s.pruefe_zwischenstand(wo);
            if (const fs::path protokoll = s.protokoll_des_laufs(); !protokoll.empty())
                EXPECT_EQ(s.gib_zurueck(protokoll).fehler, 0u) << wo;
            s.ist_wie_vorher(wo);
        }
        {
            Szenario s(3, 2 << 20);
            const auto u = s.uebertrage_jetzt(s.vorschau);
            getoetet("", 0, std::chrono::milliseconds(ms), [&] { s.gib_zurueck_im_kind(u.protokoll); });
            s.pruefe_zwischenstand(wo + ", R\u00fcckg\u00e4ngig");
            EXPECT_EQ(s.gib_zurueck(u.protokoll).fehler, 0u) << wo;
            s.ist_wie_vorher(wo + ", R\u00fcckg\u00e4ngig");
        }
    }
}
