/*
 * Keeps up to two lists of nearby kit objects for one moving entity and casts the entity's shape
 * against one of them. The overlap notices fill and empty the lists, and the tracker's verdict
 * decides which list an object enters. RefreshIgnoredOverlaps moves entries when that verdict has
 * changed, and ReleaseBodyFromPhantoms takes a body out of other owners' caches from outside.
 * CastAlong first grows the broadphase box over the whole move, so the lists are current when it
 * reads them.
 */
#include "engine/shared/physics/motion/CachingEntityPhantom.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"

namespace kit = platform::physkit;

namespace entity_phantom {

bool IsSolidContactType(WorldObjectType type)
{
    return type == kWotImmobileEntity || type == kWotMobileEntity || type == kWotRigidBodyEntity;
}

// One bad part disqualifies the whole position; CastAlong then leaves the other body at its
// present place.
bool IsUsablePosition(const Position& p)
{
    return p.region != 0 && p.blockX != kNoBlock && p.blockY != kNoBlock && p.cell != CellInvalid;
}

// Grows both sides of each axis: x from 2 to 5, widened by 0.5, becomes 1.5 to 5.5.
kit::KitAabb Widened(kit::KitAabb box, float by)
{
    box.min = kit::KitVector{box.min.x - by, box.min.y - by, box.min.z - by};
    box.max = kit::KitVector{box.max.x + by, box.max.y + by, box.max.z + by};
    return box;
}

} // namespace entity_phantom

using namespace entity_phantom;

namespace {

// Plain counters shared by all entity phantoms, without locking, so they rely on the main-thread
// rule.
PhantomCastCounts g_phantomCastCounts;

} // namespace

PhantomCastCounts GetPhantomCastCounts() noexcept
{
    return g_phantomCastCounts;
}

CachingEntityPhantom* CachingEntityPhantom::Create(kit::KitShape* shape, const kit::KitTransform& transform,
                                                   const PhysicsOwnerInfo& owner, PhantomOverlapTracker* tracker,
                                                   bool solidContacts)
{
    // The kit's own checks (and its report) first: a phantom of no shape or no box is none.
    kit::KitPhantom* probe = kit::KitPhantom::Create(shape, transform);
    if (probe == nullptr) return nullptr;
    // The probe has served once it is known to exist; its reference is given back and the real
    // phantom is built from the same shape and transform.
    probe->RemoveReference();
    return new CachingEntityPhantom(shape, transform, owner, tracker, solidContacts);
}

CachingEntityPhantom::CachingEntityPhantom(kit::KitShape* shape, const kit::KitTransform& transform,
                                           const PhysicsOwnerInfo& owner, PhantomOverlapTracker* tracker,
                                           bool solidContacts)
    : KitPhantom(shape, transform), m_owner(owner), m_tracker(tracker), m_solidContactsOn(solidContacts),
      m_castTarget(transform.position)
{
    // The info written on the kit object carries the phantom type, by which
    // ReleaseBodyFromPhantoms finds it. m_owner keeps the type the caller passed, and IsOwnInfo
    // compares against that.
    PhysicsOwnerInfo stored = owner;
    stored.type = kWotMobilePhantom;
    WriteOwnerInfo(*this, stored);
}

bool CachingEntityPhantom::IsOwnInfo(const PhysicsOwnerInfo& other) const
{
    return other == m_owner;
}

void CachingEntityPhantom::OnOverlapBegin(kit::KitWorldObject& other)
{
    PhysicsOwnerInfo info;
    // An object without owner info enters neither list.
    if (!ReadOwnerInfo(other, info)) return;
    // A fresh overlap replaces whatever the tracker remembered from an earlier ForgetOverlap.
    if (m_tracker != nullptr && info.instance != kInvalidEntityInstanceID) m_tracker->Forget(info.instance);
    if (!IsIgnored(info)) {
        AddCachedOverlap(other);
        return;
    }
    if (IsOwnInfo(info) || !m_solidContactsOn || !IsSolidContactType(info.type)) return;
    // OnOverlapEnd removes a single entry, so a second one for the same object would be left
    // behind as a stale pointer.
    if (std::find(m_solidContacts.begin(), m_solidContacts.end(), &other) != m_solidContacts.end()) return;
    m_solidContacts.push_back(&other);
}

