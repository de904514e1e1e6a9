/*
 * Turns a script's notice into an open web page. The notice's strings and number become a
 * PageRequest, OpenPage adds what only the client knows about the player and the account, and the
 * base class renders the address and shows the window. The base class caches the base address when
 * it updates its children, so a request that arrives before the first update finds it empty and
 * opens nothing.
 */
#include "game/client/ui/blocks/controls/web/WebPageWindow.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "core/version/CompatibilityVersion.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "shell/client/Client.h"

namespace {

// Borrowed, not owned: nothing here deletes it, so whoever installs a service must set null before
// destroying it.
WebPageAccountService* g_accountService = nullptr;

} // namespace

void SetWebPageAccountService(WebPageAccountService* service)
{
    g_accountService = service;
}

WebPageAccountService* GetWebPageAccountService() { return g_accountService; }

WebPageWindow::WebPageWindow(LayoutDesc* layout, const ElementDesc& desc)
    : WebWindowBase(layout, desc, kWebViewId, kCloseButtonId)
{
    ECM_Game02::Subscribe(ECM_Game02::kId_10000119, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000285, this);
    SetVisible(false);
}

RefString WebPageWindow::ReadBaseAddress() const
{
    RefString address;
    if (const Client* client = Client::Get()) client->GetSupportAddress(address);
    return address;
}

void WebPageWindow::RecvNotice_10000119(NoticeObject* first, NoticeObject* second, NoticeObject* third,
                                        std::int32_t number, NoticeObject* fourth)
{
    webwindow::PageRequest request;
    using webwindow::RequestText;
    request.texts = {RequestText(first), RequestText(second), RequestText(third), RequestText(fourth)};
    // The bits are kept, so a script's -1 goes into the address as 4294967295.
    request.number = static_cast<std::uint32_t>(number);
    OpenPage(request);
}

void WebPageWindow::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    LogNoticeHeard("WebPageWindow", *this, "a window is asked to close");
    CloseForRequest(static_cast<UIElementID>(elementId));
}

void WebPageWindow::OpenPage(const webwindow::PageRequest& request)
{
    // A request made while a page is showing is dropped, not queued, so it never replaces the page
    // the player is reading.
    if (IsVisible() || GetBaseAddress().Length() == 0) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    webwindow::PageContext context;
    context.version = GetCompatibilityVersion(nullptr);
    context.playerId = player->instanceID;
    PropertyValue name;
    StringInfo nameText;
    // A player without this text does not stop the page: nameText stays empty and the address is
    // built all the same.
    if (EntityProperties::Inq(player, kPlayerNameText, name) && name.GetStringInfo(nameText))
        context.nameText = RefString::FromWideAnsi(nameText.GetText().CStr());
    if (g_accountService != nullptr) context.accountText = g_accountService->GetAccountText();
    Navigate(webwindow::MakePageAddress(GetBaseAddress(), request, context));
}
