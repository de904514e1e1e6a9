/*
 * Tests the conversion between PFileNode trees and typed values: leaves, enumerations, vectors,
 * colours, lists, triples and maps. Readers take a node and write through an untyped pointer;
 * writers add children to the node they are given. Tests look at the return value, at what a
 * failure leaves in the target, and at the reports, because some readers fail silently while
 * others explain themselves. Reports pile up within a test, so the counts are running totals and
 * LastReport sees just the newest.
 */
#include "engine/shared/script/desc/ScriptFieldText.h"

#include <cstring>

#include "core/math/Vec3.h"
#include "ScriptTextFixture.h"

namespace {

using scripttext::ScriptTextTest;

// ---- Leaf values ----------------------------------------------------------------------

struct LeafCase {
    const char* text;
    bool ok;
    std::uint32_t bits; // the stored 32-bit pattern (a float's bits for floats)
};

// The leaf types tested here are all 32 bits wide, so one table can run them through the same
// std::uint32_t target and compare bit patterns.
struct LeafReader {
    const char* name;
    ElementReader read;
    std::vector<LeafCase> cases;
};

// Copies the bytes instead of converting the value, so 1.5f gives 0x3FC00000 and not 1. Going
// through memcpy also avoids reading a float through a pointer of another type.
std::uint32_t FloatBits(float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

class LeafTable : public ScriptTextTest, public testing::WithParamInterface<LeafReader> {};

// The target starts with a marker pattern, which shows that a refused text leaves the old value
// untouched. The report count is checked once after the loop, so no case may have added a report.
TEST_P(LeafTable, readsWhatTheTypeAcceptsAndReportsNothing)
{
    for (const LeafCase& c : GetParam().cases) {
        root->Clear();
        root->SetText(RefString("Field"));
        std::uint32_t value = 0xDEADBEEF;
        Add(root, c.text);
        EXPECT_EQ(GetParam().read(nullptr, &value, root, nullptr, nullptr), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.bits : 0xDEADBEEFu) << c.text;
    }
    EXPECT_EQ(ReportCount(), 0u);
}

// The number base follows the prefix: "0x10" is 16 and "010" is octal 8. "-1" wraps to the highest
// unsigned value, whereas 2^32 is refused instead of being cut to 0. For signed values, 2147483648
// is one past the maximum. Trailing characters and a decimal comma are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Types, LeafTable,
    testing::Values(
        LeafReader{"UInt32", &ReadUInt32LeafText,
                   {{"0x10", true, 16}, {"010", true, 8}, {"-1", true, 0xFFFFFFFFu}, {"12abc", false, 0},
                    {"4294967296", false, 0}, {"", false, 0}}},
        LeafReader{"Int32", &ReadInt32LeafText, {{"-5", true, 0xFFFFFFFBu}, {"2147483648", false, 0}}},
        LeafReader{"Float", &ReadFloatLeafText,
                   {{"1e3", true, FloatBits(1000.0f)}, {"1.5", true, FloatBits(1.5f)}, {"1,5", false, 0}}}),
    [](const testing::TestParamInfo<LeafReader>& info) { return std::string(info.param.name); });

TEST_F(ScriptTextTest, boolLeavesTakeTrueFalseOneAndZeroInAnyCase)
{
    const struct {
        const char* text;
        bool ok;
        std::uint8_t value;
    } cases[] = {{"TRUE", true, 1}, {"false", true, 0}, {"1", true, 1}, {"0", true, 0}, {"yes", false, 9}};
    for (const auto& c : cases) {
        root->Clear();
        std::uint8_t value = 9;
        Add(root, c.text);
        EXPECT_EQ(ReadBoolLeafText(nullptr, &value, root, nullptr, nullptr), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    EXPECT_EQ(ReportCount(), 0u);
}

// Reading has a side effect on the tree: the leaf "0x10" holds the converted number afterwards and
// its text is "16". Code that needs the original spelling must fetch it before the typed read.
TEST_F(ScriptTextTest, aTypedReadLeavesTheConvertedValueInTheLeaf)
{
    std::uint32_t value = 0;
    ASSERT_TRUE(ReadUInt32LeafText(nullptr, &value, Leaf("0x10"), nullptr, nullptr));
    EXPECT_EQ(Text(root->GetChild(0)), "16");
    PFileNode* out = PFileNode::Create();
    ASSERT_TRUE(WriteUInt32LeafText(nullptr, &value, out));
    EXPECT_EQ(Text(out->GetChild(0)), "16");
    float f = 0.0f;
    root->Clear();
    ASSERT_TRUE(ReadFloatLeafText(nullptr, &f, Leaf("1e3"), nullptr, nullptr));
    out->Clear();
    ASSERT_TRUE(WriteFloatLeafText(nullptr, &f, out));
    EXPECT_EQ(Text(out->GetChild(0)), "1000");
    out->Release();
}

// A node has a leaf when it has exactly one child and that child has no children. Both ways of
// breaking this are tried. The float reader just returns false, while the enumeration reader adds
// a report each time, hence the total of 2.
TEST_F(ScriptTextTest, nodesWithoutALeafFailAndOnlyEnumerationsReportIt)
{
    Add(root, "a");
    Add(root, "b"); // two children: no leaf
    float f = 0.0f;
    EXPECT_FALSE(ReadFloatLeafText(nullptr, &f, root, nullptr, nullptr));
    EXPECT_EQ(ReportCount(), 0u);
    std::uint32_t e = 0;
    EXPECT_FALSE((ReadLeafValue<&ReadEnumValue<scripttext::kMoveKey>>(nullptr, &e, root, nullptr, nullptr)));
    EXPECT_EQ(LastReport(), "Near 'Field': Expected leaf.");

    root->Clear();
    root->SetText(RefString("Field"));
    Add(Add(root, "only"), "grandchild"); // the only child has a child: no leaf either
    EXPECT_FALSE((ReadLeafValue<&ReadEnumValue<scripttext::kMoveKey>>(nullptr, &e, root, nullptr, nullptr)));
    EXPECT_EQ(ReportCount(), 2u);
    EXPECT_FALSE(ReadText(nullptr, &f, nullptr, nullptr, nullptr));
}

// A failed lookup keeps the id from the earlier read. Writing id 0 fails without adding a child,
// so the output still holds just "Speed".
TEST_F(ScriptTextTest, propertyNamesReadByNameAndUnknownOnesAreReported)
{
    std::uint32_t id = 0;
    EXPECT_TRUE((ReadLeafValue<&ReadPropertyName>(nullptr, &id, Leaf("Speed"), nullptr, nullptr)));
    EXPECT_EQ(id, proptest::kSpeed);
    root->Clear();
    root->SetText(RefString("Field"));
    EXPECT_FALSE((ReadLeafValue<&ReadPropertyName>(nullptr, &id, Leaf("Nonsense"), nullptr, nullptr)));
    EXPECT_EQ(LastReport(), "Near 'Nonsense': Unknown keyword: Nonsense");
    EXPECT_EQ(id, proptest::kSpeed);

    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WritePropertyName(nullptr, &id, out));
    const std::uint32_t none = 0;
    EXPECT_FALSE(WritePropertyName(nullptr, &none, out));
    EXPECT_EQ(ChildTexts(out), std::vector<std::string>{"Speed"});
    out->Release();
}

// ---- Enumerations -----------------------------------------------------------------------

struct EnumCase {
    const char* text;
    bool ok;
    std::uint32_t value;
    const char* report; // the last report, "" for none
};

class EnumTable : public ScriptTextTest, public testing::WithParamInterface<EnumCase> {};

TEST_P(EnumTable, readsNamesSilentlyAndKnownNumbersWithAWarning)
{
    const EnumCase& c = GetParam();
    std::uint32_t value = 777;
    PFileNode* leaf = Add(root, c.text);
    EXPECT_EQ(ReadEnumValue<scripttext::kMoveKey>(nullptr, &value, leaf, nullptr, nullptr), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 777u);
    // A report ending in \x01 is compared whole.
    const std::string report = LastReport() + "\x01";
    EXPECT_EQ(report.substr(0, std::strlen(c.report)), c.report);
    // An empty expectation compares zero characters and would match whatever was reported, so
    // silence has to be checked by count.
    if (*c.report == '\0') {
        EXPECT_EQ(ReportCount(), 0u);
    }
}

// Names match in any case. A number is accepted when its value has a name: "010" is octal 8, while
// "017" is 15, which has none. "1-2" is converted up to the second sign and gives 1, but "12abc"
// contains letters and is not treated as a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, EnumTable,
    testing::Values(
        EnumCase{"run", true, 2, ""}, EnumCase{"12", true, 12, "Near '12': Enum 'Twelve' was stored on disk as a NUMBER ('12')"},
        EnumCase{"010", true, 8, "Near '010': Enum 'Eight'"}, EnumCase{"017", false, 0, "Near '017': Invalid enum name '017', and"},
        EnumCase{"-1", true, 0xFFFFFFFFu, "Near '-1': Enum 'All'"}, EnumCase{"1-2", true, 1, "Near '1-2': Enum 'Walk'"},
        EnumCase{"12abc", false, 0, "Near '12abc': Invalid enum name '12abc'"},
        EnumCase{"", false, 0, "Near '': Invalid enum name ''"},
        EnumCase{"4294967296", false, 0, "Near '4294967296': Invalid enum name '4294967296'"},
        // 2^32 + 2 cut to 32 bits would be "Run": refused instead, with the short report.
        EnumCase{"4294967298", false, 0, "Near '4294967298': Invalid enum name '4294967298'\x01"},
        EnumCase{"-4294967297", false, 0, "Near '-4294967297': Invalid enum name '-4294967297'"},
        EnumCase{"99999999999999999999999", false, 0, "Near '99999999999999999999999': Invalid enum name"}));

// "09" takes the octal prefix and stops at the 9, giving 0. "-", "--1" and "0x" hold nothing
// convertible and still succeed with 0. The limit applies to the magnitude before the sign:
// -4294967295 fits and wraps to 2^32 - 4294967295 = 1, while 4294967296 is refused.
TEST(EnumDigitString, convertsWithTheAutomaticBaseAndRefusesWhatNeedsMoreThan32Bits)
{
    const struct {
        const char* text;
        bool ok;
        std::uint32_t value;
    } cases[] = {{"017", true, 15}, {"09", true, 0}, {"-", true, 0}, {"--1", true, 0}, {"4294967295", true, 0xFFFFFFFFu},
                 {"4294967296", false, 0}, {"-4294967295", true, 1}, {"0x", true, 0}};
    for (const auto& c : cases) {
        std::uint32_t value = 0;
        EXPECT_EQ(ConvertEnumDigitString(RefString(c.text), value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// The value 5 has no name, so the write fails, adds no child and reports nothing.
TEST_F(ScriptTextTest, enumerationValuesAreWrittenByNameAndNeverAsNumbers)
{
    const std::uint32_t run = 2, unnamed = 5;
    EXPECT_TRUE(WriteEnumValue<scripttext::kMoveKey>(nullptr, &run, root));
    EXPECT_FALSE(WriteEnumValue<scripttext::kMoveKey>(nullptr, &unnamed, root));
    EXPECT_EQ(ChildTexts(root), std::vector<std::string>{"Run"});
    std::uint32_t back = 0;
    EXPECT_TRUE((ReadLeafValue<&ReadEnumValue<scripttext::kMoveKey>>(nullptr, &back, root, nullptr, nullptr)));
    EXPECT_EQ(back, 2u);
    EXPECT_EQ(ReportCount(), 0u);
}

// ---- Vectors and colours ------------------------------------------------------------------

TEST_F(ScriptTextTest, aVectorOfOneChildFillsAllThreeAndIsWrittenBackAsOne)
{
    Vec3 v;
    ASSERT_TRUE(ReadVector3(nullptr, &v, Leaf("2"), nullptr, nullptr));
    EXPECT_EQ(v.x, 2.0f);
    EXPECT_EQ(v.z, 2.0f);
    // Components that are nearly equal are written as one child. A difference of 0.0001 still
    // counts as equal and 0.001 does not, so a vector written in the short form can come back
    // slightly changed.
    const struct {
        Vec3 value;
        std::size_t children;
    } writes[] = {{{1.0f, 1.0001f, 1.0f}, 1}, {{1.0f, 1.001f, 1.0f}, 3}};
    for (const auto& w : writes) {
        PFileNode* out = PFileNode::Create();
        EXPECT_TRUE(WriteVector3(nullptr, &w.value, out));
        EXPECT_EQ(out->GetChildCount(), w.children);
        out->Release();
    }
    Vec3 bad{NAN, 0.0f, 0.0f};
    EXPECT_FALSE(WriteVector3(nullptr, &bad, root));
}

// Two children are neither the short form nor the full one, so the count is reported. Adding "x"
// makes the count right, and the failure moves on to the component itself.
TEST_F(ScriptTextTest, vectorsWithTheWrongShapeAreReported)
{
    Add(root, "1");
    Add(root, "2");
    Vec3 v;
    EXPECT_FALSE(ReadVector3(nullptr, &v, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'Field': Invalid number of components in vector");
    Add(root, "x");
    EXPECT_FALSE(ReadVector3(nullptr, &v, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'Field': Invalid vector");
}

struct PartialVector {
    std::vector<const char*> children;
    Vec3 kept;
};

class PartialVectorTable : public ScriptTextTest, public testing::WithParamInterface<PartialVector> {};

// A failed read keeps the components read before the bad one (the start value is 9, 9, 9).
TEST_P(PartialVectorTable, keepsTheComponentsReadBeforeTheBadOne)
{
    for (const char* text : GetParam().children) Add(root, text);
    Vec3 v{9.0f, 9.0f, 9.0f};
    EXPECT_FALSE(ReadVector3(nullptr, &v, root, nullptr, nullptr));
    EXPECT_EQ(v.x, GetParam().kept.x);
    EXPECT_EQ(v.y, GetParam().kept.y);
    EXPECT_EQ(v.z, GetParam().kept.z);
}

// Components are stored one at a time, so {"1", "2", "x"} leaves 1, 2, 9. A lone "x" fails before
// it is spread over the three, and a wrong child count is refused before anything is stored.
INSTANTIATE_TEST_SUITE_P(Cases, PartialVectorTable,
                         testing::Values(PartialVector{{"1", "x", "3"}, {1.0f, 9.0f, 9.0f}},
                                         PartialVector{{"1", "2", "x"}, {1.0f, 2.0f, 9.0f}},
                                         PartialVector{{"x", "2", "3"}, {9.0f, 9.0f, 9.0f}},
                                         PartialVector{{"x"}, {9.0f, 9.0f, 9.0f}},
                                         PartialVector{{"1", "2"}, {9.0f, 9.0f, 9.0f}}));

TEST_F(ScriptTextTest, coloursNeedFourComponentsWithinRange)
{
    Color c;
    for (const char* t : {"1", "0.5", "0"}) Add(root, t);
    EXPECT_FALSE(ReadColor(nullptr, &c, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'Field': alpha color needs 4 arguments");
    Add(root, "1.5");
    EXPECT_FALSE(ReadColor(nullptr, &c, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'Field': Not a valid color");
    root->GetChild(3)->SetText(RefString("1.0002"));
    EXPECT_TRUE(ReadColor(nullptr, &c, root, nullptr, nullptr));
    EXPECT_EQ(c.g, 0.5f);
    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WriteColor(nullptr, &c, out));
    EXPECT_EQ(out->GetChildCount(), 4u);
    out->Release();
}

// ---- Lists, triples, maps -----------------------------------------------------------------

bool ReadMoveItem(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadLeafValue<&ReadEnumValue<scripttext::kMoveKey>>(nullptr, value, node, nullptr, nullptr);
}

// Adds the name as a child of the item node, which is the shape ReadMoveItem expects when it looks
// for that node's leaf.
bool WriteMoveItem(void*, const void* value, PFileNode* node)
{
    return WriteEnumValue<scripttext::kMoveKey>(nullptr, value, node);
}

// The old element 50 is replaced. "items" is not the keyword and is skipped without a report,
// leaving three slots. "Bogus" leaves a zero in its slot and causes two reports, one from the
// enumeration and one from the list, yet the read goes on and returns true. A true result
// therefore does not mean that every element was read.
TEST_F(ScriptTextTest, elementListsMatchTheirKeywordInAnyCaseAndGoOnAfterABadElement)
{
    Add(Add(root, "ITEM"), "Walk");
    Add(Add(root, "Item"), "Bogus");
    Add(Add(root, "items"), "Run");
    Add(Add(root, "item"), "Run");
    Buffer<std::uint32_t> list;
    list.Add(50);
    EXPECT_TRUE(ReadElementList(list, root, "item", &ReadMoveItem));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[1], 0u) << "a new slot that failed to read is zero";
    EXPECT_EQ(list[2], 2u);
    ASSERT_EQ(ReportCount(), 2u);
    EXPECT_EQ(LastReport(), "Near 'Item': Error parsing element.");

    PFileNode* out = PFileNode::Create();
    list[1] = 2;
    EXPECT_TRUE(WriteElementList(list, out, "item", &WriteMoveItem));
    EXPECT_EQ(ChildTexts(out), (std::vector<std::string>{"item", "item", "item"}));
    list[1] = 5;
    out->Clear();
    EXPECT_FALSE(WriteElementList(list, out, "item", &WriteMoveItem));
    EXPECT_EQ(out->GetChildCount(), 2u) << "the children added stay; the unnamed value leaves its item empty";
    out->Release();
}

// Here the children are the values themselves, without an item node around them. The list already
// has its full length when "Bogus" fails, so the slot for "Run" exists but stays 0.
TEST_F(ScriptTextTest, aKeywordListStopsAtTheFirstBadElement)
{
    Add(root, "Walk");
    Add(root, "Bogus");
    Add(root, "Run");
    Buffer<std::uint32_t> list;
    EXPECT_FALSE(ReadKeywordList(list, root, &ReadEnumValue<scripttext::kMoveKey>));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[0], 1u);
    EXPECT_EQ(list[2], 0u);
    EXPECT_EQ(LastReport(), "Near 'Bogus': Error parsing element.");
}

// A fourth item is reported but does not make the read fail; an item that cannot be converted
// does. Writing gives three items whatever was read before.
TEST_F(ScriptTextTest, aFixedTripleReadsThreeItemsAndReportsMore)
{
    for (const char* t : {"true", "false", "1", "0"}) Add(Add(root, "item"), t);
    std::uint8_t flags[3] = {9, 9, 9};
    EXPECT_TRUE(ReadBoolTriple(nullptr, flags, root, nullptr, nullptr));
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(LastReport(), "Near 'item': Unexpected node (too many elements)");

    root->Clear();
    Add(Add(root, "item"), "maybe");
    EXPECT_FALSE(ReadBoolTriple(nullptr, flags, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'item': Error processing node.");

    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WriteBoolTriple(nullptr, flags, out));
    EXPECT_EQ(ChildTexts(out), (std::vector<std::string>{"item", "item", "item"}));
    out->Release();
}

// Matching elements are counted into the list and reported, and the read still succeeds. Writing
// succeeds for a length of 0; for 2 it adds one node and then fails.
TEST_F(ScriptTextTest, listsWithoutAnElementTextFormKeepTheirLengthAndReportEachElement)
{
    Add(root, "Keyframe");
    Add(root, "other");
    Add(root, "keyframe");
    Buffer<std::uint32_t> list;
    EXPECT_TRUE(ReadNoTextElementList(list, root, "Keyframe"));
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(ReportCount(), 2u);
    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WriteNoTextElementList(0, out, "Keyframe"));
    EXPECT_FALSE(WriteNoTextElementList(2, out, "Keyframe"));
    EXPECT_EQ(ChildTexts(out), std::vector<std::string>{"Keyframe"});
    out->Release();
}

void AddColorEntry(PFileNode* parent, const char* key, int components)
{
    PFileNode* entry = ScriptTextTest::Add(parent, key);
    for (int i = 0; i < components; ++i) ScriptTextTest::Add(entry, "0.5");
}

// "b" and "B" name the same enumeration value, so the second insertion fails. The report names the
// map's node, not the entry, unlike the duplicate-key report of ReadPropertyIdMap.
TEST_F(ScriptTextTest, anEnumColourMapRefusesATwiceGivenKeyAndKeepsTheFirst)
{
    AddColorEntry(root, "b", 4);
    AddColorEntry(root, "B", 4);
    EnumColorMap map;
    EXPECT_FALSE(ReadEnumColorMap(map, root, scripttext::kGroupKey));
    EXPECT_EQ(map.Count(), 1u);
    EXPECT_EQ(LastReport(), "Near 'Field': Unable to add key to map.");
}

// Five components are refused just as three are. The colour reader reports first and the map
// reader adds its own report for the same entry, so the cause is in the earlier one.
TEST_F(ScriptTextTest, anEnumColourMapEntryWithABadColourReportsTwiceOnTheEntry)
{
    AddColorEntry(root, "A", 5);
    EnumColorMap map;
    EXPECT_FALSE(ReadEnumColorMap(map, root, scripttext::kGroupKey));
    ASSERT_EQ(ReportCount(), 2u);
    EXPECT_EQ(std::string(scripttext::Reports()[0].text.CStr()), "Near 'A': alpha color needs 4 arguments");
    EXPECT_EQ(LastReport(), "Near 'A': Unable to parse data.");
    root->Clear();
    AddColorEntry(root, "zzz", 4);
    EXPECT_FALSE(ReadEnumColorMap(map, root, scripttext::kGroupKey));
    EXPECT_EQ(LastReport(), "Near 'zzz': Unable to parse key.");
}

// The names come out in sorted order, so the text does not depend on how the hash table arranges
// its entries.
TEST_F(ScriptTextTest, anEnumColourMapIsWrittenSortedByName)
{
    EnumColorMap map;
    map.Insert(1u, Color(1, 0, 0, 1));
    map.Insert(2u, Color(0, 1, 0, 1));
    map.Insert(3u, Color(0, 0, 1, 1));
    ASSERT_TRUE(WriteEnumColorMap(map, root, scripttext::kGroupKey));
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"A", "b", "c"}));
    EnumColorMap back;
    EXPECT_TRUE(ReadEnumColorMap(back, root, scripttext::kGroupKey));
    EXPECT_EQ(back.Count(), 3u);
}

// The sub-node reader fails either way, but reports only while the node has no child. WriteBitSet
// returns false and still leaves its "Bits" child behind, which is why the second read stays
// silent.
TEST_F(ScriptTextTest, bitSetsAndSubNodesHaveNoConversion)
{
    EXPECT_FALSE(ReadSubNode(nullptr, nullptr, root, nullptr, nullptr));
    EXPECT_EQ(LastReport(), "Near 'Field': Expected sub-node.");
    std::uint32_t bits = 3;
    EXPECT_FALSE(WriteBitSet(nullptr, &bits, root));
    EXPECT_EQ(ChildTexts(root), std::vector<std::string>{"Bits"});
    EXPECT_FALSE(ReadSubNode(nullptr, nullptr, root, nullptr, nullptr));
    EXPECT_EQ(ReportCount(), 1u);
}

// An empty map counts as written. With an entry, the key's node is added before the write fails,
// so the output is left incomplete.
TEST_F(ScriptTextTest, propertyValueMapsWriteOnlyTheirFirstKey)
{
    HashTable<HashMapNode<std::uint32_t, std::uint32_t>> map;
    EXPECT_TRUE(WritePropertyValueMap(map, root));
    map.Insert(proptest::kSpeed, 1u);
    EXPECT_FALSE(WritePropertyValueMap(map, root));
    EXPECT_EQ(ChildTexts(root), std::vector<std::string>{"Speed"});
}

} // namespace
