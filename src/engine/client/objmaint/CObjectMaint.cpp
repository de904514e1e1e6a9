/*
 * Decides what happens to each message addressed to a world object: apply it, start a creation, or
 * hold it until the object can take it. A create message may pass through the deferred list, the
 * position queue and the landblock queue before CreateClientObject starts the entity;
 * OnCreationComplete then replays what was held under that id. Departure works through a timer, so
 * an object that returns in time keeps its entity. Update drives the queues and timers under a
 * time budget, while the player id, set by RecvNotice_SetPlayerID, gates the creation of other
 * objects.
 */
#include "engine/client/objmaint/CObjectMaint.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Set by Attach and cleared in the destructor, not in Detach, so Get still returns the instance
// after a Detach.
CObjectMaint* g_objectMaint = nullptr;

// Takes a snapshot of the keys so that a loop can insert into or remove from the map as it goes. A
// key in the snapshot may be gone by the time it is reached, so loops whose body can remove other
// entries look it up again.
template <class Map> std::vector<std::uint64_t> KeysOf(const Map& map)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(map.Count());
    for (auto it = map.Begin(); it != map.End(); it.Next()) keys.push_back(it->key);
    return keys;
}

} // namespace

CObjectMaint::CObjectMaint(ObjectMaintWorld& world, FrameTiming& timing) : m_world(world), m_timing(timing) {}

CObjectMaint::~CObjectMaint()
{
    StopHearingLandblocks();
    // If another instance has attached since, the global and the sink belong to it and are left
    // alone.
    if (g_objectMaint == this) {
        g_objectMaint = nullptr;
        if (GetMessageSink() == this) SetMessageSink(nullptr);
    }
}

CObjectMaint* CObjectMaint::Get()
{
    return g_objectMaint;
}

bool CObjectMaint::Attach()
{
    g_objectMaint = this;
    // From here on this object is the message sink; the destructor takes it out again if it is
    // still the one installed.
    SetMessageSink(this);
    // Entities that wait for their landblock are placed again when it becomes resident.
    if (m_landblockService == nullptr) {
        m_landblockService = GetBlockResidencyManager();
        // The listener is added only when no service is remembered, so a second Attach does not
        // register it twice. If no service existed the pointer stays null and a later Attach tries
        // again.
        if (m_landblockService != nullptr) m_landblockService->AddListener(&m_landblockListener);
    }
    return true;
}

bool CObjectMaint::Detach()
{
    m_world.SetLocalPlayerID(kInvalidEntityInstanceID);
    Clear();
    StopHearingLandblocks();
    ClearDeferredMessages();
    return true;
}

void CObjectMaint::StopHearingLandblocks()
{
    // Only the service still installed is alive to be told.
    if (m_landblockService != nullptr && m_landblockService == GetBlockResidencyManager())
        m_landblockService->RemoveListener(&m_landblockListener);
    // Forgetting the service lets a later Attach register the listener afresh.
    m_landblockService = nullptr;
}

// --- Delivery -------------------------------------------------------------------------------

HRESULT CObjectMaint::DeliverSingle(NetMessage* message, const MessageSendOptions& options)
{
    // The paths below read the type from the message, so a null one goes to the base class before
    // anything touches it.
    if (message == nullptr) return MessageDispatcher::DeliverSingle(message, options);
    if (!IsEntityInstanceID(options.destination.address)) return DeliverToService(message, options);
    const int handled = DeliverToEntity(message, options);
    // DeliverToEntity answers 0 for handled, 1 for deferred until the object exists, and -1 for
    // not its concern; the last falls through to the base dispatcher.
    if (handled == 0) return S_OK;
    if (handled == 1) return S_FALSE;
    return MessageDispatcher::DeliverSingle(message, options);
}

// Observes character messages without consuming them: the result is 0 whatever the type.
int CObjectMaint::RecordHook(NetMessage& message, const MessageSendOptions&)
{
    switch (message.GetTypeId()) {
    case kMsgCharacterSet: m_world.NoticeRecordKind(0x10, kMsgCharacterSet); break;
    case kMsgCharacterCreationFailed: m_world.NoticeRecordKind(0x0E, kMsgCharacterCreationFailed); break;
    case kMsgCharacterCreated: m_world.NoticeRecordKind(0x26, kMsgCharacterCreated); break;
    default: break;
    }
    return 0;
}

