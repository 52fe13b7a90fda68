// Text layer of a 300-page PDF: our extraction against pdftotext on the same file, and the whole
// content extraction of that file (both PDF libraries, usability test, excerpt).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "inhalt/inhalt.h"
#include "inhalt/pdf.h"
#include "zeitmessung.h"

namespace fs = std::filesystem;

using bench::beste_zeit;

namespace {

// A dense letter page: 50 lines of ordinary words, as a long contract or statement has them.
std::string seiteninhalt(int seite) {
    static const char* woerter[] = {"Vertrag", "Abrechnung", "Zeitraum", "Betrag", "Kunde", "Lieferung",
                                    "Zahlung", "Konto", "Monat", "Jahr", "Frist", "Anlage", "Leistung",
                                    "Versicherung", "Beitrag", "Nummer"};
    std::string strom = "BT /F1 9 Tf 11 TL 50 800 Td";
    // The seed depends on the page number alone and unsigned arithmetic wraps, so a page gets the
    // same words in every run and timings compare equal text.
    unsigned zufall = static_cast<unsigned>(seite) * 2654435761u;
    for (int zeile = 0; zeile < 50; ++zeile) {
        std::string text = "Seite " + std::to_string(seite) + " Zeile " + std::to_string(zeile + 1) + ":";
        // Ends with the first word that brings the line to 95 characters or more; the longest word
        // has 12 letters, so a line has at most 94 + 1 + 12 = 107.
        while (text.size() < 95) {
            zufall = zufall * 1103515245u + 12345u;
            text += ' ';
            // Uses the bits from 16 up because the low bits of such a generator repeat after a few
            // steps. The 16 after the % is the size of the word table and must change with it.
            text += woerter[(zufall >> 16) % 16];
        }
        // T* moves down by the 11 points set with TL, so the last baseline is at 800 - 49 * 11 =
        // 261, still on the page. The words go in unescaped, so none may contain a parenthesis or
        // a backslash.
        strom += (zeile == 0 ? " (" : " T* (") + text + ") Tj";
    }
    return strom + " ET\n";
}

// Written by hand with its cross-reference table, so the benchmark needs no test helpers.
std::string pdf_mit_seiten(int seiten) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> stellen;
    // Numbers objects by call order, the first call writing object 1. The fixed references 2 0 R
    // and 3 0 R need catalog, page tree and font to be the first three calls.
    auto objekt = [&](const std::string& inhalt) {
        stellen.push_back(pdf.size());
        pdf += std::to_string(stellen.size()) + " 0 obj\n" + inhalt + "\nendobj\n";
    };
    std::string kinder;
    // Page i is object 4 + 2i and its content 5 + 2i: 4 and 5 for the first page, 602 and 603 for
    // the last of 300.
    for (int i = 0; i < seiten; ++i) kinder += std::to_string(4 + 2 * i) + " 0 R ";
    objekt("<< /Type /Catalog /Pages 2 0 R >>");
    objekt("<< /Type /Pages /Count " + std::to_string(seiten) + " /Kids [ " + kinder + "] >>");
    objekt("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < seiten; ++i) {
        objekt("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents " + std::to_string(5 + 2 * i) + " 0 R >>");
        const std::string strom = seiteninhalt(i + 1);
        objekt("<< /Length " + std::to_string(strom.size()) + " >>\nstream\n" + strom + "endstream");
    }
    const std::size_t xref = pdf.size();
    char zeile[32];
    pdf += "xref\n0 " + std::to_string(stellen.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t stelle : stellen) {
        // A cross-reference entry must be exactly 20 bytes, including the blank before the line
        // break, since readers compute its position.
        std::snprintf(zeile, sizeof zeile, "%010zu 00000 n \n", stelle);
        pdf += zeile;
    }
    pdf += "trailer\n<< /Size " + std::to_string(stellen.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace

int main() {
    char vorlage[] = "/tmp/inhalt-bench-XXXXXX";
    if (::mkdtemp(vorlage) == nullptr) return 1;
    const fs::path ordner(vorlage);
    const fs::path pfad = ordner / "lang.pdf";
    const std::string bytes = pdf_mit_seiten(300);
    std::ofstream(pfad, std::ios::binary) << bytes;

    std::size_t zeichen = 0;
    const double unsere = beste_zeit(5, [&] {
        inhalt::PdfQuelle quelle;
        quelle.bytes = &bytes;
        // Reset inside the lambda, so that repeated runs do not add up.
        zeichen = 0;
        for (const auto& t : inhalt::seitentexte(quelle)) zeichen += t.size();
    });
    const std::string befehl = "pdftotext -q '" + pfad.string() + "' '" + (ordner / "lang.txt").string() + "'";
    int status = 0;
    const double fremde = beste_zeit(5, [&] { status = std::system(befehl.c_str()); });
    std::string weg;
    const double ganz = beste_zeit(5, [&] {
        auto inhalt = inhalt::lies_inhalt(pfad, inhalt::Texterkennung::NurWoNoetig, false);
        // On failure this holds the error text, which the last line of the report then shows in
        // place of the method.
        weg = inhalt.ok() ? inhalt->weg : inhalt.fehler();
    });

    std::printf("300-page PDF, %.1f MiB, %zu bytes of page text\n", bytes.size() / 1048576.0, zeichen);
    std::printf("page texts (poppler-cpp, in memory): %8.1f ms\n", unsere * 1000);
    std::printf("pdftotext (process, to a file):      %8.1f ms%s\n", fremde * 1000, status == 0 ? "" : " (failed)");
    std::printf("ratio ours / pdftotext:              %8.2f (goal: at most 1.5)\n", unsere / fremde);
    std::printf("whole extraction (\"%s\"):   %8.1f ms\n", weg.c_str(), ganz * 1000);
    if (std::getenv("INHALT_BENCH_BEHALTEN") == nullptr) fs::remove_all(ordner); else std::printf("%s\n", pfad.c_str());
    return 0;
}
