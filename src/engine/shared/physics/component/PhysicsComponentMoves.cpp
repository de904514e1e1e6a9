// The moves of a mobile entity's physics component: StartMove, PerformMove, FinishMove and
// CancelMove bracket the swept step of its movement proxy and apply what the step found.
#include "engine/shared/physics/component/PhysicsComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/kit/KitWorldServices.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitPhantom;
using platform::physkit::KitTransform;
using platform::physkit::KitVector;
using platform::physkit::KitWorldObject;

namespace physicscomponent_detail {
void Trace(const RefString& text);
} // namespace physicscomponent_detail

namespace physicsmoves_detail {

using physicscomponent_detail::Trace;

// Null means nobody is told; CheckCellTransition tests it before each call, so running without a
// hook is valid.
OutOfBoundsNoticeHook g_outOfBoundsHook = nullptr;

// The comparisons are strict, so a coordinate exactly at kWorldBound counts as outside, and so
// does a NaN, which fails every comparison.
bool MoveEndInsideBounds(const Vec3& offset)
{
    const float b = PhysicsComponent::kWorldBound;
    return offset.x > -b && offset.x < b && offset.y > -b && offset.y < b && offset.z > -b && offset.z < b;
}

// The frame is left out, so two positions at different points of one cell compare as the same.
bool SameCellAndBlock(const CellLocation& a, const CellLocation& b)
{
    return a.region == b.region && a.blockX == b.blockX && a.blockY == b.blockY && a.cell == b.cell &&
           a.instance == b.instance;
}

} // namespace physicsmoves_detail

using namespace physicsmoves_detail;

void SetOutOfBoundsNoticeHook(OutOfBoundsNoticeHook hook) noexcept
{
    g_outOfBoundsHook = hook;
}

bool HasOutOfBoundsNoticeHook() noexcept
{
    return g_outOfBoundsHook != nullptr;
}

// --- The proxy's view of the component ---------------------------------------------------------------

// The bounds known so far: asking for the shape here would make it before its time.
float PhysicsComponent::ProxyOwner::GetProxyRadius()
{
    // Half the larger horizontal extent; height plays no part. Bounds from (-0.4, -0.3) to (0.4,
    // 0.3) give max(0.8, 0.6) * 0.5 = 0.4.
    const Vec3& lo = m_component.m_boundsMin;
    const Vec3& hi = m_component.m_boundsMax;
    return std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f;
}

bool PhysicsComponent::ProxyOwner::IsProxyKind2()
{
    return IsKind2Entity(m_component.GetEntity());
}

// Rejects only the component's own bodies. Unlike CastAccepts it does not ask the collision
// filter, so ignored entities are still accepted here.
bool PhysicsComponent::ProxyOwner::ProbeAccepts(const KitWorldObject& body)
{
    WorldObjectRef ref;
    if (!WorldObjectRef::FromKitObject(body, ref)) return true;
    return ref.object != &m_component;
}

bool PhysicsComponent::ProxyOwner::IsIgnored(const PhysicsOwnerInfo& other)
{
    // Entity bodies carry their owner as a PhysicsBodyOwner; the reference names the component.
    WorldObjectRef ref(other.owner, other.type, other.instance);
    // For entity types ref.object starts out as the body owner pointer, while the filter and the
    // self test work with the component, so it is resolved and replaced first.
    if (ref.IsEntityType()) {
        auto* component = dynamic_cast<PhysicsComponent*>(other.GetBodyOwner());
        // An entity body whose owner is no physics component is never ignored, so it stays solid.
        if (component == nullptr) return false;
        if (component == &m_component) return true;
        ref.object = component;
    }
    return m_component.GetCollisionFilter().ShouldIgnore(ref);
}

// Null until a first move has made the proxy owner, so callers must be ready for it.
const std::vector<InstanceID>* PhysicsComponent::GetRememberedOverlaps() const noexcept
{
    return m_proxyOwner ? m_proxyOwner->GetRemembered() : nullptr;
}

// The list is made with the first id and holds each id once, whatever number of times it is
// reported.
void PhysicsComponent::ProxyOwner::Remember(InstanceID id)
{
    if (!m_remembered) m_remembered = std::make_unique<std::vector<InstanceID>>();
    if (std::find(m_remembered->begin(), m_remembered->end(), id) == m_remembered->end()) m_remembered->push_back(id);
}

