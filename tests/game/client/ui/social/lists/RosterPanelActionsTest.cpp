// The roster tab's member actions: the buttons and the member menu's commands end in their
// scripts with the selected member, each dialog slot holds one dialog (a second request closes
// the first, whose late answer counts for nothing), the answers go out once, and the
// no-organisation state closes what is open. Also what the rows and labels carry of ranks and
// classes, and the note entry's length limit.
#include "game/client/ui/social/lists/RosterPanel.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../../../../engine/shared/database/support/DatabaseWriters.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/social/lists/SocialListRows.h"
#include "game/client/ui/social/lists/SocialListScripts.h"

namespace roster_actions_test {

constexpr InstanceID kPlayerId = 0x0200000000000001ull, kOther = 0x0200000000000002ull;
constexpr UIElementID kWindowId = 0x7A00;
constexpr PropertyID kClassIconBag = 0x0E0000B1;
// The DID is worked out from the type registry when the program starts. The fixture names this
// same DID in map 10 and the limit test stores its values under it, so both must use this
// constant.
const DID kSettingsObject = DataTypeRegistry::GetBaseDID(50) + 0x51;

// What the tab asked the scripts, one line a call; the group questions answer from `answers`.
struct RecordingSocialScripts final : SocialListScripts {
    // Installs itself as the one global script object and takes itself out again on destruction,
    // so two recorders must not live at the same time.
    RecordingSocialScripts() { SocialListScripts::Set(this); }
    ~RecordingSocialScripts() override { SocialListScripts::Set(nullptr); }
    bool Call(std::uint32_t script, const WorldEntity*) override { return Note(script, 0, u""); }
    bool CallWithMember(std::uint32_t script, const WorldEntity*, InstanceID member) override
    {
        return Note(script, member, u"");
    }
    bool CallWithText(std::uint32_t script, const WorldEntity*, const RefWString& text) override
    {
        return Note(script, 0, std::u16string(text.GetView()));
    }
    bool Ask(std::uint32_t script) override { return Note(script, 0, u""); }
    bool AskAbout(std::uint32_t script, InstanceID member) override { return Note(script, member, u""); }
    // Answers from firstMark without recording a call, so reading the mark does not show up in
    // calls or Actions.
    InstanceID NamedMember(std::uint32_t script, const WorldEntity*) override
    {
        return script == social_scripts::kFirstMark ? firstMark : kInvalidEntityInstanceID;
    }
    StringInfo RankText(std::uint32_t script, std::uint32_t table, std::uint32_t kind) override
    {
        StringInfo text;
        // The text spells out the arguments it was asked with, one last digit for the table and
        // one for the kind: a title for table 7 and kind 4 reads "title 74". A test can so tell
        // which rank and table the panel passed on.
        const std::u16string shown = (script == social_scripts::kRankTitle ? u"title " : u"table ") +
                                     std::u16string(1, static_cast<char16_t>(u'0' + table % 10)) +
                                     std::u16string(1, static_cast<char16_t>(u'0' + kind % 10));
        text.SetLiteral(RefWString(shown.c_str()), false);
        return text;
    }
    std::uint32_t RankImage(std::uint32_t) override { return rankImage; }
    bool Note(std::uint32_t script, InstanceID member, std::u16string text)
    {
        // The call is recorded before the answer is looked up, so questions and actions land in
        // the same list in the order they came. A script without an entry in answers gives false.
        calls.push_back({script, member, std::move(text)});
        const auto found = answers.find(script);
        return found != answers.end() && found->second;
    }
    struct Line {
        std::uint32_t script;
        InstanceID member;
        std::u16string text;
    };
    // The calls that change something (the questions asked on the way left out).
    std::vector<Line> Actions() const
    {
        std::vector<Line> out;
        // A script counts as a question as soon as it has an entry in answers, even one that says
        // false. Giving an action's script an entry would therefore hide it from the tests that
        // count actions.
        for (const Line& line : calls)
            if (answers.count(line.script) == 0 && line.script != social_scripts::kSpecialAllowed &&
                line.script != social_scripts::kInGroup && line.script != social_scripts::kGroupSplit)
                out.push_back(line);
        return out;
    }
    std::vector<Line> calls;
    std::map<std::uint32_t, bool> answers;
    InstanceID firstMark = kInvalidEntityInstanceID;
    std::uint32_t rankImage = InvalidDID;
};

// The root the panel is built under, which also supplies the window and the list rows. The row
// maker is a plain static function with no room for an object, so g_root leads it back to the
// living instance; two roots at once would overwrite each other.
class ActionsRoot final : public UIMainFramework {
public:
    explicit ActionsRoot(gameuitest::GameUIElementWorld& elements) : m_elements(elements)
    {
        g_root = this;
        SetSocialListRowMaker(&ActionsRoot::MakeRow);
    }
    ~ActionsRoot() override
    {
        // The maker is taken out before g_root is cleared, and MakeRow checks for null as well, so
        // a late request for a row yields no row instead of reaching a dead root.
        SetSocialListRowMaker(nullptr);
        g_root = nullptr;
    }
    static UIElement* MakeRow(std::uint32_t layoutKey, UIElementID id)
    {
        return g_root != nullptr ? g_root->Row(layoutKey, id) : nullptr;
    }
    UIElement* Row(std::uint32_t layoutKey, UIElementID id)
    {
        // Other row layouts are refused with null, so a panel that asked for the wrong key would
        // get no row and the tests on rows would fail.
        if (layoutKey != RosterPanel::kRowLayoutKey) return nullptr;
        UIElement* row = m_elements.Plain(id, 0, 0, 200, 10);
        m_elements.Text(RosterPanel::kRowName, u"", row);
        for (UIElementID child : {RosterPanel::kRowLastSeen, RosterPanel::kRowLevel, RosterPanel::kRowText,
                                  RosterPanel::kRowNote, RosterPanel::kRowDate})
            m_elements.Text(child, u"", row);
        for (UIElementID child : {RosterPanel::kRowRankIcon, RosterPanel::kRowStatusIcon})
            m_elements.Plain(child, 0, 0, 8, 8, row);
        ElementDesc classIcon = uitest::MakeDesc(RosterPanel::kRowClassIcon, 14, 0, 0, 8, 8);
        // These are the states ClassIconState gives for class 5, class 6 and a class without an
        // icon, so the icon can enter each state the tests look for.
        uitest::AddStates(classIcon, {0x7005, 0x7006, 0x100000CD});
        m_elements.World().Build(classIcon, row);
        return row;
    }
    UIElement* Window()
    {
        UIElement* window = m_elements.Plain(kWindowId, 0, 0, 400, 300);
        m_elements.World().Build(uitest::MakeDesc(RosterPanel::kListBox, 7, 0, 0, 300, 200), window);
        // Buttons such as promote, invite and note have no element here, because Send names them
        // by id and the panel is handed the message directly. The rank-table icon is built as a
        // text element since a test reads the table's text from it.
        for (UIElementID text : {RosterPanel::kMessageBox, RosterPanel::kNameLabel, RosterPanel::kLeaveButton,
                                 RosterPanel::kLocalRankLabel, RosterPanel::kNextRankLabel, RosterPanel::kRankTableIcon})
            m_elements.Text(text, u"", window);
        // The class icon list: class 5 and class 6 have icons; the entry that is no bag ends
        // the list, so class 7 after it keeps the default.
        PropertyValue icons(RosterPanel::kClassIconList);
        for (std::uint32_t klass : {5u, 6u, 0u, 7u}) {
            if (klass == 0) {
                // This entry carries the key property itself with value 9, not a bag around it.
                // Class 9 is among the tested classes and must get the default, which shows that
                // the value is not taken for a class.
                PropertyValue plain(RosterPanel::kClassIconKey);
                plain.SetEnum(9);
                icons.Append(plain);
                continue;
            }
            PropertyValue bag(kClassIconBag);
            PropertyValueNested::SetObjectEnum(bag, RosterPanel::kClassIconKey, klass);
            // The state follows from the class number: 5 gives 0x7005 and 6 gives 0x7006. Class 7
            // would give 0x7007, so reading past the end of the list would show.
            PropertyValueNested::SetObjectEnum(bag, RosterPanel::kClassIconState, 0x7000 + klass);
            icons.Append(bag);
        }
        window->SetProperty(icons);
        return window;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer and deletes nothing, because the elements were built through
        // the GameUIElementWorld that the fixture holds.
        slot = nullptr;
        return 0;
    }

private:
    static inline ActionsRoot* g_root = nullptr;
    gameuitest::GameUIElementWorld& m_elements;
};

// Sets up a panel on a made-up window with a local player and recorded scripts. Tests drive it
// through the record notice, UI messages, property changes and dialog answers, and read the effect
// from the script calls, the elements, the open dialog or the panel's getters.
class RosterActions : public ::testing::Test {
protected:
    RosterActions()
    {
        gameuitest::AddGameUIProperties();
        // The definitions come before the window is built, because Window already creates property
        // values with several of these ids.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {0x517, PropertyType::Enum}, {0x3C7, PropertyType::StringInfo}, {0x3C6, PropertyType::Bool},
            {0x1D, PropertyType::Int},   {0xBA, PropertyType::StringInfo},  {0x472, PropertyType::StringInfo},
            {0x11C, PropertyType::Bool}, {0x5A5, PropertyType::Bool},       {0xBB, PropertyType::StringInfo},
            {0x6DE, PropertyType::Bool}, {RosterPanel::kNoOrganisationProperty, PropertyType::Bool},
            {RosterPanel::kClassIconList, PropertyType::Array}, {kClassIconBag, PropertyType::Struct},
            {RosterPanel::kClassIconKey, PropertyType::Enum}, {RosterPanel::kClassIconState, PropertyType::Enum},
            {RosterPanel::kRankValue, PropertyType::Enum}, {RosterPanel::kFirstNumber, PropertyType::Int},
            {RosterPanel::kSecondNumber, PropertyType::Int}, {RosterPanel::kRowRankTitle, PropertyType::StringInfo},
            {RosterPanel::kLabelKind, PropertyType::Enum}, {RosterPanel::kLocalRankProperty, PropertyType::Enum},
            {RosterPanel::kRankTableProperty, PropertyType::UInt32}, {0x100012C5, PropertyType::Array},
            {0x10000330, PropertyType::Bool}};
        // The property table outlives a single test and AddGameUIProperties may have filled some
        // ids already, so just the missing ones are added.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The organisation settings object is named in map 10 (the object itself is put by the
        // test that wants one).
        dbtest::DIDMapContent map10;
        map10.dids1 = {{0x10000040, kSettingsObject}};
        entities.PutStored(proptest::kMap10, dbtest::WriteDIDMap(proptest::kMap10, map10));
        // Dialog state is global, so it is reset here as well as in the destructor; otherwise a
        // dialog left by another test could pass for the current one.
        ResetUIDialogs();
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
        panel = std::make_unique<RosterPanel>(&root, root.Window());
        // Login comes last, when the local player, the map entry and the window are in place for
        // the handler to use.
        panel->RecvNotice_LoginFinished();
    }
    ~RosterActions() override
    {
        // The panel goes while the scripts, the root and the entities it was built on still exist;
        // the dialogs are dropped after it.
        panel.reset();
        ResetUIDialogs();
    }
    // The player (with the permissions) and one other member, both online.
    void Arrive(std::uint32_t permissions)
    {
        SocialGroupRecord organisation;
        for (InstanceID id : {kPlayerId, kOther}) {
            SocialGroupMember member;
            member.memberId = id;
            member.name.SetLiteral(RefWString(id == kPlayerId ? u"Tester" : u"Cara"), false);
            member.flags[0] = true;
            // The other member keeps the default rank, so a menu built from the target's
            // permissions instead of the player's would offer different commands.
            if (id == kPlayerId) member.rank.permissions = permissions;
            organisation.AddMember(id, member);
        }
        // The record is a local that dies when this returns, so the panel must have copied what it
        // keeps by then. Tests may call Arrive again to bring a fresh record.
        ECM_Game49::SendNoticeToSource_10000064(AsNoticeEntity(player), &organisation);
    }
    UIElement* RowOf(InstanceID member) { return panel->GetRowOf(member); }
    UIElement* Part(UIElementID id) { return panel->GetHostElement()->FindDescendant(id); }
    // The value an element's property list (0x100012C5) holds under the id.
    static PropertyValue Listed(UIElement* element, PropertyID id)
    {
        PropertyValue list;
        std::uint32_t count = 0;
        // The first entry with the id wins. A missing element, a missing list or an id that is not
        // in it all end in the unbound value below, which the callers detect through a failed
        // getter or IsBound.
        if (element != nullptr && element->GetProperty(0x100012C5, list) && list.GetArraySize(count))
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue value;
                if (list.GetArrayElement(i, value) && value.GetPropertyID() == id) return value;
            }
        return PropertyValue();
    }
    void SetPlayerProperty(PropertyID id, std::uint32_t value)
    {
        PropertyValue changed(id);
        // The setter has to match the registered type: the local rank is defined as Enum, the rank
        // table as UInt32.
        if (id == RosterPanel::kLocalRankProperty) changed.SetEnum(value);
        else changed.SetUInt(value);
        // Reports the change straight to the panel without writing it to the player, and passes
        // one value for both arguments. What the panel shows afterwards must come from the
        // reported value.
        panel->OnPropertyChanged(player, changed, changed);
    }
    // Hands the message to the panel without going through the UI's own dispatch. The tests use
    // type 53 for a pressed button, 43 with a row element to open its menu, and 56 with the
    // command in param1 for a menu choice.
    void Send(std::uint32_t type, UIElementID target, UIElement* element = nullptr, std::uintptr_t param = 0)
    {
        UIMessage message;
        message.type = type;
        message.targetId = target;
        message.target = element;
        message.param1 = param;
        panel->HandleMessage(message);
    }
    void Answer(RosterPanel::Dialog dialog, bool yes, const char16_t* text = nullptr)
    {
        PropertyCollection answer;
        // Property 0x5A5 carries the yes or no and 0xBA the typed text. With a null text the
        // second is left out altogether, as for a dialog that has no entry field.
        answer.SetBool(0x5A5, yes);
        if (text != nullptr) {
            StringInfo typed;
            typed.SetLiteral(RefWString(text), false);
            answer.SetStringInfo(0xBA, typed);
        }
        // The request number is looked up at this moment, so the answer goes to whichever dialog
        // holds the slot now. To answer an older dialog, a test must keep its number and call
        // OnDialogAnswer itself.
        panel->OnDialogAnswer(panel->GetDialogRequest(dialog), answer);
    }
    // The order of these members matters: root takes a reference to elements, and the panel,
    // declared last, is destroyed before what it uses.
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    ActionsRoot root{elements};
    WorldEntity* player = nullptr;
    RecordingSocialScripts scripts;
    std::unique_ptr<RosterPanel> panel;
};

