// gmEntityViewHandler: the scripts' window on one world entity. Notice 0x1000026F (object,
// source) shows the object in its view and watches the range of the source; an object that is
// not known yet is shown as soon as it arrives, without a further notice. Notice 0x1000027A
// clears and hides it, the flag notice closes it unless it carries flag 2, and its close button
// tells the scripts which object was shown.
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmEntityViewHandler : public ScriptPanelHandler, public ECM_Game51, public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000093, kViewClass = 0x100000F2;
    static constexpr UIElementID kRoot = 0x100012DE, kView = 0x100012E4, kCloseButton = 0x100012E3;
    static constexpr std::int32_t kKeepFlag = 2;

    explicit gmEntityViewHandler(UIMessageHandlerBase* host);
    ~gmEntityViewHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_1000026F(std::uint64_t object, std::uint64_t source) override;
    void RecvNotice_1000027A() override;
    void RecvNotice_1000027B(std::uint64_t id, std::int32_t flags) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;

    InstanceID GetObject() const { return m_object; }
    bool IsWaitingForArrival() const { return m_waiting; }

protected:
    void OnClose() override;

private:
    void ShowEntity();

    UIElement* m_view = nullptr;
    InstanceID m_object = kInvalidEntityInstanceID, m_source = kInvalidEntityInstanceID;
    bool m_waiting = false;
};
