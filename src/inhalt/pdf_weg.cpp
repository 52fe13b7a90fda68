/*
 * Turns what the two libraries found in a PDF into the content blocks to send: the PDF itself, a
 * reduced copy with a hint, its text, an excerpt of the text, or the name alone. The page texts
 * are first joined and judged; mode and force flag then choose between PDF and text, and page
 * count and file size choose between whole and partial. If no reduced copy can be made, the text
 * layer steps in. A finding serves for one call, because its bytes are moved out or its document
 * is reduced on the way.
 */
#include "inhalt/pdf_weg.h"

#include <algorithm>

#include <fmt/format.h>

#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "inhalt/leerraum.h"

namespace inhalt {

namespace {

Inhalt mit_bloecken(std::optional<std::uint64_t> seiten, std::string_view weg, bool auszug,
                    std::vector<claude::Inhaltsblock> bloecke) {
    Inhalt inhalt;
    inhalt.seiten = seiten;
    inhalt.bloecke = std::move(bloecke);
    inhalt.weg = weg;
    inhalt.auszug = auszug;
    return inhalt;
}

claude::Inhaltsblock text(std::string t) { return claude::Inhaltsblock{claude::Inhaltsblock::Text{std::move(t)}}; }
claude::Inhaltsblock pdf(std::string b) { return claude::Inhaltsblock{claude::Inhaltsblock::Pdf{std::move(b)}}; }

// Pages 1, 2 and 9 give "1, 2, 9"; an empty list gives an empty string.
std::string seitenliste(const std::vector<std::uint64_t>& seiten) {
    std::string liste;
    for (std::size_t i = 0; i < seiten.size(); ++i) {
        if (i > 0) liste += ", ";
        liste += std::to_string(seiten[i]);
    }
    return liste;
}

}  // namespace

gemein::Resultat<Inhalt> pdf_inhalt(PdfBefund& befund, Texterkennung modus, bool pdf_erzwingen) {
    Verdichter verdichter;  // the page texts joined with one blank, collapsed
    for (const std::string& seite : befund.seitentexte) {
        verdichte_weiter(verdichter, seite);
        verdichter.luecke = true;
    }
    const std::string& textebene = verdichter.text;
    const bool brauchbar = textebene_brauchbar(textebene);
    // Copied out before the document is released or reduced below, so each result still reports
    // the original page count.
    const std::optional<std::uint64_t> seiten =
        befund.geladen ? std::optional<std::uint64_t>(befund.geladen->seiten) : std::nullopt;
    // Without a loaded document the number of extracted page texts stands in. If both libraries
    // failed this is 0, and the file size alone decides whether the PDF is small.
    const std::uint64_t seitenzahl = seiten.value_or(befund.seitentexte.size());
    // Both limits are inclusive. The byte limit also ensures that befund.bytes was filled, since
    // larger files are not read whole.
    const bool klein = seitenzahl <= KLEIN_SEITEN && befund.groesse <= KLEIN_BYTES;
    auto textauszug = [&] {
        return mit_bloecken(seiten, WEG_TEXTEBENE_AUSZUG, true, {text(auszug(befund.seitentexte))});
    };

    // The force flag outranks the mode, even Nie. NurWoNoetig sends the PDF only if its text layer
    // is not usable.
    const bool pdf_selbst =
        pdf_erzwingen || modus == Texterkennung::Immer || (modus == Texterkennung::NurWoNoetig && !brauchbar);
    if (pdf_selbst) {
        if (klein) {
            befund.geladen.reset();  // it may still read from the bytes
            return mit_bloecken(seiten, WEG_PDF, false, {pdf(std::move(befund.bytes))});
        }
        if (!befund.geladen)
            return gemein::fehler(
                einstellungen::tr("PDF zu groß und nicht zerlegbar", "PDF too large and cannot be split"));

        // Only the chosen pages go, with a hint naming them.
        const std::uint64_t n = std::max<std::uint64_t>(befund.geladen->seiten, 1);
        // n is at least 1 even for an empty page tree, so the page choice never starts from zero
        // pages.
        const std::vector<std::uint64_t> gewaehlt = auszugsseiten(n);
        std::optional<std::string> reduziert = speichere_seiten(*befund.geladen, gewaehlt, AUSZUG_PDF_GRENZE);
        // Here even a text layer judged unusable is sent, as long as it is not empty.
        if (!reduziert)
            return textebene.empty() ? nur_name(seiten) : textauszug();
        return mit_bloecken(
            seiten, WEG_PDF_AUSZUG, true,
            {pdf(std::move(*reduziert)),
             text(fmt::format("Hinweis: Das Original hat {} Seiten. Beigefügt sind nur die Seiten {}.", n,
                              seitenliste(gewaehlt)))});
    }

    if (textebene.empty()) return nur_name(seiten);
    // Only Nie can arrive here with an unusable text layer, because the other modes took the PDF
    // branch. Such text still goes out once it has NIE_MINDESTZEICHEN characters.
    if (modus == Texterkennung::Nie && !brauchbar && gemein::zeichenzahl(textebene) < NIE_MINDESTZEICHEN)
        return nur_name(seiten);
    if (!klein) return textauszug();
    return mit_bloecken(seiten, WEG_TEXTEBENE, false, {text(gemein::erste_zeichen(textebene, TEXT_ZEICHEN))});
}

}  // namespace inhalt
