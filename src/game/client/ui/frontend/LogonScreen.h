// The logon screen (0x10000008): starts the logon, shows its status texts (the old one moves
// to the history list), the download progress and the transfer rate, reports a logon error on
// the notice screen, and when the character list arrives sends the player on: to the pending
// creation's screen, into the world with the character named at start-up (once per process),
// or to the intro movies. No switch but the one to the exit screen happens before the root's
// minimum display time has passed; an earlier one waits and happens when it is due. A text the
// client is told to display while the screen shows is a status text as well.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "game/client/ui/frontend/FrontEndScreen.h"

class UIElement_Text;

class LogonScreen final : public FrontEndScreen,
                          public LogonProgressListener,
                          public DownloadProgressListener,
                          public ECM_Text {
public:
    static constexpr std::uint32_t kScreen = 0x10000008, kLayoutKey = 0x10000035;
    static constexpr UIElementID kRoot = 0x10000DC1, kProgressBar = 0x10000DC2, kProgressActivity = 0x10000DC3,
                                 kStatusText = 0x100005C6, kProgressText = 0x10000DC5, kRateText = 0x10000DC4,
                                 kHistoryList = 0x10000DC6, kHistoryLine = 0x10000DC7, kCancelButton = 0x0899375E;
    static constexpr PropertyID kMinimumTimeProperty = 0x10000C2C, kBarProperty = 32;
    static constexpr std::uint32_t kTable = 0x1000002D;
    static constexpr std::uint32_t kConnectingToken = 0x0C82E2A2;
    static constexpr std::uint32_t kNoticeScreen = 0x10000004, kExitScreen = 0x1000000F,
                                   kPendingCreationScreen = 0x10000012, kGameScreen = 0x1000000D,
                                   kIntroScreen = 0x1000000B;
    static constexpr std::uint32_t kClickMessage = 53, kUpdateKind = 7;
    static constexpr std::uint32_t kActiveState = 0x10000104;

    LogonScreen();
    ~LogonScreen() override;

    static UIMainFramework* Create();

    void OnScreenMessage(const StringInfo& message) override;
    // A text to display (whatever its flags) shows as the status.
    void RecvNotice_00000005(std::uint32_t, std::uint32_t, StringInfo* text) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void OnCharacterListReceived() override;

    void SwitchTo(std::uint32_t screen, const StringInfo& text);
    void ShowLogonError(FrontEndError error);
    // The connection's logon progress (kinds 1, 2, 3, 5) and the client's download progress
    // (kinds 0, 2, 3, 4, 5), the transfer rate in bytes a second.
    void OnLogonProgress(std::uint32_t kind, std::uint32_t first, std::uint32_t second) override;
    void OnDownloadProgress(std::uint32_t kind, std::int32_t value) override;
    void OnTransferRate(bool active, double rate) override;

    // The error text for an error pair, unresolved when there is none to show.
    static bool BuildErrorText(FrontEndError error, const RefWString& server, std::uint32_t port, StringInfo& out);

    std::int32_t GetTotalAmount() const { return m_totalAmount; }
    std::int32_t GetDoneAmount() const { return m_doneAmount; }
    double GetEarliestSwitch() const { return m_earliestSwitch; }
    bool HasDelayedSwitch() const { return m_delayed.has_value(); }
    // The bar's fraction after the last refresh, or -1 before any.
    float GetBarFraction() const { return m_fraction; }
    bool IsDownloadListening() const { return m_downloadListening; }
    // The status texts shown so far (the screen's own, the screen request's and the displayed ones).
    std::uint32_t GetMessagesShown() const { return m_messagesShown; }

private:
    struct DelayedSwitch {
        std::uint32_t screen;
        StringInfo text;
    };
    void ShowStatus(std::uint32_t token);
    void ShowStatus(const StringInfo& text);
    void RefreshBar();

    UIElement* m_root = nullptr;
    UIElement* m_progressBar = nullptr;
    UIElement* m_progressActivity = nullptr;
    UIElement_Text* m_statusText = nullptr;
    UIElement_Text* m_progressText = nullptr;
    UIElement_Text* m_rateText = nullptr;
    UIElement* m_historyList = nullptr;
    std::int32_t m_totalAmount = -1;
    std::int32_t m_doneAmount = 0;
    double m_earliestSwitch = 0.0;
    float m_fraction = -1.0f;
    bool m_downloadListening = false;
    std::uint32_t m_logonEvents = 0, m_downloadEvents = 0, m_messagesShown = 0;
    std::optional<DelayedSwitch> m_delayed;
};
