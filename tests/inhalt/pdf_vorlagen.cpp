/*
 * Builds test PDFs in memory. Page texts go through testhilfe::einfaches_pdf to a plain file,
 * which pdf_mit_ballast reopens with qpdf, extends with a pseudo-random stream and writes back to
 * a string. pdf_genau calls that function repeatedly until the output has the wanted length. The
 * output has to be reproducible for this, so the random bytes are seeded from their length and the
 * file ID is static.
 */
#include "pdf_vorlagen.h"

// Has to stand before the qpdf headers, which evaluate it while they are being included.
#define POINTERHOLDER_TRANSITION 4  // qpdf: std::shared_ptr only

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <random>
#include <stdexcept>

#include "hilfe/pdf_bau.h"

namespace testvorlage {

std::vector<std::string> gute_seiten(std::size_t n) {
    std::vector<std::string> seiten;
    // Counts from 1, so the number in the text equals the page number in the PDF.
    for (std::size_t k = 1; k <= n; ++k)
        seiten.push_back("Seite " + std::to_string(k) +
                         "\nSehr geehrte Kundin, anbei erhalten Sie die Abrechnung Ihrer Stromlieferung"
                         "\nfür den Zeitraum Januar bis Dezember. Bitte überweisen Sie den offenen Betrag"
                         "\nbis zum Monatsende auf unser bekanntes Konto. Mit freundlichen Grüßen Stadtwerke");
    return seiten;
}

std::vector<std::string> leere_seiten(std::size_t n) { return std::vector<std::string>(n, ""); }

std::string zufall(std::size_t n) {
    // Seeded with the length: the same n gives the same bytes in each run, and two streams of
    // equal size have equal content.
    std::mt19937_64 erzeuger(n);
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; i += 8) {
        const std::uint64_t wert = erzeuger();
        // Takes the lowest byte of the word first and stops at n within the last word. For n = 10
        // the first word gives 8 bytes and the second only 2.
        for (std::size_t k = 0; k < 8 && i + k < n; ++k) bytes[i + k] = static_cast<char>(wert >> (8 * k));
    }
    return bytes;
}

namespace {

// Declared as an image format so that no library ever decodes or recompresses it.
QPDFObjectHandle ballaststrom(QPDF& pdf, std::size_t bytes) {
    QPDFObjectHandle strom = QPDFObjectHandle::newStream(&pdf, zufall(bytes));
    strom.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/DCTDecode"));
    return strom;
}

void verweise_auf(QPDF& pdf, QPDFObjectHandle seite, QPDFObjectHandle erste_seite, std::size_t bytes) {
    QPDFObjectHandle wurzel = pdf.getRoot();
    // Makes a fresh array per call, so the places that refer to the page share no object. The text
    // is parsed without a document and can't name an indirect object, so null holds the place
    // until the page is set.
    auto ziel = [&] {
        QPDFObjectHandle d = QPDFObjectHandle::parse("[null /Fit]");
        d.setArrayItem(0, seite);
        return d;
    };

    // The outline and its entry refer to each other. Both must be indirect, since a cycle can be
    // written only through references.
    QPDFObjectHandle gliederung = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines /Count 1 >>"));
    QPDFObjectHandle eintrag = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Kapitel) >>"));
    eintrag.replaceKey("/Parent", gliederung);
    eintrag.replaceKey("/Dest", ziel());
    gliederung.replaceKey("/First", eintrag);
    gliederung.replaceKey("/Last", eintrag);
    wurzel.replaceKey("/Outlines", gliederung);

    // The same name is registered twice: in the old dictionary directly in the catalog and, below,
    // in the name tree that later PDF versions use.
    QPDFObjectHandle alte_ziele = QPDFObjectHandle::newDictionary();
    alte_ziele.replaceKey("/Kapitel", ziel());
    wurzel.replaceKey("/Dests", alte_ziele);
    QPDFObjectHandle namensbaum = QPDFObjectHandle::parse("<< /Names [ (Kapitel) null ] >>");
    // getKey returns a handle to the same array, so this changes the tree itself.
    namensbaum.getKey("/Names").setArrayItem(1, ziel());
    QPDFObjectHandle namen = QPDFObjectHandle::newDictionary();
    namen.replaceKey("/Dests", pdf.makeIndirectObject(namensbaum));
    wurzel.replaceKey("/Names", namen);
    wurzel.replaceKey("/OpenAction", ziel());

