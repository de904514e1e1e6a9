// TargetTracker: one process-wide record, per entity, of the InstanceID of its current target,
// for scripts that ask an actor for its target. Created when the plug-in manager starts and
// never destroyed; the binding layer hands it each (entity, target) pair it learns of. Main
// thread only.
#pragma once

#include <cstdint>

#include "core/container/IdHashMap.h"
#include "engine/shared/entity/InstanceID.h"

class TargetTracker {
public:
    // Setting a valid target records it; an invalid target removes the entity; an invalid
    // entity changes nothing.
    void RecordTarget(InstanceID entity, InstanceID target);
    // The entity's target, or the invalid id.
    InstanceID FindTarget(InstanceID entity) const;
    std::uint32_t GetCount() const noexcept { return m_targets.Count(); }

private:
    IdHashMap<InstanceID> m_targets;
};

// Makes the tracker unless one exists.
void CreateTargetTracker();
TargetTracker* GetTargetTracker();
