/*
 * Drives the collection panels through a fake service layer and checks both what the panel's
 * elements show and what the fake recorded. A fixture installs the fake, gives it four entries
 * with their properties, and builds one panel of a chosen class in a test UI world. Showing the
 * panel fills its list from those entries and hiding it empties the list, so a test shows the
 * panel before it looks up an item. From there, selecting, ticking, activating or sending a notice
 * changes the panel, and the results are read back from its elements, its counts and the fake's
 * logs.
 */
#include "game/client/ui/items/storage/CollectionPanels.h"

#include <gtest/gtest.h>

#include "core/container/Buffer.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "support/gameui/CollectionPanelWorld.h"

namespace collection_panel_test {

// The list is filled in this order, so the hidden entry sits between two listed ones and skipping
// it must not end the filling.
constexpr DID kFirst = 0x79000101, kSecond = 0x79000102, kHiddenEntry = 0x79000103, kThird = 0x79000104;

// Holds the UI world, the fake services and the panel for one test. The services pointer it
// replaces is shared by the whole process, so two fixtures must be destroyed in the reverse order
// of their making.
struct CollectionFixture {
    explicit CollectionFixture(std::uint32_t classId = CommandCollectionPanel::kClassId)
    {
        DefineCollectionProperties();
        // The earlier pointer is kept so that the destructor can put it back.
        previous = SetCollectionServices(&services);
        RegisterGameUIFactories(&ui.World().Manager());
        PropertyCollection first, second, hidden, third;
        // The format specifiers are deliberate: the activation test expects them to arrive
        // unchanged.
        first.SetStringInfo(CommandCollectionPanel::kCommandText, Literal(u"wave %s%n"));
        second.SetStringInfo(CommandCollectionPanel::kCommandText, Literal(u"bow"));
        // This is the one entry the command panel counts as not owned when first filled, which
        // gives 2 owned out of 3 listed.
        second.SetBool(CommandCollectionPanel::kNeedsAcquiring, true);
        hidden.SetBool(0x100063A6, true);
        hidden.SetBool(0x1000648F, true);
        third.SetStringInfo(0x10000B83, Literal(u"Lantern"));
        // The word "glowing" occurs in this name but not in the "Lantern" text, so a search for it
        // can match through the name alone.
        third.SetStringInfo(ScriptedCollectionPanel::kName, Literal(u"Glowing lamp"));
        services.facts = {{kFirst, first}, {kSecond, second}, {kHiddenEntry, hidden}, {kThird, third}};
        services.entries = {kFirst, kSecond, kHiddenEntry, kThird};
        panel = BuildCollectionPanel(ui, classId);
    }
    // The body runs before the members are destroyed, so the global pointer has left the fake by
    // the time the fake goes away.
    ~CollectionFixture() { SetCollectionServices(previous); }
    // Searches the current items one by one for the entry's DataID. Gives nullptr when the panel
    // has no list, when the list is empty because the panel is hidden, or when the entry was left
    // out. Look the item up again after each refill instead of keeping the pointer, since hiding
    // the panel removes the items.
    UIElement* ItemOf(DID entry)
    {
        UIElement_TreeView* list = panel->GetList();
        for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
            // The id is compared only once the property was read; an item without it is passed
            // over.
            DataID id;
            if (list->GetItem(i)->GetDataIDProperty(CollectionPanel::kItemEntry, id) && id.did == entry)
                return list->GetItem(i);
        }
        return nullptr;
    }
    // Sets the tick alone. Call ToggleFilter with the same box afterwards, as the tests do, to
    // have the panel untick the others in its group.
    void Check(UIElementID box, bool on) { panel->FindDescendant(box)->SetBoolProperty(CollectionPanel::kChecked, on); }

    // Must stay declared before the services, whose initializer calls World() on it.
    gameuitest::GameUIElementWorld ui;
    FakeCollectionServices services{ui.World()};
    CollectionServices* previous = nullptr;
    CollectionPanel* panel = nullptr;
};

TEST(CollectionPanels, readTheDataIdsOfAListAndReportAnElementOfAnotherType)
{
    CollectionFixture f;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10009200, PropertyType::Array));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10009201, PropertyType::UInt32));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(0x10009202, PropertyType::Int));
    PropertyValue list(0x10009200);
    PropertyValue a(0x10009201), b(0x10009202), c(0x10009201);
    a.SetUInt(7);
    b.SetInt(8);
    c.SetUInt(9);
    list.Append(a);
    // The mismatched element goes in the middle: 7 is read, 8 makes the result false, and 9 shows
    // that reading carries on past the failure.
    list.Append(b);
    list.Append(c);
    std::vector<DID> out;
    EXPECT_FALSE(ReadDataIdList(list, out)) << "an integer element is no DataID";
    EXPECT_EQ(out, (std::vector<DID>{7, 9})) << "the rest is still read";
}

