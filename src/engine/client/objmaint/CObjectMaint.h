// CObjectMaint: keeps the client's world objects in step with the server's area of interest.
//
// It is the process's message sink. Messages for objects that do not exist yet are held per
// object id and replayed (option flag 0x800) once the object exists; a create-object message
// waits until the object's position is known and, for player objects, until its landblock is
// loaded; creations go to the entity service under a per-frame budget that still allows one
// creation per frame; objects that leave the area of interest are destroyed 3 to 13 seconds
// after their departure event unless they come back first. Replaceable updates keep only the
// newest stamp of each kind; an object still missing 30 seconds after its first held message
// is requested from the server once.
//
// Guarantees: the held-message table only grows with what the server sends and is emptied by
// the session clears and the alias message (its size is published through
// GetDeferredMessageCount); a failed creation holds the id so its later messages are
// dropped; bundles skip null sub-messages; ids that are not entity ids go to the base
// delivery. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/container/IdHashMap.h"
#include "core/container/TimedIdQueue.h"
#include "engine/client/objmaint/ObjectMaintMessages.h"
#include "engine/client/objmaint/ObjectMaintNeighbours.h"
#include "engine/shared/cell/block/LandBlock.h"
#include "engine/shared/property/PropertyCollection.h"
#include "net/message/MessageDispatcher.h"

// The well-known service ids of the routing helpers.
inline constexpr InstanceID kServerServiceID = 0x0600000000000400ull;
inline constexpr InstanceID kAliasServiceID = 0x0600000000000008ull;

// Service ids (kinds 6 and 7) are not entity ids; neither is the invalid id.
constexpr bool IsEntityInstanceID(InstanceID id) noexcept
{
    return id != kInvalidEntityInstanceID && InstanceIDKind(id) != 6 && InstanceIDKind(id) != 7;
}

// 16-bit serial-number order of replaceable update stamps: equal is not newer; with d the
// unsigned distance, the larger value is newer when d <= 32767, else the smaller one.
constexpr bool IsNewerUpdateStamp(std::uint16_t incoming, std::uint16_t current) noexcept
{
    if (incoming == current) return false;
    const std::uint16_t d = incoming > current ? static_cast<std::uint16_t>(incoming - current)
                                               : static_cast<std::uint16_t>(current - incoming);
    return d <= 32767 ? incoming > current : incoming < current;
}

class CObjectMaint final : public MessageDispatcher, private ObjectCreationSink {
public:
    // {C42D0804-3206-4B63-91FD-B419567A1D67}
    static constexpr CLSID ClassId = MakeGuid(0xC42D0804, 0x3206, 0x4B63, 0x91FD, 0xB419567A1D67ull);

    // Entity state flags.
    static constexpr std::uint32_t kFlagCreatedHere = 0x40;
    static constexpr std::uint32_t kFlagEntered = 0x08;
    // Option flag of a replayed delivery.
    static constexpr std::uint32_t kOptionReplayed = 0x800;
    static constexpr double kStaleRequestSeconds = 30.0;
    static constexpr float kRemovalDelayLow = 3.0f;
    static constexpr std::int32_t kDestroyReason = 6;

    struct DeferredMessage {
        InstanceID target = kInvalidEntityInstanceID;
        MsgRef<NetMessage> message;
        double arrival = 0.0;
    };
    struct DeferredEntry {
        bool requested = false;
        bool held = false;
        std::vector<DeferredMessage> messages;
    };

    explicit CObjectMaint(ObjectMaintWorld& world, FrameTiming& timing = FrameTiming::Default());

    // Installs the sink and makes this the process's instance.
    bool Attach();
    // Forgets the player, clears the session state and uninstalls.
    bool Detach();
    static CObjectMaint* Get();

    // --- Per frame ------------------------------------------------------------------------
    void Update();
    // The budget of creations and removals per frame, in milliseconds (1.0 by default).
    void SetBudgetMilliseconds(double ms) { m_budgetMs = ms; }
    // The upper bound of the removal grace period (13.0 s by default).
    void SetRemovalDelayHigh(float seconds) { m_removalHigh = seconds; }

