#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "UITestWorld.h"
#include "core/serialize/Archive.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"

using namespace uitest;

namespace layoutdesc_test {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutLayoutFloat(Bytes& b, float f)
{
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(b, v);
}

Bytes EmptyCollection()
{
    PropertyCollection empty;
    MemoryArchive archive;
    archive.InitForWrite();
    empty.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// The StateDesc part: id, flag byte, x, y, w, h, draw order, override byte, no properties,
// then the given action bytes (count included).
void PutState(Bytes& b, std::uint32_t id, std::uint8_t flags, std::uint8_t overrideByte, const Bytes& actions)
{
    Put32(b, id);
    b.push_back(flags);
    for (std::uint32_t v : {10u, 20u, 100u, 50u, 3u}) Put32(b, v);
    b.push_back(overrideByte);
    const Bytes empty = EmptyCollection();
    b.insert(b.end(), empty.begin(), empty.end());
    b.insert(b.end(), actions.begin(), actions.end());
}

struct StoredLayout {
    std::uint8_t tableIndex = 1;
    std::uint32_t entryCount = 1;
    std::uint8_t overrideByte = 0;
    std::uint32_t actionKind = 13;
    bool duplicate = false;
};

// A layout 0x40000001 (800 x 600) with one element 0x10 of class 14 whose state runs a wait.
Bytes StoredForm(const StoredLayout& s)
{
    Bytes b;
    Put32(b, 0x40000001);
    Put32(b, 800);
    Put32(b, 600);
    b.push_back(s.tableIndex);
    b.push_back(static_cast<std::uint8_t>(s.entryCount));
    const int entries = s.duplicate ? 2 : 1;
    for (int i = 0; i < entries; ++i) {
        Put32(b, 0x10);
        Bytes actions;
        actions.push_back(1);
        Put32(actions, s.actionKind);
        Put32(actions, s.actionKind);
        PutLayoutFloat(actions, 1.0f);
        PutLayoutFloat(actions, 2.0f);
        PutState(b, 0, 0x03, s.overrideByte, actions);
        Put32(b, 4);    // order key
        Put32(b, 0x10); // element id
        Put32(b, 14);   // type
        Put32(b, 0);    // base element
        Put32(b, 0);    // base layout
        Put32(b, 0);    // default state
        for (std::uint32_t anchor : {0u, 4u, 5u, 3u}) Put32(b, anchor);
        b.push_back(1); // states: 23 buckets, none
        b.push_back(0);
        b.push_back(1); // children: 23 buckets, none
        b.push_back(0);
    }
    return b;
}

} // namespace layoutdesc_test

using namespace layoutdesc_test;

TEST(LayoutDesc, aHandWrittenArchiveShouldReadIntoItsFieldsAndWriteBackByteForByte)
{
    UIPropertyTable table;
    const Bytes stored = StoredForm({});
    LayoutDesc* layout = nullptr;
    ASSERT_EQ(ReadLayout(stored, layout), S_OK);
    EXPECT_EQ(layout->GetDID(), 0x40000001u);
    EXPECT_EQ(layout->width, 800);
    EXPECT_EQ(layout->height, 600);
    const ElementDesc* element = layout->FindElement(0x10);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->propagate);
    EXPECT_TRUE(element->clamp);
    EXPECT_EQ(element->x, 10);
    EXPECT_EQ(element->y, 20);
    EXPECT_EQ(element->width, 100);
    EXPECT_EQ(element->height, 50);
    EXPECT_EQ(element->drawOrder, 3);
    EXPECT_EQ(element->orderKey, 4u);
    EXPECT_EQ(element->type, 14u);
    EXPECT_EQ(element->topAnchor, 4u);
    EXPECT_EQ(element->rightAnchor, 5u);
    EXPECT_EQ(element->bottomAnchor, 3u);
    ASSERT_EQ(element->actions.size(), 1u);
    const auto* wait = dynamic_cast<const WaitAction*>(element->actions[0]);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->minimum, 1.0f);
    EXPECT_EQ(wait->maximum, 2.0f);
    EXPECT_EQ(WriteLayout(*layout), stored);
    layout->Release();
}

struct DamagedLayoutCase {
    const char* name;
    StoredLayout form;
    std::uint32_t flags;
    bool truncateTo40;
};

