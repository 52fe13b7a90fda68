/*
 * Extracts the plain text of a .docx file. lies_text gets word/document.xml out of the ZIP archive
 * and turns a failed step into a message for the user; text_aus_dokument then walks the XML tag by
 * tag without building a tree. It takes the content of w:t elements, puts spaces where paragraphs,
 * breaks, tabs and table rows separate words, and condenses the white space at the end.
 */
#include "docx/docx.h"

#include <fmt/format.h>

#include "einstellungen/sprache.h"
#include "inhalt/leerraum.h"
#include "inhalt/zip.h"

namespace docx {

namespace {

using einstellungen::tr;

// One linear pass replacing every occurrence; the result is never scanned again.
std::string ersetze_alle(std::string_view text, std::string_view alt, std::string_view neu) {
    // The searched text must not be empty: find would then succeed at the same position forever.
    std::string ergebnis;
    ergebnis.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t treffer = text.find(alt, pos);
        if (treffer == std::string_view::npos) break;
        ergebnis.append(text.substr(pos, treffer - pos));
        ergebnis.append(neu);
        pos = treffer + alt.size();
    }
    ergebnis.append(text.substr(pos));
    return ergebnis;
}

// "&amp;" last, so a doubly encoded entity keeps one level of encoding.
void haenge_dekodiert_an(std::string& ziel, std::string_view text) {
    // Most of the work is saved for text without entities, which is appended without the five
    // passes.
    if (text.find('&') == std::string_view::npos) {
        ziel.append(text);
        return;
    }
    std::string s = ersetze_alle(text, "&lt;", "<");
    s = ersetze_alle(s, "&gt;", ">");
    s = ersetze_alle(s, "&quot;", "\"");
    s = ersetze_alle(s, "&apos;", "'");
    s = ersetze_alle(s, "&amp;", "&");
    ziel.append(s);
}

// The character after "w:t" decides, since w:tab, w:tbl and w:tr begin the same way. White space
// there means that attributes may follow, as in w:t xml:space="preserve".
bool ist_textelement(std::string_view tag) {
    if (!tag.starts_with("w:t")) return false;
    if (tag.size() == 3) return true;
    const char c = tag[3];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool ist_trenner(std::string_view tag) {
    // These are prefix tests, so tags with attributes or a closing slash, such as w:br/, match
    // too.
    return tag.starts_with("/w:p") || tag.starts_with("w:br") || tag.starts_with("w:tab") ||
           tag.starts_with("/w:tr");
}

}  // namespace

std::string text_aus_dokument(std::string_view xml) {
    constexpr std::string_view ENDE = "</w:t>";
    constexpr auto KEINS = std::string_view::npos;
    std::string ausgabe;
    // The last search for a closing tag: once none follows, none follows any later position either,
    // so many unclosed text elements cost one search, not one each.
    std::size_t gefunden = KEINS;
    bool gesucht = false;
    auto naechstes_ende = [&](std::size_t ab) {
        // The stored position is reused while it is not before `ab`. This is right only because
        // the caller asks for growing positions.
        if (!gesucht || (gefunden != KEINS && gefunden < ab)) {
            gefunden = xml.find(ENDE, ab);
            gesucht = true;
        }
        return gefunden;
    };

    std::size_t pos = 0;
    for (;;) {
        const std::size_t auf = xml.find('<', pos);
        if (auf == KEINS) break;
        const std::size_t zu = xml.find('>', auf + 1);
        // A "<" without any later ">" ends the walk; the text gathered so far is still returned.
        if (zu == KEINS) break;
        const std::string_view tag = xml.substr(auf + 1, zu - auf - 1);
        pos = zu + 1;
        if (ist_textelement(tag)) {
            // A self-closed element has no closing tag of its own; searching for one would take
            // that of a later element and swallow the markup between.
            if (tag.ends_with('/')) continue;
            const std::size_t ende = naechstes_ende(zu + 1);
            // Without a closing tag the element gives no text, but the walk goes on behind its
            // opening tag, so later separators still count.
            if (ende == KEINS) continue;
            haenge_dekodiert_an(ausgabe, xml.substr(zu + 1, ende - zu - 1));
            // For <w:t>Hallo</w:t> the tag ends at 4, the text runs from 5 to 10, and the walk
            // resumes at 16.
            pos = ende + ENDE.size();
        } else if (ist_trenner(tag)) {
            // Nothing is added between text elements as such, because Word may split a word over
            // several: "Rech" and "nung" join to "Rechnung", while a paragraph end between them
            // gives "Rech nung".
            ausgabe += ' ';
        }
    }
    return inhalt::verdichte_leerraum(ausgabe);
}

gemein::Resultat<std::string> lies_text(const std::filesystem::path& pfad) {
    using S = inhalt::ZipFehler::Schritt;
    auto gelesen = inhalt::lies_zip_text(pfad, "word/document.xml");
    if (auto* f = std::get_if<inhalt::ZipFehler>(&gelesen)) {
        // A failure of the system to read the file is no fault of the document, whatever step it hit.
        const auto als_fehler = [&](std::string t) { return gemein::Fehler{std::move(t), f->voruebergehend}; };
        switch (f->schritt) {
            case S::Datei:
                // The format string is picked at run time, hence fmt::runtime instead of a
                // compile-time check; both language versions must keep their one placeholder.
                return als_fehler(fmt::format(fmt::runtime(tr("nicht lesbar: {}", "not readable: {}")), f->meldung));
            case S::Archiv:
                return als_fehler(fmt::format(fmt::runtime(tr("kein gültiges .docx: {}", "not a valid .docx: {}")), f->meldung));
            case S::Eintrag:
                return als_fehler(tr("word/document.xml fehlt – beschädigtes Dokument",
                                     "word/document.xml missing – damaged document"));
            case S::Lesen:
                return als_fehler(fmt::format(fmt::runtime(tr("Inhalt unlesbar: {}", "content unreadable: {}")), f->meldung));
        }
    }
    return text_aus_dokument(std::get<std::string>(gelesen));
}

}  // namespace docx
