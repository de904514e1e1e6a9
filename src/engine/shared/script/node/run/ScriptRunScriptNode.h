// The run-script node starts another script, named by its script key (ID), on each of its
// target objects, with parameters from its parameter ports and the run's own properties, and
// continues with a result port when a run answers. A target in this client's world runs the
// script through its own script component; the node keeps the runs bound while Persistent and
// stops them when it stops (unless UnbindOnDeath), through the component or, for an object
// that is not here, with a stop message (0xD4) to that object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/node/run/ScriptParameterMap.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class PropertyCollection;

// Port types of the node: the target objects, parameters, results, the default result port
// and the end ports.
inline constexpr std::uint32_t kRunScriptTargetPort = 6;
inline constexpr std::uint32_t kRunScriptParameterPort = 1;
inline constexpr std::uint32_t kRunScriptResultPort = 14;
inline constexpr std::uint32_t kRunScriptDefaultPort = 13;
inline constexpr std::uint32_t kRunScriptEndPort = 9;
inline constexpr std::uint32_t kRunScriptLinkPort = 27;

// A parameter: the property Name takes the objects the port's target gives (one InstanceID,
// or an array of 1696 elements for an array property).
class RunScriptParameterPort final : public ReflectedScriptPort {
public:
    static constexpr PropertyID kNameProperty = 1249;
    static constexpr PropertyID kElementProperty = 1696;
    RunScriptParameterPort() : ReflectedScriptPort(kRunScriptParameterPort) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    // "Parameter [name]", or "[Please specify the parameter name.]" without one.
    std::string GetDisplayText() const override;
    std::uint32_t name = 0;
};

// The results (enumeration 49) a port of type 14 or 9 answers.
class RunScriptResultPort final : public ReflectedScriptPort {
public:
    static constexpr PropertyID kResultsProperty = 139;
    static constexpr PropertyID kResultElementProperty = 541;
    explicit RunScriptResultPort(std::uint32_t type = kRunScriptResultPort) : ReflectedScriptPort(type) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    // The type's name, " = ", the result names joined by " OR "; "[Please specify a value]"
    // without results.
    std::string GetDisplayText() const override;
    bool Answers(std::uint32_t result) const { return results.Contains(result); }
    // 139: the results as an array of 541 elements, in list order.
    bool GetPropertyValue(std::uint32_t id, PropertyValue& out) const override;
    bool SetPropertyValue(std::uint32_t id, const PropertyValue& value) override;
    void AddExposedIds(Buffer<std::uint32_t>& ids) const override;
    Buffer<std::uint32_t> results;
};

class RunScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = kRunScriptNodeType;
    static constexpr PropertyID kIdProperty = 622;
    static constexpr PropertyID kPersistentProperty = 393;
    static constexpr PropertyID kUnbindOnDeathProperty = 465;
    static constexpr PropertyID kStopProperty = 322;
    static constexpr PropertyID kExposeProperty = 621;
    static constexpr PropertyID kQueuingTypeProperty = 1173;
    // The parameters as one value, and the ids their map is built with (array, target, source).
    static constexpr PropertyID kParametersProperty = 1714;
    static constexpr PropertyID kParameterArrayProperty = 1174;
    static constexpr PropertyID kParameterTargetMember = 234;
    static constexpr PropertyID kParameterSourceMember = 926;
    // The enumerations the texts name values by: script keys, results, port types.
    static constexpr std::uint32_t kScriptKeyEnum = 31;
    static constexpr std::uint32_t kResultEnum = 49;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunUntilStopped; }
    bool IsPersistent() const override { return persistent; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    // 14 and 9 make result ports, 13 and 27 plain ports; 6 and any other type none.
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
    // 1 makes a parameter port, 6 a plain target port.
    bool CreateTargetPort(std::uint32_t type, ScriptPort*& out) const override;
    // 1714 goes to the parameters.
    bool ApplyProperty(const PropertyValue& value) override;
    // 1714 answers the parameters, and is published with the base's properties.
    bool ExportProperty(PropertyID id, PropertyValue& out) override;
    bool ExportProperties(PropertyCollection& out) override;
    // With a context, the table holding the script of ID.
    void CollectDataIdsUnscoped(const void* context, DataIDSet& out) const override;

    ScriptParameterMap parameters{kParameterTargetMember, kParameterSourceMember, kParameterArrayProperty};
    std::uint32_t id = 0;
    bool persistent = true;
    bool unbindOnDeath = false;
    bool stop = false;
    bool exposeAsScriptLink = false;
    std::uint32_t queuingType = 3;
};

// The parameters a run of the node hands its script: the node's parameter map evaluated for the
// run, then each parameter port's objects under its
// Name (an InstanceID property takes the first object, an array property one 1696 element per
// object; other kinds and empty targets add nothing), then the run's own properties that are
// not there yet.
void FillRunScriptParameters(const ScriptTreeNode& tree, ScriptRunContext* run, const ScriptNodeContext& context,
                             ScriptNodeInstance* instance, PropertyCollection& out);

// The reference-counted head of the callbacks a run-script node's runs report their end to.
class RunScriptCallbackBase : public ScriptRunCallbackInterface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override;

protected:
    ~RunScriptCallbackBase() override = default;

private:
    std::uint32_t m_refs = 1;
};

