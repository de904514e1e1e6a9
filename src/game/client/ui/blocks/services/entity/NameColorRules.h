// How the game UI colours names: a name colour code (a UI state id that the state colour table
// turns into a colour) from the entity's kind, its properties and a few game-script
// predicates. Also whether two players are friends and two small entity tests. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"

class WorldEntity;

namespace namecolor {
enum : std::uint32_t {
    kDefault = 0x100000E4,
    kMarked = 0x100000E6,
    kPlayer = 0x100000E8,
    kScriptedPlayer = 0x100000EA,
    kScriptedPlayerAlternative = 0x100000F9,
    kGrouped = 0x100000EC,
    kFlaggedPlayer = 0x10000148,
    kScriptedObject = 0x100000F1,
    kStateObject = 0x100000F8,
    kOther = 0x100000EE,
};
} // namespace namecolor

// The code of an enumeration value of property 0x100002A7: 1..5 give F7, F5, F6, F4, F2; else EE.
std::uint32_t NameColorForRank(std::uint32_t value);
// The rank colour of a data object (data type 50); the other colour when it cannot be loaded.
std::uint32_t GetDataObjectColorCode(std::uint32_t did);
std::uint32_t GetEntityNameColorCode(WorldEntity* entity);
// The default for the invalid id or an id without a live entity.
std::uint32_t GetEntityNameColorCodeById(InstanceID id);
// b is a player of a's alignment, and they are not two players in state 5 naming each other.
bool AreFriendlyPlayers(WorldEntity* a, WorldEntity* b);
bool IsEntityAlignment3(InstanceID id);
// True for an entity whose type flags lack 0xF, else its bool property 0x10000F53.
bool IsNonPlayerOrFlagged(WorldEntity* entity);
// Selects the entity as the local player's target and, for commands 76, 0x100000BD and 51, acts
// on it (uses it, or for a friendly player hands its name to script 0x00040001). The command
// itself when no entity of the id can be found for those commands; 0 otherwise.
std::uint32_t TargetEntityForCommand(InstanceID id, std::uint32_t command);
