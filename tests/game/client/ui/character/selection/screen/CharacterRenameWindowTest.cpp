/*
 * Drives the character rename window through its two modes, an account rename and a rename of the
 * player's own character, without a real dialog system. Ports built by each test stand in for the
 * outside world: they record dialogs, sent names and updated records, and return answers fixed in
 * advance. A test opens the window, confirms a name, answers the question by its request number,
 * then plays the server or the scripts through a direct call or a notice. The checks after each
 * step follow two states, open and busy. The dialog properties must be defined in the current
 * master table before a dialog is shown or answered.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "CharacterScreenTestKit.h"
#include "../../../../eventmsg/EventMessageTestSupport.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/ui/character/selection/screen/CharacterRenameWindow.h"

namespace charscreentest {

// Records what the window asks for, and answers so that requests appear to leave. Dialog numbers
// start at 1 and rise by one, so 0 is never handed out as a request.
class RenamePorts final : public CharacterRenamePorts {
public:
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection& properties) override
    {
        // Stays 0 when the dialog carries no kind, so a missing property shows up in kinds as 0
        // instead of being skipped.
        std::uint32_t kind = 0;
        properties.GetEnum(CharacterRenameWindow::kDialogKind, kind);
        kinds.push_back(kind);
        StringInfo text;
        // Dialogs without a message text add nothing here, so messages can be shorter than kinds
        // and the two must not be matched by index.
        if (properties.GetStringInfo(CharacterRenameWindow::kMessageText, text)) messages.push_back(text.GetToken());
        return next++;
    }
    void CloseDialog(std::uint32_t) override {}
    // Zero lets the name pass and any other value refuses it; only the exact spelling "Badword" is
    // refused.
    std::uint32_t CheckName(const std::u16string& name) override { return name == u"Badword" ? 25u : 0u; }
    bool SendRename(InstanceID character, const std::u16string& name) override
    {
        sent.emplace_back(character, name);
        // True tells the window that the request has left, which is what keeps it busy until an
        // answer comes. False would be taken as an immediate refusal.
        return true;
    }
    bool RenameOwnCharacter(const std::u16string& name) override
    {
        own.push_back(name);
        return true;
    }
    void UpdateCharacter(const CharacterDesc& character) override
    {
        // Copies the text out by pointer and length, so the recorded pair does not depend on the
        // record after the call returns.
        updated.emplace_back(character.id, std::u16string(character.name.CStr(), character.name.Length()));
    }
    std::int32_t NameLengthLimit() override { return limit; }
    std::vector<std::uint32_t> kinds, messages;
    std::vector<std::pair<InstanceID, std::u16string>> sent, updated;
    std::vector<std::u16string> own;
    std::uint32_t next = 1;
    // The longest name handed to the window. A test that needs a limit must set it before Open,
    // which is when the name box receives it.
    std::int32_t limit = 0;
};

// The fixture's members are built before SetUp runs, so the UI world is already there when the
// properties are defined. A window made inside a test is destroyed before the host and the ports
// it refers to.
class RenameWindow : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogProperties(); }
    // The dialogs' properties (again after an entity world has made the master table anew).
    static void DefineDialogProperties()
    {
        MasterProperty* table = MasterProperty::Get();
        using W = CharacterRenameWindow;
        // Ids already in the table are passed over, so this can run again on the same table or on
        // a new one without defining a property twice.
        for (const auto& [id, type] : {std::pair{W::kDialogKind, PropertyType::Enum},
                                       std::pair{W::kQuestionText, PropertyType::StringInfo},
                                       std::pair{W::kMessageText, PropertyType::StringInfo},
                                       std::pair{W::kModal, PropertyType::Bool}, std::pair{W::kMovable, PropertyType::Bool},
                                       std::pair{W::kAnswer, PropertyType::Bool}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    }
    gameuitest::GameUIElementWorld world;
    UIMainFramework host;
    RenamePorts ports;
};

TEST_F(RenameWindow, anAccountRenameShouldAskFirstAndRefuseTheSameNameOrAFilteredOne)
{
    CharacterRenameWindow window(&host, ports);
    window.Open(0x5000000000000001, u"Tester");
    // The comparison ignores case: "tESTER" differs from "Tester" only in its letters' case and is
    // refused as the same name.
    window.Confirm(u"tESTER");
    window.Confirm(u"Badword");
    // Kind 3 is the refusal message and kind 2, below, the yes-or-no question. Two refused names
    // give {3, 3}, and neither reaches SendRename.
    EXPECT_EQ(ports.kinds, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_TRUE(ports.sent.empty());
    window.Confirm(u"Newname");
    EXPECT_EQ(ports.kinds.back(), 2u);
    EXPECT_TRUE(window.IsBusy());
    // Nothing more while the question is open.
    window.Confirm(u"Other");
    EXPECT_EQ(ports.kinds.size(), 3u);
    PropertyCollection yes;
    yes.SetBool(CharacterRenameWindow::kAnswer, true);
    // The answer is passed with the number of the open question, which the window keeps from
    // ShowDialog.
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_EQ(ports.sent.size(), 1u);
    EXPECT_EQ(ports.sent[0].second, u"Newname");
    // A yes only sends the request. The window stays busy, now waiting for the server instead of
    // the player.
    EXPECT_TRUE(window.IsBusy());
    // The server's refusal makes the window usable again.
    window.OnRenameFailed(7);
    EXPECT_FALSE(window.IsBusy());
    EXPECT_EQ(ports.messages.back(), CharacterRenameWindow::kErrorToken);
    window.Cancel();
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(RenameWindow, aCompulsoryRenameShouldHaveNoCancelNoQuestionAndNoSuccessMessage)
{
    CharacterRenameWindow window(&host, ports);
    // The last argument makes the rename compulsory: Cancel is hidden, and calling it anyway
    // leaves the window open.
    window.OpenForPlayer(0x5000000000000001, u"Tester", true);
    EXPECT_FALSE(window.IsCancelShown());
    window.Cancel();
    EXPECT_TRUE(window.IsOpen());
    window.Confirm(u"Newname");
    // Confirm sends the name at once, with no question between, and through RenameOwnCharacter
    // instead of SendRename.
    EXPECT_EQ(ports.own, std::vector<std::u16string>{u"Newname"});
    EXPECT_TRUE(ports.kinds.empty());
    // Zero is success and closes the window. Other results, such as the 7 used in the other tests,
    // are refusals.
    window.OnOwnRenameResult(0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(ports.kinds.empty());
}

} // namespace charscreentest

namespace charscreentest {

// A host whose rename layout is the window with its character list and its own-character text,
// and the list's row template with its name text.
class RenameLayoutHost final : public UIMainFramework {
public:
    explicit RenameLayoutHost(gameuitest::GameUIElementWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        using W = CharacterRenameWindow;
        // Other layout keys get no element, so the window must ask with its own key to receive
        // anything.
        if (layoutKey != W::kLayoutKey) return nullptr;
        if (id == W::kWindow) {
            UIElement* window = m_world.Plain(W::kWindow, 0, 0, 200, 200);
            // The list and both texts are built as children of the window, because they are looked
            // up by id among its descendants.
            m_world.World().Build(uitest::MakeDesc(W::kCharacterList, UIElement_ListBox::kClassNumber, 0, 0, 200, 100), window);
            m_world.Text(W::kOwnCharacterText, u"", window);
            m_world.Text(W::kNameBox, u"", window);
            return window;
        }
        // Asked for once per row, so each listed character gets its own row with its own name
        // text.
        if (id == W::kCharacterRow) {
            UIElement* row = m_world.Plain(W::kCharacterRow, 0, 0, 200, 20);
            m_world.Text(W::kRowName, u"", row);
            return row;
        }
        return nullptr;
    }

private:
    // Held by reference: the world must outlive this host. The tests meet this by using the
    // fixture's world and a host local to the test.
    gameuitest::GameUIElementWorld& m_world;
};

// Supplies the characters for the list and notes whom the scripts are asked about. Dialogs are
// left to the base class, since the test using it opens the window and picks rows but never
// confirms a name.
class ListedRenamePorts final : public CharacterRenamePorts {
public:
    std::vector<FrontEndCharacter> ListedCharacters() override { return characters; }
    bool RenamesOnly(InstanceID character) override
    {
        askedOnly.push_back(character);
        return only;
    }
    bool SendRename(InstanceID character, const std::u16string& name) override
    {
        sent.emplace_back(character, name);
        return true;
    }
    std::vector<FrontEndCharacter> characters;
    std::vector<std::pair<InstanceID, std::u16string>> sent;
    std::vector<InstanceID> askedOnly;
    // While false the whole account list is offered; true cuts it down to the stored character.
    bool only = false;
};

FrontEndCharacter Listed(InstanceID id, const char16_t* name, bool deleted = false)
{
    FrontEndCharacter character;
    character.id = id;
    character.name = name;
    character.deleted = deleted;
    return character;
}

TEST_F(RenameWindow, theAccountModeShouldListTheAccountsCharactersAndRenameThePickedOne)
{
    using W = CharacterRenameWindow;
    MasterProperty* table = MasterProperty::Get();
    // The row properties are not among those the fixture defines, so they are added before the
    // first Open builds any rows.
    for (const auto& [id, type] : {std::pair{W::kRowCharacter, PropertyType::InstanceID},
                                   std::pair{W::kRowNameProperty, PropertyType::StringInfo}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    RenameLayoutHost layouts(world);
    ListedRenamePorts listed;
    // The deleted character sits in the middle so that row numbers and record positions part:
    // "Second" is record 2 but row 1. Code that used one number for the other would select or
    // rename the wrong character.
    listed.characters = {Listed(0x5000000000000001, u"Tester"), Listed(0x5000000000000002, u"Gone", true),
                         Listed(0x5000000000000003, u"Second")};
    CharacterRenameWindow window(&layouts, listed);
    window.Open(0x5000000000000003, u"Second");
    UIElement* found = world.World().Root()->FindDescendant(W::kCharacterList);
    ASSERT_NE(found, nullptr);
    // IsA gives null when the element is not a list box, so the check below guards the calls that
    // follow.
    auto* list = static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2) << "a deleted character is not listed";
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        auto* text = static_cast<UIElement_Text*>(list->GetItem(i)->FindDescendant(W::kRowName));
        ASSERT_NE(text, nullptr);
        // Keeps the text alive in a local while its pointer and length are copied.
        const RefWString shown = text->GetText();
        names.emplace_back(shown.CStr(), shown.Length());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Tester", u"Second"}));
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(1)) << "the character asked for is selected";
    // Picking the first row renames that character.
    list->SetCurrentItem(list->GetItem(0), false);
    // The message names the list but no row, so the window has to learn the pick from the list
    // itself. That is why the current item is set before the message is delivered.
    UIMessage picked;
    picked.type = W::kListSelectionChanged;
    picked.targetId = W::kCharacterList;
    picked.target = list;
    window.HandleMessage(picked);
    EXPECT_EQ(window.GetCharacter(), 0x5000000000000001u);
    // Opened again, the list is made anew.
    window.Open(0x5000000000000001, u"Tester");
    // Two rows, not four: the old rows are gone before the new ones are added. The list element
    // itself is kept, which is why the pointer found earlier still serves.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(0));
    // When the scripts let only the stored character be renamed, it alone is listed and selected.
    listed.only = true;
    window.Open(0x5000000000000003, u"Second");
    EXPECT_EQ(listed.askedOnly.back(), 0x5000000000000003u) << "the scripts are asked about the stored character";
    ASSERT_EQ(list->GetItemCount(), 1);
    auto* only = static_cast<UIElement_Text*>(list->GetItem(0)->FindDescendant(W::kRowName));
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(std::u16string(only->GetText().CStr()), u"Second");
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(0));
}

// The name box's keys: Enter confirms what is typed, Escape cancels, any other key has the name
// put in its standard form with the caret kept; the input actions confirm and cancel as well.
// Opening sets the box's longest text and empties it.
TEST_F(RenameWindow, theNameBoxsEnterConfirmsItsEscapeCancelsAndOtherKeysFormatTheName)
{
    using W = CharacterRenameWindow;
    MasterProperty* table = MasterProperty::Get();
    if (table->FindDefinition(W::kMaxLength) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(W::kMaxLength, PropertyType::Int));
    RenameLayoutHost layouts(world);
    ports.limit = 12;
    CharacterRenameWindow window(&layouts, ports);
    window.Open(0x5000000000000001, u"Tester");
    auto* box = static_cast<UIElement_Text*>(world.World().Root()->FindDescendant(W::kNameBox));
    ASSERT_NE(box, nullptr);
    std::int32_t limit = 0;
    EXPECT_TRUE(box->GetIntProperty(W::kMaxLength, limit));
    EXPECT_EQ(limit, 12);
    EXPECT_TRUE(box->GetText().IsEmpty());
    // Delivers a message as the UI would: keys are addressed to the name box, while input actions
    // have no target. The window's result is returned, and 2 is what it gives for the messages it
    // handles here.
    const auto send = [&](std::uint32_t type, std::uintptr_t param) {
        UIMessage message;
        message.type = type;
        message.targetId = type == W::kKeyMessage ? W::kNameBox : 0;
        message.target = type == W::kKeyMessage ? box : nullptr;
        message.param1 = param;
        return window.HandleMessage(message);
    };
    box->SetLiteralText(RefWString(u"newname"));
    // The key message does not type anything; the text was set beforehand. "newname" therefore
    // becomes "Newname" and gains no extra "e".
    EXPECT_EQ(send(W::kKeyMessage, u'e'), 2);
    EXPECT_EQ(std::u16string(box->GetText().CStr()), u"Newname") << "the name takes its standard form";
    EXPECT_EQ(send(W::kKeyMessage, W::kEnterKey), 2);
    ASSERT_FALSE(ports.kinds.empty());
    EXPECT_EQ(ports.kinds.back(), 2u) << "Enter asks about the typed name";
    EXPECT_TRUE(window.IsBusy());
    // A no closes the question without sending, so the Escape that follows meets a window with no
    // question pending.
    PropertyCollection no;
    no.SetBool(W::kAnswer, false);
    window.OnDialogResult(window.GetConfirmRequest(), no);
    EXPECT_EQ(send(W::kKeyMessage, W::kEscapeKey), 2);
    EXPECT_FALSE(window.IsOpen()) << "Escape cancels";

    window.Open(0x5000000000000001, u"Tester");
    box->SetLiteralText(RefWString(u"Other"));
    // Earlier questions are still in the record, so the count before the action is kept and one
    // more is expected.
    const std::size_t asked = ports.kinds.size();
    EXPECT_EQ(send(W::kInputActionMessage, W::kConfirmAction), 2);
    EXPECT_EQ(ports.kinds.size(), asked + 1) << "the confirm action asks as Enter does";
    window.OnDialogResult(window.GetConfirmRequest(), no);
    EXPECT_EQ(send(W::kInputActionMessage, W::kCancelAction), 2);
    EXPECT_FALSE(window.IsOpen());
}

// The server's answers to an account rename reach the open window: a refusal shows its error and
// frees the window; the renamed record goes to the front end's list, the list is told, the window
// closes and the new name is announced. An own-character rename hears neither.
TEST_F(RenameWindow, theServersRenameAnswersReachTheOpenAccountWindowOnly)
{
    using W = CharacterRenameWindow;
    // The global source that the notices below are sent through. It is declared before the
    // listener, whose destructor unsubscribes, so it is destroyed after it.
    struct Notices final : public GlobalNoticeSource {
    } notices;
    // Counts how often the front end's list is told to refresh. It unsubscribes in its destructor
    // because it lives on the test's stack and must not be called once the test has ended.
    struct ListListener final : public ECM_Game85 {
        ListListener() { ECM_Game85::Subscribe(ECM_Game85::kId_100003CB, this); }
        ~ListListener() override { NoticeUnsubscribe(ECM_Game85::kTable, ECM_Game85::kId_100003CB, static_cast<ECM_Game85*>(this)); }
        void RecvNotice_100003CB() override { ++refreshed; }
        int refreshed = 0;
    } listener;
    CharacterRenameWindow window(&host, ports);
    window.Open(0x5000000000000001, u"Tester");
    window.Confirm(u"Newname");
    PropertyCollection yes;
    yes.SetBool(W::kAnswer, true);
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_TRUE(window.IsBusy());
    ECM_Game85::SendNotice_100003CD(7);
    EXPECT_FALSE(window.IsBusy()) << "the refusal frees the window";
    EXPECT_EQ(ports.messages.back(), W::kErrorToken);
    EXPECT_TRUE(window.IsOpen());

    // No second Confirm comes before this answer. The refusal already freed the window, so an open
    // account window takes a renamed record even when it is not busy.
    CharacterDesc renamed;
    renamed.id = 0x5000000000000001;
    renamed.name = RefWString(u"Newname");
    ECM_Game85::SendNotice_100003CE(reinterpret_cast<NoticeRecord*>(&renamed));
    EXPECT_FALSE(window.IsOpen());
    ASSERT_EQ(ports.updated.size(), 1u);
    EXPECT_EQ(ports.updated[0], (std::pair<InstanceID, std::u16string>{0x5000000000000001, u"Newname"}));
    EXPECT_EQ(listener.refreshed, 1);
    EXPECT_EQ(ports.messages.back(), W::kRenamedToken);

    // From here the window is open for the player's own character, and the same two notices must
    // change nothing: no message, no updated record, and the window stays open.
    window.OpenForPlayer(0x5000000000000001, u"Tester", false);
    const std::size_t shown = ports.messages.size();
    ECM_Game85::SendNotice_100003CD(7);
    ECM_Game85::SendNotice_100003CE(reinterpret_cast<NoticeRecord*>(&renamed));
    EXPECT_EQ(ports.messages.size(), shown);
    EXPECT_EQ(ports.updated.size(), 1u);
    EXPECT_TRUE(window.IsOpen());
}

// The player's own rename hears the scripts' answer from the player: a refusal shows its error
// and keeps the window, a success closes it. Another entity's answer is not heard.
TEST_F(RenameWindow, theOwnRenameHearsTheScriptsAnswerFromThePlayer)
{
    NoticeTestSources sources; // the player's answer reaches the window through its source
    // Making the entity world replaces the master table and drops the fixture's definitions, so
    // the dialog properties have to be defined again right after it.
    gameuitest::GameUIEntityWorld entities;
    DefineDialogProperties();
    WorldEntity* player = entities.Make(0x5000000000000001);
    WorldEntity* other = entities.Make(0x5000000000000002);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(other, nullptr);
    CharacterRenameWindow window(&host, ports);
    // This own rename is not compulsory, so unlike the compulsory one it asks first and needs a
    // yes before the name is sent.
    window.OpenForPlayer(player->instanceID, u"Tester", false);
    window.Confirm(u"Newname");
    PropertyCollection yes;
    yes.SetBool(CharacterRenameWindow::kAnswer, true);
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_EQ(ports.own, std::vector<std::u16string>{u"Newname"});
    ASSERT_TRUE(window.IsBusy());
    // The other entity reports 0, a success. Had the window listened to it, it would have closed,
    // so still being busy shows that the source is checked and not just the result.
    ECM_Game80::SendNoticeToSource_1000045C(AsNoticeEntity(other), 0);
    EXPECT_TRUE(window.IsBusy()) << "another entity's answer";
    ECM_Game80::SendNoticeToSource_1000045C(AsNoticeEntity(player), 7);
    EXPECT_FALSE(window.IsBusy());
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(ports.messages.back(), CharacterRenameWindow::kErrorToken);
    // After a refusal the same name can be confirmed again, with a new question and a new request
    // number.
    window.Confirm(u"Newname");
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ECM_Game80::SendNoticeToSource_1000045C(AsNoticeEntity(player), 0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_EQ(ports.messages.back(), CharacterRenameWindow::kRenamedToken);
}

// The account rename leaves as the game server's rename request: the character, the new name and
// the word its record carries for renames. A character the front end does not list sends nothing,
// and the window takes that as a refusal it can recover from.
TEST_F(RenameWindow, anAccountRenameShouldGoToTheGameServerWithTheCharactersRenameWord)
{
    using W = CharacterRenameWindow;
    // Leaves SendRename to the base class, so the real path from the listed record to the network
    // message runs. Only the dialogs and the character list are replaced.
    class ListedOnly final : public CharacterRenamePorts {
    public:
        std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection&) override { return next++; }
        void CloseDialog(std::uint32_t) override {}
        std::vector<FrontEndCharacter> ListedCharacters() override { return characters; }
        std::vector<FrontEndCharacter> characters;
        std::uint32_t next = 1;
    } listed;
    struct Notices final : public GlobalNoticeSource {
    } notices;
    FrontEndCharacter character;
    character.id = 0x5000000000000003;
    character.name = u"Second";
    // Four different bytes, so that a wrong byte order or a shortened word shows in the message's
    // tail.
    character.renameWord = 0x0A0B0C0D;
    listed.characters = {character};
    // Collects what the service sends, so the message's type, recipient and bytes can be read
    // back.
    eventmsgtest::SinkScope sink;
    ClientNetService service{false};
    ASSERT_TRUE(service.CreateConnection());
    CharacterRenameWindow window(&host, listed);
    PropertyCollection yes;
    yes.SetBool(W::kAnswer, true);
    window.Open(0x5000000000000003, u"Second");
    window.Confirm(u"Tessa");
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_EQ(sink.sink->sent.size(), 1u);
    const auto& sent = sink.sink->sent[0];
    EXPECT_EQ(sent.typeId, 0x3000001Fu);
    EXPECT_EQ(sent.destination, kServerRecipient414);
    EXPECT_TRUE(window.IsBusy()) << "the window waits for the server's answer";
    const std::vector<std::uint8_t> body(sent.body.begin(), sent.body.end());
    // The name as 16-bit characters, low byte first. It is searched for anywhere in the body, so
    // the test does not fix where the text begins.
    const std::vector<std::uint8_t> name = {'T', 0, 'e', 0, 's', 0, 's', 0, 'a', 0};
    EXPECT_NE(std::search(body.begin(), body.end(), name.begin(), name.end()), body.end()) << "the new name";
    // Stops the test here if the body is too short, since the next line steps back 12 bytes from
    // its end.
    ASSERT_GE(body.size(), 12u);
    // Eight bytes of character id and four of rename word. 0x5000000000000003 gives 03 00 00 00
    // and then 00 00 00 50; 0x0A0B0C0D gives 0D 0C 0B 0A.
    const std::vector<std::uint8_t> tail(body.end() - 12, body.end());
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{0x03, 0, 0, 0, 0, 0, 0, 0x50, 0x0D, 0x0C, 0x0B, 0x0A}))
        << "the character, low half first, then the record's rename word";

    // Answered, the window is free again; a character the front end has no record of is not sent.
    ECM_Game85::SendNotice_100003CD(7);
    // With the list empty, the base class finds no record to take the rename word from. The count
    // of sent messages stays at the 1 from the first rename.
    listed.characters.clear();
    window.Open(0x5000000000000009, u"Unknown");
    window.Confirm(u"Tessa");
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    EXPECT_EQ(sink.sink->sent.size(), 1u);
    EXPECT_FALSE(window.IsBusy()) << "a request that never left is refused at once";
}

} // namespace charscreentest
