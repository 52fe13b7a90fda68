#pragma once
// An old archive with originals and a new archive with copies and the report that pairs them, as
// the creation of a new archive leaves them ("Neuer Pfad" written with "/").
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hilfe/temp.h"
#include "uebertragen/csv.h"

namespace archivpaar {

namespace fs = std::filesystem;

struct Archivpaar {
    testhilfe::TempOrdner wurzel;
    fs::path alt = wurzel / "Alt";
    fs::path neu = wurzel / "Neu";
    std::vector<std::string> zeilen;  // the report's rows

    Archivpaar() {
        fs::create_directories(alt);
        fs::create_directories(neu);
    }

    // A report row as the creation writes it.
    void zeile(const std::string& neuer_pfad, const std::string& alter_pfad, const std::string& status = "kopiert",
               const std::string& hinweis = "") {
        zeilen.push_back(uebertragen::csv_feld(neuer_pfad) + ";" + uebertragen::csv_feld(alter_pfad) + ";" + status +
                         ";" + uebertragen::csv_feld(hinweis));
    }

    // The original under its old path, its copy under the new one, and their row.
    void paar(const std::string& alter_pfad, const std::string& bytes, const std::string& neuer_pfad,
              const std::string& kopie) {
        testhilfe::schreibe_datei(alt / alter_pfad, bytes);
        testhilfe::schreibe_datei(neu / neuer_pfad, kopie);
        zeile(neuer_pfad, alter_pfad);
    }
    void paar(const std::string& alter_pfad, const std::string& bytes, const std::string& neuer_pfad) {
        paar(alter_pfad, bytes, neuer_pfad, bytes);
    }

    void schreibe_bericht(const std::string& kopf = "Neuer Pfad;Alter Pfad;Status;Hinweis") const {
        std::string text = "\xEF\xBB\xBF" + kopf + "\n";
        for (const auto& z : zeilen) text += z + "\n";
        testhilfe::schreibe_datei(neu / "_Aktenlotse-Bericht.csv", text);
    }
};

// Modification time of an entry in nanoseconds since 1970; -1 when it cannot be read.
inline long long zeit_ns(const fs::path& p) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// Sets the modification time, to the nanosecond.
inline void setze_zeit_ns(const fs::path& p, long long ns) {
    const struct timespec zeiten[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)}};
    ::utimensat(AT_FDCWD, p.c_str(), zeiten, AT_SYMLINK_NOFOLLOW);
}

}  // namespace archivpaar
