/*
 * Checks the dialog in which an account picks a fixed number of its characters, first alone and
 * then as the selection page uses it. Ticks change the dialog's rows and the state of its confirm
 * button, and confirming writes the result into the dialog's property collection. The page
 * receives that collection as the answer and sends the choice on through its ports. The property
 * definitions set up by the fixture have to exist before results are written.
 */
#include <gtest/gtest.h>

#include "CharacterScreenTestKit.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValueOperations.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/character/selection/screen/CharacterChoiceDialog.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace charscreentest {

// Four characters share one kit: the first three have choice kind 2, the fourth has kind 1, and
// the allowance is 2. That gives one row more than may be ticked and one character that must not
// be listed.
class ChoiceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        using D = CharacterChoiceDialog;
        // The result is an array of structs with a character id and a ticked flag, and each of
        // these properties needs a definition of the matching type.
        table->AddDefinition(proptest::MakeDefinition(D::kResultList, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(D::kResultEntry, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(D::kResultCharacter, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(D::kResultTicked, PropertyType::Bool));
        for (std::uint64_t i = 1; i <= 4; ++i) {
            FrontEndCharacter character = Character(0x5000000000000000ull + i, u"Member");
            character.choiceKind = i == 4 ? 1 : 2;
            kit.frontEnd.characters.push_back(character);
        }
        kit.frontEnd.allowance = 2;
    }
    // Fills in just the type and the first parameter, as keyboard commands have no target element
    // here.
    UIMessage Command(std::uint32_t type, std::uintptr_t param)
    {
        UIMessage message;
        message.type = type;
        message.param1 = param;
        return message;
    }
    ScreenKit kit;
    UIMainFramework host;
};

// One tick is below the allowance of 2, so Confirm refuses; the second tick enables it; the third
// is taken back and the count stays at 2.
TEST_F(ChoiceDialog, aThirdTickShouldBeUndoneAndConfirmWorkOnlyAtTheAllowance)
{
    CharacterChoiceDialog dialog(&host, 9, PropertyCollection());
    ASSERT_TRUE(dialog.Open());
    // The character of another kind is not listed.
    ASSERT_EQ(dialog.GetRows().size(), 3u);
    EXPECT_FALSE(dialog.IsConfirmEnabled());
    dialog.OnCheckBox(0, true);
    EXPECT_FALSE(dialog.Confirm());
    dialog.OnCheckBox(1, true);
    EXPECT_TRUE(dialog.IsConfirmEnabled());
    dialog.OnCheckBox(2, true);
    EXPECT_FALSE(dialog.GetRows()[2].ticked);
    EXPECT_EQ(dialog.TickedCount(), 2u);
    // Escape is swallowed; Enter confirms with one entry per listed character.
    UIMessage escape = Command(CharacterChoiceDialog::kCommand, CharacterChoiceDialog::kEscape);
    // Escape returns the same value as Enter, so it counts as handled, but it must leave the
    // properties empty.
    EXPECT_EQ(dialog.HandleMessage(escape), 2);
    EXPECT_FALSE(dialog.Properties().Count() > 0);
    UIMessage enter = Command(CharacterChoiceDialog::kCommand, CharacterChoiceDialog::kEnter);
    EXPECT_EQ(dialog.HandleMessage(enter), 2);
    bool confirmed = false;
    EXPECT_TRUE(dialog.Properties().GetBool(CharacterChoiceDialog::kConfirmed, confirmed));
    EXPECT_TRUE(confirmed);
    PropertyValue list;
    ASSERT_TRUE(dialog.Properties().Get(CharacterChoiceDialog::kResultList, list));
    // Three entries for two ticks: the unticked character is reported as well, so the receiver has
    // to read each entry's flag.
    EXPECT_EQ(GetArrayCount(list), 3u);
}

// A host whose layout is the dialog's window with its texts, list and confirm button.
class ChoiceWindowHost final : public UIMainFramework {
public:
    explicit ChoiceWindowHost(ScreenKit& kit) : m_kit(kit) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        using D = CharacterChoiceDialog;
        // Any other layout or element id gets null, so the dialog finds its window only if it asks
        // for exactly this pair.
        if (layoutKey != D::kLayoutKey || id != D::kWindow) return nullptr;
        UIElement* root = m_kit.world.Plain(D::kWindow, 0, 0, 300, 400, nullptr);
        m_kit.world.Text(D::kHeaderText, u"", root);
        m_kit.world.Text(D::kSecondText, u"", root);
        m_kit.world.Plain(D::kList, 0, 0, 200, 300, root);
        m_kit.world.Plain(D::kConfirmButton, 0, 0, 80, 20, root);
        // Kept so that the test can look up the window's children after the dialog has opened.
        window = root;
        return root;
    }
    UIElement* window = nullptr;

private:
    ScreenKit& m_kit;
};

