/*
 * Tests the value ports of script nodes: counted objects that join their owner node's list, hold
 * one property value, and save, copy and show it. The last fixture covers a port that keeps a list
 * of states and converts it to and from an array property. PropertyTestWorld supplies the property
 * table the values depend on, so each fixture holds one.
 */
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
    // Declared before owner, so it is built first and outlives it.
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
    // Releasing the two refs is enough to empty the list, so the list keeps no port alive and the
    // ports take themselves out when they go.
    EXPECT_EQ(0u, owner.GetValuePorts().Count());

    ScriptRef<GameCallbackScriptPort> typed;
    // A port without an owner is valid; the second argument replaces the default type
    // kScriptPortValue.
    typed.Adopt(new GameCallbackScriptPort(nullptr, 9));
    EXPECT_EQ(9u, typed->GetType());
}

TEST_F(ValuePortTest, setValuePropertyKeepsAValueOfTheSameProperty)
{
    ScriptRef<ExecuteScriptPort> port;
    port.Adopt(new ExecuteScriptPort(&owner));
    EXPECT_EQ("[L] [No Return Value]", port->GetDisplayText());

    // Choosing a property binds the value to it. Choosing the same one again keeps the 7, choosing
    // 0 unbinds the value, and an id the table does not define is refused.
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
    // Bound beforehand, so the check after the failed read shows that the old 1 is dropped too,
    // not just the half-read value.
    cut->value = IntValue(kCount, 1);
    // Cut inside the value (the type word follows it).
    MemoryArchive shortReader(BufferSlice(written.GetData(), written.GetLength() - 5));
    // Five bytes are gone: the 4-byte type word and the last byte of the value before it.
    cut->Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsInError());
    EXPECT_FALSE(cut->value.IsBound());
}

// Property 781 against a table that defines it: an array whose elements are state values
// (property 456).
class MoveToStatePropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The world is a member and so exists before SetUp runs; the two definitions are added to
        // the table it set up.
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        table->AddDefinition(MakeDefinition(MoveToStateScriptPort::kStatesProperty, PropertyType::Array));
        table->AddDefinition(MakeDefinition(MoveToStateScriptPort::kStateProperty, PropertyType::Enum));
    }
    PropertyValue States(std::initializer_list<std::uint32_t> states)
    {
        PropertyValue array(MoveToStateScriptPort::kStatesProperty);
        for (const std::uint32_t state : states) {
            PropertyValue element(MoveToStateScriptPort::kStateProperty);
            // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which only a
            // void function allows.
            EXPECT_TRUE(element.SetEnum(state));
            EXPECT_TRUE(array.Append(element));
        }
        return array;
    }
    PropertyTestWorld world;
};

TEST_F(MoveToStatePropertyTest, statesReadAndWriteThroughProperty781)
{
    ScriptRef<MoveToStateScriptPort> port;
    port.Adopt(new MoveToStateScriptPort);
    port->states.Add(3);
    port->states.Add(8);

    PropertyValue out;
    ASSERT_TRUE(port->GetPropertyValue(MoveToStateScriptPort::kStatesProperty, out));
    std::uint32_t size = 0;
    ASSERT_TRUE(out.GetArraySize(size));
    ASSERT_EQ(2u, size);
    PropertyValue element;
    std::uint32_t word = 0;
    // Each state comes out as an element of its own property, in list order: index 1 is the 8 that
    // was added second.
    ASSERT_TRUE(out.GetArrayElement(1, element));
    EXPECT_EQ(MoveToStateScriptPort::kStateProperty, element.GetPropertyID());
    ASSERT_TRUE(element.GetEnum(word));
    EXPECT_EQ(8u, word);

    // Longer: the new entries take the array's values.
    ASSERT_TRUE(port->SetPropertyValue(MoveToStateScriptPort::kStatesProperty, States({5, 6, 7})));
    // The array replaces the list as a whole: {3, 8} becomes {5, 6, 7}, with nothing kept or
    // appended.
    ASSERT_EQ(3u, port->states.Count());
    EXPECT_EQ(5u, port->states[0]);
    EXPECT_EQ(7u, port->states[2]);

    // Shorter: shrinks to that length.
    ASSERT_TRUE(port->SetPropertyValue(MoveToStateScriptPort::kStatesProperty, States({9})));
    ASSERT_EQ(1u, port->states.Count());
    EXPECT_EQ(9u, port->states[0]);

    // An element that is not a state value counts as 0.
    PropertyValue mixed = States({4});
    ASSERT_TRUE(mixed.Append(IntValue(kCount, 12)));
    ASSERT_TRUE(port->SetPropertyValue(MoveToStateScriptPort::kStatesProperty, mixed));
    // The element of the wrong property keeps its place as a 0 and is not skipped, so the list is
    // as long as the array and the indexes of both agree.
    ASSERT_EQ(2u, port->states.Count());
    EXPECT_EQ(4u, port->states[0]);
    EXPECT_EQ(0u, port->states[1]);

    // Not an array: emptied.
    ASSERT_TRUE(port->SetPropertyValue(MoveToStateScriptPort::kStatesProperty, IntValue(kCount, 2)));
    // The call still answers true: a value of the wrong type clears the states and does not count
    // as a failure.
    EXPECT_EQ(0u, port->states.Count());
}
