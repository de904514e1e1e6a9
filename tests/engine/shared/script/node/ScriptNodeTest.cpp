/*
 * Checks the ScriptNode base through TestNode, the fixture's concrete node whose public fields
 * decide what its overrides answer. The plain TEST cases work on nodes alone: defaults,
 * description, copying, archives and the collecting of ids. The ScriptNodeProperties cases run on
 * NodeWorld, whose SetUp defines the base's properties in the master table and sends refusal
 * reports to Reports(). They send values in through ApplyProperty, ApplyProperties or
 * ApplyDrivingChange and read them back from the node's fields and maps. In those maps the key is
 * the node property that is driven and the value is the property that drives it.
 */
#include "engine/shared/script/node/ScriptNode.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/container/Buffer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

namespace {

using nodetest::NodeWorld;
using nodetest::TestNode;

using ScriptNodeProperties = NodeWorld;

// Gives the driving id filed under a node property, or 0xDEAD when there is no entry. The marker
// is needed because 0 is a legal stored value: an element without a driving member is filed as 0,
// and a plain 0 for "absent" would look the same.
std::uint32_t Driving(const ScriptNode::PropertyMap& map, std::uint32_t key)
{
    const std::uint32_t* value = map.FindValue(key);
    return value != nullptr ? *value : 0xDEADu;
}

TEST(ScriptNodeBase, aDefaultNodeRunsAtFullIntensityWithNothingDriven)
{
    TestNode node;
    EXPECT_TRUE(node.GetUseParentIntensity());
    EXPECT_FLOAT_EQ(1.0f, node.GetIntensityMultiplier());
    EXPECT_FLOAT_EQ(0.0f, node.GetIntensityMultiplierVariance());
    EXPECT_FLOAT_EQ(1.0f, node.GetProbability());
    EXPECT_TRUE(node.GetComment().IsEmpty());
    EXPECT_EQ(0u, node.DrivenProperties().Count());
    EXPECT_EQ(0u, node.ScriptletDrivenProperties().Count());
    EXPECT_EQ(0u, node.ScriptletParameters().Count());
    EXPECT_EQ(-1, node.GetSourceLine());
    EXPECT_EQ(InvalidDID, node.GetScriptId());
    // With nothing driven the answer is a null pointer, not an empty buffer, so callers must test
    // it before counting.
    EXPECT_EQ(nullptr, node.GetWatchedProperties());
    EXPECT_FALSE(node.IsDriven());
}

TEST(ScriptNodeBase, theRunControlOperationsAnswerTheBaseDefaults)
{
    TestNode node;
    EXPECT_FALSE(node.IsAutonomous());
    EXPECT_EQ(ScriptNode::kRunUntilStopped, node.GetRunMode());
    EXPECT_TRUE(node.IsKindThreeNode());
    EXPECT_FALSE(node.RecordsChildStarts());
    // Only the answer of RunsLocally changes here, and RecordsChildStarts flips with it.
    node.local = false;
    EXPECT_TRUE(node.RecordsChildStarts());
    EXPECT_FALSE(node.GetReferencedDataId().IsValid());
    EXPECT_TRUE(node.LoadReferences());
    EXPECT_TRUE(node.ReleaseReferences());
    EXPECT_EQ(nullptr, node.ResolveLinks());
    RefString display;
    node.GetDisplayText(display);
    EXPECT_STREQ("TestScriptNode", display.CStr());
}

TEST(ScriptNodeBase, theDescriptionListsTheBaseFieldsInOrder)
{
    const ReflectedClass* description = ScriptNode::GetScriptNodeDescription();
    ASSERT_NE(nullptr, description);
    EXPECT_STREQ("ScriptNode", description->GetName().CStr());
    // The order is that of the description, and the ninth field has an empty name. A field added
    // to the base changes this list and both nines below.
    const char* names[] = {"DrivenProperties",
                           "ScriptletDrivenProperties",
                           "ScriptletParameters",
                           "UseParentIntensity",
                           "IntensityMultiplier",
                           "IntensityMultiplierVariance",
                           "Probability",
                           "Comment",
                           ""};
    ASSERT_EQ(9u, description->GetFieldCount());
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_STREQ(names[i], description->GetField(i)->GetName().CStr()) << i;
}

TEST(ScriptNodeBase, copyingANodeCarriesEveryBaseFieldAndTheLine)
{
    TestNode node;
    node.SetUseParentIntensity(false);
    node.SetIntensityMultiplier(0.5f);
    node.SetIntensityMultiplierVariance(0.25f);
    node.SetProbability(0.75f);
    node.SetComment(RefString("why"));
    node.SetSourceLine(42);
    node.file = 0x41000010;
    node.DrivenProperties().Insert(931u, 0x10000003u);
    node.ScriptletDrivenProperties().Insert(627u, 0x10000002u);
    node.ScriptletParameters().Add(7u);

    TestNode copy;
    ASSERT_TRUE(node.CopyTo(&copy));
    EXPECT_FALSE(copy.GetUseParentIntensity());
    EXPECT_FLOAT_EQ(0.5f, copy.GetIntensityMultiplier());
    EXPECT_FLOAT_EQ(0.25f, copy.GetIntensityMultiplierVariance());
    EXPECT_FLOAT_EQ(0.75f, copy.GetProbability());
    EXPECT_STREQ("why", copy.GetComment().CStr());
    EXPECT_EQ(42, copy.GetSourceLine());
    // The field that TestNode describes itself travels with the base's fields.
    EXPECT_EQ(0x41000010u, copy.file);
    EXPECT_EQ(0x10000003u, Driving(copy.DrivenProperties(), 931u));
    EXPECT_EQ(0x10000002u, Driving(copy.ScriptletDrivenProperties(), 627u));
    ASSERT_EQ(1u, copy.ScriptletParameters().Count());
    EXPECT_EQ(7u, copy.ScriptletParameters()[0]);
}

TEST(ScriptNodeBase, aTruncatedArchiveIsAnErrorNotAPartialNode)
{
    TestNode node;
    node.DrivenProperties().Insert(931u, 0x10000003u);
    node.SetComment(RefString("a comment long enough to cut"));
    // The same Serialize call writes or reads depending on the archive: one used as constructed
    // writes, and BeginRead turns one into a reader.
    BufferArchive writer;
    node.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());
    // Tries prefixes of 0, 3, 6 and so on, each at least two bytes short of the whole; 10 bytes
    // would give cuts at 0, 3 and 6. Writing the bound as cut + 1 keeps the unsigned size from
    // wrapping below zero if nothing was written.
    for (std::uint32_t cut = 0; cut + 1 < bytes.size(); cut += 3) {
        BufferArchive reader;
        reader.BeginRead(BufferSlice(bytes.data(), cut));
        // A new target for each cut, so nothing read from an earlier prefix can carry over.
        TestNode target;
        target.Serialize(reader);
        EXPECT_TRUE(reader.IsInError()) << cut;
    }
}

