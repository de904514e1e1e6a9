/*
 * Fills a list box with the title, steps and rewards of the selected record and rebuilds it
 * whenever something it shows may have changed. Setting the selection property leads to
 * ShowRecord, which loads the record, appends the entries in display order and then listens to the
 * one player property that carries the record's progress. Changes of that property and record
 * notices come back to ShowRecord with the current selection. The stored player id is what
 * listeners and subscriptions are removed through, so it must outlive them, and Attach has to find
 * the list box before anything can be shown.
 */
#include "game/client/ui/blocks/records/log/RecordDetailsView.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/records/log/RecordProgressCounter.h"
#include "game/client/ui/blocks/records/log/RecordRewardBuilders.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/log/RecordStepIcon.h"
#include "game/client/ui/blocks/records/log/RecordStore.h"

namespace {

UIElement* MakeMappedEntry(UIElementID id)
{
    return GetRecordScriptServices().MakeEntry(id);
}

// True only for a property that is present, of type Bool and set; a missing or differently typed
// one counts as false.
bool RecordBool(const PropertyCollection& properties, PropertyID id)
{
    PropertyValue value;
    bool on = false;
    return properties.Get(id, value) && value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
}

// A missing property, or one that does not read as an enum, gives 0.
std::uint32_t RecordEnum(const PropertyCollection& properties, PropertyID id)
{
    PropertyValue value;
    std::uint32_t word = 0;
    return properties.Get(id, value) && value.GetEnum(word) ? word : 0;
}

} // namespace

RecordDetailsView::RecordDetailsView(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

RecordDetailsView::~RecordDetailsView()
{
    // The listener is removed through m_playerId, so this needs the id that was current when it
    // was added.
    Watch(0);
    DetachAll();
}

DID RecordDetailsView::GetSelection() const
{
    DataID selection;
    return GetDataIDProperty(kSelection, selection) ? selection.did : InvalidDID;
}

void RecordDetailsView::UpdateChildren()
{
    UIElement::UpdateChildren();
    // Without a player the view waits for the login notice, whose handler calls Attach.
    if (GetLocalPlayerEntity() != nullptr)
        Attach();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void RecordDetailsView::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != kSelection) return;
    std::uint32_t record = InvalidDID;
    // Any value that is not a readable UInt32 becomes the invalid record, which empties the list
    // instead of leaving the former record on display.
    if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(record)) record = InvalidDID;
    ShowRecord(record);
}

// Looks the list box up anew on each call, but moves the subscriptions only when the player has
// changed. It ends with an empty list, so a record appears only at the next selection or refresh.
bool RecordDetailsView::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    m_entryList = dynamic_cast<UIElement_ListBox*>(FindChildElementOfType7(this, kEntryList));
    if (player->instanceID != m_playerId) {
        // Both the listener and the record notices of the former player are dropped before
        // m_playerId is overwritten, since Watch finds its player through that id.
        Watch(0);
        if (WorldEntity* previous = GetEntityByInstanceID(m_playerId)) SubscribeRecordNotices(previous, false);
        m_playerId = player->instanceID;
        SubscribeToPlayerPresence(*this, player);
        SubscribeRecordNotices(player, true);
    }
    ShowRecord(InvalidDID);
    return true;
}

void RecordDetailsView::RecvNotice_LoginFinished()
{
    Attach();
}

void RecordDetailsView::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Only the removal of the attached player counts; a notice from another source changes
    // nothing.
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    // Comes before the id is reset below, because Watch could no longer find the player to remove
    // its listener from.
    Watch(0);
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    SubscribeRecordNotices(player, false);
    m_playerId = kInvalidEntityInstanceID;
}

// One loop serves both directions, so the notices subscribed and those unsubscribed cannot drift
// apart.
void RecordDetailsView::SubscribeRecordNotices(WorldEntity* player, bool on)
{
    Entity* source = AsNoticeEntity(player);
    for (const std::uint32_t id : {ECM_Game11::kId_10000116, ECM_Game11::kId_1000019F}) {
        if (on)
            ECM_Game11::SubscribeToSource(source, id, this);
        else
            ECM_Game11::UnsubscribeFromSource(source, id, this);
    }
}

