/*
 * Turns one property of the local player into a visual state, looked up in a table that Setup
 * reads from the layout. RecvNotice_LoginFinished attaches listeners for that property and for an
 * optional condition property, and their reports pass through OnPlayerProperty to Update. Update
 * sets the state, the tooltip and the visibility together. Setup must come before the listeners,
 * because it decides which properties they are for.
 */
#include "game/client/ui/items/panels/PlayerPropertyIndicator.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

namespace {

// Both types are accepted for a state, as either can be read as an enumerated word.
bool IsEnumerated(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

} // namespace

PlayerPropertyIndicator::PlayerPropertyIndicator(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    Setup();
    DID mapped = InvalidDID;
    LookupMappedDID(mapped, kMappedKey, kMappedSelector);
    SetDataIDProperty(kMappedDataId, DataID{mapped});
    SetFlags1(kF1RestMessages, true);
    // Hidden until the player's value picks a state.
    SetVisible(false);
    // With a player already in the world the login may be long past, so its handler is called
    // directly.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
}

PlayerPropertyIndicator::~PlayerPropertyIndicator()
{
    // Listeners are removed only if the remembered player is still the local one; otherwise the
    // pointer is compared and not used.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player) EntityProperties::RemoveAllListeners(m_player, this);
    DetachAll();
}

void PlayerPropertyIndicator::Setup()
{
    if (!GetEnumProperty(kValueKey, m_valueKey)) m_valueKey = 0;
    PropertyValue list;
    std::uint32_t count = 0;
    // Without a table Setup stops here, before any property is chosen, so the indicator has
    // nothing to listen to.
    if (!GetProperty(kStateTable, list) || !list.GetArraySize(count)) return;
    m_tooltipArgument = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record, value, state;
        if (!list.GetArrayElement(i, record) || record.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = record.GetSubCollection();
        std::int32_t number = 0;
        std::uint32_t shown = 0;
        // A record is used only if it has an integer value and an enumerated state that can both
        // be read; a bad one is skipped without ending the table.
        if (members == nullptr || !members->Get(kTableValue, value) || value.GetType() != PropertyType::Int ||
            !value.GetInt(number) || !members->Get(kTableState, state) || !IsEnumerated(state) ||
            !ReadEnumeratedWord(state, shown))
            continue;
        m_stateByValue[number] = shown;
        // Values 1, 3 and 2 give a maximum of 3. The start at 0 means a table of negative values
        // alone gives 0. When a value is listed twice, the later state replaces the earlier one.
        if (number > m_tooltipArgument) m_tooltipArgument = number;
    }
    std::int32_t property = 0;
    if (InvokeScript_011B_0001(static_cast<std::int32_t>(m_valueKey), property, m_valueName))
        m_valueProperty = static_cast<PropertyID>(property);
    if (GetEnumProperty(kConditionProperty, m_conditionProperty) && m_conditionProperty != 0)
        GetEnumProperty(kConditionValue, m_conditionValue);
}

void PlayerPropertyIndicator::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A second login notice for the same player is ignored, which keeps the listeners from being
    // added twice.
    if (player == nullptr || player == m_player) return;
    m_player = player;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    if (m_valueProperty != 0) EntityProperties::AddListener(player, m_valueProperty, this, true);
    if (m_conditionProperty != 0) EntityProperties::AddListener(player, m_conditionProperty, this, true);
}

void PlayerPropertyIndicator::Update()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue value(m_valueProperty);
    std::int32_t v = 0;
    // A missing or unreadable value counts as 0, which is still looked up, so a table may give 0 a
    // state of its own.
    if (m_valueProperty == 0 || !EntityProperties::Inq(player, m_valueProperty, value) || !value.GetInt(v)) v = 0;
    bool ok = true;
    if (m_conditionProperty != 0) {
        PropertyValue condition(m_conditionProperty);
        std::uint32_t held = 0;
        if (!EntityProperties::Inq(player, m_conditionProperty, condition) || !ReadEnumeratedWord(condition, held))
            held = 0;
        // A held value of 0 fails even when the wanted value is also 0, so a missing property
        // can't meet the condition.
        ok = held == m_conditionValue && held != 0;
    }
    auto it = m_stateByValue.find(v);
    // With a table of 1 to state 5 and 3 to state 7, a value of 3 gives state 7, while 2 is not
    // listed and gives state 0, which hides the indicator.
    const std::uint32_t state = it != m_stateByValue.end() ? it->second : 0;
    // The state is set even when the condition fails; OnPlayerProperty relies on this to know that
    // a later change of the condition matters.
    SetState(state);
    SetFlags2(kF2Tooltip, ok && state != 0);
    BuildTooltip(v, m_tooltipArgument);
    SetVisible(ok && GetState() != 0);
}

void PlayerPropertyIndicator::BuildTooltip(std::int32_t value, std::int32_t maximum)
{
    PropertyValue list(kTooltipList), text(kTooltipText), name(kTooltipName);
    StringInfo shown;
    shown.SetTokenAndTable(kTooltipToken, kTooltipTable);
    shown.SetIntVariable(kValueVariable, value);
    shown.SetIntVariable(kMaximumVariable, maximum);
    // A text that can't be stored is left out of the list, and the other entry still goes in.
    if (text.SetStringInfo(shown)) list.Append(text);
    if (name.SetStringInfo(m_valueName)) list.Append(name);
    SetProperty(list);
}

void PlayerPropertyIndicator::OnPlayerProperty(void* owner, const PropertyValue& value)
{
    auto* entity = static_cast<WorldEntity*>(owner);
    const PropertyID id = value.GetPropertyID();
    // The test for 0 is needed because an unused property is kept as 0 and would match an id of 0.
    if (entity == nullptr || id == 0 || (id != m_valueProperty && id != m_conditionProperty)) return;
    PropertyValue held(m_valueProperty);
    // A player without the value hides the indicator at once, so Update does not treat the removal
    // as a value of 0.
    if (!EntityProperties::Inq(entity, m_valueProperty, held)) {
        SetVisible(false);
        return;
    }
    // A change of the condition alone is passed on only when a state is set, since state 0 stays
    // hidden either way.
    if (id == m_valueProperty || GetState() != 0) Update();
}

void PlayerPropertyIndicator::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    DetachAll();
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    // The pointer is dropped with the listeners, so the destructor does not try to remove them
    // from this entity again.
    if (entity == m_player) m_player = nullptr;
}
