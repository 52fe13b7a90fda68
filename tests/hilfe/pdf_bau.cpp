/*
 * Builds PDF test data in memory and returns it as byte strings. The general path lays out one
 * page per text, lets qpdf write the file, and then changes the finished bytes for what qpdf does
 * not write itself: the hybrid cross-reference section, a missing final line break and leading
 * foreign bytes. Those steps run in a fixed order, because cross-reference offsets count from the
 * start of the PDF data. A second path assembles a small file by hand, so that an Info object can
 * hold text that no library has parsed or normalised.
 */
#include "hilfe/pdf_bau.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace testhilfe {
namespace {

// UTF-8 to the single-byte WinAnsi encoding of the standard font; what it lacks becomes '?'.
std::string win_ansi(std::string_view utf8) {
    std::string aus;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte gives the length of the sequence and the top bits of the code point; each
        // following byte adds six bits. For "ü", the bytes C3 BC give 0x03, then (0x03 << 6) |
        // 0x3C = 0xFC, which is written as one byte.
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::uint32_t c = b;
        std::size_t laenge = 1;
        if (b >= 0xF0) { laenge = 4; c = b & 0x07; }
        else if (b >= 0xE0) { laenge = 3; c = b & 0x0F; }
        else if (b >= 0xC0) { laenge = 2; c = b & 0x1F; }
        // The second condition keeps a sequence cut off at the end of the text from being read
        // past its end.
        for (std::size_t k = 1; k < laenge && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += laenge;
        // WinAnsi has the euro sign at 0x80, away from its code point, so it needs its own case.
        // From 0xA0 to 0xFF code point and byte agree. Other characters become '?', even those
        // WinAnsi holds between 0x80 and 0x9F, such as the en dash.
        if (c == 0x20AC) aus += '\x80';
        else if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) aus += static_cast<char>(c);
        else aus += '?';
    }
    return aus;
}

// Wraps text as a PDF string literal. Parentheses and backslashes get a backslash in front, since
// they would otherwise end or nest the string or start an escape: a(b becomes (a\(b).
std::string literal(std::string_view text) {
    std::string aus = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') aus += '\\';
        aus += c;
    }
    return aus + ")";
}

// Draws the text from 72, 760 downwards. TL sets a line spacing of 14, which T* uses to step to
// the next line, so the first line must go without T*. An empty text still draws one empty string,
// and a trailing line feed adds an empty last line.
std::string inhaltsstrom(const std::string& text) {
    std::string strom = "BT /F1 12 Tf 14 TL 72 760 Td";
    std::size_t anfang = 0;
    bool erste = true;
    while (true) {
        const std::size_t ende = text.find('\n', anfang);
        const std::string zeile = text.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang);
        strom += erste ? " " : " T* ";
        strom += literal(win_ansi(zeile)) + " Tj";
        erste = false;
        if (ende == std::string::npos) break;
        anfang = ende + 1;
    }
    return strom + " ET\n";
}

// Turns a file whose last section is a cross-reference stream into a hybrid one: a classic table
// for the uncompressed objects follows, its trailer pointing at the stream through /XRefStm.
std::string als_hybrid(std::string bytes) {
    // qpdf reads this buffer in place, so bytes must stay unchanged as long as pdf is in use.
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("hybrid", bytes.data(), bytes.size());
    // The last startxref belongs to the newest section. Its number follows the nine letters of the
    // keyword, and stoll skips the line break between them.
    const std::size_t fund = bytes.rfind("startxref");
    const std::string strom = std::to_string(std::stoll(bytes.substr(fund + 9)));
    QPDFObjectHandle trailer = pdf.getTrailer();
    std::string tabelle = "xref\n0 1\n0000000000 65535 f \n";
    int groesse = 1;
    char zeile[64];
    for (const auto& [og, eintrag] : pdf.getXRefTable()) {
        // Size must be one more than the highest object number, so objects inside object streams
        // count here too, although the next line leaves them out of the table.
        groesse = std::max(groesse, og.getObj() + 1);
        if (eintrag.getType() != 1) continue;
        // Each object gets a subsection of its own, so gaps in the numbering need no care. An
        // entry must be exactly 20 bytes long, which is why a space stands before the line feed.
        std::snprintf(zeile, sizeof zeile, "%d 1\n%010lld %05d n \n", og.getObj(),
                      static_cast<long long>(eintrag.getOffset()), og.getGen());
        tabelle += zeile;
    }
    // The table is appended, so it begins where the old file ended.
    const std::size_t offset = bytes.size();
    tabelle += "trailer\n<< /Size " + std::to_string(groesse) + " /Root " + trailer.getKey("/Root").unparse();
    if (trailer.hasKey("/Info")) tabelle += " /Info " + trailer.getKey("/Info").unparse();
    tabelle += " /ID " + trailer.getKey("/ID").unparse() + " /XRefStm " + strom + " >>\nstartxref\n" +
               std::to_string(offset) + "\n%%EOF\n";
    return bytes + tabelle;
}

}  // namespace

