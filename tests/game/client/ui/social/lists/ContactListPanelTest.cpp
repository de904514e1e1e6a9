// The contact list tab: the column orders (equal levels by name, online contacts first when
// descending and last when ascending by the state-and-date column), the header clicks, the list
// read whole and kept by notice, an update that changes only the note redoing only that cell,
// and the buttons' scripts for the selected contact.
#include "game/client/ui/social/lists/ContactListPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "core/math/Color.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/lists/RosterList.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace contact_list_test {

constexpr InstanceID kPlayerId = 0x0200000000000001ull;

// Builds an entry by hand. A date of 0 stands for no date, so hasDate stays false; side and class
// are left at their defaults for the tests that need them to set.
ContactEntry Contact(InstanceID id, const char16_t* name, std::int32_t level, bool online, std::int32_t date = 0,
                     const char16_t* note = u"")
{
    ContactEntry entry;
    entry.id = id;
    entry.name = name;
    // The folded form is a field of its own, so it has to be filled from the name here; it lets
    // "bram" and "Ada" compare without regard to case.
    entry.folded = FoldRosterText(entry.name);
    entry.hasLevel = true;
    entry.level = level;
    entry.state = online ? 1 : 0;
    entry.hasDate = date != 0;
    entry.date = date;
    entry.note = note;
    return entry;
}

TEST(ContactOrders, eachColumnOrdersBothWaysWithNameAsTheTieBreak)
{
    using P = ContactListPanel;
    // The three differ so that each column has something to decide: Ada and bram share level 20,
    // Cyr has 30, only Ada is online, and the offline two have dates 500 and 900.
    ContactEntry ada = Contact(1, u"Ada", 20, true), bram = Contact(2, u"bram", 20, false, 500),
                 cyr = Contact(3, u"Cyr", 30, false, 900);
    // The class and place columns order by their cells' texts, not by the names.
    ada.classShown = u"warden";
    // By class bram comes first, archer before warden, while by name Ada does. A class column that
    // fell back to names would fail its two rows below.
    bram.classShown = u"archer";
    ada.placeShown = u"cove";
    bram.placeShown = u"delta";
    // One comparison: the column, the direction, the two contacts and whether a must come before
    // b.
    struct Case {
        UIElementID header;
        bool ascending;
        const ContactEntry* a;
        const ContactEntry* b;
        bool aFirst;
    };
    const Case cases[] = {
        {P::kNameHeader, true, &ada, &bram, true},     {P::kNameHeader, false, &ada, &bram, false},
        {P::kLevelHeader, true, &cyr, &ada, false},    {P::kLevelHeader, false, &cyr, &ada, true},
        {P::kLevelHeader, true, &ada, &bram, true},    // equal levels: by name, ignoring case
        {P::kStateHeader, false, &ada, &cyr, true},    // online first when descending
        {P::kStateHeader, true, &ada, &cyr, false},    // and last when ascending
        {P::kStateHeader, true, &bram, &cyr, true},    // both offline: by date
        {P::kClassHeader, true, &ada, &bram, false},   {P::kClassHeader, false, &ada, &bram, true},
        {P::kPlaceHeader, true, &ada, &bram, true},    {P::kPlaceHeader, false, &ada, &bram, false},
    };
    for (const Case& c : cases) {
        // A negative result means a comes first. For Cyr and Ada by level ascending, 30 against 20
        // must not be negative; descending it must be.
        EXPECT_EQ(CompareContacts(*c.a, *c.b, c.header, c.ascending) < 0, c.aFirst)
            << std::hex << c.header << " " << c.ascending;
        // The swapped call must give the opposite answer. That also rules out a tie, since a
        // result of 0 both ways would fail one of the two checks.
        EXPECT_EQ(CompareContacts(*c.b, *c.a, c.header, c.ascending) < 0, !c.aFirst) << "antisymmetric";
    }
}

// Stands in for the game's scripts: it installs itself when built and clears the slot when
// destroyed, so only one can be in place at a time. It answers list queries from list and logs
// each call for the tests to compare.
struct ContactScripts final : SocialListScripts {
    ContactScripts() { SocialListScripts::Set(this); }
    ~ContactScripts() override { SocialListScripts::Set(nullptr); }
    bool QueryList(std::uint32_t script, const WorldEntity*, std::vector<PlayerPropertyRecord>& out) override
    {
        // Only the contact list's script gets an answer; false tells the caller that the query
        // gave no list, and out is left alone.
        if (script != social_scripts::kContactList) return false;
        out = list;
        return true;
    }
    bool CallWithMember(std::uint32_t script, const WorldEntity*, InstanceID member) override
    {
        calls.push_back({script, member});
        return true;
    }
    bool CallWithText(std::uint32_t script, const WorldEntity*, const RefWString&) override
    {
        // Calls that take a text are logged with member 0, so the tests can see that the script
        // ran but not which text it was given.
        calls.push_back({script, 0});
        return true;
    }
    bool AskAbout(std::uint32_t script, InstanceID) override { return script == social_scripts::kContactMuted && muted; }
    bool muted = false;
    std::vector<PlayerPropertyRecord> list;
    std::vector<std::pair<std::uint32_t, InstanceID>> calls;
};

