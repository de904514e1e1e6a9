/*
 * Turns two button choices into one record and keeps the buttons, reasons and item list in step
 * with it. UpdateChildren loads the button-to-value maps and then binds the watcher, whose attach
 * step subscribes to the player and runs the first Refresh. Clicks and player notices lead back to
 * Refresh, which settles the second option, looks up the record and its level, sets the reasons on
 * both action buttons and calls ShowItems. Perform and SecondAction work from the members that
 * Refresh left behind.
 */
#include "game/client/ui/records/list/RecordOptionPicker.h"

#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/ui/records/list/MedalTogglePanel.h"
#include "game/client/ui/records/list/RecordListScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

namespace recordpanels {

namespace {

StringInfo Token(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

StringInfo OptionName(std::uint32_t value)
{
    StringInfo name;
    EnumMapper::LookupStringInfo(RecordOptionPicker::kOptionNames, value, name);
    return name;
}

} // namespace

RecordOptionPicker::RecordOptionPicker(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

RecordOptionPicker::~RecordOptionPicker()
{
    UnbindWatcher();
    // At shutdown the entities go before the interface, without a removal notice: only a player
    // that still exists is told to forget us.
    if (m_player != nullptr && m_player == GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(m_player, this);
    m_player = nullptr;
    DetachAll();
}

void RecordOptionPicker::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    ECM_Game28::Subscribe(ECM_Game28::kId_100004BD, this);
    PropertyValue list;
    // Without this list the method stops before the watcher is bound, so no player notices arrive;
    // the old map also stays, because it is cleared only once a new list is there.
    if (!GetProperty(kFirstGroup, list)) return;
    m_groupA.clear();
    MedalTogglePanel::LoadEnumIdMap(list, kFirstButton, kFirstValue, m_groupA);
    // Only the first group gets its option names as tooltips here; the second group's buttons
    // receive their reasons in Refresh.
    for (const auto& [button, value] : m_groupA) SetChildElementTooltip(this, button, OptionName(value));
    PropertyValue second;
    if (!GetProperty(kSecondGroup, second)) return;
    m_groupB.clear();
    MedalTogglePanel::LoadEnumIdMap(second, kSecondButton, kSecondValue, m_groupB);
    // Binding comes last because OnEntityAttached ends in Refresh, which walks both maps. The null
    // check keeps a repeated UpdateChildren from binding twice.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

// Subscriptions name the player as their source, so they have to be made anew for each attached
// entity; OnEntityDetached undoes them. The closing Refresh picks up whatever changed before the
// player was being listened to.
void RecordOptionPicker::OnEntityAttached(WorldEntity* player)
{
    m_player = player;
    for (std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9,
                             ECM_Game03::kId_100003A7, ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A})
        ECM_Game03::SubscribeToSource(AsNoticeEntity(player), id, this);
    ECM_Game45::SubscribeToSource(AsNoticeEntity(player), ECM_Game45::kId_10000440, this);
    for (PropertyID id : kWatched) EntityProperties::AddListener(player, id, this, false);
    for (std::uint32_t id : {ECM_Game10::kId_10000210, ECM_Game10::kId_10000244, ECM_Game10::kId_10000125,
                             ECM_Game10::kId_10000245})
        ECM_Game10::SubscribeToSource(AsNoticeEntity(player), id, this);
    Refresh();
}

void RecordOptionPicker::OnEntityDetached(WorldEntity* player)
{
    DetachAll();
    if (player != nullptr) EntityProperties::RemoveAllListeners(player, this);
    // Cleared so that the destructor does not try to remove the listeners a second time.
    m_player = nullptr;
}

void RecordOptionPicker::RecvNotice_10000210(Entity*, std::int32_t)
{
    LogNoticeHeard("RecordOptionPicker", *this, "the player's area");
    Refresh();
    // Sent after Refresh, so a receiver that reads this element's getters sees the updated choice.
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kTabbedRoot), 0);
}

void RecordOptionPicker::RecvNotice_10000244(Entity*, std::int32_t)
{
    Refresh();
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kTabbedRoot), 0);
}

// Uses the record and level found by the last Refresh. The first option is not sent as a
// parameter: it only shows in which record was chosen. The level is replaced only when a record is
// found, so it has meaning only together with a valid m_chosenRecord.
void RecordOptionPicker::BuildRequest(PrivateEncounterInfo& request) const
{
    RecordListScripts& scripts = GetRecordListScripts();
    request.SetEncounter(m_chosenRecord);
    request.isPublic = true;
    request.attributes.Set(scripts.ParameterKey(RecordListScripts::Parameter::Level),
                           static_cast<std::uint32_t>(m_chosenLevel));
    request.attributes.Set(scripts.ParameterKey(RecordListScripts::Parameter::SecondOption), m_optionB);
}

