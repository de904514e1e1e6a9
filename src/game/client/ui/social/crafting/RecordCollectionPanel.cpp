/*
 * Keeps a record panel's buttons, labels, counters and filter toggles in step with the list's
 * selection and the local player's properties. Construction reads the filter toggles and counter
 * rows from the layout; OnSessionStart then ties the panel to the player, at once or after login,
 * and binds each counter row to a player property. Selection messages, property changes and
 * notices lead to the Update methods, which work their state out afresh from the selection, the
 * player and the game scripts. HandleMessage takes the other direction and turns clicks into
 * script calls, property requests and list changes.
 */
#include "game/client/ui/social/crafting/RecordCollectionPanel.h"

#include <algorithm>
#include <ctime>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/records/details/RecordPopup.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

using RCP = RecordCollectionPanel;

// The side window is a record popup: it shows the record's details.
void ShowInRecordPopup(UIElement* sideWindow, DID record)
{
    // A missing side window, or one that is no RecordPopup, makes this do nothing: the
    // dynamic_cast of a null pointer is null again.
    if (auto* popup = dynamic_cast<RecordPopup*>(sideWindow != nullptr ? sideWindow->IsA(RecordPopup::kClassId) : nullptr))
        popup->ShowRecord(record);
}

RecordCollectionPanel::DetailsShower g_detailsShower = &ShowInRecordPopup;
RecordCollectionPanel::CounterReader g_counterReader = nullptr;
RecordCollectionPanel::CounterScripts g_counterScripts = RecordCollectionPanel::DefaultCounterScripts();

bool CollectionChecked(const UIElement* element)
{
    return element != nullptr && element->IsPropertyTrue(RCP::kChecked);
}

void CollectionDisabled(UIElement* element, bool disabled)
{
    if (element != nullptr) SetElementDisabled(element, disabled);
}

StringInfo CollectionText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, RCP::kTable);
    return text;
}

void SetLabel(UIElement* element, std::uint32_t token)
{
    auto* text = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text != nullptr) text->SetTextContent(CollectionText(token));
}

// The record's data object; false (nothing read) when it does not load.
bool RecordProperties(DID record, DBObjectRef& holder, const PropertyCollection*& out)
{
    out = nullptr;
    // The out pointer refers to the object that holder keeps, so a caller must keep its holder
    // alive for as long as it reads the properties. Record 0 means no selection and is never
    // looked up.
    if (record == 0 || !GetLinkedDBObject(record, holder)) return false;
    out = dynamic_cast<DBProperties*>(holder.Get());
    return out != nullptr;
}

// A property the record does not carry gives the fallback, so the caller decides what absence
// means: kMayUse and kTradable are read with true, kLocked with false.
bool RecordBool(const PropertyCollection& properties, PropertyID id, bool fallback)
{
    bool value = fallback;
    return properties.GetBool(id, value) ? value : fallback;
}

// A null player may not act, and the script is not run for it.
bool PlayerMayAct(WorldEntity* player)
{
    return player != nullptr && InvokeScript_019D_000E(player);
}

} // namespace

void RecordCollectionPanel::SetDetailsShower(DetailsShower shower)
{
    // Null puts the record popup back, so the default can be restored without naming it.
    g_detailsShower = shower != nullptr ? shower : &ShowInRecordPopup;
}

void RecordCollectionPanel::SetCounterReader(CounterReader reader)
{
    // Null is a valid value: UpdateCounterRow then works the numbers out from the player's
    // property and the counter scripts.
    g_counterReader = reader;
}

RecordCollectionPanel::CounterScripts RecordCollectionPanel::DefaultCounterScripts()
{
    return {[](std::int32_t key, std::int32_t& out) { return InvokeScript_0C0F_0005(key, out); },
            [](std::int32_t key, std::int32_t& out) { return InvokeScript_0C0F_0006(key, out); },
            [](std::int32_t key, std::int32_t& out) { return InvokeScript_0C0F_0012(key, out); }};
}