void PhysicsComponent::ProxyOwner::Forget(InstanceID id)
{
    if (!m_remembered) return;
    std::erase(*m_remembered, id);
}

void PhysicsComponent::ProxyOwner::OnContactEnded(const PhysicsOwnerInfo& other)
{
    // The proxy goes before its owner; a phantom released on the way has nobody to tell.
    if (!m_component.m_proxy) return;
    // A contact that has ended must leave no points behind, since StartMove copies this manifold
    // as the state a cancelled move returns to.
    if (ContactManifold* manifold = m_component.m_proxy->GetTracker().GetManifold())
        manifold->RemovePointsOfOwner(other);
}

// Answers from the other component's archived positions; on false, out is left untouched.
bool PhysicsComponent::ProxyOwner::GetEntityPositionAt(const PhysicsOwnerInfo& other, double time, Position& out)
{
    const auto* component = dynamic_cast<const PhysicsComponent*>(other.GetBodyOwner());
    if (component == nullptr) return false;
    out = component->ArchivedPositionAt(time);
    return true;
}

bool PhysicsComponent::ProxyOwner::CastAccepts(const KitWorldObject& body)
{
    WorldObjectRef ref;
    // A body that names no world object cannot be judged by the rules, so it counts as an
    // obstacle.
    if (!WorldObjectRef::FromKitObject(body, ref)) return true;
    // The entity never runs into its own bodies, nor into what its rules ignore.
    if (ref.object == &m_component) return false;
    return !m_component.GetCollisionFilter().ShouldIgnore(ref);
}

// --- Proxy ---------------------------------------------------------------------------------------------------

void PhysicsComponent::MakeMovementProxy()
{
    // One proxy serves all moves; StartMove comes through here each time.
    if (m_proxy) return;
    // The owner is made first because Setup takes a plain pointer to it; it must stay alive as
    // long as the proxy does.
    m_proxyOwner = std::make_unique<ProxyOwner>(*this);
    m_proxy = std::make_unique<MovementProxy>();
    m_proxy->Setup(m_proxyOwner.get());
}

CachingEntityPhantom* PhysicsComponent::CreateProxyPhantom(const Vec3& point)
{
    auto* backed = dynamic_cast<KitBackedShape*>(GetShape());
    // Only a kit-backed shape can give the phantom its geometry; for others the caller gets null.
    if (backed == nullptr) return nullptr;
    // Only the position is filled in, so the phantom does not take over the entity's rotation.
    KitTransform at;
    at.position = KitVector{point.x, point.y, point.z};
    // The phantom caches its overlaps under the entity's collision rules; an ethereal entity keeps
    // the ignored entities as solid contacts, which its pass-through cast meets. It carries the
    // entity's own owner info, so the entity's bodies are never among those contacts.
    const PhysicsOwnerInfo owner{static_cast<PhysicsBodyOwner*>(this),
                                 static_cast<WorldObjectType>(WorldObjectTypeOfKind(m_kind)),
                                 GetEntity() != nullptr ? GetEntity()->instanceID : InstanceID{0}};
    const bool ethereal = m_proxy != nullptr && m_proxy->IsEthereal();
    return CachingEntityPhantom::Create(backed->GetKitShape(), at, owner, m_proxyOwner.get(), ethereal);
}

// --- Moves ----------------------------------------------------------------------------------------------------