void CachingEntityPhantom::OnOverlapEnd(kit::KitWorldObject& other)
{
    PhysicsOwnerInfo info;
    // Only the tracker calls need readable owner info. The removals below go by address and run
    // regardless, so no pointer outlives its overlap.
    if (ReadOwnerInfo(other, info) && m_tracker != nullptr) {
        if (info.instance != kInvalidEntityInstanceID) m_tracker->Forget(info.instance);
        m_tracker->OnContactEnded(info);
    }
    if (m_solidContactsOn) {
        for (std::size_t i = m_solidContacts.size(); i-- > 0;) {
            if (m_solidContacts[i] != &other) continue;
            // The last entry fills the gap, so order is not kept: taking A from A, B, C leaves C,
            // B.
            m_solidContacts[i] = m_solidContacts.back();
            m_solidContacts.pop_back();
            break;
        }
    }
    RemoveCachedOverlap(other);
}

void CachingEntityPhantom::ForgetOverlap(kit::KitWorldObject& other)
{
    // The solid contacts are not touched. The broadphase overlap still exists too, so a later
    // RefreshIgnoredOverlaps can cache the object again if the tracker accepts it.
    RemoveCachedOverlap(other);
    PhysicsOwnerInfo info;
    if (m_tracker != nullptr && ReadOwnerInfo(other, info) && info.instance != kInvalidEntityInstanceID)
        m_tracker->Remember(info.instance);
}

void CachingEntityPhantom::RefreshIgnoredOverlaps()
{
    // Removing swaps the last entry into the place, so the same index is examined again.
    std::size_t i = 0;
    while (i < GetCachedOverlapCount()) {
        kit::KitWorldObject* other = GetCachedOverlap(i);
        PhysicsOwnerInfo info;
        // Only an object that can be identified and is now ignored leaves the cache.
        if (other == nullptr || !ReadOwnerInfo(*other, info) || !IsIgnored(info)) {
            ++i;
            continue;
        }
        if (m_solidContactsOn &&
            std::find(m_solidContacts.begin(), m_solidContacts.end(), other) == m_solidContacts.end())
            m_solidContacts.push_back(other);
        RemoveCachedOverlap(*other);
        // To the entity this is an ended contact, although the two objects still overlap.
        if (m_tracker != nullptr) m_tracker->OnContactEnded(info);
    }
    // What the rules no longer ignore comes back into the cache: the kit tells of an overlap
    // only when it begins, and this one began while it was ignored.
    for (kit::KitWorldObject* other : GetBroadphaseOverlaps()) {
        PhysicsOwnerInfo info;
        if (!ReadOwnerInfo(*other, info) || IsIgnored(info) || IsCached(*other)) continue;
        // Taken out of the solid contacts before it is cached, so the object does not stand in
        // both lists; nothing happens if it was not there.
        std::erase(m_solidContacts, other);
        AddCachedOverlap(*other);
    }
}

bool CachingEntityPhantom::IsCached(const kit::KitWorldObject& other) const
{
    for (std::size_t i = 0; i < GetCachedOverlapCount(); ++i)
        if (GetCachedOverlap(i) == &other) return true;
    return false;
}

