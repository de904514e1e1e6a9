// gmRequestDialogHandler: asks the player to answer a request another entity made: the title
// names the requester, the body is the scripts' text for the request's value. Accept sends the
// answer; Decline and Close drop it. The dialog watches the requester while it is open and closes
// when the watch reports it out of reach, or on the close notice for its window. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class gmRequestDialogHandler final : public UIMessageHandler, public ECM_Game15, public ECM_Game06, public ECM_Game50 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000A6;
    static constexpr UIElementID kWindow = 0x10001776, kTitle = 0x1000177B, kBody = 0x1000177C;
    static constexpr UIElementID kClose = 0x10001779, kDecline = 0x1000177D, kAccept = 0x1000177E;
    static constexpr PropertyID kNameProperty = 852;
    static constexpr std::uint32_t kTitleTable = 0x10000078, kTitleToken = 0x09056435, kNameVariable = 0x00005343;
    static constexpr std::uint32_t kNoValue = 0; // the invalid DataID

    explicit gmRequestDialogHandler(UIMessageHandlerBase* host);
    ~gmRequestDialogHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_1000029C(std::uint64_t requester, std::int32_t value) override;
    void RecvNotice_100001A0(std::uint64_t id) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void ShowRequest(InstanceID requester, std::uint32_t value);
    void Accept();
    void Dismiss();

    UIElement* GetWindow() const { return m_window; }
    InstanceID GetRequester() const { return m_requester; }
    std::uint32_t GetValue() const { return m_value; }
    const DistanceTriggerClient& GetWatch() const { return m_watch; }

private:
    DistanceTriggerClient m_watch;
    UIElement* m_window = nullptr;
    UIElement* m_title = nullptr;
    UIElement* m_body = nullptr;
    InstanceID m_requester = kInvalidEntityInstanceID;
    std::uint32_t m_value = kNoValue;
};
