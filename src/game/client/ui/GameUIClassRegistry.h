// Makes the game UI classes creatable from layouts: one factory per class id entered into the
// element manager's factory map, in the class table's order.
#pragma once

#include <cstdint>

#include "game/client/ui/RegisteredGameUIClass.h"

class UIElementManager;
struct GameUIClassRow;

extern const GameUIFactoryEntry kGameUIFactories[];
extern const std::uint32_t kGameUIFactoryCount;

// Registers every game UI class with `manager`; without a manager nothing is registered. Answers
// the number of registrations the manager took (an id that already had a factory keeps it).
std::uint32_t RegisterGameUIFactories(UIElementManager* manager);

// The class table's row for `id`, or null when the table has none.
const GameUIClassRow* FindGameUIClassRow(std::uint32_t id);
