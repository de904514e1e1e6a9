/*
 * Builds a request from a chosen mask, a filter mask and, in the multi panel, the selected
 * records, and sends it through a game script. The shared base follows the local player and keeps
 * the request button's reasons up to date as values change and records are answered. The multi
 * panel also turns incoming records into tree rows and narrows them by mask and search. It keeps
 * both in file-wide variables, where the list's plain filter function reads them, so they must be
 * stored before the list is filtered or the selection is read.
 */
#include "game/client/ui/requests/mask/MaskRequestPanels.h"

#include <set>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/requests/lists/RecordListBoxes.h"
#include "game/client/ui/requests/mask/MaskChoicePanel.h"
#include "game/client/ui/requests/mask/MaskFilterPanel.h"
#include "game/client/ui/requests/mask/RecordSlotDisplay.h"

namespace {

constexpr std::uint32_t kFlagEnumeration = 0x100000F5;
constexpr std::uint32_t kRequestExtraFlags = 0x1C0, kGroupTwoFlags = 0xF0;
constexpr std::uint64_t kReportKind = 8;

// The multi panel's shared filter: the checked mask at the last filter update and the search.
std::uint32_t g_multiFilterMask = 0;
// A function static is built on first use, not at program start. ApplyFilter writes the text and
// MultiRowFilter reads it.
RefWString& MultiSearchText()
{
    static RefWString text;
    return text;
}

// Passes every row without the label, so category headers stay. A labelled row must pass both the
// search and the mask; an empty search, or a row without search text, skips only the text test.
bool MultiRowFilter(const UIElement* row)
{
    if (row == nullptr) return false;
    if (!IsLabelledRecordRow(row)) return true;
    StringInfo search;
    GetElementSearchText(&search, const_cast<UIElement*>(row));
    const RefWString text = search.GetText(false);
    if (!MultiSearchText().IsEmpty() && !text.IsEmpty() && !TextMatchesFilter(&MultiSearchText(), &text)) return false;
    return MultiRequestPanel::RowMatchesMask(row, g_multiFilterMask);
}

StringInfo JoinedReasons(const std::vector<std::uint32_t>& tokens)
{
    StringInfo joined;
    for (std::uint32_t token : tokens) {
        // The join reads the text so far, so its result goes into a variable of its own before it
        // replaces that text. No tokens give an empty text.
        StringInfo next;
        display_texts::JoinTextsA(requestui::ReasonText(token), joined, next);
        joined = next;
    }
    return joined;
}

} // namespace

// --------------------------------------------------------------------------- base

MaskRequestPanelBase::~MaskRequestPanelBase()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Detach();
}

void MaskRequestPanelBase::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_slot = static_cast<RecordSlotDisplay*>(requestui::FindDescendantAs(this, kSlotDisplay, RecordSlotDisplay::kClassId));
    if (GetLocalPlayerEntity() != nullptr) {
        Attach();
        Refresh();
    } else {
        // Without a player there is nothing to attach to yet; the login notice does it later and
        // then ends this subscription.
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
}

void MaskRequestPanelBase::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Attach();
}

void MaskRequestPanelBase::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Already attached to this player: going on would subscribe a second time.
    if (player == nullptr || player->instanceID == m_player) return;
    Detach();
    m_player = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000169, this);
    for (std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9,
                             ECM_Game03::kId_1000005A, ECM_Game03::kId_10000212, ECM_Game03::kId_100001A8})
        ECM_Game03::SubscribeToSource(source, id, this);
    for (PropertyID id : kWatched) EntityProperties::AddListener(player, id, this, false);
    // Detach leaves these two notices in place, so the flags keep a later Attach for another
    // player from subscribing again. A failed subscription leaves its flag false and is tried
    // again next time.
    if (!m_globalSubscribed) m_globalSubscribed = ECM_Game20::Subscribe(ECM_Game20::kId_10000077, this);
    if (!m_recordSubscribed) m_recordSubscribed = ECM_Game43::Subscribe(ECM_Game43::kId_10000102, this);
}

