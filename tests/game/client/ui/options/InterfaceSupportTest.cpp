/*
 * Drives the interface options page and its widgets against a fake options service that holds
 * player values, defaults, scale records and choices. The fixture builds the window, panel and
 * list box a page is constructed over. A test writes the starting state into the services, builds
 * a page and the drop-downs it needs, calls one page or widget operation, and reads the outcome
 * back from the list items, the pending entries or the services. Text order matters throughout:
 * lists are filled by label, while the checks compare the values that travel with the labels.
 */
#include <gtest/gtest.h>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/options/pages/gmInterfaceOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionScaleSlider.h"
#include "game/client/ui/options/widgets/gmOptionTextDropDown.h"
#include "game/client/ui/options/widgets/gmOptionScaleStepper.h"
#include "OptionsTestServices.h"

using optionstest::FakeOptionsServices;

namespace interfacesupport_test {

StringInfo EntryText(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

// Flattens the items in list order, so one vector comparison checks the members of a list and
// their order together.
std::vector<std::int32_t> ListValues(const gmOptionDropDown& list)
{
    std::vector<std::int32_t> values;
    for (const auto& item : list.GetItems())
        values.push_back(item.value);
    return values;
}

// Hears the scale notices.
class ScaleRecorder : public ECM_Game15 {
public:
    // Subscribing happens in construction, so a test must create the recorder before the action
    // whose notices it wants to see.
    ScaleRecorder() { ECM_Game15::Subscribe(kId_10000248, this); }
    void RecvNotice_10000248(std::uint32_t target, float value) override { sent.emplace_back(target, value); }
    // Kept in order of arrival as (target, value), which makes back() the latest notice.
    std::vector<std::pair<std::uint32_t, float>> sent;
};

// The panel carries the id that the tests pass to the page constructor, and the list box inside it
// carries kListId. Pages are locals of the test body, so they are destroyed before the owner,
// services and sources held here.
class InterfaceSupport : public controltest::ControlTest {
protected:
    InterfaceSupport()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004D8, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

} // namespace interfacesupport_test

using namespace interfacesupport_test;

// Cobalt (5) becomes available while Zinc (6) does not. The first list goes from 1, 9 to 1, 5, 9,
// the empty second list becomes just 5, and Zinc stays pending for a later pass.
TEST_F(InterfaceSupport, anEntryThatBecomesAvailableGoesIntoEveryWaitingListInOrderAndLeavesThePendingList)
{
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    gmOptionDropDown first(&page), second(&page);
    first.AddItemsWide({u"Amber", u"Violet"}, {1, 9});
    page.AddWaitingDropDown(&first);
    page.AddWaitingDropDown(&second);
    // The lower-case label matters: cobalt falls between Amber and Violet only when case is
    // ignored, since by character code it would come after Violet.
    page.GetPendingEntries().Append({EntryText(u"cobalt"), 5});
    page.GetPendingEntries().Append({EntryText(u"Zinc"), 6});
    page.ProcessPendingEntries();
    EXPECT_EQ(page.GetPendingEntries().Count(), 2u) << "nothing available yet";
    services.available = {5};
    page.ProcessPendingEntries();
    EXPECT_EQ(ListValues(first), (std::vector<std::int32_t>{1, 5, 9}));
    EXPECT_EQ(ListValues(second), (std::vector<std::int32_t>{5}));
    ASSERT_EQ(page.GetPendingEntries().Count(), 1u);
    EXPECT_EQ(page.GetPendingEntries().begin()->id, 6u);
}

// The player's value 7 is missing from the caller's vectors but pending as Crimson, so the list
// must show amber, Crimson, Violet. The vectors are checked afterwards because the extra entry may
// go into the list alone.
TEST_F(InterfaceSupport, thePlayersPendingValueIsShownInOrderWithoutStayingInTheCallersLists)
{
    constexpr PropertyID kChoice = 0x10004444;
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    page.GetPendingEntries().Append({EntryText(u"Crimson"), 7});
    services.player[kChoice] = FakeOptionsServices::Enum(7);
    std::vector<std::int32_t> values{1, 9};
    std::vector<StringInfo> texts{EntryText(u"amber"), EntryText(u"Violet")};
    gmOptionDropDown list(&page);
    page.SetEntriesAroundCurrent(kChoice, values, texts, list);
    EXPECT_EQ(ListValues(list), (std::vector<std::int32_t>{1, 7, 9}));
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 9}));
    EXPECT_EQ(texts.size(), 2u);

    // A listed value and a value that is not pending add nothing.
    for (std::int32_t current : {9, 8}) {
        services.player[kChoice] = FakeOptionsServices::Enum(current);
        // A fresh list for each pass keeps the items of one pass out of the next comparison.
        gmOptionDropDown other(&page);
        page.SetEntriesAroundCurrent(kChoice, values, texts, other);
        EXPECT_EQ(ListValues(other), (std::vector<std::int32_t>{1, 9})) << current;
    }
}

