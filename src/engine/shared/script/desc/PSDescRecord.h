// PSDescRecord: the stored particle system description (data type 30) as the database cache
// holds it: the PSDesc record in its stored form (ParticleDescriptions.h).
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

    PSDesc desc;
    // The id of the material the stored description was resolved against (0: none).
    std::uint32_t resolvedMaterial = 0;

protected:
    ~PSDescRecord() override = default;
};

// Registers the description's type cache (start-up; true when it is or was registered).
bool RegisterParticleDescriptionType();
