// The command menu: entries from the records (plain, group and submenu entries), the records
// read again adding nothing twice, entries waiting for their commands and inserted at their
// place, the alternate labels, the hover that opens a submenu and the window notices.
#include "game/client/ui/social/panels/CommandMenuPanel.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace command_menu_test {

using uitest::MakeDesc;

// The same class number runs through the test: MenuRoot builds entries with it, the fixture
// registers their factory under it, and ProgramEntryFactory looks the program's factory up by it.
// All three have to agree, or the wrong class answers for the entries.
constexpr std::uint32_t kEntryClass = 0x10000175;
// Commands without an availability rule, and one the restricted list can hold back.
constexpr std::uint32_t kOpen1 = 0x10000A31, kOpen2 = 0x10000A32, kOpen3 = 0x10000A33, kHeld = 0x10000016;
// Groups share the number range of the commands but are stored under other members. One record
// opens a group through kGroup, and its children name it through kParentGroup.
constexpr std::uint32_t kGroupA = 0x10000A41, kGroupB = 0x10000A42;

// The entry elements' class as the menu sees it.
class MenuEntryDouble final : public UIElement {
public:
    using UIElement::UIElement;
    // Has the signature of a UIElementFactory, so the fixture can register its address for the
    // entry class.
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc) { return new MenuEntryDouble(layout, desc); }
    // Answers for the entry class itself and passes other numbers on, so a question about a base
    // class still gets the base's answer.
    UIElement* IsA(std::uint32_t classNumber) override
    {
        return classNumber == kEntryClass ? this : UIElement::IsA(classNumber);
    }
    std::uint32_t GetClassNumber() const override { return kEntryClass; }
};

// The menu's layout: its root with the main list, a submenu with its list, and the entries.
class MenuRoot : public UIMainFramework {
public:
    // Only a reference is kept, so the world has to outlive this root. The fixture ensures it by
    // declaring its element world before the root.
    explicit MenuRoot(uitest::UIWorld& world) : m_world(world) {}
    // Three outcomes: a foreign layout key gives nullptr, the ids of the menu and the submenu give
    // a root with a list and a frame, and any other id gives one entry. The sizes chosen here are
    // the numbers the placing cases are computed from.
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != CommandMenuPanel::kLayoutKey) return nullptr;
        if (id == CommandMenuPanel::kRoot || id == CommandMenuPanel::kSubmenu) {
            UIElement* root = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 200));
            const UIElementID list = id == CommandMenuPanel::kRoot ? CommandMenuPanel::kMainList : CommandMenuPanel::kSubmenuList;
            // The list is a direct child of its root, which lets the placing test reach a submenu
            // through its list's GetParent().
            m_world.Build(MakeDesc(list, UIElement_ListBox::kClassNumber, 0, 0, 100, 200), root);
            // The frames around the lists: margins 10 × 12 (menu) and 4 × 8 (submenus).
            const bool main = id == CommandMenuPanel::kRoot;
            m_world.Build(MakeDesc(main ? CommandMenuPanel::kMainFrame : CommandMenuPanel::kSubmenuFrame, 14, 0, 0,
                                   main ? 110 : 104, main ? 212 : 208),
                          root);
            // For the menu's own root these two calls run while the fixture's members are being
            // built, before the offset definitions are added, so the placing test sets the values
            // again. Submenus are made later, by BuildEntries, and get 1 and 2 from here.
            root->SetIntProperty(CommandMenuPanel::kOffsetX, main ? 4 : 1);
            root->SetIntProperty(CommandMenuPanel::kOffsetY, main ? 6 : 2);
            return root;
        }
        // Entries are 20 high. The expected list heights are multiples of it: two entries give 40,
        // four give 80.
        return m_world.Build(MakeDesc(id, kEntryClass, 0, 0, 100, 20));
    }
    // Only empties the caller's slot and reports 0; the element itself is not deleted here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

private:
    uitest::UIWorld& m_world;
};

// The setter has to match the type the fixture defines for the property: the icon is a UInt32,
// while the command and the two groups are Enum and take the inline word.
PropertyValue Word(PropertyID id, std::uint32_t word)
{
    PropertyValue value(id);
    if (id == CommandMenuPanel::kIcon)
        value.SetUInt(word);
    else
        value.SetInlineWord(word);
    return value;
}

