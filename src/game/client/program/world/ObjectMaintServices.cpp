#include "game/client/program/world/ObjectMaintServices.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/movement/CInterpolationComponent.h"
#include "engine/client/movement/CMovePredictionComponent.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/client/objmaint/CObjectMaint.h"
#include "engine/client/objmaint/EntityOperations.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringTable.h"
#include "game/client/eventmsg/ClientSentMessages.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/notice/GlobalEventHandler.h"
#include "game/client/program/world/EntityMessageServices.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/EventMessage.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/eventmsg/PlayerMoveReport.h"
#include "net/client/ClientNetComponent.h"
#include "net/message/WireMessage.h"
#include "platform/crt/Utf16.h"

HRESULT QueueForServer(NetMessage* message, const MessageSendOptions& options, MessageAddressValue address)
{
    ClientNetService* service = ClientNetService::GetCurrent();
    if (service == nullptr || service->GetConnection() == nullptr) return E_FAIL;
    WireMessage* wire = nullptr;
    const HRESULT packed = PackWireMessage(message, options, &wire);
    if (FAILED(packed)) return packed;
    wire->address = address;
    wire->recipient = CObjectMaint::RecipientNumber(address);
    wire->descriptor = DeliveryDescriptor::Kind1(false);
    const bool queued = service->QueueMessage(wire);
    wire->Release();
    return queued ? S_OK : E_FAIL;
}

MessageAddressValue ServerAddressFor(MessageAddressValue recipient)
{
    const CObjectMaint* maint = CObjectMaint::Get();
    return maint != nullptr ? maint->ResolveAlias(recipient) : recipient;
}

namespace {

// The stop argument of a target move cut short by a teleport (that of a lost source).
constexpr std::uint32_t kStopTeleportedMove = 3;

// Hands the factory's answer of one creation to object maintenance.
class CreationForwarder final : public CountedCreationCallback {
public:
    explicit CreationForwarder(ObjectCreationSink& sink) : m_sink(sink) {}
    void OnEntityCreated(WorldEntity*, std::uint32_t requestNumber, HRESULT result) override
    {
        m_sink.OnCreationComplete(requestNumber, result);
    }

private:
    ~CreationForwarder() = default;
    ObjectCreationSink& m_sink;
};

// A server recipient of the messages the client sends (the well-known ids 0x400 and 0x401):
// a delivery to it is packed and queued on the game connection, whose network side takes the
// recipient number as the current server's connection.
class ServerRecipientTarget final : public MessageTarget {
public:
    explicit ServerRecipientTarget(MessageAddressValue address) : MessageTarget(address) {}
    HRESULT Receive(DeliveryRecord& record) override
    {
        const HRESULT queued = QueueForServer(record.GetMessage(), record.GetOptions(), ServerAddressFor(GetAddress()));
        if (SUCCEEDED(queued)) ++sent;
        return queued;
    }
    std::uint32_t sent = 0;

private:
    ~ServerRecipientTarget() override = default;
};

ResolvedPosition PlacementOf(const Position& position, std::uint32_t set, std::uint32_t cleared)
{
    ResolvedPosition resolved(position);
    resolved.flags = (resolved.flags | set) & ~cleared;
    return resolved;
}

} // namespace

