#pragma once
// Texts and links inside the chronicle page.
#include <string>
#include <string_view>
#include <vector>

namespace archiv {

// "&", "<", ">" and the double quote as entities, in this order; the apostrophe stays.
std::string html_maskiere(std::string_view text);

// The parts of a "/"-separated relative path (an empty part stays empty), each percent-encoded
// byte by byte: ASCII letters, digits and "-", ".", "_", "~" stay, every other byte becomes "%XX".
std::vector<std::string> url_teile(std::string_view relativ);

}  // namespace archiv
