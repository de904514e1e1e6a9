/*
 * Runs the physics of one landblock: the constructor builds a kit world, registers it and pulls in
 * the landblock's entities, and the destructor undoes this in a strict order. Owned bodies and
 * phantoms enter through methods that file their owner in a registry before the kit gets the
 * object. Step advances the kit, lets the monitors react, then calls the synced owners whose
 * bodies moved. Presences take a separate path: a keyed map owns them, and removals leave
 * time-ordered records by which late messages are recognised. The installed neighbours object
 * supplies the clock and hears when the world becomes occupied or vacated.
 */
#include "engine/shared/physics/world/PhysicsWorld.h"

#include <algorithm>
#include <vector>

#include "core/time/Clock.h"
#include "engine/shared/physics/monitor/MonitorSystem.h"
#include "engine/shared/physics/monitor/ShadowMessages.h"
#include "engine/shared/physics/world/PhysicsSystem.h"
#include "engine/shared/physics/world/RigidBodyKinds.h"
#include "engine/shared/physics/world/WorldObjectType.h"

using platform::physkit::KitAabb;
using platform::physkit::KitBackEnd;
using platform::physkit::KitMessageClass;
using platform::physkit::KitPhantom;
using platform::physkit::KitRigidBody;
using platform::physkit::KitWorld;
using platform::physkit::KitWorldObject;
using platform::physkit::KitWorldSettings;

// --- Neighbours -------------------------------------------------------------------------------------

namespace physics_neighbours_detail {
PhysicsWorldNeighbours g_default;
PhysicsWorldNeighbours* g_installed = nullptr;
} // namespace physics_neighbours_detail

double PhysicsWorldNeighbours::GetCurrentTime()
{
    return GetCurrentTimeSeconds();
}

// The default object stands in while none is installed, so callers use the result without a null
// check.
PhysicsWorldNeighbours& GetPhysicsWorldNeighbours()
{
    return physics_neighbours_detail::g_installed != nullptr ? *physics_neighbours_detail::g_installed
                                                             : physics_neighbours_detail::g_default;
}

// Keeps a bare pointer and takes no ownership: the object must live until another is installed,
// and passing null brings the default back.
void SetPhysicsWorldNeighbours(PhysicsWorldNeighbours* neighbours)
{
    physics_neighbours_detail::g_installed = neighbours;
}

namespace {
PresenceCounts g_presenceCounts;
} // namespace

PresenceCounts GetPresenceCounts() noexcept
{
    return g_presenceCounts;
}

// --- Construction and destruction --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const CellLocation& landblock, KitBackEnd backEnd) : m_landblock(landblock)
{
    KitWorldSettings settings;
    settings.broadPhaseWorldAabb =
        KitAabb{{-kWorldHalfSize, -kWorldHalfSize, -kWorldHalfSize}, {kWorldHalfSize, kWorldHalfSize, kWorldHalfSize}};
    settings.solverIterations = 4;
    settings.solverTau = 0.6f;
    settings.solverDamp = 1.0f;
    settings.collisionTolerance = 0.1f;
    settings.gravity = {0.0f, 0.0f, -9.8f};
    m_kitWorld = std::make_unique<KitWorld>(settings, backEnd);

    m_filter = std::make_unique<WorldCollisionFilter>();
    // The kit world gets a bare pointer while m_filter keeps ownership, so the filter has to
    // outlive the kit world; the destructor resets them in that order.
    m_kitWorld->SetCollisionFilter(m_filter.get());
    m_kitWorld->SetBorderHandler([](KitWorldObject& object) {
        // An owned body stays where it is (its owner decides); others get the kit's handling.
        if (object.GetProperty(kKitPropertyOwner) != 0) return;
        platform::physkit::ReportKitMessage(KitMessageClass::Warning, platform::physkit::kKitMsgBodyLeftWorld,
                                            "Body left the broadphase", __FILE__, __LINE__);
    });

    // The kit world and its filter are ready before the world is registered, and registration
    // comes before the entities are added, so a lookup by key during their insertion can already
    // find this world. If the key is taken, this world goes on unregistered.
    if (PhysicsSystem* system = PhysicsSystem::GetService()) system->AddWorld(this);
    PhysicsWorldNeighbours& neighbours = GetPhysicsWorldNeighbours();
    const CellLocation key = m_landblock.ToCellLocation();
    neighbours.NotifyPhysicsWorldCreated(key);
    std::vector<PhysicsBodyOwner*> entities;
    entities.reserve(512);
    neighbours.CollectPhysicsEntities(key, entities);
    // The collected entities are added from last to first, and null entries are skipped.
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        if (*it != nullptr) neighbours.AddToPhysicsWorld(**it, *this);
    // The shadow messages addressed to the landblock reach it while its world is here.
    m_messageTarget = RegisterLandblockMessageTarget(key);
    if (MonitorSystem* monitors = MonitorSystem::GetService()) {
        monitors->OnKitWorldCreated(*this);
        // The monitors that cover the landblock send their shadows into the world now there.
        monitors->OnCellLoaded(key);
    }
}

