// The UI messages, item-slot events and looks the store's windows react to and set.
#pragma once

#include <cstdint>

namespace store_messages {
inline constexpr std::uint32_t kMenuChanged = 28, kTextChanged = 40, kSlotEvent = 50, kClick = 53,
                               kSelectionChanged = 60, kKey = 63;
inline constexpr std::uint32_t kSlotUse = 51, kSlotPick = 76, kSlotHover = 86;
inline constexpr std::uint32_t kUpdateReleased = 4, kUpdatePressed = 6;
inline constexpr std::uint32_t kNormalState = 11, kDisabledState = 18, kOnState = 7;
} // namespace store_messages