// The note entry's length limit comes from the organisation settings object (key 0x10000040 of
// map 10); without that object the entry takes 48 characters.
// The class column's icon follows the host's class icon list up to its first entry that is no bag.
TEST_F(RosterActions, theClassIconFollowsTheHostsClassIconListUpToItsFirstNonBag)
{
    struct Case {
        std::uint32_t klass;
        StateID state;
    };
    // Class 7 stands behind the entry that ends the list, 9 is that entry's own value and 0 has no
    // entry, so these three fall back to the default state.
    const Case cases[] = {{5, 0x7005}, {6, 0x7006}, {7, 0x100000CD}, {9, 0x100000CD}, {0, 0x100000CD}};
    for (const Case& c : cases) EXPECT_EQ(RosterPanel::ClassIconState(c.klass), c.state) << c.klass;
    SocialGroupRecord organisation;
    SocialGroupMember member;
    member.memberId = kOther;
    member.name.SetLiteral(RefWString(u"Cara"), false);
    // words[1] is what the row takes the class from: 6 leads to state 0x7006 on the icon of the
    // finished row.
    member.words[1] = 6;
    organisation.AddMember(kOther, member);
    ECM_Game49::SendNoticeToSource_10000064(AsNoticeEntity(player), &organisation);
    ASSERT_NE(RowOf(kOther), nullptr);
    EXPECT_EQ(RowOf(kOther)->FindDescendant(RosterPanel::kRowClassIcon)->GetState(), 0x7006u);
}