    QPDFObjectHandle verweis = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Link /Rect [ 0 0 10 10 ] >>"));
    verweis.replaceKey("/Dest", ziel());
    erste_seite.replaceKey("/Annots", QPDFObjectHandle::newArray({verweis}));

    QPDFObjectHandle element = QPDFObjectHandle::parse("<< /S /P >>");
    element.replaceKey("/Pg", seite);
    QPDFObjectHandle struktur = QPDFObjectHandle::parse("<< /Type /StructTreeRoot >>");
    struktur.replaceKey("/K", pdf.makeIndirectObject(element));
    wurzel.replaceKey("/StructTreeRoot", pdf.makeIndirectObject(struktur));

    QPDFObjectHandle erscheinung = QPDFObjectHandle::newDictionary();
    // A second stream beside the one at the page's /Ballast: with bytes = 1,000,000 the file grows
    // by about 2,000,000.
    erscheinung.replaceKey("/N", ballaststrom(pdf, bytes));
    // Field and widget are merged into one dictionary. It is indirect because both the page's
    // /Annots and the form's /Fields list it.
    QPDFObjectHandle feld = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Feld) /Rect [ 0 0 100 20 ] >>"));
    feld.replaceKey("/P", seite);
    feld.replaceKey("/AP", erscheinung);
    seite.replaceKey("/Annots", QPDFObjectHandle::newArray({feld}));
    QPDFObjectHandle formular = QPDFObjectHandle::newDictionary();
    formular.replaceKey("/Fields", QPDFObjectHandle::newArray({feld}));
    wurzel.replaceKey("/AcroForm", formular);
}

}  // namespace

std::string pdf_mit_ballast(const std::vector<std::string>& seiten, const Ballast& ballast) {
    const std::string basis = testhilfe::einfaches_pdf(seiten);
    QPDF pdf;
    // qpdf reads from this memory without copying it, so basis has to outlive pdf.
    pdf.processMemoryFile("basis", basis.data(), basis.size());
    const std::vector<QPDFObjectHandle> alle = pdf.getAllPages();
    if (ballast.seite == 0) {
        pdf.getRoot().replaceKey("/Ballast", ballaststrom(pdf, ballast.bytes));
    } else {
        // Pages count from 1. Past this check there is at least one page, which alle.front() below
        // needs.
        if (ballast.seite > alle.size()) throw std::invalid_argument("no such page");
        QPDFObjectHandle seite = alle[ballast.seite - 1];
        seite.replaceKey("/Ballast", ballaststrom(pdf, ballast.bytes));
        verweise_auf(pdf, seite, alle.front(), ballast.bytes);
    }
    QPDFWriter schreiber(pdf);
    schreiber.setOutputMemory();
    // A generated ID would differ between runs; with the static one equal input gives equal bytes.
    schreiber.setStaticID(true);
    schreiber.write();
    const std::shared_ptr<Buffer> puffer = schreiber.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(puffer->getBuffer()), puffer->getSize());
}

// groesse must be at least the size with an empty stream, as the subtraction is unsigned. Example:
// 2000 bytes without ballast and 6000 wanted give ballast 4000. "4000" has three digits more than
// "0", so the file has 6003 bytes, and the next round with 3997 fits.
std::string pdf_genau(const std::vector<std::string>& seiten, std::size_t groesse) {
    const std::size_t ohne = pdf_mit_ballast(seiten, {0, 0}).size();
    std::size_t ballast = groesse - ohne;
    // The length of the stream is written in decimal; a second round absorbs its digits.
    for (int runde = 0; runde < 4; ++runde) {
        std::string bytes = pdf_mit_ballast(seiten, {ballast, 0});
        if (bytes.size() == groesse) return bytes;
        // Some sizes can't be hit: from 999 to 1000 ballast bytes the file grows by two, one for
        // the byte and one for the digit. The bounded loop then ends in the exception.
        ballast = ballast + groesse - bytes.size();
    }
    throw std::runtime_error("size not reached");
}

}  // namespace testvorlage