class ObjectMaintServices::World final : public ObjectMaintWorld, public PositionEventWorld {
public:
    // --- Entities -------------------------------------------------------------------------
    WorldEntity* FindEntity(InstanceID id) override { return GetEntityByInstanceID(id); }
    std::uint32_t CreateEntity(InstanceID id, NetMessage* createMessage, const PropertyCollection* playerProperties,
                               ObjectCreationSink& sink) override
    {
        auto* create = dynamic_cast<Msg_0098*>(createMessage);
        WorldEntityFactory* factory = GetEntityFactory();
        if (create == nullptr || !create->object || factory == nullptr) return 0;
        EntityCreationInfo* info = create->object.Get();
        info->flags |= CObjectMaint::kFlagCreatedHere;
        info->instanceID = id;
        if (playerProperties != nullptr) {
            info->initialProperties.CopyValuesFrom(*playerProperties, false);
            info->flags |= 0x02;
        }
        auto* forwarder = new CreationForwarder(sink);
        const std::uint32_t key = factory->CreateFromCreationInfoAsync(info, forwarder, 0);
        forwarder->Release();
        return key;
    }
    void CancelCreation(std::uint32_t key) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->CancelCreationRequest(key);
    }
    void DestroyEntity(WorldEntity* entity, std::int32_t reason) override
    {
        const InstanceID id = entity->instanceID;
        if (WorldEntityFactory* factory = GetEntityFactory()) factory->Destroy(entity, reason);
        if (CObjectMaint* maint = CObjectMaint::Get()) maint->ForgetClientObject(id);
        if (EntityPositionEvents* events = EntityPositionEvents::Get()) events->ForgetEntity(id);
    }
    void ListDynamicEntities(std::vector<InstanceID>& out) override
    {
        if (WorldEntityFactory* factory = GetEntityFactory()) {
            for (WorldEntity* entity : factory->IterateDynamicEntities()) out.push_back(entity->instanceID);
        }
    }
    void ListEntitiesInBlock(const CellLocation& block, std::vector<WorldEntity*>& out) override
    {
        WorldEntityFactory* factory = GetEntityFactory();
        if (factory == nullptr) return;
        for (WorldEntity* entity : factory->IterateAllEntities()) {
            const Position& where = GetEntityPosition(entity);
            if (where.region == block.region && where.blockX == block.blockX && where.blockY == block.blockY &&
                where.instance == block.instance) {
                out.push_back(entity);
            }
        }
    }
    // The entities held in this one (its hierarchy's children), kept for re-attachment when a
    // departing holder comes back.
    void ListAttachedChildren(WorldEntity* entity, std::vector<WorldEntity*>& out) override
    {
        const HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
        if (hierarchy == nullptr) return;
        const HierarchyComponent::ChildMap& children = hierarchy->GetChildren();
        for (auto it = children.Begin(); it != children.End(); ++it)
            if (WorldEntity* child = GetEntityByInstanceID(it->value.id)) out.push_back(child);
    }

    // --- Local player ---------------------------------------------------------------------
    InstanceID GetLocalPlayerID() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        ::GetLocalPlayerID(id);
        return id;
    }
    void SetLocalPlayerID(InstanceID id) override { ::SetLocalPlayerID(id); }
    // The player's name as the texts that name $PLAYERNAME$ without a value of their own show it.
    void StoreCharacterName() override
    {
        StringInfo name;
        RefWString text;
        if (!GetLocalPlayerName(name) || !name.GetText(text, true)) return;
        GlobalStringVariables().Set(kPlayerNameHash, text);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ObjectMaint: the texts' player name is '%s'\n",
                         platform::Utf16ToUtf8Lossy(std::u16string_view(text.CStr(), text.Length())).c_str());
    }

    // --- Positions ------------------------------------------------------------------------
    // A departing object's interpolation forgets the positions it was walking through, and an
    // object with a body comes to rest where it stands, so one that comes back starts from
    // where the server puts it. An unplaced object whose physics still holds a body in a world
    // takes that body's pose instead; the test is ours: a physics component whose moves are not
    // locked and which holds a world body (a locked one keeps the pose it was given).
    void OnObjectLeaving(WorldEntity* entity) override
    {
        if (entity == nullptr) return;
        if (auto* interpolation =
                dynamic_cast<CInterpolationComponent*>(entity->GetComponent(CInterpolationComponent::kComponentType)))
            interpolation->Reset(false);
        if (GetEntityPhysicsFlag(entity)) {
            ::ResetEntityPhysics(entity, 0);
        } else if (PhysicsComponent* physics = GetPhysicsComponent(entity);
                   physics != nullptr && (physics->GetFlags() & PhysicsComponent::kFlagMoveLock) == 0 &&
                   !physics->GetWorldBodies().empty()) {
            physics->SyncFromPhysicsBody();
        }
    }
    void OnObjectReentered(InstanceID id) override
    {
        if (EntityPositionEvents* events = EntityPositionEvents::Get()) events->OnObjectReentered(id);
    }
    void StorePendingPosition(InstanceID id, EntityPositionEvent* event) override
    {
        if (EntityPositionEvents* events = EntityPositionEvents::Get()) events->StorePendingPosition(id, event);
    }
    EntityPositionEvent* GetAttachmentRecord(WorldEntity* entity) override
    {
        EntityPositionEvents* events = EntityPositionEvents::Get();
        return events != nullptr ? events->GetAttachmentRecord(entity) : nullptr;
    }
    void AttachToParent(WorldEntity* entity, EntityPositionEvent* event) override
    {
        if (EntityPositionEvents* events = EntityPositionEvents::Get()) events->AttachToParent(entity, event);
    }
    void ResetEntityPhysics(WorldEntity* entity) override { ::ResetEntityPhysics(entity, 0); }
    void ReplaceEntity(WorldEntity* entity) override
    {
        SetEntityPosition(entity, PlacementOf(GetEntityPosition(entity), kPlaceSkipCheck | kPlaceKeepDependents,
                                              kPlaceAllowAdjust | kPlaceSearchFreeSpot),
                          0);
    }
    bool GetEntityLocation(WorldEntity* entity, CellLocation& out) override
    {
        const Position& where = GetEntityPosition(entity);
        if (!where.IsLocationValid()) return false;
        out.CopyLocation(where);
        return true;
    }
    bool IsPositionLoaded(const Position& position) override
    {
        RezirUza* world = RezirUza::Get();
        return world == nullptr || world->GetBlockLoader().IsPositionLoaded(position);
    }

    // --- Notices and requests -------------------------------------------------------------
    void NoticePlayerObjectCreated(InstanceID id) override
    {
        ECM_Physics::SendNotice_00000003(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    }
    void NoticePlayerObjectReady() override { ECM_Session::SendNotice_LoginFinished(); }
    void NoticeObjectEntered(InstanceID id) override
    {
        ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    }
    // Notice 0x1f to the listeners on the entity itself (a follower's target movement among them).
    void NoticeObjectLeft(WorldEntity* entity) override
    {
        if (entity != nullptr) ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(entity), 0);
    }
    void NoticeRecordKind(std::uint32_t notice, std::uint32_t kind) override
    {
        switch (notice) {
        case 0x0E: ECM_Session::SendNotice_0000000E(kind); break;
        case 0x10: ECM_Session::SendNotice_00000010(kind); break;
        case 0x26: ECM_Session::SendNotice_00000026(kind); break;
        default: break;
        }
    }
    void RequestObject(InstanceID id) override
    {
        SendMsg_00D0(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    }

    // --- Position events ------------------------------------------------------------------
    bool HasPhysicsShape(WorldEntity* entity) override { return GetEntityPhysicsFlag(entity); }
    std::uint8_t GetTeleportStamp(WorldEntity* entity) override
    {
        std::uint8_t stamp = 0;
        GetEntityTeleportStamp(stamp, entity);
        return stamp;
    }
    void SetTeleportStamp(WorldEntity* entity, std::uint8_t stamp) override { SetEntityTeleportStamp(entity, stamp); }
    void PlaceDirectly(WorldEntity* entity, const Position& position) override
    {
        SetEntityPosition(entity, PlacementOf(position, kPlaceSkipCheck | kPlaceKeepDependents,
                                              kPlaceAllowAdjust | kPlaceSearchFreeSpot),
                          0);
    }
    void PlaceResolved(WorldEntity* entity, const Position& position, std::uint32_t flags) override
    {
        ResolvedPosition resolved(position);
        resolved.flags = flags;
        SetEntityPosition(entity, resolved, 0);
    }
    bool IsLocalPlayer(WorldEntity* entity) override { return ::IsLocalPlayer(entity); }
    void SetWorldTrackerPlayer(std::uint32_t word, const Position& position) override
    {
        if (RezirUza* world = RezirUza::Get()) world->GetCellTracker().SetPlayer(word, position);
    }
    // The cameras resolve their target from the player's own position each frame, and the
    // direct placement has just written the heading there.
    void SetCameraHeading(const Position&) override {}
    // An entity the server moves (component 22) walks to each new position through its
    // interpolation; an entity whose moves are predicted here (component 20) drops the moves it
    // predicted from the old position.
    void GiveToComponents(WorldEntity* entity, EntityPositionEvent* event) override
    {
        if (auto* interpolation = dynamic_cast<CInterpolationComponent*>(
                entity->GetComponent(CInterpolationComponent::kComponentType)))
            interpolation->OnPositionEvent(event->position);
        if (auto* prediction = dynamic_cast<CMovePredictionComponent*>(
                entity->GetComponent(CMovePredictionComponent::kComponentType)))
            prediction->OnPositionEvent(event->position);
    }
    // A move towards a target (component 33) that was running when the entity was teleported
    // follows a path from where it no longer is: it stops, as for a lost source.
    void NotifyTeleport(WorldEntity* entity) override { Component33Op1(entity, kStopTeleportedMove); }
    // The world manager waits for the player's new surroundings before letting it back in.
    void PlayerTeleported(std::uint8_t stamp) override
    {
        if (RezirUza* world = RezirUza::Get()) world->PlayerTeleportation_PositionEventReceived(stamp);
    }
    // A position relative to another object puts the entity into that object: an item the
    // server files in the player's inventory becomes the player's child, attached without a
    // placement of its own, which takes it out of the world and is what the inventory's views
    // and watchers hear. The event carries no attachment record, so the entity has no frame on
    // its parent; its relative word is the kind of attachment, and a sender that gives none
    // gets the kind of a held item.
    void AttachRelative(WorldEntity* entity, WorldEntity* parent, EntityPositionEvent* event) override
    {
        if (entity == nullptr || parent == nullptr) return;
        const std::int32_t kind = event != nullptr && event->relativeWord != 0
                                      ? static_cast<std::int32_t>(event->relativeWord)
                                      : kAttachModeAlternateB;
        if (!AttachChild(parent, entity, kind, nullptr))
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ObjectMaint: %s refused %s as its child\n", parent->Describe().CStr(),
                             entity->Describe().CStr());
    }
};