void MaskRequestPanelBase::Detach()
{
    // The global notices 0x10000077 and 0x10000102 stay subscribed until the Listener part detaches.
    ECM_Game02::Unsubscribe(ECM_Game02::kId_10000169, this);
    // The notice above does not hang on a player and is dropped in any case; the rest needs one.
    if (m_player == kInvalidEntityInstanceID) return;
    // The player is looked up by id, because the entity may already be gone. Then there is nothing
    // to unsubscribe from and only the id is cleared.
    if (WorldEntity* player = GetEntityByInstanceID(m_player)) {
        if (Listener* self = dynamic_cast<Listener*>(this)) self->StopListening(AsNoticeEntity(player));
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
        EntityProperties::RemoveAllListeners(player, this);
    }
    m_player = kInvalidEntityInstanceID;
}

void MaskRequestPanelBase::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_player);
    // The same notice about another entity changes nothing.
    if (player != nullptr && source == AsNoticeEntity(player)) Detach();
}

void MaskRequestPanelBase::RecvNotice_10000102(NoticeObject* record)
{
    if (!requestui::RequestAnswersRecord(record)) return;
    // Kept before the flag is cleared, so that the log can tell whether this panel was waiting for
    // an answer. The flag must be cleared before the button update, or the sent reason would stay
    // on the button.
    const bool wasSent = m_sent;
    m_sent = false;
    UpdateButtonState();
    requestui::LogRecordTaken("MaskRequestPanel", GetElementID(), record, wasSent, m_button);
}

void MaskRequestPanelBase::OnValue(const PropertyValue& value)
{
    // 0x10001011 refreshes the filter buttons as well, 0x10003DCA ends the wait for a sent
    // request, and any other watched value only renews the button's reasons.
    switch (value.GetPropertyID()) {
    case 0x10001011:
        RefreshFilter();
        break;
    case 0x10003DCA:
        m_sent = false;
        UpdateButtonState();
        break;
    default:
        UpdateButtonState();
        break;
    }
}

void MaskRequestPanelBase::Refresh()
{
    // Without a choice panel nothing is refreshed, the filter included.
    if (m_choice == nullptr) return;
    m_choice->SetState(kChoiceOpen);
    m_choice->Refresh();
    if (m_filter != nullptr) {
        m_filter->ResetToCurrent();
        UpdateButtonState();
    }
}

void MaskRequestPanelBase::RefreshFilter()
{
    if (m_filter != nullptr) m_filter->Refresh();
    UpdateButtonState();
}

// Collects why no request can be made now. A sent request hides all other reasons, a general
// refusal by the script comes next, and only after that are the missing choices listed one by one.
// No tokens with useGeneral false means that nothing stands in the way.
std::vector<std::uint32_t> MaskRequestPanelBase::ReasonTokens(StringInfo& general, bool& useGeneral) const
{
    std::vector<std::uint32_t> tokens;
    useGeneral = false;
    if (m_sent) return {kSentReason};
    bool flag = false;
    if (!InvokeScript_0C3D_000D(general, flag)) {
        useGeneral = true;
        return tokens;
    }
    if (m_choice != nullptr && m_choice->GetChosenMask() == 0) tokens.push_back(kNoChoiceReason);
    if (m_filter != nullptr) {
        const std::uint32_t offered = m_filter->GetAllMasks(), checked = m_filter->GetCheckedMask();
        const std::pair<std::uint32_t, std::uint32_t> groups[] = {
            {requestui::kGroup2, kGroup2Reason}, {requestui::kGroup3, kGroup3Reason}, {requestui::kGroup1, kGroup1Reason}};
        // A group is asked for only if the filter has buttons for it. Otherwise the player would
        // be told to check something the panel does not offer.
        for (const auto& [bits, token] : groups)
            if ((offered & bits) != 0 && (checked & bits) == 0) tokens.push_back(token);
    }
    return tokens;
}

void MaskRequestPanelBase::UpdateButtonState()
{
    if (m_button == nullptr || m_filter == nullptr) return;
    StringInfo general;
    bool useGeneral = false;
    const std::vector<std::uint32_t> tokens = ReasonTokens(general, useGeneral);
    // The general text and the joined tokens exclude each other: ReasonTokens answers no tokens
    // when it sets useGeneral.
    SetElementDisabledReason(m_button, useGeneral ? general : JoinedReasons(tokens));
}

void MaskRequestPanelBase::CopyToStatusPanel()
{
    // The status panel is searched for under the parent, so a panel without a parent copies
    // nothing.
    if (m_slot == nullptr || GetParent() == nullptr) return;
    UIElement* status = requestui::FindDescendantAs(GetParent(), kStatusPanel, 0x100001AF);
    UIElement* display = requestui::FindDescendantAs(status, kSlotDisplay, RecordSlotDisplay::kClassId);
    if (display != nullptr) static_cast<RecordSlotDisplay*>(display)->Show(m_slot->GetRecord(), 0, 0);
}

