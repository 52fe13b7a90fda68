// The embedded files. Each one sits in read-only data between a start and an end symbol.
#include "stil/eingebettet.h"

#include <array>

// Builds the asset files into the program and finds them again by name. The macro has the
// assembler copy a file in with .incbin and declares the two symbols around it; DATEIEN ties those
// symbols to a name, and eingebettet() searches that table. An asset therefore needs both a macro
// line and a table row. The end label stands before the zero byte, so that byte is not counted in
// the size. Without .previous, whatever the compiler emits next would land in .rodata, and extern
// "C" keeps the C++ names equal to the assembler labels.
#define AKTENLOTSE_EINBETTEN(symbol, datei)                                              \
    __asm__(".section .rodata\n"                                                         \
            ".balign 16\n"                                                               \
            ".global " #symbol "\n" #symbol ":\n"                                        \
            ".incbin \"" AKTENLOTSE_ASSETS "/" datei "\"\n"                              \
            ".global " #symbol "_ende\n" #symbol "_ende:\n"                              \
            ".byte 0\n"                                                                  \
            ".previous\n");                                                              \
    extern "C" const unsigned char symbol[];                                             \
    extern "C" const unsigned char symbol##_ende[];

// The assembler reads these files while this source is compiled: a missing one stops the build,
// and a changed one only gets in when this source is compiled again.
AKTENLOTSE_EINBETTEN(aktenlotse_inter_regular, "schriften/Inter-Regular.ttf")
AKTENLOTSE_EINBETTEN(aktenlotse_inter_semibold, "schriften/Inter-SemiBold.ttf")
AKTENLOTSE_EINBETTEN(aktenlotse_lucide, "schriften/Lucide.ttf")
AKTENLOTSE_EINBETTEN(aktenlotse_jost_semibold, "schriften/Jost-SemiBold.ttf")
AKTENLOTSE_EINBETTEN(aktenlotse_logo, "bilder/logo.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_16, "bilder/icon-16.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_24, "bilder/icon-24.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_32, "bilder/icon-32.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_48, "bilder/icon-48.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_64, "bilder/icon-64.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_128, "bilder/icon-128.png")
AKTENLOTSE_EINBETTEN(aktenlotse_icon_256, "bilder/icon-256.png")

namespace stil {

namespace {

// One table row. It owns nothing: the name views a string literal and both pointers lead into the
// read-only data.
struct Datei {
    std::string_view name;
    const unsigned char* anfang;
    // One past the last byte, so ende - anfang is the exact file size.
    const unsigned char* ende;
};

// The count has to follow the rows: one row too many does not compile, one too few leaves an empty
// entry at the end.
const std::array<Datei, 12> DATEIEN{{
    {"schriften/Inter-Regular.ttf", aktenlotse_inter_regular, aktenlotse_inter_regular_ende},
    {"schriften/Inter-SemiBold.ttf", aktenlotse_inter_semibold, aktenlotse_inter_semibold_ende},
    {"schriften/Lucide.ttf", aktenlotse_lucide, aktenlotse_lucide_ende},
    {"schriften/Jost-SemiBold.ttf", aktenlotse_jost_semibold, aktenlotse_jost_semibold_ende},
    {"bilder/logo.png", aktenlotse_logo, aktenlotse_logo_ende},
    {"bilder/icon-16.png", aktenlotse_icon_16, aktenlotse_icon_16_ende},
    {"bilder/icon-24.png", aktenlotse_icon_24, aktenlotse_icon_24_ende},
    {"bilder/icon-32.png", aktenlotse_icon_32, aktenlotse_icon_32_ende},
    {"bilder/icon-48.png", aktenlotse_icon_48, aktenlotse_icon_48_ende},
    {"bilder/icon-64.png", aktenlotse_icon_64, aktenlotse_icon_64_ende},
    {"bilder/icon-128.png", aktenlotse_icon_128, aktenlotse_icon_128_ende},
    {"bilder/icon-256.png", aktenlotse_icon_256, aktenlotse_icon_256_ende},
}};

}  // namespace

// Compares the whole name, folder and case included, row by row. The span refers to the embedded
// bytes without copying them and stays valid as long as the program runs.
std::span<const unsigned char> eingebettet(std::string_view name) {
    for (const Datei& d : DATEIEN)
        if (d.name == name) return {d.anfang, static_cast<std::size_t>(d.ende - d.anfang)};
    // An unknown name gives an empty span with a null pointer, so callers can test for empty().
    return {};
}

}  // namespace stil
