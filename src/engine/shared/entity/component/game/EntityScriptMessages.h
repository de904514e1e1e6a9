// Entity script messages: how scripts on different entities, and the server, talk to entity
// scripts. Each message is a NetMessage whose body starts with the low byte of its flags
// word; multi-byte fields are little-endian, origins take 25 bytes, data packages are a
// length and bytes. Every reader checks bool bytes, lengths and counts before it trusts
// them. Only the script event messages and the value-set messages have a compact form; the
// others refuse a compact archive with kMsgDecodeFailed.
//
// Execution finds the recipient entity through its message endpoint (EntityMessageHolder)
// and acts on its GameComponent. The send operations behind the script natives build the
// message and its delivery options and answer 0, or 2 when sending failed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/component/game/ScriptCallOrigin.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "net/message/NetMessage.h"

class WorldEntity;

// Message type ids.
enum : std::uint32_t {
    kMsgScriptSemaphoreAnswer = 0x28,
    kMsgScriptEvent = 0x30,
    kMsgScriptReply = 0x50,
    kMsgMutexReleased = 0x51,
    kMsgTimedScriptEvent = 0x5F,
    kMsgValueSetEntry = 0x64,
    kMsgValueSet2 = 0x81,
    kMsgValueSet1 = 0x8C,
    kMsgScriptContinue = 0xA0,
    kMsgScriptRequest = 0xC0,
    kMsgScriptCallFailed = 0xC9,
    kMsgScriptWake = 0xCA,
};

// Send-option flag words the operations pass.
inline constexpr std::uint32_t kScriptSendFlags = 0x400;     // 1024: the sender id travels
inline constexpr std::uint32_t kScriptSendTimed = 0x480;     // 1152: and a delivery time
inline constexpr std::uint32_t kScriptOptionA = 0x10000;
inline constexpr std::uint32_t kScriptOptionB = 0x800;

// Script hosts that are not entities continue their suspended calls through this.
class ScriptHostEndpoint {
public:
    virtual HRESULT ContinueCall(const ScriptCallOrigin& origin) = 0;
    virtual void WakeCall(const ScriptCallOrigin& origin) = 0;

protected:
    ~ScriptHostEndpoint() = default;
};

// The events allowed in a compact archive (bit 31 cleared); an empty table allows all.
void SetCompactEventTable(std::vector<std::uint32_t> events);

// 0x30 and the two messages built on it.
class ScriptEventMessage : public NetMessage {
public:
    ScriptEventMessage() : NetMessage(kMsgScriptEvent) {}
    ScriptEventMessage(std::uint32_t eventId, InterpDataPackage* package);

    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    // Same type and same event id.
    bool IsSameMessage(const NetMessage& other) const override;

    std::uint32_t GetEventId() const noexcept { return m_eventId; }
    InterpDataPackage* GetPackage() const noexcept { return m_package; }

protected:
    ScriptEventMessage(std::uint32_t typeId, std::uint32_t eventId, InterpDataPackage* package);
    ~ScriptEventMessage() override;
    // The event id and package (the compact check included).
    void SerializeEvent(Archive& archive);

    std::uint32_t m_eventId = 0;
    InterpDataPackage* m_package = nullptr;
};

class TimedScriptEventMessage final : public ScriptEventMessage {
public:
    TimedScriptEventMessage() : ScriptEventMessage(kMsgTimedScriptEvent, 0, nullptr) {}
    // Stamped with the current game time.
    TimedScriptEventMessage(std::uint32_t eventId, InterpDataPackage* package);
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    double GetTime() const noexcept { return m_time; }

private:
    ~TimedScriptEventMessage() override = default;
    double m_time = 0.0;
};

class ScriptRequestMessage final : public ScriptEventMessage {
public:
    ScriptRequestMessage() : ScriptEventMessage(kMsgScriptRequest, 0, nullptr) {}
    ScriptRequestMessage(std::uint32_t eventId, InterpDataPackage* package, const ScriptCallOrigin& requester);
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    // A request that cannot be delivered is answered with a failure for the requester.
    void OnUndelivered(const MessageSendOptions& options, std::uint32_t code);
    const ScriptCallOrigin& GetRequester() const noexcept { return m_requester; }

private:
    ~ScriptRequestMessage() override = default;
    ScriptCallOrigin m_requester;
};