HRESULT CObjectMaint::FilterSourcedMessage(NetMessage* message, const MessageSendOptions& options)
{
    if (message == nullptr) return MessageDispatcher::FilterSourcedMessage(message, options);
    switch (message->GetTypeId()) {
    case kMsgObjectEnterBundle:
    case kMsgLeaveAOI:
    case kMsgNetObjectEnterBundle:
    case kMsgCreateObject:
    case kMsgEntityPositionEvent:
        // For these object messages the source names the object concerned. Without one there is
        // nothing to deliver to; an entity source is delivered by that id, and another kind of
        // source takes the base class path.
        if (options.source == kInvalidMessageAddress) return kMsgNoTarget;
        if (IsEntityInstanceID(options.source)) return DeliverSourced(message, options);
        break;
    default: break;
    }
    return MessageDispatcher::FilterSourcedMessage(message, options);
}

// The order of the tests matters: bundles and create messages must be taken before the test for a
// missing object, because they are what brings the object into being.
int CObjectMaint::DeliverToEntity(NetMessage* message, const MessageSendOptions& options)
{
    const InstanceID id = options.destination.address;
    const std::uint32_t type = message->GetTypeId();
    if (type == kMsgNetObjectEnterBundle || type == kMsgObjectEnterBundle) {
        auto* received = dynamic_cast<ObjectEnterBundle*>(message);
        // The type id promised a bundle but the object is not one, so the base dispatcher gets it.
        if (received == nullptr) return -1;
        if (type == kMsgObjectEnterBundle) {
            HandleEnterAOIEvent(received, options);
            return 0;
        }
        // A bundle from the network is repacked under the local type so that both kinds take the
        // same path. Adopt takes over the reference that new created; empty items are dropped.
        auto bundle = MsgRef<ObjectEnterBundle>::Adopt(new ObjectEnterBundle(kMsgObjectEnterBundle));
        for (const ObjectEnterBundle::Item& item : received->items) {
            if (item.message) bundle->Append(item.message.Get(), 1000, 0);
        }
        HandleEnterAOIEvent(bundle.Get(), options);
        return 0;
    }
    if (type == kMsgCreateObject) {
        const InstanceID player = m_world.GetLocalPlayerID();
        // While the player is unknown, creations wait under the invalid id, which
        // RecvNotice_SetPlayerID replays. Once the id is known but the player's entity is missing,
        // they wait under the player's id and are replayed when that creation succeeds. The
        // player's own create message passes straight through.
        if (player == kInvalidEntityInstanceID) {
            DeferMessage(kInvalidEntityInstanceID, id, message);
        } else if (player != id && m_world.FindEntity(player) == nullptr) {
            DeferMessage(player, id, message);
        } else {
            HandleCreateObject(id, message);
        }
        return 0;
    }
    // FindClientObject also returns null during a creation, so a leave or position event that
    // arrives then waits for the creation to finish. Replays carry word 0 and therefore are not
    // deferred here a second time.
    if (FindClientObject(id) == nullptr && options.word != 0) {
        DeferMessage(id, id, message);
        return 1;
    }
    if (type == kMsgLeaveAOI) {
        HandleLeaveAOIEvent(id);
        return 0;
    }
    // A departing object does not take the position now; the world keeps it for the case that the
    // object returns. If the cast fails the event falls through as not handled.
    if (type == kMsgEntityPositionEvent && m_pendingRemoval.Contains(id)) {
        if (auto* event = dynamic_cast<EntityPositionEvent*>(message)) {
            m_world.StorePendingPosition(id, event);
            return 0;
        }
    }
    return -1;
}

HRESULT CObjectMaint::DeliverToService(NetMessage* message, const MessageSendOptions& options)
{
    const std::uint32_t type = message->GetTypeId();
    if (type == kMsgSetAliasID) {
        if (auto* alias = dynamic_cast<SetAliasIDMessage*>(message)) m_aliasId = alias->alias;
        if (ObjectMaintPeer* peer = GetRoute(options.source)) peer->ResetSequence();
        // Messages held so far are dropped together with the old sequence when a new alias
        // arrives.
        ClearDeferredMessages();
    } else if (type == kMsgResetFirstSequence) {
        if (ObjectMaintPeer* peer = GetRoute(options.source)) peer->ResetFirstSequence();
    }
    if (options.destination.address == kServerServiceID) {
        // The options are const and belong to the caller, so the new destination is written into a
        // copy.
        MessageSendOptions copy = options;
        copy.destination.address = kAliasServiceID;
        return MessageDispatcher::DeliverSingle(message, copy);
    }
    return MessageDispatcher::DeliverSingle(message, options);
}

// Matches whole ids, not ranges: 0x0600000000000402 lies between the two ids of the first test and
// still gets 0xFFFB.
std::uint16_t CObjectMaint::RecipientNumber(InstanceID id)
{
    if (id == 0x0600000000000403ull || id == 0x0600000000000401ull) return 0xFFFA;
    if (id == 0x070000000000FFF9ull) return 0xFFF9;
    return 0xFFFB;
}

