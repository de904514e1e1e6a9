// MaterialInstance: what meshes and landscape batches hold — a material, an ordered list of
// property sets that override its defaults, and the run-time copy of the material with the
// overrides written in.
//
// Drawing uses the source material (lookup table, definitions) and the run-time copy
// (values). Every change of the material or the set list marks the copy for rebuilding;
// Rebuild, which drawing code calls before each use, makes it again from the material and
// the sets in order, so later sets win. Single-value overrides live only in the current copy.
// Instances are database objects of type 54. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/material/Material.h"

class MaterialInstance : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 54;

    MaterialInstance() = default;
    ~MaterialInstance() override;

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override { return Resolve(); }
    bool Deactivate() override { return Unload(); }
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new MaterialInstance(); }

    bool Resolve();
    bool Unload();
    // A dependency changed: the copy is made again at the next use.
    bool OnDependencyChanged();
    bool CopyTo(MaterialInstance& target) const;
    bool SetMaterial(Material* newMaterial);
    bool AddPropertySet(std::uint32_t index, MaterialPropertySet* set);
    void Rebuild();
    HRESULT SetTextureProperty(std::uint32_t propertyId, RenderTexture* texture);
    HRESULT SetWaveformProperty(std::uint32_t propertyId, const Waveform& wave);
    HRESULT SetBoolProperty(std::uint32_t propertyId, bool value);
    HRESULT SetIntegerProperty(std::uint32_t propertyId, std::uint32_t value);

    DID materialId = InvalidDID;
    std::uint32_t category = 1;
    std::vector<DID> propertySetIds;
    bool flagA = true;
    bool collisionExcluded = false;
    Material* material = nullptr;
    std::vector<MaterialPropertySet*> propertySets;
    Material* runtimeMaterial = nullptr;
    bool needsRebuild = true;

private:
    HRESULT ApplyScratch(MaterialProperty& scratch);
    void ReleaseRuntime();
};

// Values of an instance's property sets that its material has no definition for, counted at
// every rebuild over the whole process: such a value cannot reach any pass, and a data set
// that sets one holds less than the instance expects. Main thread only.
std::uint64_t CountUndefinedInstanceProperties();

// Releases the instance the holder holds (when any) and stores a new, unbound instance in it, or
// null when memory runs out (the old one is released all the same). Answers the new holder.
MaterialInstance* RenewMaterialInstance(MaterialInstance*& holder);
