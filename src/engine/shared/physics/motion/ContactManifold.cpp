/*
 * Stores contact points and keeps the removal listeners in step with them. Each change checks
 * whether another point touches the same body, so a body gains the listener with its first point
 * and loses it with its last. The filtered removals go through RemovePoint, while Assign drops all
 * listeners, copies the points and registers again. When the kit reports a removed body, its
 * points are dropped directly. Removal fills the gap with the last point, so indices and order do
 * not survive it.
 */
#include "engine/shared/physics/motion/ContactManifold.h"

#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitPhantom;
using platform::physkit::KitWorldObject;

bool ContactPoint::GetTouchedRef(WorldObjectRef& out) const
{
    return touchedCollidable != nullptr && WorldObjectRef::FromKitObject(*touchedCollidable, out);
}

void ContactPoint::Describe(RefString& out) const
{
    out.AppendFormat("N [%.3f %.3f %.3f] d %.5f Type: %s", static_cast<double>(normal.x), static_cast<double>(normal.y),
                     static_cast<double>(normal.z), static_cast<double>(distance),
                     type == kTypeStart ? "Start" : "Cast");
}

ContactManifold* ContactManifold::CopyOf(const ContactManifold& other)
{
    // The copy starts with one reference, which passes to the caller, and Assign registers it as a
    // listener in its own right.
    auto* copy = new ContactManifold();
    copy->Assign(other);
    return copy;
}

ContactManifold::~ContactManifold()
{
    // A body that still knew this listener would later call a destroyed object.
    StopListeningToAll();
}

bool ContactManifold::AnyPointMatching(ObjectFilter& filter) const
{
    for (std::uint32_t i = m_points.Count(); i-- > 0;) {
        WorldObjectRef touched;
        // A test result of zero means the object passes the filter.
        if (m_points[i].GetTouchedRef(touched) && filter.Test(touched) == 0) return true;
    }
    return false;
}

// An except equal to the count leaves no point out; AddPoint and RemovePoint use it that way.
bool ContactManifold::OthersTouch(const KitWorldObject* body, std::uint32_t except) const
{
    for (std::uint32_t i = 0; i < m_points.Count(); ++i)
        if (i != except && m_points[i].touchedCollidable == body) return true;
    return false;
}

void ContactManifold::Listen(const KitWorldObject* body)
{
    // The points hold const pointers, but listening changes the body's own listeners. A point
    // without a body is skipped.
    if (body != nullptr) const_cast<KitWorldObject*>(body)->AddRemovalListener(this);
}

void ContactManifold::StopListening(const KitWorldObject* body)
{
    if (body != nullptr) const_cast<KitWorldObject*>(body)->RemoveRemovalListener(this);
}

// Each touched body hears of us once, whatever number of points touch it.
void ContactManifold::StopListeningToAll()
{
    // With points on bodies A, B, A only the first two act, so A is dropped once.
    for (std::uint32_t i = 0; i < m_points.Count(); ++i)
        if (!OthersTouchBefore(i)) StopListening(m_points[i].touchedCollidable);
}

void ContactManifold::ListenToAll()
{
    for (std::uint32_t i = 0; i < m_points.Count(); ++i)
        if (!OthersTouchBefore(i)) Listen(m_points[i].touchedCollidable);
}

bool ContactManifold::OthersTouchBefore(std::uint32_t index) const
{
    for (std::uint32_t i = 0; i < index; ++i)
        if (m_points[i].touchedCollidable == m_points[index].touchedCollidable) return true;
    return false;
}

void ContactManifold::Assign(const ContactManifold& other)
{
    if (&other == this) return;
    // The old points name the bodies to leave, so this must run before they are overwritten. A
    // body in both manifolds is left and then joined again.
    StopListeningToAll();
    m_points = other.m_points;
    referencePosition = other.referencePosition;
    ListenToAll();
}