std::string baue_pdf(const PdfOptionen& optionen) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle schrift = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper seiten(pdf);
    for (const std::string& text : optionen.seitentexte) {
        QPDFObjectHandle seite = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] >>");
        QPDFObjectHandle ressourcen = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle schriften = QPDFObjectHandle::newDictionary();
        schriften.replaceKey("/F1", schrift);
        ressourcen.replaceKey("/Font", schriften);
        seite.replaceKey("/Resources", ressourcen);
        seite.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, inhaltsstrom(text)));
        seiten.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(seite)), false);
    }
    if (optionen.info != PdfInfo::Keine) {
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(optionen.titel));
        info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(optionen.autor));
        // An indirect object leaves a reference in the trailer, while the plain dictionary is
        // written out inside it.
        pdf.getTrailer().replaceKey("/Info",
                                    optionen.info == PdfInfo::Verweis ? pdf.makeIndirectObject(info) : info);
    }

    QPDFWriter schreiber(pdf);
    schreiber.setOutputMemory();
    // Without this the file's ID would depend on the time of writing, and equal options would give
    // different bytes.
    schreiber.setStaticID(true);
    schreiber.setCompressStreams(false);
    switch (optionen.aufbau) {
        case PdfAufbau::Klassisch: schreiber.setObjectStreamMode(qpdf_o_disable); break;
        case PdfAufbau::Objektstroeme:
        // A hybrid file starts out as an object stream file; als_hybrid adds its classic table
        // after writing.
        case PdfAufbau::Hybrid: schreiber.setObjectStreamMode(qpdf_o_generate); break;
        case PdfAufbau::Linearisiert:
            schreiber.setObjectStreamMode(qpdf_o_disable);
            schreiber.setLinearization(true);
            break;
    }
    if (!optionen.besitzer_passwort.empty() || !optionen.benutzer_passwort.empty())
        schreiber.setR6EncryptionParameters(optionen.benutzer_passwort.c_str(), optionen.besitzer_passwort.c_str(),
                                            true, true, true, true, true, true, qpdf_r3p_full, true);
    schreiber.write();
    const std::shared_ptr<Buffer> puffer = schreiber.getBufferSharedPointer();
    std::string bytes(reinterpret_cast<const char*>(puffer->getBuffer()), puffer->getSize());
    // This must come before the trimming, since it appends a new ending, and before the leading
    // bytes, since it takes its offset from the length of the data.
    if (optionen.aufbau == PdfAufbau::Hybrid) bytes = als_hybrid(std::move(bytes));
    if (!optionen.letzter_zeilenumbruch)
        while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    return optionen.vorspann + bytes;
}

// Numbers the objects by their place in the list, so the references inside the texts, the Info
// reference and the fixed Size of 7 hold only for these six objects in this order.
std::string pdf_mit_info_text(const std::string& info_text, const std::string& trailer_zusatz) {
    const std::string inhalt = "BT /F1 12 Tf 20 100 Td (Seite 1) Tj ET";
    const std::vector<std::string> objekte = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(inhalt.size()) + " >>\nstream\n" + inhalt + "\nendstream",
        info_text,
    };
    std::string bytes = "%PDF-1.4\n";
    std::string tabelle = "xref\n0 " + std::to_string(objekte.size() + 1) + "\n0000000000 65535 f \n";
    char zeile[32];
    for (std::size_t i = 0; i < objekte.size(); ++i) {
        // The offset is taken before the object is appended. The header line has 9 bytes, so
        // object 1 gets the entry "0000000009 00000 n ".
        std::snprintf(zeile, sizeof zeile, "%010zu 00000 n \n", bytes.size());
        tabelle += zeile;
        bytes += std::to_string(i + 1) + " 0 obj\n" + objekte[i] + "\nendobj\n";
    }
    const std::size_t offset = bytes.size();
    return bytes + tabelle + "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R" + trailer_zusatz + " >>\nstartxref\n" +
           std::to_string(offset) + "\n%%EOF\n";
}

std::string einfaches_pdf(const std::vector<std::string>& seitentexte) {
    PdfOptionen optionen;
    optionen.seitentexte = seitentexte;
    return baue_pdf(optionen);
}

}  // namespace testhilfe
