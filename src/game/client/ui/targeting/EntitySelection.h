// The tests the gameplay UI makes when it picks world objects for the player: whether an entity may
// be selected, and whether the player may see it. Main thread only.
#pragma once

#include "engine/shared/property/PropertyType.h"

class WorldEntity;

namespace entityselection {
inline constexpr PropertyID kSelectable = 0x100010FA, kSelectableGate = 0x10002878, kNotSelectable = 0x100014C9,
                            kMode = 0x100005D6, kHiddenCharacter = 0x100014EA;
inline constexpr std::uint32_t kSelectableMode = 4;
} // namespace entityselection

// Selectable, in this order: the selectable flag, its gate when present, not marked unselectable,
// mode 4, the render component showing the current state, then IsEntityVisibleToPlayer.
bool IsSelectableEntity(WorldEntity* entity);
// False for none, for an entity marked gone (state flag 0x40 without 0x08), for type flags without
// all of 0xF, for a character (0x4F) that is also 0x2004F or hidden; else the player's script says.
bool IsEntityVisibleToPlayer(WorldEntity* entity);
