// NoticeCountdownElement (0x100001CF): hidden until a game notice announces a moment ahead
// (0x1000044C with a positive end time), then shown with its countdown child 0x10003010 counting
// to it; hidden again when the countdown runs out, when the local player's notice 0x10000213
// names kind 4, or at the next child update. An end time that is not above 0 (NaN included) hides
// it; without the countdown child it never shows. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class CountdownTextElement;

class NoticeCountdownElement : public UIElement, public ECM_Session, public ECM_Physics, public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x100001CF;
    static constexpr UIElementID kCountdown = 0x10003010;
    static constexpr std::int32_t kHideKind = 4;

    NoticeCountdownElement(LayoutDesc* layout, const ElementDesc& desc);
    ~NoticeCountdownElement() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000044C(double endTime) override;
    void RecvNotice_10000213(Entity* source, std::int32_t kind) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    CountdownTextElement* GetCountdown() const;

private:
    void SubscribePlayer();

    bool m_waiting = false;
    bool m_subscribed = false;
};