// Stores the text as a literal, so a test can read it back with GetRawLiteral and compare it
// without a string table.
PropertyValue Label(PropertyID id, const char16_t* text)
{
    StringInfo label;
    label.SetLiteral(RefWString(text), false);
    PropertyValue value(id);
    value.SetStringInfo(label);
    return value;
}

// A record in short form whose defaults give a plain entry. {kOpen1} is such an entry, {kOpen2,
// kGroupA} opens group A, and {kOpen3, kNoGroup, kGroupA} is a child inside group A.
struct Rec {
    // 0 leaves the command member out of the record altogether.
    std::uint32_t command;
    // kNoGroup in either field leaves that member out, so the menu meets an absent member and not
    // one with a special value.
    std::uint32_t group = CommandMenuPanel::kNoGroup, parent = CommandMenuPanel::kNoGroup;
    const char16_t* label = u"entry";
    // A null text leaves its member out; this holds for the label as well.
    const char16_t* alternate = nullptr;
    bool icon = true;
};

// Builds the collection BuildEntries reads: one array property holding a struct for each record,
// in the order given. That order matters, because the tests check at which place each entry ends
// up.
PropertyCollection Records(std::initializer_list<Rec> records)
{
    PropertyValue list(0x10003124);
    for (const Rec& r : records) {
        PropertyValue entry(0x10003179);
        // Files each member under its own property id, so the callers below name the id once, when
        // they make the value.
        auto put = [&entry](const PropertyValue& member) {
            entry.MakePayloadUnique()->SetMember(member.GetPropertyID(), member);
        };
        if (r.command != 0) put(Word(CommandMenuPanel::kCommand, r.command));
        if (r.label != nullptr) put(Label(CommandMenuPanel::kLabel, r.label));
        if (r.alternate != nullptr) put(Label(CommandMenuPanel::kAlternateLabel, r.alternate));
        if (r.icon) put(Word(CommandMenuPanel::kIcon, 0x06000010));
        if (r.group != CommandMenuPanel::kNoGroup) put(Word(CommandMenuPanel::kGroup, r.group));
        if (r.parent != CommandMenuPanel::kNoGroup) put(Word(CommandMenuPanel::kParentGroup, r.parent));
        list.Append(entry);
    }
    PropertyCollection object;
    object.Set(list);
    return object;
}

// Reads the commands of a list's entries from top to bottom. A null list gives an empty vector, so
// a submenu that was never made shows up as a failed comparison instead of a crash.
std::vector<std::uint32_t> Commands(const UIElement_ListBox* list)
{
    std::vector<std::uint32_t> out;
    for (std::int32_t i = 0; list != nullptr && i < list->GetItemCount(); ++i) {
        // Starts at 0 for each item, so an entry without a command cannot repeat the one before
        // it.
        std::uint32_t command = 0;
        list->GetItem(i)->GetEnumProperty(CommandMenuPanel::kCommand, command);
        out.push_back(command);
    }
    return out;
}

