// ScriptSettingButton (0x10000116): a button that switches one of the game script's settings. A
// press asks the script to set the setting to the button's wanted state (its own bool 0x42A)
// unless the script already reports it; the visual state follows the script's answer and its
// setting notices. The setting is named by the parent's enumeration 0x10001C67 and the button's
// mask 0x10001EAD. The script's setting notices come from the local player (notice 0x10000299:
// the setting group, the mask, the new state), heard from the login on. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ScriptSettingButton : public UIElement_Button, public ECM_Session, public ECM_Game72 {
public:
    static constexpr std::uint32_t kClassId = 0x10000116;
    static constexpr PropertyID kWanted = 0x42A;
    static constexpr PropertyID kSettingGroup = 0x10001C67; // on the parent
    static constexpr PropertyID kSettingMask = 0x10001EAD;
    static constexpr StateID kOnState = 7;
    static constexpr StateID kOffState = 11;
    static constexpr std::uint32_t kPressed = 53;

    ScriptSettingButton(LayoutDesc* layout, const ElementDesc& desc);
    ~ScriptSettingButton() override = default;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_10000299(Entity* source, std::int32_t group, std::int32_t mask, bool on) override;

    void Toggle();
    bool IsOn();
    // The visual state for the script's answer.
    void ShowScriptState();
    // The script's report that a setting changed: it concerns this button when the flag is set,
    // the id is the parent's setting group and the mask shares a bit with the button's.
    void OnSettingChanged(bool flag, std::uint32_t id, std::uint32_t mask, bool on);

    std::uint32_t GetSettingGroup() const;
    std::uint32_t GetSettingMask() const;

private:
    void ListenToPlayer(WorldEntity* player);
};
