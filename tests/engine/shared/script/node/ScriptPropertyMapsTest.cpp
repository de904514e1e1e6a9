/*
 * Checks the helpers around maps of script properties: the archive form of ParameterMapping,
 * reading a map from a text node, validating driven pairs, turning an id map into an array of
 * structures, and looking up overrides over defaults. Two report channels are watched. Parse
 * errors arrive through the PFile sink in NodeReports(), while ValidateDrivenProperties reports
 * through the script node hook in the base fixture's Reports(). Both lists are emptied in SetUp
 * and grow within a test, so the expected counts are running totals.
 */
#include "engine/shared/script/node/ScriptPropertyMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/ScriptNodeFixture.h"

namespace {

using nodetest::NodeWorld;

// Kept in a function's static because the sink is a plain function pointer and cannot carry a
// fixture object. It outlives each test, hence the clearing in SetUp.
std::vector<PFileReport>& NodeReports()
{
    static std::vector<PFileReport> reports;
    return reports;
}
void CaptureNodeReport(const PFileReport& report)
{
    NodeReports().push_back(report);
}

// Adds a text node to the property world, with a file name and line for reports to quote as their
// source. TearDown undoes SetUp in reverse order, and the sink is unhooked before the base cleans
// up.
class PropertyMaps : public NodeWorld {
protected:
    void SetUp() override
    {
        NodeWorld::SetUp();
        NodeReports().clear();
        SetPFileReportSink(&CaptureNodeReport);
        root = PFileNode::Create();
        root->SetText(RefString("DrivenProperties"));
        root->SetFileName(RefString("scripts/door.txt"));
        root->SetLine(12);
    }
    void TearDown() override
    {
        root->Release();
        SetPFileReportSink(nullptr);
        NodeWorld::TearDown();
    }
    PFileNode* root = nullptr;
};

TEST_F(PropertyMaps, aParameterMappingRoundTripsThroughItsArchiveForm)
{
    EXPECT_STREQ("ParameterMapping", ParameterMapping::GetClassDescription()->GetName().CStr());
    ParameterMapping mapping;
    mapping.name = proptest::kCount;
    mapping.value = proptest::IntValue(proptest::kCount, 42);
    BufferArchive writer;
    mapping.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    BufferArchive reader;
    reader.BeginRead(writer.GetWrittenSlice());
    ParameterMapping read;
    read.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(proptest::kCount, read.name);
    std::int32_t value = 0;
    ASSERT_TRUE(read.value.GetInt(value));
    EXPECT_EQ(42, value);
}

TEST_F(PropertyMaps, onlyAnEmptyParameterMapReadsFromText)
{
    // A node without children is an empty map and succeeds; no node at all is a failure.
    EXPECT_TRUE(ReadPropertyValueMap(nullptr, nullptr, root, nullptr, nullptr));
    EXPECT_FALSE(ReadPropertyValueMap(nullptr, nullptr, nullptr, nullptr, nullptr));
    PFileNode* entry = root->CreateChild();
    // A known property name gets past the key and fails at the data. The unknown name further down
    // already fails at the key, which is how the two messages are told apart.
    entry->SetText(RefString("Speed"));
    EXPECT_FALSE(ReadPropertyValueMap(nullptr, nullptr, root, nullptr, nullptr));
    ASSERT_EQ(1u, NodeReports().size());
    EXPECT_NE(std::string::npos, std::string(NodeReports()[0].text.CStr()).find("Unable to parse data."));
    entry->SetText(RefString("NoSuchProperty"));
    EXPECT_FALSE(ReadPropertyValueMap(nullptr, nullptr, root, nullptr, nullptr));
    // A failure may add more than one report, so only the latest is examined.
    ASSERT_GE(NodeReports().size(), 2u);
    EXPECT_NE(std::string::npos, std::string(NodeReports().back().text.CStr()).find("Unable to parse key."));
}

TEST_F(PropertyMaps, theMathNodeAloneMayDriveAFloatByAnInteger)
{
    ScriptNode::PropertyMap map;
    // The key is the driven property and the value its driver: kCount, an integer, drives the
    // float kSpeed.
    map.Insert(proptest::kSpeed, proptest::kCount); // float driven by an integer
    ValidateDrivenProperties(kMathNodeType, map, root, true);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(1u, map.Count());

    // Any type number other than kMathNodeType loses the exemption. The last argument decides only
    // whether the mismatched pair is removed; it is reported either way.
    ValidateDrivenProperties(17, map, root, false);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_NE(std::string::npos, Reports()[0].find("maps property name Count (0x10000002) type ")) << Reports()[0];
    EXPECT_NE(std::string::npos, Reports()[0].find("Source: [scripts/door.txt, line 12]")) << Reports()[0];
    EXPECT_EQ(1u, map.Count()) << "kept without the remove flag";
    ValidateDrivenProperties(17, map, root, true);
    EXPECT_EQ(0u, map.Count());
}

TEST_F(PropertyMaps, entriesNamingMissingPropertiesAreReportedAndKept)
{
    ScriptNode::PropertyMap map;
    map.Insert(proptest::kSpeed, 0x7FFF0001u);
    map.Insert(0x7FFF0002u, proptest::kSpeed);
    ValidateDrivenProperties(17, map, root, true);
    ASSERT_EQ(2u, Reports().size());
    // Joined so that the checks do not depend on the order in which the map gives its entries.
    const std::string all = Reports()[0] + Reports()[1];
    EXPECT_NE(std::string::npos, all.find("invalid driver property or a property that no longer exists (0x7FFF0001)"));
    EXPECT_NE(std::string::npos, all.find("invalid driven property or a property that no longer exists (0x7FFF0002)"));
    // Removal was asked for, yet both entries stay: the flag acts on pairs whose types disagree,
    // not on ids without a definition.
    EXPECT_EQ(2u, map.Count());
    ValidateDrivenProperties(17, map, nullptr, true);
    EXPECT_EQ(2u, Reports().size()) << "nothing without a text node";
}

} // namespace

