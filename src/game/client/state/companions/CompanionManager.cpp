/*
 * Keeps one record per owner, holding a companion entity, a motion strategy and a ring-buffer
 * trail of where the owner has been. Settings found on an entity or sent by notice create, replace
 * or remove a record. Owner movement adds trail samples, and Update turns the trail into companion
 * positions unless the world is held, when direct placements are queued until a later notice
 * replays them. Engine access goes through a CompanionWorld chosen at construction, so it must be
 * set before the manager is created. The free functions at the end read a settings record and
 * build the companion entity itself.
 */
#include "game/client/state/companions/CompanionManager.h"

#include <new>

#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
// A manager made before any world is set runs over the entities' world, whose motion places
// companions back through the manager.
#include "game/client/state/companions/CompanionEntityWorld.h"

namespace {

// The mode and description are read from the settings record; the owner and settings properties
// are written onto the companion entity when it is created.
constexpr PropertyID kMotionModeProperty = 0x100053C1;
constexpr PropertyID kDescriptionProperty = 0x100053C7;
constexpr PropertyID kCompanionOwnerProperty = 0x100053C6;
constexpr PropertyID kCompanionSettingsProperty = 0x10005F3B;

// A borrowed pointer that is not deleted here. Null selects the entity world.
CompanionWorld* g_world = nullptr;
// Holds one reference, taken in Create and given back by ReleaseGlobal or by the next Create.
CompanionManager* g_manager = nullptr;

} // namespace

// --- Trail ------------------------------------------------------------------------------------

bool CompanionTrail::PushNewest(const TrailPoint& point)
{
    // The newest point sits at m_start and the oldest just before m_end, both wrapping. A full
    // ring has m_start equal to m_end, just like an empty one, so only m_count tells them apart. A
    // full ring refuses the point instead of overwriting, so the caller must drop the oldest
    // first.
    if (m_count >= kCapacity) return false;
    // Newest points grow downwards: from index 0 the next one goes to kCapacity - 1, then
    // kCapacity - 2.
    m_start = m_start == 0 ? kCapacity - 1 : m_start - 1;
    m_points[m_start] = point;
    ++m_count;
    return true;
}

bool CompanionTrail::PushOldest(const TrailPoint& point)
{
    if (m_count >= kCapacity) return false;
    m_points[m_end] = point;
    // m_end is one past the oldest point, so the slot is written first and the index advanced
    // afterwards, the reverse of PushNewest.
    m_end = m_end == kCapacity - 1 ? 0 : m_end + 1;
    ++m_count;
    return true;
}

bool CompanionTrail::DropOldest()
{
    if (m_count == 0) return false;
    // Steps back before clearing, because m_end itself names the free slot after the oldest point.
    m_end = m_end == 0 ? kCapacity - 1 : m_end - 1;
    m_points[m_end] = TrailPoint{};
    --m_count;
    return true;
}

bool CompanionTrail::DropNewest()
{
    if (m_count == 0) return false;
    m_points[m_start] = TrailPoint{};
    m_start = m_start == kCapacity - 1 ? 0 : m_start + 1;
    --m_count;
    return true;
}

void CompanionTrail::Clear()
{
    for (TrailPoint& point : m_points)
        point = TrailPoint{};
    // The indices need only be equal for an empty ring, so m_start may stay where it is.
    m_end = m_start;
    m_count = 0;
}

// --- Life -------------------------------------------------------------------------------------

void CompanionManager::SetWorld(CompanionWorld* world)
{
    // Affects only managers constructed afterwards, since the constructor copies the pointer into
    // m_world.
    g_world = world;
}

bool CompanionManager::UsesEntityWorld() { return g_world == nullptr; }

CompanionManager::CompanionManager() : m_world(g_world != nullptr ? g_world : &GetEntityCompanionWorld())
{
    // These two subscriptions start with the manager. The settings, name and script notices arrive
    // only once SubscribeGameNotices has been called.
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_100000B0, this);
    BindWatcher();
}

