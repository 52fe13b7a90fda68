#pragma once
// The document information dictionary as it stands in the file: its entries in their order, each
// with the raw text of its value, so that a new revision carries them over unchanged.
#include <qpdf/QPDF.hh>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tags {

struct RohEintrag {
    std::string name;       // the key as qpdf reads it ("/Title"), for comparing
    std::string roh_name;   // the key as written in the file
    std::string roh_wert;   // the value as written in the file
};

// Every entry of a parsed dictionary with its value as qpdf writes it: what a reader sees.
using Werte = std::map<std::string, std::string>;
Werte werte_von(QPDFObjectHandle woerterbuch);

struct InfoWoerterbuch {
    std::vector<RohEintrag> eintraege;  // empty when there is no usable dictionary
    Werte werte;                        // the same entries as qpdf reads them
    std::optional<QPDFObjGen> verweis;  // the object to write a new revision of
};

// The entries of the dictionary whose "<<" stands at the offset, or none when the bytes there do
// not tokenize as a dictionary.
std::optional<std::vector<RohEintrag>> roh_woerterbuch(std::string_view bytes, std::size_t offset);

// True when the raw dictionary at the offset holds the key, whatever its value (null included).
bool hat_schluessel(std::string_view bytes, std::size_t offset, const std::string& name);

// Where the header "%PDF-n.m" stands: the first one in the first 1024 bytes, as readers look for it,
// or 0 when there is none. Bytes before it (a mail gateway's or scanner's prefix) do not count in
// the offsets of the file: an offset n in it means the byte at header + n.
std::size_t kopf_offset(std::string_view bytes);

// Offset of the dictionary of the indirect object "n g obj" at the offset, or none.
std::optional<std::size_t> woerterbuch_nach_objektkopf(std::string_view bytes, std::size_t offset);

// The information dictionary of the loaded document `pdf` made from `bytes`; `trailer_offset` is
// where the raw dictionary of its last trailer stands in `bytes` (for an Info written directly
// into it).
// Only a reference to a dictionary whose object number stands under no other generation is kept;
// any other reference (missing object, stream, array…) gives neither entries nor reference.
InfoWoerterbuch info_woerterbuch(QPDF& pdf, std::string_view bytes, std::optional<std::size_t> trailer_offset);

// Sets an entry: replaces the first one of that key at its position (dropping later duplicates),
// or appends it.
void setze_eintrag(std::vector<RohEintrag>& eintraege, const std::string& name, std::string roh_wert);

}  // namespace tags
