/*
 * Keeps the value and object id of the latest notice for as long as its window is open; the notice
 * and the close button both drop the old pair through one clearing step, which also counts the
 * clears.
 */
#include "game/client/ui/dialogs/script/gmObjectViewHandler.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"

gmObjectViewHandler::gmObjectViewHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmObjectViewHandler", kLayoutKey, kRoot, kCloseButton)
{
    m_view = Child(kView, kViewClass);
    // The roster the view holds asks its questions on behalf of this window.
    if (auto* roster = dynamic_cast<RosterPermissionsPanel*>(m_view)) roster->SetDialogOwner(this);
    m_second = Child(kSecondView);
    ECM_Game51::Subscribe(ECM_Game51::kId_1000025B, this);
}

gmObjectViewHandler::~gmObjectViewHandler()
{
    ECM_Game51::Unsubscribe(ECM_Game51::kId_1000025B, this);
}

void gmObjectViewHandler::ClearView()
{
    // An empty pair is not counted: after a first notice (5, 9) m_clears is still 0, and a second
    // notice raises it to 1.
    if (m_value == 0 && m_object == 0) return;
    ++m_clears;
    m_value = 0;
    m_object = 0;
}

void gmObjectViewHandler::RecvNotice_1000025B(std::int32_t value, std::int32_t object)
{
    if (GetRoot() == nullptr) return;
    ClearView();
    m_value = value;
    m_object = object;
    // Going through the unsigned type keeps a negative id from being sign-extended in a wider one:
    // -1 becomes 0xFFFFFFFF.
    ShowFor(static_cast<std::uint32_t>(object));
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(GetRoot());
}

void gmObjectViewHandler::OnClose()
{
    ClearView();
}