    // --- Notices and callbacks ------------------------------------------------------------
    void RecvNotice_SetPlayerID(InstanceID player, const PropertyCollection* properties);
    void OnCreationComplete(std::uint32_t key, std::int32_t hresult) override;
    void OnLandblockLoaded(const CellLocation& location);
    // The landblocks the landblock service told of becoming resident since Attach.
    std::uint32_t GetLandblocksHeard() const { return m_landblocksLoaded; }
    void OnLandblockUnloaded(const CellLocation& block);
    // The departure event (type 0x2000) of a pending removal starts its timer.
    bool RescheduleRemoval(std::uint32_t eventType, InstanceID id);

    // --- Routes ---------------------------------------------------------------------------
    void SetRoute(ObjectMaintPeer* peer, InstanceID routeId);
    ObjectMaintPeer* GetRoute(InstanceID routeId) const;

    // --- Operations other units call ------------------------------------------------------
    WorldEntity* FindClientObject(InstanceID id);
    bool IsInAOI(InstanceID id);
    bool IsTracked(InstanceID id) const;
    void ForgetClientObject(InstanceID id);
    void ForgetTrackedObject(InstanceID id);
    // Drops what is kept about an object (its removal timer, pending removal, re-placement and
    // waiting attachment) without any notice: the entity itself is being taken down.
    void ForgetTraces(InstanceID id);
    void AddUnplacedEntity(InstanceID id) { m_unplaced.InsertKey(id); }
    void RemoveUnplacedEntity(InstanceID id) { m_unplaced.RemoveAndDelete(id); }
    void DeferAttachment(InstanceID child, EntityPositionEvent* event);
    void CancelAttachment(InstanceID child) { m_waitingAttachments.RemoveAndDelete(child); }
    void ListPendingCreations(std::vector<InstanceID>& out) const;
    static bool IsKind2ID(InstanceID id) { return IsKind2InstanceID(id); }
    void RemoveAllClientObjects();
    void Clear();
    void ClearDeferredMessages() { m_deferred.Clear(); }
    bool DropDeferredMessages(InstanceID id) { return m_deferred.RemoveAndDelete(id); }
    HRESULT DeferMessage(InstanceID key, InstanceID target, NetMessage* message);
    void ReplayDeferredMessages(InstanceID key);

    // Routing helpers.
    InstanceID ResolveAlias(InstanceID id) const
    {
        return id == kAliasServiceID && m_aliasId != kInvalidEntityInstanceID ? m_aliasId : id;
    }
    static std::uint16_t RecipientNumber(InstanceID id);
    void SetHoldFlag(bool hold) { m_hold = hold; }

    // --- Inspection -----------------------------------------------------------------------
    std::uint32_t GetDeferredMessageCount() const;
    const DeferredEntry* FindDeferredEntry(InstanceID id) const { return m_deferred.FindValue(id); }
    bool IsPendingRemoval(InstanceID id) const { return m_pendingRemoval.Contains(id); }
    bool IsCreationRequested(InstanceID id) const { return m_creationRequested.Contains(id); }
    const TimedIdQueue& GetRemovalTimers() const { return m_removalTimers; }
    InstanceID GetAliasID() const { return m_aliasId; }
    bool IsWaitingForPosition(InstanceID id) const { return m_positionQueue.Contains(id); }
    bool IsWaitingForLandblock(InstanceID id) const { return m_landblockQueue.Contains(id); }

protected:
    ~CObjectMaint() override;
    HRESULT DeliverSingle(NetMessage* message, const MessageSendOptions& options) override;
    // Announces the account records the session's listeners wait for; never takes a record.
    int RecordHook(NetMessage& message, const MessageSendOptions& options) override;
    // An object's own lifecycle messages (enter, create, position, leave) that name a world
    // object as their source go to that object; those that name no source are refused.
    HRESULT FilterSourcedMessage(NetMessage* message, const MessageSendOptions& options) override;

private:
    // The landblock service's word that a block became resident or was released.
    class LandblockListener final : public ResidencyListener {
    public:
        explicit LandblockListener(CObjectMaint& maint) : m_maint(maint) {}
        void OnResident(const CellLocation& location, const BlockCreationRecord&) override
        {
            ++m_maint.m_landblocksLoaded;
            m_maint.OnLandblockLoaded(location);
        }
        void OnRelease(const CellLocation& location, const BlockReleaseRequest&) override
        {
            m_maint.OnLandblockUnloaded(location);
        }