void CObjectMaint::HandleEnterAOIEvent(ObjectEnterBundle* bundle, const MessageSendOptions& options)
{
    const InstanceID id = options.destination.address;
    if (id == m_world.GetLocalPlayerID()) {
        LogPrintfChannel(3, 0, "CObjectMaint::HandleEnterAOIEvent: called for the player.\n");
    }
    // A creation for this id is already wanted or running. The whole bundle waits under the
    // object's own id and comes back through ReplayDeferredMessages once the entity exists.
    if (m_creationRequested.Contains(id)) {
        DeferMessage(id, id, bundle);
        return;
    }
    // The object came back before its removal timer ran out. Both the mark and the timer must go,
    // or Update would destroy the entity that has just returned.
    if (m_pendingRemoval.Contains(id)) {
        m_pendingRemoval.RemoveAndDelete(id);
        m_removalTimers.Remove(id);
        m_world.OnObjectReentered(id);
        // Off while OnCreationSucceeded replays messages, since that method raises the entered
        // notice itself afterwards.
        if (m_notify) {
            if (WorldEntity* entity = FindClientObject(id)) {
                entity->stateFlags |= kFlagEntered;
                m_world.NoticeObjectEntered(id);
            }
        }
    }
    // The bundle stays alive while its sub-messages are handed on.
    const MsgRef<ObjectEnterBundle> keep(bundle);
    // This pass must finish before the first Dispatch: handling a create message may look up its
    // bundle here to find a position event that stands later in the same bundle.
    for (const ObjectEnterBundle::Item& item : bundle->items) {
        if (item.message && item.message->GetTypeId() == kMsgCreateObject) {
            m_createBundles[item.message.Get()] = keep;
        }
    }
    for (const ObjectEnterBundle::Item& item : bundle->items) {
        if (item.message) Dispatch(item.message.Get(), options);
    }
}

// The key names the object being waited for, the target the one the message is for. They differ
// when object X waits for player P: the create message is stored under P with target X, and P's
// creation releases it.
HRESULT CObjectMaint::DeferMessage(InstanceID key, InstanceID target, NetMessage* message)
{
    DeferredEntry* entry = m_deferred.FindValue(key);
    if (entry == nullptr) {
        m_deferred.Insert(key, DeferredEntry{});
        entry = m_deferred.FindValue(key);
        if (entry == nullptr) return E_FAIL;
    }
    // The entry was blocked by OnCreationFailed. The message is dropped, yet the caller gets S_OK,
    // and the creation mark below is not set.
    if (entry->held) return S_OK;
    // Marks the target as awaiting creation, so that bundles for it are deferred and
    // RequestStaleObjects does not ask for it again.
    if (message->GetTypeId() == kMsgCreateObject) m_creationRequested.InsertKey(target);
    const auto* update = (message->GetFlags() & kMessageFlagReplaceable) != 0
                             ? dynamic_cast<const ReplaceableUpdate*>(message)
                             : nullptr;
    // Keeps one replaceable update per kind. The search runs from the newest message back and
    // stops at the first of the same kind: a newer stamp takes over that slot, keeping its place
    // in the replay order, and an older or equal one is discarded.
    if (update != nullptr) {
        for (auto it = entry->messages.rbegin(); it != entry->messages.rend(); ++it) {
            NetMessage* held = it->message.Get();
            if ((held->GetFlags() & kMessageFlagReplaceable) == 0) continue;
            const auto* old = dynamic_cast<const ReplaceableUpdate*>(held);
            if (old == nullptr || old->GetUpdateKind() != update->GetUpdateKind()) continue;
            if (IsNewerUpdateStamp(update->GetUpdateStamp(), old->GetUpdateStamp())) {
                it->message = MsgRef<NetMessage>(message);
                it->target = target;
                it->arrival = m_timing.FrameClock();
            }
            return S_OK;
        }
    }
    entry->messages.push_back(DeferredMessage{target, MsgRef<NetMessage>(message), m_timing.FrameClock()});
    return S_OK;
}

void CObjectMaint::ReplayDeferredMessages(InstanceID key)
{
    DeferredEntry* entry = m_deferred.FindValue(key);
    if (entry == nullptr) return;
    // Replays may defer again under the same key, so the list is taken out first.
    std::vector<DeferredMessage> messages = std::move(entry->messages);
    // Removing the entry also lifts its held and requested flags, so later messages for this key
    // start a fresh entry.
    m_deferred.RemoveAndDelete(key);
    for (const DeferredMessage& held : messages) {
        MessageSendOptions options;
        options.flags = kOptionReplayed;
        // Word 0 tells DeliverToEntity not to defer the message again merely because the object is
        // missing. A create message can still be deferred, under the player's id for example.
        options.word = 0;
        options.destination = MessageAddress::Single(held.target);
        Dispatch(held.message.Get(), options);
    }
}

