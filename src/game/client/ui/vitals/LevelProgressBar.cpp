/*
 * Fills a bar and writes its texts from two properties of the local player, a level and a 64-bit
 * progress value. UpdateChildren reads which properties these are and binds to the player, or
 * waits for the log-on. A level change goes through SetLevel, which fetches the level's range;
 * each accepted change then ends in Update, which reads the progress from the entity and passes it
 * to ApplyFill and UpdateTexts. Those two rely on the level, range and highest level stored
 * before.
 */
#include "game/client/ui/vitals/LevelProgressBar.h"

#include <algorithm>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

LevelProgressBar::LevelProgressBar(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Meter(layout, desc) {}

LevelProgressBar::~LevelProgressBar()
{
    // Covers both the level and the value listener, whichever property ids the layout named.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    ECM_Session::DetachAll();
}

void LevelProgressBar::UpdateChildren()
{
    UIElement_Meter::UpdateChildren();
    std::uint32_t id = 0;
    // The ids have to be known before SubscribeToPlayer uses them. One the layout does not name
    // stays 0, and no listener is added for it.
    if (GetEnumProperty(kLevelPropertyId, id)) m_levelProperty = id;
    if (GetEnumProperty(kValuePropertyId, id)) m_valueProperty = id;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        SubscribeToPlayer(player);
    } else if (!m_waiting) {
        // m_waiting keeps a repeated UpdateChildren from subscribing to the log-on notice twice.
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

void LevelProgressBar::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The wait goes on if there is still no player; otherwise it ends before the binding.
    if (player == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    SubscribeToPlayer(player);
}

void LevelProgressBar::SubscribeToPlayer(WorldEntity* player)
{
    if (player == nullptr || !InstanceIDHasFlag3(player->instanceID)) return;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    if (m_levelProperty != 0) EntityProperties::AddListener(player, m_levelProperty, this, true);
    if (m_valueProperty != 0) EntityProperties::AddListener(player, m_valueProperty, this, true);
    // Stored at binding; ApplyFill and UpdateTexts compare the current level with it to choose the
    // highest-level display.
    m_maxLevel = GetVitalsPanelScripts().MaxLevel();
}

void LevelProgressBar::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity == nullptr || !InstanceIDHasFlag3(entity->instanceID)) return;
    // Reverses SubscribeToPlayer for this entity: first the notice, then its property listeners.
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(entity, this);
}

void LevelProgressBar::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    if (entity == nullptr || !InstanceIDHasFlag3(entity->instanceID) || !IsLocalPlayer(entity)) return;
    std::int32_t level = 0;
    // Only the level is taken from the passed value. A progress change falls through to Update,
    // which reads the number from the entity, so both kinds of change share one path.
    if (value.GetPropertyID() == m_levelProperty && value.GetType() == PropertyType::Int && value.GetInt(level))
        SetLevel(entity, static_cast<std::uint32_t>(level));
    Update(entity);
}

void LevelProgressBar::SetLevel(WorldEntity* entity, std::uint32_t level)
{
    // The range is queried only when the level differs from the stored one, so progress changes
    // within a level cost no query.
    if (entity == nullptr || !InstanceIDHasFlag3(entity->instanceID) || level == m_level) return;
    m_level = level;
    GetVitalsPanelScripts().LevelRange(level, m_levelStart, m_levelEnd);
}

void LevelProgressBar::Update(WorldEntity* entity)
{
    // Level 0 means that none has arrived yet. An empty or reversed range is turned away too, as
    // the unsigned span in ApplyFill would wrap; bar and texts then stay as they were.
    if (entity == nullptr || !InstanceIDHasFlag3(entity->instanceID) || m_level == 0 || m_levelStart >= m_levelEnd)
        return;
    std::uint64_t value = 0;
    PropertyValue held;
    std::int64_t signedValue = 0;
    // With no value property, or one that cannot be read, the progress counts as 0 and the bar is
    // drawn empty.
    if (m_valueProperty != 0 && EntityProperties::Inq(entity, m_valueProperty, held) && held.GetInt64(signedValue))
        value = static_cast<std::uint64_t>(signedValue);
    ApplyFill(value);
    UpdateTexts(value);
}

// With start 1000, end 3000 and value 1500 the fill is 500 / 2000 = 0.25; a value of 3500 gives
// 1.25 and is clamped to 1. At the highest level the fill stays 0 and the state alone tells the
// difference.
void LevelProgressBar::ApplyFill(std::uint64_t value)
{
    float fill = 0.0f;
    std::uint32_t state = kProgressState;
    if (m_level == m_maxLevel) {
        state = kMaxLevelState;
    } else {
        const std::uint64_t span = m_levelEnd - m_levelStart;
        // Checked here as well as in Update, since this method is public and divides by the span.
        if (span == 0) return;
        // Below the level's start nothing is filled: the unsigned difference would wrap to a full bar.
        if (value > m_levelStart)
            fill = std::clamp(static_cast<float>(static_cast<double>(value - m_levelStart) / static_cast<double>(span)),
                              0.0f, 1.0f);
    }
    SetFloatProperty(kFill, fill);
    SetState(state);
}

void LevelProgressBar::UpdateTexts(std::uint64_t value)
{
    UIElement* parent = GetParent();
    // The text is a sibling of the bar, so it is searched from the parent. Without it the method
    // returns early, and the tooltip is not set either.
    UIElement* found = parent != nullptr ? FindChildElement(parent, kTextElement) : nullptr;
    auto* text = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text == nullptr) return;
    StringInfo line, tooltip;
    const auto level = static_cast<std::int64_t>(m_level);
    // The highest level has strings of its own that take just the level, as there is no end or
    // next level to name.
    if (m_level == m_maxLevel) {
        line.SetTokenAndTable(kMaxText, kTable);
        line.SetIntVariable(kLevelVariable, level);
        tooltip.SetTokenAndTable(kMaxTooltip, kTable);
        tooltip.SetIntVariable(kLevelVariable, level);
    } else {
        line.SetTokenAndTable(kText, kTable);
        tooltip.SetTokenAndTable(kTooltip, kTable);
        // Both strings receive the same three variables; the remaining amount and the next level
        // go to the tooltip alone.
        for (StringInfo* info : {&line, &tooltip}) {
            info->SetIntVariable(kLevelVariable, level);
            info->SetIntVariable(kValueVariable, static_cast<std::int64_t>(value));
            info->SetIntVariable(kEndVariable, static_cast<std::int64_t>(m_levelEnd));
        }
        // With end 3000 and value 1500, 1500 remain; at level 12 the next level is 13.
        tooltip.SetIntVariable(kRemainingVariable, static_cast<std::int64_t>(m_levelEnd - value));
        tooltip.SetIntVariable(kNextLevelVariable, level + 1);
    }
    text->SetTextContent(line);
    SetElementTooltipText(parent, tooltip);
}