TEST(ScriptNodeBase, dataIdFieldsAreCollectedToLoadAheadOrUnscoped)
{
    TestNode node;
    DataIDSet none;
    // The file field is still 0, and an unset id is not collected.
    node.CollectDataIds(none);
    EXPECT_EQ(0u, none.Count());

    node.file = 0x41000010;
    DataIDSet ahead;
    node.CollectDataIds(ahead);
    ASSERT_EQ(1u, ahead.Count());
    EXPECT_EQ(8u, ahead.GetFlags(DataID(0x41000010)));

    DataIDSet unscoped;
    // The same id comes back with flags 0 from this call, against 8 from CollectDataIds above.
    node.CollectDataIdsUnscoped(nullptr, unscoped);
    ASSERT_EQ(1u, unscoped.Count());
    EXPECT_EQ(0u, unscoped.GetFlags(DataID(0x41000010)));
    DataIDSet scoped;
    // The int only supplies a non-null address. Given a context, the unscoped collection leaves
    // the id out altogether.
    int context = 0;
    node.CollectDataIdsUnscoped(&context, scoped);
    EXPECT_EQ(0u, scoped.Count());
}

TEST(ScriptNodeBase, theDrivingPropertiesAreCollectedAndWatched)
{
    TestNode node;
    node.DrivenProperties().Insert(931u, 0x10000003u);
    node.DrivenProperties().Insert(627u, 0x10000002u);
    PropertyIDSet ids;
    // What is collected are the map's values, the driving properties; the keys 931 and 627 are the
    // node's own side and do not appear.
    node.CollectPropertyIds(ids);
    EXPECT_EQ(2u, ids.Count());
    EXPECT_TRUE(ids.Contains(0x10000003u));
    EXPECT_TRUE(ids.Contains(0x10000002u));
    const Buffer<std::uint32_t>* watched = node.GetWatchedProperties();
    ASSERT_NE(nullptr, watched);
    EXPECT_EQ(2u, watched->Count());
    EXPECT_TRUE(node.IsDriven());

    // A scriptlet's parameters drive it too.
    node.ScriptletDrivenProperties().Insert(428u, 0x10000004u);
    PropertyIDSet both;
    node.CollectPropertyIds(both);
    EXPECT_EQ(3u, both.Count());
    EXPECT_TRUE(both.Contains(0x10000004u));
    // Asked for again because the map has changed since the first call. The object's two drivers
    // take places 0 and 1, which puts the scriptlet's at index 2.
    watched = node.GetWatchedProperties();
    ASSERT_NE(nullptr, watched);
    EXPECT_EQ(3u, watched->Count());
    EXPECT_EQ(0x10000004u, (*watched)[2]) << "the scriptlet's drivers after the object's";
}

