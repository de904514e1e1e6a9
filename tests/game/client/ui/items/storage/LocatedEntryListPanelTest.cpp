#include "game/client/ui/items/storage/LocatedEntryListPanel.h"

#include <gtest/gtest.h>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/GameUITestKit.h"

namespace located_entry_test {

using P = LocatedEntryListPanel;
// Entries and keys are different ids on purpose. Whether an entry is done is decided by its key,
// so code that compared the entry id instead would find nothing.
constexpr DID kEntryA = 0x79200001, kEntryB = 0x79200002, kKeyA = 0x79300001, kKeyB = 0x79300002;
constexpr UIElementID kButtonA = 0x7D101, kButtonB = 0x7D102;

// Knows two entries, one done and located, the other open and without a place. Tests change its
// fields directly; that sends no notice, so the panel sees a change when it next asks.
class FakeLocatedServices final : public LocatedEntryServices {
public:
    // Fails for an id other than the two and then leaves the output untouched. The detail id is
    // derived from the entry, so entry 0x79200001 gives 0x79200101.
    bool OpenEntry(DID entry, LocatedEntryFacts& out) override
    {
        if (entry != kEntryA && entry != kEntryB) return false;
        out.key = entry == kEntryA ? kKeyA : kKeyB;
        // Only the first entry has a place. The empty name of the second makes PlaceTexts fail,
        // which the search test relies on.
        out.place = RefWString(entry == kEntryA ? u"Camp" : u"");
        out.detail = entry + 0x100;
        return true;
    }
    std::vector<DID> DoneKeys() override { return done; }
    bool IsDone(DID key) override { return std::find(done.begin(), done.end(), key) != done.end(); }
    // Any place with a name gives the same two texts, and an empty one gives none. The second text
    // is the one the search test looks for.
    bool PlaceTexts(const RefWString& place, StringInfo& a, StringInfo& b) override
    {
        if (place.Length() == 0) return false;
        a.SetLiteral(RefWString(u"North Camp"), false);
        b.SetLiteral(RefWString(u"Riverside"), false);
        return true;
    }
    bool PlayerBusy() override { return busy; }
    bool ActionBlocked() override { return false; }
    // Counts calls without keeping the place, so the panel tests show how often the map was asked
    // for and not where it opened.
    void ShowOnMap(const RefWString&) override { ++maps; }
    void PlaceAction(const RefWString&, bool) override { ++actions; }
    WorldEntity* LocalPlayer() override { return player; }
    // Ignores the detail id: whichever entry is shown gets the names the test has put in the
    // field.
    std::vector<StringInfo> RewardNames(DID) override { return rewards; }
    // The first entry counts as done from the start, so its button must come up in the done state
    // without any notice.
    std::vector<DID> done{kKeyA};
    std::vector<StringInfo> rewards;
    bool busy = false;
    int maps = 0, actions = 0;
    // Null until a test sets it, which gives a panel built before there is a player.
    WorldEntity* player = nullptr;
};

// Builds the panel with its two buttons and a reward list. Tests must check the panel for null
// first and call Show when they need the entries collected.
struct LocatedFixture {
    LocatedFixture()
    {
        for (const auto& [id, type] : {std::pair{P::kButtonEntry, PropertyType::UInt32},
                                       std::pair{P::kCaptionText, PropertyType::StringInfo},
                                       std::pair{P::kChecked, PropertyType::Bool},
                                       std::pair{P::kPlayerBusy, PropertyType::Bool},
                                       std::pair{P::kPlayerWatched, PropertyType::Bool}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // Installed before the build, so the panel finds the fake from its first question on.
        previous = SetLocatedEntryServices(&services);
        RegisterGameUIFactories(&ui.World().Manager());
        ElementDesc desc = uitest::MakeDesc(0x7D000, P::kClassId, 0, 0, 300, 200);
        ElementDesc grid = uitest::MakeDesc(P::kGrid, 14, 0, 20, 200, 100);
        // The buttons sit in the grid and not directly in the panel, and carry the two states
        // between which done and open entries differ.
        for (UIElementID id : {kButtonA, kButtonB}) {
            ElementDesc button = uitest::MakeDesc(id, 9, 0, 0, 40, 20);
            uitest::AddStates(button, {P::kDoneState, P::kOpenState});
            grid.AddChild(button);
        }
        desc.AddChild(grid);
        desc.AddChild(uitest::MakeDesc(P::kSearch, 16, 0, 0, 100, 14));
        for (UIElementID id : {P::kCaption, P::kPlaceA, P::kPlaceB, P::kStatus, P::kCountText})
            desc.AddChild(uitest::MakeDesc(id, 16, 0, 130, 100, 12));
        for (UIElementID id : {P::kPlaceMark, P::kMapButton, P::kActionButton, P::kRewardHeading})
            desc.AddChild(uitest::MakeDesc(id, 9, 0, 150, 20, 12));
        desc.AddChild(RewardListDesc());
        UIElement* built = ui.World().Build(desc);
        panel = built != nullptr ? dynamic_cast<LocatedEntryListPanel*>(built) : nullptr;
        // A constructor cannot use a fatal gtest assertion, so a failed build just leaves the
        // pointer null. Each test then asserts on it.
        if (panel == nullptr) return;
        // The entry ids are put on the buttons after the build, so the panel cannot have seen them
        // while it was being made.
        panel->FindDescendant(kButtonA)->SetDataIDProperty(P::kButtonEntry, DataID(kEntryA));
        panel->FindDescendant(kButtonB)->SetDataIDProperty(P::kButtonEntry, DataID(kEntryB));
        StringInfo caption;
        caption.SetLiteral(RefWString(u"Old Well"), false);
        // Only the second button has a caption. The first can be found by a search only through
        // its place's texts.
        panel->FindDescendant(kButtonB)->SetStringInfoProperty(P::kCaptionText, caption);
    }
    // Runs before the members are destroyed, so the slot no longer points at the fake when the
    // elements are torn down.
    ~LocatedFixture() { SetLocatedEntryServices(previous); }
    // The reward list with two line templates: another first, then the reward line's (a text).
    ElementDesc RewardListDesc()
    {
        const std::pair<PropertyID, PropertyType> definitions[] = {{listprop::kTemplates, PropertyType::Array},
                                                                   {listprop::kTemplateLayout, PropertyType::UInt32},
                                                                   {listprop::kTemplateId, PropertyType::Enum},
                                                                   {kTemplateEntry, PropertyType::Struct}};
        for (const auto& [id, type] : definitions)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // One layout for each template, each holding a single element. The two differ in class and
        // id, so a line made from the wrong one is easy to tell.
        layouts.Add(kOtherLineLayout)->AddElement(uitest::MakeDesc(kOtherLine, 14, 0, 0, 100, 12));
        layouts.Add(kRewardLineLayout)->AddElement(uitest::MakeDesc(P::kRewardTemplate, 16, 0, 0, 100, 12));
        ElementDesc list = uitest::MakeDesc(P::kRewards, 7, 0, 170, 200, 30);
        // The list reads its templates from an array of structs, each naming a layout and an
        // element in it. The decoy, 0x21D00001 with 0x7D600, comes first, so picking by position
        // would give the wrong line.
        PropertyValue templates(listprop::kTemplates);
        // The braces around the reward template's id give both pairs the same type, which the list
        // in the loop needs to deduce its element type.
        for (const auto& [layoutId, element] : {std::pair{kOtherLineLayout, kOtherLine},
                                                std::pair{kRewardLineLayout, UIElementID{P::kRewardTemplate}}}) {
            PropertyValue entry(kTemplateEntry), layout(listprop::kTemplateLayout), id(listprop::kTemplateId);
            layout.SetUInt(layoutId);
            id.SetEnum(element);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateLayout, layout);
            entry.MakePayloadUnique()->SetMember(listprop::kTemplateId, id);
            templates.Append(entry);
        }
        list.properties.Insert(listprop::kTemplates, templates);
        return list;
    }
    static constexpr PropertyID kTemplateEntry = 0x7F1004A0;
    static constexpr DID kOtherLineLayout = 0x21D00001, kRewardLineLayout = 0x21D00002;
    static constexpr UIElementID kOtherLine = 0x7D600;
    // Declared first and so destroyed last: the layouts outlive the elements that may be made from
    // them.
    uitest::LayoutTable layouts;
    // Shown again now that the buttons name their entries.
    void Show()
    {
        // Hidden first, so that the call after it is a real change from hidden to shown whatever
        // state the build left.
        panel->SetShownOnScreen(false);
        panel->SetShownOnScreen(true);
    }
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeLocatedServices services;
    LocatedEntryServices* previous = nullptr;
    // The fixture does not delete it. A test that does must first take it out of its parent and
    // then clear this pointer.
    LocatedEntryListPanel* panel = nullptr;
};

// Covers the states and count after showing, a notice for an unknown key, and the search over
// captions and place texts.
TEST(LocatedEntryListPanel, marksDoneEntriesCountsThemAndSearchesCaptionsAndPlaces)
{
    LocatedFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.Show();
    EXPECT_EQ(f.panel->GetEntryCount(), 2u);
    EXPECT_EQ(f.panel->FindDescendant(kButtonA)->GetState(), P::kDoneState);
    EXPECT_EQ(f.panel->FindDescendant(kButtonB)->GetState(), P::kOpenState);
    EXPECT_EQ(f.panel->GetDoneCount(), 1u);
    // The key joins the done list, yet no button carries it. The count goes by buttons whose key
    // is done, so it stays 1 although the list now has two keys.
    f.services.done.push_back(0x79399999);
    f.panel->OnEntryState(0x79399999, true);
    EXPECT_EQ(f.panel->GetDoneCount(), 1u) << "a key no button carries changes only the count's inputs";

    auto* search = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(P::kSearch));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetCharacterFilter(), &NameCharFilter128) << "the search box takes a name's characters";
    // Typed in lower case while the place text is "Riverside", so the match must ignore case.
    search->SetLiteralText(RefWString(u"riverside"));
    f.panel->ApplySearch();
    EXPECT_TRUE(f.panel->FindDescendant(kButtonA)->IsVisible()) << "found in its place's second text";
    EXPECT_FALSE(f.panel->FindDescendant(kButtonB)->IsVisible()) << "its place does not resolve: caption only";
    // Matches "Old Well" in the middle, again ignoring case, and must bring back the button that
    // the previous search hid.
    search->SetLiteralText(RefWString(u"well"));
    f.panel->ApplySearch();
    EXPECT_TRUE(f.panel->FindDescendant(kButtonB)->IsVisible());
}