RecordCollectionPanel::CounterScripts RecordCollectionPanel::SetCounterScripts(const CounterScripts& scripts)
{
    // The previous scripts go back to the caller so that it can restore them. Rows already bound
    // keep their property and their text until they are next bound or updated.
    const CounterScripts previous = g_counterScripts;
    g_counterScripts = scripts;
    return previous;
}

// Searches the map backwards, from row index to property id. A row the script gave no property has
// no entry and answers 0.
PropertyID RecordCollectionPanel::GetCounterRowProperty(std::size_t row) const
{
    for (const auto& [counter, index] : m_counterKeys)
        if (index == row) return counter;
    return 0;
}

RecordCollectionPanel::RecordCollectionPanel(UIMessageHandlerBase* host, UIElement* root)
    : UIMessageHandler(host), m_root(root)
{
    if (root != nullptr) {
        for (UIElementID label : {kOptionOffLabel, kOptionOnLabel})
            if (UIElement* element = Find(label)) element->SetBoolProperty(kShowsTooltip, true);
        // The side window comes from a layout of its own, not from under the panel's root, so it
        // is fetched through the host, hidden by hand and handed back in the destructor.
        m_sideWindow = QueryHost(kSideLayoutKey, kSideWindow);
        if (m_sideWindow != nullptr) m_sideWindow->SetVisible(false);
        if (UIElement* filters = root->FindChild(kFilterHost)) {
            PropertyValue ids;
            std::uint32_t count = 0;
            // The filter host lists the ids of its toggles in an array property. A toggle is kept
            // when its element exists and carries a non-zero kFilterBit: of two ids, one with bit
            // 4 and one without the property, the map ends up with the first id and 4.
            if (filters->GetProperty(kFilterIds, ids) && ids.GetArraySize(count))
                for (std::uint32_t i = 0; i < count; ++i) {
                    PropertyValue id;
                    if (!ids.GetArrayElement(i, id)) continue;
                    UIElement* toggle = filters->FindDescendant(id.GetWord32());
                    std::int32_t bit = 0;
                    if (toggle != nullptr && toggle->GetIntProperty(kFilterBit, bit) && bit != 0)
                        m_filterToggles[id.GetWord32()] = static_cast<std::uint32_t>(bit);
                }
        }
        m_list = RecordCollectionList::Make(Find(kRecordList));
        // Needs both the list and the toggle map, so it follows the two steps that fill them.
        SyncFilterToggles();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record collection: %s, %zu filter toggles\n",
                         m_list != nullptr ? "a record log list" : "no record list", m_filterToggles.size());
        // Has to run before OnSessionStart below, which binds the rows collected here to the
        // player.
        ReadCounterRows();
    }
    // These come whether or not the player exists yet: a panel made after login still becomes
    // ready and still selects the records announced to it.
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_10000058, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100002A9, this);
    // Without a player the panel just waits for the login notice; everything that reads or listens
    // to the player is left to OnSessionStart.
    if (GetLocalPlayerEntity() != nullptr) OnSessionStart();
    else ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

RecordCollectionPanel::~RecordCollectionPanel()
{
    // The player is kept by instance id and looked up again here, since the entity may be gone
    // before the panel is. An id of 0 means that no listeners are left to remove.
    if (m_watchedPlayer != 0)
        if (WorldEntity* player = GetEntityByInstanceID(m_watchedPlayer)) EntityProperties::RemoveAllListeners(player, this);
    if (m_sideWindow != nullptr) NotifyHost(m_sideWindow);
}

UIElement* RecordCollectionPanel::Find(UIElementID id) const
{
    return m_root != nullptr ? m_root->FindDescendant(id) : nullptr;
}

// The side window is not a child of the panel, so it would stay on screen if it were not hidden
// here together with the panel.
void RecordCollectionPanel::SetState(bool shown)
{
    // The panel's own state stays on: it follows its host's.
    if (IsShown() && shown) InvokeScript_0126_0001(15);
    else if (!IsShown() && m_sideWindow != nullptr) m_sideWindow->SetVisible(false);
}