void RecordOptionPicker::Refresh()
{
    for (const auto& [button, value] : m_groupA)
        if (UIElement* element = FindDescendant(button)) element->SetBoolProperty(kTicked, value == m_optionA);

    // Built on first use and then kept; groups that were filled beforehand are left as they are.
    if (m_table.groups.IsEmpty()) m_table.BuildGroups();
    if (!m_table.groups.Contains(m_optionA)) return;
    const DefinitionValueSet& allowed = m_table.GetValueSet(m_optionA);

    StringInfo reasonA;
    if (m_optionA == 0) {
        reasonA = Token(kNoFirstToken, kReasonTable);
    } else {
        reasonA = Token(kFirstReasonToken, kReasonTable);
        reasonA.SetVariableStringInfo(kFirstReasonVariable, OptionName(m_optionA));
    }
    const StringInfo reasonLow = Token(kLowReasonToken, kLowReasonTable);
    RecordListScripts& scripts = GetRecordListScripts();
    const std::uint32_t level = scripts.PickerLevel(GetLocalPlayerEntity());
    // Zero stands for "none yet" in both minimums and for "no choice" in m_optionB. The map has no
    // fixed order, so the smallest values are known only after the whole loop.
    std::uint32_t minOk = 0, minLow = 0;
    bool found = false;
    for (const auto& [buttonId, u] : m_groupB) {
        UIElement* child = FindDescendant(buttonId);
        UIElement* button = child != nullptr ? child->IsA(9) : nullptr;
        if (button == nullptr) continue;
        // The level test comes first, so a button that is both too low and not allowed shows the
        // level reason. A value equal to the level passes. Example: with level 5, buttons 2, 3 and
        // 6 and allowed values 3 and 6, buttons 2 and 3 are too low (minLow 2) and 6 is usable
        // (minOk 6). A chosen 3 is reset to 0 here and becomes 6 below.
        if (u < level) {
            SetElementDisabledReason(button, reasonLow);
            button->SetBoolProperty(kTicked, false);
            if (minLow == 0 || u < minLow) minLow = u;
            if (u == m_optionB) m_optionB = 0;
        } else if (allowed.count(u) == 0) {
            SetElementDisabledReason(button, reasonA);
            button->SetBoolProperty(kTicked, false);
            if (u == m_optionB) m_optionB = 0;
        } else {
            SetElementDisabledReason(button, StringInfo());
            if (minOk == 0 || u < minOk) minOk = u;
            button->SetBoolProperty(kTicked, u == m_optionB);
            // Says that the chosen second option has a usable button, not that a record exists for
            // the pair.
            if (u == m_optionB) found = true;
        }
    }
    if (m_optionB == 0) {
        if (minOk != 0) {
            m_optionB = minOk;
            // A second pass is needed because the loop above set the ticks by comparing with the
            // former choice, before the smallest usable value was known.
            for (const auto& [buttonId, u] : m_groupB)
                if (u == minOk)
                    if (UIElement* button = FindDescendant(buttonId)) {
                        SetElementDisabledReason(button, StringInfo());
                        button->SetBoolProperty(kTicked, true);
                    }
            found = true;
        } else {
            // With nothing usable, the smallest too-low value is taken, so the record lookup below
            // can still run and its items can be shown. As found stays false, both action buttons
            // get the "no second option" reason. If no button was too low either, the choice stays
            // 0.
            m_optionB = minLow;
        }
    }

    // Reset before the lookup, so a pair without a record does not keep the previous one.
    m_chosenRecord = InvalidDID;
    StringInfo textA, textB;
    if (m_optionA == 0) {
        textA = textB = Token(kNoFirstToken, kReasonTable);
    } else if (m_optionB == 0 || !found) {
        textA = textB = Token(kNoSecondToken, kReasonTable);
    }
    if (m_optionA != 0 && m_optionB != 0) {
        const auto* holders = m_table.groups.FindValue(m_optionA);
        if (holders == nullptr || holders->empty()) return;
        const DID record = m_table.FindHolderWithValue(m_optionA, m_optionB);
        if (record != InvalidDID) {
            m_chosenRecord = record;
            DBPropertiesRef holder(record);
            m_chosenLevel = GetIntC(holder);
        }
        // The scripts are asked only for a usable pair; otherwise the reasons set above stand.
        // When Check answers 0, textA stays empty and the perform button gets no reason. The
        // second action has its own reason: a fixed text for options 12 and 24, the script's text
        // for the others.
        if (found) {
            if (m_chosenRecord == InvalidDID) {
                textA = textB = Token(kNoFirstToken, kReasonTable);
            } else {
                PrivateEncounterInfo request;
                BuildRequest(request);
                if (const std::uint32_t answer = scripts.Check(request))
                    scripts.BlockingText(m_chosenRecord, answer, textA);
                if (m_optionB == 12 || m_optionB == 24)
                    textB = Token(kFixedSecondToken, kReasonTable);
                else
                    scripts.SecondActionText(textB);
            }
        }
    }
    SetChildDisabledReason(this, kPerformButton, textA);
    SetChildDisabledReason(this, kSecondActionButton, textB);
    // Also called with InvalidDID, which empties the list and hides the main item's name.
    ShowItems(m_chosenRecord);
}

