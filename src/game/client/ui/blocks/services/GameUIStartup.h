// The shared game UI's start-up and shutdown, paired with the game UI's life: the start-up loads
// the shared data tables, sets the game-UI mode word, creates the tracked-entity registry,
// attaches the entity notice fan-out and registers the game UI's three console options (each
// true unless the preferences file says otherwise); the shutdown undoes them in its own order,
// leaving the options' values with the console as saved text for the next start-up.
// Main thread only.
#pragma once

#include <cstdint>

struct GameUIOptionRow {
    const char* name;
    const char* help;
};

// The options in registration (and unregistration) order.
inline constexpr GameUIOptionRow kGameUIOptions[] = {
    {"Graphics.AvatarTextureCompositing", "Should custom avatar face textures be allowed?"},
    {"UI.RadarMovementSmoothing",
     "Should we increase the frequency of radar updates while the player is moving to give a smoother effect?"},
    {"Graphics.PVMPPerformanceOverride",
     "Should we automatically set various performance-related options to low settings while in PVMP areas?"},
};
inline constexpr std::uint32_t kGameUIOptionCount = sizeof(kGameUIOptions) / sizeof(kGameUIOptions[0]);

struct GameUIStartCounts {
    std::uint32_t options = 0; // options the console holds after their registration
    std::uint32_t tables = 0;  // shared data tables whose source was read
    bool soundCategories = false; // the sound manager asks the tracked entities' category
};

// Both answer true; counts, when given, tells what the start-up got.
bool StartGameUI(GameUIStartCounts* counts = nullptr);
bool StopGameUI();

// The flag behind "Graphics.AvatarTextureCompositing"; its effect goes through the render
// options' change callback.
bool IsAvatarTextureCompositingOn();
