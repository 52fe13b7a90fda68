#pragma once
// One information line of an archive job for its panel.
#include <string>

#include "archiv/bestand.h"
#include "job/job.h"

namespace archiv {

// Sends a line of kind Info; a job replaced on its screen no longer receives it, which is fine.
void melde(const job::Absender& an, std::string titel, std::string detail);

// One Warnung line for each file the inventory left out because its name is not valid UTF-8, and
// for each folder, link or file it left out otherwise, with the reason.
void melde_nicht_erfasste(const job::Absender& an, const Bestand& bestand);

}  // namespace archiv
