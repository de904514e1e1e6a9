// An element's name child shows the name the registry keeps for a key, or nothing when it keeps
// none. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

inline constexpr std::uint32_t kRegisteredNameChild = 0x1000078C;

// False only when the element or its name child (a text) is missing or no registry exists.
bool SetRegisteredName(UIElement* element, std::uint32_t key);
