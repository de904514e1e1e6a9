/*
 * Carries script control between machines: run results, timed starts, stops, blend positions and
 * node finishes. The two route objects are the sending side: they build a message, and the
 * synchronizer route first looks for the holder in this world and acts on it directly when it is
 * there. The Execute methods are the arriving side; they find the script component or the node
 * instance under the message's key and pass the call on. Instances and components are looked up
 * anew for each call and held by a reference while they are called, since the call may end them.
 */
#include "engine/shared/script/request/ScriptControlMessages.h"

#include "engine/shared/cell/action/EntityActionMessages.h"

#include <cmath>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "net/message/MessageDispatcher.h"

namespace {

// Both run messages: the key in two words, then the result.
void SerializeKeyAndResult(NetMessage& message, Archive& archive, ScriptNodeKey& key, std::int32_t& result)
{
    // The key comes before the result in both directions, and an archive error after the key stops
    // the read before the result is touched.
    if (!BeginScriptMessage(message, archive)) return;
    key.Serialize(archive);
    if (archive.IsInError()) return;
    auto word = static_cast<std::uint32_t>(result);
    // The signed result travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF and is cast back
    // to -1. It is stored only after a successful read, so a short archive leaves the old result
    // in place.
    if (archive.SerializeUInt32(word) != nullptr && archive.IsReading()) result = static_cast<std::int32_t>(word);
}

// The script key, the instance id, then the message's own last field.
bool SerializeScriptKeyAndId(NetMessage& message, Archive& archive, std::uint32_t& key, std::uint32_t& id)
{
    if (!BeginScriptMessage(message, archive)) return false;
    // The && keeps the order key, then id, and skips the id once the key fails; callers add their
    // last field only on true.
    return archive.SerializeUInt32(key) != nullptr && archive.SerializeUInt32(id) != nullptr;
}

} // namespace

// Finds the instance under the key and hands it out only when its definition has the wanted type
// number, so a key that names another kind of node gives null. The pointer carries no new
// reference; callers take one before calling into the instance.
ScriptNodeInstance* FindTypedNodeInstance(WorldEntity* entity, const ScriptNodeKey& key, std::uint32_t nodeType)
{
    const ScriptComponent* component = ScriptComponent::Of(entity);
    if (component == nullptr) return nullptr;
    ScriptNodeInstance* instance = component->FindNodeInstance(key.first, key.second);
    if (instance == nullptr) return nullptr;
    const ScriptNodeDefinition* definition = instance->GetDescription();
    return definition != nullptr && definition->GetTypeId() == nodeType ? instance : nullptr;
}

namespace {

// The word a return record's messages travel with: from the sender, delivered at once.
constexpr std::uint32_t kRunLinkSendFlags = MessageSendOptions::kFlagHasSource | MessageSendOptions::kFlagImmediate;

// Passes a run's results to the run-script node that waits for them. Deliver is for a holder
// already at hand, Send builds the message for a holder named by id; the messages' Execute methods
// make the same two calls as Deliver.
class RunScriptMessageRoute final : public ScriptRunResultRoute {
public:
    void Deliver(WorldEntity* holder, const ScriptNodeKey& key, InstanceID sender, const PropertyValue& value,
                 bool isResult) override
    {
        ScriptNodeInstance* instance = FindTypedNodeInstance(holder, key, kRunScriptNodeType);
        // The cast of a null instance is null, so this one test covers both a node that is gone
        // and one that does not take remote results.
        auto* results = dynamic_cast<RunScriptRemoteResults*>(instance);
        if (results == nullptr) return;
        std::int32_t result = 0;
        value.GetInt(result);
        // The instance may end while it takes the result.
        instance->AddRef();
        // isResult picks the end of the run, which names the sender; otherwise the value is a
        // report from a run, passed on without the sender.
        if (isResult)
            results->OnRemoteRunFinished(sender, result);
        else
            results->OnRemoteRunResult(result);
        instance->Release();
    }
    void Send(std::uint32_t messageType, InstanceID holder, const ScriptNodeKey& key, InstanceID sender,
              const PropertyValue& value) override
    {
        std::int32_t result = 0;
        value.GetInt(result);
        NetMessage* message = nullptr;
        if (messageType == kResultMessage) {
            auto* finished = new (std::nothrow) RunScriptFinishedMessage();
            if (finished == nullptr) return;
            finished->key = key;
            finished->result = result;
            message = finished;
        } else if (messageType == kValueMessage) {
            auto* reported = new (std::nothrow) RunScriptResultMessage();
            if (reported == nullptr) return;
            reported->key = key;
            reported->result = result;
            message = reported;
        } else {
            // Any other message type sends nothing, and so does a failed allocation above.
            return;
        }
        MessageSendOptions options;
        options.flags = kRunLinkSendFlags;
        // The source travels with the message because the arriving side needs it:
        // RunScriptFinishedMessage passes the sender on to the node.
        options.source = sender;
        options.destination = MessageAddress::Single(holder);
        SendNetMessage(message, options);
    }
};

} // namespace