// Counts messages rather than entries, so an entry that only blocks a failed object adds nothing.
std::uint32_t CObjectMaint::GetDeferredMessageCount() const
{
    std::uint32_t count = 0;
    for (auto it = m_deferred.Begin(); it != m_deferred.End(); it.Next()) {
        count += static_cast<std::uint32_t>(it->value.messages.size());
    }
    return count;
}

// --- Creation -------------------------------------------------------------------------------

bool CObjectMaint::FindObjectPosition(InstanceID id, NetMessage* createMessage, bool useBundle, Position& out) const
{
    // Deferred events arrived on their own and are searched newest first, so the latest position
    // wins over the one in the bundle. When nothing is found, out is left untouched.
    if (const DeferredEntry* entry = m_deferred.FindValue(id)) {
        for (auto it = entry->messages.rbegin(); it != entry->messages.rend(); ++it) {
            if (const auto* event = dynamic_cast<const EntityPositionEvent*>(it->message.Get())) {
                out = event->position;
                return true;
            }
        }
    }
    // Update passes false and a null message: the bundle was already searched when the create
    // message came in, so only events deferred since then can help.
    if (!useBundle || createMessage == nullptr) return false;
    const auto found = m_createBundles.find(createMessage);
    if (found == m_createBundles.end()) return false;
    for (const ObjectEnterBundle::Item& item : found->second->items) {
        if (const auto* event = dynamic_cast<const EntityPositionEvent*>(item.message.Get())) {
            out = event->position;
            return true;
        }
    }
    return false;
}

// True means the message was taken, whether the object exists, waits in a queue or is being
// created. False means that CreateClientObject could not start it.
bool CObjectMaint::HandleCreateObject(InstanceID id, NetMessage* createMessage)
{
    if (FindClientObject(id) != nullptr || m_creationIndex.Contains(id)) {
        // A create message that is not the one being created needs its bundle no longer.
        const std::uint32_t* key = m_creationIndex.FindValue(id);
        const CreationRecord* record = key != nullptr ? m_creations.FindValue(*key) : nullptr;
        // The running creation still needs its bundle, which is released when it completes. A
        // duplicate create message has no further use for its own.
        if (record == nullptr || record->createMessage.Get() != createMessage) m_createBundles.erase(createMessage);
        return true;
    }
    m_creationRequested.InsertKey(id);
    Position position;
    const bool found = FindObjectPosition(id, createMessage, true, position);
    const InstanceID player = m_world.GetLocalPlayerID();
    // Without a position another object waits in m_positionQueue, and the first create message is
    // the one kept. The player, or any object while no player is known, goes on without a
    // position.
    if (!found && player != kInvalidEntityInstanceID && id != player) {
        if (!m_positionQueue.Contains(id)) m_positionQueue.Insert(id, MsgRef<NetMessage>(createMessage));
        return true;
    }
    // The object is leaving the position stage. Left in that queue, it would be created a second
    // time by Update.
    m_positionQueue.RemoveAndDelete(id);
    if (m_landblockQueue.Contains(id)) return true;
    if (IsKind2InstanceID(id) && player != kInvalidEntityInstanceID && player != id) {
        // Only ids of this kind wait here, when their known position is not loaded or m_hold is
        // set. The player is exempt, as the test above shows.
        if ((found && !m_world.IsPositionLoaded(position)) || m_hold) {
            m_landblockQueue.Insert(id, MsgRef<NetMessage>(createMessage));
            return true;
        }
    }
    return CreateClientObject(id, createMessage);
}

bool CObjectMaint::CreateClientObject(InstanceID id, NetMessage* createMessage)
{
    const bool isPlayer = id == m_world.GetLocalPlayerID();
    // While this is set, OnCreationComplete parks its answers, because the key that CreateEntity
    // returns is not yet recorded.
    m_inCreate = true;
    const std::uint32_t key = m_world.CreateEntity(id, createMessage, isPlayer ? &m_playerProperties : nullptr, *this);
    m_inCreate = false;
    bool stored = false;
    // Key 0 means that no creation started. A key or id already on record is not overwritten, and
    // the method then reports false.
    if (key != 0 && !m_creations.Contains(key) && !m_creationIndex.Contains(id)) {
        m_creations.Insert(key, CreationRecord{key, id, MsgRef<NetMessage>(createMessage)});
        m_creationIndex.Insert(id, key);
        stored = true;
    }
    // An entity service that answers before returning the key is answered now, once the
    // record exists, so the answer is never lost.
    std::vector<std::pair<std::uint32_t, std::int32_t>> early;
    // Swapped into a local list because handling an answer can replay messages and re-enter this
    // method, which would change the member list during the loop.
    early.swap(m_earlyAnswers);
    for (const auto& [answerKey, result] : early) OnCreationComplete(answerKey, result);
    // True says that the creation was started and recorded, not that it succeeded: an early answer
    // may already have reported a failure and removed the record.
    return key != 0 && stored;
}

