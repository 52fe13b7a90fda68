// Test main: every test executable works in a data folder of its own below a fresh temporary folder,
// so no test touches the folder beside the program or the user's home.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string vorlage = (std::filesystem::temp_directory_path() / "aktenlotse-test-XXXXXX").string();
    char* ordner = mkdtemp(vorlage.data());
    if (ordner == nullptr) return 2;
    const std::filesystem::path wurzel(ordner);
    if (std::getenv("AKTENLOTSE_DATENORDNER") == nullptr)
        setenv("AKTENLOTSE_DATENORDNER", (wurzel / "daten").c_str(), 1);
    setenv("AKTENLOTSE_TESTWURZEL", wurzel.c_str(), 1);
    const int ergebnis = RUN_ALL_TESTS();
    std::error_code fehler;
    std::filesystem::remove_all(wurzel, fehler);
    return ergebnis;
}
