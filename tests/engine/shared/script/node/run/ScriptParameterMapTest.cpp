/*
 * Takes ScriptParameterMap from a property array through evaluation, export, archive and display
 * text, and checks the script nodes that carry such a map as their parameters. The fixture adds
 * missing definitions to the shared property table and makes an entity whose count is 42. Element
 * and Array build the value that Apply reads; a test then evaluates, exports, stores or describes
 * the filled map and compares the outcome. Refused input matters as much as good input: arrays
 * with bad members and damaged archives must fail.
 */
#include "engine/shared/script/node/run/ScriptParameterMap.h"
#include "engine/shared/database/DataIDSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/EntityPropertySource.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/desc/DescribedText.h"
#include "engine/shared/script/node/run/ScriptListenerNodes.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace parametermap_test {

constexpr InstanceID kObject = 0x03000000000000A1ull;
// The IDs of the listener node, so that what Element and Array build fits both a map standing
// alone and that node's parameters.
constexpr PropertyID kArray = ListenerEventScriptNode::kParameterArrayProperty;
constexpr PropertyID kTargetMember = ListenerEventScriptNode::kParameterTargetMember;
constexpr PropertyID kSourceMember = ListenerEventScriptNode::kParameterSourceMember;
// Test-only IDs: kElement is the structure around each array element, kVariable an integer that
// the run supplies.
constexpr PropertyID kElement = 5101;
constexpr PropertyID kVariable = 5102;

// Provides the property definitions, the entity that sources are read from, and builders for the
// input arrays.
class ParameterMaps : public testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(nullptr, table);
        // The types matter: a target is a property name, a source a plain number, and an element a
        // structure inside the array.
        for (const auto& [id, type] :
             {std::pair{kArray, PropertyType::Array}, std::pair{kElement, PropertyType::Struct},
              std::pair{kTargetMember, PropertyType::PropertyName}, std::pair{kSourceMember, PropertyType::UInt32},
              std::pair{kVariable, PropertyType::Int}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        // Set outside the check above, so it also holds for a definition that was already there.
        table->FindDefinition(kVariable)->sourceKind = 6;
        entity = containers.Make(kObject);
        ASSERT_NE(nullptr, entity);
        auto* source = new EntityPropertySource();
        ASSERT_TRUE(entity->AttachComponent(source));
        // The local reference is given up at once; later steps reach the properties through the
        // entity.
        source->Release();
        EntityProperties::RegisterComponent(entity, 24);
        // 42 differs from every literal in these tests, so reading it back proves that the entity
        // was asked.
        ASSERT_TRUE(EntityProperties::Set(entity, proptest::IntValue(proptest::kCount, 42)));
    }
    // One element: the target, the source (0: no member) and the literal under the target.
    static PropertyValue Element(PropertyID target, std::uint32_t source, std::int32_t literal)
    {
        PropertyValue element(kElement);
        // The element's members live in its payload, which must exist before a member can be set.
        PropertyPayload* payload = element.MakePayloadUnique();
        EXPECT_NE(nullptr, payload);
        PropertyValue targetValue(kTargetMember);
        targetValue.SetInlineWord(target);
        payload->SetMember(kTargetMember, targetValue);
        // Without a source the member is left out and not stored as zero; the map reports such an
        // entry with source 0.
        if (source != 0) {
            PropertyValue sourceValue(kSourceMember);
            sourceValue.SetUInt(source);
            payload->SetMember(kSourceMember, sourceValue);
        }
        // The literal is filed under the target's own ID. Element(kSmall, 0, 3) holds
        // kTargetMember = kSmall and kSmall = 3, so the first member tells where to find the
        // second.
        payload->SetMember(target, proptest::IntValue(target, literal));
        return element;
    }
    static PropertyValue Array(std::initializer_list<PropertyValue> elements)
    {
        PropertyValue array(kArray);
        for (const PropertyValue& element : elements)
            EXPECT_TRUE(array.Append(element));
        return array;
    }

    entitytest::ContainerWorld containers;
    WorldEntity* entity = nullptr;
};