TEST(CollectionPanels, populateWhenShownEmptyCountingOwnedAndListedEntriesOnce)
{
    CollectionFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.panel->SetShownOnScreen(true);
    EXPECT_EQ(f.panel->GetList()->GetItemCount(), 3) << "the hidden entry gets no item";
    EXPECT_EQ(f.panel->GetListedCount(), 3u);
    // The first and third entries count as owned; the second needs acquiring and does not.
    EXPECT_EQ(f.panel->GetOwnedCount(), 2u) << "entries that need no acquiring are owned";
    EXPECT_EQ(f.ItemOf(kSecond)->FindDescendant(CollectionPanel::kNotOwnedOverlay)->IsVisible(), true);
    // The label shows the entry's text; the item's tooltip stays its own.
    auto* label = dynamic_cast<UIElement_Text*>(f.ItemOf(kSecond)->FindDescendant(CollectionPanel::kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->GetText().Equals(RefWString(u"bow"), true));
    EXPECT_TRUE(label->GetTooltipText().IsEmpty()) << "the label's text went to its tooltip";
    f.panel->SetShownOnScreen(true);
    EXPECT_EQ(f.panel->GetList()->GetItemCount(), 3) << "a second show does not add items twice";
    f.panel->SetShownOnScreen(false);
    EXPECT_EQ(f.panel->GetList()->GetItemCount(), 0);
    // Three calls so far, show, show and hide, give only two announcements, because showing an
    // already shown panel is not a change.
    EXPECT_EQ(f.services.announced, (std::vector<bool>{true, false}));
    auto* command = dynamic_cast<CommandCollectionPanel*>(f.panel);
    f.panel->SetShownOnScreen(true);
    // The list was emptied by hiding, so the panel is shown again first. Acquiring the second
    // entry then takes the count from 2 to 3 and removes its overlay.
    command->OnEntryAcquired(kSecond);
    EXPECT_EQ(f.panel->GetOwnedCount(), 3u);
    EXPECT_FALSE(f.ItemOf(kSecond)->FindDescendant(CollectionPanel::kNotOwnedOverlay)->IsVisible());
}

TEST(CollectionPanels, keepAtMostOneTickedBoxPerGroupAndFilterByThem)
{
    CollectionFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.panel->SetShownOnScreen(true);
    for (DID entry : {kFirst, kSecond, kThird}) EXPECT_FALSE(f.panel->Hidden(f.ItemOf(entry))) << "nothing ticked";
    f.Check(0x10003D6E, true);
    f.panel->ToggleFilter(0x10003D6E);
    EXPECT_TRUE(f.panel->Hidden(f.ItemOf(kSecond))) << "owned only";
    // This box is the opposite choice in the same group: it keeps the entry not owned and hides an
    // owned one.
    f.Check(0x10003D71, true);
    f.panel->ToggleFilter(0x10003D71);
    EXPECT_FALSE(f.panel->IsChecked(0x10003D6E)) << "ticking the second box of a group unticks the first";
    EXPECT_TRUE(f.panel->Hidden(f.ItemOf(kFirst)));
    EXPECT_FALSE(f.panel->Hidden(f.ItemOf(kSecond)));
    // A box from another group is ticked and then unticked, to show that neither step reaches the
    // tick left in the first group.
    f.Check(0x10003D73, true);
    f.panel->ToggleFilter(0x10003D73);
    f.Check(0x10003D73, false);
    f.panel->ToggleFilter(0x10003D73);
    EXPECT_TRUE(f.panel->IsChecked(0x10003D71)) << "unticking leaves the other groups";
    EXPECT_EQ(f.panel->GroupOf(0x10003D7D), 2);
    // A box that belongs to no group gives -1, so check the result before using it as an index.
    EXPECT_EQ(f.panel->GroupOf(0x12345678), -1);

    // The ticks are cleared before searching, so that the text alone decides what is hidden below.
    f.panel->ResetFilters();
    EXPECT_FALSE(f.panel->IsChecked(0x10003D71));
    auto* search = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(0x10003D82));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetCharacterFilter(), &NameCharFilter128) << "the search box takes a name's characters";
    search->SetLiteralText(RefWString(u"bow"));
    EXPECT_TRUE(f.panel->Hidden(f.ItemOf(kFirst)));
    EXPECT_FALSE(f.panel->Hidden(f.ItemOf(kSecond)));
}

