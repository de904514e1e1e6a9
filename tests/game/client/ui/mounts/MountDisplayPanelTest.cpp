// The mount display and its page popup: the pages from the page list, the mode indicator of
// pages 1 to 3, the markers and summary of the current page, the switch flags, the popup opened
// by the set notices only while no item is current, the set buttons (availability, current set,
// names), the page-button locks, saving the current page's choices and the unlock gate.
#include "../entities/EntityWindowFixture.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"
#include "game/client/ui/mounts/MountPagePopup.h"
#include "game/client/ui/mounts/MountScripts.h"
#include "game/client/ui/blocks/records/ranks/RankTreePage.h"
#include "game/client/ui/blocks/records/ranks/RankTreePanel.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace entity_window_test {

// A page of the display: answers as a page element and records what the panel does with it.
class FakeMountPage final : public UIElement_Type14, public PagedEntryPage {
public:
    // Class id of the fake. SetUp registers Make under it, so a description of this type in the
    // layout builds a FakeMountPage like any other child.
    static constexpr std::uint32_t kTestClass = 0x7E10;
    FakeMountPage(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    static UIElement* Make(LayoutDesc* layout, const ElementDesc& desc) { return new FakeMountPage(layout, desc); }

    // Answering the panel's page class id is what makes this element count as a page. The plain
    // element kNotAPage has no such answer, and its entry in the page list is skipped.
    UIElement* IsA(std::uint32_t id) override
    {
        return id == MountDisplayPanel::kPageClass ? this : UIElement_Type14::IsA(id);
    }
    // The fake is element and page in one object, so it returns itself. For rank trees the two are
    // separate: there the page is a RankTreePage and PageElement leads to the tree.
    UIElement& PageElement() override { return *this; }
    void ApplyGroup(std::uint32_t value) override { group = value; }
    void ApplyKey(std::uint32_t value) override { key = value; }
    std::uint32_t GetKey() const override { return key; }
    // The page value stays 0 for the fake. A test that needs a page with a count sets kPageCount
    // on the element instead.
    std::uint32_t GetPageValue() const override { return 0; }
    // Counts the calls, so a test can compare the number before and after a property change.
    void RefreshContent() override { ++refreshes; }
    void RefreshView() override {}
    void ApplyFilter(const RefWString&) override {}
    void SetListener(PagedEntryPageListener* value) override { listener = value; }
    bool IsInUse() const override { return inUse; }
    bool GetSwitchFlag() const override { return switchFlag; }
    void SetSwitchFlag(bool on) override { switchFlag = on; }
    std::uint32_t GetKindValue() const override { return kind; }
    void SetLocked(bool on) override { locked = on; }
    // Each choice becomes a node keyed by the choice itself, with the same number stored under
    // 0x7E30. Choices {9, 3} give two nodes with keys 9 and 3. With no choices the table stays as
    // it came, which is how the save test gets its empty case.
    void CollectChoices(HashTable<HashMapNode<std::uint32_t, PropertyCollection>>& out) override
    {
        for (const std::uint32_t choice : choices) {
            PropertyCollection values;
            values.SetInt(0x7E30, static_cast<std::int32_t>(choice));
            out.InsertNode(new HashMapNode<std::uint32_t, PropertyCollection>(choice, values));
        }
    }

    // The tests read and write these fields directly. Writing one does not tell the panel, so a
    // test that changes inUse has to trigger an update itself, through OnPageChanged or a property
    // change on the player.
    std::uint32_t group = 0, key = 0, kind = 0;
    int refreshes = 0;
    bool inUse = false, switchFlag = false, locked = false;
    PagedEntryPageListener* listener = nullptr;
    std::vector<std::uint32_t> choices;
};

// Takes the place of the mount scripts while a test runs. Some fields are answers the test
// prepares (activePage, availability, pageAllowed), the others record what the panel asked for
// (offered, setsShown, saves).
class FakeDisplayScripts final : public MountScripts {
public:
    // 0 means that the scripts name no page. FindActivePage then goes by the counts of the pages.
    std::uint32_t activePage = 0;
    std::vector<std::int32_t> offered;
    std::vector<std::uint32_t> availability;
    bool availabilityAnswers = true;
    std::vector<std::int32_t> setsShown;
    // Keyed by the offer id of a page button, not by the page's key.
    std::map<std::int32_t, bool> pageAllowed;
    struct Save {
        std::int32_t kind, set, type;
        std::vector<std::uint32_t> keys;
    };
    std::vector<Save> saves;

