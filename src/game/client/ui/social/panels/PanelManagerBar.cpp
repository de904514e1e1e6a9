/*
 * Fills the buttons of a bar element from the local player's properties and keeps their images,
 * states and tooltips current, along with the experience texts, an indicator and a mode image. Two
 * maps feed this: the icon records by command and the value pairs read from m_bar's own layout.
 * UpdateSlots writes the player's command into each button as kSlotCommand; RefreshSlotStates and
 * ShowSlotChild later read it back from the button, not from the player. Icons therefore have to
 * be loaded before UpdateSlots, and UpdateSlots has to run before the other two find a command to
 * work on.
 */
#include "game/client/ui/social/panels/PanelManagerBar.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/data/EnumMappingTable.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PanelAvailability.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// Class ids for IsA: an element found by id but of another class is treated as absent.
constexpr std::uint32_t kButtonClass = 9, kPlainClass = 14, kTextClass = 16;
constexpr std::uint32_t kImageLayer = 4;
// The value map of the bar's layout.
constexpr PropertyID kValueList = 0x10003334, kValueEntry = 0x10003333, kValueKey = 0x10003335,
                     kValueValue = 0x10003336;
// The command icon records.
constexpr std::uint32_t kIconKey = 0x1000002A, kIconSelector = 15, kIconDataType = 50;
// Of the four images only kIconImage4 is optional; a record without one of the other three is
// dropped.
constexpr PropertyID kIconList = 0x10003124, kIconEntry = 0x10003179, kIconCommand = 0x10003121,
                     kIconName = 0x10003175, kIconAlternateName = 0x1000332F, kIconNormal = 0x10003125,
                     kIconImage2 = 0x1000316A, kIconImage3 = 0x1000316B, kIconImage4 = 0x10003176;
// The experience texts.
constexpr std::uint32_t kMaxLevelToken = 0x0D1791B0, kLevelToken = 0x0B2F1832, kMaxLevelTooltip = 0x046681E0;
// The tooltip below the level cap is picked by two tests: whether the two bonuses sum to more than
// 0, and whether the rested flag is set.
constexpr std::uint32_t kBonusRestedTooltip = 0x0CC7E9D0, kBonusTooltip = 0x0319CD50, kRestedTooltip = 0x03E424E0,
                        kPlainTooltip = 0x065E0860;
constexpr std::uint32_t kLevelVariable = 0x0050AA9C, kCurrentVariable = 0x000005D0, kNextVariable = 0x0940F7CC,
                        kBonusAVariable = 0x0E474603, kBonusBVariable = 0x03E30083, kToGoVariable = 0x05246AD0,
                        kNextLevelVariable = 0x0D90F83C;
// The indicator's states, the mode image's table.
constexpr std::uint32_t kIndicatorOn = 0x100000D3, kIndicatorOff = 0x100000D2, kIndicatorChildOn = 0x100000D5,
                        kIndicatorChildOff = 0x100000D6;

// Both types carry their value in the same 32-bit word, so callers may read GetWord32 once this
// holds.
bool IsEnumValue(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Enum || value.GetType() == PropertyType::PropertyName;
}

// On failure out keeps what the caller put there.
bool ReadEnum(const PropertyCollection& members, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!members.Get(id, value) || !IsEnumValue(value)) return false;
    out = value.GetWord32();
    return true;
}

bool ReadDataId(const PropertyCollection& members, PropertyID id, DID& out)
{
    PropertyValue value;
    return members.Get(id, value) && value.GetType() == PropertyType::UInt32 && value.GetUInt(out);
}

bool ReadText(const PropertyCollection& members, PropertyID id, StringInfo& out)
{
    PropertyValue value;
    return members.Get(id, value) && value.GetType() == PropertyType::StringInfo && value.GetStringInfo(out);
}

