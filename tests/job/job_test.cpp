/*
 * Drives the channel and the background jobs from the test's own thread. A job's body sends
 * messages through its Absender, and hole_nachrichten takes them from the queue and writes them
 * into the Job's fields, so those fields change only while the test polls. A set ergebnis marks
 * the end, which warte_auf_ende waits for. Where the order of threads matters, the body blocks on
 * a shared future until the test fulfils the promise los, so the outcome does not depend on
 * scheduling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "job/job.h"

using namespace job;
using namespace std::chrono_literals;

namespace {

// Polls like the frame loop until the job has its summary (bounded, so a fault fails instead of hanging).
void warte_auf_ende(Job& j) {
    // ergebnis is an optional, so an empty summary ends the loop just as a full one does. A job
    // that never ends gives up after 2000 rounds of at least 1 ms each, about two seconds or more.
    for (int i = 0; i < 2000 && !j.ergebnis; ++i) {
        j.hole_nachrichten();
        if (!j.ergebnis) std::this_thread::sleep_for(1ms);
    }
    // ASSERT_TRUE returns from the function it stands in, which is why this helper has to be void.
    ASSERT_TRUE(j.ergebnis.has_value());
}

}  // namespace

TEST(Kanal, SendenOhneEmpfaengerGehtStillVerloren) {
    auto [s, e] = neuer_kanal<int>();
    EXPECT_TRUE(s.sende(1));
    EXPECT_EQ(e.versuche_empfangen(), 1);
    EXPECT_EQ(e.versuche_empfangen(), std::nullopt);
    EXPECT_FALSE(e.getrennt());
    {
        // The receiver moves into a local that is destroyed at the closing brace. This ends the
        // receiving side while s is still alive, and sende reports it by returning false.
        auto weg = std::move(e);
    }
    EXPECT_FALSE(s.sende(2));
    EXPECT_FALSE(s.empfaenger_da());
}

// Two conditions must hold together for getrennt: every sender is gone and the queue is empty. The
// copy counts as a sender of its own, so both are destroyed here before the check.
TEST(Kanal, GetrenntErstWennLeerUndKeinSenderMehr) {
    auto [s, e] = neuer_kanal<std::string>();
    auto kopie = s;
    kopie.sende("letzte");
    { auto a = std::move(s); }
    { auto b = std::move(kopie); }
    EXPECT_FALSE(e.getrennt());  // the queued answer still counts
    EXPECT_EQ(e.versuche_empfangen(), "letzte");
    EXPECT_TRUE(e.getrennt());
}

TEST(Job, NachrichtenWerdenAngewandtUndDerErsteFertigZaehlt) {
    auto [s, e] = neuer_kanal<Nachricht>();
    Job j;
    j.empfaenger = std::move(e);
    // Nothing has been sent yet, so the call reports that no message was applied.
    EXPECT_FALSE(j.hole_nachrichten());
    s.sende(Gesamt{5});
    s.sende(Fortschritt{3, "Stufe"});
    s.sende(Fortschritt{2});  // out of order from two workers: the last applied counts, text and all
    s.sende(Zeile{{"a.pdf", "kaputt", ProtokollArt::Fehler}});
    s.sende(Zeile{{"b.pdf", "gut", ProtokollArt::Ok}});
    s.sende(Fertig{"Zusammenfassung"});
    // A second end message in the same batch: its empty text must not replace the summary already
    // set.
    s.sende(Fertig{""});
    EXPECT_TRUE(j.hole_nachrichten());
    EXPECT_EQ(j.gesamt, 5u);
    EXPECT_EQ(j.erledigt, 2u);
    EXPECT_EQ(j.stufe, "");
    ASSERT_EQ(j.protokoll.size(), 2u);
    EXPECT_EQ(j.protokoll[0].titel, "a.pdf");
    EXPECT_EQ(j.protokoll[1].art, ProtokollArt::Ok);
    EXPECT_EQ(j.ergebnis, "Zusammenfassung");
    s.sende(Fertig{"später"});
    // True because a message was taken from the queue, although it leaves the summary as it was.
    EXPECT_TRUE(j.hole_nachrichten());
    EXPECT_EQ(j.ergebnis, "Zusammenfassung");
}

TEST(Job, AusgangNachGelungenenUndFehlgeschlagenenEintraegen) {
    // Columns are succeeded, failed, cancelled and the expected outcome. One success among 39
    // errors is still a warning, while 37 errors without a success are a failure. Cancelling turns
    // even 0 succeeded and 2 failed into a warning.
    const struct {
        std::uint64_t gelungen, fehler;
        bool abgebrochen;
        Ausgang ausgang;
    } faelle[] = {
        {3, 0, false, Ausgang::Erfolg},     {0, 0, false, Ausgang::Erfolg},  // nothing to do is done
        {1, 39, false, Ausgang::Warnung},   {2, 0, true, Ausgang::Warnung},  {0, 0, true, Ausgang::Warnung},
        {0, 37, false, Ausgang::Fehlschlag}, {0, 2, true, Ausgang::Warnung},  // the rest was never tried
    };
    for (const auto& f : faelle)
        EXPECT_EQ(ausgang_nach(f.gelungen, f.fehler, f.abgebrochen), f.ausgang)
            << f.gelungen << " " << f.fehler << " " << f.abgebrochen;
    // The worse outcome stands first in this call and second in the next, so returning a fixed
    // argument would not pass both.
    EXPECT_EQ(schlechter(Ausgang::Warnung, Ausgang::Erfolg), Ausgang::Warnung);
    EXPECT_EQ(schlechter(Ausgang::Warnung, Ausgang::Fehlschlag), Ausgang::Fehlschlag);
}

TEST(Job, FehlerzeileMachtAusDemErfolgEineWarnung) {
    auto [s, e] = neuer_kanal<Nachricht>();
    Job j;
    j.empfaenger = std::move(e);
    s.sende(Zeile{{"a.pdf", "kaputt", ProtokollArt::Fehler}});
    // Sent without an outcome of its own, so the warning expected below can only come from the
    // error row before it.
    sende_fertig(s, "fertig");
    j.hole_nachrichten();
    EXPECT_EQ(j.ausgang, Ausgang::Warnung);
    // Warnings and the other kinds leave it a success; a failure stays one.
    for (const auto& [art, gesendet, ausgang] :
         {std::tuple{ProtokollArt::Warnung, Ausgang::Erfolg, Ausgang::Erfolg},
          std::tuple{ProtokollArt::Fehler, Ausgang::Fehlschlag, Ausgang::Fehlschlag}}) {
        // Each case needs a new channel and a new Job, since rows and outcome of the previous case
        // would otherwise carry over.
        auto [s2, e2] = neuer_kanal<Nachricht>();
        Job k;
        k.empfaenger = std::move(e2);
        s2.sende(Zeile{{"b.pdf", "x", art}});
        sende_fertig(s2, "fertig", gesendet);
        k.hole_nachrichten();
        EXPECT_EQ(k.ausgang, ausgang);
    }
}

// The body sends without a pause, so a hole_nachrichten that went on until the queue was empty
// might never return.
TEST(Job, AbholenEndetAuchWennDerJobUnablaessigSendet) {
    std::optional<Job> slot;
    // The body holds both flags by reference. The test must therefore wait for the job's end
    // before it returns, or the thread would use destroyed locals.
    std::atomic<bool> genug{false}, gesendet{false};
    starte(slot, [&genug, &gesendet](const Absender& an, const std::atomic<bool>&) {
        for (std::uint64_t i = 1; !genug.load(); ++i) {
            an.sende(Fortschritt{i});
            gesendet.store(true);
        }
    });
    // On a loaded machine the thread may take a while to start sending.
    for (int i = 0; i < 10000 && !gesendet.load(); ++i) std::this_thread::sleep_for(1ms);
    // Gives the body time to pile up a backlog while it keeps on sending.
    std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(slot->hole_nachrichten());  // returns with what had arrived, not with what keeps coming
    EXPECT_GT(slot->erledigt, 0u);
    // Must come before the wait: the body's loop has no other end, and no summary arrives while it
    // runs.
    genug.store(true);
    warte_auf_ende(*slot);
}

TEST(Job, RumpfOhneZusammenfassungEndetMitLeeremText) {
    std::optional<Job> slot;
    // An empty slot counts as not busy, the same as a slot whose job has ended.
    EXPECT_FALSE(beschaeftigt(slot));
    starte(slot, [](const Absender& an, const std::atomic<bool>&) { sende_gesamt(an, 1); });
    ASSERT_TRUE(slot.has_value());
    warte_auf_ende(*slot);
    // The body sent no summary, yet ergebnis is set and holds an empty text. Unset would mean
    // still running.
    EXPECT_EQ(slot->ergebnis, "");
    EXPECT_EQ(slot->gesamt, 1u);
    EXPECT_FALSE(beschaeftigt(slot));
}

TEST(Job, EingabenSindKopienVomStart) {
    std::optional<Job> slot;
    std::string pfad = "/vorher";
    std::promise<void> los;
    // A std::future can only be moved. The shared one can be copied, which handing it to the job
    // as an input requires.
    auto warte = los.get_future().share();
    starte(
        slot,
        [](const Absender& an, const std::atomic<bool>&, std::string& p, std::shared_future<void>& w) {
            w.wait();
            sende_fertig(an, p);
        },
        pfad, warte);
    // The body cannot get past its wait before los is fulfilled, so it reads its path after this
    // change. A reference to pfad would deliver "/nachher".
    pfad = "/nachher";
    EXPECT_TRUE(beschaeftigt(slot));
    los.set_value();
    warte_auf_ende(*slot);
    EXPECT_EQ(slot->ergebnis, "/vorher");
}

TEST(Job, AusnahmeImRumpfBeendetDenJobMitIhremText) {
    std::optional<Job> slot;
    starte(slot, [](const Absender&, const std::atomic<bool>&) { throw std::runtime_error("Platte voll"); });
    warte_auf_ende(*slot);
    // The summary only has to contain the exception's text, whereas the row's detail below must
    // equal it.
    EXPECT_NE(slot->ergebnis->find("Platte voll"), std::string::npos);
    EXPECT_EQ(slot->ausgang, job::Ausgang::Fehlschlag);  // the panel must not show it as a success
    ASSERT_EQ(slot->protokoll.size(), 1u);
    EXPECT_EQ(slot->protokoll[0].art, ProtokollArt::Fehler);
    EXPECT_EQ(slot->protokoll[0].detail, "Platte voll");

    // An int carries no message, so the summary need only be non-empty. The finished job in the
    // slot is simply replaced.
    starte(slot, [](const Absender&, const std::atomic<bool>&) { throw 42; });
    warte_auf_ende(*slot);
    EXPECT_FALSE(slot->ergebnis->empty());
    EXPECT_EQ(slot->ausgang, job::Ausgang::Fehlschlag);
}

TEST(Job, ErsetzterJobLaeuftUnbeobachtetWeiter) {
    std::optional<Job> slot;
    std::promise<void> los;
    // The promise lives in a shared_ptr because a promise cannot be copied, and because the old
    // thread then keeps it alive by itself.
    auto zugestellt = std::make_shared<std::promise<bool>>();
    auto alt_sah_empfaenger = zugestellt->get_future();
    auto warte = los.get_future().share();
    starte(
        slot,
        [](const Absender& an, const std::atomic<bool>&, std::shared_future<void>& w, std::shared_ptr<std::promise<bool>>& p) {
            w.wait();
            sende_zeile(an, "alt", "", ProtokollArt::Info);
            p->set_value(an.empfaenger_da());
            sende_fertig(an, "alt fertig");
        },
        warte, zugestellt);
    // Replaces the first job while its body still waits. Its receiver goes with it, so the old
    // body must find empfaenger_da false once released.
    starte(slot, [](const Absender& an, const std::atomic<bool>&) { sende_gesamt(an, 7); });
    // Holds even if the new thread has already sent its 7, since nothing is applied before the
    // first hole_nachrichten.
    EXPECT_EQ(slot->gesamt, 0u);
    EXPECT_TRUE(slot->protokoll.empty());
    los.set_value();
    warte_auf_ende(*slot);
    EXPECT_EQ(slot->gesamt, 7u);
    EXPECT_EQ(slot->ergebnis, "");
    EXPECT_TRUE(slot->protokoll.empty());
    // The old thread runs independently of the slot, so its answer may come after the new job's
    // end. The bounded wait keeps get from blocking forever.
    ASSERT_EQ(alt_sah_empfaenger.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(alt_sah_empfaenger.get());
}

TEST(Job, AbbrechenErreichtDenRumpf) {
    std::optional<Job> slot;
    starte(slot, [](const Absender& an, const std::atomic<bool>& abbrechen) {
        // Without the flag the body would go on for at least five seconds and then report "durch".
        for (int i = 0; i < 5000 && !abbrechen.load(); ++i) std::this_thread::sleep_for(1ms);
        sende_fertig(an, abbrechen.load() ? "abgebrochen" : "durch");
    });
    slot->abbrechen->store(true);
    warte_auf_ende(*slot);
    EXPECT_EQ(slot->ergebnis, "abgebrochen");
}

TEST(Job, LosgeloesteFaedenWerdenGezaehlt) {
    std::promise<void> los;
    auto warte = los.get_future().share();
    // The count is compared with its value before the start, not with zero.
    const auto vorher = laufende_faeden();
    ASSERT_TRUE(starte_losgeloest([warte] { warte.wait(); }));
    // The thread is held by the future, so it cannot have ended before it is counted here.
    EXPECT_EQ(laufende_faeden(), vorher + 1);
    los.set_value();
    // The count drops only some time after the release, when the thread has finished, so it is
    // polled.
    for (int i = 0; i < 2000 && laufende_faeden() != vorher; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(laufende_faeden(), vorher);
}
