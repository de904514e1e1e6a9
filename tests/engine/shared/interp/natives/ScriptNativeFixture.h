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
#include "engine/shared/interp/natives/ScriptNativeSupport.h"
#include "engine/shared/interp/natives/container/ContainerNatives.h"
#include "engine/shared/interp/natives/math/ScriptMathNatives.h"
#include "engine/shared/interp/natives/text/ScriptTextNatives.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "fuzz/support/ScriptHost.h"
#include "support/script/NativeCallFrame.h"
#include "support/script/ScriptAssembler.h"

namespace script_native_test {

using namespace native_call_test;

// A reference argument naming slot `index` of the stack (counted from its base).
inline Slots StackRef(std::uint32_t index) { return {Word(index), Handle(-1)}; }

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

class ScriptNativeFixture : public ::testing::Test, public NativeCallFrame {
public:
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
        AttachCaller(context, kReturnCode + 1);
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

    // The handler contributed for id (fails the test when none).
    static NativeHandler HandlerOf(NativeId id)
    {
        return ContributedHandler(EngineNativeContributions(), id);
    }

    NativeStatus Call(NativeId id, const Slots& slots, std::int32_t passedSlots = -1)
    {
        return CallHandler(HandlerOf(id), slots, passedSlots);
    }

    static ScriptHandle NewString(const char16_t* text) { return interp_natives::NewStringObject(RefWString(text)); }
    // Stack slot `index` (counted from the base), where StackRef arguments point.
    InterpValue& StackSlot(std::uint32_t index) const { return context->base->values[index]; }
    static RefWString& Text(ScriptHandle h) { return Payload<InterpString>(h).text; }
    static std::u16string TextOf(ScriptHandle h) { return std::u16string(Text(h).GetView()); }
    std::u16string ResultText() const { return TextOf(Result().AsInt()); }

    static inline const std::uint32_t kReturnCode[2] = {0, 0};
    testsupport::ScriptAssembler as;
    ScriptImage image;
    std::optional<fuzzsupport::InterpreterScope> scope;
};

} // namespace script_native_test