// Calls read(members) for each nested set of the array whose own id is entryId.
template <class F> void ForEachEntry(const PropertyValue& list, PropertyID entryId, F&& read)
{
    // A value that is not an array counts as an empty list, and elements of another type or id are
    // skipped without ending the loop.
    std::uint32_t count = 0;
    if (list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!list.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct ||
            element.GetPropertyID() != entryId)
            continue;
        // The members come from an element local to this pass, so read has to copy what it wants
        // to keep.
        if (const PropertyCollection* members = element.GetSubCollection()) read(*members);
    }
}

// A missing property or one of another type reads as 0, which for the bonuses means no bonus.
std::int64_t ReadObjectInt64(WorldEntity* player, PropertyID id)
{
    PropertyValue value;
    std::int64_t out = 0;
    if (!EntityProperties::Inq(player, id, value) || value.GetType() != PropertyType::Int64 || !value.GetInt64(out))
        return 0;
    return out;
}

StringInfo ExperienceText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, PanelManagerBar::kExperienceTable);
    return text;
}

} // namespace

// Only forgets the bar pointer and the loaded records; the elements themselves keep their look and
// stored commands.
void PanelManagerBar::Clear()
{
    m_icons.clear();
    m_values.clear();
    m_bar = nullptr;
}

// Needs m_bar to be set. Pairs are added to what the map already holds, and the first value of a
// repeated key stays.
void PanelManagerBar::LoadValueMap()
{
    PropertyValue list;
    if (m_bar == nullptr || !m_bar->GetProperty(kValueList, list)) return;
    ForEachEntry(list, kValueEntry, [this](const PropertyCollection& members) {
        std::uint32_t key = 0, value = 0;
        if (ReadEnum(members, kValueKey, key) && ReadEnum(members, kValueValue, value)) m_values.emplace(key, value);
    });
}

// 0 stands for an unknown key, so a key paired with 0 can't be told apart from one that is
// missing.
std::uint32_t PanelManagerBar::LookupMappedValue(std::uint32_t key) const
{
    const auto it = m_values.find(key);
    return it != m_values.end() ? it->second : 0;
}

void PanelManagerBar::LoadCommandIcons()
{
    DBObject* object = GetMappedDBObject(kIconKey, kIconSelector, kIconDataType);
    if (object == nullptr) return;
    // The records are copied into m_icons before the release below, which also runs when the
    // object is of another type.
    if (auto* properties = dynamic_cast<DBProperties*>(object)) LoadCommandIcons(*properties);
    object->Release();
}

void PanelManagerBar::LoadCommandIcons(const PropertyCollection& object)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Read once per load, so the names already in m_icons don't follow a later change of the
    // player's id; without a player the ordinary names are taken.
    const bool flag0 = player != nullptr && InstanceIDHasFlag0(player->instanceID);
    PropertyValue list;
    if (object.Get(kIconList, list))
        ForEachEntry(list, kIconEntry, [this, flag0](const PropertyCollection& members) {
            CommandIcon icon;
            if (!ReadEnum(members, kIconCommand, icon.key)) return;
            // The alternate name is tried only with the flag set and falls back to the ordinary
            // one: a flagged player still gets kIconName from a record that has no alternate. With
            // neither, the record is skipped.
            if (!(flag0 && ReadText(members, kIconAlternateName, icon.name)) && !ReadText(members, kIconName, icon.name))
                return;
            if (!ReadDataId(members, kIconNormal, icon.normalImage) || !ReadDataId(members, kIconImage2, icon.image2) ||
                !ReadDataId(members, kIconImage3, icon.image3))
                return;
            // InvalidDID marks the missing image, and UpdateSlot then leaves the button's disabled
            // image alone.
            if (!ReadDataId(members, kIconImage4, icon.image4)) icon.image4 = InvalidDID;
            // The first record of a command stays.
            m_icons.emplace(icon.key, std::move(icon));
        });
}

bool PanelManagerBar::FindCommandIcon(std::uint32_t value, CommandIcon& out) const
{
    const auto it = m_icons.find(value);
    if (it == m_icons.end()) return false;
    out = it->second;
    return true;
}

