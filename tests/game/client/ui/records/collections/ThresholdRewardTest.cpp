// The threshold rewards: entries sorted by threshold and marked reached at or above it, the
// reached sound once per entry after a rebuild and only when asked for, locked items past the
// unlocked count; the selector shown only with three values and disabled once a choice is
// taken; the panel feeding both and gating its option buttons.
#include "CollectionsFixture.h"

#include <map>

#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/records/collections/ThreeChoiceSelector.h"
#include "game/client/ui/records/collections/ThresholdRewardList.h"
#include "game/client/ui/records/collections/ThresholdRewardPanel.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/panels/OnDemandWindowController.h"

namespace collections_test {

namespace tr = collections;
using L = tr::ThresholdRewardList;
using T = tr::ThreeChoiceSelector;
using R = tr::ThresholdRewardPanel;

// The constructor installs the fake as the scripts that the list, selector and panel ask, and the
// destructor sets them back to null. No test passes it to an element. Results are plain fields a
// test changes between steps, and the vectors of calls record what the elements asked for.
class FakeRewardScripts final : public tr::ThresholdRewardScripts {
public:
    FakeRewardScripts() { tr::SetThresholdRewardScripts(this); }
    ~FakeRewardScripts() override { tr::SetThresholdRewardScripts(nullptr); }
    void Entries(DID record, std::vector<std::pair<DID, float>>& out) override
    {
        // An unknown record leaves the caller's vector as it was. The count check comes first
        // because operator[] would add an empty entry for every record asked about.
        if (records.count(record)) out = records[record];
    }
    std::uint32_t UnlockedCount() override { return unlocked; }
    DID ReachedSound() override { return 0x0A00077Bu; }
    // Option 1 gives kRecord + 1, the record that SetUp fills. Options 2 and 3 give records with
    // no entries, so their lists load empty.
    DID ListForOption(std::uint32_t, std::uint32_t value) override { return kRecord + value; }
    DID IconForOption(std::uint32_t value) override { return 0x06000000u + value; }
    bool Choose(std::uint32_t value) override
    {
        // The value is recorded before the answer, so a refused choice also lands in chosen. The
        // selector test counts on this when it expects {3, 3} from one refused and one accepted
        // press.
        chosen.push_back(value);
        return accept;
    }
    std::uint32_t SelectionSource() override { return 9; }
    std::vector<std::uint32_t> Options(std::uint32_t) override { return options; }
    std::uint32_t ListValue(std::uint32_t) override { return listValue; }
    std::uint32_t PanelValue(std::uint32_t source) override
    {
        // Keeping the source lets a test check both which selection the panel asked about and how
        // often it asked.
        panelSources.push_back(source);
        return panelValue;
    }
    std::vector<std::uint32_t> panelSources;
    std::uint32_t panelValue = 0;
    // Accepts every confirmation and keeps only the choice, so confirmed shows whether the panel
    // got as far as asking at all.
    bool Confirm(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t choice) override
    {
        confirmed.push_back(choice);
        return true;
    }

    static constexpr DID kRecord = 0x0C000000;
    std::map<DID, std::vector<std::pair<DID, float>>> records;
    std::uint32_t unlocked = 0;
    bool accept = true;
    // The three default options are what the selector needs to stay shown, so a panel built
    // without further setup gets a working selector.
    std::vector<std::uint32_t> chosen, options{1, 2, 3}, confirmed;
    std::uint32_t listValue = 0;
};

class ThresholdRewardTest : public Collections {
protected:
    static constexpr DID kItems = 0x21000792;
    static constexpr DID kGold = 0x0A004001, kSilver = 0x0A004002, kBronze = 0x0A004003;

