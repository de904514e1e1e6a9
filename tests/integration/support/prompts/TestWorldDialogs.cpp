/*
 * Builds three dialog windows as element trees on a layout that the caller owns, and in a second
 * function writes the pictures and property definitions that go with them. The two functions share
 * the constants below: a window names its picture by id, and the second function writes a surface
 * under that same id. The prompt field's two flags are likewise set in one function and defined in
 * the other. Neither function serialises the layout, so the caller has to add the windows before
 * it writes the layout out.
 */
#include "integration/support/prompts/TestWorldDialogs.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Each id is used twice, in a window's image action and for the surface written at the end. Change
// it here and both stay in step.
constexpr DID kMessageBoxPicture = 0x410002E5, kQuestionBoxPicture = 0x41000382, kTextPromptPicture = 0x41000A29;
// A text element's editable and selectable flags: the prompt's field takes typing and a choice.
constexpr PropertyID kPromptFieldEditable = 759, kPromptFieldSelectable = 1687;
// The second argument of Element. The prompt's typing field is a plain text element (16) as well;
// only its two flags set it apart from a title.
constexpr std::uint32_t kDialogPanelType = 14, kDialogTextType = 16, kDialogButtonType = 9;

} // namespace

// The windows share x and width and are stacked without overlap: the prompt covers y 220 to 292,
// the notice box 300 to 356 and the question box 380 to 436. Keep those gaps when resizing one, or
// a click may land on the wrong window.
void AddTestWorldDialogWindows(LayoutDesc& panelLayout)
{
    using F = MessageBoxFrame;
    ElementDesc window = Element(F::kWindow, kDialogPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    // Each window gets an action of its own, and the pointer goes into that window's action list.
    auto* image = new SetImageAction();
    image->image = kMessageBoxPicture;
    window.actions.push_back(image);
    // No text is set here, because the dialog's description brings it when the window is built.
    window.AddChild(Element(F::kText, kDialogTextType, F::kTextX, F::kTextY, F::kTextWidth, F::kTextHeight));
    ElementDesc button = Element(F::kButton, kDialogButtonType, F::kButtonX, F::kButtonY, F::kButtonWidth, F::kButtonHeight);
    SetText(button, u"OK");
    window.AddChild(button);
    panelLayout.AddElement(window);

    using Q = QuestionBoxFrame;
    ElementDesc question = Element(Q::kWindow, kDialogPanelType, Q::kX, Q::kY, Q::kWidth, Q::kHeight);
    auto* questionImage = new SetImageAction();
    questionImage->image = kQuestionBoxPicture;
    question.actions.push_back(questionImage);
    question.AddChild(Element(Q::kText, kDialogTextType, Q::kTextX, Q::kTextY, Q::kTextWidth, Q::kTextHeight));
    // The answers sit right of the text, which ends at 12 + 240 = 252: Yes spans 256 to 320 and No
    // 324 to 388, within the width of 400.
    ElementDesc yes = Element(Q::kYes, kDialogButtonType, Q::kYesX, Q::kButtonY, Q::kButtonWidth, Q::kButtonHeight);
    SetText(yes, u"Yes");
    question.AddChild(yes);
    ElementDesc no = Element(Q::kNo, kDialogButtonType, Q::kNoX, Q::kButtonY, Q::kButtonWidth, Q::kButtonHeight);
    SetText(no, u"No");
    question.AddChild(no);
    panelLayout.AddElement(question);

    using T = TextPromptFrame;
    ElementDesc prompt = Element(T::kWindow, kDialogPanelType, T::kX, T::kY, T::kWidth, T::kHeight);
    auto* promptImage = new SetImageAction();
    promptImage->image = kTextPromptPicture;
    prompt.actions.push_back(promptImage);
    prompt.AddChild(Element(T::kTitle, kDialogTextType, T::kTitleX, T::kTitleY, T::kTitleWidth, T::kTitleHeight));
    // The field and both buttons share one row: field 12 to 236, OK 240 to 316, Cancel 318 to 394.
    // Widening one means moving the next.
    ElementDesc field = Element(T::kField, kDialogTextType, T::kFieldX, T::kFieldY, T::kFieldWidth, T::kFieldHeight);
    field.properties.SetBool(kPromptFieldEditable, true);
    field.properties.SetBool(kPromptFieldSelectable, true);
    prompt.AddChild(field);
    ElementDesc ok = Element(T::kOk, kDialogButtonType, T::kOkX, T::kButtonY, T::kButtonWidth, T::kButtonHeight);
    SetText(ok, u"OK");
    prompt.AddChild(ok);
    ElementDesc cancel = Element(T::kCancel, kDialogButtonType, T::kCancelX, T::kButtonY, T::kButtonWidth, T::kButtonHeight);
    SetText(cancel, u"Cancel");
    prompt.AddChild(cancel);
    panelLayout.AddElement(prompt);
}

// A property that already has a definition is left as it is, so this can run after other helpers
// that define the same ids. The text ids get StringInfo, the answer and the two field flags Bool,
// which is the type the SetBool calls on the field need.
void AddTestWorldDialogPictures(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // The texts a dialog's description carries to its window.
    for (PropertyID id : {PropertyID{dialogprop::kNoticeText}, PropertyID{dialogprop::kQuestionText},
                          PropertyID{dialogprop::kMessageText}, PropertyID{dialogprop::kPromptText7},
                          PropertyID{dialogprop::kPromptAnswer}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::StringInfo}});
    // And the answer a question box gives back; the prompt field's flags.
    for (PropertyID id : {PropertyID{dialogprop::kQuestionAnswer}, kPromptFieldEditable, kPromptFieldSelectable})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kMessageBoxPicture, MessageBoxFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kQuestionBoxPicture, QuestionBoxFrame::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kTextPromptPicture, TextPromptFrame::kColour, 32, dataVersion));
}

} // namespace testworld
