#pragma once
// One content block of the user message of a request.
#include <string>
#include <variant>

namespace claude {

struct Inhaltsblock {
    struct Text {
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Pdf {
        std::string daten;  // the bytes of a PDF file
        bool operator==(const Pdf&) const = default;
    };
    struct Bild {
        std::string daten;       // the bytes of an image file
        std::string media_type;  // "image/jpeg", "image/png", "image/gif" or "image/webp"
        bool operator==(const Bild&) const = default;
    };

    std::variant<Text, Pdf, Bild> wert;

    bool operator==(const Inhaltsblock&) const = default;
};

}  // namespace claude
