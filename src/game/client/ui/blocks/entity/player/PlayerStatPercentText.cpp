/*
 * Shows a float property of the player as a percentage, with a tooltip comparing it to a base
 * property. Attach takes both ids from the layout and needs them before Refresh can read values.
 * It runs from the login notice, or from UpdateChildren when the player already exists. Property
 * callbacks then repeat Refresh, and the player's removal notice ends in OnEntityRemoved, which
 * undoes the attachment.
 */
#include "game/client/ui/blocks/entity/player/PlayerStatPercentText.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"

namespace {

// Reads a float of the player. An id of 0, an absent property and a value that is not a float all
// give 0, which is shown as 0 percent.
float PlayerFloat(WorldEntity* player, PropertyID id)
{
    PropertyValue value;
    float number = 0.0f;
    if (id == 0 || !EntityProperties::Inq(player, id, value) || !value.GetFloat(number)) return 0.0f;
    return number;
}

} // namespace

PlayerStatPercentText::PlayerStatPercentText(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Text(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    if (!GetStringInfoProperty(kExtraText, m_extraText)) m_extraText = StringInfo();
}

PlayerStatPercentText::~PlayerStatPercentText()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, m_currentPropertyId, this);
}

void PlayerStatPercentText::UpdateChildren()
{
    UIElement_Text::UpdateChildren();
    // Made in the world, it does not wait for a login that has passed.
    if (GetLocalPlayerEntity() != nullptr && !m_attached) Attach();
}

void PlayerStatPercentText::RecvNotice_LoginFinished()
{
    Attach();
}

void PlayerStatPercentText::Attach()
{
    std::uint32_t base = 0, current = 0;
    // Both ids are required. If the layout lacks either, the element stays detached and its text
    // is not set here.
    if (!GetEnumProperty(kBaseProperty, base) || !GetEnumProperty(kCurrentProperty, current)) return;
    PropertyValue probe;
    if (!GetProperty(kBaseProperty, probe) || !GetProperty(kCurrentProperty, probe)) return;
    m_basePropertyId = base;
    m_currentPropertyId = current;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_attached = true;
    // The first text is drawn here, after the ids are stored, so it does not depend on a later
    // change of the property.
    Refresh();
    SetMouseEnabled(true);
    EntityProperties::AddListener(player, m_currentPropertyId, this, true);
    SubscribeToPlayerPresence(*this, player);
}

void PlayerStatPercentText::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) OnEntityRemoved(player);
}

void PlayerStatPercentText::OnEntityRemoved(WorldEntity* entity)
{
    // Entities other than the local player are ignored, so their removal cannot end the
    // subscription.
    if (entity == nullptr || !IsLocalPlayer(entity)) return;
    DetachAll();
    EntityProperties::RemoveListener(entity, m_currentPropertyId, this);
    // Clearing the mark lets a later UpdateChildren attach again.
    m_attached = false;
}

void PlayerStatPercentText::OnPropertyAdded(void*, const PropertyValue&)
{
    Refresh();
}

void PlayerStatPercentText::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&)
{
    Refresh();
}

void PlayerStatPercentText::OnPropertyRemoved(void*, const PropertyValue&)
{
    Refresh();
}

void PlayerStatPercentText::ShowTooltip(const StringInfo& tooltip)
{
    // The qualified call goes straight to the base element's SetText, which keeps the tooltip
    // apart from the visible text set through SetTextContent.
    UIElement::SetText(tooltip);
    // The mirror is optional; when the layout names an element that is found, it gets the same
    // tooltip.
    if (UIElement* mirror = FindElementNamedByProperty(this, kMirror)) mirror->SetText(tooltip);
}

void PlayerStatPercentText::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const float base = PlayerFloat(player, m_basePropertyId);
    const float current = PlayerFloat(player, m_currentPropertyId);
    StringInfo text;
    text.SetTokenAndTable(kTextToken, kTable);
    text.SetFloatVariable(kValueVariable, double{current} * 100.0, 1);
    SetTextContent(text);
    // Fractions become percentages: a base of 0.20 and a current value of 0.25 choose the higher
    // token with a difference of about 5, a base value of 20 and a current value of 25.
    const double difference = double{current} - double{base};
    StringInfo tooltip;
    if (difference > 0.0) {
        tooltip.SetTokenAndTable(kHigherToken, kTable);
        tooltip.SetFloatVariable(kDifferenceVariable, difference * 100.0, 1);
    } else if (difference < 0.0) {
        tooltip.SetTokenAndTable(kLowerToken, kTable);
        // The sign is flipped so that the text receives a positive amount; the token already says
        // it is lower.
        tooltip.SetFloatVariable(kDifferenceVariable, -difference * 100.0, 1);
    } else {
        tooltip.SetTokenAndTable(kSameToken, kTable);
    }
    // The same variable name carries the base value here but the current value in the visible
    // text, so the two must not share one StringInfo.
    tooltip.SetFloatVariable(kValueVariable, double{base} * 100.0, 1);
    tooltip.SetVariableStringInfo(kExtraVariable, m_extraText);
    tooltip.SetFloatVariable(kCurrentVariable, double{current} * 100.0, 1);
    PropertyValue level;
    std::int32_t levelValue = 0;
    // Without a level property the tooltip gets level 0.
    if (EntityProperties::Inq(player, kPlayerLevel, level)) level.GetInt(levelValue);
    tooltip.SetUIntVariable(kLevelVariable, static_cast<std::uint32_t>(levelValue));
    ShowTooltip(tooltip);
}