// Rebuilds the whole list rather than patching it. The old entries go first, so an invalid record,
// a missing player or a failed load leaves the list empty.
void RecordDetailsView::ShowRecord(DID record)
{
    if (m_entryList == nullptr) return;
    m_entryList->ClearItems();
    if (record == InvalidDID || GetLocalPlayerEntity() == nullptr) return;
    RecordScriptServices& services = GetRecordScriptServices();
    PropertyCollection properties;
    if (!services.LoadRecord(record, properties)) return;
    AddTitle(record, properties);
    AddSteps(record, properties);
    AddRewards(record, properties);
    Watch(0);
    m_progressKind = RecordEnum(properties, kProgressKind);
    // The progress kind decides which player property is watched. This has to precede
    // RefreshRepeatMarker, which reads its count from the watched property.
    Watch(services.WatchedPropertyFor(m_progressKind));
    RefreshRepeatMarker();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordDetailsView: record 0x%08X listed in %d entries\n", record,
                     m_entryList->GetItemCount());
}

void RecordDetailsView::AddTitle(DID, const PropertyCollection& properties)
{
    PropertyValue name;
    StringInfo text;
    // A record without a readable name gets no title, and its steps and rewards are still listed.
    if (!properties.Get(kRecordName, name) || !name.GetStringInfo(text)) return;
    UIElement* entry = MakeMappedEntry(kTitleEntry);
    UIElement_Text* title = AsTextElement(entry);
    // An entry made from the layout that is not a text element has no owner yet, so it is
    // destroyed here.
    if (title == nullptr) {
        if (entry != nullptr) entry->DestroyLater();
        return;
    }
    title->SetTextContent(text);
    m_entryList->AppendItem(entry);
}

// Gives either one row for the record's description or one row per step, never both. A record that
// is not in the store gives no rows, as the icons need its entry and type.
std::vector<RecordStepRow> RecordDetailsView::CollectSteps(DID record) const
{
    std::vector<RecordStepRow> rows;
    const RecordRow* row = m_recordStore != nullptr ? m_recordStore->Find(record) : nullptr;
    if (row == nullptr) return rows;
    RecordScriptServices& services = GetRecordScriptServices();
    auto icon = [row](std::uint32_t state) {
        return RecordStepIcon::FindIcon(row->entry, row->type, RecordStepIcon::IconPropertyForState(state));
    };
    RecordStepRow description;
    // The description wins: when the script supplies one, the steps are not asked for, and the
    // icon follows the state of the record as a whole.
    if (services.Description(record, description.text)) {
        services.DescriptionTooltip(record, description.tooltip);
        description.icon = icon(services.State(record));
        rows.push_back(description);
        return rows;
    }
    RecordSteps steps;
    if (!services.Steps(record, steps)) return rows;
    // The script's three lists need not be as long as each other: a step past the end of the
    // tooltips or the states gets an empty tooltip and state 0.
    for (std::size_t i = 0; i < steps.texts.size(); ++i) {
        RecordStepRow step;
        step.text = steps.texts[i];
        if (i < steps.tooltips.size()) step.tooltip = steps.tooltips[i];
        // The texts set the number of rows. With three texts, two tooltips and one state, the
        // second and third rows use the icon for state 0 and the third has no tooltip; surplus
        // tooltips or states are ignored.
        step.icon = icon(i < steps.states.size() ? steps.states[i] : 0);
        rows.push_back(step);
    }
    return rows;
}

void RecordDetailsView::AddSteps(DID record, const PropertyCollection& properties)
{
    const bool repeatable = RecordBool(properties, kRepeatable);
    for (const RecordStepRow& step : CollectSteps(record))
        GetRecordScriptServices().AddStepRow(m_entryList, step, repeatable);
}

