// Word-by-word search of list rows, whatever the case and accents.
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"

namespace list_search_filter_test {

bool Matches(const char16_t* filter, const char16_t* text)
{
    const RefWString f(filter), t(text);
    return TextMatchesFilter(&f, &t);
}

TEST(ListSearch, everyWordMustOccurWhateverTheOrderCaseAndAccents)
{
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

std::vector<std::pair<UIElement*, FakeSlot*>> g_slots;

ItemSlotView* SlotOf(UIElement* row)
{
    for (auto& [element, slot] : g_slots)
        if (element == row) return slot;
    return nullptr;
}

TEST_F(ListSearchRows, selectingTheFirstMatchSkipsEmptySlotsAndAnEmptyFilterDoesNothing)
{
    // One row of the list shows at a time, so each scroll position names the row at the top.
    auto* list = static_cast<UIElement_ListBox*>(
        kit.World().Build(uitest::MakeDesc(0xA10, UIElement_ListBox::kClassNumber, 0, 0, 100, 10)));
    ASSERT_NE(list, nullptr);
    FakeSlot empty(false, u"iron ore"), copper(true, u"copper"), tin(true, u"tin"), iron(true, u"Ore of Iron");
    UIElement* rows[] = {kit.Plain(0xA11, 0, 0, 100, 10), kit.Plain(0xA12, 0, 0, 100, 10),
                         kit.Plain(0xA13, 0, 0, 100, 10), kit.Plain(0xA14, 0, 0, 100, 10)};
    g_slots = {{rows[0], &empty}, {rows[1], &copper}, {rows[2], &tin}, {rows[3], &iron}};
    for (UIElement* row : rows) list->AppendItem(row);
    SetItemSlotViewFinder(&SlotOf);
    const struct {
        const char16_t* filter; // null: no filter at all
        std::int32_t top;       // the scroll position afterwards, from the bottom row's 30
    } cases[] = {
        {nullptr, 30},
        {u"", 30},
        {u"gold", 30},         // nothing matches: the list stays where it was
        {u"iron", 30},         // the empty slot's name is never read
        {u"copper", 10},
        {u" ", 10},            // matches every name, but the empty slot still does not count
        {u"ore IRON", 30},
    };
    for (const auto& c : cases) {
        list->SetScrollPosition(0, 30);
        list->MarkLayoutNeeded();
        const RefWString filter(c.filter != nullptr ? c.filter : u"");
        SelectFirstMatchingItem(list, c.filter != nullptr ? &filter : nullptr);
        EXPECT_EQ(list->GetScrollY(), c.top) << (c.filter != nullptr ? std::u16string(c.filter).size() : 99);
        // Without a filter the list is not even laid out again.
        if (c.filter == nullptr || *c.filter == u'\0') {
            EXPECT_TRUE(list->IsLayoutNeeded());
        }
    }
    const RefWString any(u"iron");
    SelectFirstMatchingItem(nullptr, &any);
    SetItemSlotViewFinder(nullptr);
    g_slots.clear();
}

} // namespace list_search_filter_test
