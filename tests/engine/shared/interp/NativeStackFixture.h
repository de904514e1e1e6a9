// A hand-built call stack and ReferenceTable for native tests: a caller frame with a few
// locals, then a native frame whose arguments are pushed deepest first.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/shared/interp/NativeHandler.h"

class NativeStackFixture : public ::testing::Test {
public:
    static constexpr std::uint32_t kCallerLocals = 4;
    static inline const std::uint32_t kCallerCode[4] = {0, 0, 0, 0};

    void SetUp() override
    {
        block = std::make_unique<InterpStackBlock>();
        context.base = block.get();
        context.sp = block->values + kCallerLocals;
        context.fp = block->values;
        context.ip = kCallerCode;
        context.rec = block->records;
        block->records[0] = {nullptr, block->values, 0};
        ReferenceTable::Instance().AttachEntries(entries.data(), static_cast<std::uint32_t>(entries.size()));
    }

    void TearDown() override { ReferenceTable::Instance().AttachEntries(nullptr, 0); }

    // Pushes the arguments (deepest first) and enters a native frame as the call instruction does.
    void EnterNative(std::initializer_list<InterpValue> argumentsDeepestFirst)
    {
        for (const InterpValue& v : argumentsDeepestFirst) {
            *context.sp++ = v;
        }
        argumentBlockStart = context.sp - argumentsDeepestFirst.size();
        context.rec->savedIp = kCallerCode + 2; // the return address goes into the caller's record
        ++context.rec;
        *context.rec = {nullptr, context.sp, static_cast<std::uint32_t>(argumentsDeepestFirst.size() * 8)};
        context.fp = context.sp;
        context.ip = nullptr;
    }

    // Makes handle `index` name an object of the type with the payload.
    ScriptObject& Bind(std::uint32_t index, std::uint32_t typeId, void* payload)
    {
        objects[index] = ScriptObject{};
        objects[index].typeId = typeId;
        objects[index].payload = payload;
        entries[index] = &objects[index];
        return objects[index];
    }

    std::unique_ptr<InterpStackBlock> block;
    InterpCallContext context;
    InterpValue* argumentBlockStart = nullptr;
    std::vector<ScriptObject> objects = std::vector<ScriptObject>(8);
    std::vector<ScriptObject*> entries = std::vector<ScriptObject*>(8, nullptr);
};

inline InterpValue IntArg(std::int32_t v)
{
    return InterpValue::MakeInt(v);
}
inline InterpValue HandleArg(std::int32_t h)
{
    return InterpValue::MakeHandle(h);
}