// Rows carry their rank title (the member's own until a rank-name table is known, then the
// table's), the labels their ranks and the organisation's numbers, and the rank-table icon the
// table's image and text.
TEST_F(RosterActions, rankTitlesLabelsAndTheRankTableIconFollowThePlayersRankAndTable)
{
    SocialGroupRecord organisation;
    organisation.words2[0] = 12;
    organisation.words2[1] = 34;
    SocialGroupMember member;
    member.memberId = kOther;
    member.name.SetLiteral(RefWString(u"Cara"), false);
    // The rank id comes back as the kind in the table's title below, where 4 is the last digit of
    // "title 74".
    member.rank.rankId = 4;
    member.rank.name.SetLiteral(RefWString(u"Scout"), false);
    organisation.AddMember(kOther, member);
    ECM_Game49::SendNoticeToSource_10000064(AsNoticeEntity(player), &organisation);
    StringInfo title;
    ASSERT_TRUE(Listed(RowOf(kOther), RosterPanel::kRowRankTitle).GetStringInfo(title));
    EXPECT_EQ(std::u16string(title.GetText(false).GetView()), u"Scout");

    SetPlayerProperty(RosterPanel::kLocalRankProperty, 2);
    EXPECT_EQ(panel->GetLocalRank(), 2u);
    std::uint32_t rank = 0;
    std::int32_t number = 0;
    EXPECT_TRUE(Listed(Part(RosterPanel::kLocalRankLabel), RosterPanel::kRankValue).GetEnum(rank));
    EXPECT_EQ(rank, 2u);
    EXPECT_TRUE(Listed(Part(RosterPanel::kNextRankLabel), RosterPanel::kRankValue).GetEnum(rank));
    // The next rank is the local rank plus one, here 2 + 1.
    EXPECT_EQ(rank, 3u);
    EXPECT_TRUE(Listed(Part(RosterPanel::kNextRankLabel), RosterPanel::kSecondNumber).GetInt(number));
    // The second number is words2[1] of the record; the first value, 12, differs so that a mix-up
    // would show.
    EXPECT_EQ(number, 34);
    EXPECT_FALSE(Listed(Part(RosterPanel::kLocalRankLabel), RosterPanel::kFirstNumber).IsBound())
        << "only the next rank carries the numbers";
    std::uint32_t kind = 0;
    EXPECT_TRUE(Part(RosterPanel::kNextRankLabel)->GetEnumProperty(RosterPanel::kLabelKind, kind));
    EXPECT_EQ(kind, 0x10000F2Cu);

    SetPlayerProperty(RosterPanel::kRankTableProperty, 7);
    UIElement* icon = Part(RosterPanel::kRankTableIcon);
    auto* text = static_cast<UIElement_Text*>(icon->IsA(UIElement_Text::kClassNumber));
    ASSERT_NE(text, nullptr);
    // The icon's text follows the property change at once, with 7 for the table and a kind that
    // ends in 0.
    EXPECT_EQ(std::u16string(text->GetText().GetView()), u"table 70");
    // The record is sent again before the rows are read, so the title checked next is one filled
    // in after the table became known.
    ECM_Game49::SendNoticeToSource_10000064(AsNoticeEntity(player), &organisation);
    ASSERT_TRUE(Listed(RowOf(kOther), RosterPanel::kRowRankTitle).GetStringInfo(title));
    EXPECT_EQ(std::u16string(title.GetText(false).GetView()), u"title 74") << "the table's title for kind 4";
}