PhysicsWorld::~PhysicsWorld()
{
    // Set before any owner is called: the Remove methods then leave the registries alone and just
    // take the objects out of the kit. The registries are cleared together at the end.
    m_destroying = true;
    UnregisterLandblockMessageTarget(m_messageTarget);
    m_messageTarget = nullptr;
    // This list, not the numbering of the enum, decides the order: keyframed owners are asked
    // before phantom owners. An owner filed in two registries is called once for each.
    static constexpr Registry kOrder[] = {kMobileOwners, kClassOneOwners, kSyncedOwners, kKeyframedOwners,
                                          kPhantomOwners};
    for (Registry registry : kOrder) {
        // The owners are copied out first, so the calls below don't run while an iterator into the
        // registry is open.
        std::vector<PhysicsBodyOwner*> owners;
        for (auto it = m_registries[registry].Begin(); it != m_registries[registry].End(); ++it)
            owners.push_back(it->key);
        for (PhysicsBodyOwner* owner : owners)
            owner->RemoveFromPhysicsWorld(*this);
    }
    // Takes the first entry afresh on each pass, because erasing it ends the iterator. The steps
    // match a RemovePresence without force, with the presence's own stamp as the recorded one, so
    // the neighbours still hear of the last counted presence leaving.
    while (!m_presences.IsEmpty()) {
        auto it = m_presences.Begin();
        PhysicsPresence* presence = it->value;
        delete m_presences.Erase(it);
        ++g_presenceCounts.removed;
        presence->removalStamp = 1;
        TakeOutOfKitWorld(*presence);
        CountDown(*presence);
        RecordRemoval(presence->key, presence->stamp);
        presence->ReleaseKitObjects();
        delete presence;
    }
    if (PhysicsSystem* system = PhysicsSystem::GetService()) {
        // A world whose key was already taken was not registered. Without this comparison, its
        // destruction would unregister the other world that holds the key.
        if (system->GetWorld(m_landblock.ToCellLocation()) == this) system->RemoveWorld(this);
    }
    // The explicit resets matter: m_filter is declared after m_kitWorld, so default member
    // destruction would free the filter first, while the kit world still points to it.
    m_kitWorld.reset();
    m_filter.reset();
    m_removals.ClearAll();
    for (OwnerSet& registry : m_registries)
        registry.Clear();
    m_syncedOwners.clear();
    m_syncedBodies.clear();
}

// --- Presences ----------------------------------------------------------------------------------------

PhysicsPresence* PhysicsWorld::FindPresence(const RecordKey& key) const
{
    PhysicsPresence* const* found = m_presences.FindValue(key);
    return found != nullptr ? *found : nullptr;
}

