// The device-side material operations that read materials: the shader-variant (pass) lookup
// with the device's global key bits, a material's own variant key, the value of a shader
// constant at a time, and the default material layers the device draws with when no mesh
// material is set.
//
// They sit with the materials rather than in the device library because the materials
// already depend on the device's records (the device library cannot see the material
// classes). Main thread only.
#pragma once

#include <cstdint>

class Material;
class MaterialInstance;
class RenderDevice;
struct MaterialConstantValue;

// Key = keyBits | the device's global bits; bit 8 dropped while specular lighting is off, bit
// 16 unless kept; the byte of the effect's lookup table at (row × 128 + key) × 3 + entry, or
// 255 when there is none.
std::uint8_t LookupShaderVariant(const Material* effect, std::uint32_t entry, std::uint32_t row, std::uint32_t keyBits,
                                 bool keepBit16);
// 8 when the material's flag word has 0x1000 (specular), plus 16 when it has 0x200 (skinning).
std::uint32_t GetLayerSetVariantKey(const Material& material);
// A waveform constant evaluated at the time (in all four floats), a vector's three floats (the
// fourth 0) or a colour's four floats, in a scratch register valid until the next call; null for an empty constant.
const float* GetMaterialPropertyValue(MaterialConstantValue& value, double time);

// The default material instance (a reference is taken; null clears it).
void SetDefaultMaterialInstance(MaterialInstance* instance);
// The default material instance (no new reference); null until one is made or set.
MaterialInstance* GetDefaultMaterialInstance();
// Rebuilds the default instance when stale and applies the layer its table names for the key
// (16 for skinning materials, 32 for the secondary layer) as the current normal or secondary
// default layer; nothing when there is no instance, material or layer.
void SelectDefaultMaterialLayer(RenderDevice& device, bool secondary, std::uint8_t variant, double time);
// Selects the secondary default layer again when the variant changed (Direct3D 9 devices do
// nothing and answer false); whether it changed.
bool SetDefaultMaterialVariant(RenderDevice& device, std::uint8_t variant, double time);
// The pass indices of the current default layers (255 when none) and forgetting them.
std::uint8_t CurrentDefaultLayer(bool secondary);
void ForgetDefaultMaterialLayers();
// Hands the device its default materials (DefaultMaterialHooks): the occlusion draws and the
// reset of the default layers.
void InstallDefaultMaterialHooks();