TEST_F(RosterActions, theNoteEntryTakesFortyEightCharactersWhenTheSettingsObjectIsMissing)
{
    // With all permission bits set, a missing right cannot be the reason why a button does
    // nothing.
    Arrive(0xFFFFFFFF);
    Send(53, RosterPanel::kNoteButton);
    ASSERT_NE(GetOpenUIDialog(), nullptr);
    std::int32_t limit = -1;
    EXPECT_TRUE(GetOpenUIDialog()->Properties().GetInt(0x1D, limit));
    // Map 10 names the settings object but this test stores none, so the lookup finds a DID with
    // nothing behind it and the default applies.
    EXPECT_EQ(limit, 48);
}

TEST_F(RosterActions, theNoteEntryReadsTheSettingsObjectsLimitWhenPresent)
{
    constexpr PropertyID kLimit = 0x10001919;
    if (MasterProperty::Get()->FindDefinition(kLimit) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kLimit, PropertyType::Int));
    PropertyCollection values;
    values.SetInt(kLimit, 120);
    // The panel has already handled login in the fixture, so a limit of 120 can reach the entry
    // only if it is read later than that.
    entities.PutDataObject(kSettingsObject, values);
    Arrive(0xFFFFFFFF);
    Send(53, RosterPanel::kNoteButton);
    ASSERT_NE(GetOpenUIDialog(), nullptr);
    std::int32_t limit = -1;
    EXPECT_TRUE(GetOpenUIDialog()->Properties().GetInt(0x1D, limit));
    EXPECT_EQ(limit, 120);
}