    std::uint32_t ActivePage() override { return activePage; }
    void OfferPages(std::int32_t item) override { offered.push_back(item); }
    // The answer is copied whole, whatever its length, so a test can hand the panel a list that
    // does not match the number of sets.
    bool SetAvailability(std::int32_t, std::vector<std::uint32_t>& out) override
    {
        out = availability;
        return availabilityAnswers;
    }
    void SetsShown(std::int32_t kind) override { setsShown.push_back(kind); }
    // The map's operator[] adds false for a value it has not seen, so a page is refused until the
    // test allows its offer. The player is ignored, which leaves the answer to the test alone.
    bool PageAvailable(WorldEntity*, std::int32_t value) override { return pageAllowed[value]; }
    bool SavePage(std::int32_t kind, std::int32_t set, std::int32_t type,
                  const HashTable<HashMapNode<std::uint32_t, PropertyCollection>>& choices) override
    {
        // The keys are sorted before they are stored, because the walk over a hash table gives no
        // order to rely on. Choices {9, 3} are recorded as {3, 9} either way.
        Save save{kind, set, type, {}};
        for (auto it = choices.Begin(); it != choices.End(); ++it) save.keys.push_back(it->key);
        std::sort(save.keys.begin(), save.keys.end());
        saves.push_back(save);
        return true;
    }
    StringInfo ItemName(std::int32_t) override { return StringInfo(); }
};

// Builds a full mount display on a test player. Each test calls Make itself, so that it can first
// set player properties or script answers that have to be there when the panel is built.
class MountDisplayPanelTest : public EntityWindowFixture {
protected:
    using T = MountDisplayPanel;
    using Popup = MountPagePopup;
    static constexpr InstanceID kPlayer = 0x02000000000000B1ull;
    static constexpr PropertyID kPageEntry = 0x7E20;
    // The first four are built as fake pages. kNotAPage is built too, but as a plain element, to
    // show that being listed is not enough to become a page.
    static constexpr UIElementID kPageOne = 0x7E41, kPageTwo = 0x7E42, kPageThree = 0x7E43, kPageFour = 0x7E44,
                                 kNotAPage = 0x7E45;

    // The base fixture is set up first because the steps after it use its world. Factory, property
    // definitions, scripts and local player all have to be in place before a test calls Make or
    // sets a property on the player.
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        world.Manager().RegisterElementFactory(FakeMountPage::kTestClass, &FakeMountPage::Make);
        // A property is defined only if the master table has no definition for it yet, so one that
        // is already there keeps its type and is not defined twice.
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {T::kPageList, PropertyType::Array},
                 {kPageEntry, PropertyType::Struct},
                 {T::kPageListKey, PropertyType::Enum},
                 {T::kPageListElement, PropertyType::Enum},
                 {T::kCurrentItem, PropertyType::Int},
                 {T::kCurrentSet, PropertyType::Int},
                 {T::kPagesChanged, PropertyType::Int},
                 {T::kUnlockLevel, PropertyType::Int},
                 {T::kPlayerMode, PropertyType::Enum},
                 {T::kAccountA, PropertyType::Int},
                 {T::kAccountB, PropertyType::Int},
                 {T::kMenuItemKey, PropertyType::Enum},
                 {T::kPageCount, PropertyType::Int},
                 {T::kLabelText, PropertyType::StringInfo},
                 {StoreLinkElement::kOffer, PropertyType::UInt32},
                 {buttonprop::kDisabled, PropertyType::Bool},
                 {buttonprop::kChecked, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        // Hands out a pointer to a member of this fixture. It has to be taken back in TearDown,
        // before the member is destroyed.
        SetMountScripts(&scripts);
        player = entities.Make(kPlayer);
        entities.SetLocalPlayer(player);
    }
    // Clears the pointer while the fake still exists, so that code running after the test does not
    // reach a destroyed object.
    void TearDown() override { SetMountScripts(nullptr); }

