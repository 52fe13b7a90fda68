#pragma once
// The four file-name patterns. Each is compiled once per process on first use (thread-safe) and
// then shared read-only. \d and \s are Unicode digits and white space, ^ matches only at the
// start and $ only at the very end (not before a final line break); case matters.
#include <string>
#include <string_view>

struct pcre2_real_code_8;

namespace dateien {

struct Muster {
    const char* text;                 // the pattern as written
    const pcre2_real_code_8* code;    // compiled, read-only
};

// True when the pattern matches anywhere in the text. Ill-formed UTF-8 bytes never take part in a match.
bool trifft(const Muster& muster, std::string_view text);

// The text with its first match removed; unchanged when there is none.
std::string ohne_ersten_treffer(const Muster& muster, std::string_view text);

// "^(\d{4}|XXXX)-(\d{2}|XX)-(\d{2}|XX) ": a name that begins with a date of the name scheme and a space.
const Muster& datum_muster();

// "\d{6,}[_-]\d{2,}": a scanner's date and time stamp anywhere in the name.
const Muster& scanner_muster();

}  // namespace dateien

namespace uebertragen {

// "\s\(\d+\)$": the numbering suffix that made a copy's name unique.
const dateien::Muster& nummern_muster();

}  // namespace uebertragen

namespace archiv {

// "\s*[\(\[]\d+[\)\]]$": a copy suffix in parentheses or square brackets.
const dateien::Muster& kopie_muster();

}  // namespace archiv
