// WebPageWindow (0x10000067): the window in which a game script opens one of the game's web
// pages. The address starts with the support address of the application's settings and carries
// the script's four strings and number, the client's version, the local player's id and its text
// 0x466 and the account service's text, each URL-encoded. A page opens only while the window is
// hidden, with a base address and a local player. It starts hidden. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/controls/web/WebWindowAddress.h"
#include "game/client/ui/blocks/controls/web/WebWindowBase.h"

// The account service's text for the page's address; empty while no service is installed.
class WebPageAccountService {
public:
    virtual ~WebPageAccountService() = default;
    virtual RefString GetAccountText() = 0;
};
// Null removes it.
void SetWebPageAccountService(WebPageAccountService* service);
WebPageAccountService* GetWebPageAccountService();

class WebPageWindow : public WebWindowBase, public ECM_Game06, public ECM_Game15, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x10000067;
    static constexpr UIElementID kWebViewId = 0x10000046;
    static constexpr UIElementID kCloseButtonId = 0x10000047;
    static constexpr PropertyID kPlayerNameText = 0x466;

    WebPageWindow(LayoutDesc* layout, const ElementDesc& desc);
    ~WebPageWindow() override = default;

    // The script's request: four strings and a number.
    void RecvNotice_10000119(NoticeObject* first, NoticeObject* second, NoticeObject* third, std::int32_t number,
                             NoticeObject* fourth) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void OpenPage(const webwindow::PageRequest& request);

protected:
    RefString ReadBaseAddress() const override;
};
