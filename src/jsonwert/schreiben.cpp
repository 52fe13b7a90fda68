#include "jsonwert/schreiben.h"

#include <nlohmann/json.hpp>

namespace jsonwert {

void schreibe_text(std::string_view text, std::string& aus) {
    aus += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace jsonwert
