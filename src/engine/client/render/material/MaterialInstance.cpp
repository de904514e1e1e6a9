/*
 * Holds a material and its overrides in two forms: ids, which Serialize and CollectDependencies
 * handle, and counted pointers, which Resolve loads from those ids. SetMaterial and AddPropertySet
 * change just the pointers. Changes raise needsRebuild, and the work waits for Rebuild, which
 * fills a new copy before it replaces the old one. The single-value setters go through
 * ApplyScratch straight into the current copy, using scratch properties shared by all instances,
 * so the next rebuild drops their values.
 */
#include "engine/client/render/material/MaterialInstance.h"

#include <new>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"

namespace materialinstance_detail {

// One scratch property per single-value operation, shared process-wide (main thread only).
MaterialProperty& Scratch(int which)
{
    // Callers keep to their own slot: 0 for textures, 1 for waveforms, 2 for integers and
    // booleans. Slot 1 therefore stays a waveform, and SetWaveform can refill it instead of
    // allocating again.
    static MaterialProperty scratch[3];
    return scratch[which];
}

// Grows by one per refused property per rebuild, so two refused properties over three rebuilds add
// 6. The single-value setters report through their HRESULT instead.
std::uint64_t g_undefinedProperties = 0;

} // namespace materialinstance_detail

std::uint64_t CountUndefinedInstanceProperties()
{
    return materialinstance_detail::g_undefinedProperties;
}

MaterialInstance::~MaterialInstance()
{
    Unload();
}

void MaterialInstance::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (archive.SerializeUInt32(materialId) == nullptr || archive.SerializeUInt32(category) == nullptr) return;
    std::uint32_t count = static_cast<std::uint32_t>(propertySetIds.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Checked before the vector is sized, since a bad count would ask for a huge allocation.
        // With 10 bytes left, 10 / 4 allows two ids and a count of 3 fails.
        if (count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return;
        }
        propertySetIds.assign(count, InvalidDID);
    }
    for (DID& id : propertySetIds)
        if (archive.SerializeUInt32(id) == nullptr) return;
    if (archive.SerializeBool(flagA) == nullptr || archive.SerializeBool(collisionExcluded) == nullptr) return;
    if (archive.IsReading()) needsRebuild = true;
}

void MaterialInstance::CollectDependencies(DataIDSet& set)
{
    if (materialId != InvalidDID) set.Add(DataID(materialId, 0), 16);
    for (DID id : propertySetIds)
        if (id != InvalidDID) set.Add(DataID(id, 0), 16);
}

bool MaterialInstance::Resolve()
{
    if (materialId == InvalidDID) return false;
    bool ok = true;
    // Fetched before the old material is released, so an id that resolves to the same object does
    // not lose it in between. The result is kept without an AddRef; Unload gives that reference
    // back.
    Material* loaded = GetDBObjectAs<Material>(materialId);
    if (material != nullptr) material->Release();
    material = loaded;
    if (material == nullptr) ok = false;
    // A set that fails to load is skipped and the rest still load, so the instance can draw with
    // fewer overrides although the call returns false.
    for (DID id : propertySetIds) {
        if (id == InvalidDID) continue;
        MaterialPropertySet* set = GetDBObjectAs<MaterialPropertySet>(id);
        if (set == nullptr) {
            ok = false;
            continue;
        }
        propertySets.push_back(set);
    }
    needsRebuild = true;
    return ok;
}

void MaterialInstance::ReleaseRuntime()
{
    if (runtimeMaterial != nullptr) runtimeMaterial->Release();
    runtimeMaterial = nullptr;
}

bool MaterialInstance::Unload()
{
    ReleaseRuntime();
    needsRebuild = true;
    if (material != nullptr) material->Release();
    material = nullptr;
    for (MaterialPropertySet* set : propertySets)
        if (set != nullptr) set->Release();
    propertySets.clear();
    return true;
}

bool MaterialInstance::OnDependencyChanged()
{
    needsRebuild = true;
    return true;
}

bool MaterialInstance::CopyTo(DBObject& target) const
{
    auto* instance = dynamic_cast<MaterialInstance*>(&target);
    return instance != nullptr && CopyTo(*instance);
}

