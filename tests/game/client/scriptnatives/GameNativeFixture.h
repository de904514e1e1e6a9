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
#include "support/script/NativeCallFrame.h"
#include "support/script/ScriptAssembler.h"

namespace game_native_test {

using namespace native_call_test;

// A 64-bit id argument: two slots, the high half first.
inline Slots Id(std::uint64_t v) { return Wide(v, InterpTag::Int64); }

class GameNativeFixture : public ::testing::Test, public NativeCallFrame {
public:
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
        AttachCaller(context, kReturnCode + 1);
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

    static NativeHandler HandlerOf(NativeId id)
    {
        return ContributedHandler(GameNativeContributions(), id);
    }

    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passedSlots = -1)
    {
        return CallHandler(HandlerOf(id), slots, passedSlots);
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

    static inline const std::uint32_t kReturnCode[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    fuzzsupport::EngineNatives natives;
    fuzzsupport::NoEngineServices services;
    GameValueTypeProvider* types = nullptr;
    bool started = false;
    std::vector<std::pair<ScriptHandle, ScriptObject>> standIns;
};

} // namespace game_native_test