class DamagedLayout : public ::testing::TestWithParam<DamagedLayoutCase> {};

TEST_P(DamagedLayout, shouldFailTheReadWithEFail)
{
    UIPropertyTable table;
    Bytes stored = StoredForm(GetParam().form);
    if (GetParam().truncateTo40) stored.resize(40);
    LayoutDesc* layout = nullptr;
    EXPECT_EQ(ReadLayout(stored, layout, GetParam().flags), E_FAIL);
    layout->Release();
}

INSTANTIATE_TEST_SUITE_P(
    StoredForms, DamagedLayout,
    ::testing::Values(DamagedLayoutCase{"bucketIndex23", {23, 1, 0, 13, false}, 0, false},
                      DamagedLayoutCase{"bucketCountAbove49999InACompactArchive", {13, 1, 0, 13, false},
                                        Archive::kFlagCompact, false},
                      DamagedLayoutCase{"entryCountBeyondTheBytesLeft", {1, 100, 0, 13, false}, 0, false},
                      DamagedLayoutCase{"duplicateKey", {1, 2, 0, 13, true}, 0, false},
                      DamagedLayoutCase{"positionOverrideByte2", {1, 1, 2, 13, false}, 0, false},
                      DamagedLayoutCase{"unknownActionKind0", {1, 1, 0, 0, false}, 0, false},
                      DamagedLayoutCase{"unknownActionKind2", {1, 1, 0, 2, false}, 0, false},
                      DamagedLayoutCase{"unknownActionKind14", {1, 1, 0, 14, false}, 0, false},
                      DamagedLayoutCase{"cutShort", {}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutDesc, aBucketIndexAbove49999WithoutTheCompactFlagShouldStillRead)
{
    UIPropertyTable table;
    LayoutDesc* layout = nullptr;
    EXPECT_EQ(ReadLayout(StoredForm({13, 1, 0, 13, false}), layout), S_OK);
    EXPECT_NE(layout->FindElement(0x10), nullptr);
    layout->Release();
}

TEST(LayoutDesc, everyActionKindShouldRoundTripThroughTheArchive)
{
    UIPropertyTable table;
    LayoutDesc* layout = new LayoutDesc(0x40000002);
    ElementDesc element = MakeDesc(0x20, 14, 0, 0, 10, 10);
    for (std::uint32_t kind : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u}) {
        StateAction* action = StateAction::Create(kind);
        ASSERT_NE(action, nullptr) << kind;
        element.actions.push_back(action);
    }
    auto* flip = static_cast<FlipbookAction*>(element.actions[6]);
    flip->frames = {0x06000001, 0x06000002};
    flip->loop = true;
    static_cast<SetOverlayImageAction*>(element.actions[7])->colour = 0x80FF0000;
    StateDesc state;
    state.stateId = 7;
    state.width = 5;
    element.AddState(state);
    element.AddChild(MakeDesc(0x21, 9, 1, 2, 3, 4));
    layout->AddElement(element);
    const Bytes first = WriteLayout(*layout);
    LayoutDesc* read = nullptr;
    ASSERT_EQ(ReadLayout(first, read), S_OK);
    const ElementDesc* back = read->FindElement(0x20);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->actions.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_TRUE(back->actions[i]->Equals(*element.actions[i])) << i;
    ASSERT_NE(back->FindState(7), nullptr);
    EXPECT_EQ(back->FindState(7)->width, 5);
    ASSERT_NE(back->FindChild(0x21), nullptr);
    EXPECT_EQ(WriteLayout(*read), first);
    read->Release();
    layout->Release();
}

TEST(LayoutDesc, aSetImageFileNameShouldRefuseAnArchiveVersionThatCannotCarryIt)
{
    SetImageAction action;
    action.fileName = RefString("art/button.tga");
    MemoryArchive archive;
    archive.InitForWrite();
    action.Serialize(archive);
    EXPECT_EQ(archive.GetError(), E_FAIL);
}

TEST(LayoutDesc, theCreatorShouldMakeNothingForKindsStoredDataMayNotName)
{
    for (std::uint32_t kind : {0u, 2u, 14u, 0xFFFFFFFFu}) EXPECT_EQ(StateAction::Create(kind), nullptr) << kind;
}

// ---------------------------------------------------------------- resolution

namespace layoutdesc_test {

ElementDesc BaseRef(UIElementID id, UIElementID baseId, DID baseLayout)
{
    ElementDesc desc;
    desc.elementId = id;
    desc.baseElementId = baseId;
    desc.baseLayout = baseLayout;
    return desc;
}

} // namespace layoutdesc_test

using namespace layoutdesc_test;

TEST(ResolveElementDesc, aChainOfThreeLayoutsShouldResolveToTheTypedDescriptionWithTheDerivedOverrides)
{
    UIPropertyTable properties;
    LayoutTable layouts;
    ElementDesc typed = MakeDesc(0x100, 14, 0, 0, 100, 100);
    ElementDesc inherited = MakeDesc(0x101, 15, 10, 10, 20, 20);
    inherited.leftAnchor = 4;
    inherited.rightAnchor = 5;
    typed.AddChild(inherited);
    layouts.Add(0x40000010)->AddElement(typed);
    ElementDesc middle = BaseRef(0x200, 0x100, 0x40000010);
    middle.x = 0;
    middle.width = 100;
    middle.height = 100;
    layouts.Add(0x40000011)->AddElement(middle);
    ElementDesc top = BaseRef(0x300, 0x200, 0x40000011);
    top.width = 150;
    top.height = 100;

    ElementDesc out;
    ResolveVisitedList visited;
    ASSERT_TRUE(ResolveElementDesc(top, out, visited));
    EXPECT_EQ(out.type, 14u);
    EXPECT_EQ(out.elementId, 0x300u);
    EXPECT_EQ(out.width, 150);
    const ElementDesc* child = out.FindChild(0x101);
    ASSERT_NE(child, nullptr);
    // The inherited child follows the parent's growth of 50 on both horizontal edges.
    EXPECT_EQ(child->x, 60);
    EXPECT_EQ(child->width, 20);
}

TEST(ResolveElementDesc, aChainThatReturnsToAVisitedElementShouldFail)
{
    UIPropertyTable properties;
    LayoutTable layouts;
    layouts.Add(0x40000020)->AddElement(BaseRef(0x1, 0x2, 0x40000021));
    layouts.Add(0x40000021)->AddElement(BaseRef(0x2, 0x1, 0x40000020));
    ElementDesc out;
    ResolveVisitedList visited;
    EXPECT_FALSE(ResolveElementDesc(BaseRef(0x9, 0x1, 0x40000020), out, visited));
}

TEST(ResolveElementDesc, aMissingLayoutOrElementShouldFail)
{
    UIPropertyTable properties;
    LayoutTable layouts;
    layouts.Add(0x40000030)->AddElement(MakeDesc(0x1, 14, 0, 0, 1, 1));
    ElementDesc out;
    ResolveVisitedList visited;
    EXPECT_FALSE(ResolveElementDesc(BaseRef(0x9, 0x1, 0x40000099), out, visited));
    visited.clear();
    EXPECT_FALSE(ResolveElementDesc(BaseRef(0x9, 0x2, 0x40000030), out, visited));
}

TEST(ResolveElementDesc, theSecondResolutionOfABaseShouldComeFromTheCacheWithoutLoadingTheLayout)
{
    UIPropertyTable properties;
    LayoutTable layouts;
    layouts.Add(0x40000040)->AddElement(MakeDesc(0x1, 14, 0, 0, 1, 1));
    ElementDesc out;
    ResolveVisitedList visited;
    ASSERT_TRUE(ResolveElementDesc(BaseRef(0x9, 0x1, 0x40000040), out, visited));
    visited.clear();
    ASSERT_TRUE(ResolveElementDesc(BaseRef(0xA, 0x1, 0x40000040), out, visited));
    EXPECT_EQ(layouts.LoadCount(0x40000040), 1u);
    EXPECT_EQ(out.elementId, 0xAu);
    EXPECT_EQ(ResolvedDescCacheCount(), 1u);
}

// ---------------------------------------------------------------- anchoring and checks

struct AnchorCase {
    std::uint32_t mode;
    bool nearEdge;
    std::int32_t edge;
    std::int32_t expected;
};

class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, shouldMoveTheEdgeForAParentGrowingFrom100To200)
{
    const AnchorCase& c = GetParam();
    EXPECT_EQ(AnchorEdge(c.edge, c.mode, c.nearEdge, 20, 100, 200), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, Anchoring,
                         ::testing::Values(AnchorCase{0, true, 10, 10}, AnchorCase{2, false, 29, 29},
                                           AnchorCase{1, true, 10, 90}, AnchorCase{1, false, 29, 109},
                                           AnchorCase{3, true, 10, 20}, AnchorCase{3, false, 29, 58},
                                           AnchorCase{4, true, 10, 110}, AnchorCase{4, false, 29, 29},
                                           AnchorCase{5, true, 10, 10}, AnchorCase{5, false, 29, 129}));

TEST(ElementDescCheck, aDescriptionWithTypeBaseAndAStateIdShouldReportThreeMessages)
{
    ElementDesc desc = MakeDesc(0x1, 14, 0, 0, 1, 1);
    desc.baseElementId = 0x2;
    desc.stateId = 3;
    std::vector<RefString> reports;
    EXPECT_FALSE(desc.CheckFFN(reports));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_STREQ(reports[0].CStr(), "ElementDesc::CheckFFN, use only Typeor Base keywords, not both.");
    EXPECT_STREQ(reports[1].CStr(), "ElementDesc::CheckFFN, dont use the StateID keyword in Elements.");
    desc.elementId = 0;
    reports.clear();
    EXPECT_FALSE(desc.CheckFFN(reports));
    EXPECT_EQ(reports.size(), 3u);
}

TEST(StateDescCheck, aStateWithoutIdAndWithAPositionOverrideShouldReportBoth)
{
    StateDesc state;
    state.positionOverride = true;
    std::vector<RefString> reports;
    EXPECT_FALSE(state.CheckFFN(reports));
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_STREQ(reports[1].CStr(), "StateDesc::CheckFFN we no longer support states overriding an element's position.");
}

TEST(StateDescOverride, aPartialOverrideShouldTakeOnlyTheFieldsItGives)
{
    StateDesc base;
    base.x = 1;
    base.y = 2;
    StateDesc partial;
    partial.partial = true;
    partial.presenceMask = StateDesc::kHasY;
    partial.x = 50;
    partial.y = 60;
    ASSERT_TRUE(base.OverrideFrom(partial));
    EXPECT_EQ(base.x, 1);
    EXPECT_EQ(base.y, 60);
    StateDesc other;
    other.stateId = 4;
    EXPECT_FALSE(base.OverrideFrom(other));
}

TEST(StateDescOverride, mergingEqualListsShouldChangeNothingAndDifferentLengthsShouldAppendTheNewOnes)
{
    StateDesc mine;
    mine.actions.push_back(StateAction::Create(13));
    StateDesc theirs;
    theirs.actions.push_back(StateAction::Create(13));
    EXPECT_FALSE(mine.MergeActionsFrom(theirs));
    theirs.actions.push_back(StateAction::Create(5));
    EXPECT_TRUE(mine.MergeActionsFrom(theirs));
    ASSERT_EQ(mine.actions.size(), 2u);
    EXPECT_EQ(mine.actions[1]->GetKind(), 5u);
}

TEST(LayoutDesc, childDescriptionsNestedPastTheDepthLimitShouldFailTheRead)
{
    UIPropertyTable table;
    ElementDesc deepest = MakeDesc(0x1, 14, 0, 0, 1, 1);
    for (int depth = 0; depth < 70; ++depth) {
        ElementDesc parent = MakeDesc(0x1, 14, 0, 0, 1, 1);
        parent.AddChild(deepest);
        deepest = parent;
    }
    LayoutDesc* layout = new LayoutDesc(0x40000003);
    layout->AddElement(deepest);
    const Bytes stored = WriteLayout(*layout);
    ASSERT_GT(stored.size(), 70u * 70u);
    LayoutDesc* read = nullptr;
    EXPECT_EQ(ReadLayout(stored, read), E_FAIL);
    read->Release();
    layout->Release();
}

TEST(LayoutDesc, anchoringShouldSaturateInsteadOfWrapping)
{
    EXPECT_EQ(AnchorEdge(2000000000, 4, true, 10, 0, 2000000000), 2147483647);
    EXPECT_EQ(AnchorEdge(-2000000000, 3, true, 10, 1, 2000000000), -2147483647 - 1);
    StateDesc state;
    state.x = 2147483000;
    state.width = 2147483000;
    EXPECT_EQ(state.Rect().right, 2147483647);
}