TEST(LocatedEntryListPanel, refusesThePlaceActionWhileThePlayerIsBusyEvenForADoneEntry)
{
    LocatedFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.Show();
    // Both buttons are pressed before an entry is selected. Without one there is no place to pass
    // on, so neither service may be called.
    f.panel->OnEntryPressed(P::kActionButton);
    f.panel->OnEntryPressed(P::kMapButton);
    EXPECT_EQ(f.services.actions + f.services.maps, 0) << "nothing selected";
    // Set before the press, because the refusal reason is worked out when the entry is selected.
    // The entry is a done one, which shows that being busy applies to those as well.
    f.services.busy = true;
    f.panel->OnEntryPressed(kButtonA);
    EXPECT_EQ(f.panel->GetSelected(), kButtonA);
    // The reason is identified by its string token and not by text, so the check does not need a
    // loaded string table.
    EXPECT_EQ(f.panel->GetReason().GetToken(), 0x0B87E854u);
    f.services.busy = false;
    // Clearing the flag tells the panel nothing by itself. Showing the details again makes it ask,
    // and the reason goes away.
    f.panel->ShowEntryDetails(kButtonA);
    EXPECT_TRUE(f.panel->GetReason().IsEmpty());
    // The chosen entry's caption is the caption child's text, not its tooltip.
    f.panel->ShowEntryDetails(kButtonB);
    auto* caption = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(P::kCaption));
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->GetText().Equals(RefWString(u"Old Well"), true));
    EXPECT_TRUE(caption->GetTooltipText().IsEmpty()) << "the caption went to the tooltip";
    // Back to the first entry, because the second has no place for the map or the action. Both
    // counters were 0 before, so 1 and 1 come from the two presses below.
    f.panel->ShowEntryDetails(kButtonA);
    f.panel->OnEntryPressed(P::kMapButton);
    f.panel->OnEntryPressed(P::kActionButton);
    EXPECT_EQ(f.services.maps, 1);
    EXPECT_EQ(f.services.actions, 1);
}