void RecordOptionPicker::ShowItems(DID record)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    UIElementManager* manager = GetUIElementManager();
    UIElement* found = FindDescendant(kItemList);
    auto* list = found != nullptr ? dynamic_cast<UIElement_ListBox*>(found->IsA(7)) : nullptr;
    // Everything needed is checked before the first change, so an early return leaves the display
    // as it was. Notice 100004BD calls this method again for the current record, without a full
    // Refresh.
    if (catalogue == nullptr || !catalogue->IsReady() || manager == nullptr || list == nullptr) return;
    if (auto* text = dynamic_cast<UIElement_Text*>(FindDescendant(kFirstOptionText))) {
        text->SetVisible(m_optionA != 0);
        if (m_optionA != 0) text->SetTextContent(OptionName(m_optionA));
    }
    DID main = InvalidDID;
    list->ClearItems();
    std::vector<DID> items;
    if (record != InvalidDID && catalogue->GroupItems(record, items)) {
        for (DID item : items) {
            // An item of type 1 is kept out of the list and shown in the main view instead; if a
            // group holds several, the last one wins.
            if (catalogue->ItemType(item) == 1) {
                main = item;
                continue;
            }
            const std::uint32_t element = catalogue->EntryElementFor(item);
            // Items without a mapped entry element are left out of the list.
            if (element == 0) continue;
            UIElement* entry = manager->CreateElementFromMappedLayout(nullptr, kItemLayout, element);
            if (entry == nullptr) continue;
            catalogue->FillEntry(entry, item, catalogue->AggregateValueOf(item));
            list->AppendItem(entry);
        }
    }
    if (UIElement* name = FindDescendant(kMainName)) {
        name->SetVisible(main != InvalidDID);
        if (main != InvalidDID) catalogue->SetNameText(name, main);
    }
    if (UIElement* view = FindDescendant(kMainView)) {
        if (main == InvalidDID)
            view->SetState(kNoItemState);
        else
            catalogue->FillEntry(view, main, catalogue->AggregateValueOf(main));
    }
}

// A click only stores the button's value; Refresh decides whether it can stand, and a second
// option that is too low or not allowed is replaced there. The message goes on to the base class
// even when it was handled here.
int RecordOptionPicker::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.target != nullptr && message.target->IsDescendantOf(this)) {
        const std::uint32_t id = message.targetId;
        if (const auto a = m_groupA.find(id); a != m_groupA.end()) {
            m_optionA = a->second;
            Refresh();
        } else if (const auto b = m_groupB.find(id); b != m_groupB.end()) {
            m_optionB = b->second;
            Refresh();
        } else if (id == kPerformButton) {
            Perform();
        } else if (id == kSecondActionButton) {
            SecondAction();
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

// The request is assembled by the same method as the one Refresh passes to Check.
void RecordOptionPicker::Perform()
{
    PrivateEncounterInfo request;
    BuildRequest(request);
    GetRecordListScripts().Perform(request);
}

// A plain table, not a formula: 2 gives 0x930, while 12, 24 or an unset 0 give 0x900. A new second
// option that needs its own code must get a case here.
std::uint16_t RecordOptionPicker::SecondActionCode(std::uint32_t optionB)
{
    switch (optionB) {
    case 2: return 0x930;
    case 3: return 0x940;
    case 6: return 0x980;
    default: return 0x900;
    }
}

void RecordOptionPicker::SecondAction()
{
    // The script takes a list, so the single record id is wrapped as its only element.
    PropertyValue value(kActionRecord);
    value.SetUInt(m_chosenRecord);
    PropertyValue list(kActionList);
    list.Append(value);
    GetRecordListScripts().SecondAction(SecondActionCode(m_optionB), list);
}

} // namespace recordpanels