void RecordCollectionPanel::OnSessionStart()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The subscriptions made with this source hear the local player's notices and not those of
    // other entities.
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000B8, this);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_1000019F, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_100002E8, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_100000E0, this);
    ECM_Game03::SubscribeToSource(source, ECM_Game03::kId_10000072, this);
    // These four ids, with the counter properties added by BindCounterRows, are what
    // OnPlayerProperty sorts out; an id added here needs a branch there.
    for (PropertyID id : {kWornRecord, kRecordStateA, kRecordStateB, kCurrentRecord})
        EntityProperties::AddListener(player, id, this, true);
    ECM_Game11::SubscribeToSource(source, ECM_Game11::kId_100003D9, this);
    m_watchedPlayer = player->instanceID;
    // Must be set before the updates below: the option texts, the current-record button and the
    // filter visibility all read m_alignment.
    m_alignment = GetEntityAlignmentCode(player);
    UpdateOptionTexts();
    UpdateCurrentButton();
    UpdateCounterIcon();
    UpdateFilterVisibility();
    UpdateScriptButton();
    BindCounterRows(player);
}

void RecordCollectionPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = FromNoticeEntity(source);
    // Another entity's notice leaves the listeners alone. For the watched player they are removed
    // and the id is zeroed, so the destructor does not try again.
    if (player == nullptr || player->instanceID != m_watchedPlayer) return;
    EntityProperties::RemoveAllListeners(player, this);
    m_watchedPlayer = 0;
}

void RecordCollectionPanel::OnPlayerProperty(const PropertyValue& value, bool changedOrRemoved)
{
    const PropertyID id = value.GetPropertyID();
    // Counter properties are tested first because their ids come from a script at run time and
    // cannot be named in a fixed comparison. What passes both tests is kCurrentRecord, the last of
    // the ids listened to.
    if (m_counterKeys.count(id) != 0) {
        UpdateCounterRow(GetEntityByInstanceID(m_watchedPlayer), id);
        return;
    }
    if (id == kRecordStateA || id == kRecordStateB || id == kWornRecord) {
        UpdateButton33();
        return;
    }
    UpdateButton32();
    if (changedOrRemoved) UpdateButton34();
    UpdateButton35();
    UpdateCurrentButton();
}

void RecordCollectionPanel::RecvNotice_100001B5()
{
    // Until this notice has come, UpdateButton32 and UpdateButton33 return without touching their
    // buttons.
    m_ready = true;
    UpdateCounter();
    UpdateButton33();
}

void RecordCollectionPanel::RecvNotice_10000058(std::int32_t record)
{
    if (m_list == nullptr) return;
    // Show-all is switched off before selecting. The checked property has to be cleared ahead of
    // ApplyShowAll, which reads it to decide the list's mode and the look of the filter toggles.
    if (UIElement* showAll = Find(kShowAll); CollectionChecked(showAll)) {
        showAll->SetBoolProperty(kChecked, false);
        showAll->SetState(kOffState);
        ApplyShowAll();
    }
    // If the list has no row for the record, Select changes nothing and the old selection stays.
    m_list->Select(static_cast<DID>(record));
}

void RecordCollectionPanel::RecvNotice_100002E8(std::int32_t maximum)
{
    // A maximum of 0 counts as unknown, and UpdateCounter then asks the script for it.
    m_maxCount = static_cast<std::uint32_t>(maximum);
    UpdateCounter();
    UpdateScriptButton();
}

void RecordCollectionPanel::OnSelectionChanged()
{
    UpdateButton33();
    UpdateButton34();
    UpdatePreview();
    UpdateSideWindow();
    UpdateButton32();
    UpdateButton35();
    UpdateCurrentButton();
}

void RecordCollectionPanel::OnPlayerStateChanged()
{
    UpdatePairOption();
    UpdateButton35();
    UpdateCurrentButton();
}

