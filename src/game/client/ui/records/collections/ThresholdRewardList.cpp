/*
 * Turns a record of keys and thresholds into a sorted list of reward rows and keeps their locks,
 * states and texts in step with a current value. Setting the record property runs ApplyProperty,
 * Load and Rebuild, which ends in Refresh; a new value or a change of the watched property goes
 * straight to Refresh. Rows are locked by their position and reached by their threshold, two
 * independent tests. Database and script access goes through the replaceable
 * ThresholdRewardScripts object, which ThreeChoiceSelector uses as well.
 */
#include "game/client/ui/records/collections/ThresholdRewardList.h"

#include <algorithm>
#include <functional>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace collections {

namespace {

ThresholdRewardScripts g_defaultRewardScripts;
// Never null, as the setter puts the default back for null. The pointer does not own its target,
// so an installed object must outlive its use here.
ThresholdRewardScripts* g_rewardScripts = &g_defaultRewardScripts;

constexpr PropertyID kEntryList = 0x10005832, kEntryKey = 0x10005833, kEntryThreshold = 0x10005835;
constexpr std::uint32_t kReachedSoundKey = 122;

std::int32_t RewardWord(std::uint32_t value)
{
    // Keeps the bits and changes only the sign reading: 0xFFFFFFFF becomes -1.
    return static_cast<std::int32_t>(value);
}

} // namespace

// ---------------------------------------------------------------------------------------------- scripts

void ThresholdRewardScripts::Entries(DID record, std::vector<std::pair<DID, float>>& out)
{
    // The holder must stay in scope for the whole loop, because values points at the object it
    // refers to.
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return;
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue list;
    std::uint32_t count = 0;
    if (values == nullptr || !values->Get(kEntryList, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, key, threshold;
        if (!list.GetArrayElement(i, entry)) continue;
        const PropertyCollection* bag = entry.GetSubCollection();
        DID id = InvalidDID;
        float value = 0.0f;
        // An entry counts only with both an unsigned key and a float threshold; a broken one is
        // passed over without ending the loop. Results are appended, so out is not emptied first.
        if (bag == nullptr || !bag->Get(kEntryKey, key) || !key.GetUInt(id) || !bag->Get(kEntryThreshold, threshold) ||
            !threshold.GetFloat(value))
            continue;
        out.emplace_back(id, value);
    }
}

std::uint32_t ThresholdRewardScripts::UnlockedCount()
{
    return InvokeScript_0125_006C();
}

DID ThresholdRewardScripts::ReachedSound()
{
    return LookupKeyedDataId(kReachedSoundKey, 0);
}

DID ThresholdRewardScripts::ListForOption(std::uint32_t source, std::uint32_t value)
{
    return InvokeScript_0125_005F(RewardWord(source), RewardWord(value));
}

DID ThresholdRewardScripts::IconForOption(std::uint32_t value)
{
    return InvokeScript_0125_0062(RewardWord(value));
}

bool ThresholdRewardScripts::Choose(std::uint32_t value)
{
    return InvokeScript_0125_0061(RewardWord(value));
}

std::uint32_t ThresholdRewardScripts::SelectionSource()
{
    return InvokeScript_0125_0071(0);
}

std::vector<std::uint32_t> ThresholdRewardScripts::Options(std::uint32_t source)
{
    const Buffer<std::uint32_t> values = InvokeScript_0125_005B(RewardWord(source));
    return std::vector<std::uint32_t>(values.begin(), values.end());
}

std::uint32_t ThresholdRewardScripts::ListValue(std::uint32_t source)
{
    return InvokeScript_0125_0070(RewardWord(source));
}

std::uint32_t ThresholdRewardScripts::PanelValue(std::uint32_t source)
{
    return InvokeScript_0125_005A(RewardWord(source));
}

StringInfo ThresholdRewardScripts::IndexLabel(std::uint32_t index)
{
    return InvokeScript_0194_0005(RewardWord(index));
}

bool ThresholdRewardScripts::Confirm(std::uint32_t selection, std::uint32_t object, std::uint32_t listValue,
                                     std::uint32_t choice)
{
    // The script takes its choices as a table, so the single choice is passed as one key with an
    // empty collection.
    HashTable<HashMapNode<std::uint32_t, PropertyCollection>> chosen;
    chosen.Set(choice, PropertyCollection());
    return InvokeScript_0E16_0006(RewardWord(selection), RewardWord(object), RewardWord(listValue), chosen);
}

void SetThresholdRewardScripts(ThresholdRewardScripts* scripts)
{
    g_rewardScripts = scripts != nullptr ? scripts : &g_defaultRewardScripts;
}

ThresholdRewardScripts& GetThresholdRewardScripts()
{
    return *g_rewardScripts;
}

// ------------------------------------------------------------------------------------------------- list

ThresholdRewardList::ThresholdRewardList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc) {}

