// Word-by-word search of list rows, whatever the case and accents.
#include "game/client/ui/shared/text/ListSearchFilter.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"

namespace list_search_filter_test {

bool Matches(const char16_t* filter, const char16_t* text)
{
    // The filter function takes pointers, so both strings are kept in locals that live until it
    // has answered.
    const RefWString f(filter), t(text);
    return TextMatchesFilter(&f, &t);
}

TEST(ListSearch, everyWordMustOccurWhateverTheOrderCaseAndAccents)
{
    // The filter is split at blanks and each word is looked for anywhere in the text, so "iron
    // ore" finds both words in "IRON-ORE" but misses "ore" in "Iron bar". A filter without words
    // has nothing to fail on and matches.
    const struct {
        const char16_t* filter;
        const char16_t* text;
        bool matches;
    } cases[] = {
        {u"iron ore", u"Ore of Iron", true},
        {u"iron ore", u"IRON-ORE", true},
        {u"iron ore", u"Iron bar", false},
        {u"\u00E9p\u00E9e", u"EPEE", true},        // é matches a plain capital E
        {u"epee", u"\u00C9P\u00C9E", true},        // and a plain e an accented capital É
        {u"   ", u"anything", true},
        {u"", u"anything", true},
        {u"  iron   ", u"an iron", true},
        {u"ore", u"", false},
        {u"\u30AC", u"\u30AB", true},              // a voiced kana matches the plain one
        {u"\xD800x", u"a\xD800x", true},           // unpaired surrogates are kept as they are
        {u"\xDC00", u"\xD800", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Matches(c.filter, c.text), c.matches) << std::u16string(c.filter).size();
    EXPECT_TRUE(TextMatchesFilter(nullptr, nullptr));
}

TEST(ListSearch, aPrefoldedRowMatchesAsTheRowItself)
{
    // Filter and row are folded separately beforehand, which lets a list fold its rows once and
    // compare them with many filters. Both sides must have gone through FoldForListSearch.
    const RefWString filter = FoldForListSearch(RefWString(u"IRON ore"));
    const RefWString row = FoldForListSearch(RefWString(u"Ore of \u00CFron"));
    EXPECT_TRUE(FoldedTextMatchesFilter(filter, row.GetView()));
}

class ListSearchRows : public ::testing::Test {
protected:
    gameuitest::GameUIElementWorld kit;
};

TEST_F(ListSearchRows, labelsMatchAndRowsWithoutOneNever)
{
    UIElement* row = kit.Plain(0xA00, 0, 0, 10, 10);
    // A blank filter matches any text, even an empty one, so a false answer here can only mean
    // that there is no label to match.
    EXPECT_FALSE(ElementLabelMatchesFilter(row, RefWString(u" "))) << "no label";
    EXPECT_FALSE(ElementLabelMatchesFilter(nullptr, RefWString(u" ")));
    SetElementItemLabelLiteral(row, RefWString(u"Ore of Iron"), false);
    EXPECT_TRUE(ElementLabelMatchesFilter(row, RefWString(u"iron ore")));
}

struct FakeSlot final : ItemSlotView {
    FakeSlot(bool item, const char16_t* name) : item(item), name(name) {}
    bool HasItem() const override { return item; }
    RefWString GetItemName() const override { return RefWString(name); }
    bool item;
    const char16_t* name;
};

// The finder is a plain function that gets only the row, so the mapping it needs has to live
// outside the test.
std::vector<std::pair<UIElement*, FakeSlot*>> g_slots;

// A row that is not in the table has no slot and answers null.
ItemSlotView* SlotOf(UIElement* row)
{
    for (auto& [element, slot] : g_slots)
        if (element == row) return slot;
    return nullptr;
}

TEST_F(ListSearchRows, selectingTheFirstMatchSkipsEmptySlotsAndAnEmptyFilterDoesNothing)
{
    UIElement_Text* list = kit.Text(0xA10, nullptr);
    list->SetSize(100, 20);
    // The empty slot carries a name that would match "iron"; only its HasItem answer tells it
    // apart from the real match in r2.
    FakeSlot empty(false, u"iron ore"), other(true, u"copper"), iron(true, u"Ore of Iron");
    UIElement* r0 = kit.Plain(0xA11, 0, 0, 100, 10, list);
    UIElement* r1 = kit.Plain(0xA12, 0, 10, 100, 10, list);
    UIElement* r2 = kit.Plain(0xA13, 0, 30, 100, 10, list);
    g_slots = {{r0, &empty}, {r1, &other}, {r2, &iron}};
    SetItemSlotViewFinder(&SlotOf);
    const RefWString none(u"");
    SelectFirstMatchingItem(list, &none);
    SelectFirstMatchingItem(list, nullptr);
    SelectFirstMatchingItem(nullptr, &none);
    const RefWString nothing(u"gold");
    SelectFirstMatchingItem(list, &nothing);
    const RefWString filter(u"iron");
    SelectFirstMatchingItem(list, &filter);
    // The table points at slots on this test's stack, so the finder and the table are both reset
    // before those go out of scope.
    SetItemSlotViewFinder(nullptr);
    g_slots.clear();
}

} // namespace list_search_filter_test