// The member order carries the setup: the notice sources and the worlds come first, then the root,
// then the menu that is given the root's address. Destruction runs the other way round, so the
// menu goes while everything it uses still exists.
class CommandMenu : public ::testing::Test {
protected:
    // The entries are made by `entries` (a double of their class unless a case asks for the real one).
    explicit CommandMenu(UIElementFactory entries = &MenuEntryDouble::Create)
    {
        // By now the menu and its root element exist, as members are built before this body runs.
        // The definitions and the factory are still in time for the entries, which are made only
        // when a test calls BuildEntries.
        gameuitest::AddGameUIProperties();
        MasterProperty* table = MasterProperty::Get();
        using D = std::pair<PropertyID, PropertyType>;
        // Adds just the definitions the table lacks, so those that AddGameUIProperties brought
        // stay as they are. The types have to match what Word, Label and Records store.
        for (auto [id, type] : {D{0x10003124, PropertyType::Array}, D{0x10003179, PropertyType::Struct},
                                D{CommandMenuPanel::kCommand, PropertyType::Enum}, D{CommandMenuPanel::kLabel, PropertyType::StringInfo},
                                D{CommandMenuPanel::kAlternateLabel, PropertyType::StringInfo},
                                D{CommandMenuPanel::kIcon, PropertyType::UInt32}, D{CommandMenuPanel::kGroup, PropertyType::Enum},
                                D{CommandMenuPanel::kParentGroup, PropertyType::Enum}, D{CommandMenuPanel::kChecked, PropertyType::Bool},
                                D{CommandMenuPanel::kOffsetX, PropertyType::Int}, D{CommandMenuPanel::kOffsetY, PropertyType::Int}})
            if (table != nullptr && table->FindDefinition(id) == nullptr)
                table->AddDefinition(proptest::MakeDefinition(id, type));
        elements.World().Manager().RegisterElementFactory(kEntryClass, entries);
        // kHeld starts out unavailable, so its entries wait. A test releases them by setting this
        // to true and then calling OnAvailabilityChanged.
        restricted.panels[kHeld] = false;
        root.SetState(true);
    }
    // The local player is set before the notice, so the menu can find it while handling the login.
    // The id decides which labels are shown: 0x0200010000000001 differs from 0x0200000000000001 in
    // bit 40, the flag the label test needs.
    void Login(InstanceID id)
    {
        entities.SetLocalPlayer(entities.Make(id));
        menu.RecvNotice_LoginFinished();
    }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::FakeRestrictedPanels restricted;
    MenuRoot root{elements.World()};
    CommandMenuPanel menu{&root};
};

// Of the seven records three become entries: two in the main list and one in the submenu of group
// A. The other four each lack one thing: an existing parent group, a label, an icon or a command.
TEST_F(CommandMenu, recordsBuildTheEntriesOnceHoweverOftenTheyAreRead)
{
    Login(0x0200000000000001ull);
    const PropertyCollection records = Records({{kOpen1},
                                                {kOpen2, kGroupA},
                                                {kOpen3, CommandMenuPanel::kNoGroup, kGroupA},
                                                {0x10000A34, CommandMenuPanel::kNoGroup, 0x10000A49}, // no such group
                                                {0x10000A35, CommandMenuPanel::kNoGroup, CommandMenuPanel::kNoGroup, nullptr},
                                                {0x10000A36, CommandMenuPanel::kNoGroup, CommandMenuPanel::kNoGroup, u"x",
                                                 nullptr, false},
                                                {0, CommandMenuPanel::kNoGroup}});
    // The first pass builds the entries; the two after it get the same records and must end with
    // the same lists.
    for (int read = 0; read < 3; ++read) {
        menu.BuildEntries(records);
        EXPECT_EQ(Commands(menu.GetMainList()), (std::vector<std::uint32_t>{kOpen1, kOpen2})) << read;
        EXPECT_EQ(Commands(menu.FindSubmenuList(kGroupA)), (std::vector<std::uint32_t>{kOpen3})) << read;
        // The dropped records must not be counted as waiting either: an incomplete record is left
        // out for good, unlike one whose command is unavailable.
        EXPECT_EQ(menu.GetPendingCount(), 0u);
    }
}

