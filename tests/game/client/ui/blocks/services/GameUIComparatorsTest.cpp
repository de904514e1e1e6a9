// Every shared comparator is a strict weak order over random sets of rows, keys or no keys.
#include "game/client/ui/blocks/services/element/GameUIComparators.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"

namespace gameui_comparators_test {

using Less = std::function<bool(UIElement*, UIElement*)>;

// Irreflexivity, asymmetry, transitivity and transitivity of incomparability over every triple.
void ExpectStrictWeakOrder(const std::vector<UIElement*>& set, const Less& less, const char* name)
{
    // Two rows are equivalent when neither sorts before the other, which is how std::sort and the
    // ordered containers understand a tie.
    auto equivalent = [&](UIElement* a, UIElement* b) { return !less(a, b) && !less(b, a); };
    // With 14 rows and the null one this visits 15 * 15 * 15 = 3375 triples. A failed ASSERT
    // leaves just this function, so the caller still goes on to its next comparator.
    for (UIElement* a : set) {
        ASSERT_FALSE(less(a, a)) << name << ": irreflexive";
        for (UIElement* b : set) {
            if (less(a, b)) {
                ASSERT_FALSE(less(b, a)) << name << ": asymmetric";
            }
            for (UIElement* c : set) {
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c)) << name << ": transitive";
                }
                // This catches a comparator that treats a missing key as equal to everything: "a"
                // would tie with a bare row and the bare row with "b", yet "a" sorts before "b".
                if (equivalent(a, b) && equivalent(b, c)) {
                    ASSERT_TRUE(equivalent(a, c)) << name << ": equivalence";
                }
            }
        }
    }
}

class Comparators : public ::testing::Test {
protected:
    // A row: a text part or a plain element, with or without a search text, a sort order and a
    // name child, each drawn at random (sort orders over the whole 32-bit range).
    std::vector<UIElement*> RandomRows(std::uint32_t seed, int count)
    {
        // The standard fixes the output of mt19937 for a given seed, so a failing set of rows
        // comes back on the next run. Adding or reordering draws changes every row after that
        // point.
        std::mt19937 draw(seed);
        // Beta and beta tie only when case is ignored, and the empty word sets a present but empty
        // text against a missing one.
        const char16_t* words[] = {u"alpha", u"Beta", u"beta", u"", u"Gamma", u"a", u"B"};
        std::vector<UIElement*> rows;
        UIElement* list = kit.Plain(0x800 + seed, 0, 0, 10, 10);
        for (int i = 0; i < count; ++i) {
            // Rows are 16 ids apart and seeds 0x10000 apart, so sets made in one test do not
            // collide: row 13 of seed 1 is 0x200D0, and seed 2 starts at 0x30000. That holds up to
            // 4096 rows per seed.
            const UIElementID id = 0x10000 * (seed + 1) + static_cast<UIElementID>(i) * 16;
            const char16_t* word = words[draw() % 7];
            UIElement* row = draw() % 3 == 0 ? kit.Plain(id, 0, 0, 5, 5, list) : kit.Text(id, word, list);
            if (draw() % 2 == 0) {
                StringInfo search;
                search.SetLiteral(RefWString(words[draw() % 7]), false);
                SetElementSearchText(row, search);
            }
            if (draw() % 2 == 0) {
                const std::int32_t orders[] = {INT32_MIN, -1, 0, 1, INT32_MAX, 7};
                row->SetIntProperty(gameuiprop::kSortOrder, orders[draw() % 6]);
            }
            // The name child has the same id under every row that gets one, so a comparator has to
            // look it up below its own row.
            if (draw() % 2 == 0) kit.Text(0x1000122F, words[draw() % 7], row);
            rows.push_back(row);
        }
        // The null entry makes every comparator face a missing element on either side, and on both
        // sides at once.
        rows.push_back(nullptr);
        return rows;
    }
    gameuitest::GameUIElementWorld kit;
};

