/*
 * Reads one named entry of a ZIP file into memory through libzip, going from file to archive to
 * entry to data. Each failure returns at once with the step it happened in, a message, and whether
 * the system rather than the container was at fault. The text variant runs the same read under the
 * default cap and then checks the encoding. Archive and entry handles are owned by smart pointers,
 * so early returns release them too.
 */
#include "inhalt/zip.h"

#include <memory>

#include <unistd.h>
#include <zip.h>

#include "gemein/text.h"
#include "inhalt/datei.h"

namespace inhalt {

namespace {

// libzip's codes grouped the way the user is told about them.
std::string zipmeldung(zip_error_t* fehler) {
    // Copied because the text belongs to the error object and goes away with it.
    const std::string detail = zip_error_strerror(fehler);
    switch (zip_error_code_zip(fehler)) {
        case ZIP_ER_NOENT:
            return "specified file not found in archive";
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_EOF:
        case ZIP_ER_ZLIB:
            return "invalid Zip archive: " + detail;
        case ZIP_ER_COMPNOTSUPP:
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
        case ZIP_ER_MULTIDISK:
        case ZIP_ER_OPNOTSUPP:
            return "unsupported Zip archive: " + detail;
        default:
            return "i/o error: " + detail;
    }
}

// A failure of the system underneath (reading, seeking) says nothing about the container.
ZipFehler zipfehler(ZipFehler::Schritt schritt, zip_error_t* fehler) {
    return {schritt, zipmeldung(fehler), zip_error_system_type(fehler) == ZIP_ET_SYS};
}

// For zip_fdopen, which leaves a bare code when there is no archive to ask. The temporary error
// object must outlive the building of the message, so it is finalised last.
ZipFehler zipfehler(ZipFehler::Schritt schritt, int code) {
    zip_error_t fehler;
    zip_error_init_with_code(&fehler, code);
    ZipFehler f = zipfehler(schritt, &fehler);
    zip_error_fini(&fehler);
    return f;
}

// Discarding closes the archive without trying to write anything back, which suits read-only use.
struct ArchivSchliessen {
    void operator()(zip_t* archiv) const { zip_discard(archiv); }
};
struct EintragSchliessen {
    void operator()(zip_file_t* eintrag) const { zip_fclose(eintrag); }
};

// The shift by 20 turns bytes into whole MiB: 64 << 20 bytes are reported as 64.
std::string zu_gross(std::uint64_t grenze) {
    return "i/o error: entry larger than " + std::to_string(grenze >> 20) + " MiB when unpacked";
}

}  // namespace

std::variant<std::string, ZipFehler> lies_zip_eintrag(const std::filesystem::path& pfad, std::string_view name,
                                                      std::uint64_t grenze) {
    using S = ZipFehler::Schritt;
    // Whether the failure is temporary is taken over from the opening step, since libzip is not
    // involved yet.
    auto fd = oeffne_lesend(pfad);
    if (!fd) return ZipFehler{S::Datei, fd.fehler(), fd.fehlerwert().voruebergehend};

    int code = 0;
    std::unique_ptr<zip_t, ArchivSchliessen> archiv(zip_fdopen(*fd, ZIP_RDONLY, &code));
    if (!archiv) {
        ::close(*fd);  // zip_fdopen keeps the descriptor only on success
        return zipfehler(S::Archiv, code);
    }

    // A string_view need not end in a null character, but libzip expects a C string.
    const std::string eintragsname(name);
    // With flags 0 the full path inside the archive must match, including case. A missing entry
    // gives a negative index and the "not found" message.
    const zip_int64_t index = zip_name_locate(archiv.get(), eintragsname.c_str(), 0);
    if (index < 0) return zipfehler(S::Eintrag, zip_get_error(archiv.get()));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archiv.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0)
        return zipfehler(S::Eintrag, zip_get_error(archiv.get()));
    // Declared after archiv and therefore destroyed before it: the entry is closed while its
    // archive still exists.
    std::unique_ptr<zip_file_t, EintragSchliessen> eintrag(
        zip_fopen_index(archiv.get(), static_cast<zip_uint64_t>(index), 0));
    if (!eintrag) return zipfehler(S::Eintrag, zip_get_error(archiv.get()));

    // The declared size is checked before anything is allocated; the cap on reading catches a
    // header that lies about it.
    if ((st.valid & ZIP_STAT_SIZE) != 0 && st.size > grenze) return ZipFehler{S::Lesen, zu_gross(grenze)};
    std::string daten;
    // Reserves at most grenze bytes, because a larger declared size has already returned above. An
    // entry without a declared size simply grows as it is read.
    if ((st.valid & ZIP_STAT_SIZE) != 0) daten.reserve(st.size);
    char puffer[1 << 16];
    for (;;) {
        // Reading goes on until libzip reports the end, not just until the declared size is
        // reached, because a checksum mismatch shows up as an error at the end of the data.
        const zip_int64_t n = zip_fread(eintrag.get(), puffer, sizeof puffer);
        if (n < 0) return zipfehler(S::Lesen, zip_file_get_error(eintrag.get()));
        if (n == 0) break;
        // Tested before appending, so daten never grows beyond the cap. An entry of exactly grenze
        // bytes is still accepted.
        if (daten.size() + static_cast<std::uint64_t>(n) > grenze) return ZipFehler{S::Lesen, zu_gross(grenze)};
        daten.append(puffer, static_cast<std::size_t>(n));
    }
    return daten;
}

std::variant<std::string, ZipFehler> lies_zip_text(const std::filesystem::path& pfad, std::string_view name) {
    auto gelesen = lies_zip_eintrag(pfad, name);
    // get_if yields null when the read itself failed; that error is then passed on unchanged
    // instead of being replaced by the UTF-8 message.
    if (auto* text = std::get_if<std::string>(&gelesen); text != nullptr && !gemein::ist_utf8(*text))
        return ZipFehler{ZipFehler::Schritt::Lesen, "i/o error: entry is not valid UTF-8"};
    return gelesen;
}

}  // namespace inhalt