// --------------------------------------------------------------------------- single

void SingleRequestPanel::UpdateChildren()
{
    MaskRequestPanelBase::UpdateChildren();
    m_choice = static_cast<MaskChoicePanel*>(requestui::FindDescendantAs(this, kChoicePanel, MaskChoicePanel::kClassId));
    m_filter = static_cast<MaskFilterPanel*>(requestui::FindDescendantAs(this, kFilterPanel, MaskFilterPanel::kClassId));
    m_button = requestui::FindDescendantAs(this, kRequestButton, 9);
}

// Adds 0x1C0 to every request, and 0xF0 as well when 0x1 or 0x800 is checked: 0x4 becomes 0x1C4
// and 0x801 becomes 0x9F1.
std::uint32_t SingleRequestPanel::RequestFlags(std::uint32_t checked)
{
    std::uint32_t flags = checked | kRequestExtraFlags;
    if ((checked & 0x801) != 0) flags |= kGroupTwoFlags;
    return flags;
}

void SingleRequestPanel::Submit()
{
    if (m_choice == nullptr || m_filter == nullptr) return;
    const std::uint32_t mask = m_choice->GetChosenMask();
    const std::uint32_t flags = RequestFlags(m_filter->GetCheckedMask());
    // Only a request the script accepts marks the panel as sent. From then on ReasonTokens answers
    // the sent reason alone, until an answering record or the value 0x10003DCA clears the mark.
    if (!InvokeScript_0C3D_001C(static_cast<std::int32_t>(mask), static_cast<std::int32_t>(flags))) return;
    m_sent = true;
    UpdateButtonState();
    CopyToStatusPanel();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MaskRequestPanel 0x%08X: the request sent, its button %s\n",
                     static_cast<unsigned>(GetElementID()), requestui::ButtonStateName(m_button));
}

int SingleRequestPanel::HandleMessage(UIMessage& message)
{
    // Clicks inside the choice panel are tested first, since they change the chosen mask and with
    // it the button's reasons.
    if (message.type == kClickedMessage && m_choice != nullptr && message.target != nullptr &&
        message.target->IsDescendantOf(m_choice))
        UpdateButtonState();
    else if (message.type == kClickedMessage && message.targetId == kRequestButton)
        Submit();
    else if (message.type == kFilterRefreshed && m_filter != nullptr && message.target == m_filter)
        UpdateButtonState();
    return UIElement::HandleMessage(message);
}

// --------------------------------------------------------------------------- multi

void MultiRequestPanel::UpdateChildren()
{
    MaskRequestPanelBase::UpdateChildren();
    m_choice = static_cast<MaskChoicePanel*>(requestui::FindDescendantAs(this, kChoicePanel, MaskChoicePanel::kClassId));
    m_filter = static_cast<MaskFilterPanel*>(requestui::FindDescendantAs(this, kFilterPanel, MaskFilterPanel::kClassId));
    m_list = static_cast<MultiSelectRecordList*>(requestui::FindDescendantAs(this, kRecordList, MultiSelectRecordList::kClassId));
    m_button = requestui::FindDescendantAs(this, kRequestButton, 9);
    m_notice = requestui::FindDescendantAs(this, kNoticeText, 16);
    if (UIElement_Text* search = requestui::FindDescendantOf<UIElement_Text>(this, kSearchEntry))
        search->SetCharacterFilter(&NameCharFilter128);
    if (m_list != nullptr) m_list->SetSortFunction(&CompareRecordRows, 0);
}

void MultiRequestPanel::Attach()
{
    // On top of the base notices, 0x10000440 brings the records that PopulateRecords turns into
    // rows.
    MaskRequestPanelBase::Attach();
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game45::SubscribeToSource(AsNoticeEntity(player), ECM_Game45::kId_10000440, this);
}

// A row matches when it shares at least one bit with the mask in each of the three groups. Two
// groups out of three are not enough, and a mask without any bit in one group, such as 0, matches
// no row. A row without flags never matches.
bool MultiRequestPanel::RowMatchesMask(const UIElement* row, std::uint32_t mask)
{
    std::uint32_t flags = 0;
    if (!requestui::GetFlagsProperty(row, kRowFlags, flags)) return false;
    const std::uint32_t a = flags & mask;
    return (a & requestui::kGroup1) != 0 && (a & requestui::kGroup2) != 0 && (a & requestui::kGroup3) != 0;
}