// The reward summary may fail on its own. The header, the record's item and the two item reward
// groups at the end are still attempted, while everything taken from the summary is skipped.
void RecordDetailsView::AddRewards(DID record, const PropertyCollection& properties)
{
    if (UIElement* header = MakeMappedEntry(kRewardsHeader)) m_entryList->AppendItem(header);
    RecordScriptServices& services = GetRecordScriptServices();
    RecordRewardBuilders& builders = GetRecordRewardBuilders();
    auto appendOne = [this](UIElement* entry) {
        // An entry the list refuses still belongs to this method, so it is destroyed; null entries
        // from the builders are passed over.
        if (entry != nullptr && !m_entryList->AppendItem(entry)) entry->DestroyLater();
    };
    auto append = [&appendOne](const std::vector<UIElement*>& entries) {
        for (UIElement* entry : entries) appendOne(entry);
    };
    RecordRewardSummary rewards;
    const bool described = services.Rewards(record, rewards);
    if (described) {
        // Both 0 and the invalid id stand for no related record.
        if (rewards.relatedRecord != InvalidDID && rewards.relatedRecord != 0)
            appendOne(builders.BuildRelatedRecord(rewards.relatedRecord));
        if (rewards.requiredCount != 0) AddCounter(rewards.requiredCount);
        if (rewards.firstAlternative != 0 || rewards.secondAlternative != 0) {
            // The script picks the alternative, and the other one is not used as a substitute.
            // With amounts 0 and 50, the first applying gives no entry and the second applying
            // gives one for 50.
            const bool first = services.FirstAlternativeApplies(record);
            const std::uint32_t value = first ? rewards.firstAlternative : rewards.secondAlternative;
            if (value != 0) appendOne(services.MakeAlternativeEntry(first, static_cast<std::int32_t>(value)));
        }
    }
    // The record's item, flagged once the record is complete.
    PropertyValue itemValue;
    std::uint32_t item = InvalidDID;
    if (properties.Get(kRewardItem, itemValue) && itemValue.GetUInt(item) && item != InvalidDID)
        append(builders.BuildDataElements(item, kLayoutKey, kItemEntry, services.State(record) == kStateComplete));
    if (described && rewards.fixedEntry) appendOne(MakeMappedEntry(kFixedRewardEntry));
    if (described && rewards.furtherValue != 0) appendOne(services.MakeFurtherEntry(rewards.furtherValue));
    append(builders.BuildDataElements(record, kLayoutKey, kItemRewardsEntry, true));
    append(builders.BuildDataElements(record, kLayoutKey, kItemRewardsEntry, false));
}

void RecordDetailsView::AddCounter(std::uint32_t requiredCount)
{
    UIElement* entry = MakeMappedEntry(kCounterEntry);
    // The class is checked through IsA before the cast, and a missing entry ends up as a null
    // counter too, so one test below covers both cases.
    auto* counter =
        dynamic_cast<RecordProgressCounter*>(entry != nullptr ? entry->IsA(RecordProgressCounter::kClassId) : nullptr);
    if (counter == nullptr) {
        if (entry != nullptr) entry->DestroyLater();
        return;
    }
    // The required count is set before the refresh, so the counter is up to date when it enters
    // the list.
    counter->SetRequiredCount(requiredCount);
    counter->Refresh();
    if (!m_entryList->AppendItem(counter)) counter->DestroyLater();
}

// Keeps at most one watched property: the old listener is removed before the new one is added, and
// id 0 only stops watching. The id is stored even when the player cannot be found, so a nonzero id
// alone does not prove that a listener exists.
void RecordDetailsView::Watch(PropertyID id)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    if (m_watchedPropertyId != 0 && player != nullptr) EntityProperties::RemoveListener(player, m_watchedPropertyId, this);
    m_watchedPropertyId = id;
    if (id != 0 && player != nullptr) EntityProperties::AddListener(player, id, this, false);
}

void RecordDetailsView::RefreshRepeatMarker()
{
    UIElement* marker = FindDescendant(kRepeatMarker);
    if (marker == nullptr) return;
    // Hidden first, so every early return below leaves the marker off.
    marker->SetVisible(false);
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_watchedPropertyId == 0 || player == nullptr) return;
    PropertyValue value;
    std::int32_t count = 0;
    // The marker needs an Int above 1: a count of 1 keeps it hidden, a count of 2 shows it.
    if (EntityProperties::Inq(player, m_watchedPropertyId, value) && value.GetType() == PropertyType::Int &&
        value.GetInt(count) && count > 1)
        marker->SetVisible(true);
}

// All three property callbacks end here. Other properties are filtered out by id, and the
// selection is read afresh, so the record shown is the one selected now.
void RecordDetailsView::ShowAgainFor(const PropertyValue& value)
{
    if (m_watchedPropertyId == 0 || value.GetPropertyID() != m_watchedPropertyId) return;
    const DID record = GetSelection();
    if (record != InvalidDID) ShowRecord(record);
}

void RecordDetailsView::OnPropertyAdded(void*, const PropertyValue& value)
{
    ShowAgainFor(value);
}

void RecordDetailsView::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    // The new value is passed on for its property id only; the progress itself is read again from
    // the player during the rebuild.
    ShowAgainFor(newValue);
}

// A progress that goes shows the record again as one that arrives does.
void RecordDetailsView::OnPropertyRemoved(void*, const PropertyValue& value)
{
    ShowAgainFor(value);
}

// A notice refreshes the view when it names the selected record. One with the invalid id refreshes
// whatever is selected if anyRecord is set, and does nothing otherwise.
void RecordDetailsView::OnRecordNotice(DID record, bool anyRecord)
{
    const DID shown = GetSelection();
    if (shown == InvalidDID) return;
    if (shown == record || (anyRecord && record == InvalidDID)) ShowRecord(shown);
}
