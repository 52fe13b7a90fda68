/*
 * Computes MD5 digests with OpenSSL's EVP interface, from memory, from files or from pieces handed
 * in one after another. The file readers use pread with a position of their own, so the
 * descriptor's offset neither matters nor changes. They return the system's error text on failure,
 * whereas the piecewise form shows a failed setup only as an empty string at the end.
 */
#include "dateien/md5.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

#include "dateien/fehler.h"

namespace dateien {

namespace {

// Closes the descriptor when md5_datei returns; md5_deskriptor leaves its descriptor open, since
// it belongs to the caller.
struct Datei {
    int fd;
    ~Datei() {
        if (fd >= 0) ::close(fd);
    }
};

struct KontextFrei {
    void operator()(EVP_MD_CTX* k) const { EVP_MD_CTX_free(k); }
};

std::string hex(const unsigned char* digest, unsigned int laenge) {
    static const char ziffern[] = "0123456789abcdef";
    std::string schluessel;
    schluessel.reserve(2 * laenge);
    for (unsigned int i = 0; i < laenge; ++i) {
        // The high half of the byte comes first: 0xA7 gives "a7", and 0x05 keeps its leading zero
        // as "05".
        schluessel += ziffern[digest[i] >> 4];
        schluessel += ziffern[digest[i] & 0x0F];
    }
    return schluessel;
}

}  // namespace

std::string md5_text(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &laenge, EVP_md5(), nullptr);
    return hex(digest, laenge);
}

gemein::Resultat<std::string> md5_deskriptor(int fd) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    std::unique_ptr<EVP_MD_CTX, KontextFrei> kontext(EVP_MD_CTX_new());
    if (!kontext || EVP_DigestInit_ex(kontext.get(), EVP_md5(), nullptr) != 1)
        return gemein::fehler(os_fehlertext(ENOMEM));

    std::vector<unsigned char> puffer(1 << 20);
    off_t position = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, puffer.data(), puffer.size(), position);
        if (n < 0) {
            if (errno == EINTR) continue;
            return gemein::fehler(os_fehlertext(errno));
        }
        // Zero bytes mark the end of the file; an empty file gets here at once and yields the MD5
        // of no bytes.
        if (n == 0) break;
        position += n;
        EVP_DigestUpdate(kontext.get(), puffer.data(), static_cast<std::size_t>(n));
    }

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    EVP_DigestFinal_ex(kontext.get(), digest, &laenge);
    return hex(digest, laenge);
}

gemein::Resultat<std::vector<std::string>> md5_der_anfaenge(int fd, const std::vector<std::uint64_t>& laengen) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    std::unique_ptr<EVP_MD_CTX, KontextFrei> kontext(EVP_MD_CTX_new()), stand(EVP_MD_CTX_new());
    if (!kontext || !stand || EVP_DigestInit_ex(kontext.get(), EVP_md5(), nullptr) != 1)
        return gemein::fehler(os_fehlertext(ENOMEM));

    std::vector<std::string> md5s;
    md5s.reserve(laengen.size());
    std::vector<unsigned char> puffer(1 << 20);
    std::uint64_t position = 0;
    // position carries over between lengths. For 3, 3, 10 the loop reads 3 bytes, then none, then
    // 7 more, and gives one MD5 per length in the same order. The lengths must ascend: after 10, a
    // 3 would read nothing and repeat the MD5 of the first 10 bytes.
    for (const std::uint64_t laenge : laengen) {
        while (position < laenge) {
            // Never reads past the current length, as bytes beyond it would enter its MD5.
            const std::size_t stueck = static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), laenge - position));
            const ssize_t n = ::pread(fd, puffer.data(), stueck, static_cast<off_t>(position));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return gemein::fehler(os_fehlertext(n < 0 ? errno : EIO));  // shorter than it was
            EVP_DigestUpdate(kontext.get(), puffer.data(), static_cast<std::size_t>(n));
            position += static_cast<std::uint64_t>(n);
        }
        // The MD5 so far, from a copy: the running one goes on to the next length.
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int digest_laenge = 0;
        // Finalising ends a context, so only the copy is finalised; stand is overwritten for each
        // length.
        if (EVP_MD_CTX_copy_ex(stand.get(), kontext.get()) != 1 ||
            EVP_DigestFinal_ex(stand.get(), digest, &digest_laenge) != 1)
            return gemein::fehler(os_fehlertext(ENOMEM));
        md5s.push_back(hex(digest, digest_laenge));
    }
    return md5s;
}

Md5Fortlaufend beginne_md5() {
    std::shared_ptr<EVP_MD_CTX> kontext(EVP_MD_CTX_new(), KontextFrei());
    // An empty result is still usable: fuege_an then does nothing and md5_von returns "".
    if (!kontext || EVP_DigestInit_ex(kontext.get(), EVP_md5(), nullptr) != 1) return {};
    return {std::move(kontext)};
}

// Copies of an Md5Fortlaufend share one context, so bytes added through one count for the others
// too.
void fuege_an(Md5Fortlaufend& md5, std::string_view bytes) {
    if (md5.kontext) EVP_DigestUpdate(md5.kontext.get(), bytes.data(), bytes.size());
}

std::string md5_von(Md5Fortlaufend& md5) {
    if (!md5.kontext) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int laenge = 0;
    EVP_DigestFinal_ex(md5.kontext.get(), digest, &laenge);
    // A finalised context takes no more bytes. Once it is dropped, later calls of fuege_an on this
    // object do nothing and a second md5_von returns "".
    md5.kontext.reset();
    return hex(digest, laenge);
}

gemein::Resultat<std::string> md5_datei(const std::filesystem::path& pfad) {
    Datei datei{::open(pfad.c_str(), O_RDONLY | O_CLOEXEC)};
    if (datei.fd < 0) return gemein::fehler(os_fehlertext(errno));
    return md5_deskriptor(datei.fd);
}

}  // namespace dateien