// The server names the local player through the session-start event; object maintenance holds
// every creation until it knows who the player is, so it must hear that notice.
class ObjectMaintServices::PlayerListener final : public ECM_Physics {
public:
    explicit PlayerListener(CObjectMaint& maint) : m_maint(maint) {}
    void RecvNotice_SetPlayerID(std::uint64_t id, PropertyCollection* properties) override
    {
        m_maint.RecvNotice_SetPlayerID(id, properties);
    }

private:
    CObjectMaint& m_maint;
};

// The entities' physics tells object maintenance which entities wait for their landblock.
class ObjectMaintServices::WorldObjectRecords final : public ClientWorldObjectRecords {
public:
    explicit WorldObjectRecords(CObjectMaint& maint) : m_maint(maint) {}
    void RecordPendingPlacement(InstanceID id) override
    {
        m_maint.AddUnplacedEntity(id);
        ++pending;
    }
    void ForgetShapeless(InstanceID id) override { m_maint.RemoveUnplacedEntity(id); }
    bool HoldsEntity(InstanceID id) override { return m_maint.IsTracked(id); }
    // A destroyed object that lived only in the client's area is forgotten as a client
    // object; any other that object maintenance tracked also loses its queued position, and
    // its listeners hear that it left.
    void ForgetEntity(InstanceID id) override
    {
        const WorldEntity* entity = m_maint.FindClientObject(id);
        if (entity != nullptr && (entity->stateFlags & kEntityLiveOnlyInArea) != 0)
            m_maint.ForgetClientObject(id);
        else
            m_maint.ForgetTrackedObject(id);
    }