namespace {

TEST_F(PropertyMaps, anIdMapBecomesAnArrayOfStructuresOnePerEntry)
{
    ScriptNode::PropertyMap map;
    map.Insert(0x10u, 0x2u);
    map.Insert(0x11u, 0x1u);
    PropertyValue out(proptest::kList);
    // The map's value goes to the first member id and its key to the second, so the entry 0x10 to
    // 0x2 becomes a record with kMode 0x2 and kTarget 0x10.
    ASSERT_TRUE(MapToStructArray(map, proptest::kRecord, proptest::kMode, proptest::kTarget, out));
    std::uint32_t count = 0;
    ASSERT_TRUE(out.GetArraySize(count));
    ASSERT_EQ(2u, count);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record;
        ASSERT_TRUE(out.GetArrayElement(i, record));
        const PropertyCollection* members = record.GetSubCollection();
        ASSERT_NE(nullptr, members);
        std::uint32_t value = 0;
        std::uint32_t key = 0;
        const PropertyValue* keyMember = members->Find(proptest::kTarget);
        ASSERT_NE(nullptr, keyMember);
        EXPECT_TRUE(members->GetEnum(proptest::kMode, value));
        key = keyMember->GetWord32();
        seen.emplace_back(key, value);
    }
    // The array follows the map's order, which the test does not rely on, so the pairs are sorted
    // before comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ((std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x10u, 0x2u}, {0x11u, 0x1u}}), seen);

    // Integer members take no id word: the structures stay empty, one per entry all the same.
    PropertyValue plain(proptest::kList);
    ASSERT_TRUE(MapToStructArray(map, proptest::kRecord, proptest::kCount, proptest::kHealth, plain));
    ASSERT_TRUE(plain.GetArraySize(count));
    EXPECT_EQ(2u, count);
    PropertyValue first;
    ASSERT_TRUE(plain.GetArrayElement(0, first));
    // Starts at 5 so that the 0 found afterwards must have been written by GetInt, although the
    // structure has no such member.
    std::int32_t number = 5;
    ASSERT_NE(nullptr, first.GetSubCollection());
    first.GetSubCollection()->GetInt(proptest::kCount, number);
    EXPECT_EQ(0, number);
}

TEST_F(PropertyMaps, anOverrideHidesItsDefaultAndOnlyTheDefaultsAreFound)
{
    PropertyOverrides table;
    PropertyValue base(proptest::kHealth);
    ASSERT_TRUE(base.SetInt(10));
    PropertyValue over(proptest::kHealth);
    ASSERT_TRUE(over.SetInt(20));
    PropertyValue speed(proptest::kSpeed);
    ASSERT_TRUE(speed.SetFloat(2.0f));
    table.defaults.Set(base);
    table.defaults.Set(speed);
    table.overrides.Set(over);

    std::int32_t value = 0;
    ASSERT_NE(nullptr, table.Find(proptest::kHealth));
    EXPECT_TRUE(table.Find(proptest::kHealth)->GetInt(value));
    EXPECT_EQ(10, value) << "Find looks at the defaults only";
    EXPECT_EQ(nullptr, table.Find(proptest::kMotto));

    // Shared by the three lookups and never cleared. The override's 20 wins over the default 10
    // for kHealth, kSpeed falls back to its default, and the failed lookup adds nothing, which
    // leaves two entries at the end.
    PropertyCollection out;
    EXPECT_TRUE(table.FindWithDefault(proptest::kHealth, out));
    EXPECT_TRUE(out.GetInt(proptest::kHealth, value));
    EXPECT_EQ(20, value);
    EXPECT_TRUE(table.FindWithDefault(proptest::kSpeed, out));
    EXPECT_NE(nullptr, out.Find(proptest::kSpeed));
    EXPECT_FALSE(table.FindWithDefault(proptest::kMotto, out));
    EXPECT_EQ(2u, out.Count());
}

} // namespace
