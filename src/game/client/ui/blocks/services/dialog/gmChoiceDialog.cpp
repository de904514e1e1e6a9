/*
 * Runs a dialog whose main button follows the local player's status flags, with an alternative
 * button taking its place for one status. Setup starts the optional delay and the subscriptions.
 * UpdateButtons then redraws everything from the current state, and runs again when the delay ends
 * or the watched world property changes. A m_releaseTime of -1.0 means no delay is pending. A
 * click stores the answer in m_properties and closes the dialog.
 */
#include "game/client/ui/blocks/services/dialog/gmChoiceDialog.h"

#include <new>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kFrameUpdate = 7, kClicked = 53, kButtonClass = 9;
constexpr std::int32_t kWatchedPropertyQuery = 156, kAlternativeKind = 4;
constexpr std::uint32_t kAlternativeFlags = 4;
constexpr std::uint32_t kCountToken = 0x04E61684, kCountVariable = 0x09638BF9, kAlternativeTooltip = 0x0EE7A214;

// Token 0 gives an empty text, which clears the tooltip of a button that has no reason to show.
StringInfo ReasonText(std::uint32_t token)
{
    StringInfo text;
    if (token != 0) text.SetTokenAndTable(token, gmChoiceDialog::kReasonTable);
    return text;
}

void SetOwnTooltip(UIElement* element, bool own)
{
    if (element != nullptr) element->SetFlags2(UIElement::kF2Tooltip, own);
}

} // namespace

gmChoiceDialog::gmChoiceDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
    : UIDialog(host, request, properties)
{
    // The property is chosen once, here; 0 means there is none to watch. Heard later compares
    // against this value.
    m_watchedWorldProperty = InvokeScript_0BD6_0011(kWatchedPropertyQuery);
    if (m_watchedWorldProperty != 0) WorldProperties::AddListener(m_watchedWorldProperty, &m_worldWatch);
}

gmChoiceDialog::~gmChoiceDialog()
{
    // The element manager and the world properties were given this object or its member, so both
    // registrations end here, before a later call could reach a destroyed object.
    StopFrameUpdates();
    DetachAll();
    WorldProperties::RemoveAllListeners(&m_worldWatch);
}

UIDialog* gmChoiceDialog::Create(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
{
    return new (std::nothrow) gmChoiceDialog(host, request, properties);
}

// The order of the tests is the priority: 0x06 gives the token for 0x02, and 0x11 the one for
// 0x10. 0x20 shares the token of 0x02 but ranks below the others. Bits not tested, such as 0x08,
// get the last token.
std::uint32_t gmChoiceDialog::ReasonTokenFor(std::uint32_t flags)
{
    if (flags == 0) return 0;
    if ((flags & 0x02) != 0) return 0x0DAA9B24;
    if ((flags & 0x10) != 0) return 0x0C6143B4;
    if ((flags & 0x01) != 0) return 0x00D275A4;
    if ((flags & 0x04) != 0) return 0x0750AD34;
    if ((flags & 0x20) != 0) return 0x0DAA9B24;
    return 0x0DAD8D44;
}

void gmChoiceDialog::Setup(UIElement& window)
{
    m_root = &window;
    double seconds = 0.0;
    if (m_properties.GetDouble(kDelayProperty, seconds)) {
        // The property is a length of time, turned into a clock time: a delay of 3.0 at clock
        // 100.0 releases the button after 103.0.
        m_releaseTime = seconds + GetUIDialogServices().Now();
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->AddUpdateRequest(this, kFrameUpdate);
            m_frameUpdates = true;
        }
    }
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000206, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    // Needs m_root and m_releaseTime set first: without the root it does nothing, and without the
    // release time it would not hold the button.
    UpdateButtons();
    UIDialog::Setup(window);
}

