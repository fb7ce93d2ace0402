// The module's event callback and its load and unload steps.
#pragma once

#include "yqMain/staticInitialisers.h"

#include <cstddef>
#include <cstdint>

// Event callback registered with the platform: 0 load, 1 unload; any other event does nothing.
// Returns the load's status for event 0 (an error when an initialiser failed; the load is then
// undone at once), 0 otherwise.
std::int32_t yqMain(std::int32_t event);

// Load step: counts the load, and on the first one runs the static initialisers, last to first.
void runStaticConstructors();
// Unload step: counts the unload, and when no load is left runs the exit list. An unload without
// a load changes nothing.
void runExitHandlers();
// Runs after the initialisers; leaves the status as it is.
void moduleStartHook(std::int32_t& status);

// How an initialiser tells the load step it failed (after undoing its own work): the first error
// of a load pass is what event 0 reports.
void reportInitialiserFailure(std::int32_t code);

// Loads minus unloads.
std::int32_t moduleLoadCount();

// Initialisers that the test bench adds to the load step. They run after the module's own, last to
// first, as if they stood at the head of the list; null or 0 removes them.
void setExtraStaticInitialisers(const tInitialiser* list, std::size_t count);
