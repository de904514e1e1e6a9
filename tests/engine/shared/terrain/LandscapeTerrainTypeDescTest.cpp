/*
 * Covers reading an enum field of a terrain record from a text node, where the value may be given
 * by name or by number. The reader finds the names in a database mapper, which the fixture stores
 * and links to the field's enumeration key. The outcome shows in the return value, the output
 * integer and the reports caught by a global sink. A known name reads without a report, a known
 * number reads with a warning, and the other inputs tried fail with a report and leave the output
 * unchanged.
 */
#include "engine/shared/terrain/LandscapeTerrainTypeDesc.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace {

constexpr DID kAxisMapperDID = 0x23000126;

// The sink receives nothing but the report, so captured reports go to this global. The fixture's
// constructor empties it, which keeps the counts of one test out of the next.
std::vector<PFileReport> g_terrainReports;

void CaptureTerrainReport(const PFileReport& report)
{
    g_terrainReports.push_back(report);
}

// A database whose enumeration map names the projection axes X 1, Y 2, Z 3 under key 126,
// and a capturing sink for the node reports.
class TerrainEnumText : public testing::Test {
protected:
    TerrainEnumText()
    {
        // The lookup takes two steps: the map turns the enum key into kAxisMapperDID, and the
        // mapper stored there links 1, 2 and 3 to their names. Both must be in the store before a
        // field is read.
        dbtest::DIDMapContent map7;
        map7.dids1 = {{LandscapeTerrainTypeDesc::kProjectionAxisEnumKey, kAxisMapperDID}};
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent axes;
        axes.names = {{1, "X"}, {2, "Y"}, {3, "Z"}};
        world.store.Put(kAxisMapperDID, dbtest::WriteEnumMapper(kAxisMapperDID, axes));
        g_terrainReports.clear();
        SetPFileReportSink(&CaptureTerrainReport);
        node = PFileNode::Create();
        node->SetText(RefString("TextureProjectionAxis"));
    }
    ~TerrainEnumText() override
    {
        node->Release();
        SetPFileReportSink(nullptr);
    }

    // Returns the new child so that calls can be nested to build deeper trees.
    PFileNode* AddLeaf(PFileNode* parent, const char* text)
    {
        PFileNode* child = parent->CreateChild();
        child->SetText(RefString(text));
        return child;
    }

    proptest::PropertyTestWorld world;
    PFileNode* node = nullptr;
};

TEST_F(TerrainEnumText, aNameShouldBeReadSilently)
{
    AddLeaf(node, "Y");
    // A new record starts at axis 3, so finding 2 afterwards proves that the read wrote the field.
    LandscapeTerrainTypeDesc record;
    const ReflectedField* field = LandscapeTerrainTypeDesc::GetClassDesc()->GetField(8);
    ASSERT_STREQ(field->GetName().CStr(), "TextureProjectionAxis");
    EXPECT_TRUE(field->ReadFromNode(&record, node));
    EXPECT_EQ(record.m_textureProjectionAxis, 2);
    EXPECT_TRUE(g_terrainReports.empty());
}

// "3" is no name in the mapper, but it is the value of Z, so it is accepted with severity 2 and
// the report quotes both.
TEST_F(TerrainEnumText, theNumberOfAValueShouldBeReadWithAWarning)
{
    AddLeaf(node, "3");
    std::int32_t value = 0;
    EXPECT_TRUE(ReadEnumFieldFromText(value, node));
    EXPECT_EQ(value, 3);
    ASSERT_EQ(g_terrainReports.size(), 1u);
    EXPECT_EQ(g_terrainReports[0].severity, 2);
    EXPECT_STREQ(g_terrainReports[0].text.CStr(),
                 "Near 'TextureProjectionAxis': Enum 'Z' was stored on disk as a NUMBER ('3') instead of as an enum "
                 "NAME string.  It was loaded OK, but this data should really be re-saved to disk with the latest "
                 "tools.  Enum values stored as numbers on disk can cause serious problems when our central mapping "
                 "tables are reset.");
}

struct RefusedCase {
    const char* leaf;
    const char* message;
};

TEST_F(TerrainEnumText, unknownNamesAndNumbersShouldFailWithAnErrorOnTheNode)
{
    // "9" is a number but none of 1 to 3, while "Up" is no number at all, so the two messages
    // differ.
    const RefusedCase cases[] = {
        {"9", "Near 'TextureProjectionAxis': Invalid enum name '9', and we couldn't find an enum value that matches "
              "this number.  This data should really be stored in string format instead of as a number."},
        {"Up", "Near 'TextureProjectionAxis': Invalid enum name 'Up'"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.leaf);
        node->Clear();
        node->SetText(RefString("TextureProjectionAxis"));
        AddLeaf(node, c.leaf);
        g_terrainReports.clear();
        // Preset to a valid value, to show that a refused read leaves the output untouched.
        std::int32_t value = 3;
        EXPECT_FALSE(ReadEnumFieldFromText(value, node));
        EXPECT_EQ(value, 3);
        ASSERT_EQ(g_terrainReports.size(), 1u);
        EXPECT_EQ(g_terrainReports[0].severity, 1);
        EXPECT_STREQ(g_terrainReports[0].text.CStr(), c.message);
    }
}

TEST_F(TerrainEnumText, aNodeWithoutOneLeafShouldReportExpectedLeaf)
{
    // Two values.
    AddLeaf(node, "X");
    AddLeaf(node, "Y");
    std::int32_t value = 3;
    EXPECT_FALSE(ReadEnumFieldFromText(value, node));

    // A nested list.
    PFileNode* nested = PFileNode::Create();
    nested->SetText(RefString("TextureProjectionAxis"));
    // The node has one child here, but that child, List, has a child of its own and so is not a
    // leaf.
    AddLeaf(AddLeaf(nested, "List"), "X");
    EXPECT_FALSE(ReadEnumFieldFromText(value, nested));
    nested->Release();

    EXPECT_EQ(value, 3);
    ASSERT_EQ(g_terrainReports.size(), 2u);
    for (const PFileReport& report : g_terrainReports)
        EXPECT_STREQ(report.text.CStr(), "Near 'TextureProjectionAxis': Expected leaf.");
}

} // namespace