TEST_F(CommandMenu, aWaitingEntryIsInsertedAtItsPlaceOnceAvailableAndTheOpenMenuCloses)
{
    Login(0x0200000000000001ull);
    // kHeld appears twice, once as a plain entry and once as the opener of group B, so two records
    // wait under the same command. kOpen3 is available, but its parent entry is not in the main
    // list yet.
    menu.BuildEntries(Records({{kOpen1}, {kHeld}, {kOpen2}, {kHeld, kGroupB}, {kOpen3, CommandMenuPanel::kNoGroup, kGroupB}}));
    EXPECT_EQ(Commands(menu.GetMainList()), (std::vector<std::uint32_t>{kOpen1, kOpen2}));
    EXPECT_EQ(menu.GetPendingCount(), 2u) << "the held entry and the held group";
    EXPECT_EQ(Commands(menu.FindSubmenuList(kGroupB)), (std::vector<std::uint32_t>{kOpen3}))
        << "a child of a waiting group goes into its submenu";
    // Read again while waiting: nothing twice.
    menu.BuildEntries(Records({{kHeld}}));
    EXPECT_EQ(menu.GetPendingCount(), 2u);
    // The menu is opened before the availability changes; otherwise the last expectation could not
    // tell closing from never having been open.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(CommandMenuPanel::kRoot), 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(menu));
    // The rule changes first, then the menu is told: OnAvailabilityChanged checks the waiting
    // entries against the list as it is at that moment.
    restricted.panels[kHeld] = true;
    menu.OnAvailabilityChanged();
    EXPECT_EQ(menu.GetPendingCount(), 0u);
    const std::vector<std::uint32_t> commands = Commands(menu.GetMainList());
    // An ASSERT, since the lines below index into the vector. The four are kOpen1, kOpen2 and the
    // two entries of kHeld; only the first two places are checked.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0], kOpen1);
    // kHeld was the second record, read when the main list held one entry, so it goes in at index
    // 1, ahead of kOpen2.
    EXPECT_EQ(commands[1], kHeld) << "at the count its list had when it was read";
    EXPECT_EQ(menu.GetMainList()->GetHeight(), 4 * 20) << "the list fits its entries again";
    EXPECT_FALSE(PanelManager::IsControllerShown(menu)) << "the open menu closes";
}

// One anchor position with the places expected for the menu and for its submenu, all as left and
// top in screen pixels.
struct PlaceCase {
    const char* name;
    // The anchor's top left corner; its size is 20 × 10 in each case.
    std::int32_t anchorX, anchorY;
    // In the first case left is 500 + 20 + 4 = 524 and top is 700 - 52 - 6 = 642. At x 1000 the
    // frame would end at 1134, past 1024, so left becomes 1000 - 110 - 4 = 886. At y 20 the top
    // would be -38, so the menu goes below: 20 + 10 + 6 = 36.
    std::int32_t rootX, rootY;
    // In the first case left is 524 + 100 + 1 = 625, and top is 642 + 20 for the first entry + 20
    // for the group entry + 2 = 684. From 886 the frame would end at 1091, past 1024, so left
    // becomes 886 - 104 - 1 = 781.
    std::int32_t submenuX, submenuY;
};

class CommandMenuPlacing : public CommandMenu, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CommandMenuPlacing, theMenuOpensAboveItsAnchorAndItsSubmenuBesideItsGroupEntry)
{
    const PlaceCase& c = GetParam();
    Login(0x0200000000000001ull);
    menu.BuildEntries(Records({{kOpen1}, {kOpen2, kGroupA}, {kOpen3, CommandMenuPanel::kNoGroup, kGroupA}}));
    // The menu's root was made before the fixture knew the offset properties.
    menu.GetRoot()->SetIntProperty(CommandMenuPanel::kOffsetX, 4);
    menu.GetRoot()->SetIntProperty(CommandMenuPanel::kOffsetY, 6);
    // Measured before placing, since the sizes and frame margins expected below come from this
    // step.
    menu.MeasureLayout();
    menu.SetState(true);
    UIElement* group = menu.GetMainList()->GetItem(1);
    // The group entry is made current and checked on purpose: the expectations after PlaceMenus
    // then prove that placing clears both marks, not merely that they were never set.
    menu.GetMainList()->SetCurrentItem(group, false);
    CommandMenuPanel::SetEntryChecked(group, true);
    UIElement* anchor = elements.Plain(0x7F0, c.anchorX, c.anchorY, 20, 10);
    menu.PlaceMenus(anchor);

    EXPECT_EQ(menu.GetMainList()->GetCurrentItem(), nullptr) << c.name;
    // Starts as true, so the check passes only if the property was really read and is false.
    bool checked = true;
    EXPECT_TRUE(group->GetBoolProperty(CommandMenuPanel::kChecked, checked) && !checked) << c.name;
    // The list shrinks from the layout's 200 to its two entries, 40 high, and the frame follows
    // with its margin of 12 to 52.
    EXPECT_EQ(menu.GetMainList()->GetHeight(), 2 * 20) << c.name;
    EXPECT_EQ(menu.GetRoot()->GetWidth(), 100) << "the measured size at scale 1";
    UIElement* frame = menu.GetRoot()->FindDescendant(CommandMenuPanel::kMainFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWidth(), 100 + 10);
    EXPECT_EQ(frame->GetHeight(), 40 + 12);
    EXPECT_EQ(menu.GetRoot()->GetLayoutRect().left, c.rootX) << c.name;
    EXPECT_EQ(menu.GetRoot()->GetLayoutRect().top, c.rootY) << c.name;

