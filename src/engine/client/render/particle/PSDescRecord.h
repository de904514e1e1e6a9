// PSDescRecord: the stored particle system description (data type 30) as the database cache
// holds it: the PSDesc record plus the archive form of the fields the particle systems read.
//
// The archive form here is the interim one: the flags, the box, the sorting priority, the
// clocks, the fade distances, the scale type, the material and per emitter its emission
// values. Keyframes and waveforms stay at their defaults until the described-class form of
// the script descriptions replaces this reader.
#pragma once

#include <cstdint>

#include "engine/client/render/particle/ParticleDescriptions.h"
#include "engine/shared/database/DBObject.h"

class PSDescRecord : public DBObject {
public:
    static constexpr std::uint32_t kDataType = PSDesc::kDataType;
    // The emitters a description may name; a larger count is refused as malformed.
    static constexpr std::uint32_t kMaxEmitters = 64;

    PSDescRecord() = default;

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new PSDescRecord(); }
    bool CopyTo(DBObject& target) const override;

    PSDesc desc;

protected:
    ~PSDescRecord() override = default;
};

// Registers the description's type cache (start-up; true when it is or was registered).
bool RegisterParticleDescriptionType();