// A panel made before login takes the player at login; the player's own going notice lets it go.
TEST(LocatedEntryListPanel, takesThePlayerAtLoginAndLetsItGoOnItsGoingNotice)
{
    // Declared before the fixture, so the notice sources exist when the panel is built and are
    // still there when it is destroyed.
    NoticeTestSources sources;
    LocatedFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.panel->UpdateChildren();
    EXPECT_EQ(f.panel->GetListenerCount(), 0u) << "no player yet";
    WorldEntity* player = f.entities.Make(0x5100000000000002ull);
    ASSERT_NE(player, nullptr);
    // The service must already return the player when the login notice goes out, since the panel
    // asks for it in response.
    f.services.player = player;
    ECM_Session::SendNotice_LoginFinished();
    // One listener for each of the two player properties the panel watches, busy and watched.
    EXPECT_EQ(f.panel->GetListenerCount(), 2u);
    WorldEntity* other = f.entities.Make(0x5100000000000003ull);
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(other), 0);
    EXPECT_EQ(f.panel->GetListenerCount(), 2u) << "another entity's going";
    // Taken while the player is still followed. The panel must afterwards hear exactly one source
    // fewer, so it has let go of the player as a notice source and not just of the property
    // listeners.
    const std::uint32_t heard = f.panel->SourceCount();
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_EQ(f.panel->GetListenerCount(), 0u);
    EXPECT_EQ(f.panel->SourceCount() + 1, heard) << "nothing of the player is heard any more";
}

