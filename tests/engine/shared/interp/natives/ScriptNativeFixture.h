// A running interpreter with the engine's value types, on which the natives are called
// the way the execution loop calls them: arguments pushed on a real call's stack (slot 1
// last, just below the frame pointer), a native frame entered, the contributed handler run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ContainerNatives.h"
#include "engine/shared/interp/natives/ScriptMathNatives.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/ScriptTextNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/ScriptAssembler.h"

namespace script_native_test {

// Slot values in slot order (slot 1 first).
using Slots = std::vector<InterpValue>;

inline InterpValue Int(std::int32_t v) { return InterpValue::MakeInt(v); }
inline InterpValue Word(std::uint32_t v) { return InterpValue::Make(v, InterpTag::Int); }
inline InterpValue Handle(ScriptHandle h) { return InterpValue::MakeHandle(h); }
inline InterpValue Float(float v) { return InterpValue::MakeFloat(v); }
// A reference argument naming slot `index` of the stack (counted from its base).
inline std::vector<InterpValue> StackRef(std::uint32_t index) { return {Word(index), InterpValue::MakeHandle(-1)}; }
// A two-slot argument: the high half in the lower-numbered slot.
inline Slots Wide(std::uint64_t bits, InterpTag tag)
{
    return {InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag), InterpValue::Make(static_cast<std::uint32_t>(bits), tag)};
}
inline Slots Int64(std::int64_t v) { return Wide(static_cast<std::uint64_t>(v), InterpTag::Int64); }
inline Slots Double(double v) { return Wide(DoubleToBits(v), InterpTag::Double); }
inline Slots operator+(Slots a, const Slots& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets TZ for the length of a scope and restores what was there.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
            m_had = true;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_old;
    bool m_had = false;
};

class ScriptNativeFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;

    void SetUp() override
    {
        EngineValueTypeContributions().ResetForTesting();
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        EngineNativeContributions().ResetForTesting();
        RegisterScriptTextNatives();
        ASSERT_EQ(0u, RegisterContainerNatives());
        RegisterScriptMathNatives();
        RegisterMoreBeforeStart();
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        ASSERT_TRUE(as.Load(image));
        scope.emplace(image);
        ASSERT_TRUE(scope->Started());
        context = InterpOpenDetachedCall();
        ASSERT_NE(nullptr, context);
        for (std::uint32_t i = 0; i < kCallerLocals; ++i) *context->sp++ = InterpValue::MakeInt(0);
        callerSp = context->sp;
    }

    // Value types and natives a derived fixture adds before the interpreter starts.
    virtual void RegisterMoreBeforeStart() {}

    void TearDown() override
    {
        InterpCloseCall(RunStatus::Finished, context);
        scope.reset();
        EngineValueTypeContributions().ResetForTesting();
        EngineNativeContributions().ResetForTesting();
    }

    // Local i of the caller (a variable a reference argument can name), and the two slots of
    // a reference argument naming it.
    InterpValue& Local(std::uint32_t i) const { return callerSp[static_cast<std::ptrdiff_t>(i) - kCallerLocals]; }
    Slots Ref(std::uint32_t i) const
    {
        const auto index = static_cast<std::uint32_t>(&Local(i) - context->base->values);
        return {InterpValue::Make(index, InterpTag::Int), Handle(-1)};
    }

    // The handler contributed for id (fails the test when none).
    static NativeHandler HandlerOf(NativeId id)
    {
        const NativeContributionList& list = EngineNativeContributions();
        const std::int32_t row = list.FindRow(id);
        EXPECT_GE(row, 0) << std::hex << id;
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots (slot 1 last, nearest the frame pointer), enters a native frame of
    // `passedSlots` argument slots (all of them by default) and runs the handler.
    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passedSlots = -1)
    {
        context->sp = callerSp;
        context->fp = context->base->values;
        context->rec = context->base->records;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) *context->sp++ = *it;
        argumentStart = context->sp - slots.size();
        const std::uint32_t passed = passedSlots < 0 ? static_cast<std::uint32_t>(slots.size()) : passedSlots;
        context->rec->savedIp = kReturnCode + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, passed * 8};
        context->fp = context->sp;
        context->ip = nullptr;
        before = *context;
        NativeHandler handler = HandlerOf(id);
        if (handler == nullptr) return NativeStatus::Error;
        return handler(context);
    }

    // True when the native left sp, fp, ip and the frame record as they were (status 3).
    bool FrameUntouched() const
    {
        return context->sp == before.sp && context->fp == before.fp && context->ip == before.ip &&
               context->rec == before.rec;
    }
    // The result slots after a successful call (they replace the arguments).
    InterpValue Result(std::uint32_t i = 0) const { return argumentStart[i]; }
    std::uint64_t Result64() const { return ReadTwoSlotBits(argumentStart); }
    std::uint32_t ResultSlots() const { return static_cast<std::uint32_t>(context->sp - argumentStart); }

    static ScriptHandle NewString(const char16_t* text) { return interp_natives::NewStringObject(RefWString(text)); }
    template <class T> static ScriptHandle NewValue(std::uint32_t typeId, const T& value)
    {
        return interp_natives::NewValueObject(typeId, &value);
    }
    // A new object of the type holding a fresh default value.
    static ScriptHandle NewEmpty(std::uint32_t typeId)
    {
        ScriptObject* object = InterpCreateEmptyObject(typeId);
        return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
    }
    template <class T> static T& Payload(ScriptHandle h)
    {
        return *static_cast<T*>(ReferenceTable::Instance().Lookup(h)->payload);
    }
    // Stack slot `index` (counted from the base), where StackRef arguments point.
    InterpValue& StackSlot(std::uint32_t index) const { return context->base->values[index]; }
    static RefWString& Text(ScriptHandle h) { return Payload<InterpString>(h).text; }
    static std::u16string TextOf(ScriptHandle h) { return std::u16string(Text(h).GetView()); }
    std::u16string ResultText() const { return TextOf(Result().AsInt()); }

    static inline const std::uint32_t kReturnCode[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::optional<fuzzsupport::InterpreterScope> scope;
    InterpCallContext* context = nullptr;
    InterpValue* callerSp = nullptr;
    InterpValue* argumentStart = nullptr;
    InterpCallContext before;
};

} // namespace script_native_test