CompanionManager::~CompanionManager()
{
    // The world was given this pointer for the hide flag and for updates, so both registrations
    // end before the object goes away.
    if (m_watchedPlayer != kInvalidEntityInstanceID) m_world->WatchHideFlag(m_watchedPlayer, this, false);
    m_watchedPlayer = kInvalidEntityInstanceID;
    if (m_registered) m_world->UnregisterFromUpdates(this);
    m_registered = false;
    // Uses Dismantle and not RemoveOwner, which would erase from m_records during this loop and
    // send a removal notice for each companion destroyed.
    for (auto& [owner, record] : m_records)
        Dismantle(*record);
    m_records.clear();
    m_pending.clear();
}

std::uint32_t CompanionManager::Release() noexcept
{
    // The count is copied to a local because no member may be read once the object has deleted
    // itself.
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

CompanionManager* CompanionManager::Get() noexcept
{
    return g_manager;
}

CompanionManager* CompanionManager::Create()
{
    auto* created = new (std::nothrow) CompanionManager();
    if (created == nullptr) return nullptr;
    if (created != g_manager) {
        // An existing manager is replaced, not reused: the global reference to it is dropped
        // before the new one is stored.
        if (g_manager != nullptr) g_manager->Release();
        created->AddRef();
        g_manager = created;
    }
    // Gives up the creator's own reference, leaving the one AddRef took for g_manager.
    created->Release();
    return g_manager;
}

bool CompanionManager::ReleaseGlobal() noexcept
{
    if (g_manager == nullptr) return false;
    CompanionManager* held = g_manager;
    // Cleared before the release, so Get returns null while the destructor runs and no caller
    // picks up a dying manager.
    g_manager = nullptr;
    held->Release();
    return true;
}

void CompanionManager::SubscribeGameNotices()
{
    ECM_Game35::Subscribe(ECM_Game35::kId_1000048D, this);
    ECM_Game35::Subscribe(ECM_Game35::kId_100004E2, this);
    ECM_Game35::Subscribe(ECM_Game35::kId_100004E3, this);
}

// --- Records ----------------------------------------------------------------------------------

bool CompanionManager::OthersHidden(InstanceID owner) const
{
    const InstanceID player = m_world->LocalPlayer();
    // The local player's own companion is exempt, and with no local player nothing counts as
    // hidden.
    return player != kInvalidEntityInstanceID && owner != player && m_world->HidesOtherCompanions(player);
}

void CompanionManager::ConsiderEntity(InstanceID entity)
{
    std::uint32_t settings = 0;
    // An entity without settings is left alone, so this path does not remove an existing record;
    // an explicit 0 passed to SetCompanionSettings does.
    if (!m_world->ReadSettings(entity, settings) || settings == 0) return;
    SetCompanionSettings(entity, settings);
    // The name comes after the settings because it is applied to the companion, which must already
    // exist.
    if (const StringInfo* name = m_world->ReadCompanionName(entity)) SetCompanionName(entity, *name);
}

void CompanionManager::SetCompanionSettings(InstanceID owner, std::uint32_t settings)
{
    if (const CompanionRecord* record = FindRecord(owner)) {
        // Repeating the same settings keeps the companion and its trail. Any other value tears the
        // record down first: going from 7 to 9 removes and recreates, going from 7 to 0 only
        // removes.
        if (record->settings == settings) return;
        RemoveOwner(owner);
    }
    if (settings != 0) AddOwner(owner, settings);
}

bool CompanionManager::AddOwner(InstanceID owner, std::uint32_t settings)
{
    if (OthersHidden(owner)) return false;
    if (FindRecord(owner) != nullptr || !m_world->EntityExists(owner)) return false;
    auto record = std::make_unique<CompanionRecord>();
    record->settings = settings;
    record->owner = owner;
    TrailPoint first;
    // Sampled before the spawn, so that SpawnCompanion has a trail point at which to place the new
    // companion.
    if (m_world->SampleOwner(owner, first)) record->trail.PushOldest(first);
    // Movement is listened to only if the first sample gave a valid position; otherwise
    // OnOwnerReanchored turns it on later.
    record->movementListener = !record->trail.Empty() && record->trail.Newest().position.IsValid();
    m_world->AttachOwner(owner, this, record->movementListener);
    // The record must be in the map before SpawnCompanion, which looks it up by owner. The local
    // pointer is empty from here on.
    m_records.emplace(owner, std::move(record));
    SpawnCompanion(owner, settings);
    // A failed creation removed the record again; its removal notice is no longer of interest.
    if (FindRecord(owner) == nullptr) return true;
    // One registration serves all records; RemoveOwner ends it when the last one goes.
    if (!m_registered) {
        m_world->RegisterForUpdates(this);
        m_registered = true;
    }
    return true;
}

bool CompanionManager::SpawnCompanion(InstanceID owner, std::uint32_t settings)
{
    if (OthersHidden(owner)) return false;
    const auto found = m_records.find(owner);
    if (found == m_records.end()) return false;
    CompanionRecord& record = *found->second;
    // A companion that already exists is never rebuilt here; the result only tells whether it was
    // made from the same settings.
    if (record.companion != kInvalidEntityInstanceID) return record.settings == settings;
    const std::uint32_t description = m_world->CompanionDescription(record.settings);
    // Without a description the record stays, but with no companion, and Update skips it.
    if (description == 0) return false;
    const InstanceID companion = m_world->CreateCompanion(owner, record.settings, description);
    if (companion == kInvalidEntityInstanceID) {
        // This destroys the record, so the reference to it must not be used afterwards.
        RemoveOwner(owner);
        return false;
    }
    BuildMotion(record, companion);
    if (record.motion != nullptr && !record.trail.Empty())
        record.motion->PlaceDirect(record, companion, record.trail.Newest().position);
    // Sent last, so that receivers find the companion already recorded and, where it has a motion
    // and a trail point, placed.
    ECM_Game35::SendNotice_1000048B(companion);
    return true;
}

void CompanionManager::BuildMotion(CompanionRecord& record, InstanceID companion)
{
    record.companion = companion;
    record.motion.reset();
    // Passing the invalid id is how RemoveCompanion resets a record: the companion and motion are
    // cleared and nothing is built.
    if (companion == kInvalidEntityInstanceID) return;
    const std::uint32_t mode = m_world->MotionMode(record.settings);
    // Only modes 1 and 2 have a strategy. Any other mode leaves motion null, and the companion
    // then stays where it is during Update.
    if (mode == 1 || mode == 2) record.motion = m_world->MakeMotion(mode, record.settings, companion);
}

void CompanionManager::Dismantle(CompanionRecord& record)
{
    // Works like RemoveOwner but leaves the map alone and sends no notice, which lets the
    // destructor call it while iterating.
    if (m_world->EntityExists(record.owner)) m_world->DetachOwner(record.owner, this);
    record.movementListener = false;
    if (record.companion != kInvalidEntityInstanceID && m_world->EntityExists(record.companion))
        m_world->DestroyCompanion(record.companion);
    record.companion = kInvalidEntityInstanceID;
    record.motion.reset();
}

bool CompanionManager::RemoveOwner(InstanceID owner)
{
    const auto found = m_records.find(owner);
    if (found != m_records.end()) {
        CompanionRecord& record = *found->second;
        if (m_world->EntityExists(owner)) m_world->DetachOwner(owner, this);
        record.movementListener = false;
        // A companion that has already vanished is neither destroyed again nor announced; erasing
        // the record is enough.
        if (record.companion != kInvalidEntityInstanceID && m_world->EntityExists(record.companion))
            RemoveCompanion(owner);
        m_records.erase(found);
    }
    if (m_records.empty() && m_registered) {
        m_world->UnregisterFromUpdates(this);
        m_registered = false;
    }
    // The result is true even for an unknown owner: afterwards there is no record either way.
    return true;
}

bool CompanionManager::RemoveCompanion(InstanceID owner)
{
    const auto found = m_records.find(owner);
    if (found == m_records.end()) return false;
    CompanionRecord& record = *found->second;
    // Copied because the notice needs the id and BuildMotion then clears it from the record. The
    // record itself stays in the map.
    const InstanceID companion = record.companion;
    m_world->DestroyCompanion(companion);
    ECM_Game35::SendNotice_10000487(companion);
    BuildMotion(record, kInvalidEntityInstanceID);
    return true;
}

InstanceID CompanionManager::GetCompanion(InstanceID owner) const
{
    const CompanionRecord* record = FindRecord(owner);
    return record == nullptr ? kInvalidEntityInstanceID : record->companion;
}

const CompanionRecord* CompanionManager::FindRecord(InstanceID owner) const
{
    const auto found = m_records.find(owner);
    return found == m_records.end() ? nullptr : found->second.get();
}

void CompanionManager::SetCompanionName(InstanceID owner, const StringInfo& name)
{
    const InstanceID companion = GetCompanion(owner);
    if (companion != kInvalidEntityInstanceID) m_world->SetCompanionName(companion, name);
}

void CompanionManager::RunCompanionScript(InstanceID owner, std::int32_t key)
{
    const InstanceID companion = GetCompanion(owner);
    if (companion != kInvalidEntityInstanceID) m_world->RunCompanionScript(companion, key);
}

// --- Motion -----------------------------------------------------------------------------------

void CompanionManager::PlaceCompanion(InstanceID companion, const Position& position)
{
    if (!position.IsValid() || !m_world->EntityExists(companion)) return;
    if (m_world->IsWorldHeld()) {
        // One companion may be queued several times. The entries are replayed in order, so the
        // last placement wins.
        m_pending.push_back({companion, position});
        return;
    }
    m_world->PlaceCompanion(companion, position);
}

void CompanionManager::Update(float elapsed)
{
    // Time spent held is not accumulated; motion resumes with the next call's elapsed value.
    if (m_world->IsWorldHeld()) return;
    // Nothing called in this loop may add or remove owners, since that would change the map being
    // walked.
    for (auto& [owner, record] : m_records) {
        if (!m_world->EntityExists(owner) || record->companion == kInvalidEntityInstanceID ||
            !m_world->EntityExists(record->companion) || record->trail.Empty() || record->motion == nullptr)
            continue;
        Position target;
        // Three outcomes: true applies the computed position as a move, false with a valid target
        // places the companion there directly, and false with an invalid target leaves it alone.
        if (record->motion->ComputePosition(elapsed, *record, record->companion, target))
            m_world->ApplyCompanionPosition(record->companion, target);
        else if (target.IsValid())
            record->motion->PlaceDirect(*record, record->companion, target);
    }
}

void CompanionManager::OnOwnerMoved(InstanceID owner, const Position& position)
{
    if (!position.IsValid()) return;
    const auto found = m_records.find(owner);
    if (found == m_records.end()) return;
    CompanionTrail& trail = found->second->trail;
    // A move of exactly kMinimumMove is still dropped. The position argument serves only this
    // test; the trail stores the world's own sample.
    if (!trail.Empty() && trail.Newest().position.DistanceTo(position) <= kMinimumMove) return;
    TrailPoint sample;
    if (!m_world->SampleOwner(owner, sample)) return;
    // Samples in states other than 1, 2 and 5 are discarded, so the trail keeps its earlier points
    // meanwhile.
    if (sample.state != 1 && sample.state != 2 && sample.state != 5) return;
    // Makes room first, because PushNewest refuses a point when the ring is full.
    if (trail.Count() == CompanionTrail::kCapacity) trail.DropOldest();
    trail.PushNewest(sample);
}

void CompanionManager::OnOwnerReanchored(InstanceID owner)
{
    if (owner == m_world->LocalPlayer()) return;
    const auto found = m_records.find(owner);
    if (found == m_records.end()) {
        // An owner without a record may have come into reach with settings of its own, so it gets
        // the same check as a new entity.
        ConsiderEntity(owner);
        return;
    }
    CompanionRecord& record = *found->second;
    // The old path no longer leads to the owner, so the trail restarts from one fresh sample and
    // the companion is placed there directly.
    record.trail.Clear();
    TrailPoint sample;
    if (m_world->SampleOwner(owner, sample)) record.trail.PushNewest(sample);
    if (record.motion != nullptr && !record.trail.Empty())
        record.motion->PlaceDirect(record, record.companion, record.trail.Newest().position);
    // Detached before attaching again so that the movement listener is not registered twice.
    if (record.movementListener) m_world->DetachOwnerMovement(owner, this);
    m_world->AttachOwner(owner, this, true);
    record.movementListener = true;
}

void CompanionManager::OnOwnerStopped(InstanceID owner)
{
    if (owner == kInvalidEntityInstanceID || owner != m_world->LocalPlayer()) return;
    const auto found = m_records.find(owner);
    if (found == m_records.end()) return;
    // With an empty trail, Update passes over the companion until the next accepted move, which
    // needs no minimum distance.
    found->second->trail.Clear();
    if (found->second->companion != kInvalidEntityInstanceID) m_world->StopCompanion(found->second->companion);
}

void CompanionManager::OnHideOthersChanged(bool hide)
{
    const InstanceID player = m_world->LocalPlayer();
    if (hide) {
        // Ids are collected first because RemoveOwner erases from the map being read.
        std::vector<InstanceID> others;
        for (const auto& [owner, record] : m_records)
            if (owner != player) others.push_back(owner);
        for (InstanceID owner : others)
            RemoveOwner(owner);
        return;
    }
    // Showing again rebuilds from the entities' own settings; records that already match are left
    // untouched.
    for (InstanceID id : m_world->KnownEntities())
        if (id != player && m_world->EntityExists(id)) ConsiderEntity(id);
}

void CompanionManager::OnEntityAttached(WorldEntity* player)
{
    const InstanceID id = m_world->IdOfSource(reinterpret_cast<Entity*>(player));
    if (id == kInvalidEntityInstanceID) return;
    // The old watch ends first, even if the same player attaches again, so at most one hide flag
    // is watched.
    if (m_watchedPlayer != kInvalidEntityInstanceID) m_world->WatchHideFlag(m_watchedPlayer, this, false);
    m_watchedPlayer = id;
    m_world->WatchHideFlag(id, this, true);
}

void CompanionManager::OnEntityDetached(WorldEntity* player)
{
    const InstanceID id = m_world->IdOfSource(reinterpret_cast<Entity*>(player));
    // The detachment of an entity other than the watched player must not end the watch.
    if (id == kInvalidEntityInstanceID || id != m_watchedPlayer) return;
    m_world->WatchHideFlag(id, this, false);
    m_watchedPlayer = kInvalidEntityInstanceID;
}

// --- Notices ----------------------------------------------------------------------------------

void CompanionManager::RecvNotice_1000048D(std::uint64_t owner, std::int32_t settings)
{
    // The cast keeps the bits, so an id with its top bit set, which arrives as a negative number,
    // is restored. Zero removes the owner's companion.
    SetCompanionSettings(owner, static_cast<std::uint32_t>(settings));
}

void CompanionManager::RecvNotice_100004E2(std::uint64_t owner, NoticeObject* name)
{
    // The notice object must really be a StringInfo, as the cast does not check it.
    if (name != nullptr) SetCompanionName(owner, *static_cast<const StringInfo*>(name));
}

void CompanionManager::RecvNotice_100004E3(std::uint64_t owner, std::int32_t key)
{
    RunCompanionScript(owner, key);
}

void CompanionManager::RecvNotice_100000B0()
{
    std::vector<PendingPlacement> pending;
    // The list is swapped out because PlaceCompanion appends to m_pending if the world is still
    // held, which would disturb a loop over that same vector.
    pending.swap(m_pending);
    for (const PendingPlacement& placement : pending)
        if (m_world->EntityExists(placement.companion)) PlaceCompanion(placement.companion, placement.position);
    // The local player's companion is then placed at the player's current position, overriding any
    // queued placement just replayed for it.
    const InstanceID player = m_world->LocalPlayer();
    const auto found = m_records.find(player);
    if (found == m_records.end()) return;
    CompanionRecord& record = *found->second;
    Position position;
    if (record.motion != nullptr && m_world->EntityExists(record.companion) && m_world->OwnerPosition(player, position))
        record.motion->PlaceDirect(record, record.companion, position);
}

void CompanionManager::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined.
    // Low 5 and high 2 give 0x0000000200000005.
    const InstanceID id = static_cast<InstanceID>(low) | (static_cast<InstanceID>(high) << 32);
    if (m_world->EntityExists(id)) ConsiderEntity(id);
}