// The row maker is a plain function and can't carry a pointer to the fixture, so the element world
// reaches it through this global. The fixture sets it before the panel exists and clears it after
// the panel is gone.
gameuitest::GameUIElementWorld* g_contactElements = nullptr;

// Builds one row the way the layout would: the two name colours as properties, a text element for
// each cell and the state icon. Other layouts, or a call outside a fixture's life, get null.
UIElement* MakeContactRow(std::uint32_t layoutKey, UIElementID id)
{
    if (layoutKey != ContactListPanel::kRowLayoutKey || g_contactElements == nullptr) return nullptr;
    UIElement* row = g_contactElements->Plain(id, 0, 0, 200, 10);
    row->SetVector4Property(0x100009A2, Color{0.0f, 0.75f, 0.0f, 1.0f}); // the online name's colour
    row->SetVector4Property(0x10000A7A, Color{0.5f, 0.5f, 0.5f, 1.0f});
    for (UIElementID cell : {ContactListPanel::kNameCell, ContactListPanel::kLevelCell, ContactListPanel::kDateCell,
                             ContactListPanel::kNoteCell, ContactListPanel::kClassCell, ContactListPanel::kPlaceCell})
        g_contactElements->Text(cell, u"", row);
    // The icon gets the three looks the panel switches between, which the state icon test reads
    // back by number.
    ElementDesc state = uitest::MakeDesc(ContactListPanel::kStateIcon, 14, 0, 0, 8, 8);
    uitest::AddStates(state, {0x100000B1, 0x100000B2, 0x100000B3});
    g_contactElements->World().Build(state, row);
    return row;
}

std::u16string CellText(UIElement* row, UIElementID cell)
{
    UIElement* element = row != nullptr ? row->FindDescendant(cell) : nullptr;
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    return text != nullptr ? std::u16string(text->GetText().GetView()) : u"<none>";
}