bool PhysicsWorld::WasRecentlyRemoved(const RecordKey& key, std::uint32_t stamp) const
{
    if (const PhysicsPresence* presence = FindPresence(key)) return IsNewerStamp(presence->stamp, stamp);
    const RemovalList::Node* removal = m_removals.Find(key);
    if (removal == nullptr) return false;
    // A message whose stamp is not newer than the recorded removal is a stale copy of it.
    const double now = GetPhysicsWorldNeighbours().GetCurrentTime();
    return !IsNewerStamp(removal->payload.stamp, stamp) && removal->payload.time + kRemovalMemorySeconds > now;
}

double PhysicsWorld::GetRemovalTime(const RecordKey& key) const
{
    const RemovalList::Node* removal = m_removals.Find(key);
    return removal != nullptr ? removal->payload.time : -1.0;
}

// Ownership passes to the world once the map has taken the record. A false result can therefore
// mean two things: the record was refused and still belongs to the caller, or the map holds it but
// the kit did not take its object. Comparing FindPresence's result with the record tells them
// apart.
bool PhysicsWorld::AddPresence(PhysicsPresence* presence)
{
    if (presence == nullptr || m_presences.Contains(presence->key)) return false;
    if (!m_presences.Insert(presence->key, presence)) return false;
    ++g_presenceCounts.added;
    // The key is live again, so its old removal record must not mark later messages as stale.
    m_removals.RemoveAndDelete(presence->key);
    PurgeRemovals();
    // Notifies on the step from 0 to 1 alone; a second counted presence raises the count to 2 in
    // silence.
    if (presence->counted && ++m_countedPresences == 1) {
        ++g_presenceCounts.occupied;
        GetPhysicsWorldNeighbours().NotifyWorldOccupied(m_landblock.ToCellLocation());
    }
    if (presence->phantom != nullptr) return m_kitWorld->AddPhantom(presence->phantom) != nullptr;
    if (presence->body != nullptr) return m_kitWorld->AddEntity(presence->body, true) != nullptr;
    return false;
}

// Returns true when a presence was actually removed. The presence leaves the map first, then the
// kit world, then the count, and its kit objects are released last, once the kit world no longer
// holds them. With force, no removal is recorded.
bool PhysicsWorld::RemovePresence(const RecordKey& key, std::uint32_t removalStamp, std::uint32_t sequenceStamp,
                                  bool force)
{
    PhysicsPresence* presence = nullptr;
    if (auto* node = m_presences.Remove(key)) {
        presence = node->value;
        delete node;
    }
    if (presence != nullptr) {
        ++g_presenceCounts.removed;
        presence->removalStamp = removalStamp;
        TakeOutOfKitWorld(*presence);
        CountDown(*presence);
        if (!force) RecordRemoval(key, sequenceStamp);
        presence->ReleaseKitObjects();
        delete presence;
        PurgeRemovals();
        return true;
    }
    // A remove for an absent key is still recorded, so that an older message arriving later can be
    // recognised. If a fresh record already covers this stamp, it stays as it is and its 20
    // seconds are not extended.
    if (!force && !WasRecentlyRemoved(key, sequenceStamp)) {
        m_removals.RemoveAndDelete(key);
        RecordRemoval(key, sequenceStamp);
    }
    PurgeRemovals();
    return false;
}

void PhysicsWorld::TakeOutOfKitWorld(PhysicsPresence& presence)
{
    if (presence.phantom != nullptr)
        m_kitWorld->RemovePhantom(presence.phantom);
    else if (presence.body != nullptr)
        m_kitWorld->RemoveEntity(presence.body);
}

void PhysicsWorld::CountDown(const PhysicsPresence& presence)
{
    // The test for a count above zero keeps the unsigned counter from wrapping round.
    if (presence.counted && m_countedPresences > 0 && --m_countedPresences == 0) {
        ++g_presenceCounts.vacated;
        GetPhysicsWorldNeighbours().NotifyWorldVacated(m_landblock.ToCellLocation());
    }
}

