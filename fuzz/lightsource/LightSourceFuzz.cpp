// A light source description in text data, read field by field into a light (see
// fuzz/support/ReflectedTextFields.h). Enumeration names come from no mapper here, so
// "LODClass" takes the number and error paths; the light then answers its questions, whose
// results must stay within [0, 1].
#include <cstdint>

#include "engine/client/entity/LightSource.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ReflectedTextFields.h"

extern "C" int QORIN_FUZZ_ENTRY(lightsource)(const uint8_t* data, size_t size)
{
    LightSource light;
    if (fuzzsupport::ReadReflectedTextFields(data, size, *GetLightSourceDescription(), &light)) {
        // Whatever was read, the light's answers stay finite and in range.
        light.ComputeRenderLight(light.worldPosition, 1.0);
        const float importance = light.GetImportance(5.0f);
        const float intensity = light.GetAttenuatedIntensity(5.0f, 1.0);
        if (!(importance >= 0.0f && importance <= 1.0f) || !(intensity >= 0.0f && intensity <= 1.0f)) __builtin_trap();
    }
    return 0;
}