ScriptRunResultRoute& GetRunScriptMessageRoute()
{
    static RunScriptMessageRoute route;
    return route;
}

namespace {

// Both blend node types can take a position, so the key is tried against each type number. Null
// means that the key names neither.
ScriptNodeInstance* FindBlendInstance(WorldEntity* entity, const ScriptNodeKey& key)
{
    ScriptNodeInstance* instance = FindTypedNodeInstance(entity, key, kScalarBlendNodeType);
    return instance != nullptr ? instance : FindTypedNodeInstance(entity, key, kBlendNodeType);
}

ScriptSynchronizerRouteCounts g_routeCounts;

class SynchronizerMessageRoute final : public ScriptSynchronizerMessages {
public:
    void SendBlendPosition(InstanceID object, InstanceID to, const ScriptNodeKey& key, float position) override
    {
        // A holder in this world is served without a message. Its outcome is final: a position it
        // does not accept is dropped, not sent on.
        if (WorldEntity* holder = GetEntityByInstanceID(to)) {
            ScriptNodeInstance* instance = FindBlendInstance(holder, key);
            auto* blend = dynamic_cast<ScalarBlendRemotePosition*>(instance);
            // A blend listens only to its own source object and only to finite positions, the same
            // tests ScalarBlendPositionMessage makes on arrival. The count below therefore covers
            // accepted positions only.
            if (blend == nullptr || !std::isfinite(position) || blend->GetBlendSourceObject() != object) return;
            ++g_routeCounts.positionsHere;
            instance->AddRef();
            blend->SetBlendPosition(position);
            instance->Release();
            return;
        }
        auto* message = new (std::nothrow) ScalarBlendPositionMessage();
        if (message == nullptr) return;
        message->key = key;
        message->position = position;
        ++g_routeCounts.positionsSent;
        Send(message, object, to);
    }
    // Tells the holder that the node under the key has finished. The base finish goes its own way
    // through SendBaseFinish, the node key message is handled here, and other types are ignored.
    void SendNodeKey(std::uint32_t messageType, InstanceID object, InstanceID to, const ScriptNodeKey& key) override
    {
        if (messageType == kBaseFinishMessage) {
            SendBaseFinish(object, to, key);
            return;
        }
        if (messageType != kNodeKeyMessage) return;
        if (WorldEntity* holder = GetEntityByInstanceID(to)) {
            // Any instance may wait on this finish (a blend's follower, an impulse given here), as
            // the message from elsewhere reaches any instance under its key.
            const ScriptComponent* component = ScriptComponent::Of(holder);
            if (ScriptNodeInstance* instance =
                    component != nullptr ? component->FindNodeInstance(key.first, key.second) : nullptr) {
                ++g_routeCounts.finishesHere;
                instance->AddRef();
                // The finish becomes a stop request naming the object it came from. The instance
                // may end in this call, hence the reference around it.
                instance->RequestStop(object);
                instance->Release();
            } else {
                // A holder without the instance, or without a script component, is counted here,
                // and nothing is sent.
                ++g_routeCounts.finishesUnfound;
            }
            return;
        }
        auto* message = new (std::nothrow) ScriptSubmitMessage();
        if (message == nullptr) return;
        message->key = key;
        ++g_routeCounts.finishesSent;
        Send(message, object, to);
    }

private:
    // The base finish is the entity link message with the node key as its action id: a holder
    // here applies it at once (it names the node instance under the key and changes nothing
    // else; it counts only when that instance runs there), a holder elsewhere is sent it.
    static void SendBaseFinish(InstanceID object, InstanceID to, const ScriptNodeKey& key)
    {
        // Packs the key into one id, first in the low 32 bits and second in the high: first 5 and
        // second 2 give 0x0000000200000005. The widening casts come before the shift, as shifting
        // a 32-bit value by 32 is undefined.
        const InstanceID actionID = static_cast<InstanceID>(key.first) | (static_cast<InstanceID>(key.second) << 32);
        auto* message = new (std::nothrow) ActionMessageE2(ActionMessageE2::kTypeId, actionID);
        if (message == nullptr) return;
        if (WorldEntity* holder = GetEntityByInstanceID(to)) {
            // The object id is split the other way, low word then high word. Apply's answer
            // decides which of the two counts goes up.
            if (message->Apply(holder, static_cast<std::uint32_t>(object), static_cast<std::uint32_t>(object >> 32)))
                ++g_routeCounts.finishesHere;
            else
                ++g_routeCounts.finishesUnfound;
            // The message was applied here and never handed to the network, so its reference is
            // dropped here. On the path below the send takes it over.
            message->Release();
            return;
        }
        ++g_routeCounts.finishesSent;
        Send(message, object, to);
    }
    static void Send(NetMessage* message, InstanceID object, InstanceID to)
    {
        MessageSendOptions options;
        options.flags = kRunLinkSendFlags;
        options.source = object;
        options.destination = MessageAddress::Single(to);
        SendNetMessage(message, options);
    }
};

} // namespace