std::vector<UIElement*> MultiRequestPanel::LabelledRows() const
{
    std::vector<UIElement*> rows;
    if (m_list == nullptr) return rows;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
        if (UIElement* row = m_list->GetItem(i); IsLabelledRecordRow(row)) rows.push_back(row);
    return rows;
}

void MultiRequestPanel::ApplyFilter()
{
    // The mask and the search text are stored before the filter is set, because MultiRowFilter
    // reads them for each row. GetSelectedRecords uses the stored mask too, so it is renewed even
    // when there is no list.
    g_multiFilterMask = m_filter != nullptr ? m_filter->GetCheckedMask() : 0;
    UIElement_Text* search = requestui::FindDescendantOf<UIElement_Text>(this, kSearchEntry);
    MultiSearchText() = search != nullptr ? search->GetText() : RefWString();
    if (m_list == nullptr) return;
    m_list->SetFilter(&MultiRowFilter);
    m_list->UpdateLayout();
}

void MultiRequestPanel::SetMatchingRowsState(StateID state)
{
    const std::uint32_t mask = m_filter != nullptr ? m_filter->GetCheckedMask() : 0;
    // Rows outside the checked mask keep their state. The mask decides alone here; the search text
    // plays no part.
    for (UIElement* row : LabelledRows())
        if (RowMatchesMask(row, mask)) row->SetState(state);
}

void MultiRequestPanel::DeselectNonMatchingRows()
{
    const std::uint32_t mask = m_filter != nullptr ? m_filter->GetCheckedMask() : 0;
    // Without this, a row that fell out of the mask would keep its selected state and count again
    // once the mask matched it.
    for (UIElement* row : LabelledRows())
        if (!RowMatchesMask(row, mask)) row->SetState(requestui::kStateNormal);
}

std::vector<std::uint32_t> MultiRequestPanel::GetSelectedRecords() const
{
    std::vector<std::uint32_t> records;
    for (UIElement* row : LabelledRows()) {
        // Uses the mask stored by the last ApplyFilter or Submit, not the buttons as they are now.
        // A selected row that this mask leaves out does not count.
        if (row->GetState() != requestui::kStateSelected || !RowMatchesMask(row, g_multiFilterMask)) continue;
        DataID id;
        PropertyValue list(kGroupRecords);
        // A record row gives its own id and a group row each id in its list, so one record row and
        // a group of three give four ids.
        if (row->GetDataIDProperty(RecordListGrouping::kRecordIdProperty, id)) {
            records.push_back(id.did);
        } else if (row->GetProperty(kGroupRecords, list)) {
            std::uint32_t count = 0;
            list.GetArraySize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue element;
                std::uint32_t did = 0;
                if (list.GetArrayElement(i, element) && element.GetUInt(did)) records.push_back(did);
            }
        }
    }
    return records;
}

void MultiRequestPanel::UpdateSlotDisplay()
{
    if (m_slot == nullptr) return;
    const std::uint32_t mask = m_filter != nullptr ? m_filter->GetCheckedMask() : 0;
    std::int32_t count = 0;
    // Counts rows, while the selection below counts records: a matching group row of three adds 1
    // here and 3 there once it is selected.
    for (UIElement* row : LabelledRows()) count += RowMatchesMask(row, mask) ? 1 : 0;
    const std::vector<std::uint32_t> selected = GetSelectedRecords();
    std::int32_t record = static_cast<std::int32_t>(InvalidDID);
    std::int32_t n = static_cast<std::int32_t>(selected.size());
    // The script is asked for the record to show only when something is selected. Otherwise the
    // invalid id is shown with 0 selected.
    if (n > 0)
        InvokeScript_0C3D_001E(n, count, record);
    else
        n = 0;
    m_slot->Show(static_cast<DID>(record), n, count);
}

