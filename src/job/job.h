#pragma once
// Background jobs: a thread that reports to the user interface only through messages. The screen
// keeps the receiving Job; the main thread applies its messages once per frame and never waits.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "job/faden.h"
#include "job/kanal.h"

namespace job {

enum class ProtokollArt : std::uint8_t { Ok = 0, Warnung = 1, Fehler = 2, Info = 3 };

struct Protokollzeile {
    std::string titel;   // as a rule the file name or the stage
    std::string detail;  // the message, error text or result
    ProtokollArt art = ProtokollArt::Info;

    bool operator==(const Protokollzeile&) const = default;
};

// Total number of steps of the current stage.
struct Gesamt {
    std::uint64_t anzahl = 0;
};
// Steps done (sequential jobs: the step now being worked on), and the stage text shown beside the
// count; it replaces the one shown before, also when empty.
struct Fortschritt {
    std::uint64_t anzahl = 0;
    std::string text;
};
// One line for the job log.
struct Zeile {
    Protokollzeile zeile;
};
// How a job ended, for the icon of its panel.
enum class Ausgang : std::uint8_t {
    Erfolg,      // everything asked for was done
    Warnung,     // finished with errors, or cancelled
    Fehlschlag,  // nothing could be done: the job was refused, or every item failed
};

// The ending of a job over items: failed when items failed and none succeeded (unless a cancel left
// the rest untried); a warning when some failed or a cancel left some out; else a success.
Ausgang ausgang_nach(std::uint64_t gelungen, std::uint64_t fehler, bool abgebrochen);
// The worse of two endings, for a job of several parts.
Ausgang schlechter(Ausgang a, Ausgang b);

// The final summary; only the first one a job receives counts. With a Fehlschlag the summary is
// the reason.
struct Fertig {
    std::string text;
    Ausgang ausgang = Ausgang::Erfolg;
};

using Nachricht = std::variant<Gesamt, Fortschritt, Zeile, Fertig>;
using Absender = Sender<Nachricht>;
using Abbruch = std::shared_ptr<std::atomic<bool>>;

struct Job {
    Empfaenger<Nachricht> empfaenger;
    std::vector<Protokollzeile> protokoll;
    std::optional<std::string> ergebnis;  // none while the job runs
    // Taken with the summary; a success whose log holds an error line counts as a warning, so an
    // item that failed is never shown as done.
    Ausgang ausgang = Ausgang::Erfolg;
    Abbruch abbrechen = std::make_shared<std::atomic<bool>>(false);
    std::uint64_t gesamt = 0;
    std::uint64_t erledigt = 0;
    std::string stufe;  // the text of the last Fortschritt

    // Applies every message waiting; true when at least one was taken.
    bool hole_nachrichten();
};

// A screen is busy while its slot holds a job without final summary.
bool beschaeftigt(const std::optional<Job>& slot);

// Convenience senders for job bodies.
void sende_gesamt(const Absender& an, std::uint64_t anzahl);
void sende_zeile(const Absender& an, std::string titel, std::string detail, ProtokollArt art);
void sende_fertig(const Absender& an, std::string text, Ausgang ausgang = Ausgang::Erfolg);
void sende_fehlschlag(const Absender& an, std::string text);  // a Fertig with Ausgang::Fehlschlag

namespace detail {
// The summary and log line of a body that ended by an escaping fault.
void melde_absturz(const Absender& an, const char* was);
// The job a slot gets when no thread could be started.
Job nicht_gestartet();
}  // namespace detail

// Replaces the slot by a new Job and runs body(sender, cancel flag, inputs...) on a detached thread.
// The inputs are copied here, on the main thread; the body sees its own copies. After the body the
// thread sends an empty closing Fertig, so a body that returns without a summary still finishes.
// A previous job in the slot is dropped without waiting: its thread runs on, its messages are lost.
template <class Rumpf, class... Eingaben>
void starte(std::optional<Job>& slot, Rumpf rumpf, Eingaben... eingaben) {
    auto [sender, empfaenger] = neuer_kanal<Nachricht>();
    auto abbrechen = std::make_shared<std::atomic<bool>>(false);
    const bool gestartet = starte_losgeloest(
        [rumpf = std::move(rumpf), sender = std::move(sender), abbrechen,
         eingaben = std::make_tuple(std::move(eingaben)...)]() mutable {
            try {
                std::apply([&](auto&... e) { rumpf(sender, static_cast<const std::atomic<bool>&>(*abbrechen), e...); },
                           eingaben);
            } catch (const std::exception& e) {
                detail::melde_absturz(sender, e.what());
            } catch (...) {
                detail::melde_absturz(sender, nullptr);
            }
            sender.sende(Fertig{});
        });
    slot.reset();
    if (!gestartet) {
        slot.emplace(detail::nicht_gestartet());
        return;
    }
    slot.emplace();
    slot->empfaenger = std::move(empfaenger);
    slot->abbrechen = std::move(abbrechen);
}

}  // namespace job
