/*
 * Drives CharacterRenameWindow through fake ports that record what the window asks for, so no
 * server or dialog system takes part. A test opens the window, confirms names, and then plays the
 * outside world itself by calling OnDialogResult, OnRenameFailed or OnOwnRenameResult. The fixture
 * registers the dialog properties first, since the window and the fake ports pass them in a
 * PropertyCollection. The first two tests use a bare UIMainFramework, while the last one uses a
 * host that builds the window, its list and its rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharacterScreenTestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/charselect/screen/CharacterRenameWindow.h"

namespace charscreentest {

class RenamePorts final : public CharacterRenamePorts {
public:
    std::uint32_t ShowDialog(UIMessageHandlerBase*, const PropertyCollection& properties) override
    {
        std::uint32_t kind = 0;
        properties.GetEnum(CharacterRenameWindow::kDialogKind, kind);
        kinds.push_back(kind);
        StringInfo text;
        // Only a dialog with a message text adds an entry, so messages can be shorter than kinds
        // and the two must not be matched by index.
        if (properties.GetStringInfo(CharacterRenameWindow::kMessageText, text)) messages.push_back(text.GetToken());
        // Request ids count up from 1. In the first test the two refusals take 1 and 2 and the
        // question takes 3.
        return next++;
    }
    void CloseDialog(std::uint32_t) override {}
    // Only this exact spelling is refused. The 0 for every other name lets it through to the
    // question or straight to the rename.
    std::uint32_t CheckName(const std::u16string& name) override { return name == u"Badword" ? 25u : 0u; }
    bool SendRename(InstanceID character, const std::u16string& name) override
    {
        sent.emplace_back(character, name);
        // Reports the request as sent, not as granted. The window has to stay busy until a result
        // is handed in.
        return true;
    }
    bool RenameOwnCharacter(const std::u16string& name) override
    {
        own.push_back(name);
        return true;
    }
    std::vector<std::uint32_t> kinds, messages;
    std::vector<std::pair<InstanceID, std::u16string>> sent;
    std::vector<std::u16string> own;
    std::uint32_t next = 1;
};

class RenameWindow : public ::testing::Test {
protected:
    // Runs after all fixture members are built, so world already exists when the property table is
    // fetched and filled.
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        using W = CharacterRenameWindow;
        table->AddDefinition(proptest::MakeDefinition(W::kDialogKind, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(W::kQuestionText, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(W::kMessageText, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(W::kModal, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(W::kMovable, PropertyType::Bool));
        table->AddDefinition(proptest::MakeDefinition(W::kAnswer, PropertyType::Bool));
    }
    // Declared first, so it is built before host and ports and destroyed after them. Each test
    // makes its window as a local, which ends before any of the three.
    gameuitest::GameUIElementWorld world;
    UIMainFramework host;
    RenamePorts ports;
};

TEST_F(RenameWindow, anAccountRenameShouldAskFirstAndRefuseTheSameNameOrAFilteredOne)
{
    CharacterRenameWindow window(&host, ports);
    window.Open(0x5000000000000001, u"Tester");
    // Differs from "Tester" only in capitals and is still refused, so the comparison with the
    // present name must ignore case.
    window.Confirm(u"tESTER");
    // This name is new, so it gets past the same-name check and is stopped by the 25 from
    // CheckName. Both refusals show a dialog of kind 3.
    window.Confirm(u"Badword");
    EXPECT_EQ(ports.kinds, (std::vector<std::uint32_t>{3, 3}));
    EXPECT_TRUE(ports.sent.empty());
    window.Confirm(u"Newname");
    // Kind 2 is the question. Nothing has been sent yet, but the window already counts as busy
    // while it waits for the answer.
    EXPECT_EQ(ports.kinds.back(), 2u);
    EXPECT_TRUE(window.IsBusy());
    // Nothing more while the question is open.
    window.Confirm(u"Other");
    // Two refusals and one question make three, so the name confirmed meanwhile opened no dialog
    // at all.
    EXPECT_EQ(ports.kinds.size(), 3u);
    PropertyCollection yes;
    yes.SetBool(CharacterRenameWindow::kAnswer, true);
    // The answer goes back with the request id the window holds for its question, and only then
    // does the name reach SendRename.
    window.OnDialogResult(window.GetConfirmRequest(), yes);
    ASSERT_EQ(ports.sent.size(), 1u);
    EXPECT_EQ(ports.sent[0].second, u"Newname");
    // The question is answered but the rename is not, so the busy state must carry on from one
    // wait into the next.
    EXPECT_TRUE(window.IsBusy());
    // The server's refusal makes the window usable again.
    window.OnRenameFailed(7);
    EXPECT_FALSE(window.IsBusy());
    EXPECT_EQ(ports.messages.back(), CharacterRenameWindow::kErrorToken);
    // Tried once the window is free again. An account rename can be cancelled, unlike the
    // compulsory one in the next test.
    window.Cancel();
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(RenameWindow, aCompulsoryRenameShouldHaveNoCancelNoQuestionAndNoSuccessMessage)
{
    CharacterRenameWindow window(&host, ports);
    window.OpenForPlayer(0x5000000000000001, u"Tester", true);
    EXPECT_FALSE(window.IsCancelShown());
    // Hiding the button is not enough: Cancel is called directly here and must leave the window
    // open by itself.
    window.Cancel();
    EXPECT_TRUE(window.IsOpen());
    window.Confirm(u"Newname");
    // An own-character rename goes out at once through RenameOwnCharacter, which takes the name
    // alone and no character id.
    EXPECT_EQ(ports.own, std::vector<std::u16string>{u"Newname"});
    EXPECT_TRUE(ports.kinds.empty());
    // Result 0 is the success case, which both closes the window and clears its busy state.
    window.OnOwnRenameResult(0);
    EXPECT_FALSE(window.IsOpen());
    EXPECT_FALSE(window.IsBusy());
    // Checked a second time after the result, because a success message could only appear now.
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
        // The window and the row template share one layout key and are told apart by element id.
        // Any other pair gives null.
        if (layoutKey != W::kLayoutKey) return nullptr;
        if (id == W::kWindow) {
            UIElement* window = m_world.Plain(W::kWindow, 0, 0, 200, 200);
            m_world.World().Build(uitest::MakeDesc(W::kCharacterList, UIElement_ListBox::kClassNumber, 0, 0, 200, 100), window);
            m_world.Text(W::kOwnCharacterText, u"", window);
            m_world.Text(W::kNameBox, u"", window);
            return window;
        }
        if (id == W::kCharacterRow) {
            // Builds a new row on each call, so every listed character gets its own name text to
            // fill.
            UIElement* row = m_world.Plain(W::kCharacterRow, 0, 0, 200, 20);
            m_world.Text(W::kRowName, u"", row);
            return row;
        }
        return nullptr;
    }

private:
    gameuitest::GameUIElementWorld& m_world;
};

// Replaces only the ports that listing and picking use. The others keep the behaviour of the base
// class.
class ListedRenamePorts final : public CharacterRenamePorts {
public:
    std::vector<FrontEndCharacter> ListedCharacters() override { return characters; }
    bool RenamesOnly(InstanceID character) override
    {
        // Notes the character before answering, so the test can check which one was asked about as
        // well as what the answer led to.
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
    for (const auto& [id, type] : {std::pair{W::kRowCharacter, PropertyType::InstanceID},
                                   std::pair{W::kRowNameProperty, PropertyType::StringInfo}})
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    RenameLayoutHost layouts(world);
    ListedRenamePorts listed;
    // The deleted character stands in the middle on purpose. Three go in and two come out, so
    // "Second" lands in row 1 and a row index can't be used as an index into this vector.
    listed.characters = {Listed(0x5000000000000001, u"Tester"), Listed(0x5000000000000002, u"Gone", true),
                         Listed(0x5000000000000003, u"Second")};
    CharacterRenameWindow window(&layouts, listed);
    window.Open(0x5000000000000003, u"Second");
    UIElement* found = world.World().Root()->FindDescendant(W::kCharacterList);
    ASSERT_NE(found, nullptr);
    auto* list = static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2) << "a deleted character is not listed";
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        auto* text = static_cast<UIElement_Text*>(list->GetItem(i)->FindDescendant(W::kRowName));
        ASSERT_NE(text, nullptr);
        // Held in a local so that the pointer and the length used below come from the same string.
        const RefWString shown = text->GetText();
        names.emplace_back(shown.CStr(), shown.Length());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Tester", u"Second"}));
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(1)) << "the character asked for is selected";
    // Picking the first row renames that character.
    list->SetCurrentItem(list->GetItem(0), false);
    // The test delivers the selection message by hand, with the list as its target. The window
    // learns of the pick through HandleMessage.
    UIMessage picked;
    picked.type = W::kListSelectionChanged;
    picked.targetId = W::kCharacterList;
    picked.target = list;
    window.HandleMessage(picked);
    // The id comes from the picked row and replaces the one passed to Open.
    EXPECT_EQ(window.GetCharacter(), 0x5000000000000001u);
    // Opened again, the list is made anew.
    window.Open(0x5000000000000001, u"Tester");
    // Still two rows and not four, so the old ones were cleared. The list element itself stays,
    // which is why the pointer found earlier can still be used.
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(0));
    // When the scripts let only the stored character be renamed, it alone is listed and selected.
    listed.only = true;
    window.Open(0x5000000000000003, u"Second");
    EXPECT_EQ(listed.askedOnly.back(), 0x5000000000000003u) << "the scripts are asked about the stored character";
    // The two other characters are still in the port's vector, so the single row comes from the
    // RenamesOnly answer.
    ASSERT_EQ(list->GetItemCount(), 1);
    auto* only = static_cast<UIElement_Text*>(list->GetItem(0)->FindDescendant(W::kRowName));
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(std::u16string(only->GetText().CStr()), u"Second");
    EXPECT_EQ(list->GetCurrentItem(), list->GetItem(0));
}

} // namespace charscreentest
