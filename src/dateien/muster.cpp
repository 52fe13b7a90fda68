// Compiles the file-name patterns with PCRE2 and runs them. Each pattern function keeps its
// compiled pattern in a local static; trifft and ohne_ersten_treffer both go through suche, which
// writes into the match block of the calling thread, so threads can share the patterns. The define
// selects the 8-bit interface and must come before pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "dateien/muster.h"

#include <pcre2.h>

#include <memory>
#include <string>
#include <string_view>

namespace dateien {

namespace {

// PCRE2's Unicode \s also takes U+180E, which is no white space since Unicode 6.3: the patterns
// are compiled with the exact White_Space set in its place.
std::string mit_leerraum(std::string_view text) {
    // This is a bracketed class itself, so a pattern may use \s only outside square brackets.
    static constexpr std::string_view LEERRAUM =
        "[\\t-\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}]";
    std::string aus;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash is taken together with the character after it. An escaped backslash followed
        // by the letter s is therefore copied as it stands and not mistaken for \s.
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 's') aus += LEERRAUM;
            else aus.append(text.substr(i, 2));
            ++i;
        } else {
            aus += text[i];
        }
    }
    return aus;
}

// The Muster keeps the pointer to the text, which must outlive it; the callers pass string
// literals. A pattern that does not compile leaves code null, and suche then finds nothing.
Muster uebersetze(const char* text) {
    int fehler = 0;
    PCRE2_SIZE stelle = 0;
    const std::string muster = mit_leerraum(text);
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(muster.c_str()), PCRE2_ZERO_TERMINATED,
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
    // Four pairs of offsets: one for the whole match and one for each of three groups.
    thread_local std::unique_ptr<pcre2_match_data, MatchDatenFrei> daten(pcre2_match_data_create(4, nullptr));
    return daten.get();
}

// Start and end of the first match, or none.
bool suche(const Muster& muster, std::string_view text, std::size_t& anfang, std::size_t& ende) {
    if (muster.code == nullptr) return false;
    pcre2_match_data* daten = match_daten();
    // A default-made view has a null pointer; PCRE2 gets an empty string instead.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    const int rc = pcre2_match(muster.code, reinterpret_cast<PCRE2_SPTR>(bytes), text.size(), 0, 0, daten, nullptr);
    // No match and a matching error both count as no match. A result of 0 only means too few pairs
    // for the groups; the first pair, the one used here, is still set.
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
    // With nummern_muster, "Brief (2)" matches from 5 to 9, which leaves "Brief".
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
    // Unlike nummern_muster this needs no space before the bracket, so "Brief(2)" matches as well
    // as "Brief [2]".
    static const dateien::Muster m = dateien::uebersetze(R"(\s*[\(\[]\d+[\)\]]$)");
    return m;
}

}  // namespace archiv