void PhysicsComponent::StartMove()
{
    // A second StartMove during an open move changes nothing, which protects the first start
    // position and saved manifold. Each early return in this method leaves kFlagMoving as it was,
    // so after a refused start PerformMove answers kMoveFailed.
    if ((m_flags & kFlagMoving) != 0 || MonitorPassDepth > 0) return;
    if (m_kind != kPhysicsKindMobile) {
        Trace(RefString::FromFormat(
            "PhysicsComponent::StartMove: An entity must be mobile in order to move! Offending object: %s",
            GetEntity() != nullptr ? GetEntity()->Describe().CStr() : "(none)"));
        return;
    }
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    if (!IsPlaced() || manager == nullptr || manager->GetCellWorld(currentPosition) == nullptr) return;
    // Called for its effect, as the result is dropped: the shape has to exist before the option is
    // tested and the proxy is set up.
    GetShape();
    if ((m_options & kOptionNoPhysics) != 0) {
        Trace(RefString::FromFormat(
            "PhysicsComponent::StartMove: An entity must have a physics shape and/or have Physics_NoPhysics not set "
            "or set to false in order to move! Offending object: %s",
            GetEntity() != nullptr ? GetEntity()->Describe().CStr() : "(none)"));
        return;
    }
    if ((m_flags & kFlagMoveLock) != 0) return;
    // Does nothing once a proxy exists, so the Setup call after it is what refreshes the proxy on
    // later moves.
    MakeMovementProxy();
    // The shape is known now: the proxy's radius and slope follow it.
    m_proxy->Setup(m_proxyOwner.get());
    // Steps advance m_moveStart, while currentPosition stays where it is until FinishMove commits
    // the result.
    m_moveStart = currentPosition;
    m_flags |= kFlagMoveStartTaken | kFlagMoving;
    // The manifold as it stands, so a cancelled move can put it back.
    ContactManifold* copy = ContactManifold::CopyOf(*m_proxy->GetTracker().GetManifold());
    // The component holds one reference to its saved copy. FinishMove leaves that copy in place
    // after a successful move, so it is released here when the next one replaces it.
    if (m_savedManifold != nullptr) m_savedManifold->Release();
    m_savedManifold = copy;
    m_flags |= kFlagManifoldPrepared;
}

// May run several times between StartMove and FinishMove: after a step from x = 10 to x = 12 the
// next one starts at 12, while currentPosition still says 10. Flags and reports are added to the
// caller's result and never cleared, so passing the same result again accumulates them.
void PhysicsComponent::PerformMove(const MoveRequest& request, MoveResult& result)
{
    // Tested before kFlagMoving, so a locked entity reports a blocked move rather than a failed
    // one, even though StartMove opened none.
    if ((m_flags & kFlagMoveLock) != 0) {
        result.flags |= kMoveBlocked;
        return;
    }
    if ((m_flags & kFlagMoving) == 0 || MonitorPassDepth > 0) {
        result.flags |= kMoveFailed;
        return;
    }
    if (request.useStartPosition != 0) {
        m_moveStart = request.startPosition;
        m_flags |= kFlagMoveStartTaken;
    }
    // Set before the remaining checks, so a result that fails them still tells where the step
    // would have begun.
    result.position = m_moveStart;
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    if (!IsPlaced() || manager == nullptr || manager->GetCellWorld(currentPosition) == nullptr) {
        result.flags |= kMoveFailed | kMoveNotPlaced;
        return;
    }
    // Only a result that came in already blocked, such as one reused from an earlier step, gets
    // caught here; it is not stepped again.
    if ((result.flags & kMoveBlocked) != 0) return;
    GetShape();
    MoveResult step;
    if (!m_proxy->Move(request, m_moveStart, step)) step.flags |= kMoveFailed;
    // The step returns its end in position, whereas the caller's result keeps the start there and
    // takes the end in resulting.
    result.resulting = step.position;
    result.velocity = step.velocity;
    for (const CollisionReport& report : step.reports)
        result.reports.Add(report);
    result.flags |= step.flags;
    // Needs resulting filled in, and must precede the failure test below: it may add kMoveFailed
    // for an unloaded cell, and then m_moveStart must not advance.
    CheckCellTransition(result);
    if ((result.flags & kMoveFailed) == 0) {
        m_moveStart = result.resulting;
        m_flags |= kFlagMoveStartTaken;
    }
}