    // One entry of the page list: a struct that pairs a page's key with the id of the element to
    // look for. PageEntry(2, kPageTwo) is how the page with key 2 comes about.
    PropertyValue PageEntry(std::uint32_t key, UIElementID element)
    {
        return Bag(kPageEntry, {Value(T::kPageListKey, &PropertyValue::SetEnum, key),
                                Value(T::kPageListElement, &PropertyValue::SetEnum, element)});
    }
    // An element that knows the given states. Tests that compare GetState need them on the
    // indicator, the markers and the set buttons.
    static ElementDesc Stated(UIElementID id, std::uint32_t type, std::initializer_list<StateID> states)
    {
        ElementDesc desc = MakeDesc(id, type, 0, 0, 20, 20);
        AddStates(desc, states);
        return desc;
    }
    // Lays out the display with all the children the tests look at, then hides the popup. The
    // result is null if the built element is not a MountDisplayPanel, which is why each test
    // asserts it first.
    T* Make()
    {
        ElementDesc desc = MakeDesc(0x7E00, T::kClassId, 0, 0, 400, 300);
        PropertyValue pages(T::kPageList);
        // Six entries for four pages. Entry 5 names an element that is no page, and entry 6 names
        // 0x7E4F, for which the layout has no child at all. Both have to be dropped, so Count is
        // 4.
        for (const auto& [key, id] : std::vector<std::pair<std::uint32_t, UIElementID>>{
                 {1, kPageOne}, {2, kPageTwo}, {3, kPageThree}, {4, kPageFour}, {5, kNotAPage}, {6, 0x7E4F}})
            pages.Append(PageEntry(key, id));
        desc.properties.Set(pages);
        for (const UIElementID id : {kPageOne, kPageTwo, kPageThree, kPageFour})
            desc.AddChild(MakeDesc(id, FakeMountPage::kTestClass, 0, 0, 100, 100));
        desc.AddChild(MakeDesc(kNotAPage, 14, 0, 0, 10, 10));
        desc.AddChild(Stated(T::kModeIndicator, 14, {T::kPageOneState, T::kPageTwoState, T::kPageThreeState}));
        desc.AddChild(MakeDesc(T::kDropDown, 4, 0, 0, 80, 16));
        for (const UIElementID id : {T::kConfirmButton, T::kActButton, T::kReleaseButton, T::kRenameButton})
            desc.AddChild(MakeDesc(id, 9, 0, 0, 20, 20));
        for (const UIElementID id : {T::kInUseMarker, T::kSwitchMarker})
            desc.AddChild(Stated(id, 14, {T::kInUseState, T::kNormalState, T::kGreyedState}));
        desc.AddChild(MakeDesc(T::kSummaryA, 14, 0, 0, 20, 20));
        desc.AddChild(MakeDesc(T::kSummaryB, 14, 0, 0, 20, 20));
        desc.AddChild(MakeDesc(T::kSummaryText, 16, 0, 0, 100, 16));
        // The page buttons have to be store links, since the lock test puts an offer id on each of
        // them and the panel asks the scripts about that id.
        for (const UIElementID id : {T::kPageButton2, T::kPageButton1})
            desc.AddChild(MakeDesc(id, StoreLinkElement::kClassId, 0, 0, 20, 20));
        // Each set has three children that share one index: its button, its label and the
        // alternate shown in the button's place while the set is not available.
        for (std::uint32_t i = 0; i < T::kSetCount; ++i) {
            desc.AddChild(Stated(T::kSetButtons[i], 9, {T::kNormalState, T::kSelectedState}));
            desc.AddChild(MakeDesc(T::kSetLabels[i], 16, 0, 0, 40, 16));
            desc.AddChild(MakeDesc(T::kSetAlternates[i], 9, 0, 0, 20, 20));
        }
        // The popup is a child of the display in the layout, and the popup test expects it to
        // report the panel as its owner.
        ElementDesc popup = MakeDesc(T::kPopup, Popup::kClassId, 0, 0, 100, 40);
        for (const UIElementID id : {Popup::kPageTwoButton, Popup::kPageOneButton, Popup::kPageThreeButton})
            popup.AddChild(MakeDesc(id, 9, 0, 0, 20, 20));
        for (const UIElementID id : {Popup::kPageTwoMarker, Popup::kPageOneMarker})
            popup.AddChild(Stated(id, 14, {Popup::kInUseState, Popup::kNormalState}));
        desc.AddChild(popup);
        auto* panel = dynamic_cast<T*>(world.Build(desc));
        // A test starts with the popup closed. Left visible, it would keep the player's mode from
        // choosing a page, as thePlayersModeChoosesThePageUnlessThePopupShows checks.
        if (panel != nullptr) panel->FindDescendant(T::kPopup)->SetVisible(false);
        return panel;
    }
    // Gives null for an element that is not a fake page, such as kNotAPage, as well as for an id
    // that is not found.
    static FakeMountPage* Page(T* panel, UIElementID id) { return dynamic_cast<FakeMountPage*>(panel->FindDescendant(id)); }
    static UIElement* At(T* panel, UIElementID id) { return panel->FindDescendant(id); }
    // Passes a press straight to the panel's handler, without mouse input or hit testing.
    // Visibility and the disabled flag of the target therefore play no part in whether the message
    // arrives.
    static void Click(T* panel, UIElement* target)
    {
        UIMessage message;
        message.type = T::kPressed;
        message.target = target;
        message.targetId = target != nullptr ? target->GetElementID() : 0;
        panel->HandleMessage(message);
    }

    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    FakeDisplayScripts scripts;
};

TEST_F(MountDisplayPanelTest, thePagesComeFromThePageListAndThePlayerStartsOnPageThree)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Of the six entries, keys 5 and 6 fall away and keys 1 to 4 remain.
    EXPECT_EQ(panel->GetPages().Count(), 4u) << "an entry without a page element is skipped";
    for (const UIElementID id : {kPageOne, kPageTwo, kPageThree, kPageFour}) {
        FakeMountPage* page = Page(panel, id);
        EXPECT_EQ(page->group, T::kPageType);
        EXPECT_EQ(page->listener, panel);
        // Nothing has chosen a page yet, so this checks the page the panel takes by itself: key 3
        // is shown and the other three are hidden.
        EXPECT_EQ(page->IsVisible(), id == kPageThree);
    }
    EXPECT_EQ(Page(panel, kPageTwo)->GetKey(), 2u);
    EXPECT_EQ(At(panel, T::kModeIndicator)->GetState(), T::kPageThreeState);
}