void CObjectMaint::OnCreationComplete(std::uint32_t key, std::int32_t hresult)
{
    if (m_inCreate) {
        m_earlyAnswers.emplace_back(key, hresult);
        return;
    }
    // Follows the HRESULT convention: zero and positive values are success, negative ones failure.
    if (hresult >= 0) {
        OnCreationSucceeded(key);
    } else {
        OnCreationFailed(key);
    }
}

bool CObjectMaint::OnCreationSucceeded(std::uint32_t key)
{
    const CreationRecord* found = m_creations.FindValue(key);
    if (found == nullptr) return false;
    // A copy, because the record is removed below while its id and create message are still
    // needed.
    const CreationRecord record = *found;
    const InstanceID id = record.id;
    if (id == m_world.GetLocalPlayerID()) {
        m_world.NoticePlayerObjectCreated(id);
        m_world.StoreCharacterName();
        m_world.NoticePlayerObjectReady();
    }
    // These marks must go before the replay. With m_creationIndex still holding the id,
    // FindClientObject would return null, and with m_creationRequested set, replayed bundles would
    // be deferred once more.
    m_creationRequested.RemoveAndDelete(id);
    m_creations.RemoveAndDelete(key);
    m_creationIndex.RemoveAndDelete(id);
    m_createBundles.erase(record.createMessage.Get());
    // Replayed enter and leave events should change state without notices of their own; the
    // outcome is announced below.
    m_notify = false;
    ReplayDeferredMessages(id);
    ResolveAttachments(id);
    m_notify = true;
    // A replayed leave event may have put the object in m_pendingRemoval already, in which case it
    // is not announced as entered.
    if (IsInAOI(id)) {
        if (WorldEntity* entity = FindClientObject(id)) {
            entity->stateFlags |= kFlagEntered;
            m_world.NoticeObjectEntered(id);
        }
    }
    return true;
}

void CObjectMaint::OnCreationFailed(std::uint32_t key)
{
    const CreationRecord* found = m_creations.FindValue(key);
    if (found == nullptr) return;
    // The id is copied and the bundle released while the record is alive; the removal that follows
    // ends the life of found.
    const InstanceID id = found->id;
    m_createBundles.erase(found->createMessage.Get());
    m_creations.RemoveAndDelete(key);
    m_creationIndex.RemoveAndDelete(id);
    m_world.CancelCreation(key);
    m_creationRequested.RemoveAndDelete(id);
    // Blocks the id: DeferMessage drops further messages for it and RequestStaleObjects does not
    // ask for it. A new create message that reaches HandleCreateObject can still succeed, and the
    // replay after it removes this entry.
    if (DeferredEntry* entry = m_deferred.FindValue(id)) {
        entry->held = true;
    } else {
        DeferredEntry held;
        held.requested = true;
        held.held = true;
        m_deferred.Insert(id, std::move(held));
    }
}

void CObjectMaint::ResolveAttachments(InstanceID parent)
{
    // The matches are collected first because the second loop removes them from the map being
    // walked.
    std::vector<std::pair<InstanceID, MsgRef<EntityPositionEvent>>> ready;
    for (auto it = m_waitingAttachments.Begin(); it != m_waitingAttachments.End(); it.Next()) {
        if (it->value && it->value->relativeTo == parent) ready.emplace_back(it->key, it->value);
    }
    for (const auto& [child, event] : ready) {
        // The entry goes even if the child no longer exists, so a stale attachment is not tried
        // again.
        m_waitingAttachments.RemoveAndDelete(child);
        if (WorldEntity* entity = m_world.FindEntity(child)) m_world.AttachToParent(entity, event.Get());
    }
}

// --- Departure ------------------------------------------------------------------------------

