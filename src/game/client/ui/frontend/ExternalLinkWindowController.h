// The external link window's controller: on the game's link request it asks the player in a
// dialog and, once the player confirmed and the game supplied an access token, opens the link
// address the game scripts give in the user's own browser with the token as "access_token".
// The token is escaped into the query and goes only to an https address; anything else is
// refused with the information dialog's text. The token is never logged. The window's page is
// opened and reloaded by a game script; suspensions by two notices pause it.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyCollection;

// The game scripts, dialogs and display the controller asks.
class ExternalLinkPorts {
public:
    virtual ~ExternalLinkPorts() = default;
    // The shared check that web links are available at all.
    virtual bool IsWebLinkAvailable() = 0;
    // Script 0x09E80019: true when the information dialog is shown instead of the link.
    virtual bool ShowsInformationInstead() = 0;
    // A dialog of `type` whose text property holds `token` of table 0x10000065; its request.
    virtual std::uint32_t ShowDialog(std::uint32_t type, PropertyID textProperty, std::uint32_t token) = 0;
    // Script 0x09E70001: the link's base address.
    virtual RefString GetLinkBase() = 0;
    // Script 0x09E80007 on the window's page: reload (true) or open (false).
    virtual void CallWindowScript(bool reload) = 0;
    virtual bool IsFullScreen() = 0;
    virtual void MinimizeWindow() = 0;
};

class ExternalLinkWindowController final : public UIMessageHandler,
                                           public ECM_Game06,
                                           public ECM_Game104,
                                           public ECM_Client {
public:
    static constexpr UIElementID kWindow = 0x10001FDB;
    static constexpr std::uint32_t kCommand = 0x100001B1;
    static constexpr std::uint32_t kInformationType = 3, kConfirmationType = 2;
    static constexpr PropertyID kInformationText = 0x55F, kConfirmationText = 0x472, kConfirmedProperty = 0x5A5;
    static constexpr std::uint32_t kInformationToken = 0x0134B87E, kConfirmationToken = 0x0A79766E;
    enum Mode : std::uint32_t { kClosed = 0, kOpen = 1, kSuspendedA = 2, kSuspendedB = 4 };

    ExternalLinkWindowController(UIMessageHandlerBase* host, ExternalLinkPorts& ports);
    ~ExternalLinkWindowController() override;

    void SetState(bool on) override;

    void RecvNotice_1000004D(std::int32_t element, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t element, std::int32_t) override;
    void RecvNotice_100004F3() override;
    void RecvNotice_100004ED(NoticeObject* text) override;
    void RecvNotice_10000390(NoticeObject*) override;
    void RecvNotice_100004DE() override;
    void RecvNotice_000000CD() override;
    // The dialog queue's answer: its request and whether the player confirmed.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    // The player's answer to the dialog of `request`.
    void OnDialogResult(std::uint32_t request, const PropertyCollection& result);
    // The game's access token (the text of notice 0x100004ED).
    void OnTokenReceived(const RefString& token);
    // The window element made for the controller outside it, which it releases.
    void SetWindowElement(UIElement* window) { m_window = window; }

    std::uint32_t GetMode() const { return m_mode; }
    std::uint32_t GetDialogRequest() const { return m_dialog; }
    bool IsConfirmed() const { return m_confirmed; }
    bool HasToken() const { return !m_token.IsEmpty(); }

private:
    void Answer(std::uint32_t request, bool confirmed);
    void OpenInBrowser(const RefString& token);
    void ReleaseWindow();

    ExternalLinkPorts& m_ports;
    UIElement* m_window = nullptr;
    std::uint32_t m_mode = kClosed;
    std::uint32_t m_dialog = 0;
    RefString m_token;
    bool m_confirmed = false;
};
