/*
 * Chooses shader passes by key and hands the default and occlusion-query layers to the device. One
 * static state block holds both instances, the last variant and the two chosen pass indices.
 * Either drawing path rebuilds its instance, looks a pass index up in the effect material's table
 * and applies the pass at that index of the runtime material. The device reaches the occlusion and
 * reset functions through hooks that have to be installed first.
 */
#include "engine/client/render/material/DefaultMaterialLayers.h"

#include <array>

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/database/DBAccess.h"

namespace defaultlayers_detail {

struct DefaultLayers {
    MaterialInstance* instance = nullptr;
    // The occlusion-query material, loaded on its first draw.
    MaterialInstance* queryInstance = nullptr;
    std::uint8_t variant = 0;
    // Pass tables store indices below 255 only, so 0xFF is free to mean that no layer has been
    // chosen.
    std::uint8_t normal = 0xFF;
    std::uint8_t secondary = 0xFF;
};

DefaultLayers& State()
{
    static DefaultLayers state;
    return state;
}

constexpr std::uint32_t kMaterialMap = 15;
constexpr std::uint32_t kOcclusionDrawKey = 259, kOcclusionQueryKey = 260;

// A new instance of the material the key names in the holder, or null.
MaterialInstance* LoadMappedInstance(std::uint32_t key, MaterialInstance*& holder)
{
    // The lookup's reference has to be given back on both paths: here after a failed cast, or
    // below once the instance has been handed the material.
    DBObject* object = GetMappedDBObject(key, kMaterialMap, Material::kDataType);
    auto* material = dynamic_cast<Material*>(object);
    if (material == nullptr) {
        if (object != nullptr) object->Release();
        return nullptr;
    }
    if (RenewMaterialInstance(holder) != nullptr) holder->SetMaterial(material);
    material->Release();
    return holder;
}

// The occlusion draw shares the default slot, so key 259 is loaded only while that slot is empty.
// A load that finds no material leaves it empty and is tried again on the next call.
bool EnsureOcclusionDrawInstance()
{
    if (State().instance == nullptr) LoadMappedInstance(kOcclusionDrawKey, State().instance);
    return State().instance != nullptr;
}

void SelectLayerNow(RenderDevice& device, bool secondary, std::uint8_t variant)
{
    SelectDefaultMaterialLayer(device, secondary, variant, GetTimerSeconds());
}

void ApplyOcclusionQueryPass(RenderDevice& device)
{
    // Bound by reference so that the load fills the state's own slot and the next draw finds the
    // instance there.
    MaterialInstance*& instance = State().queryInstance;
    if (instance == nullptr) LoadMappedInstance(kOcclusionQueryKey, instance);
    if (instance == nullptr) return;
    instance->Rebuild();
    const Material* effect = instance->material;
    const Material* values = instance->runtimeMaterial;
    if (effect == nullptr || values == nullptr) return;
    // The index is found in one material and used in the other, so both must keep their passes in
    // the same order; the range check catches a shorter list.
    const std::uint8_t index = LookupShaderVariant(effect, 0, 0, 0, false);
    if (index == 0xFF || index >= values->passes.size() || values->passes[index] == nullptr) return;
    MaterialLayer layer;
    values->passes[index]->ToDeviceLayer(layer);
    device.ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, GetTimerSeconds());
}

void ReleaseDefaultInstances()
{
    ForgetDefaultMaterialLayers();
    SetDefaultMaterialInstance(nullptr);
    if (State().queryInstance != nullptr) State().queryInstance->Release();
    State().queryInstance = nullptr;
}

} // namespace defaultlayers_detail

using defaultlayers_detail::State;

std::uint8_t LookupShaderVariant(const Material* effect, std::uint32_t entry, std::uint32_t row, std::uint32_t keyBits,
                                 bool keepBit16)
{
    if (effect == nullptr) return 0xFF;
    MaterialDevice& device = GetMaterialDevice();
    // Bits are dropped after the global ones are merged in, so a global 8 or 16 goes too. With
    // keyBits 24 and global bits 1 the key is 25; with specular lighting off and bit 16 not kept
    // it becomes 1, and row 0, entry 0 reads table byte 3.
    std::uint32_t key = keyBits | device.GlobalConditionBits();
    if (!device.SpecularLighting()) key &= ~0x8u;
    if (!keepBit16) key &= ~0x10u;
    return effect->LookupPass(entry, row, key);
}

