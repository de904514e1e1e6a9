/*
 * Tests the script port classes through their shared interface: reflected descriptions, archive
 * form, copying, validation and the functions that create ports. A table drives the description
 * checks, so a further port class is covered by one more row. The other tests set plain members on
 * a port, pass it through Serialize, CopyTo or Validate, and often read the result back as display
 * text, which shows two values in one string. Ports are reference counted and held in ScriptRef;
 * validation and port creation with a property also run inside a PropertyTestWorld.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/reflect/ReflectedClass.h"
#include "core/reflect/ReflectedField.h"
#include "core/serialize/Archive.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/runtime/ScriptRef.h"

namespace {

using namespace proptest;

// Adopt takes over the reference the new port starts with, so no test has to release it.
template <class T, class... A> ScriptRef<T> MakeScriptPort(A... args)
{
    ScriptRef<T> p;
    p.Adopt(new T(args...));
    return p;
}

// The bytes are copied out before the local writer, which the slice was taken from, goes out of
// scope.
std::vector<std::uint8_t> WrittenScriptPort(ScriptPort& port, std::uint32_t flags = 0)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(flags);
    port.Serialize(writer);
    EXPECT_FALSE(writer.IsInError());
    const BufferSlice slice = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(slice.GetData(), slice.GetData() + slice.GetLength());
}

// One expected description. The field is the one at index 0 of the class itself, not of its base,
// and property 0 means that the field must not carry the indexed flag.
struct FieldRow {
    ReflectedClass* (*description)();
    const char* className;
    const char* baseName;
    const char* field;
    std::uint32_t property; // 0: bound to none
    bool optional;
};

TEST(ScriptPortClass, descriptionsNameTheirClassesFieldsAndProperties)
{
    const FieldRow rows[] = {
        {&RandomScriptPort::GetClassDescription, "RandomScriptPort", "ScriptPort", "weight", 705, true},
        {&TimerScriptPort::GetClassDescription, "TimerScriptPort", "ScriptPort", "time", 1102, false},
        {&SequenceScriptPort::GetClassDescription, "SequenceScriptPort", "ScriptPort", "Order", 1096, true},
        {&DistanceCheckScriptPort::GetClassDescription, "DistanceCheckScriptPort", "ScriptPort", "Min", 1479, false},
        {&HeadingCheckScriptPort::GetClassDescription, "HeadingCheckScriptPort", "ScriptPort", "Min", 131, false},
        {&PropertyCheckScriptPort::GetClassDescription, "PropertyCheckScriptPort", "ScriptPort", "RampOut", 1169, true},
        {&PropertyCheckTransitionScriptPort::GetClassDescription, "PropertyCheckTransitionScriptPort",
         "PropertyCheckScriptPort", "Delay", 535, true},
        {&GameCallbackTargetPort::GetClassDescription, "GameCallbackTargetPort", "ScriptPort", "Name", 1249, false},
        {&ExecuteTargetPort::GetClassDescription, "ExecuteTargetPort", "ScriptPort", "Name", 1249, false},
        {&ScriptletScriptPort::GetClassDescription, "ScriptletScriptPort", "ScriptPort", "ParameterName", 1561, false},
        {&GameCallbackScriptPort::GetClassDescription, "GameCallbackScriptPort", "ScriptPort", "Value", 0, false},
        {&ExecuteScriptPort::GetClassDescription, "ExecuteScriptPort", "ScriptPort", "Value", 0, false},
        {&MoveToStateScriptPort::GetClassDescription, "MoveToStateScriptPort", "ScriptPort", "States", 0, false},
    };
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.className);
        ReflectedClass* description = row.description();
        EXPECT_EQ(description, row.description()); // built once
        ASSERT_TRUE(description->IsFinalized());
        EXPECT_STREQ(row.className, description->GetName().CStr());
        ASSERT_EQ(1u, description->GetBaseCount());
        // A start value that GetBase has to overwrite: a 0 afterwards proves that the offset was
        // stored and not just left alone.
        std::size_t offset = 99;
        EXPECT_STREQ(row.baseName, description->GetBase(0, &offset)->GetName().CStr());
        EXPECT_EQ(0u, offset);
        const ReflectedField* field = description->GetField(0);
        ASSERT_NE(nullptr, field);
        EXPECT_STREQ(row.field, field->GetName().CStr());
        const bool bound = (field->GetFlags() & ReflectedField::kFlagIndexed) != 0;
        EXPECT_EQ(row.property != 0, bound);
        if (bound) {
            EXPECT_EQ(row.property, field->GetId());
        }
        EXPECT_EQ(row.optional, (field->GetFlags() & 0x8) != 0);
    }
    const ReflectedClass* base = ScriptPort::GetClassDescription();
    EXPECT_STREQ("ScriptPort", base->GetName().CStr());
    ASSERT_EQ(1u, base->GetFieldCount());
    EXPECT_STREQ("__UNNAMED__", base->GetField(0)->GetName().CStr());
    EXPECT_EQ(0u, base->GetField(0)->GetFlags() & ReflectedField::kFlagNamedAccessors);
    EXPECT_EQ(0u, base->GetField(0)->GetFlags() & ReflectedField::kFlagIndexed);
    EXPECT_EQ(6u, PropertyCheckTransitionScriptPort::GetClassDescription()->CountFields());
}

TEST(ScriptPortClass, archiveFormIsOwnFieldsThenTheTypeWord)
{
    auto random = MakeScriptPort<RandomScriptPort>();
    random->weight = 7;
    // Weight 7 fills the first four bytes, lowest first, and the type 6 the last four.
    EXPECT_EQ((std::vector<std::uint8_t>{7, 0, 0, 0, 6, 0, 0, 0}), WrittenScriptPort(*random));

    auto distance = MakeScriptPort<DistanceCheckScriptPort>();
    distance->min = 2.0f;
    distance->max = 5.0f;
    const std::vector<std::uint8_t> bytes = WrittenScriptPort(*distance);
    ASSERT_EQ(12u, bytes.size());
    auto back = MakeScriptPort<DistanceCheckScriptPort>();
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back->Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ("2.00 -> 5.00", back->GetDisplayText());

    // A cut archive is an error.
    auto cut = MakeScriptPort<TimerScriptPort>();
    // Two bytes are too few for the four-byte time, so the read fails at the first field.
    MemoryArchive shortReader(BufferSlice(bytes.data(), 2));
    cut->Serialize(shortReader);
    EXPECT_TRUE(shortReader.IsInError());

    // The property-check ports keep the base form: nothing of their own.
    auto check = MakeScriptPort<PropertyCheckTransitionScriptPort>(28u);
    // Even the type word 28 is missing from the output, so a reader can't learn the type of such a
    // port from these bytes.
    EXPECT_TRUE(WrittenScriptPort(*check).empty());
}

TEST(ScriptPortClass, copiesGoFieldByFieldWithinOneClass)
{
    auto source = MakeScriptPort<DistanceCheckScriptPort>();
    source->min = 2.0f;
    source->max = 5.0f;
    source->order = 4;
    auto copy = MakeScriptPort<DistanceCheckScriptPort>();
    EXPECT_TRUE(source->CopyTo(*copy));
    EXPECT_EQ("2.00 -> 5.00", copy->GetDisplayText());

    auto heading = MakeScriptPort<HeadingCheckScriptPort>();
    // No field is written when the classes differ: heading keeps its default range of -25 to 25.
    EXPECT_FALSE(source->CopyTo(*heading)); // another class
    EXPECT_EQ("-25.00 -> 25.00", heading->GetDisplayText());

    auto scriptlet = MakeScriptPort<ScriptletScriptPort>(25u);
    scriptlet->parameterName = RefString::FromCString("speed");
    // Made with type 6 so that the 25 seen after the copy can only come from the source.
    auto scriptletCopy = MakeScriptPort<ScriptletScriptPort>(6u);
    EXPECT_TRUE(scriptlet->CopyTo(*scriptletCopy));
    EXPECT_STREQ("speed", scriptletCopy->parameterName.CStr());
    EXPECT_EQ(25u, scriptletCopy->GetType()); // the type word is a reflected field

    auto check = MakeScriptPort<PropertyCheckTransitionScriptPort>(28u);
    check->delay = 1.5f;
    // wait starts as true, so the false in the copy shows that the field was carried over; rampOut
    // stays untouched and is -1 on both sides.
    check->wait = false;
    check->rampIn = 0.25f;
    auto checkCopy = MakeScriptPort<PropertyCheckTransitionScriptPort>(28u);
    EXPECT_TRUE(check->CopyTo(*checkCopy));
    EXPECT_FLOAT_EQ(1.5f, checkCopy->delay);
    EXPECT_FALSE(checkCopy->wait);
    EXPECT_FLOAT_EQ(0.25f, checkCopy->rampIn);
    EXPECT_FLOAT_EQ(-1.0f, checkCopy->rampOut);
}

// Validation against a master table that defines the parameter-name property.
class PortValidationTest : public ::testing::Test {
protected:
    // The world member is constructed before SetUp runs, so the table is already there to be
    // extended. The name set here supplies the [ParameterName] in the expected message.
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        table->AddDefinition(MakeDefinition(1249, PropertyType::Enum));
        table->Names().SetName(1249, RefString("ParameterName"));
    }
    PropertyTestWorld world;
};

TEST_F(PortValidationTest, aTargetPortWithoutItsRequiredNameFails)
{
    auto target = MakeScriptPort<GameCallbackTargetPort>();
    Buffer<RefString> errors;
    // Validate returns true when something is wrong and appends its message. The buffer is not
    // cleared by a later call, so after the good run below the count is still 1.
    EXPECT_TRUE(target->Validate(errors));
    ASSERT_EQ(1u, errors.Count());
    // The doubled brackets arise because the display text of a port without a name has brackets of
    // its own.
    EXPECT_STREQ("   ... [[Please specify the parameter name.]] [ParameterName] valid enum required.",
                 errors[0].CStr());
    target->name = 3;
    EXPECT_FALSE(target->Validate(errors));
    EXPECT_EQ(1u, errors.Count());
}

class CreatePortOwner final : public ScriptNodeDefinition {
public:
    std::uint32_t GetTypeId() const override { return 40; }
    const ReflectedClass* GetClassDescription() const override { return nullptr; }
};

TEST(ScriptPortClass, gameCallbackAndExecuteCreatePortOperations)
{
    PropertyTestWorld world;
    // Declared before the ScriptRefs, so it is destroyed after them and the owner pointers inside
    // the ports stay valid as long as the refs hold them.
    CreatePortOwner node;
    ScriptRef<ScriptPort> value;
    value.Adopt(CreateGameCallbackTransitionPort(&node, kCount, kScriptPortValue));
    auto* callback = dynamic_cast<GameCallbackScriptPort*>(value.Get());
    ASSERT_NE(nullptr, callback);
    EXPECT_EQ(&node, callback->GetOwner());
    EXPECT_EQ(kCount, callback->value.GetPropertyID());

    ScriptRef<ScriptPort> executeValue;
    executeValue.Adopt(CreateExecuteTransitionPort(&node, kCount, kScriptPortValue));
    EXPECT_NE(nullptr, dynamic_cast<ExecuteScriptPort*>(executeValue.Get()));
    // Each of the two creations above also put its port into the node's value ports.
    EXPECT_EQ(2u, node.GetValuePorts().Count());

    struct Case {
        ScriptPort* (*create)(std::uint32_t);
        std::uint32_t type;
        const char* expected; // "plain", "target" or null
    };
    const Case cases[] = {
        {&CreateGameCallbackTargetPort, 3, "plain"}, {&CreateGameCallbackTargetPort, 25, "target"},
        {&CreateGameCallbackTargetPort, 6, nullptr}, {&CreateExecuteTargetPort, 3, "plain"},
        {&CreateExecuteTargetPort, 25, "target"},    {&CreateExecuteTargetPort, 5, nullptr},
    };
    for (const Case& c : cases) {
        ScriptRef<ScriptPort> port;
        // A refused type comes back as null, which Adopt accepts, so the null case can be checked
        // through Get.
        port.Adopt(c.create(c.type));
        if (c.expected == nullptr) {
            EXPECT_EQ(nullptr, port.Get()) << c.type;
            continue;
        }
        ASSERT_NE(nullptr, port.Get());
        EXPECT_EQ(c.type, port->GetType());
        // Type 3 gives a port without fields of its own, type 25 one that has them, in both create
        // functions.
        EXPECT_EQ(std::strcmp(c.expected, "plain") == 0, port->HasNoOwnFields());
    }
    ScriptRef<ScriptPort> flow;
    flow.Adopt(CreateExecuteTransitionPort(&node, kCount, kScriptPortFlow));
    ASSERT_NE(nullptr, flow.Get());
    EXPECT_TRUE(flow->HasNoOwnFields());
    // 25 is a target type in the table above; asked for as a transition it gives null, so there is
    // nothing to adopt.
    EXPECT_EQ(nullptr, CreateGameCallbackTransitionPort(&node, kCount, 25));
}

} // namespace
