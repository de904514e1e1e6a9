// A started interpreter for tests that save a graph of script values and read it back: class 1
// holds two handle slots (the graph's root), no natives are bound, and the engine value types
// plus whatever the test registers in RegisterTypes() are known. Handles of the loaded graph
// are new objects, so tests compare payloads, never handles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeBindingRegistrar.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "support/script/ScriptAssembler.h"

namespace engine_values_test {

class NoNatives final : public NativeBindingRegistrar {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
};

class EngineValueGraphFixture : public ::testing::Test {
protected:
    // Value types beyond the engine's own, registered before the interpreter starts.
    virtual void RegisterTypes() {}
    // The registrar the interpreter starts with (one that also knows higher ids, for game types).
    virtual ValueTypeRegistrar* ValueTypes() { return &types; }

    void SetUp() override
    {
        EngineValueTypeContributions().ResetForTesting();
        RegisterEngineValueDescriptors();
        RegisterTypes();
        // class 1: two handle members
        const std::uint32_t init = as.Here();
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(1, {1, {InterpValue::MakeHandle(-1), InterpValue::MakeHandle(-1)}, {0, 1}, {init}, {}});
        ASSERT_TRUE(as.Load(image));
        InterpStartupOptions options;
        options.natives = &natives;
        options.valueTypes = ValueTypes();
        options.tableEntries = 256;
        options.cacheLimit = 4;
        ASSERT_TRUE(InterpStartup(image, options));
    }
    void TearDown() override
    {
        InterpShutdown();
        TypeRegistry::Shutdown();
        EngineValueTypeContributions().ResetForTesting();
    }

    std::vector<std::uint8_t> SaveGraph(ScriptHandle root)
    {
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        SetScriptStateVersion(archive, kScriptStateVersion);
        EXPECT_TRUE(SaveObjectGraph(root, archive));
        const BufferSlice written = archive.GetWrittenSlice();
        return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
    }
    ScriptHandle LoadGraph(const std::vector<std::uint8_t>& bytes, HRESULT* error = nullptr)
    {
        MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        SetScriptStateVersion(archive, kScriptStateVersion);
        const ScriptHandle h = LoadObjectGraph(archive);
        if (error != nullptr) *error = archive.GetError();
        return h;
    }
    static ScriptObject& Obj(ScriptHandle h) { return *ReferenceTable::Instance().Lookup(h); }
    static ScriptHandle Add(ScriptObject* o) { return ReferenceTable::Instance().Add(o); }

    testsupport::ScriptAssembler as;
    ScriptImage image;
    NoNatives natives;
    EngineValueTypeRegistrar types;
};

} // namespace engine_values_test
