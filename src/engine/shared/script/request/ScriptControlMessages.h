// The five messages that carry a script node's business to the object that holds it when that
// object lives on another machine: the end (0xF0) and the result (0x62) of a run a run-script
// instance started, the time a run of a script key under a link key is brought to (0xE5), the
// stop of those runs (0xD4), and a scalar blend's new position (0x57).
//
// Each travels in the full form only: a compact archive records 0x81960005 and nothing of the
// message is read or written. On the receiving side the entity is the delivery target's and the
// sender is the delivery's source object. Keys a peer chooses are never trusted to name the
// node kind the message is meant for: an instance found under the key whose node type is not
// the expected one counts as missing.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "net/message/NetMessage.h"

class MessageFactory;
class ScriptNodeInstance;
class WorldEntity;

// Node type numbers the messages check their instance against.
inline constexpr std::uint32_t kRunScriptNodeType = 5;
inline constexpr std::uint32_t kScalarBlendNodeType = 57;
inline constexpr std::uint32_t kBlendNodeType = 11;

// What a run-script instance answers to the run-end and run-result messages. Implemented by the
// run-script node's instances.
class RunScriptRemoteResults {
public:
    // A run the instance started on another machine ended with the result.
    virtual void OnRemoteRunFinished(InstanceID sender, std::int32_t result) = 0;
    // A result a persistent instance with exactly one run entry turns into its result port;
    // false (nothing changed) for any other instance.
    virtual bool OnRemoteRunResult(std::int32_t result) = 0;

protected:
    ~RunScriptRemoteResults() = default;
};

// What a scalar-blend instance answers to a position from its object's owner.
class ScalarBlendRemotePosition {
public:
    // The object the blend follows; a position is taken only from that object.
    virtual InstanceID GetBlendSourceObject() const = 0;
    virtual void SetBlendPosition(float position) = 0;

protected:
    ~ScalarBlendRemotePosition() = default;
};

// The script messages' route of the synchronizers: a blend whose object is in this client's
// world takes a position (and a stop, 0x46) at once, as the message would give it; any other
// object is sent the message (0x57, 0x46) from the synchronizer's object. A request read once
// finishes with the entity link message (0xE2) carrying the node key as its action id: applied
// on a holder here, sent to a holder elsewhere.
class ScriptSynchronizerMessages;
ScriptSynchronizerMessages& GetScriptSynchronizerMessageRoute();
// What the synchronizers' route carried: positions and finishes taken by a holder here, the
// finishes whose holder is here but runs no node under their key, and those sent to a holder
// elsewhere.
struct ScriptSynchronizerRouteCounts {
    std::uint32_t positionsHere = 0;
    std::uint32_t positionsSent = 0;
    std::uint32_t finishesHere = 0;
    std::uint32_t finishesUnfound = 0;
    std::uint32_t finishesSent = 0;
};
const ScriptSynchronizerRouteCounts& GetScriptSynchronizerRouteCounts();

// The running node instance of the key on the entity when its node type is the given one; null
// for a missing instance, another kind, or an entity without a script component.
ScriptNodeInstance* FindTypedNodeInstance(WorldEntity* entity, const ScriptNodeKey& key, std::uint32_t nodeType);

class ScriptRunResultRoute;
// The return records' route of the run-script messages: a result or value for a holder in this
// world goes straight to its run-script instance of the key (the end of a run, and a value that
// a persistent instance with one run turns into its result port); for a holder elsewhere it
// leaves as message 0xF0 or 0x62 from the sender, delivered at once on arrival.
ScriptRunResultRoute& GetRunScriptMessageRoute();

// Message 0xF0: the instance key, then the run's result.
class RunScriptFinishedMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xF0;
    RunScriptFinishedMessage() : NetMessage(kTypeId) {}
    // E_FAIL without an entity or a script component; S_OK otherwise, found or not.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    std::int32_t result = 0;

private:
    ~RunScriptFinishedMessage() override = default;
};

// Message 0x62: the instance key, then the result a run reported.
class RunScriptResultMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x62;
    RunScriptResultMessage() : NetMessage(kTypeId) {}
    // E_FAIL without an entity or a script component; S_OK otherwise.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    std::int32_t result = 0;

private:
    ~RunScriptResultMessage() override = default;
};

// Message 0xE5: a script key, the link key the holder's script component gave one run of it,
// and the time that run is to be at (a run-script node keeps the runs it started on other
// machines on its own clock).
class ScriptRunTimeMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xE5;
    ScriptRunTimeMessage() : NetMessage(kTypeId) {}
    ScriptRunTimeMessage(std::uint32_t key, std::uint32_t link, float at)
        : NetMessage(kTypeId), scriptKey(key), linkKey(link), time(at)
    {
    }
    // E_FAIL without an entity or a script component; else the component's answer.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    std::uint32_t scriptKey = 0;
    std::uint32_t linkKey = 0xFFFFFFFFu;
    float time = 0.0f;

private:
    ~ScriptRunTimeMessage() override = default;
};

// Message 0xD4: a script key, one instance id of it (0xFFFFFFFF: every instance) and the stop
// flag the component's stop takes as its reason.
class ScriptStopMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0xD4;
    ScriptStopMessage() : NetMessage(kTypeId) {}
    ScriptStopMessage(std::uint32_t key, std::uint32_t id, bool stopFlag)
        : NetMessage(kTypeId), scriptKey(key), instanceId(id), flag(stopFlag)
    {
    }
    // E_FAIL without an entity or a script component; S_OK whatever the stop answered.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    std::uint32_t scriptKey = 0;
    std::uint32_t instanceId = 0xFFFFFFFFu;
    bool flag = false;

private:
    ~ScriptStopMessage() override = default;
};

// Message 0x57: a node key, then the blend position.
class ScalarBlendPositionMessage final : public NetMessage {
public:
    static constexpr std::uint32_t kTypeId = 0x57;
    ScalarBlendPositionMessage() : NetMessage(kTypeId) {}
    // E_FAIL when no blend instance answers the key; S_OK otherwise. A position that is not a
    // finite number, or one from another object than the blend follows, changes nothing.
    HRESULT Execute(MessageTarget* target) override;
    void Serialize(Archive& archive) override;
    ScriptNodeKey key;
    float position = 0.0f;

private:
    ~ScalarBlendPositionMessage() override = default;
};

NetMessage* CreateScriptMessage0xF0(MessageFactory& factory);
NetMessage* CreateScriptMessage0x62(MessageFactory& factory);
NetMessage* CreateScriptMessage0xE5(MessageFactory& factory);
NetMessage* CreateScriptMessage0xD4(MessageFactory& factory);
NetMessage* CreateScriptMessage0x57(MessageFactory& factory);