void MultiRequestPanel::UpdateButtonState()
{
    MaskRequestPanelBase::UpdateButtonState();
    if (m_button == nullptr) return;
    const bool disabled = IsElementDisabled(m_button);
    const StringInfo tooltip = m_button->GetTooltipText();
    // Counts as explained only when the button is disabled and its tooltip resolves to some text.
    // The notice and the list then take turns: the text is shown in place of the list, and the
    // list comes back when there is nothing to explain.
    const bool explained = disabled && tooltip.Resolve(true, false) && !tooltip.GetText(false).IsEmpty();
    if (m_notice != nullptr) {
        m_notice->SetVisible(explained);
        if (explained) SetElementText(m_notice, tooltip);
    }
    if (m_list != nullptr) m_list->SetVisible(!explained);
    // Set after the list's visibility is settled, so that an empty selection alone does not hide
    // the list the player has to select from.
    if (!disabled && GetSelectedRecords().empty())
        SetElementDisabledReason(m_button, requestui::ReasonText(kNothingSelectedReason));
}

// Drops the filter bits that no selected row carries, reports them to the player and then sends
// the request. Answers the dropped bits, or 0 when there were none or the choice or filter panel
// is missing.
std::uint32_t MultiRequestPanel::Submit()
{
    if (m_choice == nullptr || m_filter == nullptr) return 0;
    const std::uint32_t mask = m_choice->GetChosenMask();
    const std::uint32_t checked = m_filter->GetCheckedMask();
    std::uint32_t rows = 0;
    for (UIElement* row : LabelledRows()) {
        std::uint32_t flags = 0;
        if (row->GetState() == requestui::kStateSelected && requestui::GetFlagsProperty(row, kRowFlags, flags))
            rows |= flags;
    }
    // With 0x9C4 checked and selected rows that together carry 0x844, the bits 0x180 are removed
    // and 0x844 goes into the request.
    const std::uint32_t removed = checked & ~rows;
    if (removed != 0) {
        // Remembered before the mask is narrowed, because the slot display may then show another
        // record, which the report mentions.
        const DID before = m_slot != nullptr ? m_slot->GetRecord() : InvalidDID;
        m_filter->ApplyMask(checked & rows);
        // Read back from the buttons instead of reusing the applied value, since a disabled button
        // does not count as checked. The slot display below selects its records by this stored
        // mask.
        g_multiFilterMask = m_filter->GetCheckedMask();
        UpdateSlotDisplay();
        StringInfo report = requestui::ReasonText(kReportText);
        const std::pair<std::uint32_t, std::uint32_t> groups[] = {
            {requestui::kGroup1, kReportGroup1}, {requestui::kGroup2, kReportGroup2}, {requestui::kGroup3, kReportGroup3}};
        for (const auto& [bits, heading] : groups) {
            if ((removed & bits) == 0) continue;
            StringInfo joined;
            display_texts::JoinTextsA(report, requestui::ReasonText(heading), joined);
            report = joined;
            // Walks all 32 bits; shifting the top bit out gives 0 and ends the loop. A removed bit
            // that has no name in the enumeration is left out of the report.
            for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
                StringInfo name;
                if ((removed & bits & bit) == 0 || !EnumMapper::LookupStringInfo(kFlagEnumeration, bit, name)) continue;
                display_texts::JoinTextsA(report, name, joined);
                report = joined;
            }
        }
        if (m_slot != nullptr && m_slot->GetRecord() != before) {
            StringInfo joined;
            display_texts::JoinTextsA(report, requestui::ReasonText(kReportRecordChanged), joined);
            report = joined;
        }
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game32::SendNoticeToSource_10000111(AsNoticeEntity(player), kReportKind, &report);
        StringInfo notice = requestui::ReasonText(kReportNotice);
        ECM_Game11::SendNotice_100000D6(&notice);
    }
    // Read only now, because narrowing the mask above can change which selected rows count.
    const std::vector<std::uint32_t> records = GetSelectedRecords();
    PropertyValue list(0x100047CB);
    for (std::uint32_t record : records) {
        PropertyValue element(RecordListGrouping::kRecordIdProperty);
        element.SetUInt(record);
        list.Append(element);
    }
    // The script gets the narrowed flags, not the ones first checked. If it refuses, the panel is
    // not marked as sent and the button keeps its state.
    if (InvokeScript_0C3D_001D(static_cast<std::int32_t>(mask), static_cast<std::int32_t>(checked & rows), list)) {
        m_sent = true;
        UpdateButtonState();
        CopyToStatusPanel();
    }
    return removed;
}

void MultiRequestPanel::RecvNotice_10000440(Entity*, NoticeRecordList* records)
{
    // A null list leaves the rows as they are, while an empty one goes on and clears them.
    if (records == nullptr) return;
    std::vector<GameRecord> converted;
    converted.reserve(records->elements.size());
    for (const EncounterSelection& carried : records->elements) converted.push_back(GameRecordFromNotice(carried));
    PopulateRecords(converted);
}

