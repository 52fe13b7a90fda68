#pragma once
// One information line of an archive job for its panel.
#include <string>

#include "job/job.h"

namespace archiv {

// Sends a line of kind Info; a job replaced on its screen no longer receives it, which is fine.
void melde(const job::Absender& an, std::string titel, std::string detail);

}  // namespace archiv