    std::uint32_t pending = 0;

private:
    CObjectMaint& m_maint;
};

ObjectMaintServices::ObjectMaintServices()
    : m_world(std::make_unique<World>()), m_events(std::make_unique<EntityPositionEvents>(*m_world)),
      m_maint(new CObjectMaint(*m_world)), m_playerListener(std::make_unique<PlayerListener>(*m_maint)),
      m_entityMessages(std::make_unique<EntityMessageServices>()),
      m_records(std::make_unique<WorldObjectRecords>(*m_maint)), m_moveReports(std::make_unique<MoveReportSender>())
{
}

ObjectMaintServices::~ObjectMaintServices()
{
    Stop();
    if (m_maint != nullptr) std::exchange(m_maint, nullptr)->Release();
}

void ObjectMaintServices::Start()
{
    if (m_started) return;
    m_started = true;
    m_events->Install();
    m_maint->Attach();
    // The world property source was made before this dispatcher existed.
    AttachClientWorldPropertyRecipient(true);
    // The server's messages to the client as a whole travel to the client's local address;
    // the sink hands them to the global event handler.
    if (MessageTarget* target = CreateGlobalEventTarget(ClientNetComponent::kLocalAddress)) {
        m_maint->SetLocalTarget(target, ClientNetComponent::kLocalAddress);
        target->Release();
    }
    // What the client sends to the server's recipients leaves through the game connection: the
    // game-level requests go to 0x414. The server's service (0x400) is reached through the
    // alias-service id, which object maintenance puts in its place and which stands for it until
    // the server names an alias.
    for (MessageAddressValue address : {kServerRecipient400, kServerRecipient401, kServerRecipient414,
                                        kAliasServiceID}) {
        auto* target = new ServerRecipientTarget(address);
        if (SUCCEEDED(m_maint->RegisterTarget(target))) m_serverTargets.push_back(target);
        else target->Release();
    }
    ECM_Physics::Subscribe(ECM_Physics::kId_SetPlayerID, m_playerListener.get());
    m_entityMessages->Install();
    m_moveReports->Install();
    if (GetClientWorldObjectRecords() == nullptr) SetClientWorldObjectRecords(m_records.get());
}

