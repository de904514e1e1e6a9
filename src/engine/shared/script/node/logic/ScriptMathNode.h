// The math node: one single-precision result from two operands (constants, or properties of
// the run or its object), handed to the children of every port in a private copy of the run
// context as a float (1779) and as an integer truncated toward zero (855). A persistent node
// computes again, and starts its ports again, whenever an operand property changes.
#pragma once

#include <cstdint>

#include "engine/shared/property/PropertyType.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"

// Truncation toward zero of a float to a signed 32-bit integer. NaN and values outside the
// range have no integer: they give 0x80000000, the same word the processor's own conversion
// gives, so the answer does not depend on how the compiler lowers the cast.
std::int32_t TruncateScriptFloat(float value);

// The operators: 1 abs(L), 2 L / R, 3 L, 4 a random value between L and R, 5 L - R,
// 6 fmod(L, R), 7 L + R, 8 L * R; anything else 0. Division and remainder by a divisor whose
// magnitude is at most 0.0002 give 0.
float EvaluateScriptMath(std::uint32_t op, float left, float right);

class MathScriptNode final : public ScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 20;
    static constexpr PropertyID kPersistentProperty = 770;
    static constexpr PropertyID kOperatorProperty = 1239;
    static constexpr std::uint32_t kOperatorEnum = 111;
    static constexpr PropertyID kLeftValueProperty = 47;
    static constexpr PropertyID kRightValueProperty = 1466;
    static constexpr PropertyID kLeftPropertyProperty = 1322;
    static constexpr PropertyID kRightPropertyProperty = 985;
    // What the children read.
    static constexpr PropertyID kFloatResultProperty = 1779;
    static constexpr PropertyID kIntResultProperty = 855;
    static constexpr std::uint32_t kNoop = 3;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool IsPersistent() const override { return persistent; }
    std::int32_t GetRunMode() const override { return persistent ? kRunUntilStopped : kRunCompletesWithChildren; }
    // "[P] " when persistent, then the operator's form with "[name]" for a property operand
    // and the constant printed with %g otherwise.
    void GetDisplayText(RefString& out) const override;
    // Only the operand properties.
    void CollectPropertyIds(PropertyIDSet& out) const override;
    const Buffer<ScriptPortSlot>* GetPortSlots() const override;
    bool CreateTransitionPort(std::uint32_t type, ScriptPort*& out) const override;

    // The operand: the property's value for the run when one is named (a float as it is, an
    // integer converted, anything else 0), else the constant.
    float ReadOperand(PropertyID property, float constant, const ScriptRunContext& run) const;
    float Compute(const ScriptRunContext& run) const;

    bool persistent = false;
    std::uint32_t op = kNoop;
    float leftValue = 0.0f;
    float rightValue = 1.0f;
    std::uint32_t leftProperty = 0;
    std::uint32_t rightProperty = 0;
};

// The running math node: the children of its last evaluation, and for a persistent node the
// listener on the operand properties of the run's object.
class MathScriptInstance final : public ScriptParentInstance {
public:
    using ScriptParentInstance::ScriptParentInstance;

    // Computes and starts every port's children; the number started.
    std::uint32_t Evaluate();
    // Listens to the operand properties that live on the run's object.
    void Subscribe();
    std::uint32_t GetEvaluations() const { return m_evaluations; }
    float GetLastResult() const { return m_last; }

protected:
    void OnWatchedPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnWatchedPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnWatchedPropertyRemoved(void* owner, const PropertyValue& value) override;
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    void OnOperandChanged(void* owner, PropertyID property);

    std::uint32_t m_evaluations = 0;
    float m_last = 0.0f;
    bool m_subscribed = false;
};