void CompanionManager::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Removing the owner may drop the last reference another holder had given up during this
    // delivery; the manager stays alive until the notice is handled.
    AddRef();
    const InstanceID owner = m_world->IdOfSource(source);
    const auto found = m_records.find(owner);
    if (found != m_records.end()) {
        CompanionRecord& record = *found->second;
        // Only the movement listener ends here; RemoveOwner below detaches the rest.
        if (record.movementListener) m_world->DetachOwnerMovement(owner, this);
        record.movementListener = false;
        Position position;
        if (record.companion != kInvalidEntityInstanceID && m_world->EntityExists(record.companion) &&
            m_world->OwnerPosition(owner, position))
            m_world->ApplyCompanionPosition(record.companion, position);
        RemoveOwner(owner); // detaching the owner also ends its 0x1F subscription
    }
    // Must stay the last statement, since it may delete the manager.
    Release();
}

// --- The entity system's side -------------------------------------------------------------

std::uint32_t ReadCompanionDescription(std::uint32_t settings)
{
    if (settings == 0 || settings == InvalidDID) return 0;
    const DBPropertiesRef record(settings);
    std::uint32_t description = 0;
    // The property may be stored as a plain unsigned value or as an enum, so the second form is
    // tried when the first fails.
    if (!record.InqUInt(kDescriptionProperty, description)) record.InqEnum(kDescriptionProperty, description);
    // Both ways of saying "none" become 0, leaving callers a single value to test.
    return description == InvalidDID ? 0 : description;
}