void CObjectMaint::HandleLeaveAOIEvent(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    WorldEntity* entity = FindClientObject(id);
    // A repeated leave event is ignored, which keeps the running timer from being extended.
    if (entity == nullptr || m_pendingRemoval.Contains(id)) return;
    m_world.OnObjectLeaving(entity);
    std::vector<WorldEntity*> children;
    m_world.ListAttachedChildren(entity, children);
    for (WorldEntity* child : children) {
        if ((child->stateFlags & kFlagCreatedHere) == 0) continue;
        m_world.OnObjectLeaving(child);
        // Remembers how the child was attached, so that ResolveAttachments can join it again when
        // the parent is next created. Adopt takes over the reference returned; a child without a
        // record is skipped.
        auto event = MsgRef<EntityPositionEvent>::Adopt(m_world.GetAttachmentRecord(child));
        if (event) m_waitingAttachments.Set(child->instanceID, event);
    }
    // A departing object no longer waits for a landblock or for a parent.
    m_unplaced.RemoveAndDelete(id);
    m_waitingAttachments.RemoveAndDelete(id);
    m_pendingRemoval.InsertKey(id);
    // Nothing in the client raises the departing object's removal event, and without a timer
    // the object would stay for good: the timer starts with the departure, and a removal
    // event, should one come, starts it again.
    ScheduleRemoval(id);
    if (m_notify) {
        entity->stateFlags &= ~kFlagEntered;
        m_world.NoticeObjectLeft(entity);
    }
}

// The return value tells whether the event type was the expected one, even when the object is not
// leaving. For a departing object the old deadline is replaced by a newly drawn one.
bool CObjectMaint::RescheduleRemoval(std::uint32_t eventType, InstanceID id)
{
    if (eventType != 0x2000) return false;
    if (m_pendingRemoval.Contains(id)) {
        m_removalTimers.Remove(id);
        ScheduleRemoval(id);
    }
    return true;
}

void CObjectMaint::ScheduleRemoval(InstanceID id)
{
    // The random part spreads out objects that leave together. With the frame timer at 100 and a
    // draw of 30 the object is due at 130, and Update destroys it in the first frame whose timer
    // is above 130.
    const double due = m_timing.FrameTimer() + m_timing.RandomInRange(kRemovalDelayLow, m_removalHigh);
    m_removalTimers.Schedule(id, due);
}

// Covers the departure and placement records only; creations and the two creation queues are left
// as they are.
void CObjectMaint::ForgetTraces(InstanceID id)
{
    m_removalTimers.Remove(id);
    m_pendingRemoval.RemoveAndDelete(id);
    m_unplaced.RemoveAndDelete(id);
    m_waitingAttachments.RemoveAndDelete(id);
}

void CObjectMaint::ForgetClientObject(InstanceID id)
{
    WorldEntity* entity = FindClientObject(id);
    if (entity == nullptr) return;
    // An object not created here counts as live regardless of its entered flag; one created here
    // is live only once it has entered. This avoids a left notice for an object never announced.
    const bool live = (entity->stateFlags & kFlagCreatedHere) == 0 || (entity->stateFlags & kFlagEntered) != 0;
    if (live && m_notify) {
        m_world.NoticeObjectLeft(entity);
        entity->stateFlags &= ~kFlagEntered;
    }
    ForgetTraces(id);
}

// Unlike ForgetClientObject this cleans up even when no entity is found, and it also drops a
// create message still waiting for a position.
void CObjectMaint::ForgetTrackedObject(InstanceID id)
{
    if (WorldEntity* entity = FindClientObject(id)) {
        const bool live = (entity->stateFlags & kFlagCreatedHere) == 0 || (entity->stateFlags & kFlagEntered) != 0;
        if (live && m_notify) {
            m_world.NoticeObjectLeft(entity);
            entity->stateFlags &= ~kFlagEntered;
        }
    }
    ForgetTraces(id);
    m_positionQueue.RemoveAndDelete(id);
}

// --- Queries --------------------------------------------------------------------------------

WorldEntity* CObjectMaint::FindClientObject(InstanceID id)
{
    // An entity whose creation is unfinished is hidden, even if the world already knows it, so
    // that callers defer its messages instead of applying them too early.
    if (!IsEntityInstanceID(id) || m_creationIndex.Contains(id)) return nullptr;
    return m_world.FindEntity(id);
}

bool CObjectMaint::IsInAOI(InstanceID id)
{
    return FindClientObject(id) != nullptr && !m_pendingRemoval.Contains(id);
}

// Objects in the landblock queue or in a running creation do not count as tracked.
bool CObjectMaint::IsTracked(InstanceID id) const
{
    return m_positionQueue.Contains(id) || m_pendingRemoval.Contains(id) || m_waitingAttachments.Contains(id) ||
           m_unplaced.Contains(id);
}

void CObjectMaint::DeferAttachment(InstanceID child, EntityPositionEvent* event)
{
    // A later attachment for the same child replaces the earlier one.
    m_waitingAttachments.Set(child, MsgRef<EntityPositionEvent>(event));
}