TEST_F(MountDisplayPanelTest, onlyPagesOneToThreeMoveTheModeIndicator)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    // The order matters. Page 4 comes right after page 2 and must leave the indicator on page 2's
    // state; had it come first, the kept state would be that of page 3, where the panel starts.
    const std::vector<std::pair<std::uint32_t, StateID>> cases = {
        {1, T::kPageOneState}, {2, T::kPageTwoState}, {4, T::kPageTwoState}, {3, T::kPageThreeState}};
    for (const auto& [key, state] : cases) {
        panel->SelectPage(key);
        EXPECT_EQ(At(panel, T::kModeIndicator)->GetState(), state) << key;
        EXPECT_EQ(panel->GetCurrentPage()->GetKey(), key);
    }
}

// Page 3 is the current page throughout. The three rows are: the mount is in use on it, the mount
// is on another page (the scripts name 1), and no page has it.
TEST_F(MountDisplayPanelTest, theSummaryAndMarkersFollowTheCurrentPageAndTheActivePage)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* name;
        bool inUse;
        std::uint32_t active;
        StateID inUseMarker, switchMarker;
        bool free;
        // A token of 0 means that the row does not check the summary text. In that row the panel
        // shows kSummaryA and hides kSummaryB.
        std::uint32_t token;
    };
    const std::vector<Case> cases = {
        {"in use", true, 3, T::kInUseState, T::kNormalState, false, T::kInUseToken},
        {"the mount on page 1", false, 1, T::kNormalState, T::kGreyedState, false, T::kOtherPageToken},
        {"no mount anywhere", false, 0, T::kNormalState, T::kNormalState, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page(panel, kPageThree)->inUse = c.inUse;
        scripts.activePage = c.active;
        // Called by hand, because changing the fake page and the fake scripts sends no notice to
        // the panel.
        panel->OnPageChanged();
        EXPECT_EQ(At(panel, T::kInUseMarker)->GetState(), c.inUseMarker);
        // The switch marker is compared only while the page is not in use, so the value in the
        // first row is a filler and not an expectation.
        if (!c.inUse) {
            EXPECT_EQ(At(panel, T::kSwitchMarker)->GetState(), c.switchMarker);
        }
        EXPECT_EQ(At(panel, T::kConfirmButton)->IsVisible(), c.free);
        EXPECT_EQ(At(panel, T::kActButton)->IsVisible(), c.free);
        EXPECT_EQ(At(panel, T::kSummaryA)->IsVisible(), c.free);
        EXPECT_EQ(At(panel, T::kSummaryB)->IsVisible(), !c.free);
        // The release button follows inUse alone. It is visible in the last two rows, although the
        // other buttons differ between them.
        EXPECT_EQ(At(panel, T::kReleaseButton)->IsVisible(), !c.inUse);
        if (c.token != 0) {
            EXPECT_EQ(panel->GetSummary().GetToken(), c.token);
        }
    }
}

