// Turns the world view's camera steering mode on and off from player commands and shows an
// indicator while it is on. The primary switch (held command 92, toggle 81) is suspended while a
// full-screen overlay is up; the secondary one (held 19, toggle 27) never is, and the camera set
// is told of it.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class CameraModeControls;

class gmCameraModeHandler final : public UIMessageHandler, public ECM_Game15, public ECM_Physics, public ECM_Session {
public:
    static constexpr std::uint32_t kIndicatorLayout = 0x10000070;
    static constexpr UIElementID kIndicator = 0x100003B4;
    static constexpr std::uint32_t kPrimaryHeld = 92, kPrimaryToggle = 81, kSecondaryHeld = 19, kSecondaryToggle = 27;
    static constexpr std::uint32_t kCommandStarted = 6, kCommandEnded = 4;
    static constexpr PropertyID kAcceptsCommandsProperty = 0x10001BB5;

    explicit gmCameraModeHandler(UIMessageHandlerBase* host);
    ~gmCameraModeHandler() override;
    gmCameraModeHandler(const gmCameraModeHandler&) = delete;
    gmCameraModeHandler& operator=(const gmCameraModeHandler&) = delete;

    void SetState(bool) override { Reevaluate(); }
    void Update(std::uint32_t kind, std::uint32_t command);
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override
    {
        Update(kind, static_cast<std::uint32_t>(argument));
    }
    void RecvNotice_10000108(bool closed) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override { StopListening(source); }

    bool AcceptsCommands() const;
    void Reevaluate();

    std::int32_t GetOverlayCount() const { return m_overlayCount; }
    bool IsPrimaryOn() const { return m_primaryOn; }
    bool IsSecondaryOn() const { return m_secondaryOn; }
    UIElement* GetIndicator() const { return m_indicator; }

private:
    CameraModeControls& m_controls;
    UIElement* m_indicator = nullptr;
    std::int32_t m_overlayCount = 0;
    bool m_primaryOn = false;
    bool m_secondaryOn = false;
};
