// Entity action messages and action objects. An EntityActionObject stands for one running
// action of an entity: it names its owner entity, a second entity and its own action id,
// registers with the owner's action registry (component type 34) while it runs, and tells the
// second entity's live action when it stops. Four messages carry an action id to an entity
// and act there through its components: 0x38 (notify), 0xE2 (link), 0x7D (finish) and 0x47
// (stop). None has a compact form. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object/RefCounted.h"
#include "engine/shared/entity/InstanceID.h"
#include "net/message/NetMessage.h"
#include "platform/base/Guid.h"

class EntityComponent;
class WorldEntity;
class EntityActionObject;

inline constexpr std::uint32_t kComponentActionRegistry = 34;
inline constexpr std::uint32_t kComponentEntityScript = 6;

// What component type 34 offers: the action objects of the entity, filed under (second
// InstanceID, action id).
class ActionObjectRegistry {
public:
    virtual EntityActionObject* FindAction(InstanceID second, InstanceID actionID) = 0;
    // Keeps a reference; false when refused.
    virtual bool RegisterAction(EntityActionObject* object) = 0;
    virtual void UnregisterAction(EntityActionObject* object) = 0;

protected:
    ~ActionObjectRegistry() = default;
};

// What component type 6 offers: the live action of the entity with an action id, and whether a
// running node of the entity's scripts is filed under it (a script request's link message names
// the node that asked for it, the node key's first word low).
class EntityActionLookup {
public:
    virtual EntityActionObject* FindLiveAction(InstanceID actionID) = 0;
    virtual bool HasLiveNode(InstanceID /*actionID*/) { return false; }

protected:
    ~EntityActionLookup() = default;
};

class EntityActionObject : public RefCounted {
public:
    static constexpr std::uint16_t kStateStarted = 0x2;
    static constexpr std::uint16_t kStateFailed = 0x4;

    EntityActionObject() = default;
    explicit EntityActionObject(InstanceID actionID) : m_actionID(actionID) {}

    InstanceID GetOwner() const noexcept { return m_owner; }
    InstanceID GetSecond() const noexcept { return m_second; }
    InstanceID GetActionID() const noexcept { return m_actionID; }
    std::uint16_t GetState() const noexcept { return m_state; }
    void SetEntities(InstanceID owner, InstanceID second) noexcept
    {
        m_owner = owner;
        m_second = second;
    }

    void Start();
    void Stop();
    void Finish(std::uint32_t reason);
    // New 0xE2 and 0x47 messages carrying this object's action id.
    NetMessage* MakeLinkMessage() const;
    NetMessage* MakeStopMessage() const;
    // Owner (8), second (8), the two flag bytes, action id (4 + 4), state (2).
    void SerializeAction(Archive& archive);

    // What a concrete action does.
    virtual bool WantsRegistration() { return true; }
    virtual bool RunBody() { return true; }
    virtual void FinishStep(std::uint32_t /*reason*/) {}
    virtual void AcceptStop(EntityActionObject* /*stopping*/) {}
    // What the owner's registry (component type 34) asks of a kept object: the class id it can
    // be made again by (null: it cannot be stored), its stored form, the entity's script
    // component once a restored entity is built, and a stop as its entity goes (mode 2 when
    // the entity goes for reason 5, else 0).
    virtual const GUID* GetActionClassID() { return nullptr; }
    virtual void SerializeObject(Archive& archive) { SerializeAction(archive); }
    virtual void AttachToScript(EntityComponent* /*script*/) {}
    virtual void StopForOwner(std::uint32_t /*mode*/) {}
    // The entities taking part in the action.
    void AddParticipant(InstanceID id) { m_participants.push_back(id); }
    void RemoveParticipant(InstanceID id);
    const std::vector<InstanceID>& GetParticipants() const noexcept { return m_participants; }

protected:
    ~EntityActionObject() override = default;

private:
    InstanceID m_owner = 0;
    InstanceID m_second = 0;
    std::uint8_t m_flags[2] = {0, 0};
    InstanceID m_actionID = 0;
    std::uint16_t m_state = 1;
    std::vector<InstanceID> m_participants;
};

class EntityActionMessage : public NetMessage {
public:
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    // The message's effect on the entity; a, b are the sender's InstanceID halves.
    virtual bool Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b) = 0;
    InstanceID GetActionID() const noexcept { return m_actionID; }

protected:
    EntityActionMessage(std::uint32_t typeId, InstanceID actionID) : NetMessage(typeId), m_actionID(actionID) {}
    ~EntityActionMessage() override = default;
    InstanceID m_actionID;
};

class ActionMessage38 : public EntityActionMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x38;
    explicit ActionMessage38(InstanceID actionID = 0) : EntityActionMessage(kTypeId, actionID) {}
    bool Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b) override;
    virtual void Hook(EntityActionObject*) {}

protected:
    ActionMessage38(std::uint32_t typeId, InstanceID actionID) : EntityActionMessage(typeId, actionID) {}
    ~ActionMessage38() override = default;
};

class ActionMessageE2 : public EntityActionMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xE2;
    explicit ActionMessageE2(std::uint32_t typeId = kTypeId, InstanceID actionID = 0)
        : EntityActionMessage(typeId, actionID)
    {
    }
    bool Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b) override;
    virtual void Hook(std::uint32_t, std::uint32_t, EntityActionObject*) {}

protected:
    ~ActionMessageE2() override = default;
};

class ActionMessage7D final : public ActionMessage38 {
public:
    static constexpr std::uint32_t kTypeId = 0x7D;
    explicit ActionMessage7D(InstanceID actionID = 0) : ActionMessage38(kTypeId, actionID) {}
    bool Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b) override;

private:
    ~ActionMessage7D() override = default;
};

class ActionMessage47 : public ActionMessageE2 {
public:
    static constexpr std::uint32_t kTypeId = 0x47;
    explicit ActionMessage47(std::uint32_t typeId = kTypeId, InstanceID actionID = 0) : ActionMessageE2(typeId, actionID)
    {
    }
    bool Apply(WorldEntity* entity, std::uint32_t a, std::uint32_t b) override;

protected:
    ~ActionMessage47() override = default;
};

// What a script object that carries an action id makes to tell the action's entity: a new
// 0x38 (notify) or 0x7D (finish) message with that id; null when it cannot be allocated.
NetMessage* MakeNotifyMessage(InstanceID actionID);
NetMessage* MakeFinishMessage(InstanceID actionID);

// Applies the message at the target entity when this process owns it (always in the client),
// else sends it; the message is released either way.
void DispatchActionMessage(EntityActionMessage* message, InstanceID target, InstanceID source);

void RegisterEntityActionMessages();
