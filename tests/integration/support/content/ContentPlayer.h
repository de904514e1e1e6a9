// The player of the test world: a figure of seven bones (hips, chest, head, two arms, two
// legs) whose one mesh is skinned to them with blend weights, and its motion table: the idle,
// walk and run animations, the steps' sounds and the start-up script that plays them as the
// player moves.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBObject.h"

class DBScriptTable;
class MasterProperty;

namespace testworld::content {

// The figure's visual; the session's player description names it.
inline constexpr DID kPlayerVisual = 0x1F000020;

// One motion of the player: its animation.
struct PlayerMotion {
    const char* name;
    DID animation;
    // Layers above win over those below: walking hides the idle sway.
    std::uint32_t layer;
    float duration;
};
// The motions, on layers of their own.
inline constexpr PlayerMotion kPlayerMotions[] = {
    {"idle", 0x05000020, 0, 2.0f},
    {"walk", 0x05000021, 1, 1.0f},
    {"run", 0x05000022, 2, 0.6f},
};
// The player's steps: a loop of two footfalls for each gait, as long as its motion's cycle.
inline constexpr DID kWalkStepsSound = 0x2A000020, kWalkStepsData = 0x0A000020;
inline constexpr DID kRunStepsSound = 0x2A000021, kRunStepsData = 0x0A000021;
// The forward speed (metres a second) above which the player runs rather than walks: between
// the half speed the walk modifier gives and the full speed of the input movement.
inline constexpr float kRunAbove = 3.4f;

// The figure's setup, mesh, look, animations and step sounds.
void AddContentPlayer(clcachetest::ClientSetLayout& layout);
// The entity properties the player's movement publishes and its motion table reads, as the
// data set's master table defines them.
void AddPlayerMotionDefinitions(MasterProperty& table);
// The player's motion table, its start-up script: idle while the player stands, and while it
// moves the walk, or the run above kRunAbove, each with its steps; the movement chooses, as it
// changes the properties the table watches.
void AddPlayerMotionTable(DBScriptTable& scripts);

} // namespace testworld::content
