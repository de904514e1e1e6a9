// The flow node types that decide which children run and when: a collection starts all its
// children, a random node the children of one port chosen by weight, a sequence its ports
// one after another for a number of passes or forever. Their children hang below ports of
// kind 6, whose objects carry the weight (RandomScriptPort) or the order (SequenceScriptPort).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class ScriptStateReadContext;

class CollectionScriptNode : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 2;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override
    {
        StartChildPorts(result, run, context, instance);
    }
    std::int32_t GetRunMode() const override { return kRunCompletesWithChildren; }
    bool IsKindThreeNode() const override { return false; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;
};

class RandomScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 17;
    static constexpr PropertyID kNoRepeatsProperty = 623;
    static constexpr PropertyID kAutonomousProperty = 927;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return kRunCompletesWithChildren; }
    bool IsKindThreeNode() const override { return false; }
    bool IsAutonomous() const override { return autonomous; }
    bool RunsLocally() const override { return autonomous; }
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    // The index of the chosen port among the tree node's ports, or -1; no port for an empty
    // weight sum. Shared by every run of this definition.
    const ScriptTreeNode::ChildPort* ChoosePort(const ScriptTreeNode& node);

    // Not reflected: the port chosen last (index in port order).
    std::int32_t lastChosen = -1;
    bool noRepeats = true;
    bool autonomous = true;
};

class SequenceScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 6;
    static constexpr PropertyID kLoopForeverProperty = 315;
    static constexpr PropertyID kLoopCountProperty = 59;
    // Passes start at least this far apart.
    static constexpr double kPassInterval = 0.1;
    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    std::int32_t GetRunMode() const override { return loopForever ? kRunUntilStopped : kRunCompletesWithChildren; }
    bool IsKindThreeNode() const override { return false; }
    void GetDisplayText(RefString& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    bool loopForever = false;
    std::int32_t loopCount = 1;
};

// The running sequence: steps through its ports, one step at a time, a new step when the
// instances of the current one have ended. Read back from saved state it holds the objects its
// state names and steps on from a timer due just after its saved start. Its blocks go back to
// the kind's free list, and the next sequence takes the last one freed.
class SequenceInstance final : public ScriptParentInstance, public ScriptTimerOwner {
public:
    SequenceInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node,
                     const SequenceScriptNode& owner);
    // Saved state: the settings come with the tree entry.
    SequenceInstance(const ScriptRunContext::Holder& run, const ScriptNodeContext& node);
    ~SequenceInstance() override;

    // Starts the next step unless the current one still runs.
    void Step(ScriptNodeInstance* finished, std::uint32_t reason);
    void OnScriptTimer(const ScriptTimerInfo& info) override;
    std::uint32_t GetStepCounter() const { return m_steps; }
    std::uint32_t CurrentStepCount() const { return static_cast<std::uint32_t>(m_current.size()); }
    bool IsWaitingForTimer() const { return m_timer != kInvalidScriptTimerSlot; }
    std::uint32_t GetTimerSlot() const { return m_timer; }

    // After its state was read: the stored references become held objects, the flow ports
    // are collected and, without a timer slot, one is taken due 0.1 s after the start time.
    // The step the timer makes waits until the held objects have ended.
    void RestoreAfterRead(ScriptStateReadContext& context);
    // A sequence read from saved state restores itself here, once its node is known again: its
    // stored references name restored children of its own.
    void OnTreeEntryBound() override;
    // The saved state adds the handles of the current step's instances that have not ended, the
    // start time of the current pass and whether the next pass waits for its timer.
    void Serialize(Archive& archive) override;

    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* block) noexcept;
    static std::uint32_t FreeBlocks();
    // Frees the free list's blocks (at exit).
    static void ReleaseFreeBlocks();

    std::uint8_t counters[40] = {};
    double time = -1.0;
    std::uint32_t sequenceId = 0xFFFFFFFFu;
    // The objects it holds (one reference each) and, after a read, the references to them.
    Buffer<ScriptNodeInstance*> objects;
    Buffer<std::uint64_t> storedReferences;

protected:
    void OnChildEnded(ScriptNodeInstance* child, std::uint32_t reason) override { Step(child, reason); }
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void Finish();
    void ScheduleNextPass(double due);
    void TakeSettings();

    bool m_loopForever = false;
    std::int32_t m_loopCount = 1;
    std::vector<const ScriptTreeNode::ChildPort*> m_ports;
    std::uint32_t m_steps = 0;
    std::vector<ScriptRef<ScriptNodeInstance>> m_current;
    double m_passStart = -1.0;
    std::uint32_t m_timer = kInvalidScriptTimerSlot;
    bool m_stepping = false;
    // Read from saved state and not restored yet.
    bool m_readFromState = false;
};

// Puts the node types built here into the node registry ahead of the type table, whose rows
// for these numbers would otherwise make definitions without behaviour. A second call adds
// nothing. The number of types registered by this call, the control types
// (RegisterScriptControlNodeTypes) included.
std::uint32_t RegisterScriptFlowNodeTypes();
// How many registered node types make definitions of their own class (the rest are pending).
std::uint32_t CountBuiltScriptNodeTypes();
