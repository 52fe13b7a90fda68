/*
 * Builds the bytes of an incremental PDF update that replaces or adds the information dictionary.
 * First the section named by the final startxref is located and its kind determined; the builder
 * then uses that result to write the object, a matching table or stream, and a trailer linking
 * back to it. Each offset is taken just before the text it points to is appended, so the order of
 * the appends matters. The earlier bytes are only read, and the result fits only directly behind
 * them.
 */
#include "tags/nachtrag.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFXRefEntry.hh>

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace tags {

namespace {

bool ist_leerzeichen(char c) {
    // These are the six white-space characters of PDF syntax, NUL among them.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

std::string verweis(QPDFObjGen og) { return fmt::format("{} {} R", og.getObj(), og.getGen()); }

// Big-endian field of a cross-reference stream entry.
void haenge_feld_an(std::string& ziel, std::uint64_t wert, int breite) {
    // The highest byte goes first: the value 0x1234 in three bytes becomes 00 12 34.
    for (int i = breite - 1; i >= 0; --i) ziel += static_cast<char>((wert >> (8 * i)) & 0xFF);
}

}  // namespace

gemein::Resultat<LetzterAbschnitt> letzter_abschnitt(std::string_view bytes) {
    // Readers look for the last "startxref" near the end of the file.
    constexpr std::size_t SUCHBEREICH = 1024;
    // The search covers the whole file, but a match that starts before this position is rejected.
    const std::size_t von = bytes.size() > SUCHBEREICH ? bytes.size() - SUCHBEREICH : 0;
    const std::size_t fund = bytes.rfind("startxref");
    if (fund == std::string_view::npos || fund < von) return gemein::fehler("startxref not found");
    std::size_t i = fund + 9;
    // White space and comments may stand before the number, as for any PDF token.
    while (i < bytes.size() && (ist_leerzeichen(bytes[i]) || bytes[i] == '%')) {
        if (bytes[i] == '%')
            while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
        else
            ++i;
    }
    std::uint64_t offset = 0;
    const std::size_t ziffern_anfang = i;
    // Nineteen digits always fit into 64 bits. A twentieth stays unread, and the check of the
    // number's end then rejects it.
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && i - ziffern_anfang < 19)
        offset = offset * 10 + static_cast<std::uint64_t>(bytes[i++] - '0');
    const bool zahl_endet = i == bytes.size() || ist_leerzeichen(bytes[i]) || bytes[i] == '%';
    LetzterAbschnitt abschnitt;
    abschnitt.kopf = kopf_offset(bytes);
    // The offset counts from the header, so it is compared with the bytes from the header on, not
    // with the whole size.
    if (i == ziffern_anfang || !zahl_endet || offset >= bytes.size() - abschnitt.kopf)
        return gemein::fehler("startxref offset invalid");

    abschnitt.offset = static_cast<std::size_t>(offset);
    const std::size_t anfang = abschnitt.kopf + abschnitt.offset;
    std::size_t stichwort = anfang;
    while (stichwort < bytes.size() && ist_leerzeichen(bytes[stichwort])) ++stichwort;
    if (bytes.substr(stichwort, 4) == "xref") {
        // The entries hold only digits, "n", "f" and white space up to the trailer.
        const std::size_t trailer = bytes.find("trailer", anfang);
        if (trailer == std::string_view::npos) return gemein::fehler("trailer not found");
        std::size_t d = trailer + 7;
        while (d < bytes.size() && ist_leerzeichen(bytes[d])) ++d;
        if (bytes.substr(d, 2) != "<<") return gemein::fehler("trailer dictionary not found");
        abschnitt.art = QuerverweisArt::Tabelle;
        abschnitt.trailer_woerterbuch = d;
        return abschnitt;
    }
    // Without the "xref" keyword the section can only be a stream object, whose own dictionary
    // serves as the trailer.
    const auto woerterbuch = woerterbuch_nach_objektkopf(bytes, anfang);
    if (!woerterbuch) return gemein::fehler("startxref points to no cross-reference section");
    abschnitt.art = QuerverweisArt::Strom;
    abschnitt.trailer_woerterbuch = *woerterbuch;
    return abschnitt;
}

int hoechste_objektnummer(QPDF& pdf) {
    int hoechste = 0;
    for (const auto& [og, eintrag] : pdf.getXRefTable()) hoechste = std::max(hoechste, og.getObj());
    return hoechste;
}

gemein::Resultat<Nachtrag> baue_nachtrag(QPDF& pdf, std::string_view alt, const LetzterAbschnitt& abschnitt,
                                         const std::vector<RohEintrag>& eintraege, QPDFObjGen ziel) {
    QPDFObjectHandle trailer = pdf.getTrailer();
    QPDFObjectHandle wurzel = trailer.getKey("/Root");
    if (!wurzel.isIndirect()) return gemein::fehler("trailer has no /Root reference");
    QPDFObjectHandle kennung = trailer.getKey("/ID");

    // 65535 is the highest generation PDF allows; it fits the five digits of a table entry and the
    // two bytes of a stream entry.
    if (ziel.getObj() < 1 || ziel.getGen() < 0 || ziel.getGen() > 65535)
        return gemein::fehler("object number of /Info out of range");

    Nachtrag n;
    n.info = ziel;
    // The target may be a new number above all existing ones, so it counts towards the maximum.
    const int hoechste = std::max(hoechste_objektnummer(pdf), ziel.getObj());
    // /Size is the highest number plus one. With 12 as the highest, a table gives 13; a stream
    // becomes object 13 itself and gives 14.
    long long groesse = hoechste + 1;
    if (abschnitt.art == QuerverweisArt::Strom) {
        n.strom = QPDFObjGen(hoechste + 1, 0);
        groesse = hoechste + 2;
    }
    // An earlier /Size that is larger stays, so the value does not shrink from one revision to the
    // next.
    if (trailer.getKey("/Size").isInteger()) groesse = std::max(groesse, trailer.getKey("/Size").getIntValue());

    std::string& t = n.bytes;
    // Keeps "n g obj" from running into the last line of the earlier bytes.
    if (alt.empty() || alt.back() != '\n') t += '\n';
    // Offsets written into the file count from its header, like those of the earlier sections.
    const auto offset_hier = [&] { return alt.size() - abschnitt.kopf + t.size(); };
    // With 1000 earlier bytes ending in a newline and the header at position 10, this is 990; had
    // the newline been added, 991.
    n.info_offset = offset_hier();
    t += fmt::format("{} {} obj\n<<", ziel.getObj(), ziel.getGen());
    for (const RohEintrag& e : eintraege) t += "\n" + e.roh_name + " " + e.roh_wert;
    t += "\n>>\nendobj\n";

    // Entries every trailer of an update carries on; /Prev links to the previous section.
    std::string weitere = fmt::format("/Root {} /Info {}", verweis(wurzel.getObjGen()), verweis(ziel));
    if (kennung.isArray()) weitere += " /ID " + kennung.unparse();
    weitere += fmt::format(" /Prev {}", abschnitt.offset);
    // Every other entry of the previous trailer continues, as the trailer of an update must carry
    // them; those describing the previous section itself end with it.
    static const std::set<std::string> EIGENE = {"/Size",   "/Prev",   "/XRefStm",     "/Root", "/Info",
                                                 "/ID",     "/Type",   "/W",           "/Index", "/Length",
                                                 "/Filter", "/DecodeParms", "/F", "/FFilter", "/FDecodeParms",
                                                 "/DL",     "/Encrypt"};
    // The entries are copied as raw text; if the dictionary does not tokenize, none are carried
    // over.
    if (const auto vorige = roh_woerterbuch(alt, abschnitt.trailer_woerterbuch))
        for (const RohEintrag& e : *vorige)
            if (!EIGENE.contains(e.name)) weitere += " " + e.roh_name + " " + e.roh_wert;

    const std::size_t abschnitt_offset = offset_hier();
    if (abschnitt.art == QuerverweisArt::Tabelle) {
        // A table entry must be exactly 20 bytes: ten digits, a space, five digits, a space, "n",
        // and the two-byte ending of space and newline.
        t += fmt::format("xref\n{} 1\n{:010} {:05} n \n", ziel.getObj(), n.info_offset, ziel.getGen());
        t += fmt::format("trailer\n<< /Size {} {} >>\n", groesse, weitere);
    } else {
        n.strom_offset = abschnitt_offset;
        // The section stands behind the object, so a width that holds its offset also holds the
        // object's. An offset of 990 needs two bytes, 70000 three.
        int breite = 1;
        while (breite < 8 && (static_cast<std::uint64_t>(abschnitt_offset) >> (8 * breite)) != 0) ++breite;
        std::string daten;
        // Type 1 marks an object standing directly in the file. Two records follow one another,
        // first the dictionary, then the stream's entry for itself.
        daten += '\x01';
        haenge_feld_an(daten, n.info_offset, breite);
        haenge_feld_an(daten, static_cast<std::uint64_t>(ziel.getGen()), 2);
        daten += '\x01';
        haenge_feld_an(daten, abschnitt_offset, breite);
        haenge_feld_an(daten, 0, 2);
        // The records must follow the order of /Index, which ascends because the stream's number
        // is above the target's. A width of 2 makes each record 1 + 2 + 2 = 5 bytes, so /Length is
        // 10.
        t += fmt::format("{} 0 obj\n<< /Type /XRef /Size {} /W [1 {} 2] /Index [{} 1 {} 1] {} /Length {} >>\nstream\n",
                         n.strom->getObj(), groesse, breite, ziel.getObj(), n.strom->getObj(), weitere,
                         daten.size());
        t += daten;
        t += "\nendstream\nendobj\n";
    }
    // Points to the "xref" keyword or to the stream's "n 0 obj", which makes the new section the
    // one readers start from.
    t += fmt::format("startxref\n{}\n%%EOF\n", abschnitt_offset);
    return n;
}

}  // namespace tags
