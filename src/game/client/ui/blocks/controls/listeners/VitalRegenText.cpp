/*
 * Shows one vital of the local player as text and explains it in a tooltip. Subscribe ties the
 * element to the current player: it adds the notice and property listeners, takes a point already
 * in the cache and sets up the cache watch. From then on a matching point replaces m_point, while
 * a change to either regeneration property keeps it; both end in Refresh, which rebuilds text and
 * tooltip from m_point and the player's properties. The mode, read once at construction, selects
 * the point and the properties.
 */
#include "game/client/ui/blocks/controls/listeners/VitalRegenText.h"

#include <bit>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

// A property of the player as a float; 0 when it cannot be read.
float PlayerFloat(WorldEntity* player, PropertyID id)
{
    PropertyValue value;
    float out = 0.0f;
    // An id of 0 is how the mode lookup says that there is no property, so it is refused before
    // the query.
    if (player == nullptr || id == 0 || !EntityProperties::Inq(player, id, value) || !value.GetFloat(out)) return 0.0f;
    return out;
}

PropertyID ByMode(std::uint32_t mode, PropertyID one, PropertyID two, PropertyID three, PropertyID four)
{
    switch (mode) {
    case 1: return one;
    case 2: return two;
    case 3: return three;
    case 4: return four;
    // Callers test for this 0: Subscribe adds no listener and Refresh builds no tooltip.
    default: return 0;
    }
}

} // namespace

PropertyID VitalRegenText::GetWatchedProperty(std::uint32_t mode)
{
    return ByMode(mode, 0x10000078, 0x10000158, 0x1000494E, 0x10004945);
}

PropertyID VitalRegenText::GetSecondProperty(std::uint32_t mode)
{
    return ByMode(mode, 0x10000D2C, 0x1000033F, 0x1000494F, 0x1000494A);
}

PropertyID VitalRegenText::GetComparedProperty(std::uint32_t mode)
{
    return ByMode(mode, 0x100008BB, 0x10000520, 0x10004935, 0x10004937);
}

std::uint32_t VitalRegenText::CombatRegenVariable()
{
    return GetGameUIIdHashes().combatRegenId;
}

std::uint32_t VitalRegenText::NonCombatRegenVariable()
{
    return GetGameUIIdHashes().nonCombatRegenId;
}

VitalRegenText::VitalRegenText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    // Without the layout property the mode is 0, which selects no properties.
    if (!GetEnumProperty(kMode, m_mode)) m_mode = 0;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

VitalRegenText::~VitalRegenText()
{
    // The player's property listeners refer to this element, so they must be gone before it is.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    // Gives back the watch taken in Subscribe; an invalid id means that none was taken.
    if (m_watched != kInvalidEntityInstanceID)
        if (EntityPointCache* cache = EntityPointCache::Get()) cache->Unwatch(m_watched);
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void VitalRegenText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    if (const WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && m_subscribed != player->instanceID)
        Subscribe();
}

void VitalRegenText::Subscribe()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Remembered so that UpdateChildren, which may run many times, subscribes again only for a
    // different player.
    m_subscribed = player->instanceID;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_100000FA, this);
    if (const PropertyID watched = GetWatchedProperty(m_mode)) EntityProperties::AddListener(player, watched, this, false);
    if (const PropertyID second = GetSecondProperty(m_mode)) EntityProperties::AddListener(player, second, this, false);
    ScriptEntityPoint point;
    // A point already in the cache is shown at once instead of waiting for the next notice.
    if (EntityPointCache::Find(player->instanceID, m_mode, point) && point.last == m_mode) {
        m_point = point;
        Refresh();
    }
    // One watch however often the player logs in again.
    if (m_watched != player->instanceID)
        if (EntityPointCache* cache = EntityPointCache::Get()) {
            // Each watch is paired with one unwatch, so the previous player's is released before
            // the new one is taken.
            if (m_watched != kInvalidEntityInstanceID) cache->Unwatch(m_watched);
            cache->Watch(player->instanceID);
            // Recorded only when the cache existed, so a later Subscribe tries again and the
            // destructor does not release a watch never taken.
            m_watched = player->instanceID;
        }
    SetFlags2(kF2Tooltip, true);
}

void VitalRegenText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Property listeners were added on the local player alone, so another source leaving changes
    // nothing.
    if (player != nullptr && source == AsNoticeEntity(player)) EntityProperties::RemoveAllListeners(player, this);
}

