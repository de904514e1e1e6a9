/*
 * Turns a server notice into a page address and sends the embedded web view there. The notice
 * handler packs its arguments into a SurveyRequest, and OpenSurvey adds the player's id and calls
 * Navigate. Loading and closing are left to WebWindowBase, to which this class supplies the two
 * child ids and the base address.
 */
#include "game/client/ui/blocks/controls/web/SurveyWindow.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "shell/client/Client.h"

SurveyWindow::SurveyWindow(LayoutDesc* layout, const ElementDesc& desc)
    : WebWindowBase(layout, desc, kWebViewId, kCloseButtonId)
{
    ECM_Game90::Subscribe(ECM_Game90::kId_100001D6, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000285, this);
    SetVisible(false);
}

RefString SurveyWindow::ReadBaseAddress() const
{
    RefString address;
    // Without a client the address stays empty.
    if (const Client* client = Client::Get()) client->GetSurveyUrl(address);
    return address;
}

void SurveyWindow::RecvNotice_100001D6(std::int32_t number, NoticeObject* first, NoticeObject* second,
                                       NoticeObject* third, NoticeObject* fourth, NoticeObject* fifth)
{
    webwindow::SurveyRequest request;
    request.number = static_cast<std::uint32_t>(number);
    using webwindow::RequestText;
    // The order is significant: each string keeps its position from the notice.
    request.texts = {RequestText(first), RequestText(second), RequestText(third), RequestText(fourth),
                     RequestText(fifth)};
    OpenSurvey(request);
}

void SurveyWindow::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    LogNoticeHeard("SurveyWindow", *this, "a window is asked to close");
    // The id is passed on unchecked here; CloseForRequest receives it whichever window was meant.
    CloseForRequest(static_cast<UIElementID>(elementId));
}

void SurveyWindow::OpenSurvey(const webwindow::SurveyRequest& request)
{
    // The request is dropped, not kept for later.
    if ((GetFlags2() & kF2Hovered) != 0) return;
    const WorldEntity* player = GetLocalPlayerEntity();
    // An id of 0 is sent when there is no local player, so the page can still open.
    const std::uint64_t character = player != nullptr ? player->instanceID : 0;
    Navigate(webwindow::MakeSurveyAddress(GetBaseAddress(), request, character, GetGameUIIdHashes().surveyId));
}