TEST_F(MountDisplayPanelTest, theActivePageAloneKeepsItsSwitchFlagClear)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    // With page 2 active, pages 1, 3 and 4 get the flag and page 2 does not.
    scripts.activePage = 2;
    panel->OnPageChanged();
    for (const UIElementID id : {kPageOne, kPageTwo, kPageThree, kPageFour})
        EXPECT_EQ(Page(panel, id)->switchFlag, id != kPageTwo) << id;
    // Without a page from the scripts, the first page with a count above 0 is the active one.
    scripts.activePage = 0;
    // A count of 2 on page 4 is the only count the test sets, so the search has to pass pages 1 to
    // 3 before it finds one.
    Page(panel, kPageFour)->SetIntProperty(T::kPageCount, 2);
    EXPECT_EQ(panel->FindActivePage(), Page(panel, kPageFour));
    // With the count back at 0 there is no active page at all. The flags must then be clear on
    // each page, not set on all of them as a plain comparison with the active page would give.
    Page(panel, kPageFour)->SetIntProperty(T::kPageCount, 0);
    panel->OnPageChanged();
    for (const UIElementID id : {kPageOne, kPageTwo, kPageThree, kPageFour}) EXPECT_FALSE(Page(panel, id)->switchFlag);
}

// Runs both notices with item 7 and with item 0. Item 7 must leave everything as it is; item 0
// must show the popup, hide the current page and offer the pages once, with the item 0 as
// argument.
TEST_F(MountDisplayPanelTest, theSetNoticesOpenThePopupOnlyWhileNoItemIsCurrent)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    Entity* source = AsNoticeEntity(player);
    for (const std::int32_t item : {7, 0}) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(testing::Message() << "item " << item << (first ? " 0x10000469" : " 0x10000475"));
            gameuitest::GameUIEntityWorld::SetInt(player, T::kCurrentItem, item);
            // Puts back what the run before may have changed: with item 0 the popup is left open
            // and page 3 hidden.
            At(panel, T::kPopup)->SetVisible(false);
            Page(panel, kPageThree)->SetVisible(true);
            // Cleared after the item is set, so that only calls made because of the notice are
            // counted.
            scripts.offered.clear();
            if (first) ECM_Game98::SendNoticeToSource_10000469(source, 1);
            else ECM_Game98::SendNoticeToSource_10000475(source);
            EXPECT_EQ(At(panel, T::kPopup)->IsVisible(), item == 0);
            EXPECT_EQ(Page(panel, kPageThree)->IsVisible(), item != 0);
            EXPECT_EQ(scripts.offered, item == 0 ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{});
        }
    }
}