TEST_F(RosterActions, theMemberButtonsCallTheirScriptsWithTheSelectedMemberAndNothingWithoutOne)
{
    Arrive(0xFFFFFFFF);
    struct Case {
        UIElementID button;
        std::uint32_t script;
    };
    const Case cases[] = {{RosterPanel::kPromoteButton, social_scripts::kPromote},
                          {RosterPanel::kRaiseButton, social_scripts::kRaise},
                          {RosterPanel::kLowerButton, social_scripts::kLower}};
    for (const Case& c : cases) {
        scripts.calls.clear();
        // First pressed with no row selected, which must reach no action script; the second press
        // differs only in the selection.
        Send(53, c.button);
        EXPECT_TRUE(scripts.Actions().empty()) << std::hex << c.button << ": no member selected";
        panel->SelectRow(RowOf(kOther));
        Send(53, c.button);
        ASSERT_EQ(scripts.Actions().size(), 1u) << std::hex << c.button;
        EXPECT_EQ(scripts.Actions()[0].script, c.script);
        EXPECT_EQ(scripts.Actions()[0].member, kOther);
        // Drops the selection so that the next button starts without a member again.
        panel->SelectRow(nullptr);
    }
}

TEST_F(RosterActions, aSecondDialogInTheSameSlotClosesTheFirstWhoseLateAnswerDoesNothing)
{
    Arrive(0xFFFFFFFF);
    Send(53, RosterPanel::kLeaveButton);
    // A request number of 0 means an empty slot, so a non-zero one proves that the dialog was
    // opened.
    const std::uint32_t first = panel->GetDialogRequest(RosterPanel::Dialog::Leave);
    ASSERT_NE(first, 0u);
    Send(53, RosterPanel::kLeaveButton);
    const std::uint32_t second = panel->GetDialogRequest(RosterPanel::Dialog::Leave);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_FALSE(IsCurrentUIDialog(first)) << "the older dialog is closed";
    scripts.calls.clear();
    PropertyCollection yes;
    yes.SetBool(0x5A5, true);
    panel->OnDialogAnswer(first, yes);
    EXPECT_TRUE(scripts.Actions().empty()) << "nobody waits for the first dialog's answer";
    panel->OnDialogAnswer(second, yes);
    // The same answer a second time: the first one emptied the slot, so this number no longer
    // belongs to a waiting dialog.
    panel->OnDialogAnswer(second, yes);
    ASSERT_EQ(scripts.Actions().size(), 1u) << "the answer goes out once";
    EXPECT_EQ(scripts.Actions()[0].script, social_scripts::kLeave);
}