ThresholdRewardList::~ThresholdRewardList()
{
    // Both the watcher and the property listeners refer to this element, so they are removed
    // before it goes away.
    UnbindWatcher();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

void ThresholdRewardList::UpdateChildren()
{
    UIElement_ListBox::UpdateChildren();
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void ThresholdRewardList::OnEntityAttached(WorldEntity* player)
{
    EntityProperties::AddListener(player, kWatched, this, false);
}

void ThresholdRewardList::OnEntityDetached(WorldEntity* player)
{
    EntityProperties::RemoveAllListeners(player, this);
}

void ThresholdRewardList::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    // The property's value is not taken over as the current value. The refresh matters because it
    // asks the scripts for the unlocked count again when kUnlockedByScript is set.
    if (newValue.GetPropertyID() == kWatched) Refresh();
}

void ThresholdRewardList::ApplyProperty(const PropertyValue& value)
{
    // The base runs first, because Load reads the record back from the element's property instead
    // of taking it from the argument.
    UIElement_ListBox::ApplyProperty(value);
    if (value.GetPropertyID() == kRecord) Load();
}

void ThresholdRewardList::Load()
{
    DataID record;
    // An unreadable property is replaced by a default DataID, so nothing half read reaches
    // Entries.
    if (!GetDataIDProperty(kRecord, record)) record = DataID();
    std::vector<std::pair<DID, float>> entries;
    g_rewardScripts->Entries(record.did, entries);
    m_thresholds.Clear();
    for (const auto& [key, threshold] : entries) m_thresholds.Set(key, threshold);
    if (m_thresholds.Count() != 0) Rebuild();
}

// Creates the rows afresh from m_thresholds. The order is more than looks, since Refresh locks by
// row index: thresholds 30, 10 and 20 become rows 10, 20 and 30, and with two unlocked the row for
// 30 is the locked one.
void ThresholdRewardList::Rebuild()
{
    ClearItems();
    m_reachedSeen.Clear();
    std::vector<std::pair<DID, float>> entries;
    for (const auto& node : m_thresholds) entries.emplace_back(node.key, node.value);
    // By threshold, then by key so that equal thresholds come out the same way every time.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.second < b.second || (!(b.second < a.second) && a.first < b.first);
    });
    UIElementManager* manager = GetUIElementManager();
    for (const auto& [key, threshold] : entries) {
        UIElement* item = manager != nullptr ? manager->CreateElementFromMappedLayout(this, kItemLayoutKey, kItem) : nullptr;
        if (item == nullptr) continue;
        UIElement* child = item->FindDescendant(kHolder);
        // A row without a fitting slot is still appended, but it carries no key, and Refresh can
        // give it neither state nor text.
        UIElement* icon = child != nullptr ? child->IsA(kItemClass) : nullptr;
        // The key stays on the slot as its record id, where the refresh reads it back.
        if (icon != nullptr) icon->SetDataIDProperty(InfoBlockSlotElement::kRecordId, DataID(key, 0));
        if (!AppendItem(item)) {
            // The list did not take the row, so it is disposed of here, and its key gets no entry
            // in m_reachedSeen.
            item->DestroyLater();
            continue;
        }
        // Starts as not reached, so the refresh below treats rewards that are already reached as
        // newly reached.
        m_reachedSeen.Set(key, std::uint8_t{0});
    }
    Refresh();
}

void ThresholdRewardList::SetCurrentValue(std::uint32_t value)
{
    m_currentValue = value;
    Refresh();
}

void ThresholdRewardList::SetStatRecord(DID record)
{
    // Setting the record loads it (ApplyProperty).
    SetDataIDProperty(kRecord, DataID(record, 0));
}

void ThresholdRewardList::SetStatValue(std::int32_t value)
{
    // Negative values count as 0; a plain cast would turn -1 into 4294967295 and reach practically
    // every threshold.
    SetCurrentValue(value < 0 ? 0u : static_cast<std::uint32_t>(value));
}

void ThresholdRewardList::SetStatText(const StringInfo& text)
{
    RefWString shown;
    // A text that cannot be resolved gives an empty filter, so the previous filter does not
    // linger.
    if (!text.GetText(shown, false)) shown = RefWString();
    m_filter = shown;
    ApplyFilter();
}

void ThresholdRewardList::ApplyFilter()
{
    // A reward shows when its text, or the label of any part of it, holds every word of the filter.
    const std::function<bool(UIElement*)> matches = [&](UIElement* element) {
        // Each element is tested by itself and the search stops at the first match; partial
        // matches in two different elements are not added together. The lambda is held in a
        // std::function so that it can call itself for the children.
        if (ElementMatchesFilter(element, m_filter) || ElementLabelMatchesFilter(element, m_filter)) return true;
        for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            if (matches(child)) return true;
        return false;
    };
    // Rows are hidden and not removed, which keeps the row indexes in step with m_locked.
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (UIElement* item = GetItem(i)) item->SetVisible(matches(item));
}