    // Runs the base setup first, then registers the property types, the item layout and one record
    // of rewards, and makes the player last. Tests that need further property types, such as the
    // window test, define them on top of this.
    void SetUp() override
    {
        Collections::SetUp();
        Define({{L::kRecord, PropertyType::UInt32}, {L::kPlaySound, PropertyType::Bool}, {L::kOpenState18, PropertyType::Bool},
                {L::kUnlockedByScript, PropertyType::Bool}, {L::kDetailText, PropertyType::StringInfo},
                {L::kWatched, PropertyType::Int}, {T::kLists, PropertyType::Array}, {T::kButtons, PropertyType::Array},
                {T::kCaptions, PropertyType::Array}, {T::kIcons, PropertyType::Array}, {0x7E92, PropertyType::Enum},
                {T::kIconRecord, PropertyType::UInt32}, {R::kOptionsOpen, PropertyType::Int}, {0x51F, PropertyType::Bool},
                {R::kTabButtons, PropertyType::Array}, {0x42A, PropertyType::Bool}});
        ElementDesc item = uitest::MakeDesc(L::kItem, 14, 0, 0, 100, 20);
        ElementDesc holder = uitest::MakeDesc(L::kHolder, L::kHolderClass, 0, 0, 20, 20);
        // The holder declares both states the list switches it between. The tests read them back
        // as 11 for a reached entry and 18 for an open one, the latter because MakeList sets
        // kOpenState18.
        uitest::AddStates(holder, {L::kReached, L::kOpenAlternate});
        item.AddChild(holder);
        layouts.Add(kItems)->AddElement(item);
        // The list finds its item layout through this key, so without the mapping it would have no
        // template for its items.
        MapKeys({{L::kItemLayoutKey, kItems}}, {});
        // The thresholds are given as 30, 10, 20 on purpose: a list that kept the order of the
        // record would show gold first and fail the sorting test.
        scripts.records[FakeRewardScripts::kRecord + 1] = {{kGold, 30.0f}, {kBronze, 10.0f}, {kSilver, 20.0f}};
        MakePlayer();
    }
    // Sets the record only after the element is built, so loading goes through the property
    // change. A record of 0 skips that step and returns an empty list, which the stat element test
    // then fills through its own interface.
    L* MakeList(bool sound, std::uint32_t record = FakeRewardScripts::kRecord + 1, UIElement* parent = nullptr)
    {
        ElementDesc desc = uitest::MakeDesc(0x7D40, L::kClassId, 0, 0, 100, 200);
        desc.properties.SetBool(L::kPlaySound, sound);
        desc.properties.SetBool(L::kOpenState18, true);
        auto* list = dynamic_cast<L*>(world.Build(desc, parent));
        if (list != nullptr && record != 0) list->SetDataIDProperty(L::kRecord, DataID(record, 0));
        return list;
    }
    // Reads the record id that each item's holder carries, in display order. An item without a
    // holder or without an id adds InvalidDID rather than being skipped, so positions in the
    // result still match item indices.
    static std::vector<DID> Keys(L* list)
    {
        std::vector<DID> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        {
            DataID key;
            out.push_back(list->GetHolder(i) != nullptr && list->GetHolder(i)->GetDataIDProperty(InfoBlockSlotElement::kRecordId, key)
                              ? key.did
                              : InvalidDID);
        }
        return out;
    }
    // Dereferences each holder without a check, so use it only on lists whose items come from the
    // layout of SetUp, where the holder is present.
    static std::vector<StateID> States(L* list)
    {
        std::vector<StateID> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetHolder(i)->GetState());
        return out;
    }
    // Builds an array property whose members are enum values under 0x7E92, each naming a child
    // element by id. The selector and the panel resolve such arrays to their buttons, lists and
    // captions.
    static PropertyValue Ids(PropertyID id, std::initializer_list<UIElementID> ids)
    {
        PropertyValue list(id);
        for (UIElementID element : ids) list.Append(Value(0x7E92, &PropertyValue::SetEnum, std::uint32_t{element}));
        return list;
    }
    // Builds a selector with two faulty references: button id 0x7DFF belongs to no child, and
    // 0x7D51 in the list array is a button. Resolving them should leave three buttons and two
    // lists, so the third option has a button but no list of its own.
    T* MakeSelector()
    {
        ElementDesc desc = uitest::MakeDesc(0x7D50, T::kClassId, 0, 0, 300, 200);
        desc.properties.Set(Ids(T::kButtons, {0x7D51, 0x7D52, 0x7D53, 0x7DFF}));
        desc.properties.Set(Ids(T::kLists, {0x7D54, 0x7D55, 0x7D51}));
        for (UIElementID id : {0x7D51, 0x7D52, 0x7D53}) desc.AddChild(uitest::MakeDesc(id, 9, 0, 0, 40, 14));
        for (UIElementID id : {0x7D54, 0x7D55}) desc.AddChild(uitest::MakeDesc(id, L::kClassId, 0, 20, 100, 100));
        return dynamic_cast<T*>(world.Build(desc));
    }

    FakeRewardScripts scripts;
    gameuitest::RecordingSoundSink sounds;
};