void MultiRequestPanel::PopulateRecords(const std::vector<GameRecord>& records)
{
    if (m_list == nullptr) return;
    std::set<std::uint32_t> selectedBefore;
    // The selection lives in the rows, so it is saved by record id before ClearItems removes them.
    for (std::uint32_t id : GetSelectedRecords()) selectedBefore.insert(id);
    m_list->ClearItems();
    RecordListGrouping grouping(*m_list);
    std::map<std::uint32_t, UIElement*> groupRows;
    std::uint32_t allFlags = 0;
    for (const GameRecord& record : records) {
        // Excluded records, records without a flag of the first group and blocked ones get no row,
        // nor do those for which the script below answers false.
        if (record.excluded != 0 || (record.flags & requestui::kGroup1) == 0 || record.blockingReason != 0) continue;
        std::int32_t accepted = 0;
        if (!InvokeScript_09E8_0012(static_cast<std::int32_t>(record.id), accepted)) continue;
        std::uint32_t groupKey = 0;
        const bool grouped = m_settings.GroupKeyOf(record.id, groupKey);
        UIElement* row = nullptr;
        if (grouped) {
            // The first record of a key creates the group's row and later ones share it. A failed
            // creation stays in the map as null, so later records of that key are skipped without
            // another try.
            auto [it, fresh] = groupRows.try_emplace(groupKey, nullptr);
            if (fresh) it->second = grouping.CreateGroupRow(groupKey, record, nullptr);
            row = it->second;
            if (row != nullptr) {
                PropertyValue list(kGroupRecords);
                // The row's id list is read, extended by one and written back; GetSelectedRecords
                // later takes the ids from it.
                row->GetProperty(kGroupRecords, list);
                PropertyValue element(RecordListGrouping::kRecordIdProperty);
                element.SetUInt(record.id);
                list.Append(element);
                row->SetProperty(list);
            }
        } else {
            row = grouping.CreateRecordRow(record.id, record, nullptr);
        }
        if (row == nullptr) continue;
        // One record selected before is enough to select its whole group row again.
        if (selectedBefore.count(record.id) != 0) row->SetState(requestui::kStateSelected);
        std::uint32_t flags = 0;
        requestui::GetFlagsProperty(row, kRowFlags, flags);
        // A group row gathers the flags of all its records: 0x1C4 and 0x11 give 0x1D5. It can
        // therefore match a mask that no single record of the group would match.
        requestui::SetFlagsProperty(row, kRowFlags, flags | record.flags);
        allFlags |= record.flags;
    }
    m_list->ExpandAll(true);
    // The filter comes first, because the slot display counts the selection by the mask that
    // ApplyFilter stores.
    ApplyFilter();
    UpdateSlotDisplay();
    // The flags of all shown records go out as notice 0x10000448 on the player, which a
    // MaskFilterPanel attached to that player takes as its allowed mask.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game45::SendNoticeToSource_10000448(AsNoticeEntity(player), static_cast<std::int32_t>(allFlags));
}

int MultiRequestPanel::HandleMessage(UIMessage& message)
{
    const UIElementID from = message.targetId;
    if (message.type == 30 && from == kRecordList) {
        UpdateSlotDisplay();
    } else if ((message.type == 40 || message.type == 63) && from == kSearchEntry) {
        ApplyFilter();
        UpdateSlotDisplay();
    } else if (message.type == kClickedMessage) {
        if (m_choice != nullptr && message.target != nullptr && message.target->IsDescendantOf(m_choice)) {
            UpdateButtonState();
        } else if (from == kSelectAll && m_list != nullptr) {
            SetMatchingRowsState(requestui::kStateSelected);
            UpdateSlotDisplay();
        } else if (from == kSelectNone && m_list != nullptr) {
            SetMatchingRowsState(requestui::kStateNormal);
            UpdateSlotDisplay();
        } else if (from == kRequestButton) {
            Submit();
        }
    } else if (message.type == kFilterRefreshed && m_filter != nullptr && message.target == m_filter) {
        // The stored mask has to be renewed before the display counts by it. Unselecting can come
        // last without a new count, since rows outside the mask are already left out of the
        // selection.
        ApplyFilter();
        UpdateSlotDisplay();
        DeselectNonMatchingRows();
    }
    // The base class gets the message in every case, also after it was acted on here.
    return UIElement::HandleMessage(message);
}
