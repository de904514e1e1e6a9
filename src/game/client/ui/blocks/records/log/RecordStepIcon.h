// The icon of a record's step or row, from the icon list (array property 0x100011C9) of the
// record's entry element: each list member that is a record with a key member 0x10001004 is an
// icon entry; the entry whose key is the record's type gives the icon in the sub-property that
// the state selects, and entries keyed 0 are defaults (the last default that has it wins).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

class UIElement;

namespace RecordStepIcon {

constexpr std::uint32_t kIconList = 0x100011C9, kIconKey = 0x10001004;
constexpr std::uint32_t kStateNotStarted = 0, kStateStarted = 0x10000000, kStateComplete = 0x30000000;

// 0x10001005, 0x10000B5C or 0x10000247 for the three states; 0 for any other state word.
std::uint32_t IconPropertyForState(std::uint32_t state);
// The icon the sub-property selects; the invalid DataID when there is none (also for property 0).
DID FindIcon(const UIElement* entry, std::uint32_t recordType, std::uint32_t iconProperty);

} // namespace RecordStepIcon
