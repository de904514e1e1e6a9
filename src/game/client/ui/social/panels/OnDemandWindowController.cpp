/*
 * Defers the cost of a full-screen window to its first open notice, which runs Build once and then
 * shows the result. Every showing and every display size change while shown goes through
 * FitElementToDisplay. The reward panel in the window holds a pointer back to this controller, set
 * in Build and cleared in the destructor.
 */
#include "game/client/ui/social/panels/OnDemandWindowController.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/records/collections/ThresholdRewardPanel.h"

namespace {

constexpr PropertyID kBuiltMark = 0x100012AD, kPlayerChoice = 0x100000FC;
constexpr UIElementID kRewardPanel = 0x1000349C, kChoiceGroup = 0x1000378F;
constexpr std::uint32_t kChoiceGroupClass = 0x10000138;

// The display's size, then the element's own position kept on screen.
void FitElementToDisplay(UIElement* element)
{
    UIElementManager* manager = GetUIElementManager();
    if (element == nullptr || manager == nullptr || manager->GetRootElement() == nullptr) return;
    const UIElement* display = manager->GetRootElement();
    element->SetSize(display->GetWidth(), display->GetHeight());
    const IntRect& place = element->GetLayoutRect();
    // Only negative coordinates are moved: left -40 and top 25 become 0 and 25.
    element->SetPosition(std::max(place.left, 0), std::max(place.top, 0));
}

} // namespace

OnDemandWindowController::OnDemandWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    UIMessageHandler::SetState(false);
    ECM_Game06::Subscribe(kId_10000065, this);
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kUpdateDisplaySize);
        m_updateRequested = true;
    }
}

OnDemandWindowController::~OnDemandWindowController()
{
    DetachAll();
    if (m_updateRequested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateDisplaySize);
    // A controller that was never asked to open has no window to give back, so this whole step is
    // skipped.
    if (m_built && m_window != nullptr) {
        // The reward panel may outlive this controller until its host takes the window down.
        if (collections::ThresholdRewardPanel* panel = RewardPanel()) panel->SetOwnerController(nullptr);
        NotifyHost(m_window);
    }
    m_window = nullptr;
}

collections::ThresholdRewardPanel* OnDemandWindowController::RewardPanel() const
{
    UIElement* child = m_window != nullptr ? m_window->FindDescendant(kRewardPanel) : nullptr;
    UIElement* panel = child != nullptr ? child->IsA(collections::ThresholdRewardPanel::kClassId) : nullptr;
    // IsA has already matched the class id, so the static cast needs no further check; a missing
    // window, child or class gives null.
    return static_cast<collections::ThresholdRewardPanel*>(panel);
}

void OnDemandWindowController::Build()
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        // The reward panel closes the window through this controller once its choice is taken.
        if (collections::ThresholdRewardPanel* panel = RewardPanel()) panel->SetOwnerController(this);
        PropertyValue choice;
        // Copies the player's stored choice into the group as a property. If the child, its class,
        // the player or an Enum value is missing, the group keeps what the layout gave it.
        if (UIElement* child = m_window->FindDescendant(kChoiceGroup))
            if (UIElement* group = child->IsA(kChoiceGroupClass))
                if (WorldEntity* player = GetLocalPlayerEntity())
                    if (EntityProperties::Inq(player, kPlayerChoice, choice) && choice.GetType() == PropertyType::Enum)
                        group->SetProperty(choice);
        m_window->SetBoolProperty(kBuiltMark, true);
    }
    // Subscribed even when the layout gave no window. Build runs once, so the subscription is made
    // once as well.
    ECM_Game06::Subscribe(kId_1000004D, this);
}

void OnDemandWindowController::RecvNotice_10000065(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) != kWindow) return;
    if (!m_built) {
        Build();
        // Set even if no window came back, so a failed build is not repeated at the next notice.
        // It must precede SetState, which makes the window visible only when this flag is true.
        m_built = true;
    }
    if (!IsOn()) SetState(true);
}

void OnDemandWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (!m_built) {
        SetState(false);
        return;
    }
    const auto id = static_cast<UIElementID>(elementId);
    // Id 0 passes for any window, otherwise the id has to be this window's own.
    if (m_window == nullptr || (id != 0 && id != m_window->GetElementID())) return;
    if (!IsOn()) return;
    SetState(false);
}

int OnDemandWindowController::HandleMessage(UIMessage& message)
{
    if (m_built && message.type == kClickMessage && message.targetId == kCloseButton) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}

void OnDemandWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // The fit comes before the window turns visible, and it also catches up with display size
    // changes that arrived while the window was hidden and were skipped by OnUpdateRequest.
    if (shown) FitElementToDisplay(m_window);
    if (m_built && m_window != nullptr) m_window->SetVisible(IsShown());
}

void OnDemandWindowController::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kUpdateDisplaySize && IsShown()) FitElementToDisplay(m_window);
}
