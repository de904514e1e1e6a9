/*
 * Ties a button and a state child to one flag, chosen by class number from a constant table.
 * UpdateChildren puts a listener on the local player: on the flag itself, or on the selected
 * target's property for the target classes. A click sends the opposite of the current flag to the
 * scripts. For the player's own flag the display then waits for OnPropertyChanged; for a target
 * HandleMessage calls ShowState itself. Without a table entry the panel does nothing beyond its
 * base classes.
 */
#include "game/client/ui/character/sheet/FlagTogglePanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/character/sheet/PanelActionScripts.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// The fields follow the order of FlagToggle. In the fourth row, for example, the second bool marks
// flag 0x5B4 as an enumeration, so EnumBitOn reads it instead of ValueIsOn.
constexpr FlagToggle kToggles[] = {
    {0x10000020, false, 0x1000060B, false, 0x10000030, 0x10000031, 0x00FD0001, 0x1003E},
    {0x100000C0, false, 0x10001624, false, 0x10000FB1, 0x10000FB2, 0x00FD0024, 0x10065},
    {0x100000BE, false, 0x1000148A, false, 0x10000FB4, 0x10000FB5, 0x00FD0026, 0x1001A},
    {0x100000C2, false, 0x5B4, true, 0x10000FB7, 0x10000FB8, 0x00FD0023, 0x10049},
    {0x100000DB, true, 0x1000157F, false, 0x100010D6, 0x100010D7, 0x00FD0036, 0x10024},
    {0x100000C3, true, 0x68A, false, 0x10000FBD, 0x10000FBE, 0x00FD0025, 0x1004B},
    {0x100000C1, true, 0x10001615, false, 0x10000FC0, 0x10000FC1, 0x00FD0027, 0x10064},
    {0x100000BF, true, 0x10001636, false, 0x10000FBA, 0x10000FBB, 0x00FD0028, 0x1000E},
};
constexpr std::uint32_t kRemovedTurnsOff = 0x100000C1;

// A bool counts by its value; a value of another type counts as on merely by being there.
bool ValueIsOn(const PropertyValue& value)
{
    bool on = false;
    return value.GetType() != PropertyType::Bool || (value.GetBool(on) && on);
}

// Only bit value 2 matters, whatever else is set: 6 (binary 110) is on, 5 (binary 101) is off. A
// value of another type is off.
bool EnumBitOn(const PropertyValue& value)
{
    const PropertyType type = value.GetType();
    std::uint32_t bits = 0;
    return (type == PropertyType::Enum || type == PropertyType::PropertyName) &&
           (value.GetEnum(bits) || value.GetUInt(bits)) && (bits & FlagTogglePanel::kEnumBit) != 0;
}

} // namespace

std::span<const FlagToggle> FlagTogglePanel::Toggles()
{
    return kToggles;
}

// The returned pointer leads into the constant table, so a panel can keep it for its whole life.
// An unlisted class gives null, which the other methods check before they use m_toggle.
const FlagToggle* FlagTogglePanel::FindToggle(std::uint32_t classId)
{
    for (const FlagToggle& toggle : kToggles)
        if (toggle.classId == classId) return &toggle;
    return nullptr;
}

FlagTogglePanel::FlagTogglePanel(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc), m_toggle(FindToggle(desc.type))
{
    if (m_toggle != nullptr) SetEnumProperty(GetKindPropertyID(), m_toggle->panelKind);
}

FlagTogglePanel::~FlagTogglePanel()
{
    // The panel stores no player pointer, so it looks the player up again; a listener left behind
    // would point to a destroyed panel.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void FlagTogglePanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Second attempt, by the element's own class number, for a panel whose description type
    // matched no table row in the constructor.
    if (m_toggle == nullptr && (m_toggle = FindToggle(GetClassNumber())) != nullptr)
        SetEnumProperty(GetKindPropertyID(), m_toggle->panelKind);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || m_toggle == nullptr) return;
    // A target class listens for a new selection, not for the flag, because the flag belongs to an
    // entity that changes with the selection.
    EntityProperties::AddListener(player, m_toggle->ofTarget ? kSelectedTarget : m_toggle->flag, this, true);
    SubscribeToPlayerPresence(*this, player);
}