// Judges the end of a step and only adds flags to the result. An end outside the world bounds
// raises a notice but no flag, and skips the cell tests.
void PhysicsComponent::CheckCellTransition(MoveResult& result)
{
    const Position& end = result.resulting;
    if (!MoveEndInsideBounds(end.frame.origin)) {
        // Tell the owner once, until a move ends inside again.
        if ((m_flags & kFlagInBounds) != 0) {
            // Cleared even when no hook is installed, so a hook set later hears nothing until the
            // entity has been inside again.
            m_flags &= ~kFlagInBounds;
            if (g_outOfBoundsHook != nullptr && GetEntity() != nullptr)
                g_outOfBoundsHook(GetEntity(),
                                  IsKind2Entity(GetEntity()) ? kNoticeOutOfBoundsKind2 : kNoticeOutOfBounds);
        }
        return;
    }
    m_flags |= kFlagInBounds;
    PhysicsWorldManager* manager = GetPhysicsWorldManager();
    if (manager == nullptr || manager->GetCellWorld(end) == nullptr) {
        // The blocked case goes on to the cell lists and may end up refused as well; the failed
        // case returns at once.
        if (CanEnterCell(end)) {
            result.flags |= kMoveBlocked;
        } else {
            result.flags |= kMoveFailed | kMoveCellUnloaded;
            return;
        }
    }
    // The lists are asked only about a change of cell, so an entity already standing in a
    // forbidden cell can still move within it.
    if (SameCellAndBlock(end, currentPosition)) return;
    if (m_forbiddenCells && CellListed(*m_forbiddenCells, end)) {
        result.flags |= kMoveCellRefused;
        return;
    }
    // Without an allowed list every cell not forbidden is open; with one, a cell missing from it
    // is refused.
    if (m_allowedCells && !CellListed(*m_allowedCells, end)) result.flags |= kMoveCellRefused;
}

void PhysicsComponent::CancelMove()
{
    // The steps never wrote currentPosition, so undoing them means putting back the manifold that
    // StartMove saved.
    m_flags &= ~kFlagMoving;
    if (m_proxy && m_savedManifold != nullptr) m_proxy->RestoreManifold(currentPosition, m_savedManifold);
    m_flags &= ~(kFlagMoveStartTaken | kFlagManifoldPrepared);
}

void PhysicsComponent::FinishMove(const MoveResult& result, double time)
{
    // Under the lock the move stays open: kFlagMoving remains set until a later FinishMove or a
    // CancelMove closes it.
    if ((m_flags & kFlagMoving) == 0 || (m_flags & kFlagMoveLock) != 0) return;
    if (MonitorPassDepth > 0) {
        CancelMove();
        return;
    }
    // Stands before the failure test, so the contact with the edge is entered even when the move
    // is then cancelled.
    if ((result.flags & kMoveCellRefused) == kMoveCellRefused) {
        // The entity ran into the edge of where it may go: a virtual object.
        PhysicsContact edge(WorldObjectRef(nullptr, kWotVirtual, kInvalidEntityInstanceID));
        edge.velocity = result.velocity;
        edge.position = result.resulting;
        EnterContact(edge);
    }
    if ((result.flags & kMoveFailed) != 0) {
        CancelMove();
        return;
    }
    // From here on the move is not undone, and the manifold stays as the steps left it.
    m_flags &= ~kFlagManifoldPrepared;
    if ((result.flags & kMoveBlocked) != 0) {
        // Runs while kFlagMoving is still set, so a StartMove made from inside it would return at
        // once.
        OnMoveBlocked(result.resulting);
        m_flags &= ~kFlagMoving;
        return;
    }
    if (!(result.resulting == currentPosition)) {
        // Kept because SetCurrentPosition overwrites currentPosition, and the choice of body
        // update depends on whether the cell changed.
        const Position old = currentPosition;
        // Zero means the position was taken. On any other answer bodies, contacts and m_lastMove
        // stay untouched, yet the move still ends below.
        if (SetCurrentPosition(result.resulting, 0) == 0) {
            const bool sameBlock = SameCellAndBlock(old, currentPosition);
            UpdateWorldBodies(sameBlock ? 0 : 2);
            UpdateCellBodies();
            // A copy, since the result belongs to the caller. It and the waiting flag are in
            // place, and the bodies updated, before UpdateContacts runs.
            m_lastMove = std::make_unique<MoveResult>(result);
            m_flags |= kFlagReportsWaiting;
            UpdateContacts();
            (void)time; // the client keeps no position history of its moves
        }
    }
    m_flags &= ~(kFlagMoveStartTaken | kFlagMoving);
}