// Covers the ways an entry can be resolved: from the entity, from the run, from its literal, or
// not at all.
TEST_F(ParameterMaps, sourcesAreReadFromTheRunOrItsEntityAndLiteralsStandIn)
{
    ScriptParameterMap map(kTargetMember, kSourceMember, kArray);
    // Health from the entity's count; count from the run's variable; a literal; a source the
    // property table does not know gives nothing.
    ASSERT_TRUE(
        map.Apply(Array({Element(proptest::kHealth, proptest::kCount, 1), Element(proptest::kCount, kVariable, 2),
                         Element(proptest::kSmall, 0, 3), Element(proptest::kMid, 0x7777, 4)})));
    // The entry with the unknown source counts too. Apply accepts it, and only Evaluate leaves it
    // out.
    EXPECT_EQ(4u, map.Count());
    ScriptRunParams params;
    // The run's 9 has to win over the literal 2 that the same entry carries.
    params.properties.Set(proptest::IntValue(kVariable, 9));
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kObject, params);
    PropertyCollection out;
    map.Evaluate(*run, out);
    std::int32_t value = 0;
    EXPECT_TRUE(out.GetInt(proptest::kHealth, value));
    // The entry's literal is 1, so it is not used while the source can be read.
    EXPECT_EQ(42, value);
    EXPECT_TRUE(out.GetInt(proptest::kCount, value));
    EXPECT_EQ(9, value);
    EXPECT_TRUE(out.GetInt(proptest::kSmall, value));
    EXPECT_EQ(3, value);
    // The literal 4 does not stand in here: it is used when no source is named, not when the named
    // one is unknown.
    EXPECT_FALSE(out.Contains(proptest::kMid));
}

TEST_F(ParameterMaps, theMapAsOneValueAppliesBackToTheSameEntries)
{
    ScriptParameterMap map(kTargetMember, kSourceMember, kArray);
    ASSERT_TRUE(map.Apply(Array({Element(proptest::kHealth, proptest::kCount, 1), Element(proptest::kSmall, 0, 3)})));
    PropertyValue exported;
    // Export has to wrap each entry in a structure and takes that structure's ID from the member
    // map of the array's definition.
    EXPECT_FALSE(map.Export(kArray, exported)) << "the array's structure member is not known yet";
    // With kElement registered as a member, the same call on the same map succeeds.
    MasterProperty::Get()->FindDefinition(kArray)->memberMap.Insert(kElement, 0u);
    ASSERT_TRUE(map.Export(kArray, exported));
    std::uint32_t count = 0;
    ASSERT_TRUE(exported.GetArraySize(count));
    EXPECT_EQ(2u, count);
    ScriptParameterMap back(kTargetMember, kSourceMember, kArray);
    ASSERT_TRUE(back.Apply(exported));
    ASSERT_EQ(2u, back.Count());
    ASSERT_NE(nullptr, back.Find(proptest::kHealth));
    // The source must survive the way out and back; losing it would turn the entry into the
    // literal 1.
    EXPECT_EQ(static_cast<PropertyID>(proptest::kCount), back.Find(proptest::kHealth)->source);
    std::int32_t literal = 0;
    EXPECT_TRUE(back.Find(proptest::kSmall)->literal.GetInt(literal));
    EXPECT_EQ(3, literal);
    EXPECT_EQ(0u, back.Find(proptest::kSmall)->source);
    // An empty map is an empty array; an id that is no array answers nothing.
    ScriptParameterMap empty(kTargetMember, kSourceMember, kArray);
    // Reuses the value that held two elements, so a count of zero also shows that export replaces
    // the old content.
    ASSERT_TRUE(empty.Export(kArray, exported));
    ASSERT_TRUE(exported.GetArraySize(count));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(map.Export(kVariable, exported));
}