// The opposite order from the test above: here the panel goes first while the player lives on.
TEST(LocatedEntryListPanel, dropsItsPlayerListenersWhenItGoesBeforeThePlayer)
{
    LocatedFixture f;
    WorldEntity* player = f.entities.Make(0x5100000000000001ull);
    ASSERT_NE(player, nullptr);
    f.services.player = player;
    ASSERT_NE(f.panel, nullptr);
    f.panel->UpdateChildren();
    EXPECT_EQ(f.panel->GetListenerCount(), 2u);
    // Null is not the followed player, so the call must leave both listeners attached.
    f.panel->OnPlayerGone(nullptr);
    EXPECT_EQ(f.panel->GetListenerCount(), 2u) << "only the local player's going counts";
    // Taken out of its parent before the delete, so the element tree does not keep a pointer to
    // it.
    f.panel->SetParent(nullptr);
    delete f.panel;
    // Keeps the fixture from holding a pointer to a deleted panel.
    f.panel = nullptr;
    // Both watched properties change after the panel went: nobody may hear them.
    EXPECT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, P::kPlayerBusy, true));
    // A true result means the value was changed. A listener left on the player would now be called
    // with the panel already gone.
    EXPECT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, P::kPlayerWatched, true));
}

} // namespace located_entry_test