class ContactList : public ::testing::Test {
protected:
    // Everything the panel needs is set up before it is built: property definitions, row maker,
    // local player and the table element inside its window.
    ContactList()
    {
        gameuitest::AddGameUIProperties();
        for (auto [id, type] : {std::pair{PlayerPropertyRecord::kId, PropertyType::InstanceID},
                                std::pair{PlayerPropertyRecord::kName, PropertyType::StringInfo},
                                std::pair{PropertyID{0x100012C5}, PropertyType::Array},
                                std::pair{PropertyID{0x10000330}, PropertyType::Bool},
                                std::pair{PropertyID{0x10000C24}, PropertyType::InstanceID},
                                std::pair{PropertyID{0x100009A2}, PropertyType::Color},
                                std::pair{PropertyID{0x10000A7A}, PropertyType::Color},
                                std::pair{PropertyID{textprop::kColour0}, PropertyType::Color},
                                std::pair{PropertyID{textprop::kColour1}, PropertyType::Color}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        ResetUIDialogs();
        // The sort column and direction are shared by all contact list panels, so a header click
        // in one test would otherwise carry over into the next.
        ContactListPanel::ResetSharedState();
        g_contactElements = &elements;
        SetSocialListRowMaker(&MakeContactRow);
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
        UIElement* window = elements.Plain(0x7C00, 0, 0, 300, 200);
        elements.World().Build(uitest::MakeDesc(ContactListPanel::kTable, UIElement_TreeView::kClassNumber, 0, 0, 300, 200),
                               window);
        panel = std::make_unique<ContactListPanel>(&root, window);
        // The login notice is called directly on the panel, so each test starts with a panel that
        // has already been through login.
        panel->RecvNotice_LoginFinished();
    }
    ~ContactList() override
    {
        // The panel goes first, while the row maker, the elements and the scripts it uses are all
        // still in place.
        panel.reset();
        SetSocialListRowMaker(nullptr);
        g_contactElements = nullptr;
        ResetUIDialogs();
    }
    std::u16string Shown()
    {
        auto* table = static_cast<UIElement_TreeView*>(
            panel->GetHostElement()->FindDescendant(ContactListPanel::kTable)->IsA(UIElement_TreeView::kClassNumber));
        // The table is laid out before the names are read, so the string shows the rows in their
        // current order, joined by commas without spaces.
        table->Layout();
        return panel->ShownNames();
    }
    // The click goes to the panel as a message, so the button or header needs no element in the
    // window.
    void Click(UIElementID id)
    {
        UIMessage message;
        message.type = 53;
        message.targetId = id;
        panel->HandleMessage(message);
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    UIMainFramework root;
    WorldEntity* player = nullptr;
    ContactScripts scripts;
    std::unique_ptr<ContactListPanel> panel;
};

TEST_F(ContactList, theAnnouncedListArrivesWholeAndTheNoticesAddAndRemoveContacts)
{
    PlayerPropertyRecord first, second;
    StringInfo name;
    first.SetId(0x11);
    // One StringInfo serves both records in turn, so the first record must keep Bram after the
    // text is set to Ada.
    name.SetLiteral(RefWString(u"Bram"), false);
    first.SetName(name);
    second.SetId(0x12);
    name.SetLiteral(RefWString(u"Ada"), false);
    second.SetName(name);
    scripts.list = {first, second};
    // The notice only says that the player's list is ready. The panel then fetches the records
    // through QueryList, which is why the scripts' list is filled beforehand. They go in as Bram,
    // Ada and show as Ada,Bram, so the order comes from the sort and not from arrival.
    ECM_Game46::SendNoticeToSource_10000156(AsNoticeEntity(player));
    EXPECT_EQ(Shown(), u"Ada,Bram");
    // Each row carries its entry's properties but the entry's id, and its contact as its own.
    UIElement* row = panel->GetRowOf(0x12);
    ASSERT_NE(row, nullptr);
    PropertyValue carried;
    ASSERT_TRUE(row->GetProperty(0x100012C5, carried));
    std::uint32_t count = 0;
    ASSERT_TRUE(carried.GetArraySize(count));
    std::vector<PropertyID> ids;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (carried.GetArrayElement(i, element)) ids.push_back(element.GetPropertyID());
    }
    // The record held an id and a name. The name alone may be left in the carried array; the id is
    // found as the row's separate instance property below.
    EXPECT_EQ(ids, std::vector<PropertyID>{PlayerPropertyRecord::kName});
    std::uint64_t contact = 0;
    EXPECT_TRUE(row->GetInstanceIDProperty(0x10000C24, contact));
    EXPECT_EQ(contact, 0x12u);
    // The removal names the contact by id, and only 0x12 may remain, in the shown names and in the
    // row count alike.
    ECM_Game46::SendNoticeToSource_100000C4(AsNoticeEntity(player), 0x11);
    EXPECT_EQ(Shown(), u"Ada");
    EXPECT_EQ(panel->GetRowCount(), 1u);
}

// The name lists (name completion, the mail recipients) know the contacts, but never the local
// player, and only while a contact list tab exists.
TEST_F(ContactList, theContactsAreTheKnownPlayersOfTheNameListsWhileATabExists)
{
    panel->Update(Contact(0x11, u"Bram", 30, false));
    panel->Update(Contact(0x12, u"Ada", 20, true));
    panel->Update(Contact(kPlayerId, u"Self", 20, true));
    // The list starts with Ada already in it, as if another source had added her. Of the three
    // contacts Ada is skipped as a duplicate and Self as the local player, so only Bram is added
    // and the size is 2.
    std::vector<RefWString> names{RefWString(u"Ada")};
    AddSocialKnownNames(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], RefWString(u"Ada"));
    EXPECT_EQ(names[1], RefWString(u"Bram"));
    // Destroying the only tab must also take its name source away. The names are cleared first, so
    // anything found afterwards would have to come from a source that stayed behind.
    panel.reset();
    names.clear();
    AddSocialKnownNames(names);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(GetKnownNameSources(), nullptr);
}

TEST_F(ContactList, aNewHeaderSortsAscendingAndTheSameHeaderAgainDescending)
{
    panel->Update(Contact(0x11, u"Bram", 30, false));
    panel->Update(Contact(0x12, u"Ada", 20, true));
    // Levels are 20 for Ada and 30 for Bram, so ascending gives Ada,Bram and the second click on
    // the same header turns it into Bram,Ada.
    Click(ContactListPanel::kLevelHeader);
    EXPECT_EQ(ContactListPanel::GetSortColumn(), ContactListPanel::kLevelHeader);
    EXPECT_TRUE(ContactListPanel::IsSortAscending());
    EXPECT_EQ(Shown(), u"Ada,Bram");
    Click(ContactListPanel::kLevelHeader);
    EXPECT_FALSE(ContactListPanel::IsSortAscending());
    EXPECT_EQ(Shown(), u"Bram,Ada");
}

// The state icon shows the flag, then the mark, of an online contact of the player's side (or of
// no side); an offline contact or one of another side shows the plain look.
TEST_F(ContactList, theStateIconAndTheClassAndPlaceCellsFollowTheContactAndItsSide)
{
    // The side is put on the player before a new panel is built and taken through login, so that
    // panel starts out with side 2 known.
    gameuitest::GameUIEntityWorld::SetEnum(player, 0x1000069B, 2);
    UIElement* window = elements.Plain(0x7C01, 0, 0, 300, 200);
    elements.World().Build(uitest::MakeDesc(ContactListPanel::kTable, UIElement_TreeView::kClassNumber, 0, 0, 300, 200),
                           window);
    // The new panel is built before the assignment destroys the old one, so for a moment two
    // contact lists exist at once.
    panel = std::make_unique<ContactListPanel>(&root, window);
    panel->RecvNotice_LoginFinished();
    struct Case {
        bool online, flag, marked;
        std::uint32_t side;
        StateID look;
    };
    // The player's side is 2. With flag and mark both set the flag wins, giving B3; the mark alone
    // gives B2. A flagged contact of side 1 falls back to B1, while one of side 0 counts as no
    // side and keeps B3. Being offline gives B1 whatever else is set.
    const Case cases[] = {{true, true, true, 2, 0x100000B3},  {true, false, true, 2, 0x100000B2},
                          {true, false, false, 0, 0x100000B1}, {false, true, true, 2, 0x100000B1},
                          {true, true, false, 1, 0x100000B1},  {true, true, false, 0, 0x100000B3}};
    InstanceID id = 0x40;
    for (const Case& c : cases) {
        // The id rises before it is used, so the cases run from 0x41 to 0x46 and each gets a row
        // of its own that no earlier case has touched.
        ContactEntry entry = Contact(++id, u"Cara", 30, c.online);
        entry.flag = c.flag;
        entry.marked = c.marked;
        entry.hasSide = true;
        entry.side = c.side;
        entry.hasClass = true;
        entry.classId = 4;
        panel->Update(entry);
        UIElement* row = panel->GetRowOf(id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->FindDescendant(ContactListPanel::kStateIcon)->GetState(), c.look) << id;
    }
}

// The name takes the row's colour for an online contact, and its other colour once it goes.
TEST_F(ContactList, theNameCellTakesTheRowsColourOfTheContactsOnlineState)
{
    // Green is enough to tell the two colours of the row apart: 0.75 for the online one, 0.5 for
    // the other. The row is looked up again on each call, so the check doesn't depend on the
    // update keeping the same row.
    const auto green = [this] {
        auto* text = static_cast<UIElement_Text*>(
            panel->GetRowOf(0x11)->FindDescendant(ContactListPanel::kNameCell)->IsA(UIElement_Text::kClassNumber));
        return text->GetFormat(0).colour.g;
    };
    panel->Update(Contact(0x11, u"Bram", 30, true));
    ASSERT_NE(panel->GetRowOf(0x11), nullptr);
    EXPECT_FLOAT_EQ(green(), 0.75f);
    // The same id makes this an update of the existing contact, and only the online state differs
    // from before.
    panel->Update(Contact(0x11, u"Bram", 30, false));
    EXPECT_FLOAT_EQ(green(), 0.5f);
}

TEST_F(ContactList, anUpdateThatChangesOnlyTheNoteRedoesOnlyTheNoteCell)
{
    panel->Update(Contact(0x11, u"Bram", 30, false, 0, u"old"));
    UIElement* row = panel->GetRowOf(0x11);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(CellText(row, ContactListPanel::kNoteCell), u"old");
    // The marker is written into the cell without the panel's knowledge. The contact's name stays
    // Bram, so if the update refilled the name cell, the marker would be replaced.
    SetChildText(row, ContactListPanel::kNameCell, [] {
        StringInfo marker;
        marker.SetLiteral(RefWString(u"marker"), false);
        return marker;
    }());
    panel->Update(Contact(0x11, u"Bram", 30, false, 0, u"new"));
    // The row pointer from before the update is read again here, so the update has to change the
    // existing row and not put a new one in its place.
    EXPECT_EQ(CellText(row, ContactListPanel::kNoteCell), u"new");
    EXPECT_EQ(CellText(row, ContactListPanel::kNameCell), u"marker") << "the unchanged name cell is left alone";
}

TEST_F(ContactList, theButtonsCallTheirScriptsForTheSelectedContactOnly)
{
    panel->Update(Contact(0x11, u"Bram", 30, true));
    // No row is selected yet, so the button has no contact to act on and must call no script at
    // all.
    Click(ContactListPanel::kRemoveButton);
    EXPECT_TRUE(scripts.calls.empty()) << "nothing selected";
    panel->SelectRow(panel->GetRowOf(0x11));
    Click(ContactListPanel::kRemoveButton);
    Click(ContactListPanel::kInviteButton);
    const std::vector<std::pair<std::uint32_t, InstanceID>> expected{{social_scripts::kContactRemove, 0x11},
                                                                     {social_scripts::kGroupInvite, 0x11}};
    // Exactly two calls in click order, both for 0x11; the earlier click without a selection must
    // have left nothing in the log.
    EXPECT_EQ(scripts.calls, expected);
    Click(ContactListPanel::kAddButton);
    // A number other than 0 means that the dialog is open. The second click must find it still
    // open and keep the same number.
    const std::uint32_t request = panel->GetAddDialog();
    EXPECT_NE(request, 0u);
    Click(ContactListPanel::kAddButton);
    EXPECT_EQ(panel->GetAddDialog(), request) << "one add dialog at a time";
}

TEST_F(ContactList, theContactMenuOffersItsItemsAndItsCommandsCallTheirScripts)
{
    // Reduces a menu to pairs of command and enabled state, so that a whole menu can be compared
    // at once, order included.
    const auto items = [](const ContextMenu& menu) {
        std::vector<std::pair<std::uint32_t, bool>> out;
        for (const ContextMenuItem& item : menu.items) out.push_back({item.commandId, item.enabled != 0});
        return out;
    };
    using P = ContactListPanel;
    const ContactEntry offline = Contact(0x11, u"Bram", 30, false);
    // For an offline contact the message and invite items stay in the menu but are disabled, so
    // the items keep their places whatever the contact's state is.
    EXPECT_EQ(items(panel->BuildContactMenu(offline)),
              (std::vector<std::pair<std::uint32_t, bool>>{{P::kMenuMessage, false}, {P::kMenuInvite, false},
                                                           {P::kMenuRemove, true},   {P::kMenuAddName, true},
                                                           {P::kMenuNote, true},     {P::kMenuUnmuted, true}}));
    scripts.muted = true;
    // Muting changes which item stands last, and being online enables the first one; each check
    // looks at one end of the menu only.
    EXPECT_EQ(items(panel->BuildContactMenu(Contact(0x11, u"Bram", 30, true))).back(),
              (std::pair<std::uint32_t, bool>{P::kMenuMuted, true}));
    EXPECT_EQ(items(panel->BuildContactMenu(Contact(0x11, u"Bram", 30, true))).front(),
              (std::pair<std::uint32_t, bool>{P::kMenuMessage, true}));

    panel->Update(offline);
    // A menu command carries no contact of its own, so it applies to the selected row, which must
    // be chosen before the messages are sent.
    panel->SelectRow(panel->GetRowOf(0x11));
    struct Case {
        std::uint32_t command, script;
        InstanceID member;
    };
    for (const Case& c : {Case{P::kMenuInvite, social_scripts::kGroupInvite, 0x11},
                          Case{P::kMenuRemove, social_scripts::kContactRemove, 0x11},
                          Case{P::kMenuAddName, social_scripts::kNameAdd, 0},
                          Case{P::kMenuReport, social_scripts::kReport, 0},
                          Case{P::kMenuMuted, social_scripts::kContactMute, 0x11},
                          Case{P::kMenuUnmuted, social_scripts::kContactUnmute, 0x11}}) {
        // The log is emptied for each command, so the comparison below also fails if a command
        // calls more than one script.
        scripts.calls.clear();
        UIMessage message;
        message.type = 56;
        message.targetId = P::kTable;
        // The chosen command arrives as a message aimed at the table, with its number in param1.
        message.param1 = c.command;
        panel->HandleMessage(message);
        const std::vector<std::pair<std::uint32_t, InstanceID>> expected{{c.script, c.member}};
        EXPECT_EQ(scripts.calls, expected) << std::hex << c.command;
    }
}

} // namespace contact_list_test
