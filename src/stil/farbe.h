#pragma once
// Colours as the GUI toolkit packs them: 8 bits per channel, red in the lowest byte.
#include <cstdint>

#include <imgui.h>

namespace stil {

// An opaque colour written #RRGGBB.
constexpr ImU32 rgb(std::uint32_t hex) {
    return IM_COL32((hex >> 16) & 0xFF, (hex >> 8) & 0xFF, hex & 0xFF, 0xFF);
}

// The same colour with another alpha (0..255), straight (not premultiplied).
constexpr ImU32 mit_alpha(ImU32 farbe, std::uint8_t alpha) {
    return (farbe & ~IM_COL32_A_MASK) | (ImU32(alpha) << IM_COL32_A_SHIFT);
}

// An opaque colour at 50 % opacity. The toolkit blends straight alpha, so this equals the
// premultiplied form ((c * 0.5 + 0.5) truncated, alpha 128) within rounding.
constexpr ImU32 halbe_staerke(ImU32 farbe) { return mit_alpha(farbe, 128); }

inline ImVec4 als_vec4(ImU32 farbe) { return ImGui::ColorConvertU32ToFloat4(farbe); }

}  // namespace stil