TEST_F(MountDisplayPanelTest, theSetButtonsFollowTheirAvailabilityTheCurrentSetAndTheirNames)
{
    // Set before Make, so the panel has to pick up a current set that was there before it was
    // built.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kCurrentSet, 2);
    // One answer for each set, with 0 for the set at index 1. That is the single set the loop
    // below expects to be closed.
    scripts.availability = {1, 0, 1, 1, 1, 1, 1};
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->AreSetsBuilt());
    // Building the panel does not prepare the sets; this notice does. The script's SetsShown is
    // expected exactly once, with the panel's kind.
    ECM_Game02::SendNotice_10000169();
    ASSERT_TRUE(panel->AreSetsBuilt());
    EXPECT_EQ(scripts.setsShown, (std::vector<std::int32_t>{T::kSetKind}));
    // Button and alternate are opposites in both visibility and disabled state. For i = 1 the
    // button is hidden and disabled while the alternate is visible and enabled; for the other sets
    // it is the reverse.
    for (std::uint32_t i = 0; i < T::kSetCount; ++i) {
        const bool open = i != 1;
        EXPECT_EQ(At(panel, T::kSetButtons[i])->IsVisible(), open) << i;
        EXPECT_EQ(IsElementDisabled(At(panel, T::kSetButtons[i])), !open) << i;
        EXPECT_EQ(At(panel, T::kSetAlternates[i])->IsVisible(), !open) << i;
        EXPECT_EQ(IsElementDisabled(At(panel, T::kSetAlternates[i])), open) << i;
    }
    EXPECT_EQ(At(panel, T::kSetButtons[2])->GetState(), T::kSelectedState);
    // The current set is an index into the buttons. Going from 2 to 4 has to release button 2 as
    // well as select button 4.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kCurrentSet, 4);
    EXPECT_EQ(At(panel, T::kSetButtons[2])->GetState(), T::kNormalState);
    EXPECT_EQ(At(panel, T::kSetButtons[4])->GetState(), T::kSelectedState);
    // An answer of another length changes nothing.
    scripts.availability = {0, 0, 0};
    // Three answers do not match the number of sets. Had they been applied from the front, the 0
    // for set 0 would have hidden its button.
    panel->UpdateSetAvailability();
    EXPECT_TRUE(At(panel, T::kSetButtons[0])->IsVisible());
    // Set names of the panel's kind label the sets; an empty name leaves its label.
    List<StringInfo> names;
    // The empty middle name shows that names are matched by position: the third one must still
    // reach label 2 and not move up to label 1.
    for (const char16_t* text : {u"Travel", u"", u"Parade"}) {
        StringInfo name;
        name.SetLiteral(RefWString(text), false);
        names.PushBack(name);
    }
    // The notice takes a NoticeObjectList pointer, so the list of names is passed under that type.
    // The receiver has to treat it as a List of StringInfo again, and the list has to live until
    // the call returns.
    ECM_Game98::SendNoticeToSource_10000466(AsNoticeEntity(player), 2, reinterpret_cast<NoticeObjectList*>(&names));
    StringInfo label;
    EXPECT_FALSE(At(panel, T::kSetLabels[0])->GetStringInfoProperty(T::kLabelText, label)) << "another kind";
    ECM_Game98::SendNoticeToSource_10000466(AsNoticeEntity(player), 1, reinterpret_cast<NoticeObjectList*>(&names));
    ASSERT_TRUE(At(panel, T::kSetLabels[0])->GetStringInfoProperty(T::kLabelText, label));
    EXPECT_EQ(label.GetText(false).GetView(), std::u16string_view(u"Travel"));
    // The label had no text before, so reading the property fails. An empty text written by the
    // panel would have made this call succeed.
    EXPECT_FALSE(At(panel, T::kSetLabels[1])->GetStringInfoProperty(T::kLabelText, label));
    ASSERT_TRUE(At(panel, T::kSetLabels[2])->GetStringInfoProperty(T::kLabelText, label));
    EXPECT_EQ(label.GetText(false).GetView(), std::u16string_view(u"Parade"));
}

// Set 3 is current, so pressing its button must leave no request, while pressing button 5 must
// leave that button as the requested one.
TEST_F(MountDisplayPanelTest, clickingTheCurrentSetsButtonAsksNothing)
{
    gameuitest::GameUIEntityWorld::SetInt(player, T::kCurrentSet, 3);
    // One entry for each set, since an answer of another length would be ignored and the buttons
    // would not be opened.
    scripts.availability = std::vector<std::uint32_t>(T::kSetCount, 1);
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    ECM_Game02::SendNotice_10000169();
    Click(panel, At(panel, T::kSetButtons[3]));
    EXPECT_EQ(panel->GetRequestedSet(), nullptr);
    Click(panel, At(panel, T::kSetButtons[5]));
    EXPECT_EQ(panel->GetRequestedSet(), At(panel, T::kSetButtons[5]));
}

