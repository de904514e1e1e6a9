// Particle descriptions filled in code for the factory: Request completes at once unless
// deferred, then on Complete.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/client/render/particle/ParticleFactory.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace particletest {

// A keyframe from its time, its force factor (Mass) and its motion (ControllerType).
inline PEKeyframeDesc Key(float time, float mass, std::uint32_t controller)
{
    PEKeyframeDesc k;
    k.Time = time;
    k.Mass = mass;
    k.ControllerType = controller;
    return k;
}

// Holds one reference to each record in the map until its destructor. References returned by Add
// point into heap records, so later additions do not move them.
class TestDescriptions final : public ParticleDescriptionSource {
public:
    ~TestDescriptions() override
    {
        for (auto& [did, record] : records)
            record->Release();
    }
    PSDesc& Add(std::uint32_t did)
    {
        auto* record = new PSDescRecord();
        record->SetDID(did);
        records[did] = record;
        return record->desc;
    }
    // A hit adds a reference that passes to the caller; an unknown id gives null. Both count in
    // finds.
    PSDescRecord* Find(std::uint32_t did) override
    {
        ++finds;
        const auto it = records.find(did);
        if (it == records.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
    void Request(PSDescParticleSystem& system, bool unregistered) override
    {
        ++requests;
        if (!deferred) {
            ParticleDescriptionSource::Request(system, unregistered);
            return;
        }
        // The raw pointer takes no reference, so a deferred system must stay alive until Complete.
        pending.push_back({&system, unregistered});
    }
    void Complete()
    {
        // The list is moved out first, so a Request made from within OnDescriptionLoaded lands in
        // pending for the next Complete instead of growing the vector being walked. An id without
        // a record is delivered as null.
        auto list = std::move(pending);
        pending.clear();
        for (auto& [system, unregistered] : list)
            system->OnDescriptionLoaded(Find(system->descriptionId), unregistered);
    }

    std::map<std::uint32_t, PSDescRecord*> records;
    std::vector<std::pair<PSDescParticleSystem*, bool>> pending;
    bool deferred = false;
    int finds = 0;
    int requests = 0;
};

} // namespace particletest
