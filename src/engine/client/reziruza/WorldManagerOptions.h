// The console options of the world manager and its block loader, in their registration order:
// the world manager's four in its constructor, the block loader's one in its own.
#pragma once

#include <cstdint>

enum class WorldOptionType : std::uint8_t { Bool, UInt32 };

struct WorldOptionSpec {
    const char* name;
    WorldOptionType type;
    std::uint32_t defaultValue;
    const char* help;
};

inline constexpr WorldOptionSpec kWorldManagerOptions[] = {
    {"RezirUza.DrawLoadingPerformanceHUD", WorldOptionType::Bool, 0,
     "Enables an overlay that can help debug loading performance issues."},
    {"RezirUza.EnableFarRadiusOverride", WorldOptionType::Bool, 0, "Toggles override of landscape far radius."},
    {"RezirUza.OverrideFarRadius", WorldOptionType::UInt32, 6,
     "Sets the far radius when the override for this is enabled."},
    {"RezirUza.LoadWorldForPlayerPosition", WorldOptionType::Bool, 1,
     "When disabled, the world will be loaded relative to the camera position"},
    {"BlockLoadingManager.DebugAsyncLoadNearBlockRadius", WorldOptionType::UInt32, 0,
     "When set to anything other than zero, overrides the number of 'near view' blocks that we'll asynchronously "
     "load when teleporting or crossing blocks."},
};
inline constexpr std::uint32_t kRezirUzaOptionCount = 4;
inline constexpr const WorldOptionSpec& kBlockLoadingOption = kWorldManagerOptions[4];