TEST_F(ThresholdRewardTest, entriesAreSortedByThresholdAndAThresholdEqualToTheValueIsReached)
{
    L* list = MakeList(false);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Keys(list), (std::vector<DID>{kBronze, kSilver, kGold}));
    const struct {
        std::uint32_t value;
        std::vector<StateID> states;
    } cases[] = {
        {0, {18, 18, 18}},
        {10, {11, 18, 18}},
        {29, {11, 11, 18}},
        {30, {11, 11, 11}},
    };
    // The same list goes through all the values, so each step also checks that the states are
    // worked out again. Value 10 equals bronze's threshold and reaches it, while 29 is one short
    // of gold and leaves it at 18.
    for (const auto& c : cases) {
        list->SetCurrentValue(c.value);
        EXPECT_EQ(States(list), c.states) << "value " << c.value;
    }
}

// As an option allocation row's stat element the list loads the record it is given, takes the
// option's value as its current value (negative as 0), and shows only the rewards that match the
// search text, all of them again once the text is empty.
TEST_F(ThresholdRewardTest, asARowsStatElementTheListLoadsItsRecordTakesTheValueAndFiltersByTheText)
{
    L* list = MakeList(false, 0);
    ASSERT_NE(list, nullptr);
    // The calls go through the base interface, the way a row that knows only a stat element would
    // make them.
    OptionAllocationStat& stat = *list;
    stat.SetStatRecord(FakeRewardScripts::kRecord + 1);
    ASSERT_EQ(Keys(list), (std::vector<DID>{kBronze, kSilver, kGold}));
    stat.SetStatValue(20);
    EXPECT_EQ(States(list), (std::vector<StateID>{11, 11, 18}));
    // The current value is unsigned. Converted without the clamp, -5 would become 4294967291 and
    // reach every threshold; as 0 it reaches none.
    stat.SetStatValue(-5);
    EXPECT_EQ(list->GetCurrentValue(), 0u);
    EXPECT_EQ(States(list), (std::vector<StateID>{18, 18, 18}));
    // Reads visibility item by item over the full item count. The filter hides items and does not
    // remove them, so the result has three members both times.
    const auto shown = [&] {
        std::vector<bool> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
            out.push_back(list->GetItem(i)->IsVisible());
        return out;
    };
    StringInfo text;
    text.SetLiteral(RefWString(u"nothing holds this"), false);
    stat.SetStatText(text);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    stat.SetStatText(StringInfo());
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(ThresholdRewardTest, theReachedSoundPlaysOncePerEntryAfterARebuildAndOnlyWhenAskedFor)
{
    // The quiet list reaches all three entries first. The sink must still be empty after that, so
    // the counts below belong to the second list alone.
    L* quiet = MakeList(false);
    ASSERT_NE(quiet, nullptr);
    quiet->SetCurrentValue(30);
    EXPECT_TRUE(sounds.requests.empty());
    L* list = MakeList(true);
    ASSERT_NE(list, nullptr);
    // 15 passes only bronze at 10, which makes one request. The later step to 30 passes silver and
    // gold together and adds two more, three in total.
    list->SetCurrentValue(15);
    EXPECT_EQ(sounds.requests.size(), 1u);
    list->SetCurrentValue(16);
    EXPECT_EQ(sounds.requests.size(), 1u) << "already reached";
    list->SetCurrentValue(30);
    EXPECT_EQ(sounds.requests.size(), 3u);
    // The current value is still 30, so after the rebuild all three entries count as newly reached
    // and sound again: 3 + 3 = 6.
    list->Rebuild();
    EXPECT_EQ(sounds.requests.size(), 6u) << "a rebuild forgets what was shown";
}

TEST_F(ThresholdRewardTest, thePlayersWatchedPropertyRefreshesTheLockedItems)
{
    // A count of 1 unlocks index 0 only, so index 1 is the first locked item.
    scripts.unlocked = 1;
    ElementDesc desc = uitest::MakeDesc(0x7D42, L::kClassId, 0, 0, 100, 200);
    desc.properties.SetBool(L::kUnlockedByScript, true);
    auto* list = dynamic_cast<L*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    list->SetDataIDProperty(L::kRecord, DataID(FakeRewardScripts::kRecord + 1, 0));
    gameuitest::GameUIEntityWorld::SetInt(player, L::kWatched, 1);
    EXPECT_TRUE(list->IsLocked(1));
    // The fake's count changes without telling the list. The write to the player's watched
    // property on the next line is what makes the list ask again.
    scripts.unlocked = 2;
    // The value must differ from the earlier 1 to be a change. The number of unlocked items still
    // comes from the script's count, not from this property.
    gameuitest::GameUIEntityWorld::SetInt(player, L::kWatched, 2);
    EXPECT_FALSE(list->IsLocked(1)) << "the change refreshed the list";
    EXPECT_TRUE(list->IsLocked(2));
}

TEST_F(ThresholdRewardTest, itemsPastTheUnlockedCountAreLockedWhenTheScriptCounts)
{
    scripts.unlocked = 1;
    ElementDesc desc = uitest::MakeDesc(0x7D41, L::kClassId, 0, 0, 100, 200);
    // The flag is set on the description, so it is in place before the record is loaded and the
    // items are made.
    desc.properties.SetBool(L::kUnlockedByScript, true);
    auto* list = dynamic_cast<L*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    list->SetDataIDProperty(L::kRecord, DataID(FakeRewardScripts::kRecord + 1, 0));
    EXPECT_FALSE(list->IsLocked(0));
    EXPECT_TRUE(list->IsLocked(1));
    EXPECT_TRUE(list->IsLocked(2));
    // The script's count is still 1 here, so index 2 would be locked if this list consulted it.
    // Without the flag the count is ignored.
    L* unlocked = MakeList(false);
    EXPECT_FALSE(unlocked->IsLocked(2)) << "without the script every item is unlocked";
}

TEST_F(ThresholdRewardTest, aRecordWithoutEntriesBuildsNothing)
{
    // The fake has no record + 7, so Entries leaves the vector empty. The list must end up with
    // neither entries nor items, not with placeholders.
    L* list = MakeList(false, FakeRewardScripts::kRecord + 7);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetEntryCount(), 0u);
}