const ScriptSynchronizerRouteCounts& GetScriptSynchronizerRouteCounts()
{
    return g_routeCounts;
}

ScriptSynchronizerMessages& GetScriptSynchronizerMessageRoute()
{
    static SynchronizerMessageRoute route;
    return route;
}

HRESULT RunScriptFinishedMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = ScriptMessageEntity(target);
    // An entity without a script component is a failure, while a missing node instance further
    // down is not: the run-script node may have ended before its result arrived, so that case
    // answers S_OK.
    if (entity == nullptr || ScriptComponent::Of(entity) == nullptr) return E_FAIL;
    ScriptNodeInstance* instance = FindTypedNodeInstance(entity, key, kRunScriptNodeType);
    auto* results = dynamic_cast<RunScriptRemoteResults*>(instance);
    if (results == nullptr) return S_OK;
    // The instance may end while it handles the end of its run.
    instance->AddRef();
    results->OnRemoteRunFinished(ScriptMessageSender(), result);
    instance->Release();
    return S_OK;
}

void RunScriptFinishedMessage::Serialize(Archive& archive)
{
    SerializeKeyAndResult(*this, archive, key, result);
}

HRESULT RunScriptResultMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = ScriptMessageEntity(target);
    if (entity == nullptr || ScriptComponent::Of(entity) == nullptr) return E_FAIL;
    ScriptNodeInstance* instance = FindTypedNodeInstance(entity, key, kRunScriptNodeType);
    auto* results = dynamic_cast<RunScriptRemoteResults*>(instance);
    if (results == nullptr) return S_OK;
    instance->AddRef();
    // Unlike the finish message, this leaves out the sender; the node gets the result alone.
    results->OnRemoteRunResult(result);
    instance->Release();
    return S_OK;
}