// No script results are set up here, so the restricted choice is not allowed. Filling the list
// then also changes the player's property to the fallback, with exactly one request recorded for
// it.
TEST_F(InterfaceSupport, theRestrictedChoiceFallsBackUnlessTheScriptsAllowIt)
{
    constexpr PropertyID kChoice = 0x10004445;
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    services.player[kChoice] = FakeOptionsServices::Enum(gmInterfaceOptionsPage::kRestrictedChoice);
    // List values are signed while the choice constants are compared as unsigned, hence the casts
    // here and in the last check.
    std::vector<std::int32_t> values{static_cast<std::int32_t>(gmInterfaceOptionsPage::kFallbackChoice)};
    std::vector<StringInfo> texts{EntryText(u"Default")};
    gmOptionDropDown list(&page);
    page.SetEntriesAroundCurrent(kChoice, values, texts, list);
    EXPECT_EQ(services.requests, (std::vector<PropertyID>{kChoice}));
    EXPECT_EQ(static_cast<std::uint32_t>(services.player[kChoice].intValue), gmInterfaceOptionsPage::kFallbackChoice);
}

TEST_F(InterfaceSupport, namedEntriesSortByTextIgnoringCase)
{
    NamedEntryArray entries;
    // Deduction turns each literal into a pointer, so texts of different lengths still give pairs
    // of one type. The ids go in as 4, 1, 3 and must follow their texts to come out as 1, 3, 4.
    for (auto [text, id] : {std::pair{u"delta", 4u}, std::pair{u"Alpha", 1u}, std::pair{u"charlie", 3u}})
        entries.Add({EntryText(text), id});
    entries.SortByText();
    std::vector<std::uint32_t> ids;
    for (const PendingEntry& entry : entries.Entries())
        ids.push_back(entry.id);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 3, 4}));
}

TEST_F(InterfaceSupport, theScaleGroupMakesASliderPerRecordAndTheStepperMovesThemTogether)
{
    ScaleRecorder recorder;
    // Each record ties a notice target to the player property that stores its scale, here 0x51 to
    // 0x10005001.
    services.scales = {{0x51, 0x10005001, 0.5f, 2.0f, 16}, {0x52, 0x10005002, 0.5f, 2.0f, 16}};
    services.player[0x10005001] = FakeOptionsServices::Float(1.2f);
    services.player[0x10005002] = FakeOptionsServices::Float(0.0f);
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    // The page's own rows hold a scale group already; this one comes after them.
    const std::size_t rows = page.GetWidgets().size();
    gmOptionScaleStepper* stepper = page.AddScaleGroup();
    ASSERT_NE(stepper, nullptr);
    ASSERT_EQ(stepper->GetSliders().size(), 2u);
    EXPECT_EQ(page.GetWidgets().size(), rows + 3u);
    gmOptionScaleSlider& slider = *stepper->GetSliders()[0];
    EXPECT_FLOAT_EQ(slider.GetDefault(), 1.0f);
    EXPECT_EQ(slider.GetPrecision(), 2u);
    EXPECT_EQ(slider.GetScaleTarget(), 0x51u);
    page.LoadAll();

    // The step is added to the stored value: 1.2 + 0.1 gives 1.3. The last notice naming 0x51 also
    // shows that the slider stored as 0 sent nothing after it.
    stepper->Step(0.1f);
    EXPECT_FLOAT_EQ(services.player[0x10005001].floatValue, 1.3f);
    EXPECT_FLOAT_EQ(services.player[0x10005002].floatValue, 0.0f) << "a stored value of 0 is left alone";
    ASSERT_FALSE(recorder.sent.empty());
    EXPECT_EQ(recorder.sent.back().first, 0x51u);

    // Written straight into the services while the slider last stood at 1.3, so ApplyScale has to
    // read the property again. The check uses plain equality because the sent value must be 1
    // itself, not merely close to it.
    services.player[0x10005001] = FakeOptionsServices::Float(1.003f);
    slider.ApplyScale();
    EXPECT_EQ(recorder.sent.back().second, 1.0f) << "near 1 is sent as exactly 1";
    // Unlike a step, a reset also reaches the slider stored as 0 and gives it the default of 1.
    stepper->ResetSliders();
    EXPECT_FLOAT_EQ(services.player[0x10005002].floatValue, 1.0f);
}