void CObjectMaint::ListPendingCreations(std::vector<InstanceID>& out) const
{
    out.clear();
    // Lists creations already started; objects still waiting in a queue are not included.
    for (auto it = m_creations.Begin(); it != m_creations.End(); it.Next()) out.push_back(it->value.id);
}

// --- Routes ---------------------------------------------------------------------------------

void CObjectMaint::SetRoute(ObjectMaintPeer* peer, InstanceID routeId)
{
    // The invalid id stands for the default peer, which GetRoute returns for ids without a route
    // of their own.
    if (routeId == kInvalidEntityInstanceID) {
        m_defaultPeer = peer;
        return;
    }
    for (auto& route : m_routes) {
        if (route.first == routeId) {
            // A null peer keeps the route in place, and GetRoute then returns null for that id
            // rather than the default peer.
            route.second = peer;
            return;
        }
    }
    m_routes.emplace_back(routeId, peer);
}

ObjectMaintPeer* CObjectMaint::GetRoute(InstanceID routeId) const
{
    if (routeId != kInvalidEntityInstanceID) {
        for (const auto& route : m_routes) {
            if (route.first == routeId) return route.second;
        }
    }
    return m_defaultPeer;
}

// --- Notices and landblocks -------------------------------------------------------------------

void CObjectMaint::RecvNotice_SetPlayerID(InstanceID player, const PropertyCollection* properties)
{
    LogPrintfChannel(3, 0, "CObjectMaint::RecvNotice_SetPlayerIDplayer: 0x%016I64X\n", player);
    // The id must be in place before the replay below, or the create messages would be deferred
    // under the invalid id again.
    m_world.SetLocalPlayerID(player);
    // Also set before the replay, since that may create the player, and CreateClientObject hands
    // these properties over. Null resets them, so an earlier character's values do not carry over.
    if (properties != nullptr) {
        m_playerProperties = *properties;
    } else {
        m_playerProperties = PropertyCollection();
    }
    ReplayDeferredMessages(kInvalidEntityInstanceID);
}

// The entities survive the unload: their physics is reset and they wait in m_unplaced until
// OnLandblockLoaded puts them back.
void CObjectMaint::OnLandblockUnloaded(const CellLocation& block)
{
    std::vector<WorldEntity*> entities;
    m_world.ListEntitiesInBlock(block, entities);
    for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
        m_world.ResetEntityPhysics(*it);
        m_unplaced.InsertKey((*it)->instanceID);
    }
}

namespace {

bool IsIncompleteLocation(const CellLocation& l)
{
    return l.region == 0 || l.blockX == kNoBlock || l.blockY == kNoBlock || l.cell == CellInvalid;
}

} // namespace

void CObjectMaint::OnLandblockLoaded(const CellLocation& location)
{
    std::vector<WorldEntity*> collected;
    for (const std::uint64_t id : KeysOf(m_unplaced)) {
        WorldEntity* entity = m_world.FindEntity(id);
        if (entity == nullptr) {
            m_unplaced.RemoveAndDelete(id);
            continue;
        }
        CellLocation where;
        // An entity without a location stays in m_unplaced for a later landblock.
        if (!m_world.GetEntityLocation(entity, where)) continue;
        if (where.blockX != location.blockX || where.blockY != location.blockY || where.instance != location.instance)
            continue;
        // Regions must match unless both locations are incomplete. An entity with region 0 and a
        // loaded location with region 5 but an invalid cell are both incomplete, so equal block
        // and instance are enough.
        const bool bothIncomplete = IsIncompleteLocation(where) && IsIncompleteLocation(location);
        if (!bothIncomplete && where.region != location.region) continue;
        collected.push_back(entity);
    }
    for (WorldEntity* entity : collected) {
        m_world.ReplaceEntity(entity);
        m_unplaced.RemoveAndDelete(entity->instanceID);
    }
}

// --- Per frame ------------------------------------------------------------------------------

