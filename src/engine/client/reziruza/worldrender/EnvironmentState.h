// EnvironmentState: one frame's lighting, ambient, fog, precipitation and wind, as a flat value
// the world renderer builds from a sky, eases between skies, and hands to the scene, the sky
// light, the weather and the world wind.
//
// Guarantees: Blend returns an end exactly for fractions within 0.0002 of 0 or 1; a built
// state has fog far at least 20 and fog near between -10,000 and fog far - 20; a direction is
// never of zero length (it falls back to straight down). Plain value, any thread.
#pragma once

#include <array>
#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"

using EnvColour = std::array<float, 4>;
inline constexpr EnvColour kEnvBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr EnvColour kEnvWhite{1.0f, 1.0f, 1.0f, 1.0f};

struct EnvironmentState {
    bool directLight = false;
    Vec3 lightDirection{0.0f, 0.0f, -1.0f};
    EnvColour lightColour = kEnvBlack;
    float lightIntensity = 0.0f;
    EnvColour secondaryLightColour = kEnvBlack;
    DID lightObject = InvalidDID;
    std::uint32_t lightObjectWord = 0;
    EnvColour skyTint = kEnvBlack;
    EnvColour upperAmbient = kEnvBlack;
    EnvColour lowerAmbient = kEnvBlack;
    bool fogOn = false;
    EnvColour fogColour = kEnvBlack;
    float fogNear = 0.0f;
    float fogFar = 0.0f;
    bool skyFogOn = false;
    float skyFogAmount = 0.0f;
    float rain = 0.0f; // 0..1
    float snow = 0.0f; // 0..2
    EnvColour precipitationColour = kEnvWhite;
    Vec3 wind{};
    std::array<float, 7> shading{0.0f, 1.0f, 2.0f, 0.07f, 0.6f, 0.0f, 0.0f};

    // A state of all zeroes (colours included), the first step of building one.
    static EnvironmentState Zero();
    // Sets this state to the mix of from and to at fraction f; the light object id chosen.
    DID Blend(const EnvironmentState& from, const EnvironmentState& to, float f);
};

// What a sky's state and the sky itself give the environment for the moment drawn.
struct SkyEnvironmentInput {
    // from the sky state
    Vec3 lightDirection{0.0f, 0.0f, -1.0f};
    EnvColour lightColour = kEnvWhite;
    float lightIntensity = 0.0f;
    DID lightObject = InvalidDID;
    std::uint32_t lightObjectWord = 0;
    EnvColour tint = kEnvWhite;
    EnvColour upperAmbient = kEnvWhite;
    EnvColour lowerAmbient = kEnvWhite;
    float ambientScale = 0.0f;
    std::uint32_t fogMode = 0; // 1: distance fog
    EnvColour fogColour = kEnvWhite;
    float fogNear = 0.0f;
    float fogFar = 10000.0f;
    float skyFogAmount = 0.0f;
    bool weatherEnabled = false;
    std::uint32_t weatherKind = 0;
    EnvColour secondaryLightColour = kEnvWhite;
    // from the sky
    std::array<float, 7> shading{0.0f, 1.0f, 2.0f, 0.07f, 0.6f, 0.0f, 0.0f};
    EnvColour precipitationColour = kEnvWhite;
    float rain = 0.0f;
    float snow = 0.0f;
    float windX = 0.0f, windY = 0.0f;
};

// The cell and weather overrides the build applies.
struct EnvironmentOverrides {
    bool ambient = false;
    EnvColour upperAmbient = kEnvBlack;
    EnvColour lowerAmbient = kEnvBlack;
    bool fogEnable = false;
    bool fogEnableValue = false;
    bool fogColour = false;
    EnvColour fogColourValue = kEnvBlack;
    bool fogNear = false;
    float fogNearValue = 1000.0f;
    bool fogFar = false;
    float fogFarValue = 2000.0f;
    // The weather override: when on, kind 1 rain, 2 snow, 0 no weather whatever the sky says.
    bool weatherOverride = false;
    std::uint32_t weatherKind = 0;
};

// Builds a state from a sky; applyCellOverrides adds the cell's ambient and fog overrides (the
// weather override always applies). distanceFog is "WorldRender.EnableDistanceFog".
EnvironmentState BuildEnvironmentState(const SkyEnvironmentInput& sky, const EnvironmentOverrides& overrides,
                                       bool applyCellOverrides, bool distanceFog);

// The eased move of the current state towards each frame's target: 5 s whenever the kind of
// lighting (direct light or not) changes.
class EnvironmentTransition {
public:
    static constexpr double kDuration = 5.0;
    // Moves current towards target at time now; force jumps straight to it.
    void Step(EnvironmentState& current, const EnvironmentState& target, bool force, double now);
    void Stop() { m_running = false; }
    bool IsRunning() const { return m_running; }
    double GetDuration() const { return m_duration; }

private:
    EnvironmentState m_source;
    bool m_running = false;
    double m_start = 0.0;
    double m_duration = kDuration;
    bool m_lastDirect = false;
};

// Normalised v, or straight down when its length is at most 1e-6.
Vec3 NormaliseOrDown(const Vec3& v);