void gmChoiceDialog::UpdateButtons()
{
    // The world property is watched from the constructor on, so a change may arrive before Setup
    // has given the window.
    if (m_root == nullptr) return;
    UIElement* main = FindChildElement(m_root, kMainButton);
    UIElement* panel = FindChildElement(m_root, kAlternativePanel);
    UIElement* found = FindChildElement(m_root, kAlternativeButton);
    UIElement* button = found != nullptr ? found->IsA(kButtonClass) : nullptr;
    // A layout that lacks one of the three parts is left as it is.
    if (main == nullptr || panel == nullptr || button == nullptr) return;
    // Back to the plain layout first, so that leaving the alternative status hides its panel and
    // button again.
    main->SetVisible(true);
    panel->SetVisible(false);
    button->SetVisible(false);
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the flags are 0, and only a pending delay can disable the main button.
    const std::uint32_t flags = player != nullptr ? InvokeEntityScript_040A_0007(player) : 0;
    // An exact comparison, not a bit test: 0x04 alone switches to the alternative, while 0x05
    // keeps the main button disabled with the reason for 0x01.
    if (flags == kAlternativeFlags) {
        main->SetVisible(false);
        ShowAlternativeChoice(*panel, *button);
        return;
    }
    // A pending delay holds the button whatever the status says.
    const bool disabled = flags != 0 || m_releaseTime != -1.0;
    main->SetBoolProperty(kDisabledProperty, disabled);
    // While only the delay holds the button, flags is 0 and the reason text is empty.
    SetElementTooltipText(main, ReasonText(ReasonTokenFor(flags)));
    SetOwnTooltip(main, disabled);
}

void gmChoiceDialog::ShowAlternativeChoice(UIElement& panel, UIElement& button)
{
    const bool ok = InvokeScript_0C0C_000C(kAlternativeKind, PropertyCollection());
    button.SetBoolProperty(kDisabledProperty, !ok);
    // Panel and button are opposites: the panel is enabled just when the alternative cannot be
    // chosen.
    panel.SetBoolProperty(kDisabledProperty, ok);
    button.SetVisible(ok);
    // This script decides whether the panel may stand in for the hidden button. If it says no, the
    // panel stays hidden from UpdateButtons, and with ok false neither is shown.
    if (InvokeScript_09E7_000C())
        panel.SetVisible(!ok);
    else
        button.SetBoolProperty(kDisabledProperty, !ok);
    if (ok) {
        std::int32_t count = 0;
        // If the count cannot be had, the button stays visible but disabled, and its text is still
        // set.
        if (!InvokeScript_0C0C_000A(kAlternativeKind, PropertyCollection(), count))
            button.SetBoolProperty(kDisabledProperty, true);
        StringInfo text;
        text.SetTokenAndTable(kCountToken, kReasonTable);
        text.SetUIntVariable(kCountVariable, static_cast<std::uint32_t>(count));
        SetElementText(&button, text);
    }
    SetElementTooltipText(&button, ReasonText(kAlternativeTooltip));
}

void gmChoiceDialog::StopFrameUpdates()
{
    if (!m_frameUpdates) return;
    // Clearing the flag makes a second call harmless: the end of the delay and the destructor both
    // come here.
    m_frameUpdates = false;
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFrameUpdate);
}

void gmChoiceDialog::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kFrameUpdate && m_releaseTime != -1.0) {
        UIElement* main = m_root != nullptr ? FindChildElement(m_root, kMainButton) : nullptr;
        if (main == nullptr) return;
        // Strictly later: with a release time of 103.0 the button is still held at 103.0 and freed
        // on the first update after it.
        if (GetUIDialogServices().Now() > m_releaseTime) {
            // Reset before UpdateButtons, which would otherwise still see a pending delay and keep
            // the button disabled.
            m_releaseTime = -1.0;
            StopFrameUpdates();
            // Released: the button as the player's status leaves it (enabled, no reason, for 0).
            UpdateButtons();
        }
    }
    UIDialog::OnUpdateRequest(kind, argument);
}

int gmChoiceDialog::HandleMessage(UIMessage& message)
{
    if (GetUIElementManager() == nullptr) return kUINotHandled;
    if (message.type == kClicked && (message.targetId == kMainButton || message.targetId == kAlternativeButton)) {
        // Both values are stored before Close, as no member may be touched after it. The element
        // id tells the main choice from the alternative.
        m_properties.SetBool(kAnsweredProperty, true);
        m_properties.SetEnum(kClickedButtonProperty, message.targetId);
        // The queue destroys this object.
        Close();
        return kUIHandledStop;
    }
    return UIDialog::HandleMessage(message);
}

void gmChoiceDialog::WorldWatch::Heard(const PropertyValue& value)
{
    // Changes to other properties are ignored, so only the one chosen in the constructor redraws
    // the buttons.
    if (value.GetPropertyID() == m_owner.m_watchedWorldProperty) m_owner.UpdateButtons();
}