void RecordCollectionPanel::UpdateButton32()
{
    UIElement* button = Find(kButton32);
    if (button == nullptr || !m_ready) return;
    const DID selection = Selection();
    // No selection is settled first, because the data lookup below fails for record 0 and would
    // leave the button in its old state.
    if (selection == 0) {
        CollectionDisabled(button, true);
        return;
    }
    DBObjectRef holder;
    const PropertyCollection* properties = nullptr;
    // A record whose data does not load leaves the button as it was.
    if (!RecordProperties(selection, holder, properties)) return;
    // Enabled when the record may be used and is not of kKindA. A record without kMayUse counts as
    // usable, so with any other kind the test is false || false and the button is enabled.
    CollectionDisabled(button, !RecordBool(*properties, kMayUse, true) ||
                            InvokeScript_011F_0012(static_cast<std::int32_t>(selection)) == kKindA);
}

void RecordCollectionPanel::UpdateButton33()
{
    UIElement* button = Find(kButton33);
    if (button == nullptr || !m_ready) return;
    const DID selection = Selection();
    // These values stand for no selection. Such a call skips the lookup and goes through the same
    // chain below, where the last branch disables the button for selection 0.
    bool locked = false, first = false, second = false;
    std::uint32_t kind = 0;
    if (selection != 0) {
        DBObjectRef holder;
        const PropertyCollection* properties = nullptr;
        if (!RecordProperties(selection, holder, properties)) return;
        locked = RecordBool(*properties, kLocked, false);
        InvokeScript_011F_001D(static_cast<std::int32_t>(selection), first, second);
        kind = InvokeScript_011F_0012(static_cast<std::int32_t>(selection));
    }
    // The branches run by priority: a worn record on the player blocks the button whatever is
    // selected, then kKindA does, and then the script's first flag picks the other label and
    // tooltip.
    if (ReadEntityDataId(GetLocalPlayerEntity(), kWornRecord) != 0) {
        SetLabel(button, 0xC275572);
        CollectionDisabled(button, true);
    } else if (kind == kKindA) {
        SetLabel(button, 0xC275572);
        ClearElementTooltip(button);
        CollectionDisabled(button, true);
    } else if (first) {
        SetLabel(button, 0x81F3F12);
        SetElementTooltipText(button, CollectionText(0x1EB6284));
        CollectionDisabled(button, locked);
    } else {
        SetLabel(button, 0xC275572);
        SetElementTooltipText(button, CollectionText(0x6D3754));
        // Any one of the three disables the button. With second true and locked false on a
        // selected record it reads true || false || false, so the button is disabled though the
        // record is not locked.
        CollectionDisabled(button, second || locked || selection == 0);
    }
}

void RecordCollectionPanel::UpdateButton34()
{
    const DID selection = Selection();
    // The test for 0 comes first, so the script is not asked about an empty selection.
    SetChildElementDisabled(m_root, kButton34,
                            selection == 0 || InvokeScript_011F_0010(static_cast<std::int32_t>(selection)) == 0);
}

void RecordCollectionPanel::UpdateButton35()
{
    UIElement* button = Find(kButton35);
    if (button == nullptr) return;
    const DID selection = Selection();
    // Unlike buttons 32 and 33 this one does not wait for m_ready; it needs a player who may act
    // and a selection.
    if (!PlayerMayAct(GetLocalPlayerEntity()) || selection == 0) {
        CollectionDisabled(button, true);
        return;
    }
    DBObjectRef holder;
    const PropertyCollection* properties = nullptr;
    if (!RecordProperties(selection, holder, properties)) return;
    const std::uint32_t kind = InvokeScript_011F_0012(static_cast<std::int32_t>(selection));
    // A record without the two properties counts as unlocked and tradable, so its kind alone
    // decides: kKindA and kKindB disable the button.
    CollectionDisabled(button, RecordBool(*properties, kLocked, false) || !RecordBool(*properties, kTradable, true) ||
                            kind == kKindA || kind == kKindB);
}