// Builds its element by hand because the run-script node has target and source members of its own,
// not the listener's that Element uses.
TEST_F(ParameterMaps, aRunScriptNodeAnswersAndPublishesItsParametersUnder1714)
{
    MasterProperty* table = MasterProperty::Get();
    if (table->FindDefinition(RunScriptNode::kParametersProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(RunScriptNode::kParametersProperty, PropertyType::Array));
    // Without this member the export below would fail, as it does in the test before.
    table->FindDefinition(RunScriptNode::kParametersProperty)->memberMap.Insert(kElement, 0u);
    for (const PropertyID member : {RunScriptNode::kParameterTargetMember, RunScriptNode::kParameterSourceMember})
        if (table->FindDefinition(member) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(member, member == RunScriptNode::kParameterTargetMember
                                                                      ? PropertyType::PropertyName
                                                                      : PropertyType::UInt32));
    RunScriptNode node;
    PropertyValue given(RunScriptNode::kParametersProperty);
    PropertyValue element(kElement);
    PropertyPayload* payload = element.MakePayloadUnique();
    ASSERT_NE(nullptr, payload);
    PropertyValue target(RunScriptNode::kParameterTargetMember);
    ASSERT_TRUE(target.SetInlineWord(proptest::kHealth));
    payload->SetMember(RunScriptNode::kParameterTargetMember, target);
    payload->SetMember(proptest::kHealth, proptest::IntValue(proptest::kHealth, 5));
    ASSERT_TRUE(given.Append(element));
    // The node is given a plain property value and has to find its parameter map by the value's
    // ID.
    ASSERT_TRUE(node.ApplyProperty(given));
    PropertyValue answered;
    // There are two ways out to check: one property asked for by ID, and all of the node's
    // properties published into a collection.
    ASSERT_TRUE(node.ExportProperty(RunScriptNode::kParametersProperty, answered));
    std::uint32_t count = 0;
    ASSERT_TRUE(answered.GetArraySize(count));
    EXPECT_EQ(1u, count);
    PropertyCollection published;
    node.ExportProperties(published);
    EXPECT_TRUE(published.Contains(RunScriptNode::kParametersProperty));
}

TEST_F(ParameterMaps, theStoredFormComesBackAndDamagedFormsAreRefused)
{
    ScriptParameterMap written(kTargetMember, kSourceMember, kArray);
    ASSERT_TRUE(
        written.Apply(Array({Element(proptest::kHealth, proptest::kCount, 1), Element(proptest::kSmall, 0, 3)})));
    MemoryArchive writer;
    writer.InitForWrite();
    written.Serialize(writer);
    ASSERT_EQ(S_OK, writer.GetError());
    const BufferSlice slice = writer.GetWrittenSlice();
    const std::vector<std::uint8_t> bytes(slice.GetData(), slice.GetData() + slice.GetLength());
    // Takes the bytes by value, so the reader works on a copy that lives until the error is
    // returned and the caller's bytes stay as they are.
    auto read = [](std::vector<std::uint8_t> data, ScriptParameterMap& map, std::uint32_t flags = 0) {
        MemoryArchive reader(BufferSlice(data.data(), static_cast<std::uint32_t>(data.size())));
        // Added to the archive's own flags, so that a case with 0 reads under the defaults.
        reader.SetFlags(reader.GetFlags() | flags);
        map.Serialize(reader);
        return reader.GetError();
    };

    ScriptParameterMap back(kTargetMember, kSourceMember, kArray);
    // The undamaged bytes must read first; otherwise the failures below would prove nothing.
    ASSERT_EQ(S_OK, read(bytes, back));
    ASSERT_EQ(2u, back.Count());
    ASSERT_NE(nullptr, back.Find(proptest::kHealth));
    EXPECT_EQ(proptest::kCount, back.Find(proptest::kHealth)->source);
    std::int32_t literal = 0;
    EXPECT_TRUE(back.Find(proptest::kSmall)->literal.GetInt(literal));
    EXPECT_EQ(3, literal);

    // An empty map is one index byte and a zero count.
    ScriptParameterMap empty(kTargetMember, kSourceMember, kArray);
    EXPECT_EQ(S_OK, read({0, 0}, empty));
    EXPECT_TRUE(empty.IsEmpty());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::uint32_t flags;
    };
    std::vector<std::uint8_t> repeated = bytes;
    // The second entry's target takes the first one's.
    std::vector<std::uint8_t> firstKey(bytes.begin() + 2, bytes.begin() + 6);
    // Half of what follows the two leading bytes, as both entries have the same length. If the
    // form had 34 bytes, an entry would take 16 and the second target would start at 18.
    const std::size_t firstEntry = (bytes.size() - 2) / 2;
    std::copy(firstKey.begin(), firstKey.end(), repeated.begin() + 2 + static_cast<std::ptrdiff_t>(firstEntry));
    // Each row breaks one rule. The count 0x7F claims 127 entries with three bytes behind it, and
    // the cut entry lacks just its last byte. Index 22 is tried under the compact flag, 23 without
    // any flag.
    const Case cases[] = {
        {"an index above 22", {23, 0}, 0},
        {"a huge table in a compact archive", {22, 0}, Archive::kFlagCompact},
        {"a count the bytes cannot hold", {0, 0x7F, 1, 2, 3}, 0},
        {"a repeated target", repeated, 0},
        {"a cut entry", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1), 0},
    };
    for (const Case& c : cases) {
        // A new map for each case, so that no entry left by one can cause the failure of the next.
        ScriptParameterMap map(kTargetMember, kSourceMember, kArray);
        EXPECT_TRUE(FAILED(read(c.data, map, c.flags))) << c.what;
    }
}