// The header counts the account's characters of the choice kind and the allowance.
TEST_F(ChoiceDialog, theHeaderShouldCountTheCharactersOfTheKindAndTheAllowance)
{
    ChoiceWindowHost windowHost(kit);
    CharacterChoiceDialog dialog(&windowHost, 9, PropertyCollection());
    ASSERT_TRUE(dialog.Open());
    ASSERT_NE(windowHost.window, nullptr);
    auto* header = static_cast<UIElement_Text*>(windowHost.window->FindDescendant(CharacterChoiceDialog::kHeaderText));
    ASSERT_NE(header, nullptr);
    // The count is 3 although the account has four characters, because the fourth is of another
    // kind.
    const StringInfo text = dialog.HeaderText();
    EXPECT_EQ(text.GetToken(), CharacterChoiceDialog::kHeaderToken);
    const auto* count = dynamic_cast<const IntVariable*>(text.FindVariable(CharacterChoiceDialog::kFirstVariable));
    const auto* allowance =
        dynamic_cast<const IntVariable*>(text.FindVariable(CharacterChoiceDialog::kSecondVariable));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(allowance, nullptr);
    EXPECT_EQ(count->value, 3);
    EXPECT_EQ(allowance->value, 2);
    EXPECT_TRUE(IsChildElementDisabled(windowHost.window, CharacterChoiceDialog::kConfirmButton));
    dialog.OnCheckBox(0, true);
    dialog.OnCheckBox(1, true);
    EXPECT_FALSE(IsChildElementDisabled(windowHost.window, CharacterChoiceDialog::kConfirmButton));
}

// Runs the page twice, first for an account with nothing to choose and then for one that must
// choose. A dialog number of 0 means that none was opened.
TEST_F(ChoiceDialog, theSelectionPageShouldAskOnlyAnAccountThatMustChooseAndSendTheConfirmedList)
{
    {
        auto screen = kit.Open();
        EXPECT_EQ(static_cast<CharacterSelectSection*>(screen->GetSection(0))->GetChoiceDialog(), 0u);
    }
    // Set before the screen is opened, since the page decides on opening whether to ask. The first
    // screen has already been destroyed by its block.
    kit.ports.choosing = true;
    auto screen = kit.Open();
    auto& selection = *static_cast<CharacterSelectSection*>(screen->GetSection(0));
    ASSERT_NE(selection.GetChoiceDialog(), 0u);
    std::uint32_t kind = 0;
    EXPECT_TRUE(kit.ports.dialogs.back().GetEnum(CharacterScreen::kDialogKind, kind));
    EXPECT_EQ(kind, CharacterChoiceDialog::kDialogKind);
    // While it is open the character cannot be played.
    EXPECT_TRUE(IsChildElementDisabled(selection.GetRootElement(), CharacterSelectSection::kPlayButton));
    // An empty collection lacks the confirmed flag, so the page must send nothing.
    PropertyCollection unconfirmed;
    selection.OnChoiceAnswer(unconfirmed);
    EXPECT_EQ(kit.ports.choicesSent, 0);
    // A separate dialog produces a genuine answer: two ticks meet the allowance, and its
    // properties go to the page just as a closed dialog's would.
    CharacterChoiceDialog dialog(&host, 9, PropertyCollection());
    dialog.Open();
    dialog.OnCheckBox(0, true);
    dialog.OnCheckBox(1, true);
    ASSERT_TRUE(dialog.Confirm());
    selection.OnChoiceAnswer(dialog.Properties());
    EXPECT_EQ(kit.ports.choicesSent, 1);
    // The confirmed answer also has to make the play button usable again.
    EXPECT_FALSE(IsChildElementDisabled(selection.GetRootElement(), CharacterSelectSection::kPlayButton));
}

} // namespace charscreentest