void RecordCollectionPanel::UpdateCurrentButton()
{
    UIElement* button = Find(kCurrentButton);
    if (button == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    const DID selection = Selection();
    CollectionDisabled(button, PlayerMayAct(player) || selection == 0);
    // The test for 0 keeps an empty selection from matching a player whose current record reads as
    // 0.
    const bool current = selection != 0 && ReadEntityDataId(player, kCurrentRecord) == selection;
    const bool third = m_alignment == 3;
    // Label and tooltip: {alignment 3, others} × {not the current record, the current record}.
    static constexpr std::uint32_t kLabels[2][2] = {{0x713128C, 0xA1BF005}, {0x1297310, 0xF001390}};
    static constexpr std::uint32_t kTooltips[2][2] = {{0x6A37784, 0x50272A4}, {0x7134EA4, 0x76114B4}};
    SetLabel(button, kLabels[third ? 1 : 0][current ? 1 : 0]);
    SetElementTooltipText(button, CollectionText(kTooltips[third ? 1 : 0][current ? 1 : 0]));
}

void RecordCollectionPanel::UpdatePreview()
{
    if (UIElement* preview = Find(kPreview)) preview->SetDataIDProperty(kPreviewRecord, DataID(Selection(), 0));
}

void RecordCollectionPanel::UpdateSideWindow()
{
    // A hidden side window is not refreshed on each selection; the click on kButton34 shows it and
    // fills it with the record selected at that moment.
    if (m_sideWindow != nullptr && m_sideWindow->IsVisibleOnScreen() && g_detailsShower != nullptr)
        g_detailsShower(m_sideWindow, Selection());
}

void RecordCollectionPanel::UpdateCounter()
{
    auto* counter = Find(kCounter) != nullptr
                        ? static_cast<UIElement_Text*>(Find(kCounter)->IsA(UIElement_Text::kClassNumber))
                        : nullptr;
    if (counter == nullptr) return;
    // 0 means that no maximum has been announced yet. The script's answer is kept, so later
    // updates use it until notice 100002E8 brings another.
    if (m_maxCount == 0) m_maxCount = InvokeScript_011F_0015();
    StringInfo text = CollectionText(kCounterToken);
    // This variable takes the current count and the next one the maximum. UpdateCounterRow fills
    // the same text token in the same way.
    text.SetUIntVariable(0x8A76A74, InvokeScript_011F_0014());
    text.SetUIntVariable(0x5168, m_maxCount);
    counter->SetTextContent(text);
}

void RecordCollectionPanel::UpdateCounterIcon()
{
    // The icon and its tooltip belong to the same element that shows the counter text.
    UIElement* icon = Find(kCounter);
    if (icon == nullptr) return;
    DID image = 0, frame = 0;
    LookupMappedDID(image, 0x10000071, 10);
    LookupMappedDID(frame, 0x10000063, 4);
    icon->SetDataIDProperty(kIconImage, DataID(image, 0));
    icon->SetDataIDProperty(kIconFrame, DataID(frame, 0));
    icon->SetEnumProperty(kIconKind, kIconKindValue);
    icon->SetBoolProperty(kShowsTooltip, true);
    // The icon keeps no placement of its own and hears the pointer resting on it (its tooltip).
    icon->SetFlags1(UIElement::kF1SaveVisibility, false);
    icon->SetFlags1(UIElement::kF1RestMessages, true);
}

void RecordCollectionPanel::ReadCounterRows()
{
    PropertyValue rows;
    std::uint32_t count = 0;
    if (m_root == nullptr || !m_root->GetProperty(kCounterRows, rows) || !rows.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        const PropertyCollection* row = rows.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
        // Entries that cannot be read are skipped, so a row's index is its place in m_counterRows
        // and not in the layout: if the second of three entries fails, the third gets index 1.
        if (row == nullptr) continue;
        CounterRow counter;
        row->GetInt(kRowKey, counter.key);
        // The row names its elements by id and they are looked up under the panel's root. An
        // absent property or element gives null, which UpdateCounterRow allows for.
        auto element = [&](PropertyID id) -> UIElement* {
            PropertyValue named;
            return row->Get(id, named) ? Find(named.GetWord32()) : nullptr;
        };
        counter.text = element(kRowText);
        // An element of another class is dropped here, so a row's text is either null or a text
        // element.
        if (counter.text != nullptr && counter.text->IsA(UIElement_Text::kClassNumber) == nullptr) counter.text = nullptr;
        counter.full = element(kRowFull);
        counter.limit = element(kRowLimit);
        m_counterRows.push_back(counter);
    }
}

void RecordCollectionPanel::BindCounterRows(WorldEntity* player)
{
    // Starts afresh, so a row whose property the script no longer gives does not keep an old
    // entry.
    m_counterKeys.clear();
    for (std::size_t i = 0; i < m_counterRows.size(); ++i) {
        std::int32_t counter = 0;
        // The script turns the row's key into the player property that holds the count. A failed
        // call or property 0 leaves the row unbound, and it is then never updated.
        if (!g_counterScripts.property(m_counterRows[i].key, counter) || counter == 0) continue;
        // Stored before the listener and the first update, since both OnPlayerProperty and
        // UpdateCounterRow find the row through this map. If the script gives two rows the same
        // property, the later row takes the entry.
        m_counterKeys[static_cast<PropertyID>(counter)] = i;
        EntityProperties::AddListener(player, static_cast<PropertyID>(counter), this, false);
        UpdateCounterRow(player, static_cast<PropertyID>(counter));
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record collection: %zu counter rows, %zu bound to the player\n",
                     m_counterRows.size(), m_counterKeys.size());
}

void RecordCollectionPanel::UpdateCounterRows()
{
    WorldEntity* player = GetEntityByInstanceID(m_watchedPlayer);
    // Walks a copy of the map, so a rebinding during an update cannot invalidate the loop. A
    // property that has lost its entry by then is turned away by UpdateCounterRow.
    for (const auto& entry : std::map<PropertyID, std::size_t>(m_counterKeys)) UpdateCounterRow(player, entry.first);
}

bool RecordCollectionPanel::UpdateCounterRow(WorldEntity* entity, PropertyID counter)
{
    const auto found = m_counterKeys.find(counter);
    if (found == m_counterKeys.end()) return false;
    const CounterRow& row = m_counterRows[found->second];
    CounterValues values;
    // An installed reader may answer for the row; if there is none or it declines, the property is
    // used. A negative value is raised to 0 before the cast, as -3 would otherwise become
    // 4294967293.
    if (g_counterReader == nullptr || !g_counterReader(entity, counter, values)) {
        // The game's own answer: the held value, against the maximum the script gives the key.
        values.current = static_cast<std::uint32_t>(std::max(0, ReadEntityInt(entity, counter, 0)));
        std::int32_t maximum = 0;
        // A script that fails or gives 0 or less makes the maximum 0.
        values.maximum = g_counterScripts.maximum(row.key, maximum) && maximum > 0 ? static_cast<std::uint32_t>(maximum) : 0;
    }
    // A counter whose time ran out counts nothing.
    const std::int32_t expiry = ReadEntityInt(entity, kCounterExpiry, 0);
    // Applies to the reader's numbers as well as the game's own. An expiry of 0 means no time
    // limit, and the count still stands in the very second of the expiry. The maximum is kept, so
    // an expired 7 of 10 shows as 0 of 10.
    if (expiry != 0 && static_cast<std::int64_t>(expiry) < static_cast<std::int64_t>(std::time(nullptr))) values.current = 0;
    if (auto* text = row.text != nullptr ? static_cast<UIElement_Text*>(row.text->IsA(UIElement_Text::kClassNumber)) : nullptr) {
        StringInfo line = CollectionText(kCounterToken);
        line.SetUIntVariable(0x8A76A74, values.current);
        line.SetUIntVariable(0x5168, values.maximum);
        text->SetTextContent(line);
    }
    // 5 of 5 shows the mark and 4 of 5 hides it. With a maximum of 0 it shows for any count, 0
    // included.
    if (row.full != nullptr) row.full->SetVisible(values.current >= values.maximum);
    std::int32_t cap = 0;
    const bool hasCap = g_counterScripts.cap(row.key, cap);
    // Shown while the maximum can still grow: 100 against a cap of 150 shows it, 150 against 150
    // does not. Comparing in 64 bits keeps a negative cap negative, where an unsigned comparison
    // would make it huge.
    if (row.limit != nullptr) row.limit->SetVisible(hasCap && static_cast<std::int64_t>(values.maximum) < cap);
    return true;
}

void RecordCollectionPanel::UpdateOptionTexts()
{
    const bool third = m_alignment == 3;
    SetLabel(Find(kOptionOnLabel), third ? 0x8C8AEA5 : 0x74EB185);
    const StringInfo tooltip = CollectionText(third ? 0xDC00534 : 0x3C94A64);
    // The option and its label are separate elements, so both get the tooltip to show it wherever
    // the pointer rests.
    for (UIElementID id : {kOptionOn, kOptionOnLabel})
        if (UIElement* element = Find(id)) SetElementTooltipText(element, tooltip);
}

void RecordCollectionPanel::UpdateToggleOption()
{
    if (UIElement* toggle = Find(kOptionToggle))
        toggle->SetState(ReadEntityBool(GetLocalPlayerEntity(), kToggleOption, false) ? kOnState : kOffState);
    UpdatePairOption();
}

void RecordCollectionPanel::AnnounceOptionChange(PropertyID option)
{
    // The constructor subscribes the panel to this same notice, so its own announcement reaches it
    // too, along with other listeners.
    ECM_Game15::SendNotice_100002A9();
    RefWString empty;
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(option), &empty, 0, false);
}