// Page 1 is allowed and page 2 is not, then the two are swapped. Each lock has to follow its own
// button's offer id: 0x7E000001 belongs to page 1 and 0x7E000002 to page 2.
TEST_F(MountDisplayPanelTest, thePageButtonsLockTheirPagesWhileThePlayerMayNotUseThem)
{
    scripts.pageAllowed[0x7E000001] = true;
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    At(panel, T::kPageButton2)->SetDataIDProperty(StoreLinkElement::kOffer, DataID(0x7E000002));
    At(panel, T::kPageButton1)->SetDataIDProperty(StoreLinkElement::kOffer, DataID(0x7E000001));
    // The number itself does not matter to the fake scripts. The change is what makes the panel
    // ask about both offers again, and these offers were put on the buttons after the panel was
    // built.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kAccountA, 2);
    EXPECT_FALSE(Page(panel, kPageOne)->locked);
    EXPECT_TRUE(Page(panel, kPageTwo)->locked);
    scripts.pageAllowed[0x7E000002] = true;
    scripts.pageAllowed[0x7E000001] = false;
    // Uses the second account value on purpose, to show that a change of either one renews the
    // locks.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kAccountB, 5);
    EXPECT_TRUE(Page(panel, kPageOne)->locked);
    EXPECT_FALSE(Page(panel, kPageTwo)->locked);
    // The popup's markers show the page the mount in use is on.
    Page(panel, kPageTwo)->inUse = true;
    // Setting inUse on the fake tells nobody, so another change of the account value, from 2 to 1,
    // brings the popup's markers up to date.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kAccountA, 1);
    UIElement* popup = At(panel, T::kPopup);
    EXPECT_EQ(popup->FindDescendant(Popup::kPageTwoMarker)->GetState(), Popup::kInUseState);
    EXPECT_EQ(popup->FindDescendant(Popup::kPageOneMarker)->GetState(), Popup::kNormalState);
}

// Three tries on page 3: without choices, with choices while the scripts name page 1, and with
// choices while they name page 3. Only the last one may reach SavePage.
TEST_F(MountDisplayPanelTest, theCurrentPagesChoicesAreSavedIntoTheCurrentSetUnlessTheMountIsElsewhere)
{
    gameuitest::GameUIEntityWorld::SetInt(player, T::kCurrentSet, 4);
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    panel->SaveCurrentPage();
    EXPECT_TRUE(scripts.saves.empty()) << "no choices";
    Page(panel, kPageThree)->choices = {9, 3};
    // The current page is still 3, so the active page 1 means that the mount is elsewhere and the
    // choices have to stay unsaved.
    scripts.activePage = 1;
    panel->SaveCurrentPage();
    EXPECT_TRUE(scripts.saves.empty()) << "the mount is on another page";
    scripts.activePage = 3;
    // Goes through ActOnCurrentPage instead of SaveCurrentPage, so it also shows that acting on
    // the page saves it, and does so once.
    panel->ActOnCurrentPage();
    ASSERT_EQ(scripts.saves.size(), 1u);
    EXPECT_EQ(scripts.saves[0].kind, T::kSetKind);
    EXPECT_EQ(scripts.saves[0].set, 4);
    EXPECT_EQ(scripts.saves[0].type, static_cast<std::int32_t>(T::kPageType));
    EXPECT_EQ(scripts.saves[0].keys, (std::vector<std::uint32_t>{3, 9}));
}

// Mode 1 moves the display from page 3 to page 1. With the popup visible, mode 2 must leave it on
// page 1.
TEST_F(MountDisplayPanelTest, thePlayersModeChoosesThePageUnlessThePopupShows)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kPlayerMode, 1);
    EXPECT_EQ(panel->GetCurrentPage()->GetKey(), 1u);
    At(panel, T::kPopup)->SetVisible(true);
    gameuitest::GameUIEntityWorld::SetEnum(player, T::kPlayerMode, 2);
    EXPECT_EQ(panel->GetCurrentPage()->GetKey(), 1u);
}

TEST_F(MountDisplayPanelTest, theUnlockLevelRefreshesThePagesOnlyAfterTheUnlockTrait)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    FakeMountPage* page = Page(panel, kPageOne);
    // Building the panel may already have refreshed the page, so the test compares with this
    // number and not with 0.
    const int before = page->refreshes;
    gameuitest::GameUIEntityWorld::SetInt(player, T::kUnlockLevel, 3);
    EXPECT_EQ(page->refreshes, before);
    EXPECT_FALSE(panel->IsUnlockSeen());
    // This property refreshes the page on its own, by exactly one call, while the unlock level
    // above caused none because the unlock had not been seen.
    gameuitest::GameUIEntityWorld::SetInt(player, T::kPagesChanged, 1);
    EXPECT_EQ(page->refreshes, before + 1);
}

