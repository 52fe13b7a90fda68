#pragma once
// The model-list request: its thread body and how its answer is taken into the App each frame.
#include "job/kanal.h"
#include "main/app.h"

namespace main {

// The request thread: one GET of the model list, one answer through the channel.
void rufe_modelle_ab(const Settings& settings, const job::Sender<Modellantwort>& an);

// Takes the answer if one arrived; true while loading or when an answer was applied (repaint).
bool nimm_modellantwort(App& app);

}  // namespace main