TEST_F(ThresholdRewardTest, theSelectorShowsOnlyThreeValuesAndAnAcceptedChoiceDisablesItsButtons)
{
    T* selector = MakeSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetButtons().size(), 3u) << "the missing id is skipped";
    EXPECT_EQ(selector->GetRewardLists().size(), 2u) << "the button is not a list";
    // Two and four values lie on either side of the accepted three. A button value of 0 shows that
    // the refused values were not handed to the buttons.
    for (const std::vector<std::uint32_t>& values : {std::vector<std::uint32_t>{1, 2}, std::vector<std::uint32_t>{1, 2, 3, 4}}) {
        // Shown again before each call, so that the hidden state checked below is the work of
        // ApplyOptions and not left over from the round before.
        selector->SetVisible(true);
        selector->ApplyOptions(values);
        EXPECT_FALSE(selector->IsVisible()) << values.size() << " values";
        EXPECT_EQ(selector->GetButtonValue(selector->GetButtons()[0]), 0u);
    }
    selector->SetVisible(true);
    // Values go to buttons and lists by position: the second button gets 2, and the first list
    // gets option 1, whose record kRecord + 1 has three entries.
    selector->ApplyOptions({1, 2, 3});
    EXPECT_TRUE(selector->IsVisible());
    EXPECT_EQ(selector->GetButtonValue(selector->GetButtons()[1]), 2u);
    EXPECT_EQ(selector->GetRewardLists()[0]->GetItemCount(), 3) << "the first option's list loaded its record";
    // A refusal by the scripts must leave the buttons enabled so the player can press again. The
    // same press is then repeated with acceptance, and only that one disables all three.
    scripts.accept = false;
    Send(*selector, T::kPressed, selector->GetButtons()[2]);
    EXPECT_FALSE(IsElementDisabled(selector->GetButtons()[0]));
    scripts.accept = true;
    Send(*selector, T::kPressed, selector->GetButtons()[2]);
    EXPECT_EQ(scripts.chosen, (std::vector<std::uint32_t>{3, 3}));
    for (UIElement* button : selector->GetButtons()) EXPECT_TRUE(IsElementDisabled(button));
}

