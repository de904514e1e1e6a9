// Where game tooltips open and what their section lists keep; the pinned windows' list.
#include <gtest/gtest.h>

#include <random>

#include "game/client/ui/social/tooltip/PinnedTooltipList.h"
#include "game/client/ui/social/tooltip/TooltipPlacement.h"
#include "game/client/ui/social/tooltip/TooltipSectionLayout.h"

namespace {

// One row of the placement table. The name is printed with each failed coordinate, since the
// generated test names carry just an index.
struct PlacementCase {
    const char* name;
    TooltipPoint pointer;
    TooltipPoint expected;
};

class TooltipPlacementCases : public ::testing::TestWithParam<PlacementCase> {};

// A 100 x 50 tooltip on an 800 x 600 screen, offsets 12 and 20.
TEST_P(TooltipPlacementCases, nearThePointerTheTooltipTurnsAwayFromTheNearerEdgeAndStaysOnScreen)
{
    // The middle of this screen is (400, 300), which decides the side in every row. The largest
    // corner that keeps the tooltip on screen is (700, 550), from 800 - 100 and 600 - 50.
    const TooltipScreenFacts screen{800, 600, 12, 20};
    const TooltipPoint at = PlaceTooltipNearPointer(GetParam().pointer, 100, 50, screen);
    EXPECT_EQ(at.x, GetParam().expected.x) << GetParam().name;
    EXPECT_EQ(at.y, GetParam().expected.y) << GetParam().name;
    // These four bounds hold for every row, so a new row with a wrong expected point outside the
    // screen fails here as well.
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + 100, 800);
    EXPECT_LE(at.y + 50, 600);
}

// The offset is added on the right and below, while on the left and above the tooltip's own size
// is subtracted without an offset. So (10, 10) gives 10 + 12 = 22 and 10 + 20 = 30, and (700, 10)
// gives 700 - 100 = 600. A pointer exactly on the middle, (400, 300), already counts as the right
// and bottom half. For (900, 700) the subtraction gives (800, 650), which is then clamped to (700,
// 550).
INSTANTIATE_TEST_SUITE_P(
    Pointer, TooltipPlacementCases,
    ::testing::Values(PlacementCase{"top left: right and below", {10, 10}, {22, 30}},
                      PlacementCase{"right half: opens left", {700, 10}, {600, 30}},
                      PlacementCase{"bottom half: opens above", {10, 500}, {22, 450}},
                      PlacementCase{"bottom right corner: left and above", {799, 599}, {699, 549}},
                      PlacementCase{"just left of the middle, near the bottom edge of its half", {390, 290}, {402, 310}},
                      PlacementCase{"right at the left edge of the right half", {400, 300}, {300, 250}},
                      PlacementCase{"left half, offsets added", {30, 10}, {42, 30}},
                      PlacementCase{"pointer off the screen's right", {900, 700}, {700, 550}}));

TEST(TooltipPlacement, atTheAnchorTheTooltipIsClampedToTheScreenAndATooLargeOneKeepsItsCornerVisible)
{
    const TooltipScreenFacts screen{800, 600, 12, 20};
    EXPECT_EQ(PlaceTooltipAtAnchor({-5, -7}, 100, 50, screen).x, 0);
    EXPECT_EQ(PlaceTooltipAtAnchor({750, 580}, 100, 50, screen).x, 700);
    EXPECT_EQ(PlaceTooltipAtAnchor({750, 580}, 100, 50, screen).y, 550);
    // The upper limit is negative here, 800 - 1000 = -200, so the lower limit 0 has to win.
    // Applying the two limits in the other order would push the left edge off the screen.
    EXPECT_EQ(PlaceTooltipAtAnchor({100, 100}, 1000, 700, screen).x, 0);
    // The pointer is in the bottom half, so y starts as 500 - 700 = -200 and is raised to 0.
    EXPECT_EQ(PlaceTooltipNearPointer({700, 500}, 1000, 700, screen).y, 0);
}

TEST(PinnedTooltips, theTwentyFirstPinIsRefusedAndClosingOneMakesRoom)
{
    PinnedTooltipList list;
    // The integers lend distinct addresses that serve as window identities; no UIElement lives
    // there, so the list must compare these pointers and never follow them. The vector gets its
    // full size at once, so the addresses stay put.
    std::vector<int> windows(21);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(list.Add({reinterpret_cast<UIElement*>(&windows[i]), 100u + i, 7u})) << i;
    EXPECT_TRUE(list.IsFull());
    EXPECT_FALSE(list.Add({reinterpret_cast<UIElement*>(&windows[20]), 120u, 7u}));
    // windows[3] was pinned with data id 100 + 3, which is why the lookup of 103 at the end must
    // find nothing.
    EXPECT_TRUE(list.Remove(reinterpret_cast<UIElement*>(&windows[3])));
    EXPECT_TRUE(list.Add({reinterpret_cast<UIElement*>(&windows[20]), 120u, 7u}));
    EXPECT_EQ(list.Find(120, 7), reinterpret_cast<UIElement*>(&windows[20]));
    EXPECT_EQ(list.Find(103, 7), nullptr);
}