    UIElement_ListBox* list = menu.FindSubmenuList(kGroupA);
    ASSERT_NE(list, nullptr);
    UIElement* submenu = list->GetParent();
    // The submenu is fitted as well: one child makes the list 20 high, and the margins 4 and 8
    // make the frame 104 × 28.
    EXPECT_EQ(list->GetHeight(), 20);
    UIElement* submenuFrame = submenu->FindDescendant(CommandMenuPanel::kSubmenuFrame);
    ASSERT_NE(submenuFrame, nullptr);
    EXPECT_EQ(submenuFrame->GetWidth(), 104);
    EXPECT_EQ(submenuFrame->GetHeight(), 28);
    EXPECT_EQ(submenu->GetLayoutRect().left, c.submenuX) << c.name;
    EXPECT_EQ(submenu->GetLayoutRect().top, c.submenuY) << c.name;
}

// Anchor 20 × 10, menu frame 110 × 52, offsets 4 and 6; the group entry (100 × 20) is the
// menu's second, its submenu frame 104 × 28 with offsets 1 and 2; a 1024 × 768 screen.
INSTANTIATE_TEST_SUITE_P(Screen1024x768, CommandMenuPlacing,
                         ::testing::Values(PlaceCase{"room above and right", 500, 700, 524, 642, 625, 684},
                                           PlaceCase{"at the right edge both open to the left", 1000, 700, 886, 642, 781, 684},
                                           PlaceCase{"at the top the menu opens below", 500, 20, 524, 36, 625, 78}));

// No login and no MeasureLayout here. Both calls must return without moving or resizing anything,
// so the root keeps the width of 100 its layout gave it.
TEST_F(CommandMenu, placingWithoutAnAnchorOrBeforeMeasuringLeavesTheMenuAlone)
{
    menu.BuildEntries(Records({{kOpen1}}));
    const IntRect before = menu.GetRoot()->GetLayoutRect();
    menu.PlaceMenus(nullptr);
    menu.PlaceMenus(); // the host is no panel manager
    EXPECT_EQ(menu.GetRoot()->GetLayoutRect().left, before.left);
    EXPECT_EQ(menu.GetRoot()->GetLayoutRect().top, before.top);
    EXPECT_EQ(menu.GetRoot()->GetWidth(), 100);
}

// Both records have the label "plain", but only the first has an alternate. The second shows that
// a flagged character falls back to the normal label where no alternate exists.
TEST_F(CommandMenu, aCharacterWithFlag0SeesTheAlternateLabels)
{
    Login(0x0200010000000001ull);
    menu.BuildEntries(Records({{kOpen1, CommandMenuPanel::kNoGroup, CommandMenuPanel::kNoGroup, u"plain", u"other"},
                               {kOpen2, CommandMenuPanel::kNoGroup, CommandMenuPanel::kNoGroup, u"plain"}}));
    ASSERT_EQ(menu.GetMainList()->GetItemCount(), 2);
    StringInfo label;
    // The chosen text is read from kLabel, not from kAlternateLabel: the menu decides when it
    // builds the entry, and the entry carries the result as its ordinary label.
    ASSERT_TRUE(menu.GetMainList()->GetItem(0)->GetStringInfoProperty(CommandMenuPanel::kLabel, label));
    EXPECT_EQ(label.GetRawLiteral(), RefWString(u"other"));
    ASSERT_TRUE(menu.GetMainList()->GetItem(1)->GetStringInfoProperty(CommandMenuPanel::kLabel, label));
    EXPECT_EQ(label.GetRawLiteral(), RefWString(u"plain"));
}

