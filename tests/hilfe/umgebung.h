#pragma once
// Sets (or with nullptr removes) an environment variable for the lifetime of the object.
#include <cstdlib>
#include <optional>
#include <string>

namespace testhilfe {

struct Umgebung {
    std::string name;
    std::optional<std::string> alt;

    Umgebung(const char* n, const char* wert) : name(n) {
        if (const char* v = std::getenv(n)) alt = v;
        if (wert != nullptr) setenv(n, wert, 1);
        else unsetenv(n);
    }
    ~Umgebung() {
        if (alt) setenv(name.c_str(), alt->c_str(), 1);
        else unsetenv(name.c_str());
    }
    Umgebung(const Umgebung&) = delete;
    Umgebung& operator=(const Umgebung&) = delete;
};

}  // namespace testhilfe