TEST(CollectionPanels, activatingACommandEntrySendsItsTextAfterASlashAndNothingElse)
{
    CollectionFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.panel->SetShownOnScreen(true);
    f.panel->Activate(f.ItemOf(kFirst));
    // A null item is ignored, which leaves the single line sent by the call before.
    f.panel->Activate(nullptr);
    ASSERT_EQ(f.services.lines.size(), 1u);
    EXPECT_EQ(f.services.lines[0], u"/wave %s%n") << "the text is an argument, never a format";
}

// The details view previews the entry in the normal model view, or in the alternate one when
// only the entry's second script is set; it stops the script it ran before running another, and
// when the panel hides.
TEST(CollectionPanels, previewAnEntrysScriptInItsViewStoppingTheOneBefore)
{
    CollectionFixture f;
    ASSERT_NE(f.panel, nullptr);
    constexpr std::uint32_t kWave = 0x13000001, kBow = 0x13000002;
    constexpr std::uint32_t kRole = 0x10000077;
    // Only the first entry gets a role, so the normal view can later show both an entry's own role
    // and the default.
    f.services.facts[kFirst].SetEnum(CommandCollectionPanel::kEntryRole, kRole);
    f.panel->SetShownOnScreen(true);
    using C = CommandCollectionPanel;
    UIElement* normal = f.panel->FindDescendant(C::kNormalView);
    UIElement* alternate = f.panel->FindDescendant(C::kAlternateView);
    ASSERT_TRUE(normal != nullptr && alternate != nullptr);
    // Scripts are run and stopped by entity, so these ids tell which view a logged run or stop
    // belongs to.
    const InstanceID normalEntity = f.services.ModelEntity(normal), alternateEntity = f.services.ModelEntity(alternate);
    // Filling the list shows the player in both views, the normal one shown.
    EXPECT_EQ(f.services.appearances, (std::vector<UIElementID>{C::kNormalView, C::kAlternateView}));
    EXPECT_EQ(f.services.marks, (std::vector<std::pair<InstanceID, bool>>{{normalEntity, false}, {alternateEntity, true}}));
    std::uint32_t role = 0;
    EXPECT_TRUE(normal->GetEnumProperty(C::kModelRole, role));
    EXPECT_EQ(role, C::kPlayerRole);
    EXPECT_TRUE(normal->IsVisible());
    EXPECT_FALSE(alternate->IsVisible());

    // The scripts are set on the items, which exist only while the list is filled, and before the
    // selection that reads them. The first entry has script A and uses the normal view; the second
    // has only script B and uses the alternate one.
    f.ItemOf(kFirst)->SetEnumProperty(C::kScriptA, kWave);
    f.ItemOf(kSecond)->SetEnumProperty(C::kScriptB, kBow);
    f.panel->GetList()->SetCurrentItem(f.ItemOf(kFirst), true);
    EXPECT_EQ(f.services.runs, (std::vector<std::pair<InstanceID, std::uint32_t>>{{normalEntity, kWave}}));
    EXPECT_TRUE(normal->GetEnumProperty(C::kModelRole, role));
    EXPECT_EQ(role, kRole) << "the normal view takes the entry's role";
    auto* command = dynamic_cast<CommandCollectionPanel*>(f.panel);
    EXPECT_EQ(command->GetPreviewScriptEntity(), normalEntity);

    f.panel->GetList()->SetCurrentItem(f.ItemOf(kSecond), true);
    EXPECT_EQ(f.services.stops, (std::vector<InstanceID>{normalEntity})) << "the first preview stops first";
    ASSERT_EQ(f.services.runs.size(), 2u);
    EXPECT_EQ(f.services.runs[1], (std::pair<InstanceID, std::uint32_t>{alternateEntity, kBow}));
    EXPECT_TRUE(alternate->IsVisible());
    EXPECT_FALSE(normal->IsVisible());

    f.panel->GetList()->SetCurrentItem(f.ItemOf(kThird), true);
    EXPECT_EQ(f.services.runs.size(), 2u) << "an entry without a script runs none";
    EXPECT_TRUE(normal->GetEnumProperty(C::kModelRole, role));
    EXPECT_EQ(role, C::kDefaultRole) << "an entry without a role gives the default";
    f.panel->GetList()->SetCurrentItem(f.ItemOf(kFirst), true);
    f.panel->SetShownOnScreen(false);
    // The three stops are first to second, second to third, and the final hide. Going from the
    // third entry back to the first adds none, because no script was running.
    EXPECT_EQ(f.services.stops.size(), 3u) << "hiding the panel stops the running preview";
    EXPECT_EQ(command->GetPreviewScriptEntity(), kInvalidEntityInstanceID);
}

