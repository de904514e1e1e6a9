/*
 * Drives a text entry dialog, built from real UI elements, through typing, pressing submit and
 * changes to a property on the player, and reads back the button's disabled state or what was
 * submitted. The fixture installs a fake script object, then makes the entity and element worlds,
 * and a test opens the dialog from there. Input is played by setting the box's text and sending
 * the dialog the same messages the elements would. Whether the local player is set before or after
 * the dialog opens decides which binding path a test covers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/controls/TextEntryDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace text_entry_dialog_test {

// Plays the scripts: a fixed minimum, the player's value, the record, and every submission.
class FakeEntryScripts final : public TextEntryScripts {
public:
    // The fake becomes the installed script object for as long as it lives. The destructor clears
    // the pointer again, so a dialog in a later test can't reach a destroyed fake.
    FakeEntryScripts() { SetTextEntryScripts(this); }
    ~FakeEntryScripts() override { SetTextEntryScripts(nullptr); }
    std::uint32_t GetMinimum() override { return minimum; }
    std::uint32_t GetPlayerValue(const WorldEntity*) override
    {
        // Counted so that a test can tell when the dialog asks the scripts, which is separate from
        // the watched property on the player.
        ++valueAsked;
        return value;
    }
    std::uint32_t GetRecordId() override { return 7; }
    void Submit(const StringInfo& text, InstanceID subject) override
    {
        // Text and subject are pushed together, so the same index in both vectors belongs to one
        // submission.
        submitted.push_back(text.GetRawLiteral());
        subjects.push_back(subject);
    }
    // The defaults let a player pass, 10 against a minimum of 5. Tests go below it with a script
    // value of 2 or a watched value of 4.
    std::uint32_t minimum = 5;
    std::uint32_t value = 10;
    int valueAsked = 0;
    std::vector<RefWString> submitted;
    std::vector<InstanceID> subjects;
};

struct TextEntryFixture : ::testing::Test {
    TextEntryFixture()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // The definitions are reached through a global accessor and may already hold this one from
        // an earlier test, so it is added only when absent.
        if (MasterProperty::Get()->FindDefinition(TextEntryDialog::kWatchedValue) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(TextEntryDialog::kWatchedValue, PropertyType::Int));
        // Made here but not yet the local player. Each test decides when to call SetLocalPlayer,
        // which is how the state before login is reached.
        player = entities.Make(0x0100000000000031ull);
    }

    // The dialog with its children; the record view only when asked.
    TextEntryDialog* Open(bool withRecordView = true)
    {
        UIElement* element = ui.World().Build(uitest::MakeDesc(m_next++, TextEntryDialog::kClassId, 0, 0, 200, 100));
        auto* dialog = dynamic_cast<TextEntryDialog*>(element);
        if (dialog == nullptr) return nullptr;
        // Children can only be attached once the dialog exists, so its constructor can't have seen
        // them.
        ui.World().Build(uitest::MakeDesc(TextEntryDialog::kInputBoxId, UIElement_Text::kClassNumber, 0, 0, 100, 20),
                         dialog);
        ui.World().Build(uitest::MakeDesc(TextEntryDialog::kCostLabelId, UIElement_Text::kClassNumber, 0, 20, 100, 20),
                         dialog);
        if (withRecordView)
            ui.World().Build(
                uitest::MakeDesc(TextEntryDialog::kRecordViewId, RecordViewElement::kClassId, 0, 40, 100, 20), dialog);
        ui.World().Build(
            uitest::MakeDesc(TextEntryDialog::kSubmitButtonId, UIElement_Button::kClassNumber, 0, 60, 50, 20), dialog);
        // Runs after the last child is in place, so that the dialog can find its input box, button
        // and record view. GetInputBox is used by Type and relies on this step.
        dialog->UpdateChildren();
        return dialog;
    }
    static void Type(TextEntryDialog* dialog, const char16_t* text)
    {
        StringInfo typed;
        typed.SetLiteral(RefWString(text), false);
        // The text goes in before the message is sent, so the box already holds the new text when
        // the dialog's handler runs.
        dialog->GetInputBox()->SetTextContent(typed);
        UIMessage changed;
        changed.type = TextEntryDialog::kInputChanged;
        changed.targetId = TextEntryDialog::kInputBoxId;
        dialog->HandleMessage(changed);
    }
    // Sends the activation straight to the dialog and not through the button, so a disabled button
    // does not stop it.
    static void Press(TextEntryDialog* dialog)
    {
        UIMessage pressed;
        pressed.type = TextEntryDialog::kActivated;
        pressed.targetId = TextEntryDialog::kSubmitButtonId;
        dialog->HandleMessage(pressed);
    }
    static bool SubmitDisabled(TextEntryDialog* dialog)
    {
        return IsChildElementDisabled(dialog, TextEntryDialog::kSubmitButtonId);
    }

    // The entities first, as the client makes them, then the elements.
    FakeEntryScripts scripts;
    gameuitest::GameUIEntityWorld entities;
    // Members are destroyed in reverse order, so the elements go first, while the entities they
    // listen to and the scripts they call still exist.
    gameuitest::GameUIElementWorld ui;
    WorldEntity* player = nullptr;

private:
    UIElementID m_next = 0x6A00;
};

} // namespace text_entry_dialog_test

using namespace text_entry_dialog_test;

TEST_F(TextEntryFixture, theSubmitButtonFollowsTheTypedTextAndThePlayersValue)
{
    entities.SetLocalPlayer(player);
    gameuitest::GameUIEntityWorld::SetInt(player, TextEntryDialog::kWatchedValue, 10);
    TextEntryDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetInputBox(), nullptr);
    EXPECT_TRUE(SubmitDisabled(dialog)) << "an empty text is never submitted, whatever the player's value";

    Type(dialog, u"Ada");
    EXPECT_FALSE(SubmitDisabled(dialog));
    // The minimum is checked again when the watched value changes, not on typing.
    gameuitest::GameUIEntityWorld::SetInt(player, TextEntryDialog::kWatchedValue, 4);
    EXPECT_TRUE(SubmitDisabled(dialog));
    Type(dialog, u"Adam");
    EXPECT_FALSE(SubmitDisabled(dialog)) << "typing alone looks only at the text";
    // The value has to be judged as signed: -1 read as an unsigned 32-bit number is 4294967295,
    // which would pass the minimum of 5.
    gameuitest::GameUIEntityWorld::SetInt(player, TextEntryDialog::kWatchedValue, -1);
    EXPECT_TRUE(SubmitDisabled(dialog)) << "a negative value is below every minimum";
    Type(dialog, u"");
    EXPECT_TRUE(SubmitDisabled(dialog));
}

TEST_F(TextEntryFixture, aPlayerBelowTheMinimumFindsSubmitDisabledWhenTheDialogBinds)
{
    entities.SetLocalPlayer(player);
    scripts.value = 2;
    TextEntryDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Type(dialog, u"Ada");
    // Typing a non-empty text enables the button, so the refresh is what compares 2 with the
    // minimum of 5 and disables it again.
    dialog->Refresh();
    EXPECT_TRUE(SubmitDisabled(dialog));
    EXPECT_GE(scripts.valueAsked, 2) << "at construction and on every refresh";
    auto* view = dynamic_cast<RecordViewElement*>(dialog->FindDescendant(TextEntryDialog::kRecordViewId));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRecordId(), 7u) << "the record view shows the scripts' record";
}

TEST_F(TextEntryFixture, submittingPassesTheWholeTextAndTheSubjectEvenWhenEmpty)
{
    entities.SetLocalPlayer(player);
    TextEntryDialog* dialog = Open(false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->GetInputBox(), nullptr) << "without the record view the input box still binds";
    // The id has bits set in its upper 32, so a subject cut down to 32 bits would fail the
    // comparison at the end.
    dialog->SetSubjectId(0x0300000000000042ull);
    // Pressed before anything is typed, which makes the first recorded submission the empty one.
    Press(dialog);
    Type(dialog, u"Ada Lovelace");
    Press(dialog);
    ASSERT_EQ(scripts.submitted.size(), 2u) << "the button state is the only guard";
    EXPECT_TRUE(scripts.submitted[0].IsEmpty());
    EXPECT_EQ(scripts.submitted[1], RefWString(u"Ada Lovelace"));
    EXPECT_EQ(scripts.subjects[1], 0x0300000000000042ull);
}

TEST_F(TextEntryFixture, beforeLoginTheDialogWaitsAndAtLoginListensToThePlayersValue)
{
    TextEntryDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    PropertyObserver* observer = dialog;
    EXPECT_EQ(scripts.valueAsked, 0);
    entities.SetLocalPlayer(player);
    // Delivered by hand, and after the player is set, so the dialog finds an entity to listen to.
    dialog->RecvNotice_LoginFinished();
    EXPECT_TRUE(EntityProperties::IsListening(player, observer, TextEntryDialog::kWatchedValue));
    dialog->RecvNotice_0000001F(AsNoticeEntity(player), 0);
    EXPECT_FALSE(EntityProperties::IsListening(player, observer, TextEntryDialog::kWatchedValue))
        << "the player leaving the world ends the binding";
}

TEST_F(TextEntryFixture, theDefaultSubmissionCallsTheScriptWithTheTypedText)
{
    // With the fake taken out, the dialog falls back to the default scripts, whose Submit goes on
    // to the script runtime that the recorder stands in for.
    SetTextEntryScripts(nullptr);
    TextEntryDialog* dialog = Open(false);
    ASSERT_NE(dialog, nullptr);
    Type(dialog, u"Ada");
    ScriptCallRecorder recorder;
    dialog->Submit();
    EXPECT_EQ(recorder.calls, 1u);
    EXPECT_EQ(recorder.calledId, game_script_calls::kInvokeScript_0119_0003);
    SetTextEntryScripts(&scripts);
}

TEST_F(TextEntryFixture, theInputBoxRefusesTheCharactersNoNameMayHold)
{
    TextEntryDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    UIElement_Text* input = dialog->GetInputBox();
    ASSERT_NE(input, nullptr);
    // Made editable so that a refusal comes from the character and not from a box that takes no
    // typing.
    input->SetEditable(true);
    EXPECT_FALSE(input->TypeCharacter(u'['));
    EXPECT_FALSE(input->TypeCharacter(u']'));
    EXPECT_TRUE(input->GetText().IsEmpty());
}