// Keeps one record per key and the list in ascending time, which PurgeRemovals relies on. The new
// record goes before the first strictly later one: with times 5, 8 and 12 and now at 8, it lands
// between 8 and 12. If the node can't be allocated, the removal goes unrecorded.
void PhysicsWorld::RecordRemoval(const RecordKey& key, std::uint32_t stamp)
{
    const double now = GetPhysicsWorldNeighbours().GetCurrentTime();
    m_removals.RemoveAndDelete(key);
    auto* node = new (std::nothrow) RemovalList::Node(key, RemovalPayload{stamp, now});
    if (node == nullptr) return;
    RemovalList::Node* later = m_removals.Head();
    while (later != nullptr && !(later->payload.time > now))
        later = RemovalList::Next(later);
    m_removals.InsertBefore(node, later);
}

void PhysicsWorld::PurgeRemovals()
{
    const double now = GetPhysicsWorldNeighbours().GetCurrentTime();
    while (RemovalList::Node* head = m_removals.Head()) {
        // Times ascend, so the first record young enough ends the purge. A record made at 100
        // survives a purge at exactly 120 and goes at the next one after that, although
        // WasRecentlyRemoved already ignores it at 120.
        if (!(now > head->payload.time + kRemovalMemorySeconds)) break;
        m_removals.RemoveAndDelete(head->key);
    }
}

// --- Bodies ---------------------------------------------------------------------------------------------

PhysicsBodyOwner* PhysicsWorld::OwnerOf(const KitWorldObject& object)
{
    PhysicsOwnerInfo info;
    if (!ReadOwnerInfo(object, info)) return nullptr;
    return static_cast<PhysicsBodyOwner*>(info.owner);
}

PhysicsWorld::OwnerSet* PhysicsWorld::RegistryForBody(const KitWorldObject& object)
{
    PhysicsBodyOwner* owner = OwnerOf(object);
    if (owner == nullptr) return nullptr;
    // The class is read both when a body is added and when it is removed, so an owner must keep
    // its class while its body is here, or the removal looks in another registry. Any other class
    // gives null: the body still enters the kit world, but its owner is not filed.
    switch (owner->GetMobilityClass()) {
    case 3: return &m_registries[kMobileOwners];
    case 1: return &m_registries[kClassOneOwners];
    case 2: return &m_registries[kSyncedOwners];
    default: return nullptr;
    }
}

// A second body of the same owner returns false here, which keeps m_syncedOwners free of
// duplicates.
bool PhysicsWorld::InsertOwner(OwnerSet& registry, PhysicsBodyOwner* owner)
{
    if (!registry.InsertKey(owner)) return false;
    if (&registry == &m_registries[kSyncedOwners]) m_syncedOwners.push_back(owner);
    return true;
}

void PhysicsWorld::EraseOwner(OwnerSet& registry, PhysicsBodyOwner* owner)
{
    if (!registry.RemoveAndDelete(owner) || &registry != &m_registries[kSyncedOwners]) return;
    // The copy-back's order is nobody's concern, so the last owner takes the place of the one
    // that goes.
    DropSyncedBodies(owner);
    for (std::size_t i = 0; i < m_syncedOwners.size(); ++i) {
        if (m_syncedOwners[i] != owner) continue;
        m_syncedOwners[i] = m_syncedOwners.back();
        m_syncedOwners.pop_back();
        return;
    }
}

void PhysicsWorld::AddSyncedBody(KitRigidBody& body, PhysicsBodyOwner* owner)
{
    m_syncedBodies.push_back(SyncedBody{&body, owner, 0});
    // The slot is the index plus one, because 0 means that a body has no entry.
    body.SetUserSlot(static_cast<std::uint32_t>(m_syncedBodies.size()));
}