TEST(ScriptNodeBase, onlyATreeNodeWithoutChildPortsMayRunOnASharedObject)
{
    TestNode node;
    ScriptTreeNode* leaf = new ScriptTreeNode();
    EXPECT_TRUE(node.CanRunOnSharedObject(*leaf));
    ScriptTreeNode* parent = new ScriptTreeNode();
    // The leaf and the new port are handed over to the parent here, which is why the test ends by
    // releasing the parent alone. The 6 is given twice, to the port and as the key it is filed
    // under.
    ASSERT_TRUE(parent->AddChildPort(6, new ScriptPort(6), {leaf}));
    EXPECT_FALSE(node.CanRunOnSharedObject(*parent));
    parent->Release();
}

// ---- properties

TEST_F(ScriptNodeProperties, boundFieldsTakeTheirPropertiesAndGiveThemBack)
{
    TestNode node;
    // The id passed to the constructor ties the value to its definition in the master table, so
    // these cases need the fixture's world.
    PropertyValue multiplier(ScriptNode::kIntensityMultiplierProperty);
    multiplier.SetFloat(2.0f);
    EXPECT_TRUE(node.ApplyProperty(multiplier));
    EXPECT_FLOAT_EQ(2.0f, node.GetIntensityMultiplier());

    PropertyValue out;
    ASSERT_TRUE(node.GetProperty(ScriptNode::kIntensityMultiplierProperty, out));
    float value = 0.0f;
    ASSERT_TRUE(out.GetFloat(value));
    EXPECT_FLOAT_EQ(2.0f, value);
    // TestNode has no field bound to kSpeed. Asking for such a property just answers false; only a
    // refused apply sends a report.
    EXPECT_FALSE(node.GetProperty(proptest::kSpeed, out));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ScriptNodeProperties, aRefusedPropertyIsReportedWithItsNameIdAndTheNode)
{
    TestNode node;
    PropertyValue speed(proptest::kSpeed);
    speed.SetFloat(3.0f);
    EXPECT_FALSE(node.ApplyProperty(speed));
    ASSERT_EQ(1u, Reports().size());
    const std::string& report = Reports()[0];
    // A find result of 0 pins this text to the start of the report. What stands between the second
    // pair of brackets is not checked, and the next line picks up at its closing bracket.
    EXPECT_EQ(0u, report.find("Could not apply property Speed [0x10000003] [")) << report;
    EXPECT_NE(std::string::npos, report.find("] to script node 'TestScriptNode'; property not accepted?")) << report;
    EXPECT_EQ(std::string::npos, report.find("<unknown>")) << report;
}

TEST_F(ScriptNodeProperties, drivenPropertiesApplyFromTheirElements)
{
    TestNode node;
    // An old entry that the array does not mention. Applying the property replaces the map instead
    // of merging into it, so key 1 must be gone afterwards.
    node.DrivenProperties().Insert(1u, 1u);
    // {driving, driven}; a missing or zero node property files the entry under 0; elements
    // that are not structures are skipped.
    const PropertyValue array =
        Array(ScriptNode::kDrivenPropertiesProperty, {Element(0x10000003u, 931u), Element(0x10000002u, 0u),
                                                      Id(ScriptNode::kDrivingMemberProperty, 5u), Element(0u, 627u)});
    // Four elements give three entries: 931 gets 0x10000003, the element without a node property
    // puts 0x10000002 under 0, the bare id is skipped, and the element without a driving member
    // files 0 under 627.
    EXPECT_TRUE(node.ApplyProperty(array));
    EXPECT_EQ(3u, node.DrivenProperties().Count());
    EXPECT_EQ(0x10000003u, Driving(node.DrivenProperties(), 931u));
    EXPECT_EQ(0x10000002u, Driving(node.DrivenProperties(), 0u));
    EXPECT_EQ(0u, Driving(node.DrivenProperties(), 627u));
    EXPECT_EQ(0xDEADu, Driving(node.DrivenProperties(), 1u));

    // A value without elements is accepted and empties the map.
    EXPECT_TRUE(node.ApplyProperty(PropertyValue(ScriptNode::kDrivenPropertiesProperty)));
    EXPECT_EQ(0u, node.DrivenProperties().Count());
}

