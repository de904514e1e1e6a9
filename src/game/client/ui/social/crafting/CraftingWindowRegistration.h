// Hands the panel manager the makers of the crafting, record and document windows' controllers
// (their classes live above the panel manager's library). Main thread only.
#pragma once

#include <cstdint>

// Answers how many controller classes are registered.
std::uint32_t RegisterCraftingAndRecordWindows();
void UnregisterCraftingAndRecordWindows();