void RecordCollectionPanel::ToggleOption()
{
    UIElement* toggle = Find(kOptionToggle);
    WorldEntity* player = GetLocalPlayerEntity();
    if (toggle == nullptr || player == nullptr) return;
    PropertyValue value(kToggleOption);
    // The toggle's present state is the value asked for; it is not inverted here. The change goes
    // out as a request, and UpdateToggleOption later sets the toggle from what the player's
    // property says.
    value.SetBool(toggle->GetState() == kOnState);
    RequestEntityPropertyChange(player, value);
    AnnounceOptionChange(kToggleOption);
}

void RecordCollectionPanel::SetPairOption(UIElementID element)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    PropertyValue value(kPairOption);
    // A click on a label counts as a click on its option. The two "on" ids give true, and the
    // "off" pair gives false.
    value.SetBool(element == kOptionOn || element == kOptionOnLabel);
    RequestEntityPropertyChange(player, value);
    AnnounceOptionChange(kPairOption);
}

void RecordCollectionPanel::UpdatePairOption()
{
    WorldEntity* player = GetLocalPlayerEntity();
    const bool allowed = PlayerMayAct(player);
    // A player who may not act is shown as "off" whatever the property holds. Just the "on" side
    // is disabled then, so the pair still has one option checked.
    const bool value = allowed && ReadEntityBool(player, kPairOption, false);
    if (UIElement* off = Find(kOptionOff)) off->SetBoolProperty(kChecked, !value);
    if (UIElement* on = Find(kOptionOn)) on->SetBoolProperty(kChecked, value);
    CollectionDisabled(Find(kOptionOn), !allowed);
    CollectionDisabled(Find(kOptionOnLabel), !allowed);
}

