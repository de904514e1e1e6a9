// gmToggleIndicatorPanel: a panel shown for the whole session whose one indicator follows the
// player's switch (bool 0x100050EB): when the player comes with the switch on, the indicator
// shows if the indicator check allows it (a script the role table files, on the player), else the
// switch is asked back to false. Its key
// (update kind 6 with code 0x1000023C) flips the switch and the indicator together. The switch
// is read with the class fallback and asked of the game, which answers with the property.
#pragma once

#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class gmToggleIndicatorPanel : public GameUIPanel, public ECM_Session {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E1, kToggleCode = 0x1000023C, kUpdateKind = 6;
    static constexpr UIElementID kPanel = 0x100034BD, kIndicator = 0x100032F2;
    static constexpr PropertyID kSwitch = 0x100050EB;

    explicit gmToggleIndicatorPanel(UIMessageHandlerBase* host);
    ~gmToggleIndicatorPanel() override;
    gmToggleIndicatorPanel(const gmToggleIndicatorPanel&) = delete;
    gmToggleIndicatorPanel& operator=(const gmToggleIndicatorPanel&) = delete;

    void RecvNotice_LoginFinished() override { OnPlayerAdded(); }
    void OnPlayerAdded();
    // The element manager's update requests: the key's kind and code toggle, other kinds go to
    // the panel's base.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t code) override;
    void OnUpdate(std::uint32_t kind, std::uint32_t code);
    void Toggle();
    bool IsIndicatorShown() const;
    // The indicator check: the script the role table files for it, run on the local player; a
    // check the table does not file leaves the player's switch as the game has it. The switch
    // request. Tests install their own of both.
    static bool FiledIndicatorCheck();
    bool (*indicatorAllowed)() = &FiledIndicatorCheck;
    void (*requestSwitch)(bool on) = nullptr;
};
