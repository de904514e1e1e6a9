// The blend nodes run all their ports at once and spread the run's intensity over them by a
// position on a line of keys: each port carries its key (ScalarBlendPort::value), and the
// current position weighs every port between 0 and 1, linearly between neighbouring keys. The
// scalar blend takes its position from a float property of its target object and follows it
// while Persistent; the waveform blend takes it from its Waveform over the script's time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/request/ScriptControlMessages.h"
#include "engine/shared/script/request/ScriptRequestClasses.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class ScalarBlendPort final : public ReflectedScriptPort {
public:
    static constexpr PropertyID kValueProperty = 1710;
    ScalarBlendPort() : ReflectedScriptPort(kScriptPortFlow) {}
    static ReflectedClass* GetClassDescription();
    const ReflectedClass* GetDescription() const override { return GetClassDescription(); }
    // "%f" of the key.
    std::string GetDisplayText() const override;
    bool PrecedesByKind(const ScriptPort& other) const override;
    float value = 0.0f;
};

// Keys closer than this weigh nothing between them.
inline constexpr float kBlendKeyEpsilon = 0.0002f;

// The weight of the port at index i of keys sorted ascending, at the position.
float BlendWeight(const std::vector<float>& keys, std::size_t index, float position);

class ScalarBlendScriptNode : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = kScalarBlendNodeType;
    static constexpr PropertyID kPropertyProperty = 922;
    static constexpr PropertyID kPersistentProperty = 1788;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    bool IsPersistent() const override { return persistent; }
    // The property's name, "[P] " first when Persistent; "[Invalid Property]" without a name.
    void GetDisplayText(RefString& out) const override;
    void CollectPropertyIds(PropertyIDSet& out) const override;
    bool ApplyProperty(const PropertyValue& value) override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    // An id the property table does not know is taken as success and stores nothing; a
    // property that is not a float is refused.
    bool SetProperty(PropertyID id);

    PropertyID property = 0;
    bool persistent = true;
};

class WaveformBlendScriptNode final : public ScalarBlendScriptNode {
public:
    static constexpr std::uint32_t kTypeId = kBlendNodeType;
    static constexpr PropertyID kWaveformProperty = 1488;
    // A persistent waveform blend moves its position in steps of this many seconds.
    static constexpr double kStep = 1.0 / 30.0;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void GetDisplayText(RefString& out) const override;

    Waveform waveform;
};

// How many blends started, how many synchronizers they ran on their targets, and how many
// positions reached them from their targets' owners (or their synchronizers here).
struct ScriptBlendNodeCounts {
    std::uint32_t started = 0;
    std::uint32_t synchronizers = 0;
    std::uint32_t positionsTaken = 0;
};
const ScriptBlendNodeCounts& GetScriptBlendNodeCounts();

// The running blend: the ports sorted by key, the instances each port started, the position.
class BlendScriptInstance final : public ScriptParentInstance,
                                  public ScalarBlendRemotePosition,
                                  public ScriptTimerOwner {
public:
    BlendScriptInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~BlendScriptInstance() override;

    // Starts every port's children and applies the first position. A property this client
    // holds itself (property kind 1) is read from the target here (E_FAIL when the target is
    // missing or under another root object) and, while persistent, watched. Any other property
    // is kept in step by a synchronizer run on the target: a persistent blend's follows the
    // property and sends each new position, another's reads it once. A target not in this
    // client's world starts at 0 until its owner sends a position. A waveform blend starts at
    // its waveform's value.
    HRESULT Start();
    // The property kind of the properties this client holds itself.
    static constexpr std::uint32_t kLocalPropertyKind = 1;
    // Stores the position and gives every port its weight of the run's intensity.
    void ApplyPosition(float position);
    float GetPosition() const { return m_position; }
    std::size_t PortCount() const { return m_keys.size(); }
    float GetPortWeight(std::size_t index) const { return BlendWeight(m_keys, index, m_position); }
    InstanceID GetTarget() const { return m_target; }

    // ScalarBlendRemotePosition: the owner of the target sends the position of a property held
    // there; a non-persistent blend takes one and ends with its children.
    InstanceID GetBlendSourceObject() const override { return m_target; }
    void SetBlendPosition(float position) override;
    void OnScriptTimer(const ScriptTimerInfo& info) override;

protected:
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override { OnNotice(owner, value); }
    void OnWatchedPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override
    {
        OnNotice(owner, newValue);
    }
    std::int32_t PropagateIntensity() override;
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    const ScalarBlendScriptNode* Node() const;
    void OnNotice(void* owner, const PropertyValue& value);
    void StartPorts();
    float WaveformPosition(double now);
    void Done();
    // The synchronizer of a property held elsewhere, scheduled on the target.
    void StartSynchronizer(const ScalarBlendScriptNode& node);
    void EndFollower();

    std::vector<float> m_keys;
    std::vector<ScriptNodeGroup> m_groups;
    float m_position = 0.0f;
    InstanceID m_target = kInvalidEntityInstanceID;
    WorldEntity* m_listened = nullptr;
    // A persistent blend's synchronizer while it follows the property (one reference).
    PersistentBlendSynchronizer* m_follower = nullptr;
    double m_startTime = 0.0;
    std::uint32_t m_timer = kInvalidScriptTimerSlot;
    // A blend that is not persistent takes one position, then only runs its children out.
    bool m_done = false;
};

// Puts the blend node types into the node registry; the number registered by this call.
std::uint32_t RegisterScriptBlendNodeTypes();
// How many of the two are built (registered with their own classes).
std::uint32_t CountBuiltScriptBlendNodeTypes();
