// Calls game natives the way the execution loop does, without a running interpreter: the
// arguments pushed on a call's stack (slot 1 nearest the frame pointer), a native frame
// entered, the contributed handler run. Objects are bound by hand into a small reference
// table, so a test decides each handle's value type and payload.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/NativeTable.h"
#include "game/client/scriptglue/GameNativeRegistry.h"

namespace game_native_test {

using Slots = std::vector<InterpValue>; // slot 1 first

inline InterpValue Int(std::int32_t v) { return InterpValue::MakeInt(v); }
inline InterpValue Word(std::uint32_t v) { return InterpValue::Make(v, InterpTag::Int); }
inline InterpValue Float(float v) { return InterpValue::MakeFloat(v); }
inline InterpValue Handle(ScriptHandle h) { return InterpValue::MakeHandle(h); }
// A two-slot argument: the high half in the lower-numbered slot.
inline Slots Wide(std::uint64_t bits, InterpTag tag = InterpTag::Int64)
{
    return {InterpValue::Make(static_cast<std::uint32_t>(bits >> 32), tag),
            InterpValue::Make(static_cast<std::uint32_t>(bits), tag)};
}
inline Slots operator+(Slots a, const Slots& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class GameNativeCall : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;
    static constexpr std::uint32_t kEntries = 24;
    static inline const std::uint32_t kCallerCode[4] = {0, 0, 0, 0};

    void SetUp() override
    {
        block = std::make_unique<InterpStackBlock>();
        ReferenceTable::Instance().AttachEntries(entries.data(), kEntries);
        GameNativeContributions().ResetForTesting();
    }
    void TearDown() override
    {
        ReferenceTable::Instance().AttachEntries(nullptr, 0);
        GameNativeContributions().ResetForTesting();
    }

    // Handle `index` names a value object of the type with the payload.
    ScriptHandle Bind(ScriptHandle index, void* payload, std::uint32_t typeId)
    {
        objects[index] = ScriptObject{};
        objects[index].typeId = typeId;
        objects[index].payload = payload;
        entries[index] = &objects[index];
        return index;
    }
    // Handle `index` names the script object of an engine object (an entity).
    ScriptHandle BindEngineObject(ScriptHandle index, void* payload)
    {
        Bind(index, payload, 0);
        objects[index].flags = ReferenceTable::kFlagRuntime;
        return index;
    }

    // Local i of the caller, and the two slots of a reference argument naming it.
    InterpValue& Local(std::uint32_t i) { return block->values[i]; }
    static Slots Ref(std::uint32_t i) { return {Word(i), Handle(-1)}; }

    static NativeHandler HandlerOf(NativeId id)
    {
        const NativeContributionList& list = GameNativeContributions();
        const std::int32_t row = list.FindRow(id);
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passed = -1)
    {
        context.base = block.get();
        context.fp = block->values;
        context.rec = block->records;
        context.sp = block->values + kCallerLocals;
        context.ip = kCallerCode;
        block->records[0] = {nullptr, block->values, 0};
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) *context.sp++ = *it;
        argumentStart = context.sp - slots.size();
        context.rec->savedIp = kCallerCode + 2;
        ++context.rec;
        const auto passedSlots =
            passed < 0 ? static_cast<std::uint32_t>(slots.size()) : static_cast<std::uint32_t>(passed);
        *context.rec = {nullptr, context.sp, passedSlots * 8};
        context.fp = context.sp;
        context.ip = nullptr;
        before = context;
        const NativeHandler handler = HandlerOf(id);
        EXPECT_NE(nullptr, handler) << std::hex << id;
        return handler != nullptr ? handler(&context) : NativeStatus::Error;
    }

    bool Refused(NativeStatus status) const
    {
        return status == NativeStatus::Error && context.sp == before.sp && context.fp == before.fp &&
               context.ip == before.ip && context.rec == before.rec;
    }
    std::uint32_t ResultSlots() const { return static_cast<std::uint32_t>(context.sp - argumentStart); }
    InterpValue Result(std::uint32_t i = 0) const { return argumentStart[i]; }
    std::uint64_t Result64() const { return ReadTwoSlotBits(argumentStart); }
    // Done, the frame popped, and `results` slots where the arguments were.
    void ExpectReturned(NativeStatus status, std::uint32_t results) const
    {
        EXPECT_EQ(NativeStatus::Done, status);
        EXPECT_EQ(results, ResultSlots());
        EXPECT_EQ(block->records, context.rec);
        EXPECT_EQ(kCallerCode + 2, context.ip);
    }

    std::unique_ptr<InterpStackBlock> block;
    InterpCallContext context;
    InterpCallContext before;
    InterpValue* argumentStart = nullptr;
    std::vector<ScriptObject> objects = std::vector<ScriptObject>(kEntries);
    std::vector<ScriptObject*> entries = std::vector<ScriptObject*>(kEntries, nullptr);
};

} // namespace game_native_test