TEST_F(RosterActions, eachDialogsAnswerEndsInItsScriptOnlyWhenConfirmedOrGivenText)
{
    Arrive(0xFFFFFFFF);
    // The selection holds for the whole table, yet just the dismiss row expects kOther. The
    // remaining scripts take no member, which the recorder notes as 0.
    panel->SelectRow(RowOf(kOther));
    struct Case {
        UIElementID button;
        RosterPanel::Dialog dialog;
        bool yes;
        const char16_t* text;
        std::uint32_t script; // 0: none
        InstanceID member;
    };
    using D = RosterPanel::Dialog;
    // The second row declines and must end in no script. For the text entries a yes is not enough,
    // because the typed text decides whether the script runs.
    const Case cases[] = {
        {RosterPanel::kRemoveSelfButton, D::RemoveSelf, true, nullptr, social_scripts::kRemoveSelf, 0},
        {RosterPanel::kRemoveSelfButton, D::RemoveSelf, false, nullptr, 0, 0},
        {RosterPanel::kSpecialButton, D::Special, true, nullptr, social_scripts::kSpecial, 0},
        {RosterPanel::kDismissButton, D::Dismiss, true, nullptr, social_scripts::kDismiss, kOther},
        {RosterPanel::kInviteButton, D::TextEntry, true, u"Dorn", social_scripts::kInvite, 0},
        {RosterPanel::kInviteButton, D::TextEntry, true, u"", 0, 0},
        {RosterPanel::kNoteButton, D::Note, true, u"back at six", social_scripts::kSetNote, 0},
    };
    for (const Case& c : cases) {
        Send(53, c.button);
        ASSERT_NE(panel->GetDialogRequest(c.dialog), 0u) << std::hex << c.button;
        // Cleared after the dialog is open, so that the count covers the answer and not what
        // opening it asked the scripts.
        scripts.calls.clear();
        Answer(c.dialog, c.yes, c.text);
        EXPECT_EQ(panel->GetDialogRequest(c.dialog), 0u) << "the answer empties the slot";
        const auto actions = scripts.Actions();
        if (c.script == 0) {
            EXPECT_TRUE(actions.empty()) << std::hex << c.button;
            continue;
        }
        ASSERT_EQ(actions.size(), 1u) << std::hex << c.button;
        EXPECT_EQ(actions[0].script, c.script);
        EXPECT_EQ(actions[0].member, c.member);
        if (c.text != nullptr) {
            EXPECT_EQ(actions[0].text, c.text);
        }
    }
    // The player who is the first mark leaves by the other script.
    scripts.firstMark = kPlayerId;
    // The mark is set before the record is sent again, so whatever the panel reads on arrival
    // already sees it.
    Arrive(0xFFFFFFFF);
    EXPECT_EQ(panel->GetFirstMark(), kPlayerId);
    Send(53, RosterPanel::kLeaveButton);
    scripts.calls.clear();
    Answer(D::Leave, true);
    ASSERT_EQ(scripts.Actions().size(), 1u);
    EXPECT_EQ(scripts.Actions()[0].script, social_scripts::kLeaveAsFirst);
}

