/*
 * Checks MD5 digests of whole files and of file prefixes against published values or against a
 * digest of the same bytes held in memory. Each test writes its input into its own temporary
 * folder, and results are tested for success before their error text or list is read where failure
 * is in question.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "dateien/md5.h"
#include "hilfe/temp.h"

using namespace dateien;
using testhilfe::TempOrdner;

TEST(Md5Datei, BekannteSchluessel) {
    TempOrdner t;
    testhilfe::schreibe_datei(t / "leer", "");
    testhilfe::schreibe_datei(t / "abc", "abc");
    EXPECT_EQ(*md5_datei(t / "leer"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(*md5_datei(t / "abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Datei, GrosseDateiWieInEinemStueck) {
    TempOrdner t;
    std::string bytes(3 * 1048576 + 17, '\0');
    // Bits 13 to 20 of the product make neighbouring 1 MiB stretches differ, so swapping them
    // would change the digest.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    testhilfe::schreibe_datei(t / "gross.bin", bytes);

    unsigned char digest[16];
    EVP_Digest(bytes.data(), bytes.size(), digest, nullptr, EVP_md5(), nullptr);
    char hex[33];
    // Each call writes two digits and a terminator that the next overwrites; the last, at offset
    // 30, ends the string at hex[32].
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_EQ(*md5_datei(t / "gross.bin"), std::string(hex));
}

TEST(Md5Datei, FehlerAlsText) {
    TempOrdner t;
    auto fehlt = md5_datei(t / "fehlt.pdf");
    ASSERT_FALSE(fehlt.ok());
    EXPECT_EQ(fehlt.fehler(), "No such file or directory (os error 2)");
    // Linux lets a folder be opened read-only and fails only on read, unlike the missing file
    // above.
    auto ordner = md5_datei(t.pfad);
    ASSERT_FALSE(ordner.ok());
    EXPECT_EQ(ordner.fehler(), "Is a directory (os error 21)");
}

TEST(Md5DerAnfaenge, JedeLaengeWieIhrAnfangAllein) {
    TempOrdner t;
    std::string bytes(2 * 1048576 + 5, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    testhilfe::schreibe_datei(t / "gross.bin", bytes);
    const int fd = ::open((t / "gross.bin").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Covers the empty prefix, a duplicate that still needs its own result, both sides of 1 MiB,
    // and the whole file.
    const std::vector<std::uint64_t> laengen = {0, 7, 7, 1048576, 1048577, bytes.size()};
    auto md5s = md5_der_anfaenge(fd, laengen);
    ASSERT_TRUE(md5s.ok()) << md5s.fehler();
    ASSERT_EQ(md5s->size(), laengen.size());
    for (std::size_t i = 0; i < laengen.size(); ++i)
        EXPECT_EQ((*md5s)[i], md5_text(std::string_view(bytes).substr(0, laengen[i]))) << laengen[i];
    // Longer than the file: it is not what the caller took it for.
    EXPECT_FALSE(md5_der_anfaenge(fd, {bytes.size() + 1}).ok());
    ::close(fd);
}
