// The in-game support panel: a window whose web view shows the support site. Opening it
// (handler state on) makes the window and reloads the page every time; closing it hands the
// window back and drops every subscription. While open it hears the page-3 request, the other
// panels' open and close notices, the session notice that refreshes the support tickets and
// the pages' calls, of which only "OpenExternalUrl" from its own view with one string argument
// acts, and only for an http or https address.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/frontend/SupportPageRequest.h"

class WebViewElement;

// What the panel reads from the rest of the client and the request it hands the web view.
class SupportWebPorts {
public:
    virtual ~SupportWebPorts() = default;
    virtual SupportPageValues GatherValues() = 0;
    virtual void LoadRequest(WebViewElement& view, const SupportPageRequest& request) = 0;
    // The support-ticket service's "AccountHasUpdatedTickets" request, when the service exists.
    virtual void RefreshTickets() = 0;
};

class SupportWebPanel final : public UIMessageHandler,
                              public ECM_Game22,
                              public ECM_Game06,
                              public ECM_Session,
                              public ECM_Client,
                              public ECM_Game15 {
public:
    static constexpr std::uint32_t kRegistryKey = 0x100000B5, kLayoutKey = 0x1000006A;
    static constexpr UIElementID kRoot = 0x10000628, kCloseControl = 0x10000634, kWebView = 0x10000638;
    static constexpr std::uint32_t kCloseMessage = 0x35, kUpdateKind = 6;
    static constexpr PropertyID kArgumentsProperty = 0xA6B;

    SupportWebPanel(UIMessageHandlerBase* host, SupportWebPorts& ports);
    ~SupportWebPanel() override;

    // The ports the program's panel row makes its panel with; null until the program installs them.
    static void SetProgramPorts(SupportWebPorts* ports);
    static SupportWebPorts* GetProgramPorts();

    void SetState(bool on) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_100003B4() override;
    void RecvNotice_1000004D(std::int32_t element, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t element, std::int32_t) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_000000C1(RefString name, PropertyValue* arguments) override;

    // The other panel's notice 0x10000285 names an element.
    void OnOtherPanelNotice(UIElementID element);

    UIElement* GetRoot() const { return m_root; }
    bool GetPageFlag() const { return m_pageFlag; }
    bool IsActive() const { return IsShown(); }
    // Whether a page request went to the web view.
    bool LoadSupportPage();

private:
    void EnsurePanelElement();
    void ClosePanel();
    WebViewElement* FindWebView() const;

    SupportWebPorts& m_ports;
    UIElement* m_root = nullptr;
    bool m_pageFlag = false;
};