// A pressed entry's details show its title and its command text; the next filling of the list
// starts the details over with the collection's header and no command text.
TEST(CollectionPanels, theDetailsShowThePressedEntryAndStartOverWhenTheListIsFilledAgain)
{
    CollectionFixture f;
    ASSERT_NE(f.panel, nullptr);
    f.services.facts[kSecond].SetStringInfo(CommandCollectionPanel::kDetailTitle, Literal(u"A deep bow"));
    f.panel->SetShownOnScreen(true);
    auto* header = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(CollectionPanel::kHeaderText));
    auto* detail = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(CollectionPanel::kDetailText));
    ASSERT_TRUE(header != nullptr && detail != nullptr);
    // Read before an entry is selected, since selecting one replaces this text with the entry's
    // title.
    const RefWString collectionHeader = header->GetText();
    EXPECT_TRUE(detail->GetText().IsEmpty());
    f.panel->GetList()->SetCurrentItem(f.ItemOf(kSecond), true);
    EXPECT_TRUE(header->GetText().Equals(RefWString(u"A deep bow"), true));
    EXPECT_TRUE(detail->GetText().Equals(RefWString(u"bow"), true));
    // Hiding first is what forces a new filling; a second show on its own leaves the items as they
    // are.
    f.panel->SetShownOnScreen(false);
    f.panel->SetShownOnScreen(true);
    EXPECT_TRUE(header->GetText().Equals(collectionHeader, true)) << "the header is the collection's again";
    EXPECT_TRUE(detail->GetText().IsEmpty()) << "the command text of the entry before";
}

// A view that is a model preview panel (as the layouts name the views) is turned back to the
// front each time the details show an entry.
TEST(CollectionPanels, theDetailsTurnAPreviewPanelViewBackToTheFront)
{
    CollectionFixture f;
    // The fixture's own panel was built without preview panel views, so it is discarded and
    // replaced by one built with them. The services and entries stay in place.
    f.panel->DestroyLater();
    f.panel = BuildCollectionPanel(f.ui, CommandCollectionPanel::kClassId, true);
    ASSERT_NE(f.panel, nullptr);
    f.panel->SetShownOnScreen(true);
    auto* normal = dynamic_cast<ModelPreviewPanel*>(f.panel->FindDescendant(CommandCollectionPanel::kNormalView));
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(normal->GetPreview(), nullptr);
    // Starts from a heading other than zero, so that the zero below can only come from the
    // selection.
    normal->SetHeading(90.0f);
    f.panel->GetList()->SetCurrentItem(f.ItemOf(kFirst), true);
    EXPECT_EQ(normal->GetHeading(), 0.0f);
    std::uint32_t role = 0;
    // Here the role is set on the preview inside the panel, whereas a plain view carries it
    // itself.
    EXPECT_TRUE(normal->GetPreview()->GetEnumProperty(CommandCollectionPanel::kModelRole, role))
        << "the panel's preview takes the entry's role";
}

TEST(CollectionPanels, scriptedEntriesMatchTheSearchByTheirNameToo)
{
    CollectionFixture f(ScriptedCollectionPanel::kClassId);
    ASSERT_NE(f.panel, nullptr);
    auto* scripted = dynamic_cast<ScriptedCollectionPanel*>(f.panel);
    // Each pair is a record kind and an entry. Only the pair with 145 counts, so one entry is
    // owned, and the first entry is not, although the command panel would count it as owned.
    scripted->OnOwnedSet(1, {{145, kThird}, {3, kFirst}});
    f.panel->SetShownOnScreen(true);
    EXPECT_EQ(f.panel->GetOwnedCount(), 1u);
    EXPECT_TRUE(scripted->IsOwned(kThird));
    EXPECT_FALSE(scripted->IsOwned(kFirst)) << "only records of kind 145";
    auto* search = dynamic_cast<UIElement_Text*>(f.panel->FindDescendant(0x1000406D));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->GetCharacterFilter(), &NameCharFilter128) << "the search box takes a name's characters";
    // The lower-case text finds "Glowing lamp", so the match ignores case.
    search->SetLiteralText(RefWString(u"glowing"));
    EXPECT_FALSE(f.panel->Hidden(f.ItemOf(kThird))) << "found in its name only";
    EXPECT_TRUE(f.panel->Hidden(f.ItemOf(kFirst)));
    f.panel->Activate(f.ItemOf(kThird));
    // Activating a scripted entry hands over its id, not a line of text.
    EXPECT_EQ(f.services.scripted, std::vector<DID>{kThird});
}