void ContactManifold::AddPoint(const ContactPoint& point)
{
    // Asked before adding, because afterwards the new point itself would count as touching the
    // body.
    const bool known = OthersTouch(point.touchedCollidable, m_points.Count());
    // A refused point must not leave a listener behind.
    if (!m_points.Add(point)) return;
    if (!known) Listen(point.touchedCollidable);
}

void ContactManifold::RemovePoint(std::uint32_t index)
{
    if (index >= m_points.Count()) return;
    // Kept aside because the slot is overwritten before the body is checked again.
    const KitWorldObject* body = m_points[index].touchedCollidable;
    const std::uint32_t last = m_points.Count() - 1;
    if (index != last) m_points[index] = m_points[last];
    m_points.RemoveAt(last);
    if (!OthersTouch(body, m_points.Count())) StopListening(body);
}

void ContactManifold::ReplacePoint(std::uint32_t index, const ContactPoint& point)
{
    if (index >= m_points.Count()) return;
    const KitWorldObject* old = m_points[index].touchedCollidable;
    // If the new point touches the same body, the listener is removed here and added again below,
    // so one remains.
    if (!OthersTouch(old, index)) StopListening(old);
    m_points[index] = point;
    if (!OthersTouch(point.touchedCollidable, index)) Listen(point.touchedCollidable);
}

void ContactManifold::RemovePointsOfPhantom(const KitPhantom* phantom)
{
    // After a removal the index stays, since the former last point now stands there. With four
    // points, removing index 1 puts point 3 in its place.
    for (std::uint32_t i = 0; i < m_points.Count();) {
        if (m_points[i].phantom == phantom)
            RemovePoint(i);
        else
            ++i;
    }
}

void ContactManifold::RemovePointsMatching(ObjectFilter& filter)
{
    for (std::uint32_t i = 0; i < m_points.Count();) {
        WorldObjectRef touched;
        if (m_points[i].GetTouchedRef(touched) && filter.Test(touched) == 0)
            RemovePoint(i);
        else
            ++i;
    }
}

void ContactManifold::RemovePointsOfOwner(const PhysicsOwnerInfo& owner)
{
    for (std::uint32_t i = 0; i < m_points.Count();) {
        PhysicsOwnerInfo touched;
        const KitWorldObject* body = m_points[i].touchedCollidable;
        // Points without a body, or on a body without owner info, stay.
        if (body != nullptr && ReadOwnerInfo(*body, touched) && touched == owner)
            RemovePoint(i);
        else
            ++i;
    }
}

void ContactManifold::Rebase(const Position& newReference)
{
    // Offsets depend only on the landblock, so a move within it, even to another cell, changes
    // just the reference.
    const bool sameBlock = CellLocation::SameRegion(referencePosition, newReference) &&
                           referencePosition.blockX == newReference.blockX &&
                           referencePosition.blockY == newReference.blockY &&
                           referencePosition.instance == newReference.instance;
    if (!sameBlock) {
        for (ContactPoint& point : m_points)
            point.offset = point.worldLocation.BlockDisplacement(newReference);
    }
    referencePosition = newReference;
}

void ContactManifold::Dump(RefString& out) const
{
    out.AppendFormat("Contact manifold: (%d contacts)\n", static_cast<int>(m_points.Count()));
    for (std::uint32_t i = 0; i < m_points.Count(); ++i) {
        RefString text;
        m_points[i].Describe(text);
        out.AppendFormat("%d. %s\n", static_cast<int>(i + 1), text.CStr());
        out.Append("\n");
    }
}

void ContactManifold::OnKitObjectRemoved(KitWorldObject& object)
{
    // RemovePoint is not used here, since it would deal with the listener itself; all points go
    // first and the listener is dropped once at the end.
    for (std::uint32_t i = 0; i < m_points.Count();) {
        if (m_points[i].touchedCollidable == &object) {
            const std::uint32_t last = m_points.Count() - 1;
            if (i != last) m_points[i] = m_points[last];
            m_points.RemoveAt(last);
        } else {
            ++i;
        }
    }
    object.RemoveRemovalListener(this);
}
