// A running interpreter with the engine's and the game's value types, a master property table
// built in code, and the game record natives contributed; natives are called the way the
// execution loop calls them (arguments on a real call's stack, a native frame entered).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <optional>
#include <utility>

#include "engine/shared/interp/natives/ScriptNativeFixture.h"
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/scriptglue/GameValueDescriptors.h"
#include "game/client/scriptglue/GameValueTypeProvider.h"
#include "game/client/scriptglue/natives/GameRecordNatives.h"

namespace game_record_test {

using namespace script_native_test;

// Gives each test a freshly started interpreter and one open call for running natives. SetUp fills
// the process-wide tables, loads a one-class script image, starts the interpreter on it and opens
// a detached call with four zeroed locals. Call rewinds that same stack for every native, so a
// result read through argumentStart must be used before the next Call. TearDown empties the shared
// tables again.
class GameRecordNativeFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;

    // The properties the tests store, with their types.
    using PropertyRow = std::pair<PropertyID, PropertyType>;
    // SetUp reads this through the virtual call and turns each row into one definition. The span
    // does not own its rows, so an override must return storage that outlives the call, such as a
    // static array.
    virtual std::span<const PropertyRow> Properties() const { return {}; }

    void SetUp() override
    {
        auto* table = new MasterProperty();
        for (const auto& [id, type] : Properties()) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Must follow Install: this gives up the reference held since new, and later code reaches
        // the table through MasterProperty.
        table->Release();
        GameDefaults::Reset();

        // The contribution lists are shared by the whole process, so each is emptied before it is
        // filled. All of them are filled before InterpStartup runs.
        EngineValueTypeContributions().ResetForTesting();
        RegisterEngineValueDescriptors();
        RegisterSequenceValueDescriptors();
        RegisterContainerValueDescriptors();
        GameValueTypeContributions().ResetForTesting();
        RegisterGameValueDescriptors();
        GameNativeContributions().ResetForTesting();
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs.
        // That is why TearDown checks started, context and provider.
        ASSERT_EQ(0u, RegisterGameRecordNatives());

        // The position is taken before any code is emitted, so class 1 can name this function in
        // its table.
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1)}, {0}, {init}, {}});
        ASSERT_TRUE(as.Load(image));
        InterpSetEngineServices(&services);
        provider = new GameValueTypeProvider();
        InterpStartupOptions options;
        options.natives = &natives;
        options.valueTypes = provider;
        options.tableEntries = 256;
        options.cacheLimit = 4;
        ASSERT_TRUE(InterpStartup(image, options));
        started = true;
        context = InterpOpenDetachedCall();
        ASSERT_NE(nullptr, context);
        // These slots are the caller's locals. callerSp is taken after them, so arguments pushed
        // from there never overwrite a local.
        for (std::uint32_t i = 0; i < kCallerLocals; ++i) *context->sp++ = InterpValue::MakeInt(0);
        callerSp = context->sp;
    }

    void TearDown() override
    {
        // The call is closed while the interpreter still runs, and the provider is released only
        // after shutdown, because the startup options handed its pointer over.
        if (context != nullptr) InterpCloseCall(RunStatus::Finished, context);
        if (started) InterpShutdown();
        TypeRegistry::Shutdown();
        InterpSetEngineServices(nullptr);
        if (provider != nullptr) provider->Release();
        EngineValueTypeContributions().ResetForTesting();
        GameValueTypeContributions().ResetForTesting();
        GameNativeContributions().ResetForTesting();
        MasterProperty::ResetGlobal();
        GameDefaults::Reset();
    }

    // Locals lie just below callerSp: Local(1) is callerSp[1 - 4], that is callerSp[-3]. The
    // signed cast matters, as unsigned 1 - 4 would wrap to a huge index. Valid for i from 0 to 3.
    InterpValue& Local(std::uint32_t i) const { return callerSp[static_cast<std::ptrdiff_t>(i) - kCallerLocals]; }
    // The two slots of a reference argument naming local i.
    Slots Ref(std::uint32_t i) const
    {
        // The index counts from the first value of the stack block, not from the caller's first
        // local.
        const auto index = static_cast<std::uint32_t>(&Local(i) - context->base->values);
        return {InterpValue::Make(index, InterpTag::Int), Handle(-1)};
    }

    // An id that was not contributed fails the test here, even where the test expects the native
    // to return Error.
    static NativeHandler HandlerOf(NativeId id)
    {
        const NativeContributionList& list = GameNativeContributions();
        const std::int32_t row = list.FindRow(id);
        EXPECT_GE(row, 0) << std::hex << id;
        return row >= 0 ? list.GetContributed(static_cast<std::uint32_t>(row)) : nullptr;
    }

    // Pushes the slots (slot 1 last), enters a native frame of `passedSlots` slots (all by
    // default) and runs the handler.
    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passedSlots = -1)
    {
        // Starts from the caller's state whatever the last native left behind, so calls do not
        // pile up. Locals keep their values between calls.
        context->sp = callerSp;
        context->fp = context->base->values;
        context->rec = context->base->records;
        // Pushed in reverse: with three slots, slot 3 lands at argumentStart[0] and slot 1 at
        // argumentStart[2], right below the new frame pointer.
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) *context->sp++ = *it;
        argumentStart = context->sp - slots.size();
        // A test can pass a count that differs from the slots pushed. The frame record holds it in
        // bytes, so 2 slots become 16.
        const std::uint32_t passed = passedSlots < 0 ? static_cast<std::uint32_t>(slots.size()) : passedSlots;
        // The return address belongs in the caller's record, so it is stored before rec moves on
        // to the native's.
        context->rec->savedIp = kReturnCode + 1;
        ++context->rec;
        *context->rec = {nullptr, context->sp, passed * 8};
        context->fp = context->sp;
        context->ip = nullptr;
        // Taken after the frame is entered, so FrameUntouched means the native left its frame in
        // place, not that it returned.
        before = *context;
        NativeHandler handler = HandlerOf(id);
        return handler != nullptr ? handler(context) : NativeStatus::Error;
    }

    bool FrameUntouched() const
    {
        // Compares the four frame pointers only; changed stack values or locals do not show here.
        return context->sp == before.sp && context->fp == before.fp && context->ip == before.ip &&
               context->rec == before.rec;
    }
    InterpValue Result(std::uint32_t i = 0) const { return argumentStart[i]; }
    std::uint64_t Result64() const { return ReadTwoSlotBits(argumentStart); }
    // Reinterprets the 64 result bits as a double; it does not convert an integer.
    double ResultTime() const { return BitsToDouble(Result64()); }

    // Calls a getter on the receiver and answers its one-slot result (fails the test on error).
    std::int32_t Ask(NativeId id, ScriptHandle receiver, const Slots& more = {})
    {
        // The receiver goes first and so becomes slot 1. EXPECT does not stop the test, so after
        // an error the answer is just whatever lies at argumentStart.
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(receiver)} + more)) << std::hex << id;
        return Result().AsInt();
    }
    std::uint64_t Ask64(NativeId id, ScriptHandle receiver)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, {Handle(receiver)})) << std::hex << id;
        return Result64();
    }

    static ScriptHandle NewEmpty(std::uint32_t typeId)
    {
        ScriptObject* object = InterpCreateEmptyObject(typeId);
        return object != nullptr ? ReferenceTable::Instance().Add(object) : kNullScriptHandle;
    }
    template <class T> static ScriptHandle NewValue(std::uint32_t typeId, const T& value)
    {
        return interp_natives::NewValueObject(typeId, &value);
    }
    template <class T> static T& Payload(ScriptHandle h)
    {
        // Neither the handle nor T is checked: the handle must be live and its payload must really
        // be a T.
        return *static_cast<T*>(ReferenceTable::Instance().Lookup(h)->payload);
    }
    static ScriptHandle NewText(const char16_t* literal)
    {
        StringInfo text;
        text.SetLiteral(RefWString(literal), false);
        return NewValue(199, text);
    }
    static std::u16string LiteralOf(ScriptHandle h)
    {
        return std::u16string(Payload<StringInfo>(h).GetRawLiteral().GetView());
    }
    static std::u16string StringOf(ScriptHandle h) { return std::u16string(Payload<InterpString>(h).text.GetView()); }

    static inline const std::uint32_t kReturnCode[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    fuzzsupport::EngineNatives natives;
    fuzzsupport::NoEngineServices services;
    GameValueTypeProvider* provider = nullptr;
    bool started = false;
    InterpCallContext* context = nullptr;
    InterpValue* callerSp = nullptr;
    InterpValue* argumentStart = nullptr;
    InterpCallContext before;
};

} // namespace game_record_test