// Finds the slot of a row by element id, then checks its class number and its C++ type. Null when
// any step fails, so callers have to test the result.
InfoBlockSlotElement* ThresholdRewardList::GetHolder(std::int32_t index) const
{
    UIElement* item = GetItem(index);
    UIElement* child = item != nullptr ? item->FindDescendant(kHolder) : nullptr;
    UIElement* holder = child != nullptr ? child->IsA(kHolderClass) : nullptr;
    return holder != nullptr ? dynamic_cast<InfoBlockSlotElement*>(holder) : nullptr;
}

bool ThresholdRewardList::IsLocked(std::int32_t index) const
{
    // Answers from the last Refresh. An index out of range counts as not locked, and so does a row
    // without a slot.
    return index >= 0 && static_cast<std::size_t>(index) < m_locked.size() && m_locked[static_cast<std::size_t>(index)];
}

// Brings every row up to date in one pass: first the lock, then, for rows with a known key, the
// reached test, the state and the detail text. It changes no rows, so it can be repeated at any
// time.
void ThresholdRewardList::Refresh()
{
    const std::int32_t count = GetItemCount();
    // Kept for the comparison at the end, which logs only when a lock has changed.
    const std::vector<bool> lockedBefore = m_locked;
    m_locked.assign(static_cast<std::size_t>(std::max(count, 0)), false);
    std::int32_t holders = 0, disabled = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        InfoBlockSlotElement* holder = GetHolder(i);
        if (holder == nullptr) continue;
        // Without the property the limit equals the row count and nothing is locked. With five
        // rows and an unlocked count of 2, rows 0 and 1 are open and rows 2, 3 and 4 are locked.
        const std::uint32_t limit = IsPropertyTrue(kUnlockedByScript) ? g_rewardScripts->UnlockedCount()
                                                                     : static_cast<std::uint32_t>(count);
        StringInfo detail;
        // The slot has no lock child of its own: a locked reward is one whose actions are off.
        const bool locked = static_cast<std::uint32_t>(i) >= limit;
        holder->SetActionsDisabled(locked);
        m_locked[static_cast<std::size_t>(i)] = locked;
        ++holders;
        if (holder->AreActionsDisabled()) ++disabled;
        if (locked) detail.SetTokenAndTable(kLockedToken, kTextTable);
        DataID held;
        const DID key = holder->GetDataIDProperty(InfoBlockSlotElement::kRecordId, held) ? held.did : InvalidDID;
        float threshold = 0.0f;
        // A row whose key is missing or has no threshold keeps the lock set above, but its state
        // and text stay untouched.
        if (key == InvalidDID || !m_thresholds.Get(key, threshold)) continue;
        // Negative thresholds become 0 and fractions are cut off, so 99.9 needs 99 and -3 is
        // reached from the start.
        const auto needed = static_cast<std::uint32_t>(std::max(0.0f, threshold));
        std::uint8_t seen = 0;
        m_reachedSeen.Get(key, seen);
        // Meeting the threshold exactly is enough: 100 of 100 is reached.
        const bool reached = m_currentValue >= needed;
        if (!reached) {
            StringInfo missing;
            // The layout's own text has priority; the shared token is used only when the element
            // has none.
            if (!GetStringInfoProperty(kMissingText, missing)) missing.SetTokenAndTable(kMissingToken, kTextTable);
            missing.SetIntVariable(kThresholdVariable, needed);
            missing.SetIntVariable(kCurrentVariable, m_currentValue);
            // Widened before subtracting so that the sum is signed. With 250 needed and a current
            // value of 100 the text says 150 missing.
            missing.SetIntVariable(kMissingVariable, static_cast<std::int64_t>(needed) - m_currentValue);
            if (locked) {
                StringInfo joined;
                // The lock text comes first and the missing amount second. A separate target is
                // used because detail is also an input.
                JoinTwoTextsA(joined, detail, missing);
                detail = joined;
            } else {
                detail = missing;
            }
            // Unless kOpenState18 is true, an unreached reward gets the same state as a reached
            // one and differs only in its text.
            holder->SetState(IsPropertyTrue(kOpenState18) ? kOpenAlternate : kReached);
        } else {
            holder->SetState(kReached);
            // Sounds only on the step from not reached to reached. With 100 needed, the values 90,
            // 100, 120, 80, 100 play it at each 100 but not at 120, since falling to 80 clears the
            // mark.
            if (seen == 0 && IsPropertyTrue(kPlaySound)) {
                const DID sound = g_rewardScripts->ReachedSound();
                if (sound != InvalidDID) PlayUISound(sound);
            }
        }
        // Also written when detail is empty, which removes the old missing text once an unlocked
        // reward is reached.
        holder->SetStringInfoProperty(kDetailText, detail);
        m_reachedSeen.Set(key, std::uint8_t{reached ? std::uint8_t{1} : std::uint8_t{0}});
    }
    // Said only when the locks change, as a refresh follows every value the player's stat takes.
    if (holders != 0 && m_locked != lockedBefore)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ThresholdRewardList 0x%08X: %d rewards, %d locked with their actions off\n",
                         static_cast<unsigned>(GetElementID()), holders, disabled);
}

} // namespace collections