TEST_F(InterfaceSupport, gameDataChoicesThePlayerHasComeSortedAndTheOthersWait)
{
    const auto choice = [](std::uint32_t value, const char16_t* name) {
        OptionChoiceRecord record;
        record.value = value;
        record.name = EntryText(name);
        return record;
    };
    OptionChoiceRecord zinc = choice(3, u"Zinc"), amber = choice(1, u"amber"), cobalt = choice(2, u"Cobalt");
    // The alternative name counts only while flag0 is set. Without it the order is amber, Cobalt,
    // giving 1, 2; with it Cobalt sorts as Abyss and the values become 2, 1.
    cobalt.hasAltName = true;
    cobalt.altName = EntryText(u"Abyss");
    services.choices = {zinc, amber, cobalt};
    services.available = {1, 2};
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    // The page's rows collected the choices once; collect them afresh.
    page.GetPendingEntries().Clear();
    std::vector<StringInfo> names;
    std::vector<std::int32_t> values;
    page.CollectChoicesFromGameData(names, values);
    EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2}));
    ASSERT_EQ(page.GetPendingEntries().Count(), 1u);
    EXPECT_EQ(page.GetPendingEntries().begin()->id, 3u);

    services.flag0 = true;
    gmInterfaceOptionsPage other(&owner, window, 0x100004D8, true);
    names.clear();
    values.clear();
    other.CollectChoicesFromGameData(names, values);
    EXPECT_EQ(values, (std::vector<std::int32_t>{2, 1})) << "Abyss before amber";
}

// Showing item 0 for an unlisted text is a matter of display: after Dusk arrives the shown index
// is 0, yet the current text remains Dusk, so the player's setting is not replaced by Day.
TEST_F(InterfaceSupport, aTextDropDownKeepsItsTextAndShowsItemZeroForAnUnlistedOne)
{
    constexpr PropertyID kSet = 0x10004446;
    services.player[kSet].type = PropertyType::StringInfo;
    services.player[kSet].textValue = EntryText(u"Night");
    services.defaults[kSet] = FakeOptionsServices::Int(4); // another type: the empty default
    gmInterfaceOptionsPage page(&owner, window, 0x100004D8, true);
    gmOptionTextDropDown list(&page, 0x100004F7);
    list.BindToPlayerProperty(kSet);
    EXPECT_TRUE(list.GetDefault().IsEmpty());
    list.AddItems({EntryText(u"Day"), EntryText(u"Night")});
    list.LoadFromOption();
    list.UpdateDisplay();
    EXPECT_EQ(list.GetShownIndex(), 1);
    services.player[kSet].textValue = EntryText(u"Dusk");
    list.RefreshFromSetting();
    EXPECT_EQ(list.GetShownIndex(), 0);
    EXPECT_EQ(list.GetCurrent().GetText(false), RefWString(u"Dusk"));
    EXPECT_NE(list.AsTextDropDown(), nullptr);
}
