// The player of the test world: a figure of seven bones (hips, chest, head, two arms, two
// legs) whose one mesh is skinned to them with blend weights, and its motion table: the idle,
// walk and run animations and the player's scripts that play them.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DBObject.h"

class DBScriptTable;

namespace testworld::content {

// The figure's visual; the session's player description names it.
inline constexpr DID kPlayerVisual = 0x1F000020;

// One motion of the player: the animation and the key of the player's script that plays it.
struct PlayerMotion {
    const char* name;
    DID animation;
    std::uint32_t scriptKey;
    // Layers above win over those below: walking hides the idle sway.
    std::uint32_t layer;
    float duration;
};
// Idle plays from the player's start-up script; walk and run are scripts of their own that a
// run of their key starts (the walk also from a timer of the start-up script).
inline constexpr std::uint32_t kWalkScriptKey = 0x51;
inline constexpr std::uint32_t kRunScriptKey = 0x52;
inline constexpr PlayerMotion kPlayerMotions[] = {
    {"idle", 0x05000020, 5, 0, 2.0f},
    {"walk", 0x05000021, kWalkScriptKey, 1, 1.0f},
    {"run", 0x05000022, kRunScriptKey, 2, 0.6f},
};

// The figure's setup, mesh, look and animations.
void AddContentPlayer(clcachetest::ClientSetLayout& layout);
// The motions' animation nodes, each under its script key of the player's table.
void AddPlayerMotionScripts(DBScriptTable& scripts);
// A timer of the player's start-up script that plays the walk the seconds after the start, as
// the walk script does when the player sets off.
void AddPlayerWalkAfterStart(DBScriptTable& scripts, float seconds);

} // namespace testworld::content