namespace located_entry_test {

// The map owner's lookup: a location of the place's block column, and a map value of its own.
class FakeMapLookup final : public MapLocationLookup {
public:
    // Builds the location from the block column, so column 50 gives 0x7100 + 50 = 0x7132.
    std::uint32_t LocationOf(const Position& position) override { return 0x7100u + position.blockX; }
    // Just that one location has a map value. For another it is 0, so a wrong position would show
    // up in the recorded notice or leave it out.
    std::uint32_t MapValueOf(std::uint32_t location) override { return location == 0x7100u + 50 ? 0x10000A12 : 0; }
};

// Listens to both notice families the services use and keeps the arguments in order, so a test can
// compare whole sequences.
class PlaceNotices final : public ECM_Game06, public ECM_Game62 {
public:
    PlaceNotices()
    {
        ECM_Game06::Subscribe(kId_10000065, this);
        ECM_Game62::Subscribe(kId_100004D4, this);
    }
    // Takes the object off its sources before it goes, so a later notice does not reach a
    // destroyed listener.
    ~PlaceNotices() override { DetachAll(); }
    void RecvNotice_10000065(std::int32_t window, std::int32_t map) override { opened.emplace_back(window, map); }
    void RecvNotice_100004D4(std::int32_t kind, NoticeObject* values) override
    {
        Position at;
        // The notice carries its values as a general object, and the cast relies on the sender
        // having passed a property collection. A null stays null through the cast and is checked
        // on the next line.
        const auto* collection = static_cast<const PropertyCollection*>(values);
        const bool placed = collection != nullptr && collection->GetPosition(0x10000E21, at);
        // Records the block column, or -1 when the notice came without a position, so a missing
        // position cannot pass for column 0.
        actions.emplace_back(kind, placed ? at.blockX : -1);
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> opened, actions;
};

// A global, because the table's source is a plain function pointer and cannot carry a captured
// table.
PlacesTable* g_places = nullptr;
PlacesTable* LoadPlaces()
{
    // Each caller gets a reference of its own to release. The test keeps the one it got on
    // creation, so the table survives until the test lets it go.
    if (g_places != nullptr) g_places->AddRef();
    return g_places;
}

// The program's services find a place through the places table: the map window opens on the map
// the map owner gives for the place's location, the place action carries the place's position
// (kind 27 when done, 28 when not), and a place the table lacks does neither.
TEST(LocatedEntryServices, openTheMapOnThePlacesMapAndActOnThePlacesPosition)
{
    gameuitest::GameUIElementWorld ui;
    NoticeTestSources sources;
    if (MasterProperty::Get()->FindDefinition(0x10000E21) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10000E21, PropertyType::Position));
    g_places = PlacesTable::CreateEmpty();
    Position home;
    // The second argument is the block column, which comes back as 50 in the recorded actions and
    // selects the map in the lookup.
    home.SetOutside(1, 50, 60, 0);
    ASSERT_TRUE(g_places->Add(RefWString(u"Home"), home, 3, 0));
    PlacesTable::SetSource(&LoadPlaces);
    FakeMapLookup lookup;
    MapLocationLookup* previous = SetMapLocationLookup(&lookup);
    PlaceNotices notices;
    // The real services and not the fake, so the calls run through the places table and send
    // actual notices.
    LocatedEntryServices services;
    // The table holds "Home", so the lookup must ignore case. The two calls after it, with an
    // unknown and an empty name, must open nothing.
    services.ShowOnMap(RefWString(u"home"));
    services.ShowOnMap(RefWString(u"Nowhere"));
    services.ShowOnMap(RefWString());
    services.PlaceAction(RefWString(u"Home"), true);
    services.PlaceAction(RefWString(u"Home"), false);
    services.PlaceAction(RefWString(u"Nowhere"), true);
    // Three calls, one notice: the window id first, then the map value found through the lookup.
    EXPECT_EQ(notices.opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0x10000827, 0x10000A12}}));
    EXPECT_EQ(notices.actions, (std::vector<std::pair<std::int32_t, std::int32_t>>{{27, 50}, {28, 50}}));
    SetMapLocationLookup(previous);
    // The source is removed before the table is released, so a later lookup cannot reach
    // LoadPlaces for a table that is going away. Clearing the global then leaves the next user a
    // null instead of an old pointer.
    PlacesTable::SetSource(nullptr);
    g_places->Release();
    g_places = nullptr;
}

} // namespace located_entry_test

