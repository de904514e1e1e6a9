// Environmental reverb: the 26 standard environment presets in EFX form, the conversion from
// EAX reverb properties and the millibel scale.
#pragma once

#include <cstdint>

namespace sound {

// The environment the manager hands the device: a preset number (0-25; any other means 0),
// its priority and the linear reverb gain (0 silences the reverb).
struct SoundEnvironment {
    std::uint32_t preset = 0;
    std::int32_t priority = 0;
    float gain = 0.0f;
};

// EAX reverb properties, in their published order.
struct EaxReverbProperties {
    std::uint32_t environment;
    float environmentSize;
    float environmentDiffusion;
    std::int32_t room, roomHF, roomLF;
    float decayTime, decayHFRatio, decayLFRatio;
    std::int32_t reflections;
    float reflectionsDelay;
    float reflectionsPan[3];
    std::int32_t reverb;
    float reverbDelay;
    float reverbPan[3];
    float echoTime, echoDepth, modulationTime, modulationDepth;
    float airAbsorptionHF;
    float hfReference, lfReference, roomRolloffFactor;
    std::uint32_t flags;
};

// The EFX EAX-reverb parameters in effect-parameter order (1 to 23).
struct EfxReverbProperties {
    float density, diffusion, gain, gainHF, gainLF;
    float decayTime, decayHFRatio, decayLFRatio;
    float reflectionsGain, reflectionsDelay;
    float reflectionsPan[3];
    float lateReverbGain, lateReverbDelay;
    float lateReverbPan[3];
    float echoTime, echoDepth, modulationTime, modulationDepth;
    float airAbsorptionGainHF, hfReference, lfReference, roomRolloffFactor;
    std::int32_t decayHFLimit;
};

inline constexpr std::uint32_t kEnvironmentPresetCount = 26;

// 0 at exactly -10 000 mB, else 10^(mB / 2000).
float MillibelsToGain(float millibels);
EfxReverbProperties EaxReverbToEfx(const EaxReverbProperties& eax);
// The EFX form of a preset; numbers outside 0-25 give the generic preset.
const EfxReverbProperties& EnvironmentPreset(std::uint32_t preset);
// The generic preset in EAX form (the published table's first row).
const EaxReverbProperties& GenericEaxPreset();

} // namespace sound
