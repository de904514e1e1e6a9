// PSDescRecord: the stored particle system description (data type 30) as the database cache
// holds it: the PSDesc record in its stored form (ParticleDescriptions.h), and the material
// instance (data type 54) it names, resolved when the cache activates the description. A
// description whose material is missing does not activate, so no system is made from it.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/script/desc/ParticleDescriptions.h"

class PSDescRecord : public DBObject {
public:
    static constexpr std::uint32_t kDataType = PSDesc::kDataType;
    static constexpr std::uint32_t kMaxEmitters = PSDesc::kMaxEmitters;

    PSDescRecord() = default;

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new PSDescRecord(); }
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    // Reports the material to load ahead (flag 0x10).
    void CollectDependencies(DataIDSet& set) override;
    bool Activate() override { return ResolveMaterial(); }
    bool Deactivate() override
    {
        ReleaseMaterial();
        return true;
    }

    // True without a material or with it found; a missing one is recorded as a data error.
    bool ResolveMaterial();
    void ReleaseMaterial();
    DBObject* GetMaterial() const { return m_material; }

    PSDesc desc;
    // The id of the material the stored description was resolved against (0: none).
    std::uint32_t resolvedMaterial = 0;

protected:
    ~PSDescRecord() override { ReleaseMaterial(); }

private:
    DBObject* m_material = nullptr;
};

// Registers the description's type cache (start-up; true when it is or was registered).
bool RegisterParticleDescriptionType();