TEST_F(MountDisplayPanelTest, thePopupsButtonsChooseTheirPageOnTheDisplayAndHideIt)
{
    T* panel = Make();
    ASSERT_NE(panel, nullptr);
    auto* popup = dynamic_cast<Popup*>(At(panel, T::kPopup));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetOwner(), panel);
    // Starting from page 3, the order 2, 1, 3 makes each press a real change of page, so a button
    // that did nothing would be noticed.
    const std::vector<std::pair<UIElementID, std::uint32_t>> cases = {
        {Popup::kPageTwoButton, 2}, {Popup::kPageOneButton, 1}, {Popup::kPageThreeButton, 3}};
    for (const auto& [button, key] : cases) {
        // Shown again for each case, because the press before has hidden it.
        popup->SetVisible(true);
        UIMessage message;
        message.type = Popup::kPressed;
        message.target = popup->FindDescendant(button);
        message.targetId = button;
        // The message goes to the popup, not to the panel. The page of the panel can therefore
        // change only if the popup passes the choice on to its owner.
        popup->HandleMessage(message);
        EXPECT_FALSE(popup->IsVisible()) << key;
        EXPECT_EQ(panel->GetCurrentPage()->GetKey(), key);
    }
}

// The layout's pages are rank trees, as the running client's layouts name them: each becomes a
// page of its key, its lock and switch flag reach the tree, and its value is the tree's spent
// count, so the display's active page is the tree with points in it.
TEST_F(MountDisplayPanelTest, rankTreesListedAsPagesAreThePagesOfTheDisplay)
{
    // A smaller layout than the one from Make: no popup, no set buttons, no markers. The panel has
    // to build and change pages without them.
    ElementDesc desc = MakeDesc(0x7E00, T::kClassId, 0, 0, 400, 300);
    PropertyValue pages(T::kPageList);
    pages.Append(PageEntry(1, kPageOne));
    pages.Append(PageEntry(2, kPageTwo));
    pages.Append(PageEntry(3, kNotAPage));
    desc.properties.Set(pages);
    desc.AddChild(MakeDesc(kPageOne, RankTreePanel::kClassId, 0, 0, 100, 100));
    desc.AddChild(MakeDesc(kPageTwo, RankTreePanel::kClassId, 0, 0, 100, 100));
    desc.AddChild(MakeDesc(kNotAPage, 14, 0, 0, 10, 10));
    desc.AddChild(Stated(T::kModeIndicator, 14, {T::kPageOneState, T::kPageTwoState, T::kPageThreeState}));
    auto* panel = dynamic_cast<T*>(world.Build(desc));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetPages().Count(), 2u) << "a plain element is no page";
    auto* first = dynamic_cast<RankTreePage*>(panel->FindPage(1));
    auto* second = dynamic_cast<RankTreePage*>(panel->FindPage(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* tree = dynamic_cast<RankTreePanel*>(At(panel, kPageTwo));
    // The page and the tree are two objects here, so the test checks that the page found under key
    // 2 stands for the tree built as kPageTwo.
    EXPECT_EQ(&second->PageElement(), tree);
    EXPECT_EQ(second->GetKindValue(), 2u);
    EXPECT_EQ(second->GetListener(), panel);

    second->SetLocked(true);
    EXPECT_TRUE(tree->IsLocked());
    // Three spent points on the second tree become its page value of 3. As the first tree got none
    // and the fake scripts name no page, the second is the active one.
    tree->SetIntProperty(RankTreePanel::kSpent, 3);
    EXPECT_EQ(second->GetPageValue(), 3u);
    EXPECT_EQ(panel->FindActivePage(), second) << "no active page from the scripts: the tree with points";
    panel->OnPageChanged();
    EXPECT_TRUE(first->GetSwitchFlag());
    EXPECT_FALSE(second->GetSwitchFlag()) << "the active page alone keeps its switch flag clear";
    // Choosing page 1 has to act on the trees behind the pages: the first becomes visible and the
    // second is hidden.
    panel->SelectPage(1);
    EXPECT_TRUE(At(panel, kPageOne)->IsVisible());
    EXPECT_FALSE(tree->IsVisible());
    // Destroys the panel within the test, while the player and the fake scripts still exist.
    delete panel;
}

} // namespace entity_window_test