TEST_F(ThresholdRewardTest, thePanelFeedsItsSelectorAndListAndGatesItsOptionButtons)
{
    // Set before the panel is built, because the linked list is expected to hold 20 straight after
    // Build, with no further call.
    scripts.listValue = 20;
    ElementDesc desc = uitest::MakeDesc(0x7D60, R::kClassId, 0, 0, 400, 300);
    ElementDesc selector = uitest::MakeDesc(R::kSelector, T::kClassId, 0, 0, 300, 100);
    // This selector has buttons but no reward lists, and the panel still hands it the three
    // options.
    selector.properties.Set(Ids(T::kButtons, {0x7D61, 0x7D62, 0x7D63}));
    for (UIElementID id : {0x7D61, 0x7D62, 0x7D63}) selector.AddChild(uitest::MakeDesc(id, 9, 0, 0, 40, 14));
    desc.AddChild(selector);
    ElementDesc linked = uitest::MakeDesc(R::kLinkedList, L::kClassId, 0, 100, 100, 100);
    linked.properties.SetUInt(L::kRecord, FakeRewardScripts::kRecord + 1);
    desc.AddChild(linked);
    for (UIElementID id : {R::kOptionA, R::kOptionB, R::kOptionC}) desc.AddChild(uitest::MakeDesc(id, 9, 0, 250, 40, 14));
    desc.AddChild(uitest::MakeDesc(R::kHidden, 14, 0, 0, 10, 10));
    auto* panel = dynamic_cast<R*>(world.Build(desc));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->FindDescendant(R::kHidden)->IsVisible());
    ASSERT_NE(panel->GetSelector(), nullptr);
    EXPECT_EQ(panel->GetSelectionSource(), 9u);
    EXPECT_EQ(panel->GetSelector()->GetButtonValue(panel->GetSelector()->GetButtons()[2]), 3u);
    ASSERT_NE(panel->GetLinkedList(), nullptr);
    EXPECT_EQ(panel->GetLinkedList()->GetCurrentValue(), 20u);
    // The property is changed on the player after the panel was built, so the buttons have to
    // follow the change: 0 disables them and 2 enables them.
    for (std::int32_t open : {0, 2}) {
        gameuitest::GameUIEntityWorld::SetInt(player, R::kOptionsOpen, open);
        EXPECT_EQ(IsElementDisabled(panel->FindDescendant(R::kOptionB)), open <= 0) << "open " << open;
    }
    scripts.panelValue = 35;
    EXPECT_EQ(panel->GetRequiredValue(0), 35) << "the amount to confirm is the scripts' value";
    // Exactly one 9 means the panel passed on the source it got from SelectionSource, and that
    // nothing before this line had asked for the panel's value.
    EXPECT_EQ(scripts.panelSources, std::vector<std::uint32_t>{9}) << "asked for the panel's selection";
    // Without a choice the action stops before the scripts are asked. That is why confirmed holds
    // only the 4 afterwards.
    EXPECT_FALSE(panel->PerformSecondAction()) << "no choice yet";
    panel->SetChoice(4);
    EXPECT_TRUE(panel->PerformSecondAction());
    EXPECT_EQ(scripts.confirmed, std::vector<std::uint32_t>{4});
    // This panel was built on its own, without a window controller as owner, so it hides itself.
    // With an owner the whole window closes instead, as the full-screen window test shows.
    EXPECT_FALSE(panel->IsVisible()) << "closed after the confirmation";
}

// The rank tree below the panel is one of its pages: the panel's page refreshes reach it.
TEST_F(ThresholdRewardTest, thePanelsRankTreeIsOneOfItsPages)
{
    ElementDesc desc = uitest::MakeDesc(0x7D70, R::kClassId, 0, 0, 400, 300);
    desc.AddChild(uitest::MakeDesc(R::kRankTree, R::kRankTreeClass, 0, 0, 200, 200));
    auto* panel = dynamic_cast<R*>(world.Build(desc));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetPages().Count(), 1u);
    ASSERT_NE(panel->GetPages()[0], nullptr);
    EXPECT_EQ(&panel->GetPages()[0]->PageElement(), panel->FindDescendant(R::kRankTree));
    // A second pass over the children finds the same tree again and must not add it twice, or page
    // refreshes would reach it two times.
    panel->UpdateChildren();
    EXPECT_EQ(panel->GetPages().Count(), 1u) << "bound once";

    ElementDesc bare = uitest::MakeDesc(0x7D71, R::kClassId, 0, 0, 400, 300);
    // The id is the rank tree's but the class is 14, so matching by id alone would wrongly add it
    // as a page.
    bare.AddChild(uitest::MakeDesc(R::kRankTree, 14, 0, 0, 200, 200));
    auto* without = dynamic_cast<R*>(world.Build(bare));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetPages().Count(), 0u) << "an element of another class is no tree";
}