TEST_F(ScriptNodeProperties, aDrivenMemberOfTheWrongTypeFailsAndKeepsWhatCameBefore)
{
    TestNode node;
    // Starts as a structure with no members; the driving member is then set to an integer value
    // where a property name belongs.
    PropertyValue bad = Element(0u, 0u);
    PropertyValue number(proptest::kCount);
    number.SetInt(3);
    bad.MakePayloadUnique()->SetMember(ScriptNode::kDrivingMemberProperty, number);
    // The bad element sits in the middle to show both sides of the failure: 931 was filed before
    // it and stays, while 627 comes after it and is never reached. Nothing is rolled back, so a
    // false result can leave a partly filled map.
    const PropertyValue array =
        Array(ScriptNode::kDrivenPropertiesProperty, {Element(0x10000003u, 931u), bad, Element(0x10000002u, 627u)});
    EXPECT_FALSE(node.ApplyProperty(array));
    EXPECT_EQ(1u, node.DrivenProperties().Count());
    EXPECT_EQ(0x10000003u, Driving(node.DrivenProperties(), 931u));
}

TEST_F(ScriptNodeProperties, scriptletPropertiesEmptyTheParameterListFirst)
{
    TestNode node;
    node.ScriptletParameters().Add(9u);
    // One array carries both kinds of content: structures go to the scriptlet's driven map, and
    // bare parameter ids go to the parameter list in the order they stand.
    const PropertyValue array = Array(ScriptNode::kScriptletDrivenProperty,
                                      {Element(0x10000003u, 931u), Id(ScriptNode::kScriptletParameterProperty, 11u),
                                       Id(ScriptNode::kScriptletParameterProperty, 12u)});
    EXPECT_TRUE(node.ApplyProperty(array));
    EXPECT_EQ(0x10000003u, Driving(node.ScriptletDrivenProperties(), 931u));
    ASSERT_EQ(2u, node.ScriptletParameters().Count());
    EXPECT_EQ(11u, node.ScriptletParameters()[0]);
    EXPECT_EQ(12u, node.ScriptletParameters()[1]);

    // Emptied even when the value is then refused.
    PropertyValue bad = Element(0u, 0u);
    PropertyValue number(proptest::kCount);
    number.SetInt(3);
    // This time it is the driven member that has the wrong type.
    bad.MakePayloadUnique()->SetMember(ScriptNode::kDrivenMemberProperty, number);
    EXPECT_FALSE(node.ApplyProperty(Array(ScriptNode::kScriptletDrivenProperty, {bad})));
    EXPECT_EQ(0u, node.ScriptletParameters().Count());
}

