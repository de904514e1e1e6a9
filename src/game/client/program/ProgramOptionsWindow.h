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
#include "game/client/ui/options/widgets/ChatOptionsPort.h"

class UIElementManager;
class UIMainFramework;
class gmOptionsWindowHandler;

class ProgramOptionsServices final : public OptionsServices {
public:
    std::uint32_t GetFlowPanel() override;
    bool SaveKeyMap() override;
};

// The chat page's sources in the game: the local player's chat types (game script 0x01020001)
// and the names of the chat colour enumeration (its count from the enumeration mapper, each
// name from game script 0x01180002). The chat type table's defaults and the colours by id
// have no owner in the client yet: rows start white and the menu's names in the text colour.
class ProgramChatOptionsPort final : public ChatOptionsPort {
public:
    static constexpr std::uint32_t kColourEnumeration = 0x10000053;

    bool GetPlayerChatMask(std::uint64_t& mask) override;
    // A chat type's default is the local player's style record for its row mask: the table is
    // keyed by the same 64-bit masks and holds the same value and colour the colour rows edit.
    bool GetChatTypeDefault(std::uint64_t rowMask, ChatColourValue& out) override;
    std::uint32_t GetColourNameCount() override;
    RefWString GetColourName(std::uint32_t value) override;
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
    ProgramChatOptionsPort m_chat;
    std::unique_ptr<UIMainFramework> m_host;
    std::unique_ptr<gmOptionsWindowHandler> m_handler;
};
