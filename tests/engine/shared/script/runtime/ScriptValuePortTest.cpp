#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRef.h"

using namespace proptest;

class ValuePortOwnerNode final : public ScriptNodeDefinition {
public:
    std::uint32_t GetTypeId() const override { return 40; }
    const ReflectedClass* GetClassDescription() const override { return nullptr; }
};

class ValuePortTest : public ::testing::Test {
protected:
    PropertyTestWorld world;
    ValuePortOwnerNode owner;
};

TEST_F(ValuePortTest, portsJoinTheirOwnersListWhileTheyLive)
{
    {
        ScriptRef<GameCallbackScriptPort> callback;
        callback.Adopt(new GameCallbackScriptPort(&owner));
        ScriptRef<ExecuteScriptPort> execute;
        execute.Adopt(new ExecuteScriptPort(&owner));
        EXPECT_EQ(kScriptPortValue, callback->GetType());
        EXPECT_EQ(&owner, execute->GetOwner());
        ASSERT_EQ(2u, owner.GetValuePorts().Count());
        EXPECT_EQ(callback.Get(), owner.GetValuePorts()[0]);
        EXPECT_FALSE(callback->value.IsBound());
        EXPECT_FALSE(callback->HasNoOwnFields());
    }
    EXPECT_EQ(0u, owner.GetValuePorts().Count());

    ScriptRef<GameCallbackScriptPort> typed;
    typed.Adopt(new GameCallbackScriptPort(nullptr, 9));
    EXPECT_EQ(9u, typed->GetType());
}

TEST_F(ValuePortTest, setValuePropertyKeepsAValueOfTheSameProperty)
{
    ScriptRef<ExecuteScriptPort> port;
    port.Adopt(new ExecuteScriptPort(&owner));
    EXPECT_EQ("[L] [No Return Value]", port->GetDisplayText());

    ASSERT_TRUE(port->SetValueProperty(kCount));
    EXPECT_EQ(kCount, port->value.GetPropertyID());
    port->value = IntValue(kCount, 7);
    EXPECT_TRUE(port->SetValueProperty(kCount));
    EXPECT_TRUE(port->value.Equals(IntValue(kCount, 7))); // unchanged
    EXPECT_EQ("[L] 7", port->GetDisplayText());

    EXPECT_TRUE(port->SetValueProperty(0));
    EXPECT_FALSE(port->value.IsBound());
    EXPECT_FALSE(port->SetValueProperty(0x10007777)); // not in the table
}

TEST_F(ValuePortTest, valueRoundTripsAndCopiesButABadReadKeepsNothing)
{
    ScriptRef<GameCallbackScriptPort> port;
    port.Adopt(new GameCallbackScriptPort(&owner));
    port->value = IntValue(kCount, 42);

    MemoryArchive writer;
    writer.InitForWrite();
    port->Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();

    ScriptRef<GameCallbackScriptPort> back;
    back.Adopt(new GameCallbackScriptPort(&owner));
    MemoryArchive reader(written);
    back->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_TRUE(back->value.Equals(port->value));

    ScriptRef<GameCallbackScriptPort> copy;
    copy.Adopt(new GameCallbackScriptPort(&owner));
    EXPECT_TRUE(port->CopyTo(*copy));
    EXPECT_TRUE(copy->value.Equals(port->value));

    ScriptRef<GameCallbackScriptPort> cut;
    cut.Adopt(new GameCallbackScriptPort(&owner));
    cut->value = IntValue(kCount, 1);
    MemoryArchive shortReader(BufferSlice(written.GetData(), written.GetLength() - 1));
    cut->Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsInError());
    EXPECT_FALSE(cut->value.IsBound());
}