void RecordCollectionPanel::UpdateScriptButton()
{
    // The player is tested first, so the script does not run before there is one.
    if (UIElement* button = Find(kScriptButton))
        button->SetVisible(GetLocalPlayerEntity() != nullptr && InvokeScript_011F_00F8());
}

void RecordCollectionPanel::ApplyShowAll()
{
    const bool all = CollectionChecked(Find(kShowAll));
    if (m_list != nullptr) m_list->SetShowAll(all);
    // While everything is shown the toggles look blocked but keep their checked property.
    // Switching show-all off reads it back, so a toggle that was checked returns to kOnState and
    // the others to kUncheckedState.
    for (const auto& [id, bit] : m_filterToggles)
        if (UIElement* toggle = Find(id))
            toggle->SetState(all ? kBlockedState : (CollectionChecked(toggle) ? kOnState : kUncheckedState));
}

void RecordCollectionPanel::SyncFilterToggles()
{
    if (m_list == nullptr) return;
    // Copies from the list to the toggles, so the panel opens with the filters the list already
    // has.
    for (const auto& [id, bit] : m_filterToggles)
        if (UIElement* toggle = Find(id)) toggle->SetBoolProperty(kChecked, m_list->HasFilterBit(bit));
}

void RecordCollectionPanel::UpdateFilterVisibility()
{
    for (const auto& [id, bit] : m_filterToggles)
        if (UIElement* toggle = Find(id)) {
            // A toggle that names no alignment keeps -1 here, and so does not match an alignment
            // such as 3; the others show for the one alignment they name.
            std::int32_t alignment = -1;
            toggle->GetIntProperty(kFilterAlignment, alignment);
            toggle->SetVisible(alignment == static_cast<std::int32_t>(m_alignment));
        }
}