TEST_F(RosterActions, theMemberMenusCommandsCallTheirScriptsForTheTargetOnce)
{
    Arrive(0xFFFFFFFF);
    struct Case {
        std::uint32_t command;
        std::uint32_t script;
    };
    const Case cases[] = {
        {RosterPanel::kMenuPromote, social_scripts::kPromote},
        {RosterPanel::kMenuRaise, social_scripts::kRaise},
        {RosterPanel::kMenuLower, social_scripts::kLower},
        {RosterPanel::kMenuGroupAssist, social_scripts::kGroupAssist},
        {RosterPanel::kMenuGroupUnassist, social_scripts::kGroupUnassist},
        {RosterPanel::kMenuGroupMakeLeader, social_scripts::kGroupMakeLeader},
        {RosterPanel::kMenuGroupRemove, social_scripts::kGroupRemove},
        {RosterPanel::kMenuGroupInvite, social_scripts::kGroupInvite},
    };
    for (const Case& c : cases) {
        // The menu has to be opened anew in each round, because carrying out a command uses up the
        // target.
        Send(43, RosterPanel::kRow, RowOf(kOther));
        EXPECT_EQ(panel->GetMenuTarget(), kOther);
        scripts.calls.clear();
        Send(56, RosterPanel::kListBox, nullptr, c.command);
        // The repeated command finds no target any more, so the count below stays at one.
        Send(56, RosterPanel::kListBox, nullptr, c.command);
        ASSERT_EQ(scripts.Actions().size(), 1u) << std::hex << c.command << ": the target is used once";
        EXPECT_EQ(scripts.Actions()[0].script, c.script);
        EXPECT_EQ(scripts.Actions()[0].member, kOther);
        EXPECT_EQ(panel->GetMenuTarget(), kInvalidEntityInstanceID);
    }
}

