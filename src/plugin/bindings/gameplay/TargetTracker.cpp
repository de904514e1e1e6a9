#include "plugin/bindings/gameplay/TargetTracker.h"

#include <new>

namespace {

TargetTracker* g_tracker = nullptr;

} // namespace

void TargetTracker::RecordTarget(InstanceID entity, InstanceID target)
{
    if (entity == kInvalidEntityInstanceID) return;
    if (target != kInvalidEntityInstanceID)
        m_targets.Set(entity, target);
    else
        m_targets.RemoveAndDelete(entity);
}

InstanceID TargetTracker::FindTarget(InstanceID entity) const
{
    const InstanceID* target = m_targets.FindValue(entity);
    return target != nullptr ? *target : kInvalidEntityInstanceID;
}

void CreateTargetTracker()
{
    if (g_tracker == nullptr) g_tracker = new (std::nothrow) TargetTracker();
}

TargetTracker* GetTargetTracker()
{
    return g_tracker;
}
