#define PCRE2_CODE_UNIT_WIDTH 8
#include "dateien/muster.h"

#include <pcre2.h>

#include <memory>

namespace dateien {

namespace {

Muster uebersetze(const char* text) {
    int fehler = 0;
    PCRE2_SIZE stelle = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text), PCRE2_ZERO_TERMINATED,
                                     PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF,
                                     &fehler, &stelle, nullptr);
    if (code != nullptr) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);  // interpreted when JIT is missing
    return Muster{text, code};
}

struct MatchDatenFrei {
    void operator()(pcre2_match_data* d) const { pcre2_match_data_free(d); }
};

// One match block per thread; the patterns have at most three groups.
pcre2_match_data* match_daten() {
    thread_local std::unique_ptr<pcre2_match_data, MatchDatenFrei> daten(pcre2_match_data_create(4, nullptr));
    return daten.get();
}

// Start and end of the first match, or none.
bool suche(const Muster& muster, std::string_view text, std::size_t& anfang, std::size_t& ende) {
    if (muster.code == nullptr) return false;
    pcre2_match_data* daten = match_daten();
    const char* bytes = text.data() != nullptr ? text.data() : "";
    const int rc = pcre2_match(muster.code, reinterpret_cast<PCRE2_SPTR>(bytes), text.size(), 0, 0, daten, nullptr);
    if (rc < 0) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(daten);
    anfang = ov[0];
    ende = ov[1];
    return true;
}

}  // namespace

bool trifft(const Muster& muster, std::string_view text) {
    std::size_t anfang = 0, ende = 0;
    return suche(muster, text, anfang, ende);
}

std::string ohne_ersten_treffer(const Muster& muster, std::string_view text) {
    std::size_t anfang = 0, ende = 0;
    if (!suche(muster, text, anfang, ende)) return std::string(text);
    std::string rest(text.substr(0, anfang));
    rest += text.substr(ende);
    return rest;
}

const Muster& datum_muster() {
    static const Muster m = uebersetze(R"(^(\d{4}|XXXX)-(\d{2}|XX)-(\d{2}|XX) )");
    return m;
}

const Muster& scanner_muster() {
    static const Muster m = uebersetze(R"(\d{6,}[_-]\d{2,})");
    return m;
}

}  // namespace dateien

namespace uebertragen {

const dateien::Muster& nummern_muster() {
    static const dateien::Muster m = dateien::uebersetze(R"(\s\(\d+\)$)");
    return m;
}

}  // namespace uebertragen

namespace archiv {

const dateien::Muster& kopie_muster() {
    static const dateien::Muster m = dateien::uebersetze(R"(\s*[\(\[]\d+[\)\]]$)");
    return m;
}

}  // namespace archiv