TEST_F(ScriptNodeProperties, collectedPropertiesReproduceTheNodeOnAnother)
{
    TestNode node;
    node.SetIntensityMultiplier(0.5f);
    node.SetProbability(0.25f);
    node.SetUseParentIntensity(false);
    node.SetComment(RefString("driven"));
    node.DrivenProperties().Insert(931u, 0x10000003u);
    // An entry under node property 0 has to survive the trip as well, so it is included on
    // purpose.
    node.DrivenProperties().Insert(0u, 0x10000002u);
    node.ScriptletDrivenProperties().Insert(627u, 0x10000001u);
    node.ScriptletParameters().Add(11u);
    node.ScriptletParameters().Add(12u);

    PropertyCollection collected;
    ASSERT_TRUE(node.CollectProperties(collected));
    EXPECT_TRUE(collected.Contains(ScriptNode::kDrivenPropertiesProperty));
    EXPECT_TRUE(collected.Contains(ScriptNode::kScriptletDrivenProperty));

    // A new node, so whatever it holds after ApplyProperties came out of the collection.
    TestNode other;
    EXPECT_TRUE(other.ApplyProperties(collected));
    EXPECT_FLOAT_EQ(0.5f, other.GetIntensityMultiplier());
    EXPECT_FLOAT_EQ(0.25f, other.GetProbability());
    EXPECT_FALSE(other.GetUseParentIntensity());
    EXPECT_STREQ("driven", other.GetComment().CStr());
    EXPECT_EQ(2u, other.DrivenProperties().Count());
    EXPECT_EQ(0x10000003u, Driving(other.DrivenProperties(), 931u));
    EXPECT_EQ(0x10000002u, Driving(other.DrivenProperties(), 0u));
    EXPECT_EQ(0x10000001u, Driving(other.ScriptletDrivenProperties(), 627u));
    ASSERT_EQ(2u, other.ScriptletParameters().Count());
    EXPECT_EQ(11u, other.ScriptletParameters()[0]);
    EXPECT_EQ(12u, other.ScriptletParameters()[1]);
}

TEST_F(ScriptNodeProperties, theListedIdsStartWithTheDrivenPropertiesAndNameEveryBoundField)
{
    TestNode node;
    PropertyIDSet ids;
    EXPECT_TRUE(node.ListPropertyIds(ids));
    // kFile is bound by TestNode and not by the base, which shows that the listing covers a
    // derived class's fields too.
    for (PropertyID id : std::initializer_list<PropertyID>{
             ScriptNode::kDrivenPropertiesProperty, ScriptNode::kUseParentIntensityProperty,
             ScriptNode::kIntensityMultiplierProperty, ScriptNode::kIntensityVarianceProperty,
             ScriptNode::kProbabilityProperty, ScriptNode::kCommentProperty, proptest::kFile})
        EXPECT_TRUE(ids.Contains(id)) << id;
    // Not listed for this node, although CollectProperties does give this property when there are
    // scriptlet entries.
    EXPECT_FALSE(ids.Contains(ScriptNode::kScriptletDrivenProperty));
}

TEST_F(ScriptNodeProperties, allPropertiesOfACollectionAreTriedEvenAfterARefusal)
{
    TestNode node;
    PropertyCollection values;
    PropertyValue speed(proptest::kSpeed);
    speed.SetFloat(1.0f);
    values.Set(speed);
    PropertyValue probability(ScriptNode::kProbabilityProperty);
    probability.SetFloat(0.5f);
    values.Set(probability);
    // One refusal makes the whole result false but does not stop the loop: probability is still
    // applied, and the single report is the one for speed.
    EXPECT_FALSE(node.ApplyProperties(values));
    EXPECT_FLOAT_EQ(0.5f, node.GetProbability());
    EXPECT_EQ(1u, Reports().size());
}

} // namespace

namespace {

using nodetest::TestNode;

TEST_F(ScriptNodeProperties, aDrivingChangeGoesToEveryNodePropertyItDrives)
{
    TestNode node;
    // Two keys share the driver kCount, so one change has to be matched against the map's values
    // and reach each key that fits. A count of 0 takes both the multiplier and the probability
    // from 1 to 0.
    node.DrivenProperties().Insert(ScriptNode::kIntensityMultiplierProperty, proptest::kCount);
    node.DrivenProperties().Insert(ScriptNode::kProbabilityProperty, proptest::kCount);
    node.DrivenProperties().Insert(ScriptNode::kIntensityVarianceProperty, proptest::kSpeed);
    PropertyValue count(proptest::kCount);
    ASSERT_TRUE(count.SetInt(0));
    bool intensity = false;
    EXPECT_TRUE(node.ApplyDrivingChange(proptest::kCount, count, intensity));
    EXPECT_TRUE(intensity);
    EXPECT_FLOAT_EQ(0.0f, node.GetIntensityMultiplier()) << "the integer converts to the float";
    EXPECT_FLOAT_EQ(0.0f, node.GetProbability());
    EXPECT_FLOAT_EQ(0.0f, node.GetIntensityMultiplierVariance()) << "driven by another property";

    PropertyValue file(proptest::kFile);
    // Nothing is driven by kFile, so the call answers false. It also writes the flag, which was
    // still true from the call before.
    EXPECT_FALSE(node.ApplyDrivingChange(proptest::kFile, file, intensity));
    EXPECT_FALSE(intensity);
}

} // namespace