// Null both for a missing child and for one that is not a button.
UIElement* PanelManagerBar::FindSlot(UIElementID id) const
{
    UIElement* slot = FindChildElement(m_bar, id);
    return slot != nullptr ? slot->IsA(kButtonClass) : nullptr;
}

void PanelManagerBar::UpdateSlots(WorldEntity* player)
{
    if (player == nullptr) return;
    GameplayOptionsProfile profile;
    // The script call acts as a gate: when it fails, no slot is written or refreshed.
    if (!InvokeEntityScript_0176_0001(player, profile)) return;
    for (const BarSlot& slot : kBarSlots)
        UpdateSlot(player, slot);
    // Has to follow the loop, because UpdateSlot puts a changed slot into the normal state even if
    // its panel can't be opened.
    RefreshSlotStates();
}

void PanelManagerBar::UpdateSlot(WorldEntity* player, const BarSlot& slot)
{
    std::uint32_t value = 0;
    PropertyValue held;
    // Without a held enum the value stays 0, and the slot is still processed as holding command 0.
    if (EntityProperties::Inq(player, slot.property, held) && IsEnumValue(held)) value = held.GetWord32();
    UIElement* element = FindSlot(slot.element);
    if (element == nullptr) return;
    std::uint32_t stored = 0;
    // A slot that already stores this value is left as it is, including its highlight and marker.
    // A button that never stored one goes on, even for value 0.
    if (element->GetEnumProperty(kSlotCommand, stored) && stored == value) return;
    MapFeatureId(value);
    element->SetState(kStateNormal);
    element->SetEnumProperty(kSlotCommand, value);
    const auto it = m_icons.find(value);
    // Without an icon record the command is stored but images, hover text and children stay as
    // they were. This is why the records have to be there first: a later call with the same value
    // can return above before it gets to the images.
    if (it == m_icons.end()) return;
    const CommandIcon& icon = it->second;
    element->SetStateImage(icon.normalImage, kImageLayer, kStateNormal);
    element->SetStateImage(icon.image2, kImageLayer, kStatePressed);
    element->SetStateImage(icon.image3, kImageLayer, kStateHover);
    if (icon.image4 != InvalidDID) element->SetStateImage(icon.image4, kImageLayer, kStateDisabled);
    SetStateTextArgs(element, kStateHover, icon.name);
    if (UIElement* child = FindChildElement(element, kSlotValueChild)) child->SetEnumProperty(kSlotValueProperty, value);
    SetChildElementVisible(element, kSlotHighlight, false);
    SetChildElementVisible(element, kSlotMarker, false);
}

// Asks CanOpenPanel again for the command stored in each button, so it can be called whenever
// availability may have changed, without rereading the slots' properties.
void PanelManagerBar::RefreshSlotStates()
{
    if (GetLocalPlayerEntity() == nullptr) return;
    for (const BarSlot& slot : kBarSlots) {
        UIElement* element = FindSlot(slot.element);
        if (element == nullptr) continue;
        std::uint32_t value = 0;
        element->GetEnumProperty(kSlotCommand, value);
        StringInfo reason;
        if (CanOpenPanel(value, &reason)) {
            element->SetState(kStateNormal);
            ClearElementTooltip(element);
        } else {
            element->SetState(kStateDisabled);
            // A reason that doesn't resolve to text clears the tooltip, so the reason of an
            // earlier refresh can't linger on the button.
            if (reason.Resolve(true, false))
                SetElementTooltipText(element, reason);
            else
                ClearElementTooltip(element);
        }
    }
}

void PanelManagerBar::ShowSlotChild(std::uint32_t command, UIElementID child, bool show)
{
    for (const BarSlot& slot : kBarSlots) {
        UIElement* element = FindSlot(slot.element);
        std::uint32_t value = 0;
        // The search goes on after a match, so two slots with the same command both change.
        // Buttons with no stored command are passed over, even when command is 0.
        if (element == nullptr || !element->GetEnumProperty(kSlotCommand, value) || value != command) continue;
        SetChildElementVisible(element, child, show);
    }
}

