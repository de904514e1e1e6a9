// The world renderer's console switches: 25 "WorldRender." variables in one table (name, type,
// default, where the value lives, help) and its two commands. Most values live in the one
// renderer's WorldRenderOptionValues; six debug flags are process-wide and consulted by no
// drawing here. A value waiting in the console (from the preferences file, or left by an
// earlier renderer) replaces the default at registration.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/console/ConsoleEntry.h"

struct WorldRenderOptionValues {
    bool AllowMultiPassShadows = true;
    bool AllowOutdoorMultiPassShadows = false;
    bool AllowDynamicImposterCapture = true;
    bool DrawLandscapeWater = true;
    bool DrawLandscape = true;
    bool DrawCeiling = true;
    bool DrawFloor = true;
    bool DrawSky = true;
    bool DrawParticles = true;
    bool DrawDynamicImposters = true;
    bool DrawFrills = true;
    bool EnableDistanceFog = true;
    bool DrawDynamicEntities = true;
    bool DrawStaticEntities = true;
    bool DrawCellMeshes = true;
    bool DrawLightCoronas = true;
    bool AllowGameViewportClamping = true;
    float AmbientLightBoost = 0.0f;
    std::uint32_t CrowdQualityPlayerCountOverride = 0;
};

struct WorldRenderDebugFlags {
    bool DrawPathLinkVisualization = false;
    bool DrawPathConstraintVisualization = false;
    bool DrawPathShownVisualization = false;
    bool DrawKynMap = false;
    bool DrawPatrolVisualization = false;
    bool DrawReflectionPlanes = false;
};
WorldRenderDebugFlags& GetWorldRenderDebugFlags();

struct WorldRenderOption {
    const char* name;
    ConsoleValueType type;
    float defaultValue;
    // The byte offset in WorldRenderOptionValues, or in WorldRenderDebugFlags when processWide.
    std::size_t offset;
    bool processWide;
    const char* help;
};

inline constexpr std::size_t kWorldRenderOptionCount = 25;
extern const std::array<WorldRenderOption, kWorldRenderOptionCount> kWorldRenderOptions;

inline constexpr const char* kListMaterialsCommand = "WorldRender.ListMaterials";
inline constexpr const char* kOverrideWeatherCommand = "WorldRender.OverrideWeather";

// Registers the table in order, bound to values (and the process-wide flags), then the two
// commands; the weather command's handler is given (it stays registered after Unregister).
void RegisterWorldRenderOptions(WorldRenderOptionValues& values, bool (*overrideWeather)(const ConsoleArgumentList&));
void UnregisterWorldRenderOptions();
// "WorldRender.ListMaterials": does nothing and reports failure.
bool ListMaterialsCommand(const ConsoleArgumentList& args);