// Follows one hover from the message through the delay to the open submenu, then closes the menu
// by notice.
TEST_F(CommandMenu, restingOnAGroupEntryLongerThanTheDelayOpensItsSubmenu)
{
    Login(0x0200000000000001ull);
    menu.BuildEntries(Records({{kOpen1}, {kOpen2, kGroupA}, {kOpen3, CommandMenuPanel::kNoGroup, kGroupA}}));
    menu.SetState(true);
    UIElement* group = menu.GetMainList()->GetItem(1);
    ASSERT_EQ(group->GetParent(), menu.GetMainList());
    // No mouse moves in the test, so the hovered flag and the hover message that go with a resting
    // pointer are both given by hand.
    group->SetFlags2(UIElement::kF2Hovered, true);
    UIMessage hover{};
    hover.type = CommandMenuPanel::kHoverMessage;
    hover.target = group;
    hover.param1 = 1;
    menu.HandleMessage(hover);
    // The limit is exclusive: exactly 0.5 opens nothing, 0.51 does.
    menu.CheckHoverDelay(0.5);
    EXPECT_EQ(menu.GetShownSubmenu(), nullptr) << "not beyond the delay yet";
    menu.CheckHoverDelay(0.51);
    ASSERT_NE(menu.GetShownSubmenu(), nullptr);
    EXPECT_TRUE(menu.GetShownSubmenu()->IsVisible());
    // Opening by hover also makes the group entry the list's current item.
    EXPECT_EQ(menu.GetMainList()->GetCurrentItem(), group);
    // Closing hides it; a close notice for another window does not close the menu.
    ECM_Game06::SendNotice_1000004D(0x12345678, 0);
    EXPECT_TRUE(PanelManager::IsControllerShown(menu));
    // A window id of 0 is addressed to no particular window and closes the menu; the shown submenu
    // has to be given up with it.
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(menu));
    EXPECT_EQ(menu.GetShownSubmenu(), nullptr);
}

// The menu over the entries the program makes (action key labels).
UIElementFactory ProgramEntryFactory()
{
    // Searches the program's own factory table, so the test runs with whatever class is registered
    // there for entries. Without a match the result is null.
    for (std::uint32_t i = 0; i < kGameUIFactoryCount; ++i)
        if (kGameUIFactories[i].id == kEntryClass) return kGameUIFactories[i].factory;
    return nullptr;
}

// Same fixture, but with real entries in place of the double, for behaviour that lies in the entry
// class itself.
class CommandMenuOfLabels : public CommandMenu {
protected:
    // The argument is evaluated before the base is built, so ProgramEntryFactory may use nothing
    // of the fixture; it reads only the static table.
    CommandMenuOfLabels() : CommandMenu(ProgramEntryFactory()) {}
};

// A group entry's arrow toggles its submenu: the menu owns its entries.
TEST_F(CommandMenuOfLabels, aGroupEntrysArrowOpensItsSubmenuAndClosesItAgain)
{
    Login(0x0200000000000001ull);
    menu.BuildEntries(Records({{kOpen1}, {kOpen2, kGroupA}, {kOpen3, CommandMenuPanel::kNoGroup, kGroupA}}));
    menu.SetState(true);
    UIElement* group = menu.GetMainList()->GetItem(1);
    // Makes sure the table really gave an ActionKeyLabel, since the message below uses that
    // class's constants and would mean nothing to another element.
    ASSERT_NE(dynamic_cast<ActionKeyLabel*>(group), nullptr);
    UIMessage arrow{};
    arrow.type = ActionKeyLabel::kSelectMessage;
    arrow.target = group;
    arrow.targetId = ActionKeyLabel::kSelector;
    // Sent to the entry and not to the menu: the submenu can open only if the entry passes the
    // selection on to the menu that owns it.
    group->HandleMessage(arrow);
    ASSERT_NE(menu.GetShownSubmenu(), nullptr) << "the arrow did not open the submenu";
    EXPECT_TRUE(menu.GetShownSubmenu()->IsVisible());
    // The same message, unchanged, now has to close the submenu, so the menu must decide by what
    // is currently shown.
    group->HandleMessage(arrow);
    EXPECT_EQ(menu.GetShownSubmenu(), nullptr) << "the arrow did not close the submenu";
}

} // namespace command_menu_test