void PanelManagerBar::UpdateExperienceText()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A player whose instance id has any flag gets no experience texts; what the label showed
    // before stays.
    if (player == nullptr || InstanceIDHasAnyFlag(player->instanceID)) return;
    UIElement* label = FindChildElement(m_bar, kExperienceLabel);
    // The label is required: without it the tooltip isn't updated either. The tooltip element may
    // be missing.
    if (label == nullptr || label->IsA(kTextClass) == nullptr) return;
    ExperienceValues values;
    values.level = ReadEntityInt(player, kLevel, 0);
    values.max = static_cast<std::int32_t>(InvokeScript_0185_0009());
    values.current = static_cast<std::int64_t>(InvokeScript_0185_00E3());
    values.next = static_cast<std::int64_t>(InvokeScript_0185_00E2());
    values.rested = ReadEntityBool(player, kRestedFlag, false);
    values.bonusA = ReadObjectInt64(player, kBonusA);
    values.bonusB = ReadObjectInt64(player, kBonusB);
    StringInfo text, tip;
    BuildExperienceTexts(values, text, tip);
    SetElementText(label, text);
    if (UIElement* tooltip = FindChildElement(m_bar, kExperienceTooltip)) SetElementTooltipText(tooltip, tip);
}

// Works only on the values passed in, with no lookup of player or elements. Example: level 12 of
// 50, current 300, next 1000, bonuses 50 and 0, rested set: the label gets 12, 300 and 1000, and
// the tooltip is kBonusRestedTooltip with 50, 0, 700 to go and next level 13.
void PanelManagerBar::BuildExperienceTexts(const ExperienceValues& values, StringInfo& label, StringInfo& tooltip)
{
    const bool atCap = values.level == values.max;
    label = ExperienceText(atCap ? kMaxLevelToken : kLevelToken);
    label.SetIntVariable(kLevelVariable, values.level);
    // At the cap the label carries only the level and the tooltip no variables, since there is no
    // next level to count towards.
    if (atCap) {
        tooltip = ExperienceText(kMaxLevelTooltip);
        return;
    }
    label.SetIntVariable(kCurrentVariable, values.current);
    label.SetIntVariable(kNextVariable, values.next);
    if (values.bonusA + values.bonusB > 0) {
        tooltip = ExperienceText(values.rested ? kBonusRestedTooltip : kBonusTooltip);
        tooltip.SetIntVariable(kBonusAVariable, values.bonusA);
        tooltip.SetIntVariable(kBonusBVariable, values.bonusB);
    } else {
        tooltip = ExperienceText(values.rested ? kRestedTooltip : kPlainTooltip);
    }
    tooltip.SetIntVariable(kToGoVariable, values.next - values.current);
    // Widened before the addition, so the sum is formed in 64 bits.
    tooltip.SetIntVariable(kNextLevelVariable, std::int64_t{values.level} + 1);
}

// The bar takes its state even when the child is missing or of another class.
void PanelManagerBar::SetIndicatorState(bool on)
{
    if (m_bar == nullptr) return;
    m_bar->SetState(on ? kIndicatorOn : kIndicatorOff);
    UIElement* child = FindChildElement(m_bar, kIndicatorChild);
    if (child != nullptr && child->IsA(kPlainClass) != nullptr)
        child->SetState(on ? kIndicatorChildOn : kIndicatorChildOff);
}

void PanelManagerBar::UpdateModeImage()
{
    UIElement* image = FindChildElement(m_bar, kModeImage);
    if (image == nullptr || image->IsA(kPlainClass) == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // A player without the property counts as mode 0, which is looked up in the table like any
    // other mode.
    const std::uint32_t mode = ReadEntityEnum(player, kMode, 0);
    // The table pairs mode values with states; a mode it does not pair leaves the image as it is.
    EnumMappingTable table;
    if (!table.Load()) return;
    const std::uint32_t state = table.MapValue(kEnumMappingSecondUse, mode);
    if (state != 0) image->SetState(state);
}
