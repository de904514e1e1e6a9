// A running interpreter over a program written with the test assembler: a small value-type
// registry (a counted payload, a handle container, the script string), a native registrar
// with test natives, and helpers to open a call, run a function and read the stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/serialize/ScriptImage.h"
#include "core/string/RefString.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "support/script/ScriptAssembler.h"

namespace interp_test {

// Value types of the test registry.
inline constexpr std::uint32_t kCountedType = 57; // counts live payloads
inline constexpr std::uint32_t kHolderType = 12;  // holds one handle (a container)
inline constexpr std::uint32_t kScriptStringType = 225; // the script string

struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
    std::int32_t value = 0;
    void Serialize(Archive&) {}
};

struct Holder {
    ScriptHandle held = kNullScriptHandle;
    void ForEachReference(ReferenceVisitor& v) const { v.Visit(held); }
    void RemapReferences(const ReferenceHandleMap& map) { held = map.Map(held); }
    void Serialize(Archive&) {}
};

struct ScriptString {
    RefWString text;
    void Serialize(Archive&) {}
};

class TestTypes final : public ValueTypeRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    std::uint32_t GetHighestTypeId() override { return 300; }
    void RegisterTypes() override;
};

// Engine natives plus whatever a test adds before start-up.
class TestNatives final : public NativeBindingRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    void RegisterNativeBindings() override
    {
        NativeBindingRegistrar::RegisterNativeBindings();
        for (const auto& [id, handler] : extra) {
            RegisterNative(id, handler);
        }
    }
    std::vector<std::pair<NativeId, NativeHandler>> extra;
};

// Test natives live in class 0x7F00, which no table uses.
inline constexpr NativeId TestNativeId(std::uint32_t member)
{
    return MakeNativeId(0x7F00, member);
}

class InterpFixture : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    // Reads the assembled image and starts the interpreter over it.
    void Start(std::uint32_t tableEntries = 64);
    void Stop();

    // Opens a call on the default runtime, pushes the arguments (first pushed deepest) and
    // runs the code at the offset. The call stays open (closed by TearDown's shutdown).
    RunStatus Run(std::uint32_t offset, std::initializer_list<InterpValue> arguments = {});

    InterpValue Slot(std::uint32_t index) const { return call->base->values[index]; }
    std::uint32_t Depth() const { return static_cast<std::uint32_t>(call->sp - call->base->values); }
    // The byte offset of the instruction ip stands on.
    std::uint32_t IpOffset() const;

    testsupport::ScriptAssembler as;
    TestTypes types;
    TestNatives natives;
    ScriptImage image;
    InterpCallContext* call = nullptr;
};

} // namespace interp_test