void ObjectMaintServices::Update()
{
    if (m_started) m_maint->Update();
}

void ObjectMaintServices::Stop()
{
    if (!m_started) return;
    m_started = false;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_SetPlayerID, m_playerListener.get());
    const EntityMessageServices::TargetMovementCounts& target = m_entityMessages->GetTargetMovementCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity messages: the target movement took %u stops, %u restarts and %u motion snapshots\n",
                     target.stops, target.restarts, target.snapshots);
    m_entityMessages->Uninstall();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Object maintenance: %u entities waited for their landblock's world to be placed, %u "
                     "landblocks heard becoming resident\n",
                     m_records->pending, m_maint->GetLandblocksHeard());
    const InterpolationCounts& interpolation = GetInterpolationCounts();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Entity interpolation: %u position events taken as motion snapshots, %u interpolated "
                     "placements\n",
                     interpolation.positionEvents, interpolation.placements);
    if (GetClientWorldObjectRecords() == m_records.get()) SetClientWorldObjectRecords(nullptr);
    std::uint32_t sent = 0;
    for (MessageTarget* target : m_serverTargets) {
        sent += static_cast<ServerRecipientTarget*>(target)->sent;
        m_maint->UnregisterTarget(target);
        target->Release();
    }
    m_serverTargets.clear();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ObjectMaintServices: %u messages sent to the server's recipients\n",
                     static_cast<unsigned>(sent));
    m_moveReports->Uninstall();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Move reports: %u sent to the server, %u could not be sent\n",
                     m_moveReports->GetSent(), m_moveReports->GetFailed());
    AttachClientWorldPropertyRecipient(false);
    m_maint->Detach();
    if (GetMessageSink() == m_maint) SetMessageSink(nullptr);
}
