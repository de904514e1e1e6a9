/*
 * Carries a run-script order to its target object and performs it there. SetNode copies the node's
 * fields in, Serialize moves the whole request through an archive, and Execute looks up the
 * target's script component and either stops the script or starts it with what PrepareRunParams
 * builds. A started script gets a callback that sends its result and its end back to the instance
 * that asked. The outcome stays in the request's own done, alreadyRunning and scriptHandle fields.
 */
#include "engine/shared/script/node/run/RunScriptNodeRequest.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

namespace {

// The first three constants are bits of the run parameters' flags, while the last two are whole
// values compared with runMode. Its default, 2, matches neither and takes the last branches of
// PrepareRunParams.
constexpr std::uint32_t kRunFlagAlreadyRunning = 0x2;
constexpr std::uint32_t kRunFlagReplace = 0x4;
constexpr std::uint32_t kRunFlagOnce = 0x8;
constexpr std::uint32_t kRunModeStopOthers = 4;
constexpr std::uint32_t kRunModeKeepRunning = 1;

ScriptComponent* TargetScripts(InstanceID object)
{
    return ScriptComponent::Of(GetEntityByInstanceID(object));
}

// The run's end goes back through its return record to the run-script instance that asked for
// it: to the instance itself when its object is here, else as message 0xF0 to that object.
class ReturnRecordCallback final : public RunScriptCallbackBase {
public:
    // The link already exists when this body runs, since its member initializer allocates it; the
    // body only addresses it to the asking object and instance.
    ReturnRecordCallback(InstanceID holder, const ScriptNodeKey& key, InstanceID runner) : m_runner(runner)
    {
        m_link->source = holder;
        m_link->key = key;
    }
    void OnScriptFinished(WorldEntity*, std::uint32_t, std::int32_t value, std::uint8_t) override
    {
        m_link->SendFinished(m_runner, value);
    }
    void OnScriptResult(WorldEntity*, std::uint32_t, std::int32_t value) override
    {
        m_link->SendResultValue(m_runner, value);
    }

private:
    // Gives up the link reference taken at construction, so the link can still be used by both
    // handlers for as long as the callback lives.
    ~ReturnRecordCallback() override { m_link->Release(); }
    ScriptRunLink* m_link = new ScriptRunLink();
    InstanceID m_runner;
};

} // namespace

// A field added to NodeFields has to be added here and in Serialize as well, or the holding side
// sees its default.
void RunScriptNodeRequest::SetNode(const RunScriptNode& from)
{
    node.id = from.id;
    node.persistent = from.persistent;
    node.unbindOnDeath = from.unbindOnDeath;
    node.stop = from.stop;
    node.exposeAsScriptLink = from.exposeAsScriptLink;
    node.queuingType = from.queuingType;
    node.parameters = from.parameters;
}

// Also returns false when noRestart meets a script that is already running, in modes other than 1
// and 4. By then the output is partly filled, so it must not be used after false.
bool RunScriptNodeRequest::PrepareRunParams(ScriptRunParams& out) const
{
    ScriptComponent* scripts = TargetScripts(targetObject);
    if (scripts == nullptr) return false;
    out = params;
    out.mode = static_cast<std::int32_t>(node.queuingType);
    out.startTime = ScriptRunParams().startTime;
    out.tag = ScriptRunParams::kNoTag;
    // State bits that came with the request are dropped and worked out afresh from the scripts
    // running here. Flags 0x06 for a script that is not running and not persistent end as 0x08.
    out.flags &= ~(kRunFlagAlreadyRunning | kRunFlagReplace);
    out.properties.Assign(parameters);
    if (!node.persistent) out.flags |= kRunFlagOnce;
    const bool running = scripts->CountInstances(node.id) != 0;
    if (runMode == kRunModeStopOthers) {
        if (running) out.flags |= kRunFlagAlreadyRunning;
        out.target = kInvalidEntityInstanceID;
    } else if (runMode == kRunModeKeepRunning) {
        if (running) out.flags |= kRunFlagAlreadyRunning | kRunFlagReplace;
    } else if (noRestart && running) {
        return false;
    } else {
        // Modes 1 and 4 keep the default start time set above; this branch starts at 0 instead.
        out.startTime = 0.0;
    }
    // Set after the parameters are assigned, so the copied collection cannot displace the
    // requester.
    PropertyValue requester(kRequesterProperty);
    if (requester.SetInstanceID(sourceObject)) out.properties.Set(requester);
    return true;
}

HRESULT RunScriptNodeRequest::Execute(MessageTarget*)
{
    ScriptComponent* scripts = TargetScripts(targetObject);
    if (scripts == nullptr || node.id == 0) {
        done = true;
        return E_FAIL;
    }
    // Held until the end because stopping or starting scripts can run other code while this
    // pointer is still needed.
    scripts->AddRef();
    HRESULT result = S_OK;
    const bool running = scripts->CountInstances(node.id) != 0;
    alreadyRunning = running;
    if (node.stop) {
        if (runMode == 2 && noRestart && running) {
            done = true;
        } else {
            done = false;
            scripts->StopScripts(node.id, -1, runMode == kRunModeStopOthers ? 1u : 0u);
        }
    } else {
        ScriptRunParams prepared;
        // A refused run is not an error: done is set, the result stays S_OK and scriptHandle is
        // left unchanged.
        if (!PrepareRunParams(prepared)) {
            done = true;
        } else {
            // Starting from -1 means that a run which yields no id leaves scriptHandle at
            // 0xFFFFFFFF, the field's default.
            std::int32_t id = -1;
            auto* record = new ReturnRecordCallback(sourceObject, key, targetObject);
            result = scripts->RunScriptEx(node.id, prepared, record, id, GetEntityByInstanceID(targetObject));
            // Drops only the reference from the allocation above.
            record->Release();
            scriptHandle = static_cast<std::uint32_t>(id);
        }
    }
    scripts->Release();
    return result;
}

void RunScriptNodeRequest::Serialize(Archive& archive)
{
    // Reading and writing share this one sequence, so the order is the format and both ends must
    // agree on it. The error checks stop a failed archive from being passed on into the nested
    // maps and collections.
    if (!BeginScriptMessage(*this, archive)) return;
    SerializeScriptInstanceId(archive, targetObject);
    SerializeScriptInstanceId(archive, sourceObject);
    archive.SerializeUInt32(node.id);
    archive.SerializeBool(node.persistent);
    archive.SerializeBool(node.unbindOnDeath);
    archive.SerializeBool(node.stop);
    archive.SerializeBool(node.exposeAsScriptLink);
    archive.SerializeUInt32(node.queuingType);
    if (archive.IsInError()) return;
    node.parameters.Serialize(archive);
    if (archive.IsInError()) return;
    key.Serialize(archive);
    archive.SerializeUInt32(runMode);
    if (archive.IsInError()) return;
    params.Serialize(archive);
    if (archive.IsInError()) return;
    archive.SerializeUInt32(runner);
    archive.SerializeBool(noRestart);
    if (archive.IsInError()) return;
    parameters.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeDoubleField(archive, startTime);
    archive.SerializeBool(done);
    archive.SerializeBool(alreadyRunning);
    archive.SerializeUInt32(scriptHandle);
}
