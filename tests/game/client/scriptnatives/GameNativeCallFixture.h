// Calls game natives the way the execution loop does, without a running interpreter: a
// hand-built stack block under the shared call frame, and objects bound by hand into a small
// reference table, so a test decides each handle's value type and payload.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/NativeTable.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "support/script/NativeCallFrame.h"

namespace game_native_test {

using namespace native_call_test;

class GameNativeCall : public ::testing::Test, public NativeCallFrame {
public:
    static constexpr std::uint32_t kEntries = 24;
    static inline const std::uint32_t kCallerCode[4] = {0, 0, 0, 0};

    void SetUp() override
    {
        block = std::make_unique<InterpStackBlock>();
        stack.base = block.get();
        stack.fp = block->values;
        stack.rec = block->records;
        stack.sp = block->values + kCallerLocals;
        stack.ip = kCallerCode;
        block->records[0] = {nullptr, block->values, 0};
        AttachCaller(&stack, kCallerCode + 2);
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

    static NativeHandler HandlerOf(NativeId id) { return ContributedHandler(GameNativeContributions(), id); }

    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passed = -1)
    {
        return CallHandler(HandlerOf(id), slots, passed);
    }

    bool Refused(NativeStatus status) const { return status == NativeStatus::Error && FrameUntouched(); }
    // Done, the frame popped, and `results` slots where the arguments were.
    void ExpectReturned(NativeStatus status, std::uint32_t results) const { EXPECT_TRUE(Returned(status, results)); }

    std::unique_ptr<InterpStackBlock> block;
    InterpCallContext stack;
    std::vector<ScriptObject> objects = std::vector<ScriptObject>(kEntries);
    std::vector<ScriptObject*> entries = std::vector<ScriptObject*>(kEntries, nullptr);
};

} // namespace game_native_test