// Fills the gap with the last entry and renumbers that body. Dropping index 1 of 4 moves the entry
// from index 3 to index 1, and its slot changes from 4 to 2. When the last entry itself is
// dropped, i equals the new size and its slot stays 0.
void PhysicsWorld::DropSyncedSlot(std::size_t i)
{
    m_syncedBodies[i].body->SetUserSlot(0);
    m_syncedBodies[i] = m_syncedBodies.back();
    m_syncedBodies.pop_back();
    if (i < m_syncedBodies.size()) m_syncedBodies[i].body->SetUserSlot(static_cast<std::uint32_t>(i + 1));
}

void PhysicsWorld::DropSyncedBody(KitRigidBody& body)
{
    const std::uint32_t slot = body.GetUserSlot();
    // The slot alone is not trusted: it must lie in range and its entry must name this very body.
    if (slot != 0 && slot <= m_syncedBodies.size() && m_syncedBodies[slot - 1].body == &body) DropSyncedSlot(slot - 1);
}

void PhysicsWorld::DropSyncedBodies(const PhysicsBodyOwner* owner)
{
    for (std::size_t i = 0; i < m_syncedBodies.size();) {
        // The index stays put after a drop, since the former last entry now sits there and has yet
        // to be checked.
        if (m_syncedBodies[i].owner == owner)
            DropSyncedSlot(i);
        else
            ++i;
    }
    // Clears the owner instead of erasing it, because CopyBackMovedBodies may be walking m_toSync
    // by index at this moment; its loop skips nulls.
    std::replace(m_toSync.begin(), m_toSync.end(), const_cast<PhysicsBodyOwner*>(owner),
                 static_cast<PhysicsBodyOwner*>(nullptr));
}

bool PhysicsWorld::AddOwnedBody(KitRigidBody* body)
{
    if (body == nullptr) return false;
    OwnerSet* registry = RegistryForBody(*body);
    PhysicsBodyOwner* owner = registry != nullptr ? OwnerOf(*body) : nullptr;
    if (registry != nullptr) InsertOwner(*registry, owner);
    const bool added = m_kitWorld->AddEntity(body, true) != nullptr;
    // The body gets a copy-back entry only if the kit took it and its owner belongs to the synced
    // registry.
    if (added && registry == &m_registries[kSyncedOwners]) AddSyncedBody(*body, owner);
    return added;
}

bool PhysicsWorld::AddOwnedPhantom(KitPhantom* phantom)
{
    if (phantom == nullptr) return false;
    if (PhysicsBodyOwner* owner = OwnerOf(*phantom)) m_registries[kPhantomOwners].InsertKey(owner);
    return m_kitWorld->AddPhantom(phantom) != nullptr;
}

bool PhysicsWorld::AddKeyframedBody(KitRigidBody* body)
{
    if (body == nullptr) return false;
    if (PhysicsBodyOwner* owner = OwnerOf(*body)) m_registries[kKeyframedOwners].InsertKey(owner);
    return m_kitWorld->AddEntity(body, true) != nullptr;
}

bool PhysicsWorld::RemoveOwnedBody(KitRigidBody* body)
{
    if (body == nullptr) return true;
    // During destruction the registries are left as they are, since the destructor empties them
    // itself.
    if (!m_destroying)
        if (OwnerSet* registry = RegistryForBody(*body)) EraseOwner(*registry, OwnerOf(*body));
    m_kitWorld->RemoveEntity(body);
    return true;
}

bool PhysicsWorld::RemoveOwnedPhantom(KitPhantom* phantom)
{
    if (phantom == nullptr) return true;
    if (!m_destroying)
        if (PhysicsBodyOwner* owner = OwnerOf(*phantom)) m_registries[kPhantomOwners].RemoveAndDelete(owner);
    m_kitWorld->RemovePhantom(phantom);
    return true;
}

bool PhysicsWorld::RemoveKeyframedBody(KitRigidBody* body)
{
    if (body == nullptr) return true;
    if (!m_destroying)
        if (PhysicsBodyOwner* owner = OwnerOf(*body)) m_registries[kKeyframedOwners].RemoveAndDelete(owner);
    m_kitWorld->RemoveEntity(body);
    return true;
}

