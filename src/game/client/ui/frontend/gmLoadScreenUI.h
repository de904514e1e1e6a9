// The load screen (0x10000001): drives a resource preloader one step per update of kind 7,
// shows its progress on the bar's float property 0x2F3 and asks for the character screen
// (0x10000005) when the preloader is done or none can be made. The preloader is one of the
// screen manager's load trackers, made through the front-end data, so the screen only forgets it. A missing layout or bar is no error.
#pragma once

#include <cstdint>

#include "game/client/ui/frontend/FrontEndScreen.h"

class ResourcePreloader;

class gmLoadScreenUI final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x10000001, kLayoutKey = 0x10000011;
    static constexpr UIElementID kRoot = 0x10000DCC, kProgressElement = 0x10000DCD;
    static constexpr PropertyID kProgressProperty = 0x2F3;
    static constexpr std::uint32_t kUpdateKind = 7, kNextScreen = 0x10000005;

    gmLoadScreenUI();
    ~gmLoadScreenUI() override;

    static UIMainFramework* Create();

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void Close();

    double GetStartTime() const { return m_startTime; }
    const ResourcePreloader* GetPreloader() const { return m_preloader; }

private:
    double m_startTime = 0.0;
    UIElement* m_root = nullptr;
    UIElement* m_progress = nullptr;
    ResourcePreloader* m_preloader = nullptr;
};