bool MaterialInstance::CopyTo(MaterialInstance& target) const
{
    // Copying onto itself would empty the set list through target and then walk the emptied list.
    if (&target == this) return true;
    target.materialId = materialId;
    target.category = category;
    target.flagA = flagA;
    target.collisionExcluded = collisionExcluded;
    target.propertySetIds = propertySetIds;
    // Referenced before the target lets go of its own, as both may hold the same material.
    if (material != nullptr) material->AddRef();
    if (target.material != nullptr) target.material->Release();
    target.material = material;
    for (MaterialPropertySet* set : target.propertySets)
        if (set != nullptr) set->Release();
    target.propertySets.clear();
    for (MaterialPropertySet* set : propertySets) {
        if (set == nullptr) return false;
        set->AddRef();
        target.propertySets.push_back(set);
    }
    // The target builds its own copy from the material and sets, so single-value overrides in the
    // source's copy do not carry over.
    target.ReleaseRuntime();
    target.needsRebuild = true;
    target.Rebuild();
    target.needsRebuild = needsRebuild;
    return true;
}

void MaterialInstance::Reset()
{
    Unload();
    propertySetIds.clear();
    materialId = InvalidDID;
    category = 1;
    flagA = true;
    collisionExcluded = false;
    needsRebuild = true;
}

bool MaterialInstance::SetMaterial(Material* newMaterial)
{
    if (newMaterial == nullptr) return false;
    newMaterial->AddRef();
    if (material != nullptr) material->Release();
    material = newMaterial;
    needsRebuild = true;
    return true;
}

bool MaterialInstance::AddPropertySet(std::uint32_t index, MaterialPropertySet* set)
{
    // An index equal to the size appends: with two sets, 0 to 2 are accepted and 3 is refused.
    // propertySetIds is left alone, so the added set is not part of what Serialize writes.
    if (set == nullptr || index > propertySets.size()) return false;
    set->AddRef();
    propertySets.insert(propertySets.begin() + index, set);
    needsRebuild = true;
    return true;
}

void MaterialInstance::Rebuild()
{
    if (!needsRebuild || material == nullptr) return;
    // The work is done on a local copy. A failure also releases the old run-time copy, and
    // needsRebuild stays true so that the next call tries again.
    auto* copy = new (std::nothrow) Material();
    if (copy == nullptr) {
        ReleaseRuntime();
        return;
    }
    copy->isRuntimeCopy = true;
    if (!material->CopyTo(*copy)) {
        copy->Release();
        ReleaseRuntime();
        return;
    }
    copy->SetDID(InvalidDID);
    for (MaterialPropertySet* set : propertySets) {
        if (set == nullptr) continue;
        for (const auto& property : set->properties)
            if (property != nullptr && copy->ApplyProperty(*property, material) != S_OK)
                ++materialinstance_detail::g_undefinedProperties;
    }
    ReleaseRuntime();
    runtimeMaterial = copy;
    runtimeMaterial->UpdateAnalysis();
    needsRebuild = false;
}

HRESULT MaterialInstance::ApplyScratch(MaterialProperty& scratch)
{
    // Brings the copy up to date first; otherwise a pending rebuild would later replace it and
    // lose the value written here.
    Rebuild();
    if (runtimeMaterial == nullptr) return E_FAIL;
    return runtimeMaterial->ApplyProperty(scratch, material);
}

HRESULT MaterialInstance::SetTextureProperty(std::uint32_t propertyId, RenderTexture* texture)
{
    MaterialProperty& scratch = materialinstance_detail::Scratch(0);
    scratch.SetId(propertyId);
    scratch.SetTexture(texture);
    const HRESULT result = ApplyScratch(scratch);
    // The copy's stage keeps its own reference.
    scratch.SetTexture(nullptr);
    return result;
}

HRESULT MaterialInstance::SetWaveformProperty(std::uint32_t propertyId, const Waveform& wave)
{
    MaterialProperty& scratch = materialinstance_detail::Scratch(1);
    scratch.SetId(propertyId);
    scratch.SetWaveform(wave);
    return ApplyScratch(scratch);
}

HRESULT MaterialInstance::SetBoolProperty(std::uint32_t propertyId, bool value)
{
    return SetIntegerProperty(propertyId, value ? 1 : 0);
}

HRESULT MaterialInstance::SetIntegerProperty(std::uint32_t propertyId, std::uint32_t value)
{
    MaterialProperty& scratch = materialinstance_detail::Scratch(2);
    scratch.SetId(propertyId);
    scratch.SetInteger(value);
    return ApplyScratch(scratch);
}

MaterialInstance* RenewMaterialInstance(MaterialInstance*& holder)
{
    if (holder != nullptr) holder->Release();
    holder = new (std::nothrow) MaterialInstance();
    return holder;
}
