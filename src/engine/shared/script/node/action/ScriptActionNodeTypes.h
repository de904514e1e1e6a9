// The action node types: animation, story hook, fire-missile and detect. One call registers
// them ahead of the type table; the counts say what they did in this process.
#pragma once

#include <cstdint>

struct ScriptActionNodeCounts {
    std::uint32_t animationsPlayed = 0;
    // Plays the animation component refused.
    std::uint32_t animationsRefused = 0;
    std::uint32_t storyHooks = 0;
    // Hooks an object's handler took.
    std::uint32_t storyHooksHandled = 0;
    std::uint32_t missilesFired = 0;
    // Activations whose missile entity could not be made.
    std::uint32_t missilesRefused = 0;
    std::uint32_t detections = 0;
    // Objects the detections found and the scripts they started.
    std::uint32_t detected = 0;
    std::uint32_t detectScripts = 0;
};
ScriptActionNodeCounts& GetScriptActionNodeCounts();
void ResetScriptActionNodeCounts();

// Puts the action node types into the node registry (a second call adds nothing); the number
// registered by this call.
std::uint32_t RegisterScriptActionNodeTypes();
// How many of them the registry makes with their own class.
std::uint32_t CountBuiltScriptActionNodeTypes();