std::size_t CachingEntityPhantom::CastAlong(const kit::KitVector& target, const PhantomCastSettings& settings,
                                            bool useContacts, double time, std::vector<kit::KitCdPoint>& castHits,
                                            std::vector<kit::KitCdPoint>* startHits)
{
    kit::KitWorld* world = GetWorld();
    // Without a world, neither the cast target nor the counters change.
    if (world == nullptr) return 0;
    m_castTarget = target;
    const kit::KitTransform current = KitWorldObject::GetTransform();
    // Only the side of the box the path points to is stretched. With a path of x -3, a box from 1
    // to 2 becomes -2 to 2, which covers start and end.
    const kit::KitVector path{target.x - current.position.x, target.y - current.position.y,
                              target.z - current.position.z};

    // The box that holds the whole cast, so the overlaps are those the move may meet.
    kit::KitAabb box = Widened(GetShape()->GetAabb(current), world->GetCollisionTolerance() + settings.extraMargin);
    (path.x < 0.0f ? box.min.x : box.max.x) += path.x;
    (path.y < 0.0f ? box.min.y : box.max.y) += path.y;
    (path.z < 0.0f ? box.min.z : box.max.z) += path.z;
    const bool predict = time != kPhantomCastNoTime;
    if (predict) {
        // A body met at its past place may have moved away since, so the box must reach farther to
        // list it. An elapsed 0.2 seconds at speed 10 adds 2 on every side; a time that is not in
        // the past adds nothing.
        const double elapsed = Clock::ReadyFrameTime() - time;
        if (elapsed > 0.0) box = Widened(box, static_cast<float>(kPhantomPredictionSpeed * elapsed));
    }
    // Must come before the lists are read: the overlap notices raised by this update bring them up
    // to date for this move.
    SetBroadphaseBox(box);

    // Only bodies have a surface to meet; other phantoms and monitors are overlaps alone.
    std::vector<kit::KitWorldObject*> list;
    const auto take = [&list](kit::KitWorldObject* other) {
        if (other != nullptr && other->GetBroadPhaseType() == kit::KitBroadPhaseType::Entity) list.push_back(other);
    };
    if (useContacts) {
        for (kit::KitWorldObject* other : m_solidContacts)
            take(other);
    } else {
        for (std::size_t i = 0; i < GetCachedOverlapCount(); ++i)
            take(GetCachedOverlap(i));
    }
    const std::size_t before = castHits.size();
    const std::size_t startBefore = startHits != nullptr ? startHits->size() : 0;
    const CellLocation landblock = GetBodyLandblockKey(*this);
    // Later entries are cast first, which sets the order in which hits are appended.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        kit::KitWorldObject& other = **it;
        kit::KitTransform otherAt = other.GetTransform();
        PhysicsOwnerInfo info;
        Position then;
        // The past place is used only when the tracker knows it and it is usable; otherwise the
        // body stays where it is now. Only the position goes back in time, the rotation stays the
        // present one. The block displacement brings a position from another landblock into the
        // coordinates of this phantom's landblock.
        if (predict && m_tracker != nullptr && ReadOwnerInfo(other, info) && IsEntityWorldObjectType(info.type) &&
            m_tracker->GetEntityPositionAt(info, time, then) && IsUsablePosition(then))
            otherAt.position = KitPose::ToKit(then.GetOffset() + landblock.BlockDisplacement(then));
        world->CastAgainst(*this, current.position, target, other, otherAt, settings.startTolerance, castHits,
                           startHits);
    }
    // Counted even when the list was empty.
    ++g_phantomCastCounts.casts;
    if (predict) ++g_phantomCastCounts.timed;
    if (castHits.size() != before || (startHits != nullptr && startHits->size() != startBefore))
        ++g_phantomCastCounts.meeting;
    // Start hits are not part of the answer.
    return castHits.size() - before;
}

Frame CachingEntityPhantom::GetTransform() const
{
    // The qualified name is needed: a plain GetTransform here would call this method again.
    const kit::KitTransform t = KitWorldObject::GetTransform();
    return Frame(KitPose::FromKit(t.position), KitPose::FromKit(t.rotation));
}

void CachingEntityPhantom::Reset()
{
    // The overlap lists stay, since the phantom has not moved and its overlaps still hold.
    m_mode = false;
    m_castTarget = KitWorldObject::GetTransform().position;
}

void ReleaseBodyFromPhantoms(kit::KitWorldObject& body, bool force)
{
    kit::KitWorld* world = body.GetWorld();
    if (world == nullptr) return;
    PhysicsOwnerInfo info;
    ReadOwnerInfo(body, info);
    // The small margin also finds phantoms just short of touching the body's box.
    const std::vector<kit::KitWorldObject*> near = world->QueryAabb(Widened(body.GetAabb(), 0.1f));
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        // The type property sorts out other objects before the costlier cast.
        if (ReadKitProperty(**it, kKitPropertyType) != kWotMobilePhantom) continue;
        auto* phantom = dynamic_cast<CachingEntityPhantom*>(*it);
        // BelongsTo answers false for null, so a body with a null owner excludes no phantom here.
        if (phantom == nullptr || phantom->BelongsTo(info.owner)) continue;
        // Without force, a phantom that has no tracker keeps the body.
        if (!force && !(phantom->m_tracker != nullptr && phantom->m_tracker->IsIgnored(info))) continue;
        phantom->ForgetOverlap(body);
        if (phantom->m_tracker != nullptr) phantom->m_tracker->OnContactEnded(info);
    }
}
