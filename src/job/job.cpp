/*
 * Applies the messages of a background thread to its Job and ranks how jobs end. The sending
 * helpers touch only the channel; hole_nachrichten takes the whole queue at once and visits each
 * message in sending order. The first Fertig fills ergebnis, the field beschaeftigt tests, so that
 * message also ends the busy state.
 */
#include "job/job.h"

#include <fmt/core.h>

#include <algorithm>

#include "einstellungen/sprache.h"

namespace job {

namespace detail {
std::atomic<std::size_t> LAUFENDE_FAEDEN{0};
}  // namespace detail

std::size_t laufende_faeden() { return detail::LAUFENDE_FAEDEN.load(); }

namespace {

struct Anwenden {
    Job& job;
    void operator()(Gesamt& n) const { job.gesamt = n.anzahl; }
    void operator()(Fortschritt& n) const {
        job.erledigt = n.anzahl;
        job.stufe = std::move(n.text);
    }
    void operator()(Zeile& z) const { job.protokoll.push_back(std::move(z.zeile)); }
    void operator()(Fertig& f) const {
        // starte sends an empty Fertig after the body; without this check it would blank the
        // summary and reset the ending to Erfolg.
        if (job.ergebnis) return;
        job.ergebnis = std::move(f.text);
        job.ausgang = f.ausgang;
        // Counts error lines applied so far, so a body must send them before its summary. One such
        // line turns Erfolg into Warnung; Fehlschlag stays.
        const bool mit_fehlern = std::any_of(job.protokoll.begin(), job.protokoll.end(),
                                             [](const Protokollzeile& z) { return z.art == ProtokollArt::Fehler; });
        if (mit_fehlern) job.ausgang = schlechter(job.ausgang, Ausgang::Warnung);
    }
};

}  // namespace

bool Job::hole_nachrichten() {
    auto nachrichten = empfaenger.empfange_alle();
    for (auto& n : nachrichten) std::visit(Anwenden{*this}, n);
    return !nachrichten.empty();
}

Ausgang ausgang_nach(std::uint64_t gelungen, std::uint64_t fehler, bool abgebrochen) {
    // With 0 done and 3 failed this gives Fehlschlag, after a cancel Warnung; 0 and 0 without a
    // cancel is Erfolg.
    if (fehler > 0 && gelungen == 0 && !abgebrochen) return Ausgang::Fehlschlag;
    if (fehler > 0 || abgebrochen) return Ausgang::Warnung;
    return Ausgang::Erfolg;
}

// Compares the enumerators' values, so Ausgang must stay declared from best to worst.
Ausgang schlechter(Ausgang a, Ausgang b) { return std::max(a, b); }

bool beschaeftigt(const std::optional<Job>& slot) { return slot.has_value() && !slot->ergebnis.has_value(); }

void sende_gesamt(const Absender& an, std::uint64_t anzahl) { an.sende(Gesamt{anzahl}); }

void sende_zeile(const Absender& an, std::string titel, std::string detail, ProtokollArt art) {
    an.sende(Zeile{Protokollzeile{std::move(titel), std::move(detail), art}});
}

void sende_fertig(const Absender& an, std::string text, Ausgang ausgang) { an.sende(Fertig{std::move(text), ausgang}); }

void sende_fehlschlag(const Absender& an, std::string text) { an.sende(Fertig{std::move(text), Ausgang::Fehlschlag}); }

namespace detail {

// A null or empty `was` gets the generic reason; starte passes null for faults not derived from
// std::exception.
void melde_absturz(const Absender& an, const char* was) {
    try {
        const std::string grund = was != nullptr && *was != '\0' ? std::string(was)
                                                                  : einstellungen::tr("unbekannter Fehler", "unknown error");
        sende_zeile(an, einstellungen::tr("Interner Fehler", "Internal error"), grund, ProtokollArt::Fehler);
        sende_fehlschlag(an, fmt::format(fmt::runtime(einstellungen::tr("Abgebrochen: {}", "Stopped: {}")), grund));
    } catch (...) {
        // Out of memory while reporting: the closing message still ends the job.
    }
}

// The receiver has no channel, so hole_nachrichten returns false here; log and summary are
// therefore filled directly.
Job nicht_gestartet() {
    Job j;
    const std::string text = einstellungen::tr("Konnte keinen Hintergrund-Thread starten.",
                                               "Could not start a background thread.");
    j.protokoll.push_back(Protokollzeile{einstellungen::tr("Interner Fehler", "Internal error"), text, ProtokollArt::Fehler});
    j.ergebnis = text;
    j.ausgang = Ausgang::Fehlschlag;
    return j;
}

}  // namespace detail

}  // namespace job