void RunScriptResultMessage::Serialize(Archive& archive)
{
    SerializeKeyAndResult(*this, archive, key, result);
}

HRESULT ScriptRunTimeMessage::Execute(MessageTarget* target)
{
    ScriptComponent* component = ScriptComponent::Of(ScriptMessageEntity(target));
    if (component == nullptr) return E_FAIL;
    // The component is held across the call because running a script may remove it; the script's
    // own result is kept in a local and returned after the release.
    component->AddRef();
    const HRESULT result = component->RunScriptAtTime(scriptKey, linkKey, time);
    component->Release();
    return result;
}

void ScriptRunTimeMessage::Serialize(Archive& archive)
{
    // On a failed key or id the time is not read and keeps its value.
    if (!SerializeScriptKeyAndId(*this, archive, scriptKey, linkKey)) return;
    SerializeFloatField(archive, time);
}

HRESULT ScriptStopMessage::Execute(MessageTarget* target)
{
    ScriptComponent* component = ScriptComponent::Of(ScriptMessageEntity(target));
    if (component == nullptr) return E_FAIL;
    component->AddRef();
    // The id travels unsigned and is taken as signed here, so 0xFFFFFFFF arrives as -1; the flag
    // becomes 1 or 0.
    component->StopScripts(scriptKey, static_cast<std::int32_t>(instanceId), flag ? 1u : 0u);
    component->Release();
    return S_OK;
}

void ScriptStopMessage::Serialize(Archive& archive)
{
    if (!SerializeScriptKeyAndId(*this, archive, scriptKey, instanceId)) return;
    archive.SerializeBool(flag);
}

HRESULT ScalarBlendPositionMessage::Execute(MessageTarget* target)
{
    WorldEntity* entity = ScriptMessageEntity(target);
    ScriptNodeInstance* instance = FindTypedNodeInstance(entity, key, kScalarBlendNodeType);
    if (instance == nullptr) instance = FindTypedNodeInstance(entity, key, kBlendNodeType);
    auto* blend = dynamic_cast<ScalarBlendRemotePosition*>(instance);
    // No blend under the key is a failure, but a position refused below still answers S_OK: the
    // message reached its node and was ignored.
    if (blend == nullptr) return E_FAIL;
    // A peer's NaN or infinity would poison every weight the blend computes from it.
    if (std::isfinite(position) && blend->GetBlendSourceObject() == ScriptMessageSender()) {
        instance->AddRef();
        blend->SetBlendPosition(position);
        instance->Release();
    }
    return S_OK;
}

void ScalarBlendPositionMessage::Serialize(Archive& archive)
{
    if (!BeginScriptMessage(*this, archive)) return;
    key.Serialize(archive);
    // The position is read only after the whole key; its finiteness is tested in Execute, not
    // here.
    if (!archive.IsInError()) SerializeFloatField(archive, position);
}

// This and the creators below return an empty message whose fields Serialize fills when it is
// read, or null when memory runs out.
NetMessage* CreateScriptMessage0xF0(MessageFactory&)
{
    return new (std::nothrow) RunScriptFinishedMessage();
}

NetMessage* CreateScriptMessage0x62(MessageFactory&)
{
    return new (std::nothrow) RunScriptResultMessage();
}

NetMessage* CreateScriptMessage0xE5(MessageFactory&)
{
    return new (std::nothrow) ScriptRunTimeMessage();
}

NetMessage* CreateScriptMessage0xD4(MessageFactory&)
{
    return new (std::nothrow) ScriptStopMessage();
}

NetMessage* CreateScriptMessage0x57(MessageFactory&)
{
    return new (std::nothrow) ScalarBlendPositionMessage();
}