// The organisation submenu lists what the player's own rank allows; the group submenu what the
// group scripts allow.
TEST_F(RosterActions, theMemberMenuOffersWhatThePlayersRankAndGroupAllow)
{
    // Flattens the menu to its command ids in display order. An item with a submenu gives its
    // children and not itself, and the search goes one level deep.
    const auto commands = [](const ContextMenu& menu) {
        std::vector<std::uint32_t> out;
        for (const ContextMenuItem& item : menu.items) {
            if (item.GetSubMenu() == nullptr) out.push_back(item.commandId);
            else
                for (const ContextMenuItem& sub : item.GetSubMenu()->items) out.push_back(sub.commandId);
        }
        return out;
    };
    using P = RosterPanel;
    // Two rights are granted, so promote and lower must be missing from the lists below while
    // raise and dismiss appear.
    Arrive(P::kMayRaise | P::kMayDismiss);
    StringInfo name;
    EXPECT_EQ(commands(panel->BuildMemberMenu(kOther, name)),
              (std::vector<std::uint32_t>{P::kMenuTell, P::kMenuRaise, P::kMenuDismiss, P::kMenuGroupInvite}));
    // The player's own row offers leaving instead of tell, raise and dismiss, and nothing about a
    // group, since kInGroup still answers false.
    EXPECT_EQ(commands(panel->BuildMemberMenu(kPlayerId, name)), (std::vector<std::uint32_t>{P::kMenuLeave}));
    // With these three answers the other member is already in a group the player leads, so invite
    // gives way to remove, and the player's own menu gains the command to leave the group.
    scripts.answers[social_scripts::kInGroup] = true;
    scripts.answers[social_scripts::kLeadsGroup] = true;
    scripts.answers[social_scripts::kGroupHasMember] = true;
    EXPECT_EQ(commands(panel->BuildMemberMenu(kOther, name)),
              (std::vector<std::uint32_t>{P::kMenuTell, P::kMenuRaise, P::kMenuDismiss, P::kMenuGroupRemove}));
    EXPECT_EQ(commands(panel->BuildMemberMenu(kPlayerId, name)),
              (std::vector<std::uint32_t>{P::kMenuLeave, P::kMenuGroupLeave}));
}

TEST_F(RosterActions, theNoOrganisationStateByNoticeOrPropertyClosesTheOpenDialogs)
{
    // Both rounds use the same panel, so the second also shows that a new record ends the
    // no-organisation state: HasOrganisation must be true again before the player's own property
    // changes.
    for (bool byProperty : {false, true}) {
        Arrive(0xFFFFFFFF);
        Send(53, RosterPanel::kLeaveButton);
        // Leave and invite use different slots, so both dialogs are open together and both have to
        // be closed.
        Send(53, RosterPanel::kInviteButton);
        const std::uint32_t leave = panel->GetDialogRequest(RosterPanel::Dialog::Leave);
        ASSERT_NE(leave, 0u);
        if (byProperty) {
            // The change as the player's property store reports it.
            PropertyValue value(RosterPanel::kNoOrganisationProperty);
            value.SetBool(true);
            // The same value is reported for another entity first, to show that the panel checks
            // whose property changed.
            panel->OnPropertyChanged(entities.Make(kOther), value, value);
            EXPECT_TRUE(panel->HasOrganisation()) << "another entity's property is not the player's";
            panel->OnPropertyChanged(player, value, value);
        }
        else ECM_Game49::SendNoticeToSource_100001C5(AsNoticeEntity(player));
        EXPECT_FALSE(panel->HasOrganisation()) << byProperty;
        EXPECT_EQ(panel->GetDialogRequest(RosterPanel::Dialog::Leave), 0u) << byProperty;
        EXPECT_EQ(panel->GetDialogRequest(RosterPanel::Dialog::TextEntry), 0u) << byProperty;
        EXPECT_FALSE(IsCurrentUIDialog(leave));
        EXPECT_EQ(panel->GetRowCount(), 0u);
    }
}

// The buttons and labels take their texts from the roster's string table, except for a player of
// alignment code 1, whose layout keeps its own.
TEST_F(RosterActions, theCaptionsAreSetForEveryPlayerButThoseOfAlignmentCodeOne)
{
    const auto leaveText = [](RosterPanel& roster) {
        UIElement* button = roster.GetHostElement()->FindDescendant(RosterPanel::kLeaveButton);
        auto* text = static_cast<UIElement_Text*>(button->IsA(UIElement_Text::kClassNumber));
        return std::u16string(text->GetText().GetView());
    };
    EXPECT_NE(leaveText(*panel), u"");
    // Set before the second panel is made, because the captions are already in place once a panel
    // has been built and logged in. The fixture's own panel keeps its window, and this one gets a
    // new one.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, 0x1000069B, 1));
    RosterPanel plain(&root, root.Window());
    plain.RecvNotice_LoginFinished();
    EXPECT_EQ(leaveText(plain), u"");
}

} // namespace roster_actions_test