// The map is part of the node's binary form, while its text form exists for the empty map only.
TEST_F(ParameterMaps, theNodesParametersFieldTravelsInTheNodesArchiveAndOnlyAnEmptyMapReadsFromText)
{
    ListenerEventScriptNode written;
    ASSERT_TRUE(written.parameters.Apply(Array({Element(proptest::kSmall, 0, 3)})));
    BufferArchive writer;
    written.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    BufferArchive reader;
    reader.BeginRead(writer.GetWrittenSlice());
    ListenerEventScriptNode read;
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    // Found in a node that never had Apply called on it, so the entry can only have come from the
    // archive.
    ASSERT_NE(nullptr, read.parameters.Find(proptest::kSmall));

    RunScriptNode node;
    PFileNode* root = PFileNode::Create();
    PFileNode* field = root->CreateChild();
    field->SetText(RefString("Parameters"));
    // The result is the number of fields read: one here, and zero once the field has a child.
    EXPECT_EQ(1u, ReadFieldsFromText(&node, RunScriptNode::GetDescription(), root)) << "an empty map reads";
    // A child below the field stands for a map entry, and that is enough to fail the whole field.
    field->CreateChild()->SetText(RefString("Speed"));
    EXPECT_EQ(0u, ReadFieldsFromText(&node, RunScriptNode::GetDescription(), root)) << "an entry fails the field";
    // Only the root is released; the other nodes were created through it.
    root->Release();

    // Also shows that the failed read above left the node's map empty.
    EXPECT_TRUE(ScriptParameterMap::WriteFieldText(&node, &node.parameters, nullptr)) << "an empty map writes";
    EXPECT_FALSE(ScriptParameterMap::WriteFieldText(&written, &written.parameters, nullptr))
        << "a map with entries has no text form";
}

// A literal can refer to a data file, so the node must report it among the IDs it depends on.
TEST_F(ParameterMaps, aListenerEventsLiteralsAreAmongTheDataItNeeds)
{
    constexpr DID kReferred = 0x0A000005;
    // Built by hand because Element makes integer literals only, and this one holds a data ID.
    PropertyValue element(kElement);
    PropertyPayload* payload = element.MakePayloadUnique();
    ASSERT_NE(nullptr, payload);
    PropertyValue target(kTargetMember);
    target.SetInlineWord(proptest::kFile);
    payload->SetMember(kTargetMember, target);
    PropertyValue file(proptest::kFile);
    ASSERT_TRUE(file.SetUInt(kReferred));
    // Stored under its target like any other literal; with no source member, the literal is what
    // the entry supplies.
    payload->SetMember(proptest::kFile, file);
    ListenerEventScriptNode node;
    ASSERT_TRUE(node.parameters.Apply(Array({element})));
    DataIDSet ids;
    node.CollectDataIds(ids);
    EXPECT_TRUE(ids.Contains(DataID(kReferred, 0)));
}

