/*
 * Supplies reverb parameters in EFX form, either by indexing a constant table of presets or by
 * converting a set of EAX properties field by field. The two routes are independent: a preset
 * lookup does no conversion, while EaxReverbToEfx sends its level fields through MillibelsToGain.
 * The code keeps no mutable state, so calls can come in any order.
 */
#include "engine/client/sound/Reverb.h"

#include <AL/efx-presets.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sound {

namespace {

// OpenAL Soft's header carries the standard presets already converted to EFX form, in the
// standard order (generic first, psychotic last).
const EFXEAXREVERBPROPERTIES kPresets[kEnvironmentPresetCount] = {
    EFX_REVERB_PRESET_GENERIC,    EFX_REVERB_PRESET_PADDEDCELL,    EFX_REVERB_PRESET_ROOM,
    EFX_REVERB_PRESET_BATHROOM,   EFX_REVERB_PRESET_LIVINGROOM,    EFX_REVERB_PRESET_STONEROOM,
    EFX_REVERB_PRESET_AUDITORIUM, EFX_REVERB_PRESET_CONCERTHALL,   EFX_REVERB_PRESET_CAVE,
    EFX_REVERB_PRESET_ARENA,      EFX_REVERB_PRESET_HANGAR,        EFX_REVERB_PRESET_CARPETEDHALLWAY,
    EFX_REVERB_PRESET_HALLWAY,    EFX_REVERB_PRESET_STONECORRIDOR, EFX_REVERB_PRESET_ALLEY,
    EFX_REVERB_PRESET_FOREST,     EFX_REVERB_PRESET_CITY,          EFX_REVERB_PRESET_MOUNTAINS,
    EFX_REVERB_PRESET_QUARRY,     EFX_REVERB_PRESET_PLAIN,         EFX_REVERB_PRESET_PARKINGLOT,
    EFX_REVERB_PRESET_SEWERPIPE,  EFX_REVERB_PRESET_UNDERWATER,    EFX_REVERB_PRESET_DRUGGED,
    EFX_REVERB_PRESET_DIZZY,      EFX_REVERB_PRESET_PSYCHOTIC,
};

// EnvironmentPreset reads table entries through the local struct, so both layouts must agree. This
// catches a difference in size only; two swapped fields of equal size would still compile.
static_assert(sizeof(EFXEAXREVERBPROPERTIES) == sizeof(EfxReverbProperties));

// Values are matched to fields by position, so reordering EaxReverbProperties means reordering
// these too.
const EaxReverbProperties kGeneric = {0,    7.5f,  1.0f,   -1000,     -100,    0,      1.49f,     0.83f,
                                      1.0f, -2602, 0.007f, {0, 0, 0}, 200,     0.011f, {0, 0, 0}, 0.25f,
                                      0.0f, 0.25f, 0.0f,   -5.0f,     5000.0f, 250.0f, 0.0f,      0x3F};

} // namespace

float MillibelsToGain(float millibels)
{
    // The formula alone would give 0.00001 here, not silence. The exact compare works because
    // integer levels of this size convert to float without rounding.
    if (millibels == -10000.0f) return 0.0f;
    // For example, -1000 gives 10^-0.5, about 0.316, and 200 gives about 1.26, so positive levels
    // amplify.
    return std::pow(10.0f, millibels / 2000.0f);
}

EfxReverbProperties EaxReverbToEfx(const EaxReverbProperties& eax)
{
    EfxReverbProperties efx{};
    // Size 2 gives 8 / 16 = 0.5; from about 2.52 upwards the cap holds density at 1, as with the
    // generic size of 7.5.
    efx.density = std::min(eax.environmentSize * eax.environmentSize * eax.environmentSize / 16.0f, 1.0f);
    efx.diffusion = eax.environmentDiffusion;
    efx.gain = MillibelsToGain(static_cast<float>(eax.room));
    efx.gainHF = MillibelsToGain(static_cast<float>(eax.roomHF));
    efx.gainLF = MillibelsToGain(static_cast<float>(eax.roomLF));
    efx.decayTime = eax.decayTime;
    efx.decayHFRatio = eax.decayHFRatio;
    efx.decayLFRatio = eax.decayLFRatio;
    efx.reflectionsGain = MillibelsToGain(static_cast<float>(eax.reflections));
    efx.reflectionsDelay = eax.reflectionsDelay;
    std::memcpy(efx.reflectionsPan, eax.reflectionsPan, sizeof efx.reflectionsPan);
    efx.lateReverbGain = MillibelsToGain(static_cast<float>(eax.reverb));
    efx.lateReverbDelay = eax.reverbDelay;
    std::memcpy(efx.lateReverbPan, eax.reverbPan, sizeof efx.lateReverbPan);
    efx.echoTime = eax.echoTime;
    efx.echoDepth = eax.echoDepth;
    efx.modulationTime = eax.modulationTime;
    efx.modulationDepth = eax.modulationDepth;
    efx.airAbsorptionGainHF = MillibelsToGain(eax.airAbsorptionHF);
    efx.hfReference = eax.hfReference;
    efx.lfReference = eax.lfReference;
    efx.roomRolloffFactor = eax.roomRolloffFactor;
    // Only this bit of the flags reaches the result; the generic 0x3F has it set and yields 1.
    efx.decayHFLimit = (eax.flags & 0x20) != 0 ? 1 : 0;
    return efx;
}

const EfxReverbProperties& EnvironmentPreset(std::uint32_t preset)
{
    // The index is unsigned, so a negative number converted by a caller also lands here and
    // selects entry 0.
    if (preset >= kEnvironmentPresetCount) preset = 0;
    // The reference points into the static table, so it stays valid after the call.
    return *reinterpret_cast<const EfxReverbProperties*>(&kPresets[preset]);
}

const EaxReverbProperties& GenericEaxPreset()
{
    return kGeneric;
}

} // namespace sound
