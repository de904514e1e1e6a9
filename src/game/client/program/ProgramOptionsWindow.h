// The options window in the program while no screen or in-game UI root holds one: the program
// hears the options command among the input actions nothing else claimed, makes the window's
// controller the first time (on a host of its own) and hands it the command; the in-game root's
// own controller takes over from it. Its neighbours: the flow panel
// of the world (the in-game UI while the local player exists, whose root has no screen of its
// own yet) and the client's key map save.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "game/client/ui/options/OptionsServices.h"

class UIElementManager;
class UIMainFramework;
class gmOptionsWindowHandler;

class ProgramOptionsServices final : public OptionsServices {
public:
    std::uint32_t GetFlowPanel() override;
    bool SaveKeyMap() override;
};

class ProgramOptionsWindow final : public UIElementObserver {
public:
    static constexpr std::uint32_t kOptionsCommand = 0x10000038;

    explicit ProgramOptionsWindow(UIElementManager& manager);
    ~ProgramOptionsWindow() override;
    ProgramOptionsWindow(const ProgramOptionsWindow&) = delete;
    ProgramOptionsWindow& operator=(const ProgramOptionsWindow&) = delete;

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    gmOptionsWindowHandler* GetHandler() const { return m_handler.get(); }
    // Drops the program's own controller, if it made one, before the in-game root makes its own.
    static void YieldToRoot();

private:
    UIElementManager& m_manager;
    ProgramOptionsServices m_services;
    std::unique_ptr<UIMainFramework> m_host;
    std::unique_ptr<gmOptionsWindowHandler> m_handler;
};