// The running node: one entry per target object with the run's link key (the instance id its
// script component gave the run). The run on the node's own object starts at once; a run on
// any other object waits for the script timer queue to call back at the entry's time, so a
// node stopped before then asks nothing of that object.
class RunScriptInstance final : public ScriptParentInstance,
                                public RunScriptRemoteResults,
                                public ScriptTimerOwner {
public:
    // An entry read back from saved state that was waiting for its callback: no timer holds it.
    static constexpr std::uint32_t kRestoredHandle = 0xFFFFFFFDu;
    struct Entry {
        InstanceID object = kInvalidEntityInstanceID;
        std::uint32_t link = 0xFFFFFFFFu;
        bool flag = false;
        float time = 0.0f;
        bool done = false;
        // The timer slot of a run still waiting to start.
        std::uint32_t handle = kInvalidScriptTimerSlot;
        bool HasHandle() const { return handle != kInvalidScriptTimerSlot; }
    };

    RunScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~RunScriptInstance() override;

    // Instances come from one pool that grows by kPoolBlock instances when it is empty; a
    // released instance is the next one handed out.
    static constexpr std::uint32_t kPoolBlock = 512;
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    // The pool's blocks so far.
    static std::uint32_t PoolBlocks();

    // One run per target object.
    void Start(const std::vector<InstanceID>& targets);
    // Runs the children of the first type-14 port answering the result, else the default
    // port's; the same port keeps running; no port stops the running children.
    void ChooseResultPort(std::int32_t result);
    // A run of the entry's object ended with the result.
    void OnRunFinished(InstanceID object, std::int32_t result);
    // The object's run is filed under the link: the entry keeps link and flag, and a run whose
    // time has drifted from this instance's clock is brought to it (through the object's script
    // component here, by message 0xE5 elsewhere).
    void UpdateEntryTime(InstanceID object, std::uint32_t link, bool flag);
    // A change of the run's intensity brings every linked run to this instance's clock again,
    // drifted or not, and reaches the children as for every instance.
    std::int32_t PropagateIntensity() override;

    // RunScriptRemoteResults.
    void OnRemoteRunFinished(InstanceID sender, std::int32_t result) override { OnRunFinished(sender, result); }
    bool OnRemoteRunResult(std::int32_t result) override;
    // ScriptTimerOwner: an entry's time has come; its run starts when the callback is still
    // the entry's.
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    std::uint32_t GetDoneCount() const { return m_doneCount; }
    const ScriptTreeNode::ChildPort* GetCurrentPort() const { return m_current; }

    // The entries' stored form: the count, then per entry the InstanceID (two words), the link
    // key, the flag byte, the time and a handle byte (0 or 1). A count beyond the bytes left
    // is refused before the list grows.
    void SerializeEntries(Archive& archive);
    // The base state, the entries, then the count of entries done (never more than the entries).
    void Serialize(Archive& archive) override;
    // A restored node asks its callback again for the runs that were still waiting.
    void OnTreeEntryBound() override;

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    class RunCallback;
    const RunScriptNode* Node() const;
    void RunOn(std::size_t index);
    // Runs the entry now, done at once for a node that stops or does not keep its runs.
    void StartEntry(std::size_t index);
    // Asks the queue to call back for the entry at this instance's time; false (no slot held)
    // without a queue or a free slot.
    bool WaitForCallback(ScriptTimerQueue* queue, std::size_t index);
    // Cancels the timers of the entries still waiting.
    void CancelWaitingEntries();
    // A target on another machine gets the run as a RunScriptNodeRequest.
    void SendRunRequest(const RunScriptNode& node, std::size_t index);
    void CountDone(Entry& entry);
    void FinishIfDone();
    void UpdateEntryTime(Entry& entry, std::uint32_t link, bool flag);
    void SendEntryTime(const Entry& entry);
    void StartPort(const ScriptTreeNode::ChildPort* port, ScriptNodeGroup& group);
    // Saved state does not say which port started a child: once the restored children are bound,
    // each rejoins the group of the port holding its entry, so a later result stops them.
    void TakeBackRestoredChildren();

    std::vector<Entry> m_entries;
    std::uint32_t m_doneCount = 0;
    const ScriptTreeNode::ChildPort* m_current = nullptr;
    ScriptNodeGroup m_currentGroup;
    ScriptNodeGroup m_ended;
    bool m_starting = false;
    bool m_childrenToSort = false;
};

// Where run requests and stop messages for objects outside this client's world go; SendNetMessage to the
// object's InstanceID unless a test installs another. Like SendNetMessage, the sender takes the caller's
// reference to the message: the caller must not touch or release it afterwards.
using RunScriptMessageSender = void (*)(NetMessage* message, InstanceID object);
void SetRunScriptMessageSender(RunScriptMessageSender sender);

// The counts the program reports: runs started here, stops sent to other objects.
struct RunScriptNodeCounts {
    std::uint32_t activations = 0;
    std::uint32_t runs = 0;
    std::uint32_t finished = 0;
    std::uint32_t stopsSent = 0;
    std::uint32_t timesSent = 0;
    std::uint32_t requestsSent = 0;
    // Runs on other objects that started when the script timer queue called back.
    std::uint32_t waited = 0;
    // Results a run reported while it went on, taken by a persistent node with one run.
    std::uint32_t resultsTaken = 0;
};
const RunScriptNodeCounts& GetRunScriptNodeCounts();

std::uint32_t RegisterScriptRunScriptNodeTypes();
std::uint32_t CountBuiltScriptRunScriptNodeTypes();
