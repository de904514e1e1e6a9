#include "engine/shared/script/desc/ScriptListFieldText.h"

#include "engine/shared/property/PropertyValue.h"
#include "ScriptTextFixture.h"

namespace {

using scripttext::ScriptTextTest;

struct Transition {
    std::uint32_t from = 0xAA;
    std::uint32_t to = 0xBB;
};

TEST_F(ScriptTextTest, transitionListsKeepTheCountOfTheirChildrenAndReportEach)
{
    for (const char* t : {"Transition", "transition", "Other", "TRANSITION"}) Add(root, t);
    Buffer<Transition> list;
    EXPECT_TRUE(ReadTransitionList(list, root));
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list[2].from, 0xAAu);
    EXPECT_EQ(ReportCount(), 3u);
    EXPECT_EQ(LastReport(), "Near 'TRANSITION': Error parsing element.");
}

TEST_F(ScriptTextTest, anIncludeListWithoutChildrenEmptiesTheList)
{
    Buffer<std::uint32_t> list;
    list.Add(4);
    EXPECT_TRUE(ReadIncludeList(list, root));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(ReportCount(), 0u);
    EXPECT_FALSE(ReadIncludeList(list, nullptr));
}

TEST_F(ScriptTextTest, propertyValueArraysHaveNoElementReader)
{
    Buffer<PropertyValue> values;
    EXPECT_TRUE(ReadPropertyValueArray(values, root));
    EXPECT_EQ(values.Count(), 0u);
    Add(root, "x");
    EXPECT_FALSE(ReadPropertyValueArray(values, root));
    EXPECT_EQ(values.Count(), 1u);
    EXPECT_EQ(ReportCount(), 1u);
}

TEST_F(ScriptTextTest, itemArraysReadOnlyTheirItemChildren)
{
    Add(Add(root, "item"), "Speed");
    Add(Add(root, "other"), "Count");
    Add(Add(root, "item"), "Count");
    Buffer<std::uint32_t> ids;
    EXPECT_TRUE(ReadPropertyIdItemArray(ids, root));
    ASSERT_EQ(ids.Count(), 2u);
    EXPECT_EQ(ids[0], proptest::kSpeed);
    EXPECT_EQ(ids[1], proptest::kCount);
    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WritePropertyIdItemArray(ids, out));
    EXPECT_EQ(ChildTexts(out), (std::vector<std::string>{"item", "item"}));
    out->Release();
}

TEST_F(ScriptTextTest, aPropertyIdArrayFailsAtAnUnknownNameAndKeepsTheCount)
{
    Add(root, "Speed");
    Add(root, "Nope");
    Add(root, "Count");
    Buffer<std::uint32_t> ids;
    EXPECT_FALSE(ReadPropertyIdArray(ids, root));
    EXPECT_EQ(ids.Count(), 3u);
    EXPECT_EQ(ReportCount(), 2u) << "the unknown keyword, then the element";
    EXPECT_EQ(LastReport(), "Near 'Nope': Error parsing element.");
}

TEST_F(ScriptTextTest, propertyIdLeavesAndStrings)
{
    std::uint32_t id = 0;
    EXPECT_FALSE(ReadPropertyIdFromLeafChild(id, root));
    EXPECT_EQ(LastReport(), "Near 'Field': Expected leaf.");
    Add(root, "Count");
    EXPECT_TRUE(ReadPropertyIdFromLeafChild(id, root));
    EXPECT_EQ(id, proptest::kCount);
    RefString text;
    EXPECT_TRUE(ReadStringFromLeafChild(text, root));
    EXPECT_STREQ(text.CStr(), "Count");
    PFileNode* out = PFileNode::Create();
    EXPECT_FALSE(WritePropertyIdLeaf(0, out));
    EXPECT_EQ(out->GetChildCount(), 0u);
    out->Release();
}

TEST_F(ScriptTextTest, integerAndBoolLeaves)
{
    std::int32_t number = 0;
    EXPECT_TRUE(ReadInt32Leaf(number, Leaf("-12")));
    EXPECT_EQ(number, -12);
    std::uint8_t flag = 0;
    root->Clear();
    EXPECT_TRUE(ReadBoolLeaf(flag, Leaf("True")));
    EXPECT_EQ(flag, 1);
    PFileNode* out = PFileNode::Create();
    EXPECT_TRUE(WriteBoolLeaf(0, out));
    EXPECT_EQ(ChildTexts(out), std::vector<std::string>{"false"});
    out->Release();
    EXPECT_FALSE(ReadSubNodeField(root));
}

TEST_F(ScriptTextTest, setsWriteEveryNameSortedOrRefuseAfterTheFirst)
{
    ScriptIdSet set;
    EXPECT_TRUE(WritePropertyIdSet(set, root));
    set.InsertKey(2);
    set.InsertKey(1);
    EXPECT_TRUE(WriteEnumSet(scripttext::kMoveKey, set, root));
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"Run", "Walk"}));
    root->Clear();
    EXPECT_FALSE(WriteEnumSetRefused(scripttext::kMoveKey, set, root));
    EXPECT_EQ(root->GetChildCount(), 1u);
    root->Clear();
    ScriptIdSet ids;
    ids.InsertKey(proptest::kSpeed);
    ids.InsertKey(proptest::kCount);
    EXPECT_FALSE(WritePropertyIdSet(ids, root));
    EXPECT_EQ(root->GetChildCount(), 1u);
}

TEST_F(ScriptTextTest, enumLeavesAndArraysWriteNamesOnly)
{
    EXPECT_FALSE(WriteEnumLeaf(scripttext::kMoveKey, 5, root));
    EXPECT_EQ(root->GetChildCount(), 0u);
    Buffer<std::uint32_t> values;
    values.Add(1);
    values.Add(12);
    EXPECT_TRUE(WriteEnumArray(scripttext::kMoveKey, values, root));
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"Walk", "Twelve"}));
}

TEST_F(ScriptTextTest, listsWithoutTextFormLeaveTheirKeywordAndFail)
{
    EXPECT_TRUE(WriteTransitionList(0, root));
    EXPECT_FALSE(WriteTransitionList(2, root));
    EXPECT_FALSE(WriteIncludeList(1, root));
    EXPECT_FALSE(WriteBits(root));
    EXPECT_EQ(ChildTexts(root), (std::vector<std::string>{"Transition", "Include", "Bits"}));
}

} // namespace
