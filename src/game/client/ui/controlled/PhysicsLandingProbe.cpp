#include "game/client/ui/controlled/PhysicsLandingProbe.h"

void PhysicsLandingProbe::SetPlace(const Position& launcher)
{
    m_place = launcher;
    m_snapper.ForgetCache();
}

bool PhysicsLandingProbe::GroundHeight(const Vec3& at, float searchRange, float& groundZ)
{
    if (!m_place.IsLocationValid()) return false;
    Position probe;
    probe.CopyLocation(m_place);
    probe.SetOffset(at);
    if (!probe.Normalize(false) || !probe.IsValid()) return false;
    const float top = probe.frame.origin.z;
    if (m_snapper.SnapToGround(probe, searchRange, 0) != kGroundSnapped) return false;
    // The answer is a height in the launcher's block: the ground's drop below the probe point.
    groundZ = at.z - (top - probe.frame.origin.z);
    return true;
}