// 0x50: origin, package.
class ScriptReplyMessage final : public NetMessage {
public:
    ScriptReplyMessage() : NetMessage(kMsgScriptReply) {}
    ScriptReplyMessage(const ScriptCallOrigin& requester, InterpDataPackage* package);
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    InterpDataPackage* GetPackage() const noexcept { return m_package; }
    const ScriptCallOrigin& GetRequester() const noexcept { return m_requester; }

private:
    ~ScriptReplyMessage() override;
    ScriptCallOrigin m_requester;
    InterpDataPackage* m_package = nullptr;
};

// 0xC9, 0xCA and 0xA0: one origin.
class ScriptOriginMessage : public NetMessage {
public:
    void Serialize(Archive& archive) override;
    const ScriptCallOrigin& GetOrigin() const noexcept { return m_origin; }

protected:
    ScriptOriginMessage(std::uint32_t typeId, const ScriptCallOrigin& origin) : NetMessage(typeId), m_origin(origin) {}
    ~ScriptOriginMessage() override = default;
    ScriptCallOrigin m_origin;
};

class ScriptCallFailedMessage final : public ScriptOriginMessage {
public:
    ScriptCallFailedMessage() : ScriptOriginMessage(kMsgScriptCallFailed, {}) {}
    explicit ScriptCallFailedMessage(const ScriptCallOrigin& origin) : ScriptOriginMessage(kMsgScriptCallFailed, origin) {}
    HRESULT Execute(MessageTarget* target) override;

private:
    ~ScriptCallFailedMessage() override = default;
};

class ScriptWakeMessage final : public ScriptOriginMessage {
public:
    ScriptWakeMessage() : ScriptOriginMessage(kMsgScriptWake, {}) {}
    explicit ScriptWakeMessage(const ScriptCallOrigin& origin) : ScriptOriginMessage(kMsgScriptWake, origin) {}
    HRESULT Execute(MessageTarget* target) override;

private:
    ~ScriptWakeMessage() override = default;
};

class ScriptContinueMessage final : public ScriptOriginMessage {
public:
    ScriptContinueMessage() : ScriptOriginMessage(kMsgScriptContinue, {}) {}
    explicit ScriptContinueMessage(const ScriptCallOrigin& origin) : ScriptOriginMessage(kMsgScriptContinue, origin) {}
    HRESULT Execute(MessageTarget* target) override;

private:
    ~ScriptContinueMessage() override = default;
};

// 0x51: a mutex key.
class MutexReleasedMessage final : public NetMessage {
public:
    explicit MutexReleasedMessage(std::uint32_t key = 0) : NetMessage(kMsgMutexReleased), m_key(key) {}
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    std::uint32_t GetKey() const noexcept { return m_key; }

private:
    ~MutexReleasedMessage() override = default;
    std::uint32_t m_key;
};

// 0x28: origin, semaphore id, status (one byte on the wire).
class SemaphoreAnswerMessage final : public NetMessage {
public:
    SemaphoreAnswerMessage() : NetMessage(kMsgScriptSemaphoreAnswer) {}
    SemaphoreAnswerMessage(const ScriptCallOrigin& origin, std::uint32_t status, std::uint32_t id)
        : NetMessage(kMsgScriptSemaphoreAnswer), m_origin(origin), m_status(status), m_id(id)
    {
    }
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    // Same type and equal origins.
    bool IsSameMessage(const NetMessage& other) const override;
    const ScriptCallOrigin& GetOrigin() const noexcept { return m_origin; }
    std::uint32_t GetStatus() const noexcept { return m_status; }
    std::uint32_t GetSemaphoreId() const noexcept { return m_id; }

private:
    ~SemaphoreAnswerMessage() override = default;
    ScriptCallOrigin m_origin;
    std::uint32_t m_status = 0;
    std::uint32_t m_id = 0;
};