TEST_F(Comparators, everyComparatorIsAStrictWeakOrderOverRandomRows)
{
    // The last lambda in the table holds this object by reference, so it must outlive the table.
    const PropertyValueLess byOrder(gameuiprop::kSortOrder);
    // The table brings two kinds of comparator to one form: those with a three-way result become
    // "less" through < 0, and those that already return bool are passed on as they are.
    const struct {
        const char* name;
        Less less;
    } comparators[] = {
        {"CompareChildTexts", [](UIElement* a, UIElement* b) { return CompareChildTexts(a, b); }},
        {"CompareTextParts", [](UIElement* a, UIElement* b) { return CompareTextParts(a, b) < 0; }},
        {"CompareElementsBySearchText", [](UIElement* a, UIElement* b) { return CompareElementsBySearchText(a, b) < 0; }},
        {"CompareSortTextProperty", [](UIElement* a, UIElement* b) { return CompareSortTextProperty(a, b) < 0; }},
        {"CompareBySortOrderThenName", [](UIElement* a, UIElement* b) { return CompareBySortOrderThenName(a, b) < 0; }},
        {"LessByChildText_1000323A", [](UIElement* a, UIElement* b) { return LessByChildText_1000323A(a, b); }},
        {"PropertyValueLess", [&](UIElement* a, UIElement* b) { return byOrder.Compare(a, b); }},
    };
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<UIElement*> rows = RandomRows(seed, 14);
        for (const auto& c : comparators) ExpectStrictWeakOrder(rows, c.less, c.name);
    }
}

TEST_F(Comparators, rowsWithoutTheKeySortAfterTheOthersAndTiesAreEqual)
{
    UIElement* list = kit.Plain(0x900, 0, 0, 10, 10);
    UIElement_Text* a = kit.Text(0x901, u"a", list);
    UIElement_Text* upperB = kit.Text(0x902, u"B", list);
    UIElement* plain = kit.Plain(0x903, 0, 0, 5, 5, list);
    // By character code B (0x42) comes before a (0x61); with case ignored the order turns round,
    // as the next check shows.
    EXPECT_TRUE(CompareChildTexts(upperB, a)) << "case-sensitive: B before a";
    EXPECT_LT(CompareTextParts(a, upperB), 0) << "case-insensitive";
    EXPECT_LT(CompareTextParts(a, plain), 0);
    EXPECT_GT(CompareTextParts(plain, a), 0);
    // A plain element has no text part and counts the same as a null one, so the two tie.
    EXPECT_EQ(CompareTextParts(plain, nullptr), 0);
    // Extreme sort orders are compared, not subtracted.
    a->SetIntProperty(gameuiprop::kSortOrder, INT32_MIN);
    // The difference INT32_MIN - INT32_MAX does not fit in 32 bits and would wrap to 1, giving the
    // wrong sign.
    upperB->SetIntProperty(gameuiprop::kSortOrder, INT32_MAX);
    EXPECT_LT(CompareBySortOrderThenName(a, upperB), 0);
    EXPECT_GT(CompareBySortOrderThenName(upperB, a), 0);
}

// The sort-text order puts rows without a text first (the search-text order puts them last).
TEST_F(Comparators, rowsWithoutASortTextLeadTheSortTextOrder)
{
    UIElement* list = kit.Plain(0x910, 0, 0, 10, 10);
    UIElement* lower = kit.Plain(0x911, 0, 0, 5, 5, list);
    UIElement* upper = kit.Plain(0x912, 0, 0, 5, 5, list);
    UIElement* bare = kit.Plain(0x913, 0, 0, 5, 5, list);
    StringInfo text;
    text.SetLiteral(RefWString(u"apple"), false);
    SetElementSearchText(lower, text);
    text.SetLiteral(RefWString(u"Banana"), false);
    SetElementSearchText(upper, text);
    // By character code "Banana" would come before "apple", so a negative result shows that case
    // is ignored.
    EXPECT_LT(CompareSortTextProperty(lower, upper), 0) << "without case";
    EXPECT_LT(CompareSortTextProperty(bare, lower), 0);
    EXPECT_GT(CompareSortTextProperty(upper, nullptr), 0);
    EXPECT_EQ(CompareSortTextProperty(bare, nullptr), 0);
    // The same two rows as in the bare and lower check above, with the opposite sign: both
    // comparators read the text set by SetElementSearchText but place a missing one at different
    // ends.
    EXPECT_GT(CompareElementsBySearchText(bare, lower), 0);
}