// The full-screen window's host: its tree holds the reward panel and the choice group.
class RewardWindowHost final : public UIMainFramework {
public:
    explicit RewardWindowHost(uitest::UIWorld& world) : m_world(world) {}
    // Ignores the layout key and gives the root the id the controller asked for. The two children
    // carry the ids under which the test later looks up the reward panel and the choice group.
    UIElement* CreateElementFromMappedLayout(std::uint32_t, UIElementID id) override
    {
        ElementDesc window = uitest::MakeDesc(id, 14, 0, 0, 400, 300);
        window.AddChild(uitest::MakeDesc(0x1000349C, R::kClassId, 0, 0, 300, 200));
        window.AddChild(uitest::MakeDesc(0x1000378F, 0x10000138, 0, 200, 300, 50));
        return m_world.Build(window);
    }
    // Only clears the caller's slot and leaves the element itself alone.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// Built on its first open, the window hands itself to its reward panel, so a taken choice
// closes the whole window, and the player's choice kind to its choice group.
TEST_F(ThresholdRewardTest, theFullScreenWindowOwnsItsRewardPanelAndGivesTheChoiceGroupThePlayersKind)
{
    Define({{0x100000FC, PropertyType::Enum}});
    // The player's kind is set before the notice opens the window, because it is passed to the
    // choice group when the window is built.
    gameuitest::GameUIEntityWorld::SetEnum(player, 0x100000FC, 3);
    // The controller keeps a pointer to the host, so the host is declared first and outlives it.
    RewardWindowHost host(world);
    host.SetState(true);
    OnDemandWindowController controller(&host);
    // The notice carries the window's id. As this is the first open, it makes the controller build
    // the window through the host.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(OnDemandWindowController::kWindow), 0);
    UIElement* window = controller.GetWindow();
    ASSERT_NE(window, nullptr);
    auto* panel = dynamic_cast<R*>(window->FindDescendant(0x1000349C));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetOwnerController(), &controller);
    std::uint32_t kind = 0;
    EXPECT_TRUE(window->FindDescendant(0x1000378F)->GetEnumProperty(0x100000FC, kind));
    EXPECT_EQ(kind, 3u);
    ASSERT_TRUE(controller.IsShown());
    panel->SetChoice(2);
    EXPECT_TRUE(panel->PerformSecondAction());
    // Both the controller's own flag and the window element are checked, since the panel has to
    // close by way of its owner and not by hiding itself alone.
    EXPECT_FALSE(controller.IsShown());
    EXPECT_FALSE(window->IsVisible()) << "the window, not only the panel, is closed";
}

TEST_F(ThresholdRewardTest, thePanelsTabsAreNumberedWithoutCaptionsAndSelectedOnPress)
{
    ElementDesc desc = uitest::MakeDesc(0x7D70, R::kClassId, 0, 0, 400, 300);
    desc.properties.Set(Ids(R::kTabButtons, {0x7D71, 0x7D72}));
    // The third caption id names a tab button, which is not a text element. Tab 2 therefore has
    // neither a caption element nor a button.
    desc.properties.Set(Ids(R::kTabCaptions, {0x7D73, 0x7D74, 0x7D71}));
    for (UIElementID id : {0x7D71, 0x7D72}) desc.AddChild(uitest::MakeDesc(id, 9, 0, 0, 40, 14));
    desc.AddChild(uitest::MakeDesc(0x7D73, 16, 0, 20, 60, 14));
    desc.AddChild(uitest::MakeDesc(0x7D74, 16, 60, 20, 60, 14));
    auto* panel = dynamic_cast<R*>(world.Build(desc));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetTabButtons().size(), 2u);
    // Captions laid out without text are numbered from 1.
    for (std::size_t tab : {0u, 1u, 2u}) {
        const StringInfo caption = panel->GetTabCaption(tab);
        EXPECT_EQ(caption.GetToken(), R::kTabToken) << "tab " << tab;
        EXPECT_NE(caption.FindVariable(R::kTabVariable), nullptr) << "tab " << tab;
    }
    EXPECT_EQ(panel->GetCurrentTab(), 0u);
    Send(*panel, R::kPressed, panel->GetTabButtons()[1]);
    EXPECT_EQ(panel->GetCurrentTab(), 1u);
    // Selecting a tab switches its own button on and the other one off, so both buttons are
    // checked.
    EXPECT_TRUE(GetElementToggleState(panel->GetTabButtons()[1]));
    EXPECT_FALSE(GetElementToggleState(panel->GetTabButtons()[0]));
    // The press now comes from a caption element. It matches none of the tab buttons, so the
    // current tab stays at 1 and does not fall back to 0.
    Send(*panel, R::kPressed, panel->FindDescendant(0x7D73));
    EXPECT_EQ(panel->GetCurrentTab(), 1u) << "a caption is no tab button";
}

} // namespace collections_test
