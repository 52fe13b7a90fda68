/*
 * Turns one file into the content blocks sent for it, choosing the reader by file extension in
 * lies_inhalt. The plain text, ODT and Word readers end in textinhalt, which collapses, cuts and
 * labels their text. Images go out as their raw bytes, while for a PDF the loaded document and its
 * page texts are gathered in a PdfBefund, from which pdf_inhalt makes the result. An unknown
 * extension, an image over the limit or a text without visible characters is a success that
 * carries the name only; errors are left for files that cannot be read or are not valid.
 */
#include "inhalt/inhalt.h"

#include <algorithm>
#include <cerrno>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include "dateien/dateiname.h"
#include "dateien/fehler.h"
#include "docx/docx.h"
#include "einstellungen/sprache.h"
#include "gemein/text.h"
#include "inhalt/datei.h"
#include "inhalt/pdf.h"
#include "inhalt/pdf_weg.h"
#include "inhalt/zip.h"

namespace inhalt {

namespace {

using einstellungen::tr;

// "nicht lesbar: {}" around the system's failure to read the file, which keeps its kind.
gemein::Fehler nicht_lesbar(const gemein::Fehler& grund) {
    // fmt::runtime is needed because the format string comes from tr and is not a compile-time
    // constant.
    return {fmt::format(fmt::runtime(tr("nicht lesbar: {}", "not readable: {}")), grund.text), grund.voruebergehend};
}

// Where a chunk of bytes may be cut without changing how it decodes: before the last byte, among
// the last four, that does not continue a sequence. A sequence begun there may still be incomplete.
std::size_t sicherer_schnitt(std::string_view bytes) {
    // At most four bytes are held back, the longest UTF-8 sequence. The last code point stays
    // behind even when complete: for the bytes 61 C3 A4 ("aä") the cut is 1. Four continuation
    // bytes in a row belong to no valid sequence, so then nothing is held back.
    const std::size_t untergrenze = bytes.size() >= 4 ? bytes.size() - 4 : 0;
    for (std::size_t i = bytes.size(); i > untergrenze; --i)
        if ((static_cast<unsigned char>(bytes[i - 1]) & 0xC0) != 0x80) return i - 1;
    return bytes.size();
}

// Reads in chunks until the collapsed text is long enough to be cut: a huge file costs no memory.
gemein::Resultat<Inhalt> lies_textdatei(const std::filesystem::path& pfad) {
    auto fd = oeffne_lesend(pfad);
    if (!fd) return nicht_lesbar(fd.fehlerwert());
    Verdichter verdichter;
    std::string offen;  // bytes read but not yet decoded
    std::string puffer(1 << 20, '\0');
    for (;;) {
        const ssize_t n = ::read(*fd, puffer.data(), puffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close, which may overwrite errno.
            const int fehler = errno;
            ::close(*fd);
            return nicht_lesbar(gemein::voruebergehender_fehler(dateien::os_fehlertext(fehler)));
        }
        if (n == 0) break;
        offen.append(puffer.data(), static_cast<std::size_t>(n));
        const std::size_t schnitt = sicherer_schnitt(offen);
        verdichte_weiter(verdichter, gemein::utf8_verlustbehaftet(std::string_view(offen).substr(0, schnitt)));
        offen.erase(0, schnitt);
        // Counts collapsed characters, not bytes, so a file made mostly of white space is read
        // further until enough text has come together.
        if (verdichter.zeichen >= TEXT_ZEICHEN) break;
    }
    ::close(*fd);
    // At the end of the file this adds the bytes still held back. After an early stop they may be
    // half a sequence and decode to U+FFFD, but that lies beyond TEXT_ZEICHEN and textinhalt cuts
    // it off.
    verdichte_weiter(verdichter, gemein::utf8_verlustbehaftet(offen));
    return textinhalt(verdichter.text, WEG_TEXT);
}

// Every "<...>" with at least one character inside becomes one blank; character references stay.
std::string ohne_tags(std::string_view xml) {
    std::string aus;
    aus.reserve(xml.size());
    std::size_t pos = 0;
    while (pos < xml.size()) {
        const std::size_t auf = xml.find('<', pos);
        if (auf == std::string_view::npos) break;
        const std::size_t zu = xml.find('>', auf + 1);
        if (zu == std::string_view::npos) break;  // no tag can close after this point
        if (zu == auf + 1) {                      // "<>" is no tag; the search goes on behind its "<"
            aus.append(xml.substr(pos, auf + 1 - pos));
            pos = auf + 1;
            continue;
        }
        aus.append(xml.substr(pos, auf - pos));
        aus += ' ';
        pos = zu + 1;
    }
    aus.append(xml.substr(pos));
    return aus;
}

// The ZIP reader's or the system's message is the whole error text here.
gemein::Resultat<Inhalt> lies_odt(const std::filesystem::path& pfad) {
    auto gelesen = lies_zip_text(pfad, "content.xml");
    if (auto* f = std::get_if<ZipFehler>(&gelesen)) return gemein::Fehler{f->meldung, f->voruebergehend};
    return textinhalt(ohne_tags(std::get<std::string>(gelesen)), WEG_TEXT);
}

gemein::Resultat<Inhalt> lies_word(const std::filesystem::path& pfad) {
    // An error from the Word reader is passed on unchanged, without the "nicht lesbar" wording.
    auto text = docx::lies_text(pfad);
    if (!text) return text.fehlerwert();
    return textinhalt(*text, WEG_WORD);
}

gemein::Resultat<Inhalt> lies_bild(const std::filesystem::path& pfad, const char* media_type) {
    auto groesse = dateigroesse(pfad);
    if (!groesse) return nicht_lesbar(groesse.fehlerwert());
    if (*groesse > BILD_GRENZE) return nur_name();
    // The one byte above the limit tells a file of exactly BILD_GRENZE bytes, which is sent, from
    // a longer one, which is not.
    auto bytes = lies_hoechstens(pfad, BILD_GRENZE + 1);  // the file may have grown since
    if (!bytes) return nicht_lesbar(bytes.fehlerwert());
    if (bytes->size() > BILD_GRENZE) return nur_name();
    Inhalt inhalt;
    inhalt.bloecke.push_back(claude::Inhaltsblock{claude::Inhaltsblock::Bild{std::move(*bytes), media_type}});
    inhalt.weg = WEG_BILD;
    return inhalt;
}

bool hat_pdf_signatur(std::string_view kopf) {
    // At the very start "%PDF" is enough; further in, the dash is required as well. The searched
    // piece of 1023 + 5 bytes just holds a signature that begins at the last permitted offset.
    if (kopf.starts_with("%PDF")) return true;
    const std::size_t stelle = kopf.substr(0, SIGNATUR_SPAETESTENS + 5).find("%PDF-");
    return stelle != std::string_view::npos && stelle <= SIGNATUR_SPAETESTENS;
}

gemein::Resultat<Inhalt> lies_pdf(const std::filesystem::path& pfad, Texterkennung modus, bool pdf_erzwingen) {
    // Small files are read whole, for both libraries and for sending; large ones stay on disk.
    auto groesse = dateigroesse(pfad);
    if (!groesse) return nicht_lesbar(groesse.fehlerwert());
    const bool ganz = *groesse <= KLEIN_BYTES;
    // A large file is read only as far as the signature check needs, 1028 bytes.
    auto gelesen = lies_hoechstens(pfad, ganz ? KLEIN_BYTES + 1 : SIGNATUR_SPAETESTENS + 5);
    if (!gelesen) return nicht_lesbar(gelesen.fehlerwert());
    if (!hat_pdf_signatur(*gelesen))
        return gemein::fehler(tr("keine gültige PDF-Datei (beschädigt?)", "not a valid PDF file (damaged?)"));
    PdfBefund befund;
    PdfQuelle quelle;
    if (ganz && gelesen->size() <= KLEIN_BYTES) {
        befund.bytes = std::move(*gelesen);
        befund.groesse = befund.bytes.size();
        // quelle only borrows the bytes, so befund must stay in place and keep them unchanged
        // while quelle is in use.
        quelle.bytes = &befund.bytes;
    } else {  // also a file that grew beyond the limit since its size was taken
        // The larger value counts: if 20 MiB were measured but KLEIN_BYTES + 1 bytes could be
        // read, the size recorded is above the small limit.
        befund.groesse = std::max<std::uint64_t>(*groesse, gelesen->size());
        quelle.pfad = pfad;
    }
    // A failed load gives an empty optional and failed text extraction an empty list; neither ends
    // the reading here, and pdf_inhalt receives both.
    befund.geladen = lade_pdf(quelle);
    befund.seitentexte = seitentexte(quelle);
    return pdf_inhalt(befund, modus, pdf_erzwingen);
}

}  // namespace

const char* bezeichnung(Texterkennung texterkennung) {
    switch (texterkennung) {
        case Texterkennung::Immer: return "Immer";
        case Texterkennung::Nie: return "Nie";
        // Leaving the switch by break also gives values outside the enum a label.
        case Texterkennung::NurWoNoetig: break;
    }
    return "Nur wo nötig";
}

Inhalt nur_name(std::optional<std::uint64_t> seiten) {
    Inhalt inhalt;
    inhalt.seiten = seiten;
    inhalt.weg = WEG_NUR_NAME;
    inhalt.nichts_lesbar = true;
    return inhalt;
}

// The cut comes after collapsing, so runs of white space do not use up the limit. When nothing is
// left, weg is dropped and the result carries WEG_NUR_NAME.
Inhalt textinhalt(std::string_view text, std::string_view weg) {
    std::string verdichtet = verdichte_leerraum(text);
    if (verdichtet.empty()) return nur_name();
    Inhalt inhalt;
    inhalt.bloecke.push_back(claude::Inhaltsblock{claude::Inhaltsblock::Text{gemein::erste_zeichen(verdichtet, TEXT_ZEICHEN)}});
    inhalt.weg = weg;
    return inhalt;
}

// Rejects a layer with a "(cid:" marker or more than 20 replacement characters, then judges its
// words. At least 20 words must be good, and they must make up 40 percent of all: 20 good ones
// among 50 pass, among 51 they fail.
bool textebene_brauchbar(std::string_view text) {
    if (text.find("(cid:") != std::string_view::npos) return false;
    std::size_t ersatz = 0;
    // U+FFFD takes three bytes in UTF-8, hence the step of 3.
    for (std::size_t p = text.find("\uFFFD"); p != std::string_view::npos; p = text.find("\uFFFD", p + 3))
        if (++ersatz > 20) return false;

    std::uint64_t woerter = 0, gute = 0, zeichen = 0, buchstaben = 0;
    auto wort_zu_ende = [&] {
        if (zeichen == 0) return;
        ++woerter;
        // A good word has three or more letters that make up at least 80 percent of it: 4 letters
        // of 5 characters pass (40 >= 40), 3 of 4 fail (30 < 32). Integer arithmetic avoids
        // rounding.
        if (buchstaben >= 3 && 10 * buchstaben >= 8 * zeichen) ++gute;
        zeichen = buchstaben = 0;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = zeichen_bei(text, i);
        if (gemein::ist_leerraum(c)) {
            wort_zu_ende();
            continue;
        }
        ++zeichen;
        // Setting bit 0x20 maps A-Z onto a-z, so one range test covers both cases.
        const bool buchstabe = c < 0x80 ? ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
                                        : u_isUAlphabetic(static_cast<UChar32>(c)) != 0;
        if (buchstabe) ++buchstaben;
    }
    // The last word has no white space after it and must be closed here.
    wort_zu_ende();
    return gute >= 20 && 10 * gute >= 4 * woerter;
}

std::vector<std::uint64_t> auszugsseiten(std::uint64_t n) {
    // The 128-bit product keeps n * 3 from overflowing.
    const auto dreiviertel = static_cast<std::uint64_t>(static_cast<unsigned __int128>(n) * 3 / 4);
    std::vector<std::uint64_t> seiten = {1, 2, 3, n / 4, n / 2, dreiviertel, n - 1, n};
    // Small n produces zeros and pages past the end, which go before sorting: n = 10 gives 1, 2,
    // 3, 5, 7, 9, 10, and n = 1 leaves only page 1.
    std::erase_if(seiten, [n](std::uint64_t k) { return k < 1 || k > n; });
    std::sort(seiten.begin(), seiten.end());
    seiten.erase(std::unique(seiten.begin(), seiten.end()), seiten.end());
    return seiten;
}

std::string auszug(const std::vector<std::string>& seitentexte) {
    const std::uint64_t n = seitentexte.size();
    std::string text = fmt::format("Hinweis: sehr langes Dokument mit {} Seiten, hier nur Auszüge.\n", n);
    for (std::uint64_t k : auszugsseiten(std::max<std::uint64_t>(n, 1))) {
        // Without pages, auszugsseiten is asked for n = 1 and returns page 1; skipping it prevents
        // access to an empty vector.
        if (k > n) continue;
        text += fmt::format("\n[Seite {} von {}]\n{}\n", k, n,
                            gemein::erste_zeichen(verdichte_leerraum(seitentexte[k - 1]), AUSZUG_SEITENZEICHEN));
    }
    return text;
}

gemein::Resultat<Inhalt> lies_inhalt(const std::filesystem::path& pfad, Texterkennung texterkennung,
                                     bool pdf_erzwingen) {
    const std::string endung = dateien::endung(pfad);
    if (endung == "pdf") return lies_pdf(pfad, texterkennung, pdf_erzwingen);
    if (endung == "docx") return lies_word(pfad);
    if (endung == "odt") return lies_odt(pfad);
    for (const char* text : {"txt", "csv", "eml", "rtf", "xml", "htm", "html", "md"})
        if (endung == text) return lies_textdatei(pfad);
    if (endung == "jpg" || endung == "jpeg") return lies_bild(pfad, "image/jpeg");
    if (endung == "png") return lies_bild(pfad, "image/png");
    if (endung == "gif") return lies_bild(pfad, "image/gif");
    if (endung == "webp") return lies_bild(pfad, "image/webp");
    // The file is not opened for other extensions, so not even a missing file gives an error here.
    return nur_name();
}

}  // namespace inhalt
