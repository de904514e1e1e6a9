/*
 * Turns a press on a row's button into an action, with Toggle as the virtual step that decides
 * which. The plain button flips a bool, writes it to the bound player property, runs the
 * after-commit effects and opens an information dialog. The auto-detect button instead opens a
 * wait dialog and asks the UI element manager for frame updates; OnUpdateRequest later runs the
 * detector, closes the dialog and only then runs the after-commit effects. The detector is one
 * pointer shared by all auto-detect buttons.
 */
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"

#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "core/string/NameHash.h"
#include "game/client/ui/options/OptionTextIds.h"
#include "game/client/ui/options/OptionsServices.h"

namespace {

constexpr std::uint32_t kToggleButtonClass = 9;

gmOptionAutoDetectButton::Detector g_detector = &DetectGraphicsQuality;

} // namespace

gmOptionToggleButton::gmOptionToggleButton(UIMessageHandlerBase* host) : gmOptionWidget(host)
{
    CreateRow(kRootId, 0);
    m_button = FindPart(m_root, kButtonId, kToggleButtonClass);
}

void gmOptionToggleButton::SetLabel(const StringInfo& label)
{
    gmOptionWidget::SetLabel(label);
    // The caption is drawn on the button itself, as this row is created with label id 0.
    ShowText(m_button, label);
}

void gmOptionToggleButton::SetTooltip(const StringInfo& tooltip)
{
    gmOptionWidget::SetTooltip(tooltip);
    if (m_button != nullptr) m_button->SetStringInfoProperty(kTooltipTextProperty, tooltip);
}

void gmOptionToggleButton::SetEnabled(bool enabled)
{
    m_shownEnabled = enabled;
    if (!enabled && m_root != nullptr && m_button != nullptr) m_button->SetState(kDisabledState);
}

int gmOptionToggleButton::HandleMessage(UIMessage& message)
{
    if (message.type == kPressMessage && m_button != nullptr && message.target == m_button) Toggle();
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionToggleButton::Toggle()
{
    OptionsServices& services = OptionsServices::Get();
    // Without a local player a press does nothing at all: no flip, no effects and no dialog.
    if (!services.HasLocalPlayer()) return;
    if (m_property != 0) {
        m_state = !m_state;
        services.SetPlayerBool(m_property, m_state);
    }
    // Runs for an unbound button too, so its callback and rules still fire.
    AfterCommit(true);
    ShowInfoDialog();
}

void gmOptionToggleButton::ShowInfoDialog()
{
    OptionDialog dialog;
    dialog.kind = 3;
    // The text is optional; m_message stays null until SetMessageToken first creates it.
    if (m_message != nullptr) dialog.text = *m_message;
    dialog.label.SetTokenAndTable(optiontext::kOk, kOptionsTable);
    m_infoDialog = OptionsServices::Get().ShowDialog(this, dialog);
}

void gmOptionToggleButton::SetMessageToken(std::uint32_t token)
{
    if (m_message == nullptr) m_message = std::make_unique<StringInfo>();
    m_message->SetTokenAndTable(token, kOptionsTable);
}

void gmOptionToggleButton::BindToPlayerProperty(PropertyID id, bool withTexts)
{
    m_property = id;
    StringInfo label, tooltip;
    // The property is bound even when no texts are wanted or found; the row then keeps the label
    // and tooltip it had.
    if (withTexts && OptionsServices::Get().GetPropertyTexts(id, kLabelText, kTooltipText, label, tooltip)) {
        SetLabel(label);
        SetTooltip(tooltip);
    }
}

void gmOptionAutoDetectButton::SetDetector(Detector detector)
{
    // Null restores the default, so g_detector can be called without a check.
    g_detector = detector != nullptr ? detector : &DetectGraphicsQuality;
}

gmOptionAutoDetectButton::~gmOptionAutoDetectButton()
{
    // The manager was given this pointer, so the request has to be withdrawn before the object
    // goes away.
    if (m_servicing)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFrameUpdates);
    if (m_waitDialog != 0) OptionsServices::Get().CloseDialog(m_waitDialog);
}

void gmOptionAutoDetectButton::Toggle()
{
    OptionDialog dialog;
    dialog.kind = 1;
    dialog.text.SetTokenAndTable(kWaitToken, kWaitTable);
    dialog.modal = true;
    m_waitDialog = OptionsServices::Get().ShowDialog(this, dialog);
    m_frames = 1;
    // m_servicing keeps a second press from registering the same request twice.
    if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && !m_servicing) {
        manager->AddUpdateRequest(this, kFrameUpdates);
        m_servicing = true;
    }
}

void gmOptionAutoDetectButton::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // Toggle sets m_frames to 1. The first update finds 1 and leaves 0, the second finds 0, leaves
    // -1 and detects; from then on the negative count sends updates to the base class.
    if (kind != kFrameUpdates || m_frames < 0) return gmOptionToggleButton::OnUpdateRequest(kind, argument);
    // The first frame draws the wait dialog; the detection runs on the second.
    if (m_frames-- > 0) return;
    g_detector();
    OptionsServices::Get().CloseDialog(m_waitDialog);
    // Cleared so that the destructor does not close the same dialog again.
    m_waitDialog = 0;
    if (m_servicing)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFrameUpdates);
    m_servicing = false;
    AfterCommit(true);
}