TEST_F(ParameterMaps, valuesThatAreNoArrayOrHaveBadMembersAreRefused)
{
    ScriptParameterMap map(kTargetMember, kSourceMember, kArray);
    // Fills the map first, so that the refusal below has an old entry to clear.
    ASSERT_TRUE(map.Apply(Array({Element(proptest::kSmall, 0, 3)})));
    EXPECT_FALSE(map.Apply(proptest::IntValue(proptest::kCount, 1)));
    EXPECT_TRUE(map.IsEmpty()) << "a refused value leaves no old entries behind";
    // A target member that is no enumeration or property name.
    PropertyValue bad(kElement);
    // The member sits in the right place but holds an integer property, 5, where a property name
    // is expected, so its type and not its absence causes the refusal.
    bad.MakePayloadUnique()->SetMember(kTargetMember, proptest::IntValue(proptest::kCount, 5));
    EXPECT_FALSE(map.Apply(Array({bad})));
}

TEST_F(ParameterMaps, theNodesTakeTheirParametersAsOneProperty)
{
    // The node's own property carries the same array.
    if (MasterProperty::Get()->FindDefinition(ListenerEventScriptNode::kParametersProperty) == nullptr)
        MasterProperty::Get()->AddDefinition(
            proptest::MakeDefinition(ListenerEventScriptNode::kParametersProperty, PropertyType::Array));
    // Goes through ApplyProperty and not the map's own Apply, as a caller that knows only property
    // values would.
    ListenerEventScriptNode event;
    const PropertyValue array = Array({Element(proptest::kSmall, 0, 3)});
    // Same element, other outer ID: the element is taken out of the kArray value and appended to
    // one that carries the node's property.
    PropertyValue whole(ListenerEventScriptNode::kParametersProperty);
    PropertyValue element;
    ASSERT_TRUE(array.GetArrayElement(0, element));
    ASSERT_TRUE(whole.Append(element));
    EXPECT_TRUE(event.ApplyProperty(whole));
    EXPECT_NE(nullptr, event.parameters.Find(proptest::kSmall));
}

TEST_F(ParameterMaps, theNodesDisplayTextsShowTheirParameters)
{
    ScriptParameterMap map(kTargetMember, kSourceMember, kArray);
    // Empty and not "( )", so a node without parameters shows no brackets.
    EXPECT_EQ("", map.Describe()) << "an empty map adds nothing";
    ASSERT_TRUE(map.Apply(Array({Element(proptest::kHealth, proptest::kCount, 1), Element(proptest::kSmall, 0, 3)})));
    // Health was applied first but Small is printed first, so the order follows the target IDs and
    // not the input. A source shows as its name in square brackets, a literal in quotes.
    EXPECT_EQ("( Small=\"3\" Health=[Count] )", map.Describe()) << "ascending targets; a source, else the literal";

    RunScriptNode run;
    run.parameters = map;
    RefString text;
    run.GetDisplayText(text);
    EXPECT_STREQ("[L] [Invalid Script] ( Small=\"3\" Health=[Count] )", text.CStr());
    // The map stays in the node; only the text leaves it out.
    run.stop = true;
    run.GetDisplayText(text);
    EXPECT_STREQ("[Stop] [Invalid Script]", text.CStr()) << "a stop passes no parameters";

    ListenerEventScriptNode event;
    event.parameters = map;
    event.GetDisplayText(text);
    // The listener node appends the same description after its event, so both nodes show
    // parameters alike.
    EXPECT_STREQ("[Invalid Event] ( Small=\"3\" Health=[Count] )", text.CStr());
}

} // namespace parametermap_test
