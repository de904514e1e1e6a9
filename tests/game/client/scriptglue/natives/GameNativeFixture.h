// A running interpreter with the engine's and the game's value types, on which game natives are
// called the way the execution loop calls them: arguments pushed on a real call's stack (slot 1
// nearest the frame pointer), a native frame entered, the contributed game handler run.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/ScriptHost.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "support/script/ScriptAssembler.h"

namespace game_native_test {

using Slots = std::vector<InterpValue>; // slot 1 first

inline InterpValue Int(std::int32_t v) { return InterpValue::MakeInt(v); }
inline InterpValue Word(std::uint32_t v) { return InterpValue::Make(v, InterpTag::Int); }
inline InterpValue Handle(ScriptHandle h) { return InterpValue::MakeHandle(h); }
inline InterpValue Float(float v) { return InterpValue::MakeFloat(v); }
// A two-slot argument: the high half in the lower-numbered slot.
inline Slots Double(double v)
{
    const std::uint64_t bits = DoubleToBits(v);
    return {InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), InterpTag::Double),
            InterpValue::Make(static_cast<std::uint32_t>(bits), InterpTag::Double)};
}
// A 64-bit id argument: two slots, the high half first.
inline Slots Id(std::uint64_t v)
{
    return {InterpValue::Make(static_cast<std::uint32_t>(v >> 32), InterpTag::Int64),
            InterpValue::Make(static_cast<std::uint32_t>(v), InterpTag::Int64)};
}
inline Slots operator+(Slots a, const Slots& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GameNativeFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;

    // Contributes the natives under test to the (emptied) game table.
    virtual void RegisterNatives() = 0;

    void SetUp() override
    {
        EngineValueTypeContributions().ResetForTesting();
        GameValueTypeContributions().ResetForTesting();
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        RegisterGameValueDescriptors();
        GameNativeContributions().ResetForTesting();
        RegisterNatives();
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        ASSERT_TRUE(as.Load(image));
        InterpSetEngineServices(&services);
        types = new GameValueTypeProvider();
        InterpStartupOptions options;
        options.natives = &natives;
        options.valueTypes = types;
        options.tableEntries = 256;
        options.cacheLimit = 4;
        ASSERT_TRUE(InterpStartup(image, options));
        started = true;
        context = InterpOpenDetachedCall();
        ASSERT_NE(nullptr, context);
        for (std::uint32_t i = 0; i < kCallerLocals; ++i) *context->sp++ = InterpValue::MakeInt(0);
        callerSp = context->sp;
    }

    void TearDown() override
    {
        for (const auto& [handle, original] : standIns)
            if (ScriptObject* o = ReferenceTable::Instance().Lookup(handle)) *o = original;
        standIns.clear();
        if (context != nullptr) InterpCloseCall(RunStatus::Finished, context);
        if (started) InterpShutdown();
        TypeRegistry::Shutdown();
        InterpSetEngineServices(nullptr);
        if (types != nullptr) types->Release();
        GameNativeContributions().ResetForTesting();
        GameValueTypeContributions().ResetForTesting();
        EngineValueTypeContributions().ResetForTesting();
    }

    InterpValue& Local(std::uint32_t i) const { return callerSp[static_cast<std::ptrdiff_t>(i) - kCallerLocals]; }
    // The two slots of a reference argument naming local i of the caller.
    Slots Ref(std::uint32_t i) const
    {
        const auto index = static_cast<std::uint32_t>(&Local(i) - context->base->values);
        return {InterpValue::Make(index, InterpTag::Int), Handle(-1)};
    }

    static NativeHandler HandlerOf(NativeId id)
    {
        const NativeContributionList& list = GameNativeContributions();
        const std::int32_t row = list.FindRow(id);
        EXPECT_GE(row, 0) << std::hex << id;
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots, enters a native frame of `passedSlots` argument slots (all by default)
    // and runs the handler.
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

    // Runs a native that must succeed and answers its one-slot result.
    std::int32_t RunInt(NativeId id, const Slots& slots)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        return Result().AsInt();
    }
    // Runs a native that must succeed and push nothing.
    void Run(NativeId id, const Slots& slots)
    {
        ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        EXPECT_EQ(0u, ResultSlots()) << std::hex << id;
    }

    bool FrameUntouched() const
    {
        return context->sp == before.sp && context->fp == before.fp && context->ip == before.ip &&
               context->rec == before.rec;
    }
    InterpValue Result(std::uint32_t i = 0) const { return argumentStart[i]; }
    std::uint64_t Result64() const { return ReadTwoSlotBits(argumentStart); }
    std::uint32_t ResultSlots() const { return static_cast<std::uint32_t>(context->sp - argumentStart); }

    template <class T> static ScriptHandle NewValue(std::uint32_t typeId, const T& value)
    {
        return interp_natives::NewValueObject(typeId, &value);
    }
    static ScriptHandle NewEmpty(std::uint32_t typeId)
    {
        ScriptObject* object = InterpCreateEmptyObject(typeId);
        return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
    }
    // A script object that stands for an engine object (an entity): bound to `engineObject`,
    // with no value type. Put back as it was at tear-down.
    ScriptHandle NewEntityStandIn(void* engineObject)
    {
        const ScriptHandle h = NewEmpty(interp_natives::kVec3Type);
        ScriptObject* o = ReferenceTable::Instance().Lookup(h);
        standIns.emplace_back(h, *o);
        o->typeId = 0;
        o->descriptor = nullptr;
        o->payload = engineObject;
        o->flags = ReferenceTable::kFlagRuntime;
        return h;
    }
    template <class T> static T& Payload(ScriptHandle h)
    {
        return *static_cast<T*>(ReferenceTable::Instance().Lookup(h)->payload);
    }

    static inline const std::uint32_t kReturnCode[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    fuzzsupport::EngineNatives natives;
    fuzzsupport::NoEngineServices services;
    GameValueTypeProvider* types = nullptr;
    bool started = false;
    InterpCallContext* context = nullptr;
    InterpValue* callerSp = nullptr;
    InterpValue* argumentStart = nullptr;
    InterpCallContext before;
    std::vector<std::pair<ScriptHandle, ScriptObject>> standIns;
};

} // namespace game_native_test