std::uint32_t ReadCompanionMotionMode(std::uint32_t settings)
{
    if (settings == 0 || settings == InvalidDID) return 0;
    const DBPropertiesRef record(settings);
    // Stays 0 when the property is missing, a mode for which BuildMotion makes no strategy.
    std::uint32_t mode = 0;
    record.InqEnum(kMotionModeProperty, mode);
    return mode;
}

InstanceID CreateCompanionEntity(InstanceID owner, std::uint32_t description, std::uint32_t settings)
{
    WorldEntityFactory* factory = GetEntityFactory();
    if (factory == nullptr || description == 0 || description == InvalidDID) return kInvalidEntityInstanceID;
    auto* info = new EntityCreationInfo();
    info->dataID = description;
    WorldEntity* entity = nullptr;
    const HRESULT result = factory->CreateFromCreationInfo(info, &entity, 1);
    // Released before the result is examined, so the failure path gives up the reference too.
    info->Release();
    if (FAILED(result) || entity == nullptr) return kInvalidEntityInstanceID;
    entity->stateFlags |= kCompanionEntityFlag;
    PropertyValue ownerValue(kCompanionOwnerProperty);
    // The owner is stored on the entity itself; if the value cannot be set, the companion is still
    // returned.
    if (ownerValue.SetInstanceID(owner)) EntityProperties::Set(entity, ownerValue);
    PropertyValue settingsValue(kCompanionSettingsProperty);
    if (settings != 0 && settingsValue.SetUInt(settings)) EntityProperties::Set(entity, settingsValue);
    return entity->instanceID;
}