// The owned set is the local player's record notice of mode 1: a record's word is its kind and
// its first DataID the entry. Another entity's notice and another mode change nothing; a shown
// panel lists its entries again with the new owners.
TEST(CollectionPanels, theScriptedPanelTakesItsOwnedSetFromThePlayersRecordNotice)
{
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = entities.Make(0x5000000000000201ull);
    WorldEntity* other = entities.Make(0x5000000000000202ull);
    // The local player is set before the panel is built, and these locals are declared ahead of
    // the fixture so that they outlive it.
    entities.SetLocalPlayer(player);
    CollectionFixture f(ScriptedCollectionPanel::kClassId);
    ASSERT_NE(f.panel, nullptr);
    auto* scripted = dynamic_cast<ScriptedCollectionPanel*>(f.panel);
    f.panel->UpdateChildren();
    f.panel->SetShownOnScreen(true);
    ASSERT_EQ(f.panel->GetOwnedCount(), 0u);
    Buffer<ScriptRecord455> records;
    ScriptRecord455 owned, otherKind;
    owned.dataId1 = kThird;
    owned.word = ScriptedCollectionPanel::kOwnedRecordKind;
    otherKind.dataId1 = kFirst;
    otherKind.word = 3;
    ASSERT_TRUE(records.Add(owned));
    ASSERT_TRUE(records.Add(otherKind));
    // The cast changes only the pointer's type. The buffer remains owned here and has to live
    // through the three sends.
    auto* list = reinterpret_cast<NoticeObjectList*>(&records);
    // The two notices that must be ignored go first; once the valid one has made the entry owned,
    // they could no longer show that they change nothing.
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(other), 1, list);
    EXPECT_FALSE(scripted->IsOwned(kThird)) << "another entity's records";
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 2, list);
    EXPECT_FALSE(scripted->IsOwned(kThird)) << "mode 2";
    ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), 1, list);
    EXPECT_TRUE(scripted->IsOwned(kThird));
    EXPECT_FALSE(scripted->IsOwned(kFirst)) << "a record of another kind";
    EXPECT_EQ(f.panel->GetOwnedCount(), 1u) << "the shown list is filled again";
}

TEST(CollectionPanels, fitAsManyColumnsAsItemsGoAcrossTheGridAndTwoWithoutAnItemWidth)
{
    // If whole items are counted without gaps, a grid 240 wide holds four of width 60 and two of
    // width 100. A width of 0 cannot be divided by, so it falls back to two columns. The width of
    // 60 shows that the count is really worked out and is not just the fallback.
    for (const auto& [width, columns] : {std::pair{100, 2}, std::pair{0, 2}, std::pair{60, 4}}) {
        CollectionFixture f;
        // The width has to be set before UpdateChildren, which works out the columns.
        f.services.itemWidth = width;
        f.panel->UpdateChildren();
        std::int32_t shown = 0;
        EXPECT_TRUE(f.panel->GetList()->GetIntProperty(514, shown));
        EXPECT_EQ(shown, columns) << width;
    }
}

// The details' link element takes the entry's stat-tree link through its class's link
// operation; an element of another class is left alone.
TEST(CollectionPanels, theDetailsLinkReachesTheLinkElementsOwnLinkOperation)
{
    struct LinkTarget : DataLinkTarget {
        void ApplyStatTreeLink(std::uint32_t link) override { statTree = link; }
        // Does nothing, so a link sent through the wrong operation leaves statTree at 0 and the
        // check fails.
        void ApplyEnumerationLink(std::uint32_t) override {}
        std::uint32_t statTree = 0;
    };
    // The element and the link target are separate bases, so a service given only a UIElement
    // pointer must find the target from the object's run-time type.
    struct LinkElement final : UIElement, LinkTarget {
        using UIElement::UIElement;
    };
    ElementDesc desc;
    LinkElement link(nullptr, desc);
    CollectionServices services;
    services.ApplyStatTreeLink(&link, 0x7A000042);
    EXPECT_EQ(link.statTree, 0x7A000042u);
    // Neither a plain element nor a null pointer has a link operation; these two calls pass by
    // simply returning.
    UIElement plain(nullptr, desc);
    services.ApplyStatTreeLink(&plain, 0x7A000043);
    services.ApplyStatTreeLink(nullptr, 0x7A000044);
}

} // namespace collection_panel_test
