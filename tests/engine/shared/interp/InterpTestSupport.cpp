/*
 * Loads the assembled image, starts the interpreter over it, runs code by byte offset and shuts
 * everything down again. Start must come before Run, which needs the current runtime and leaves
 * its call open so that a test can read the stack afterwards.
 */
#include "InterpTestSupport.h"

#include "engine/shared/interp/ScriptProgram.h"

namespace interp_test {

void TestTypes::RegisterTypes()
{
    TypeRegistry::Register(MakeByValueDescriptor<Counted>(kCountedType));
    TypeRegistry::Register(MakeByValueDescriptor<Holder>(kHolderType));
    ValueTypeDescriptor text = MakeByValueDescriptor<ScriptString>(kScriptStringType);
    // The script string is copied from the constant table's RefWString.
    text.CopyConstructAt = [](const void* source, void* destination) {
        new (destination) ScriptString{*static_cast<const RefWString*>(source)};
    };
    TypeRegistry::Register(text);
}

void InterpFixture::Start(std::uint32_t tableEntries)
{
    ASSERT_TRUE(as.Load(image));
    InterpStartupOptions options;
    options.natives = &natives;
    options.valueTypes = &types;
    options.tableEntries = tableEntries;
    // The data id cache test counts on this limit of 4.
    options.cacheLimit = 4;
    ASSERT_TRUE(InterpStartup(image, options));
}

void InterpFixture::Stop()
{
    InterpSetResumeScheduler(nullptr);
    InterpShutdown();
    TypeRegistry::Shutdown();
    // The shutdown has closed the call, so the pointer must not outlive it.
    call = nullptr;
}

RunStatus InterpFixture::Run(std::uint32_t offset, std::initializer_list<InterpValue> arguments)
{
    call = InterpOpenCall(InterpCurrentRuntime());
    EXPECT_NE(call, nullptr);
    if (call == nullptr) {
        return RunStatus::Failed;
    }
    for (const InterpValue& v : arguments) {
        *call->sp++ = v;
    }
    return InterpRunByOffset(call, offset);
}

std::uint32_t InterpFixture::IpOffset() const
{
    // Pointer distance counts four-byte code words: ip three words in gives byte offset 12.
    return static_cast<std::uint32_t>((call->ip - InterpProgram()->CodeWords()) * 4);
}

} // namespace interp_test