// 0x64: one entry of a value set.
class ValueSetEntryMessage final : public NetMessage {
public:
    ValueSetEntryMessage() : NetMessage(kMsgValueSetEntry) {}
    ValueSetEntryMessage(std::uint32_t key, bool remove, bool firstSet, const InterpKeyValueMap* map);
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;

private:
    ~ValueSetEntryMessage() override = default;
    std::uint32_t m_key = 0;
    bool m_remove = false;
    bool m_firstSet = false;
    InterpKeyValueMap m_map;
};

// 0x81 (second set) and 0x8C (first set): a whole value set.
class ValueSetMessage final : public NetMessage {
public:
    explicit ValueSetMessage(std::uint32_t typeId, const InterpKeyValueMap* map = nullptr);
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    const InterpKeyValueMap* GetMap() const noexcept { return m_map.get(); }

private:
    ~ValueSetMessage() override = default;
    std::unique_ptr<InterpKeyValueMap> m_map;
};

// --- Sending (results 0, or 2 when SendNetMessage failed) ------------------------------

std::uint32_t SendScriptEvent(InstanceID sender, InstanceID recipient, std::uint32_t eventId,
                              InterpDataPackage* package, bool setFlag, float delaySeconds, bool optionA, bool optionB);
// The second form: a delivery time only for a positive delay; options bits 1-3 := number × 2.
std::uint32_t SendScriptEventWithRoute(InstanceID sender, InstanceID recipient, std::uint32_t eventId,
                                       InterpDataPackage* package, bool setFlag, float delaySeconds, bool optionA,
                                       bool optionB, std::uint32_t number);
// The waiting call gets status 39 at once when the sender is not the calling entity.
std::uint32_t SendScriptRequest(InterpCallContext* call, InstanceID sender, InstanceID recipient,
                                std::uint32_t eventId, InterpDataPackage* package, float delaySeconds);
std::uint32_t SendScriptReply(InstanceID sender, InstanceID recipient, const ScriptCallOrigin& requester,
                              InterpDataPackage* package);
// Every entity within the cube of half size r around the sender (the sender included),
// as the collision query service finds them; false when the sender is not in a valid cell.
using ScriptBoxQuery = bool (*)(WorldEntity* sender, float halfSize, std::vector<InstanceID>& hits);
// Null restores the default, the physics detect query (broad phase, every object type).
void SetScriptBoxQuery(ScriptBoxQuery query) noexcept;
bool QueryEntitiesInBox(WorldEntity* sender, float halfSize, std::vector<InstanceID>& hits);
// 0 when every event in the box was handed on (or there was nobody to send to), 2 when a
// send failed.
std::uint32_t SendScriptEventInBox(InstanceID sender, float halfSize, std::uint32_t eventId, InterpDataPackage* package,
                                   bool setFlag, float delaySeconds);
// The link of an entity's component of type 16 to the script host that owns it.
class OwnerHostLink {
public:
    virtual bool HasHost() = 0;
    virtual std::uint64_t GetHostId() = 0;
    virtual std::uint16_t GetHostWord() = 0;

protected:
    ~OwnerHostLink() = default;
};
inline constexpr std::uint32_t kOwnerHostMissing = 71;
inline constexpr std::uint32_t kOwnerHostAbsent = 72;
std::uint32_t SendScriptEventToHost(WorldEntity* entity, std::uint32_t routingWord, std::uint32_t eventId,
                                    InterpDataPackage* package, bool timed);
std::uint32_t SendScriptEventToOwnerHost(WorldEntity* entity, std::uint32_t eventId, InterpDataPackage* package,
                                         bool timed);
// The message broadcast and server routes (the network layer reads the routing kinds).
std::uint32_t BroadcastScriptEvent(std::uint32_t eventId, InterpDataPackage* package, bool timed);
std::uint32_t SendScriptEventToServer(std::uint32_t eventId, InterpDataPackage* package);
// Any other script message bound for the server, on the events' route (the reference is taken).
std::uint32_t SendScriptMessageToServer(NetMessage* message);
void SetGlobalScriptAddresses(MessageAddressValue hostPattern, MessageAddressValue server);
// Sends the wake message of a sleeping call to the call's owner.
std::uint32_t SleepScriptCall(InterpCallContext* call, float seconds);

// Registers the message classes with the message factory (start-up list).
void RegisterEntityScriptMessages();
