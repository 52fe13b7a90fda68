#include "archiv/melde.h"

#include <utility>

namespace archiv {

void melde(const job::Absender& an, std::string titel, std::string detail) {
    job::sende_zeile(an, std::move(titel), std::move(detail), job::ProtokollArt::Info);
}

}  // namespace archiv