std::uint32_t GetLayerSetVariantKey(const Material& material)
{
    return ((material.analysisFlags & 0x1000) != 0 ? 8u : 0u) | ((material.analysisFlags & 0x200) != 0 ? 16u : 0u);
}

const float* GetMaterialPropertyValue(MaterialConstantValue& value, double time)
{
    static std::array<float, kMaterialValueFloats> scratch{};
    switch (value.type) {
    case 3: scratch.fill(value.wave.ValueAt(time)); return scratch.data();
    case 6: scratch = {value.vector.x, value.vector.y, value.vector.z, 0.0f}; return scratch.data();
    case 16: scratch = {value.colour.r, value.colour.g, value.colour.b, value.colour.a}; return scratch.data();
    // Material::Prepare stores types 3 and 16; a type with no case here gives null, which the
    // caller has to test for.
    default: return nullptr;
    }
}

void SetDefaultMaterialInstance(MaterialInstance* instance)
{
    // The new reference is taken before the old one is dropped, so setting the instance already
    // held cannot destroy it.
    if (instance != nullptr) instance->AddRef();
    if (State().instance != nullptr) State().instance->Release();
    State().instance = instance;
}

MaterialInstance* GetDefaultMaterialInstance()
{
    return State().instance;
}

void SelectDefaultMaterialLayer(RenderDevice& device, bool secondary, std::uint8_t variant, double time)
{
    // Stored ahead of the early returns, so SetDefaultMaterialVariant regards this variant as
    // current even when no layer was applied.
    State().variant = variant;
    MaterialInstance* instance = State().instance;
    if (instance == nullptr) return;
    instance->Rebuild();
    const Material* effect = instance->material;
    const Material* values = instance->runtimeMaterial;
    if (effect == nullptr || values == nullptr) return;
    // A skinning material's secondary layer gives 16 | 32 = 48, but the lookup keeps bit 16 only
    // for a nonzero variant, so variant 0 looks up 32.
    const std::uint32_t key = ((effect->analysisFlags & 0x200) != 0 ? 16u : 0u) | (secondary ? 32u : 0u);
    const std::uint8_t index = LookupShaderVariant(effect, 0, 0, key, variant != 0);
    if (index == 0xFF || index >= values->passes.size() || values->passes[index] == nullptr) return;
    (secondary ? State().secondary : State().normal) = index;
    MaterialLayer layer;
    values->passes[index]->ToDeviceLayer(layer);
    device.ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, time);
}

bool SetDefaultMaterialVariant(RenderDevice& device, std::uint8_t variant, double time)
{
    if (device.GetCoreType() == 1 || variant == State().variant) return false;
    SelectDefaultMaterialLayer(device, true, variant, time);
    return true;
}

std::uint8_t CurrentDefaultLayer(bool secondary)
{
    return secondary ? State().secondary : State().normal;
}

void ForgetDefaultMaterialLayers()
{
    // The instances and the variant stay, so asking for the same variant afterwards still changes
    // nothing.
    State().normal = State().secondary = 0xFF;
}

void InstallDefaultMaterialHooks()
{
    DefaultMaterialHooks& hooks = GetDefaultMaterialHooks();
    hooks.ensureOcclusionDrawInstance = &defaultlayers_detail::EnsureOcclusionDrawInstance;
    hooks.selectDefaultLayer = &defaultlayers_detail::SelectLayerNow;
    hooks.applyOcclusionQueryPass = &defaultlayers_detail::ApplyOcclusionQueryPass;
    hooks.forgetDefaultLayers = &ForgetDefaultMaterialLayers;
    hooks.releaseDefaultInstances = &defaultlayers_detail::ReleaseDefaultInstances;
}
