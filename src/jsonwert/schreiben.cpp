#include "jsonwert/schreiben.h"

#include <nlohmann/json.hpp>

#include "gemein/text.h"

namespace jsonwert {

void schreibe_text(std::string_view text, std::string& aus) {
    if (!gemein::ist_utf8(text)) {
        // The library's replacement of broken sequences, so every writer agrees on it.
        aus += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    // Valid text, the common case, is escaped here directly: journals of large archives hold
    // hundreds of thousands of strings and are written often.
    static const char ziffern[] = "0123456789abcdef";
    aus += '"';
    std::size_t frei = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        aus.append(text.data() + frei, i - frei);
        frei = i + 1;
        switch (c) {
            case '"': aus += "\\\""; break;
            case '\\': aus += "\\\\"; break;
            case '\b': aus += "\\b"; break;
            case '\t': aus += "\\t"; break;
            case '\n': aus += "\\n"; break;
            case '\f': aus += "\\f"; break;
            case '\r': aus += "\\r"; break;
            default:
                aus += "\\u00";
                aus += ziffern[c >> 4];
                aus += ziffern[c & 0x0F];
        }
    }
    aus.append(text.data() + frei, text.size() - frei);
    aus += '"';
}

}  // namespace jsonwert