TEST_F(Comparators, equalSortOrdersFallBackToTheNames)
{
    UIElement* x = kit.Plain(0x910, 0, 0, 10, 10);
    UIElement* y = kit.Plain(0x911, 0, 0, 10, 10);
    kit.Text(0x1000122F, u"zed", x);
    // The name is found under either child id, 0x1000122F or 0x10001231, so rows built with
    // different ones still compare by name.
    kit.Text(0x10001231, u"Abe", y);
    EXPECT_GT(CompareBySortOrderThenName(x, y), 0) << "no sort orders: names";
    x->SetIntProperty(gameuiprop::kSortOrder, 3);
    y->SetIntProperty(gameuiprop::kSortOrder, 3);
    EXPECT_GT(CompareBySortOrderThenName(x, y), 0);
    // Now 3 against 4 decides, and the result changes sign although "zed" still sorts after "Abe".
    y->SetIntProperty(gameuiprop::kSortOrder, 4);
    EXPECT_LT(CompareBySortOrderThenName(x, y), 0);
}

TEST(GameUIUIntArrays, emptyArraysSortLastAndLongerPrefixesFirst)
{
    // The result is 1 when a sorts after b. {1, 2} follows {1, 2, 3} because the longer array wins
    // when one is a prefix of the other, and an empty array comes last by the same rule.
    // 0xFFFFFFFF sorts after 1, so values compare as unsigned; read as signed it would be -1 and
    // come first.
    const struct {
        std::vector<std::uint32_t> a, b;
        int result;
    } cases[] = {
        {{1, 2}, {1, 2, 3}, 1}, {{}, {5}, 1},  {{5}, {}, -1},   {{}, {}, 0},
        {{1, 2}, {1, 2}, 0},    {{2}, {1}, 1}, {{0xFFFFFFFFu}, {1}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareUIntArrays(c.a, c.b), c.result);
}

TEST_F(Comparators, tabOrderWrapsOrStopsAtTheOuterFields)
{
    UIElement* a = kit.Plain(0x920, 0, 0, 5, 5);
    UIElement* b = kit.Plain(0x921, 0, 0, 5, 5);
    UIElement* before = kit.Plain(0x922, 0, 0, 5, 5);
    std::vector<UIElement*> focused;
    // The focus taker captures nothing and reaches the local vector through this pointer, as a
    // static local can be used in a lambda without a capture.
    static std::vector<UIElement*>* s_focused = nullptr;
    s_focused = &focused;
    TabOrder::SetFocusTaker([](UIElement& e) {
        s_focused->push_back(&e);
        return true;
    });
    TabOrder order;
    order.SetElements({a, b});
    EXPECT_EQ(order.MoveFocus(a, false), b);
    EXPECT_EQ(order.MoveFocus(b, false), a) << "wraps to the first";
    EXPECT_EQ(order.MoveFocus(a, true), b) << "Shift from the first wraps to the last";
    // Once an element is set before the first, moving back from a goes there instead of wrapping
    // to b.
    order.SetBeforeFirst(before);
    EXPECT_EQ(order.MoveFocus(a, true), before);
    EXPECT_EQ(order.MoveFocus(before, false), nullptr) << "not in the order";
    order.SetInUse(false);
    EXPECT_EQ(order.MoveFocus(a, false), nullptr);
    // Four moves found a target; the two that returned null gave focus to nothing.
    EXPECT_EQ(focused.size(), 4u);
    // The taker outlives this test unless it is reset, and s_focused would then point at a
    // destroyed vector.
    TabOrder::SetFocusTaker(nullptr);
}

// An element inside a page of a tab control, itself inside a page of an outer one: both controls
// show the page on the path; an element outside any page leaves the control's choice.
TEST_F(Comparators, resyncingAboveAnElementShowsEveryPageOnItsPath)
{
    MasterProperty* table = MasterProperty::Get();
    // The property table is shared with other tests in the process, so a definition is added only
    // where none exists yet.
    for (auto [id, type] : {std::pair{tabprop::kEntries, PropertyType::Array}, std::pair{tabprop::kEntry, PropertyType::Struct},
                            std::pair{tabprop::kButton, PropertyType::Enum}, std::pair{tabprop::kPage, PropertyType::Enum}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    // Builds a tab control whose buttons and pages are its direct children, then describes the
    // pairs in one array property, with a struct holding the two ids for each pair. The array is
    // set once, after it is complete.
    const auto tabControl = [&](UIElementID id, UIElement* parent, std::initializer_list<std::pair<UIElementID, UIElementID>> pairs) {
        auto* tabs = static_cast<UIElement_TabControl*>(
            kit.World().Build(uitest::MakeDesc(id, UIElement_TabControl::kClassNumber, 0, 0, 100, 100), parent));
        PropertyValue list(tabprop::kEntries);
        for (const auto& [button, page] : pairs) {
            kit.Plain(button, 0, 0, 10, 10, tabs);
            kit.Plain(page, 0, 10, 90, 90, tabs);
            PropertyValue entry(tabprop::kEntry), pressed(tabprop::kButton), shown(tabprop::kPage);
            pressed.SetEnum(button);
            shown.SetEnum(page);
            entry.MakePayloadUnique()->SetMember(tabprop::kButton, pressed);
            entry.MakePayloadUnique()->SetMember(tabprop::kPage, shown);
            list.Append(entry);
        }
        tabs->SetProperty(list);
        return tabs;
    };
    UIElement_TabControl* outer = tabControl(0x930, nullptr, {{0x931, 0x932}, {0x933, 0x934}});
    ASSERT_NE(outer, nullptr);
    // The count shows that the control took both entries from the property; without them the page
    // checks below would mean nothing.
    ASSERT_EQ(outer->GetPairCount(), 2u);
    UIElement_TabControl* inner = tabControl(0x940, outer->FindDescendant(0x934), {{0x941, 0x942}, {0x943, 0x944}});
    kit.Plain(0x950, 0, 0, 5, 5, inner->FindDescendant(0x944));
    // SelectTab takes the page first and the button second, the reverse of the pairs above. Both
    // controls start on their first page, so the resync has to change both.
    outer->SelectTab(0x932, 0x931);
    inner->SelectTab(0x942, 0x941);
    // The path upwards from 0x950 is page 0x944, the inner control, page 0x934, then the outer
    // control. Each control must switch to its page on that path, and its current button must
    // follow.
    ResyncMenusAbove(0x950);
    EXPECT_EQ(outer->GetCurrentPage(), 0x934u);
    EXPECT_EQ(outer->GetCurrentButton(), 0x933u);
    EXPECT_EQ(inner->GetCurrentPage(), 0x944u);
    // This element is a direct child of the outer control, so the path reaches the control without
    // passing through a page.
    kit.Plain(0x951, 0, 0, 5, 5, outer);
    outer->SelectTab(0x932, 0x931);
    ResyncMenusAbove(0x951);
    EXPECT_EQ(outer->GetCurrentPage(), 0x932u) << "an element beside the pages changes nothing";
}

} // namespace gameui_comparators_test
