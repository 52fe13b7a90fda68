/*
 * Gets one file described with as few requests to Claude as it can. An earlier result is returned
 * at once where reuse is allowed; otherwise the name alone or the extracted content is sent, and a
 * PDF that stayed unrecognisable may cost a second request. A fresh answer is offered to the
 * memory before it goes back to the caller. Failures travel up as Resultat values, except that a
 * failed second try gives way to the first answer.
 */
#include "analyse/analysiere_datei.h"

#include <optional>
#include <utility>

#include "analyse/frage_claude.h"
#include "analyse/gedaechtnis.h"
#include "dateien/dateiname.h"
#include "dateien/muster.h"
#include "tags/tags.h"

namespace analyse {

namespace {

inline constexpr const char* WEG_SCHON_BENANNT = "nur Dateiname (schon benannt)";

Ergebnis ergebnis_aus(Info info, const inhalt::Inhalt& inhalt) { return {std::move(info), inhalt.weg, inhalt.seiten}; }

// The note inside a PDF wins over the memory; a PDF without one still falls through to the lookup
// by MD5.
std::optional<Ergebnis> wiederverwendbar(const std::filesystem::path& pfad, const std::string& md5, bool ist_pdf) {
    if (ist_pdf)
        if (std::optional<Ergebnis> vermerk = tags::lies_vermerk(pfad)) return vermerk;
    if (!md5.empty()) return suche_ergebnis(md5);
    return std::nullopt;
}

// The first try sent the text layer, an excerpt of it or only the name (not the PDF or pages of
// it), and Claude saw nothing.
bool zweiter_versuch_lohnt(const Info& erste, const inhalt::Inhalt& erster_inhalt, inhalt::Texterkennung modus,
                           bool ist_pdf) {
    // The label's prefix tells whether the PDF itself was already sent, so labels of that route
    // must keep beginning with WEG_PDF.
    return modus != inhalt::Texterkennung::Nie && ist_pdf && !erste.erkennbar &&
           !erster_inhalt.weg.starts_with(inhalt::WEG_PDF);
}

// Fresh from Claude: first the content as extraction chose it, then, where that gave nothing
// recognisable, the PDF itself. A failed second try keeps the paid-for first answer.
gemein::Resultat<Ergebnis> frage_nach_inhalt(const std::filesystem::path& pfad, const Settings& settings,
                                             inhalt::Texterkennung modus, bool ist_pdf, const std::string& ablageort,
                                             const std::atomic<bool>* abbruch) {
    gemein::Resultat<inhalt::Inhalt> erster_inhalt = inhalt::lies_inhalt(pfad, modus, false);
    if (!erster_inhalt) return erster_inhalt.fehlerwert();
    gemein::Resultat<Info> erste = frage_claude(pfad, settings, *erster_inhalt, ablageort, abbruch);
    if (!erste) return erste.fehlerwert();
    // A cancelled job sends nothing more; what it has paid for stands.
    const bool abgebrochen = abbruch != nullptr && abbruch->load();
    if (abgebrochen || !zweiter_versuch_lohnt(*erste, *erster_inhalt, modus, ist_pdf))
        return ergebnis_aus(std::move(*erste), *erster_inhalt);

    // Same mode as before, but the last argument now asks for the PDF itself. An error from the
    // extraction or the request is not passed on; both lead to the first answer below.
    gemein::Resultat<inhalt::Inhalt> pdf = inhalt::lies_inhalt(pfad, modus, true);
    if (pdf) {
        gemein::Resultat<Info> zweite = frage_claude(pfad, settings, *pdf, ablageort, abbruch);
        if (zweite) return ergebnis_aus(std::move(*zweite), *pdf);
    }
    return ergebnis_aus(std::move(*erste), *erster_inhalt);
}

}  // namespace

gemein::Resultat<Analyse> analysiere_datei(const std::filesystem::path& pfad, const std::string& md5,
                                           const Settings& settings, inhalt::Texterkennung texterkennung,
                                           bool wiederverwenden, bool nur_name, const std::string& ablageort,
                                           const std::atomic<bool>* abbruch) {
    const bool ist_pdf = dateien::endung(pfad) == "pdf";
    if (wiederverwenden)
        if (std::optional<Ergebnis> frueher = wiederverwendbar(pfad, md5, ist_pdf))
            return Analyse{std::move(*frueher), true};

    std::optional<Ergebnis> frisch;
    // Both conditions are needed: with nur_name set but a name that does not match the pattern,
    // the content is read as usual.
    if (nur_name && dateien::trifft(dateien::datum_muster(), dateien::dateiname(pfad))) {
        gemein::Resultat<Info> info = frage_claude(pfad, settings, inhalt::nur_name(), ablageort, abbruch);
        if (!info) return info.fehlerwert();
        // There is no page count on this route, since only the name was used.
        frisch = Ergebnis{std::move(*info), WEG_SCHON_BENANNT, std::nullopt};
    } else {
        gemein::Resultat<Ergebnis> ergebnis = frage_nach_inhalt(pfad, settings, texterkennung, ist_pdf, ablageort, abbruch);
        if (!ergebnis) return ergebnis.fehlerwert();
        frisch = std::move(*ergebnis);
    }

    // Has to come before the move below, which leaves frisch without its contents.
    merke_ergebnis(md5, *frisch);
    return Analyse{std::move(*frisch), false};
}

}  // namespace analyse
