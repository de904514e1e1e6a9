/*
 * Shows one on/off setting held by the scripts as the button's state and asks them to change it on
 * a press. The setting is named by a group and a bit mask, read from the layout at each use and
 * not cached. The state comes from the script at binding and from the player's reports afterwards;
 * a press sets it directly only when the script call returns false.
 */
#include "game/client/ui/blocks/controls/buttons/ScriptSettingButton.h"

#include "core/log/LogSystem.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// A layout may give a 32-bit value as an enumeration, a bit field or an integer.
std::uint32_t ReadWord(const UIElement* element, PropertyID id)
{
    // A button without a parent therefore has group 0.
    if (element == nullptr) return 0;
    std::uint32_t word = 0;
    if (element->GetEnumProperty(id, word) || element->GetBitfieldProperty(id, word)) return word;
    std::int32_t number = 0;
    // A negative integer keeps its bit pattern, so -1 becomes 0xFFFFFFFF; a value found in none of
    // the three forms gives 0.
    return element->GetIntProperty(id, number) ? static_cast<std::uint32_t>(number) : 0;
}

} // namespace

ScriptSettingButton::ScriptSettingButton(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    // Made in the world it shows the script's state at once; before the login it waits for it.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) {
        ListenToPlayer(player);
        ShowScriptState();
    }
}

void ScriptSettingButton::ListenToPlayer(WorldEntity* player)
{
    ECM_Game72::SubscribeToSource(AsNoticeEntity(player), ECM_Game72::kId_10000299, this);
}

int ScriptSettingButton::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed) Toggle();
    return UIElement_Button::HandleMessage(message);
}

void ScriptSettingButton::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ListenToPlayer(player);
    ShowScriptState();
}

void ScriptSettingButton::RecvNotice_10000299(Entity* source, std::int32_t group, std::int32_t mask, bool on)
{
    // Only the local player's report concerns the player's settings.
    WorldEntity* player = GetLocalPlayerEntity();
    const bool fromPlayer = player != nullptr && source == AsNoticeEntity(player);
    // This test serves the log line alone; OnSettingChanged repeats it to decide. One shared bit
    // is enough: a reported mask of 6 matches a setting mask of 2, while 4 does not.
    const bool own = fromPlayer && static_cast<std::uint32_t>(group) == GetSettingGroup() &&
                     (static_cast<std::uint32_t>(mask) & GetSettingMask()) != 0;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ScriptSettingButton 0x%08X: %s setting group %d, mask 0x%08X, turns %s, %s\n",
                     static_cast<unsigned>(GetElementID()), fromPlayer ? "the player's" : "another entity's",
                     static_cast<int>(group), static_cast<unsigned>(mask), on ? "on" : "off",
                     own ? "its own" : "not its setting");
    OnSettingChanged(fromPlayer, static_cast<std::uint32_t>(group), static_cast<std::uint32_t>(mask), on);
}

void ScriptSettingButton::ShowScriptState()
{
    SetState(IsOn() ? kOnState : kOffState);
}

std::uint32_t ScriptSettingButton::GetSettingGroup() const
{
    // The group comes from the parent and the mask from the button itself, so sibling buttons
    // share one group.
    return ReadWord(GetParent(), kSettingGroup);
}

std::uint32_t ScriptSettingButton::GetSettingMask() const
{
    return ReadWord(this, kSettingMask);
}

bool ScriptSettingButton::IsOn()
{
    return InvokeScript_0819_0056(static_cast<std::int32_t>(GetSettingGroup()),
                                  static_cast<std::int32_t>(GetSettingMask()));
}

void ScriptSettingButton::Toggle()
{
    bool wanted = false;
    // An unreadable property counts as a wish for off.
    if (!GetBoolProperty(kWanted, wanted)) wanted = false;
    if (wanted == IsOn()) return;
    // The wanted value differs from the script's at this point, so its opposite is the current
    // state: a failed switch to on shows off. After a success the state is left to the player's
    // report.
    if (!InvokeScript_0819_0058(static_cast<std::int32_t>(GetSettingGroup()),
                                static_cast<std::int32_t>(GetSettingMask()), wanted))
        SetState(wanted ? kOffState : kOnState);
}

void ScriptSettingButton::OnSettingChanged(bool flag, std::uint32_t id, std::uint32_t mask, bool on)
{
    // The flag tells whether the report came from the local player; without it nothing changes.
    if (!flag || id != GetSettingGroup() || (mask & GetSettingMask()) == 0) return;
    SetState(on ? kOnState : kOffState);
}