TEST(PinnedTooltips, theCascadeWrapsAfterTwentyWindowsAndClosingTheMiddleWindowMovesTheLastIntoItsSlot)
{
    PinnedTooltipList list;
    for (std::uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(list.TakeCascadeStep(), i);
    EXPECT_EQ(list.TakeCascadeStep(), 0u) << "the twenty-first opens where the first did";
    int a = 0, b = 0, c = 0;
    list.Clear();
    list.Add({reinterpret_cast<UIElement*>(&a), 1, 1});
    list.Add({reinterpret_cast<UIElement*>(&b), 2, 1});
    list.Add({reinterpret_cast<UIElement*>(&c), 3, 1});
    ASSERT_TRUE(list.Remove(reinterpret_cast<UIElement*>(&b)));
    ASSERT_EQ(list.Count(), 2u);
    // The list goes from a, b, c to a, c: the last entry fills the gap, so entry order is not
    // opening order after a removal.
    EXPECT_EQ(list.Entries()[1].window, reinterpret_cast<UIElement*>(&c));
    EXPECT_FALSE(list.Remove(reinterpret_cast<UIElement*>(&b)));
}

// Makes a section whose handle carries the id as a number. The handle is never followed; it lets
// Handles tell which sections survived a prune and in what order.
TooltipSection Section(int id, std::int32_t w, std::int32_t h)
{
    TooltipSection s;
    s.width = w;
    s.height = h;
    s.handle = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(id));
    return s;
}

std::vector<std::uintptr_t> Handles(const std::vector<TooltipSection>& sections)
{
    std::vector<std::uintptr_t> out;
    for (const TooltipSection& s : sections)
        out.push_back(reinterpret_cast<std::uintptr_t>(s.handle));
    return out;
}

TEST(TooltipSections, emptyAndHiddenSectionsAndEmptiedNestedListsGoAndTheWidestThatStaysIsReported)
{
    // Section 2 goes for its zero width. Section 3 is hidden and marked to go, so its 300 does not
    // count towards the widest. The nested list has a size of its own, 200 x 20, but goes because
    // its one child is empty. Sections 1 and 4 stay, and the wider of 120 and 90 is reported.
    std::vector<TooltipSection> sections;
    sections.push_back(Section(1, 120, 10));
    sections.push_back(Section(2, 0, 10));
    TooltipSection hidden = Section(3, 300, 10);
    hidden.dropWhenHidden = true;
    hidden.hidden = true;
    sections.push_back(hidden);
    TooltipSection shownHidden = Section(4, 90, 10);
    shownHidden.hidden = true; // not marked to go
    sections.push_back(shownHidden);
    TooltipSection nested = Section(5, 200, 20);
    nested.nestedList = true;
    nested.children.push_back(Section(51, 0, 0));
    sections.push_back(nested);
    EXPECT_EQ(PruneTooltipSections(sections), 120);
    EXPECT_EQ(Handles(sections), (std::vector<std::uintptr_t>{1, 4}));
}

TEST(TooltipSections, aSeparatorAfterASeparatorAndSeparatorsAtTheEndGo)
{
    std::vector<TooltipSection> sections;
    // With S for a separator the list reads 1 S S S 5 S S. 3 and 4 go because they follow a
    // separator, 6 and 7 because nothing but separators comes after 5.
    for (int id : {1, 2, 3, 4, 5, 6, 7}) {
        TooltipSection s = Section(id, 50, 4);
        s.separator = id == 2 || id == 3 || id == 4 || id == 6 || id == 7;
        sections.push_back(s);
    }
    PruneTooltipSections(sections);
    EXPECT_EQ(Handles(sections), (std::vector<std::uintptr_t>{1, 2, 5}));
    // A lone separator is also one at the end, so the list empties and the widest width falls back
    // to 0.
    std::vector<TooltipSection> onlySeparators{Section(1, 5, 5)};
    onlySeparators[0].separator = true;
    EXPECT_EQ(PruneTooltipSections(onlySeparators), 0);
    EXPECT_TRUE(onlySeparators.empty());
}

TEST(TooltipSections, thePassAgreesWithErasingOneAtATimeOverRandomListsAndDeepNestingIsCutOff)
{
    // The fixed seed makes every run draw the same lists, so a round number printed by a failure
    // can be reproduced.
    std::mt19937 random(186);
    for (int round = 0; round < 300; ++round) {
        std::vector<TooltipSection> sections;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i) {
            // Widths are 0, 40 or 80 and heights 0, 5, 10 or 15, so empty sections come up often.
            TooltipSection s = Section(i + 1, static_cast<std::int32_t>(random() % 3) * 40,
                                       static_cast<std::int32_t>(random() % 4) * 5);
            s.separator = random() % 3 == 0;
            s.dropWhenHidden = random() % 2 == 0;
            s.hidden = random() % 2 == 0;
            if (random() % 5 == 0) {
                s.nestedList = true;
                for (int j = 0; j < 3; ++j)
                    s.children.push_back(Section(100 + j, static_cast<std::int32_t>(random() % 2) * 10, 5));
            }
            sections.push_back(s);
        }
        // Both prunes change their argument in place, so the copy has to be taken before either
        // runs.
        std::vector<TooltipSection> copy = sections;
        EXPECT_EQ(PruneTooltipSections(sections), PruneTooltipSectionsOneByOne(copy)) << round;
        EXPECT_EQ(Handles(sections), Handles(copy)) << round;
    }
    // A chain of nested lists deeper than the limit: the deepest count as empty, so the chain goes.
    TooltipSection chain = Section(1, 10, 10);
    // The pointer walks down to the child just added. It stays valid because each children vector
    // receives a single push_back.
    TooltipSection* at = &chain;
    for (int depth = 0; depth < kMaxTooltipSectionDepth + 4; ++depth) {
        at->nestedList = true;
        at->children.push_back(Section(depth + 2, 10, 10));
        at = &at->children.back();
    }
    std::vector<TooltipSection> deep{chain};
    PruneTooltipSections(deep);
    EXPECT_TRUE(deep.empty());
}

} // namespace