// Every message goes on to the base handler at the end, including those acted on here.
int RecordCollectionPanel::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    const DID selection = Selection();
    if (message.type == kSelected && id == kRecordList) {
        OnSelectionChanged();
    } else if (message.type == kLabelClick && (id == kOptionOffLabel || id == kOptionOnLabel)) {
        SetPairOption(id);
    } else if (message.type == kClick) {
        const auto record = static_cast<std::int32_t>(selection);
        switch (id) {
        case kButton32:
            // The selection is tested again at the click, so the script is not called with record
            // 0 even if the button was left enabled.
            if (selection != 0) InvokeScript_011F_0001(record, true);
            break;
        case kButton33:
            if (selection != 0) InvokeScript_011F_000D(record);
            break;
        case kButton34:
            if (m_sideWindow != nullptr && selection != 0) {
                m_sideWindow->SetVisible(true);
                // UpdateSideWindow skips a hidden window, so the details are filled in here as the
                // window opens.
                if (g_detailsShower != nullptr) g_detailsShower(m_sideWindow, selection);
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record collection: details of record 0x%08X shown\n",
                                 selection);
            }
            break;
        case kButton35:
            if (selection != 0) InvokeScript_011F_0002(record);
            break;
        case kOptionToggle: ToggleOption(); break;
        case kShowAll: ApplyShowAll(); break;
        case kSortByText:
            if (m_list != nullptr) m_list->SetSortMode(1);
            break;
        case kSortByName:
            if (m_list != nullptr) m_list->SetSortMode(0);
            break;
        case kOptionOff:
        case kOptionOn: SetPairOption(id); break;
        case kCurrentButton:
            if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_01B4_00EA(player, record);
            break;
        case kNoticeButtonA: ECM_Game62::SendNotice_100004D2(11); break;
        case kNoticeButtonB: ECM_Game62::SendNotice_100004D2(13); break;
        case kScriptButton: {
            StringInfo text;
            // The script both decides whether there is anything to send and supplies the text. The
            // collection lives on the stack, so the pointer in the notice is valid just for the
            // length of the call.
            if (InvokeScript_011F_00FD(text)) {
                PropertyCollection values;
                values.SetStringInfo(kScriptText, text);
                ECM_Game62::SendNotice_100004D4(20, &values);
            }
            break;
        }
        default:
            // Filter toggles get their ids from the layout, so they cannot be case labels and are
            // looked up in the map. Ids found in neither place are left to the base handler.
            if (const auto toggle = m_filterToggles.find(id); toggle != m_filterToggles.end() && m_list != nullptr) {
                // The clicked element's own checked property decides, so the list's bit is set to
                // match it rather than flipped.
                const bool on = CollectionChecked(message.target);
                m_list->SetFilterBit(toggle->second, on);
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Record collection: filter bit 0x%X %s\n",
                                 toggle->second, on ? "set" : "cleared");
            }
            break;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}