namespace located_entry_test {

// A reward's name comes from the object its reward object names; a record naming no reward, or a
// reward naming no object, gives no name.
TEST(LocatedEntryServices, nameTheDetailsRewardsThroughTheObjectsTheyName)
{
    // Follows the whole chain: the detail object lists records, a record names a reward object,
    // that names another object, and the name is read from there.
    gameuitest::GameUIEntityWorld entities;
    constexpr PropertyID kList = 0x10000F67, kRecord = 0x10009300, kReward = 0x100009E9, kNamed = 0x100001A1,
                         kName = 0x10001418;
    for (const auto& [id, type] : {std::pair{kList, PropertyType::Array}, std::pair{kRecord, PropertyType::Struct},
                                   std::pair{kReward, PropertyType::UInt32}, std::pair{kNamed, PropertyType::UInt32},
                                   std::pair{kName, PropertyType::StringInfo}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    const DID base = DataTypeRegistry::GetBaseDID(50);
    const DID detail = base + 0x81, reward = base + 0x82, named = base + 0x83, unnamedReward = base + 0x84;
    PropertyValue list(kList);
    // One complete record, one that names no reward, and one whose reward names no object. Only
    // the first may give a name.
    for (DID target : {reward, DID{InvalidDID}, unnamedReward}) {
        PropertyValue record(kRecord);
        if (target != InvalidDID) record.GetWritableSubCollection()->SetUInt(kReward, target);
        list.Append(record);
    }
    PropertyCollection details, rewardValues, namedValues, unnamed;
    details.Set(list);
    rewardValues.SetUInt(kNamed, named);
    StringInfo ring;
    ring.SetLiteral(RefWString(u"Silver ring"), false);
    namedValues.SetStringInfo(kName, ring);
    // Given one unrelated value, so the object exists and has content but lacks the property that
    // would name another object. This tests a missing link, not a missing object.
    unnamed.SetInt(0x10002D93, 1);
    entities.PutDataObject(detail, details);
    entities.PutDataObject(reward, rewardValues);
    entities.PutDataObject(named, namedValues);
    entities.PutDataObject(unnamedReward, unnamed);
    LocatedEntryServices services;
    const std::vector<StringInfo> names = services.RewardNames(detail);
    // Three records give one name. Those that lead nowhere are left out and do not appear as empty
    // strings.
    ASSERT_EQ(names.size(), 1u);
    RefWString text;
    names[0].GetText(text, false);
    EXPECT_EQ(std::u16string(text.CStr(), text.Length()), u"Silver ring");
    EXPECT_TRUE(services.RewardNames(base + 0x90).empty()) << "a detail object that is not there names nothing";
}

} // namespace located_entry_test

namespace located_entry_test {

// Counts a notice that has no arguments, so a test can tell how often it was sent but not for
// which entry.
class DetailsShownProbe final : public ECM_Game62 {
public:
    DetailsShownProbe() { ECM_Game62::Subscribe(ECM_Game62::kId_100004F9, this); }
    void RecvNotice_100004F9() override { ++heard; }
    int heard = 0;
};

// The details list each reward's name on a line made from the list's reward line template, not
// from whichever template comes first, and show their heading only then.
TEST(LocatedEntryListPanel, theDetailsListTheRewardsOnTheirOwnTemplatesLines)
{
    LocatedFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.Show();
    // The fake has no reward names yet, so this shows the empty case first: no lines and a hidden
    // heading.
    f.panel->ShowEntryDetails(kButtonA);
    auto* list = dynamic_cast<UIElement_ListBox*>(f.panel->FindDescendant(P::kRewards));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_FALSE(f.panel->FindDescendant(P::kRewardHeading)->IsVisible()) << "no rewards, no heading";

    StringInfo name;
    name.SetLiteral(RefWString(u"Ember Shard"), false);
    // Set after the first showing. The lines are filled when the details are shown, so the next
    // call picks the name up.
    f.services.rewards = {name};
    f.panel->ShowEntryDetails(kButtonB);
    ASSERT_EQ(list->GetItemCount(), 1);
    UIElement* line = list->GetItem(0);
    // The template's id survives on the line made from it. The decoy would give 0x7D600 and a line
    // that is not a text.
    EXPECT_EQ(line->GetElementID(), P::kRewardTemplate) << "the line of the reward template";
    auto* text = dynamic_cast<UIElement_Text*>(line->IsA(UIElement_Text::kClassNumber));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"Ember Shard");
    EXPECT_TRUE(f.panel->FindDescendant(P::kRewardHeading)->IsVisible());
}

TEST(LocatedEntryListPanel, showingAnEntrysDetailsTellsTheGameOnce)
{
    NoticeTestSources sources;
    LocatedFixture f;
    ASSERT_NE(f.panel, nullptr);
    // Subscribed before the panel is shown, so the count of 1 after the first details also proves
    // that Show sends no such notice itself.
    DetailsShownProbe probe;
    f.Show();
    f.panel->ShowEntryDetails(kButtonA);
    EXPECT_EQ(probe.heard, 1);
    // One more showing adds exactly one, however many texts and lines it fills.
    f.panel->ShowEntryDetails(kButtonB);
    EXPECT_EQ(probe.heard, 2);
}

} // namespace located_entry_test