// Doesn't read the owner, so it suits bodies whose owner is no PhysicsBodyOwner.
bool PhysicsWorld::AddBody(KitRigidBody* body)
{
    m_kitWorld->AddEntity(body, true);
    return true;
}

bool PhysicsWorld::RemoveBody(KitRigidBody* body)
{
    if (body != nullptr) DropSyncedBody(*body);
    m_kitWorld->RemoveEntity(body);
    return true;
}

void PhysicsWorld::AddCellBodies(void* cell, CellShapeSource& source, const Position& frame)
{
    if (CellEntityBody* body = CreateCellEntityBody(cell, source, frame)) {
        m_kitWorld->AddEntity(body, true);
        // Gives up the factory's reference once the body has been handed to the kit world, which
        // keeps its own.
        body->RemoveReference();
    }
    if (CellPhantomBody* body = CreateCellPhantomBody(cell, source, frame)) {
        m_kitWorld->AddEntity(body, true);
        body->RemoveReference();
    }
}

std::size_t PhysicsWorld::RefreshEntityPositions()
{
    std::vector<PhysicsBodyOwner*> entities;
    entities.reserve(512);
    GetPhysicsWorldNeighbours().CollectLandblockEntities(m_landblock.ToCellLocation(), entities);
    std::size_t refreshed = 0;
    for (PhysicsBodyOwner* owner : entities) {
        if (owner == nullptr) continue;
        owner->NormalizeStoredPosition();
        ++refreshed;
    }
    return refreshed;
}

bool PhysicsWorld::IsRegistered(Registry registry, const PhysicsBodyOwner* owner) const
{
    return registry < kRegistryCount && m_registries[registry].Contains(const_cast<PhysicsBodyOwner*>(owner));
}

void PhysicsWorld::Step(float dt)
{
    m_kitWorld->Step(dt);
    // The monitors run before the copy-back, so at this point the synced owners have not yet taken
    // over the new poses.
    if (MonitorSystem* monitors = MonitorSystem::GetService()) monitors->OnKitWorldStepped(*this);
    CopyBackMovedBodies();
}

void PhysicsWorld::CopyBackMovedBodies()
{
    // Only the bodies the step may have moved: a body asleep through it stands where its owner
    // last copied it from. The owners are found before any is called, as an owner's copy may
    // change what the world holds; an owner that leaves meanwhile is cleared from the list.
    ++m_steps;
    m_toSync.clear();
    for (const platform::physkit::KitMovedEntity& moved : m_kitWorld->GetMovedEntities()) {
        const std::uint32_t slot = moved.userSlot;
        // Slot 0 marks a body without an entry. The range and body checks below reject slots that
        // don't match the current table.
        if (slot == 0 || slot > m_syncedBodies.size()) continue;
        SyncedBody& synced = m_syncedBodies[slot - 1];
        // Incrementing m_steps first makes the first step number 1, so a new entry's 0 can't match
        // it. A body listed twice in one step is queued once.
        if (synced.body != moved.body || synced.copiedAt == m_steps) continue;
        synced.copiedAt = m_steps;
        m_toSync.push_back(synced.owner);
    }
    // An owner of two bodies that both moved is called once.
    if (m_syncedBodies.size() != m_syncedOwners.size() && m_toSync.size() > 1) {
        std::sort(m_toSync.begin(), m_toSync.end());
        m_toSync.erase(std::unique(m_toSync.begin(), m_toSync.end()), m_toSync.end());
    }
    // Each owner is its own allocation, out of the cache by now: fetch a few owners ahead, so
    // the walk waits for none of them.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < m_toSync.size(); ++i) {
        if (i + kAhead < m_toSync.size() && m_toSync[i + kAhead] != nullptr) __builtin_prefetch(m_toSync[i + kAhead]);
        // The entry is read anew on each pass, because an earlier owner's call may have cleared
        // it.
        if (PhysicsBodyOwner* owner = m_toSync[i]) owner->SyncFromPhysicsBody();
    }
    m_toSync.clear();
}
