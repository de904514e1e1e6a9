// One-line 8-bit texts of game values for logs, assertion texts and the debug dumps of game
// records. They never fail: what is missing shows as a fixed marker. Names of other players
// reach these texts only as arguments, never as formats.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

namespace debug_texts {

// "<INVALID_DID>" for the invalid data id; no name look-up exists, so every other id gives
// the empty text.
RefString DataIDText(std::uint32_t id);
// The mapper's name for the value, or "<Unknown value>", always followed by " [0x%08x]".
RefString EnumValueText(std::uint32_t value, std::uint32_t mapper);
// The name alone, or "<Unknown value> [0x%08x]" when the mapper has none.
RefString EnumValueTextOrUnknown(std::uint32_t value, std::uint32_t mapper);
RefString BoolText(bool value);
// The entity's rendered name (property 0x354), else its description's data id text.
RefString EntityNameText(WorldEntity* entity);
// "[Name: ][IID: ][WB ID: ][DID: ][Position: ]", the optional parts only when they apply.
RefString EntityDebugText(WorldEntity* entity);
// "[IID: ][Name: ]" and "[DID: ]" when that differs from the name.
RefString EntityDebugTextShort(WorldEntity* entity);
// The long form of the known entity, "<INVALID>" for the invalid id, else "[IID: 0x...]".
RefString InstanceIDDebugText(InstanceID id);
RefString InstanceIDDebugTextShort(InstanceID id);

} // namespace debug_texts
