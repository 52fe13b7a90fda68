#pragma once
// A folder whose reading fails part way, as on a network share that drops: while the object lives,
// every listing's read that would yield an entry of the given name fails with the given error.
#include <dirent.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dateien/auflisten.h"

namespace testhilfe {

struct Lesefehler {
    static inline std::string name;
    static inline int fehler = EIO;

    static dirent* lies(DIR* ordner) {
        dirent* e = ::readdir(ordner);
        if (e != nullptr && std::string_view(e->d_name) == name) {
            errno = fehler;
            return nullptr;
        }
        return e;
    }

    explicit Lesefehler(std::string bei, int mit = EIO) {
        name = std::move(bei);
        fehler = mit;
        dateien::EINTRAGSLESER = &lies;
    }
    ~Lesefehler() { dateien::EINTRAGSLESER = &::readdir; }
    Lesefehler(const Lesefehler&) = delete;
    Lesefehler& operator=(const Lesefehler&) = delete;
};

}  // namespace testhilfe