void CObjectMaint::Update()
{
    // Converts milliseconds to counter ticks: 5 ms at 10,000,000 ticks per second gives 50,000.
    const std::uint64_t budget =
        static_cast<std::uint64_t>(m_budgetMs * 0.001 * static_cast<double>(m_timing.Frequency()));
    const std::uint64_t start = m_timing.Counter();
    ProcessQueue(0);
    if (m_defaultPeer != nullptr) m_defaultPeer->Service(50);
    for (const auto& route : m_routes) {
        if (route.second != nullptr) route.second->Service(50);
    }

    bool workDone = false;
    for (const std::uint64_t id : KeysOf(m_positionQueue)) {
        // A creation earlier in this loop may have replayed messages that took this entry.
        if (!m_positionQueue.Contains(id)) continue;
        // The entity came into being another way, so the queued create message and its mark are
        // obsolete.
        if (m_world.FindEntity(id) != nullptr) {
            m_positionQueue.RemoveAndDelete(id);
            m_creationRequested.RemoveAndDelete(id);
        } else {
            Position position;
            if (FindObjectPosition(id, nullptr, false, position)) {
                // Holds its own reference, because removing the entry drops the one in the queue.
                const MsgRef<NetMessage> message = *m_positionQueue.FindValue(id);
                m_positionQueue.RemoveAndDelete(id);
                if (HandleCreateObject(id, message.Get())) workDone = true;
            }
        }
        // The budget is checked only after a creation, so at least one ready object gets through
        // even in a slow frame.
        if (workDone && OverBudget(start, budget)) break;
    }
    // m_hold keeps the whole landblock queue waiting. The queue is also left for the next frame
    // when the loop above has used up the budget.
    if (!m_hold && !(workDone && OverBudget(start, budget))) {
        for (const std::uint64_t id : KeysOf(m_landblockQueue)) {
            const MsgRef<NetMessage>* queued = m_landblockQueue.FindValue(id);
            if (queued == nullptr) continue;
            const MsgRef<NetMessage> message = *queued;
            m_landblockQueue.RemoveAndDelete(id);
            if (m_world.FindEntity(id) != nullptr) {
                m_creationRequested.RemoveAndDelete(id);
            } else if (CreateClientObject(id, message.Get())) {
                workDone = true;
            }
            if (workDone && OverBudget(start, budget)) break;
        }
    }

    while (const TimedIdQueue::Node* earliest = m_removalTimers.Earliest()) {
        if (!(m_timing.FrameTimer() > earliest->dueTime)) break;
        // Copied before the pop, which removes the node that earliest points to.
        const InstanceID id = earliest->id;
        m_removalTimers.PopEarliest();
        if (id == kInvalidEntityInstanceID) break;
        if (WorldEntity* entity = m_world.FindEntity(id)) {
            m_world.DestroyEntity(entity, kDestroyReason);
            // Checked after a real destruction only; ids whose entity is already gone cost no
            // budget check and are cleared in the same frame.
            if (OverBudget(start, budget)) break;
        }
    }

    if (m_world.GetLocalPlayerID() != kInvalidEntityInstanceID) RequestStaleObjects();
}

void CObjectMaint::RequestStaleObjects()
{
    // Messages older than this have waited too long for their object, and the object is requested.
    const double threshold = m_timing.FrameClock() - kStaleRequestSeconds;
    for (const std::uint64_t id : KeysOf(m_deferred)) {
        DeferredEntry* entry = m_deferred.FindValue(id);
        if (entry->messages.empty()) {
            // A held entry stays: it is what keeps a failed object's messages out.
            if (!entry->held) m_deferred.RemoveAndDelete(id);
            continue;
        }
        // The front message decides the age, being the first in the list. An entry is asked for
        // once at most, and blocked entries are passed over.
        if (entry->requested || entry->held || !(threshold > entry->messages.front().arrival)) continue;
        entry->requested = true;
        if (!m_creationRequested.Contains(id)) m_world.RequestObject(id);
    }
}

// --- Session clears -----------------------------------------------------------------------------

void CObjectMaint::RemoveAllClientObjects()
{
    std::vector<InstanceID> ids;
    m_world.ListDynamicEntities(ids);
    const InstanceID player = m_world.GetLocalPlayerID();
    WorldEntity* playerEntity = nullptr;
    for (const InstanceID id : ids) {
        // Looked up again for each id, since destroying one entity may have taken others from the
        // list with it.
        WorldEntity* entity = m_world.FindEntity(id);
        if (entity == nullptr) continue;
        if (id == player) {
            playerEntity = entity;
            continue;
        }
        m_world.DestroyEntity(entity, kDestroyReason);
    }
    // The player goes last. If the player id changed while the others were destroyed, the method
    // stops here and leaves entity, queues and deferred messages alone.
    if (playerEntity != nullptr) {
        if (playerEntity->instanceID != m_world.GetLocalPlayerID()) return;
        m_world.DestroyEntity(playerEntity, kDestroyReason);
    }
    Clear();
    ClearDeferredMessages();
}

void CObjectMaint::Clear()
{
    // Running creations are cancelled while their keys are still on record. An answer that comes
    // later finds no record and is ignored.
    for (auto it = m_creations.Begin(); it != m_creations.End(); it.Next()) m_world.CancelCreation(it->key);
    m_creations.Clear();
    m_creationIndex.Clear();
    m_creationRequested.Clear();
    m_positionQueue.Clear();
    m_landblockQueue.Clear();
    // Deferred messages are not part of this; both callers here drop them separately.
    m_createBundles.clear();
}
