// The offer record the game scripts deliver for the NPC offer panel, read from the script value
// type that carries it (ScriptRecord379): the offer's id, the requirement the player's level (or
// alternate) value must reach, the cost against the balance, the second cost, a prerequisite
// the scripts test, whether it is enabled, its group, a word the panel only copies, the list it
// belongs to (kind 0 the first, 1 the second) and whether the requirement is on the alternate
// value. The default record has id and prerequisite invalid and is enabled.
#pragma once

#include <cstdint>

#include "game/client/records/plain/PlainScriptRecords.h"

using OfferRecord = ScriptRecord379;

namespace offer {

inline std::uint32_t Id(const OfferRecord& r) { return r.recordID; }
inline std::int32_t Requirement(const OfferRecord& r) { return static_cast<std::int32_t>(r.word1); }
inline std::int32_t Cost(const OfferRecord& r) { return static_cast<std::int32_t>(r.word2); }
inline std::int32_t SecondCost(const OfferRecord& r) { return static_cast<std::int32_t>(r.word3); }
inline std::uint32_t Prerequisite(const OfferRecord& r) { return r.word4; }
inline bool Enabled(const OfferRecord& r) { return r.flag1; }
inline std::uint32_t Group(const OfferRecord& r) { return r.word5; }
inline std::uint32_t Extra(const OfferRecord& r) { return r.word6; }
inline std::uint8_t Kind(const OfferRecord& r) { return r.flag2 ? 1 : 0; }
inline bool AlternateRequirement(const OfferRecord& r) { return r.flag3; }

} // namespace offer
