#include "inhalt/pdf.h"

#define POINTERHOLDER_TRANSITION 4  // qpdf: std::shared_ptr only

#include <mutex>
#include <set>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/Pl_Function.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "gemein/text.h"

namespace inhalt {

namespace {

struct ZuGross {};

// poppler reports damaged files on stderr by default; its findings are ours to judge.
void poppler_still() {
    static std::once_flag einmal;
    std::call_once(einmal, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// Replaces, inside one object and its direct children, every reference to a removed page by null.
void trenne_von(QPDFObjectHandle objekt, const std::set<QPDFObjGen>& entfernt, int tiefe = 0) {
    if (tiefe > 32) return;  // direct nesting this deep only occurs in hostile files
    auto verweist = [&](QPDFObjectHandle& kind) {
        return kind.isIndirect() && entfernt.count(kind.getObjGen()) != 0;
    };
    if (objekt.isStream()) objekt = objekt.getDict();
    if (objekt.isDictionary()) {
        for (const std::string& schluessel : objekt.getKeys()) {
            QPDFObjectHandle kind = objekt.getKey(schluessel);
            if (verweist(kind))
                objekt.replaceKey(schluessel, QPDFObjectHandle::newNull());
            else if (!kind.isIndirect())
                trenne_von(kind, entfernt, tiefe + 1);
        }
    } else if (objekt.isArray()) {
        const int anzahl = objekt.getArrayNItems();
        for (int i = 0; i < anzahl; ++i) {
            QPDFObjectHandle kind = objekt.getArrayItem(i);
            if (verweist(kind))
                objekt.setArrayItem(i, QPDFObjectHandle::newNull());
            else if (!kind.isIndirect())
                trenne_von(kind, entfernt, tiefe + 1);
        }
    }
}

// Form fields whose widgets sit only on removed pages. A form too broken to analyse stays as it
// is: the references to removed pages are cut later all the same.
void entferne_formularfelder(QPDF& pdf, const std::vector<QPDFObjectHandle>& seiten,
                             const std::vector<bool>& bleibt) try {
    QPDFAcroFormDocumentHelper formular(pdf);
    if (!formular.hasAcroForm()) return;
    std::set<QPDFObjGen> weg;
    std::set<QPDFObjGen> genutzt;
    for (std::size_t i = 0; i < seiten.size(); ++i)
        for (auto& feld : formular.getFormFieldsForPage(QPDFPageObjectHelper(seiten[i])))
            (bleibt[i] ? genutzt : weg).insert(feld.getObjectHandle().getObjGen());
    for (const auto& og : genutzt) weg.erase(og);
    if (!weg.empty()) formular.removeFormFields(weg);
} catch (...) {
}

}  // namespace

std::optional<GeladenesPdf> lade_pdf(const PdfQuelle& quelle) {
    try {
        auto pdf = std::make_shared<QPDF>();
        pdf->setSuppressWarnings(true);
        if (quelle.bytes != nullptr)
            pdf->processMemoryFile("Dokument", quelle.bytes->data(), quelle.bytes->size());
        else
            pdf->processFile(quelle.pfad.c_str());
        const std::uint64_t seiten = pdf->getAllPages().size();
        return GeladenesPdf{std::move(pdf), seiten};
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<std::string> seitentexte(const PdfQuelle& quelle) {
    poppler_still();
    try {
        std::unique_ptr<poppler::document> dokument;
        if (quelle.bytes != nullptr) {
            if (quelle.bytes->size() > static_cast<std::size_t>(INT32_MAX)) return {};
            dokument.reset(poppler::document::load_from_raw_data(quelle.bytes->data(),
                                                                 static_cast<int>(quelle.bytes->size())));
        } else {
            dokument.reset(poppler::document::load_from_file(quelle.pfad.string()));
        }
        if (!dokument || dokument->is_locked()) return {};
        const int anzahl = dokument->pages();
        std::vector<std::string> texte;
        texte.reserve(static_cast<std::size_t>(std::max(anzahl, 0)));
        for (int i = 0; i < anzahl; ++i) {
            std::unique_ptr<poppler::page> seite(dokument->create_page(i));
            if (!seite) {
                texte.emplace_back();
                continue;
            }
            const poppler::byte_array utf8 =
                seite->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            std::string text(utf8.begin(), utf8.end());
            texte.push_back(gemein::ist_utf8(text) ? std::move(text) : gemein::utf8_verlustbehaftet(text));
        }
        return texte;
    } catch (...) {
        return {};
    }
}

std::optional<std::string> speichere_seiten(GeladenesPdf& pdf, const std::vector<std::uint64_t>& behalten,
                                           std::uint64_t grenze) {
    try {
        QPDF& dokument = *pdf.dokument;
        // Each kept page must carry what it inherited, since the tree above it is rebuilt flat.
        dokument.pushInheritedAttributesToPage();
        const std::vector<QPDFObjectHandle> seiten = dokument.getAllPages();
        std::vector<bool> bleibt(seiten.size(), false);
        for (std::uint64_t nummer : behalten)
            if (nummer >= 1 && nummer <= seiten.size()) bleibt[nummer - 1] = true;

        std::set<QPDFObjGen> entfernt;
        QPDFObjectHandle kinder = QPDFObjectHandle::newArray();
        QPDFObjectHandle wurzel = dokument.getRoot();
        QPDFObjectHandle seitenbaum = wurzel.getKey("/Pages");
        std::int64_t anzahl = 0;
        for (std::size_t i = 0; i < seiten.size(); ++i) {
            if (!bleibt[i]) {
                entfernt.insert(seiten[i].getObjGen());
                continue;
            }
            QPDFObjectHandle seite = seiten[i];
            seite.replaceKey("/Parent", seitenbaum);
            kinder.appendItem(seite);
            ++anzahl;
        }
        entferne_formularfelder(dokument, seiten, bleibt);

        // All removals in one step: the tree is replaced by the kept pages. Outlines, named
        // destinations, article threads and the structure tree reach every page, so they go;
        // any other reference to a removed page becomes null. The writer then leaves out every
        // object nothing refers to any more.
        seitenbaum.replaceKey("/Kids", kinder);
        seitenbaum.replaceKey("/Count", QPDFObjectHandle::newInteger(anzahl));
        for (const char* schluessel : {"/Outlines", "/Dests", "/Threads", "/StructTreeRoot", "/OpenAction"})
            wurzel.removeKey(schluessel);
        if (QPDFObjectHandle namen = wurzel.getKey("/Names"); namen.isDictionary()) namen.removeKey("/Dests");
        dokument.updateAllPagesCache();
        for (QPDFObjectHandle& objekt : dokument.getAllObjects())
            if (entfernt.count(objekt.getObjGen()) == 0) trenne_von(objekt, entfernt);

        // Writing stops once the copy reaches the limit, so a copy that is refused anyway is never
        // held whole and then copied once more. Whatever the writer still flushes while it unwinds
        // is dropped, since a second exception there would end the process.
        std::string gespeichert;
        bool voll = false;
        Pl_Function sammler("Auszug", nullptr, [&](unsigned char const* daten, std::size_t laenge) {
            if (voll) return;
            if (gespeichert.size() + laenge >= grenze) {
                voll = true;
                throw ZuGross{};
            }
            gespeichert.append(reinterpret_cast<const char*>(daten), laenge);
        });
        QPDFWriter schreiber(dokument);
        schreiber.setOutputPipeline(&sammler);
        // The copy only goes to Claude, which reads no encrypted PDF; the original keeps its encryption.
        schreiber.setPreserveEncryption(false);
        schreiber.write();
        if (voll) return std::nullopt;  // the writer swallowed the stop: the copy is cut short
        return gespeichert;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace inhalt