void VitalRegenText::RecvNotice_100000FA(Entity*, NoticeObject* point)
{
    // The cast is unchecked: the sender of this notice must pass a ScriptEntityPoint.
    if (point != nullptr) OnVitalPoint(*static_cast<const ScriptEntityPoint*>(point));
}

void VitalRegenText::OnVitalPoint(const ScriptEntityPoint& point)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // Both the owner and the mode must match, so a text of mode 1 ignores the player's point of
    // mode 2.
    if (player == nullptr || point.id != player->instanceID || point.last != m_mode) return;
    m_point = point;
    LogNoticeHeard("VitalRegenText", *this, "takes the player's vital point of its mode");
    Refresh();
}

void VitalRegenText::OnPropertyAdded(void*, const PropertyValue& value)
{
    PropertyTouched(value.GetPropertyID());
}

void VitalRegenText::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    PropertyTouched(newValue.GetPropertyID());
}

void VitalRegenText::PropertyTouched(PropertyID id)
{
    // The compared property is not among these; its value is read whenever Refresh runs.
    if (id == GetWatchedProperty(m_mode) || id == GetSecondProperty(m_mode)) Refresh();
}

float VitalRegenText::GetScale() const
{
    float scale = 1.0f;
    if (!GetFloatProperty(kScale, scale)) return 1.0f;
    return scale < 0.0f ? 0.0f : scale;
}

void VitalRegenText::Refresh()
{
    // Only a point of the mode's vital is shown.
    if (m_point.last != m_mode) return;
    // The words hold the bits of floats, so they are reinterpreted, not converted: 0x42C80000
    // reads as 100.0, where a numeric cast would give over a billion.
    const float current = std::bit_cast<float>(m_point.words[0]);
    const float maximum = std::bit_cast<float>(m_point.words[1]);
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTable);
    text.SetFloatVariable(kCurrentVariable, current, 0);
    text.SetFloatVariable(kMaximumVariable, maximum, 0);
    // Set before the checks below, so a layout without a label loses only the tooltip.
    SetTextContent(text);

    StringInfo label;
    const PropertyID compared = GetComparedProperty(m_mode);
    WorldEntity* player = GetLocalPlayerEntity();
    if (!GetStringInfoProperty(kLabel, label) || compared == 0 || player == nullptr) return;
    const float value = PlayerFloat(player, compared);
    // Picks the wording. A maximum of 120 against a value of 100 gives 20 and the above text;
    // against 150 it gives -30 and the below text.
    const float difference = maximum - value;
    StringInfo tooltip;
    if (difference > 0.0f) {
        tooltip.SetTokenAndTable(kAboveToken, kTable);
        tooltip.SetFloatVariable(kDifferenceVariable, difference, 0);
    } else if (difference < 0.0f) {
        tooltip.SetTokenAndTable(kBelowToken, kTable);
        // The sign is dropped because the chosen text already tells the direction, so -30 is shown
        // as 30.
        tooltip.SetFloatVariable(kDifferenceVariable, -difference, 0);
    } else {
        tooltip.SetTokenAndTable(kEqualToken, kTable);
    }
    // In the tooltip this variable carries the compared property's value, not the current vital as
    // in the text above.
    tooltip.SetFloatVariable(kCurrentVariable, value, 0);
    tooltip.SetVariableStringInfo(kLabelVariable, label);
    const float scale = GetScale();
    // A property of 2.5 with a scale of 2 gives a rate of 5. The scale is never negative, so a
    // rate below 0 comes from the property itself and is shown as 0.
    const float combat = PlayerFloat(player, GetWatchedProperty(m_mode)) * scale;
    const float resting = PlayerFloat(player, GetSecondProperty(m_mode)) * scale;
    tooltip.SetFloatVariable(CombatRegenVariable(), combat < 0.0f ? 0.0f : combat, 0);
    tooltip.SetFloatVariable(NonCombatRegenVariable(), resting < 0.0f ? 0.0f : resting, 0);
    UIElement::SetText(tooltip);
    std::uint32_t mirrorId = 0;
    // The layout may name a relative that receives the same tooltip; an id of 0 or one that is not
    // found is passed over.
    if (GetEnumProperty(kMirror, mirrorId) && mirrorId != 0)
        if (UIElement* mirror = FindRelative(mirrorId)) mirror->SetText(tooltip);
}
