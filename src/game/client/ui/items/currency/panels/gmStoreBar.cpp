/*
 * Turns clicks on the bar's buttons and two input codes into notices for the rest of the game UI,
 * and keeps the bar hidden while the store is refused. SetState is the gate for showing;
 * OnWorldProperty closes a bar that is already up once the permission goes. The bar keeps no
 * record of the panels it toggles, but looks at the element on screen at each click.
 */
#include "game/client/ui/items/currency/panels/gmStoreBar.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/items/currency/CurrencyStoreScripts.h"

gmStoreBar::gmStoreBar(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kBar, 0)
{
    // Requests of this kind arrive in OnUpdateRequest; the destructor has to withdraw the request
    // under the same kind.
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kUpdateKind);
    m_watched = CurrencyStoreScripts::Get().WatchedProperty(CurrencyStoreScripts::kStoreBarKey);
    if (m_watched != 0) WorldProperties::AddListener(m_watched, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Store bar: built%s, %s; the game %s the store\n",
                     GetElement() != nullptr ? "" : " without its layout", IsShown() ? "shown" : "hidden",
                     CurrencyStoreScripts::Get().Allows(CurrencyStoreScripts::kStoreBarKey) ? "allows" : "does not allow");
}

gmStoreBar::~gmStoreBar()
{
    if (m_watched != 0) WorldProperties::RemoveAllListeners(this);
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kUpdateKind);
}

void gmStoreBar::SetState(bool shown)
{
    // Only showing is gated. Hiding must pass even when the store is refused, because
    // OnWorldProperty hides the bar in just that case.
    if (shown && !CurrencyStoreScripts::Get().Allows(CurrencyStoreScripts::kStoreBarKey)) return;
    GameUIPanel::SetState(shown);
}

void gmStoreBar::ToggleWindow(UIElementID elementId)
{
    UIElementManager* manager = GetUIElementManager();
    const UIElement* element = manager != nullptr ? manager->FindElementById(elementId) : nullptr;
    const std::int32_t id = static_cast<std::int32_t>(elementId);
    // An element that does not exist yet counts as closed and gets the open notice, so its owner
    // has the chance to bring it up.
    if (element != nullptr && element->IsVisibleOnScreen()) ECM_Game06::SendNotice_1000004D(id, 0);
    else ECM_Game06::SendNotice_10000065(id, 0);
}

void gmStoreBar::PlaceAt(std::int32_t x, std::int32_t y, std::int32_t widthOffset)
{
    UIElement* bar = GetElement();
    if (bar == nullptr) return;
    // With x 100, widthOffset 300, y 600 and a bar of 250 by 40, the position is (150, 560), which
    // puts the right edge at 400 and the bottom at 600.
    bar->SetPosition(x + widthOffset - bar->GetWidth(), y - bar->GetHeight());
}

int gmStoreBar::HandleMessage(UIMessage& message)
{
    UIElement* bar = GetElement();
    if (message.type == kClickMessage && bar != nullptr && message.target != nullptr &&
        (message.target == bar || message.target->IsDescendantOf(bar))) {
        const UIElementID id = message.targetId;
        if (id == kPurchaseButton) ToggleWindow(kPurchasePanel);
        else if (id == kBarterButton) ToggleWindow(kBarterPanel);
        for (UIElementID offer : kOfferButtons) {
            DataID data;
            // An offer button without a DataID, or with a DataID of 0, sends nothing.
            if (id == offer && message.target->GetDataIDProperty(kOfferData, data) && data.did != 0) {
                // The offer's own DataID stays here: the request names only its kind.
                PropertyCollection none;
                ECM_Game62::SendNotice_100004D4(5, &none);
            }
        }
        // The two arrays are paired by index, so they must keep the same length and order: the
        // third button sends 11, not 10.
        for (std::size_t i = 0; i < std::size(kRequestButtons); ++i)
            if (id == kRequestButtons[i]) ECM_Game62::SendNotice_100004D2(kRequestValues[i]);
    }
    return GameUIPanel::HandleMessage(message);
}

void gmStoreBar::OnUpdateRequest(std::uint32_t kind, std::uintptr_t code)
{
    if (kind != kUpdateKind) return GameUIPanel::OnUpdateRequest(kind, code);
    CurrencyStoreScripts& scripts = CurrencyStoreScripts::Get();
    // The code alone is not enough; the scripts must also confirm that the key fired.
    if (code == kOpenCode && scripts.KeyFired(kOpenCode)) ECM_Game23::SendNotice_10000471(kInvalidEntityInstanceID, 2);
    else if (code == kRequestCode && scripts.KeyFired(kRequestCode)) ECM_Game62::SendNotice_10000472();
}

void gmStoreBar::OnWorldProperty(PropertyID id)
{
    // A property change can only hide the bar. When the store is allowed again, something else has
    // to show it.
    if (id == m_watched && m_watched != 0 && !CurrencyStoreScripts::Get().Allows(CurrencyStoreScripts::kStoreBarKey)) SetState(false);
}
