// Puts the thirteen target types into the target registry, so stored scripts create them by
// their type numbers; the number added.
#pragma once

#include <cstdint>

std::uint32_t RegisterScriptTargetClasses();