void FlagTogglePanel::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

bool FlagTogglePanel::TargetFlag(InstanceID target) const
{
    if (target == kInvalidEntityInstanceID || m_toggle == nullptr) return false;
    WorldEntity* entity = GetEntityByInstanceID(target);
    PropertyValue value;
    bool on = false;
    return entity != nullptr && EntityProperties::Inq(entity, m_toggle->flag, value) &&
           value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
}

// A missing state child is no error: the state then goes only to the log.
void FlagTogglePanel::ShowState(bool on)
{
    if (m_toggle == nullptr) return;
    UIElement* child = FindDescendant(m_toggle->stateChild);
    if (child != nullptr) child->SetState(on ? kOnState : kOffState);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "FlagTogglePanel 0x%08X: the %s flag 0x%08X is %s, %s\n",
                     static_cast<unsigned>(GetElementID()), m_toggle->ofTarget ? "target's" : "player's",
                     static_cast<unsigned>(m_toggle->flag), on ? "on" : "off",
                     child == nullptr ? "no state child to show it" : on ? "its state child on" : "its state child off");
}

int FlagTogglePanel::HandleMessage(UIMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_toggle != nullptr && player != nullptr && message.type == kClickMessage &&
        message.targetId == m_toggle->button) {
        // The flag is read at the moment of the click, not taken from the displayed state. A
        // missing property counts as off, so the first click asks for on.
        if (!m_toggle->ofTarget) {
            PropertyValue value;
            bool current = false;
            if (EntityProperties::Inq(player, m_toggle->flag, value)) {
                if (m_toggle->enumBit)
                    current = EnumBitOn(value);
                else if (value.GetType() != PropertyType::Bool || !value.GetBool(current))
                    current = false;
            }
            GetPanelActionScripts().RequestFlag(m_toggle->script, player, !current);
        } else if (const InstanceID target = GetSelectedTargetOf(player); target != kInvalidEntityInstanceID) {
            // The flag is the target's, yet the scripts are handed the player. The listener from
            // UpdateChildren sits on the player and does not report the target's flag, so the
            // requested state is shown here at once. Without a selected target the click asks for
            // nothing.
            const bool current = TargetFlag(target);
            GetPanelActionScripts().RequestFlag(m_toggle->script, player, !current);
            ShowState(!current);
        }
    }
    // The base class gets the message in each case, also after a handled click.
    return UIElement_Type14::HandleMessage(message);
}

void FlagTogglePanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (m_toggle == nullptr) return;
    const PropertyID id = value.GetPropertyID();
    if (!m_toggle->ofTarget) {
        if (id == m_toggle->flag) ShowState(m_toggle->enumBit ? EnumBitOn(value) : ValueIsOn(value));
        return;
    }
    // A new selection brings a different entity's flag, so it is looked up afresh; no target, or
    // one that is not present, shows as off.
    if (id == kSelectedTarget) {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return;
        const InstanceID target = GetSelectedTargetOf(player);
        ShowState(target != kInvalidEntityInstanceID && TargetFlag(target));
        return;
    }
    if (id == m_toggle->flag) ShowState(ValueIsOn(value));
}

void FlagTogglePanel::OnPropertyRemoved(void* source, const PropertyValue& value)
{
    // For this one class the removal of its flag means off and ends here; other removals go to the
    // base class.
    if (m_toggle != nullptr && m_toggle->classId == kRemovedTurnsOff && value.GetPropertyID() == m_toggle->flag) {
        ShowState(false);
        return;
    }
    PanelPropertyObserver::OnPropertyRemoved(source, value);
}
