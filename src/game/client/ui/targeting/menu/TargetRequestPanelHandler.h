// A small panel showing a request another entity made of the player (its name and the scripts'
// text), with accept and decline, open while the player stays in interaction range of it.
#pragma once

#include "engine/client/ui/uidialog/UIDialog.h"

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

// The target and request number are set together by OnRequest and cleared together by Close. The
// RecvNotice overrides only convert their arguments and hand over to the On methods, which hold
// the checks.
class TargetRequestPanelHandler final : public UIMessageHandler,
                                        public ECM_Client,
                                        public ECM_Game06,
                                        public ECM_Game15,
                                        public ECM_Game36 {
public:
    static constexpr std::uint32_t kLayout = 0x100000B0;
    static constexpr UIElementID kPanel = 0x100018EB, kCloseButton = 0x100018EE, kDeclineButton = 0x100018F2,
                                 kAcceptButton = 0x100018F3;
    static constexpr std::uint32_t kClickMessage = 53;

    explicit TargetRequestPanelHandler(UIMessageHandlerBase* host);
    ~TargetRequestPanelHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;
    void OnRequest(InstanceID target, std::uint32_t request);
    void OnOutOfRange(InstanceID entity);
    void OnDialogAnswer(std::uint32_t dialog, bool yes);

    // Answers are passed on whatever dialog they belong to; OnDialogAnswer drops those whose
    // number is not the pending one.
    void RecvNotice_00000015(std::uint32_t dialog, PropertyCollection* properties) override
    {
        OnDialogAnswer(dialog, IsUIDialogAccepted(properties));
    }
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override { OnOutOfRange(entity); }
    // The cast keeps the bits: -1 becomes 4294967295, which is not 0 and so counts as a request.
    void RecvNotice_100002C6(std::uint64_t target, std::int32_t request) override
    {
        OnRequest(target, static_cast<std::uint32_t>(request));
    }

    // Invalid again after every Close, as the request number is 0 again.
    InstanceID Target() const { return m_target; }
    std::uint32_t Request() const { return m_request; }
    std::uint32_t PendingDialog() const { return m_dialog; }

private:
    void Close();
    void FillTexts();
    void Accept();
    void CarryOut();

    // Set once in the constructor; false also means that no notices are subscribed.
    bool m_hasPanel = false;
    InstanceID m_target = kInvalidEntityInstanceID;
    std::uint32_t m_request = 0;
    // 0 while no confirmation is pending; any other value blocks the panel's buttons.
    std::uint32_t m_dialog = 0;
};