    private:
        CObjectMaint& m_maint;
    };
    void StopHearingLandblocks();
    LandblockListener m_landblockListener{*this};
    BlockResidencyManager* m_landblockService = nullptr;
    std::uint32_t m_landblocksLoaded = 0;

    struct CreationRecord {
        std::uint32_t key = 0;
        InstanceID id = kInvalidEntityInstanceID;
        MsgRef<NetMessage> createMessage;
    };
    using IdSet = HashTable<HashSetNode<std::uint64_t>>;
    using MessageQueue = IdHashMap<MsgRef<NetMessage>>;

    // 0 consumed, 1 deferred, -1 for the base delivery.
    int DeliverToEntity(NetMessage* message, const MessageSendOptions& options);
    HRESULT DeliverToService(NetMessage* message, const MessageSendOptions& options);
    void HandleEnterAOIEvent(ObjectEnterBundle* bundle, const MessageSendOptions& options);
    bool HandleCreateObject(InstanceID id, NetMessage* createMessage);
    bool CreateClientObject(InstanceID id, NetMessage* createMessage);
    bool FindObjectPosition(InstanceID id, NetMessage* createMessage, bool useBundle, Position& out) const;
    void HandleLeaveAOIEvent(InstanceID id);
    void ScheduleRemoval(InstanceID id);
    bool OnCreationSucceeded(std::uint32_t key);
    void OnCreationFailed(std::uint32_t key);
    void ResolveAttachments(InstanceID parent);
    void RequestStaleObjects();
    bool OverBudget(std::uint64_t start, std::uint64_t budget) const
    {
        return m_timing.Counter() - start >= budget;
    }

    ObjectMaintWorld& m_world;
    FrameTiming& m_timing;
    double m_budgetMs = 1.0;
    float m_removalHigh = 13.0f;

    IdSet m_pendingRemoval{23};
    TimedIdQueue m_removalTimers;
    bool m_notify = true;
    InstanceID m_aliasId = kInvalidEntityInstanceID;
    IdHashMap<DeferredEntry> m_deferred{11, IdHashMap<DeferredEntry>::Growth::Grows};
    HashTable<HashMapNode<std::uint32_t, CreationRecord>> m_creations{11};
    IdHashMap<std::uint32_t> m_creationIndex{11, IdHashMap<std::uint32_t>::Growth::Grows};
    IdSet m_unplaced{23};
    IdSet m_creationRequested{23};
    IdHashMap<MsgRef<EntityPositionEvent>> m_waitingAttachments{11, IdHashMap<MsgRef<EntityPositionEvent>>::Growth::Grows};
    PropertyCollection m_playerProperties;
    MessageQueue m_positionQueue{11, MessageQueue::Growth::Grows};
    bool m_hold = false;
    MessageQueue m_landblockQueue{11, MessageQueue::Growth::Grows};
    ObjectMaintPeer* m_defaultPeer = nullptr;
    std::vector<std::pair<InstanceID, ObjectMaintPeer*>> m_routes;
    // The bundle each create message arrived in.
    std::unordered_map<NetMessage*, MsgRef<ObjectEnterBundle>> m_createBundles;
    // Answers that arrive while CreateEntity has not returned yet.
    bool m_inCreate = false;
    std::vector<std::pair<std::uint32_t, std::int32_t>> m_earlyAnswers;
};
