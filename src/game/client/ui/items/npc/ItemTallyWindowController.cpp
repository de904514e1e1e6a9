/*
 * Runs an NPC window that totals the script-given values of its entries and lets the player
 * confirm, clear or cancel. It opens when the NPC property appears on the local player and closes
 * through Hide, whether by a button, an answered dialog, the NPC going away or the property being
 * removed. Entries keep raw values, and the scripts' factor is applied whenever a row or the total
 * is written. A change to the entries must be followed by UpdateTotal, which also refreshes the
 * buttons. Selected slots are kept apart from the entries and decide whether an action runs at
 * once or asks first.
 */
#include "game/client/ui/items/npc/ItemTallyWindowController.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

#include <cmath>
#include <iterator>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/icons/KeyedIconElement.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/items/npc/NpcWindowScripts.h"
#include "game/client/ui/blocks/records/lists/RecordListBox.h"
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kTallyClick = 53;
// AddEntry checks a new row against this class id before it casts the row to InfoBlockSlotElement.
constexpr std::uint32_t kTallyRowClass = 0x1000004F;

} // namespace

// Scales a value and rounds to the nearest whole number, halves going up: factor 0.5 and value 5
// give 2.5, so 3. The value passes through a float, which holds whole numbers exactly only up to
// 16777216, so larger values may come out slightly off.
std::uint32_t ItemTallyWindowController::Scale(float factor, std::uint32_t value)
{
    const float product = factor * static_cast<float>(value);
    const float rounded = std::round(product);
    // Written as a negated comparison so that NaN also ends here; zero and negative products give
    // 0 as well.
    if (!(rounded > 0.0f)) return 0;
    // As a float this limit is 4294967296. Anything at or above it is clamped, because converting
    // a float that does not fit into the unsigned type is undefined behaviour.
    if (rounded >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(rounded);
}

// Without the window nothing is subscribed and the element pointers are not looked up. Single
// elements may also be absent or of another class; their pointers are then null, which is why the
// later methods test each one before use.
ItemTallyWindowController::ItemTallyWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_title = m_window->FindDescendant(kTitle);
        if (UIElement* list = m_window->FindDescendant(kList))
            m_list = dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
        if (UIElement* total = m_window->FindDescendant(kTotal))
            m_totalView = dynamic_cast<RecordViewElement*>(total->IsA(RecordViewElement::kClassId));
        if (m_totalView != nullptr) m_totalView->SetCompareWithPlayer(true);
        const auto button = [this](UIElementID id) {
            UIElement* element = m_window->FindDescendant(id);
            return element != nullptr ? element->IsA(9) : nullptr;
        };
        m_confirm = button(kConfirm);
        m_clear = button(kClear);
        m_window->SetBoolProperty(kShowFlag, true);
        SetState(false);
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Game14::Subscribe(ECM_Game14::kId_10000215, this);
        // A player who is already in the world is attached here; for one who arrives later,
        // RecvNotice_LoginFinished does it.
        if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item tally: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

ItemTallyWindowController::~ItemTallyWindowController()
{
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    m_npc = kInvalidEntityInstanceID;
    // The range check was scheduled with the address of m_watch, a member of this object, so its
    // triggers must be gone before the object is.
    CancelTriggersFor(&m_watch);
}

// Showing can fail: if the NPC in m_npc is no longer live and there is a player, the tally is
// cancelled and the window hides again before this returns. Callers must therefore set m_npc first
// and test IsShown afterwards, as Open does.
void ItemTallyWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    m_window->SetVisible(IsShown());
    if (!shown) return;
    // The record list among the window's stat frames sorts and filters its rows again, as the
    // player's records may have changed while the window was closed.
    if (UIElement* frame = m_window->FindDescendant(kRecordFrame))
        if (auto* records = static_cast<RecordListBox*>(frame->IsA(RecordListBox::kClassId))) records->Resort();
    WorldEntity* player = GetLocalPlayerEntity();
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    if (GetLiveEntityByInstanceID(m_npc) == nullptr && player != nullptr) {
        scripts.TallyCancel(player);
        Hide();
        return;
    }
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    if (InstanceIDHasFlag0(id)) scripts.TallyOpenedForFlaggedPlayer();
}

// These subscriptions and listeners are bound to this one player entity, so a new player entity
// needs its own call. The two watched properties drive opening and closing, and the refresh of the
// scaled numbers.
void ItemTallyWindowController::AttachToPlayer(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000004C, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100000BB, this);
    ECM_Game07::SubscribeToSource(source, ECM_Game07::kId_100000F7, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kNpcProperty, this, false);
    EntityProperties::AddListener(player, kValuesProperty, this, false);
}

void ItemTallyWindowController::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
    UpdateTotal();
    ShowStats();
}

// Fills the parts that depend on the player rather than on the NPC: captions, icons and frame
// states. It does nothing until both window and player exist.
void ItemTallyWindowController::ShowStats()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_window == nullptr || player == nullptr) return;
    // A missing property reads as 0, so the captions are written by default; only the value 1
    // leaves them as they are.
    if (ReadEntityInt(player, kCaptionMode, 0) != 1) {
        // kStatTokens is read with the same index, so it needs at least as many entries as
        // kStatTexts, in matching order.
        for (std::size_t i = 0; i < std::size(kStatTexts); ++i) {
            StringInfo caption;
            caption.SetTokenAndTable(kStatTokens[i], kTextTable);
            SetElementText(m_window->FindDescendant(kStatTexts[i]), caption);
        }
    }
    // The player's two enumerations choose the icons of the stat panels' keyed icon elements.
    const auto handOver = [this](std::uint32_t key, const UIElementID (&ids)[2], std::uint32_t classId) {
        // Elements that are missing or not of the expected class are passed over, so one absent
        // icon does not stop the other.
        for (UIElementID id : ids) {
            UIElement* element = m_window->FindDescendant(id);
            if (element != nullptr && element->IsA(classId) != nullptr) HandleNestedPropertyListQuery(*element, key);
        }
    };
    handOver(ReadEntityEnum(player, kFirstStatEnum, 0), kFirstStatIcons, KeyedIconElement::kClassId);
    handOver(ReadEntityEnum(player, kSecondStatEnum, 0), kSecondStatIcons, KeyedIconPanel::kClassId);
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    const std::uint32_t state = InstanceIDHasFlag0(id) ? kFlaggedFrameState : kNormalFrameState;
    for (UIElementID frame : kStatFrames)
        if (UIElement* element = m_window->FindDescendant(frame)) element->SetState(state);
}

void ItemTallyWindowController::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

// The NPC property appearing is what opens the window; an invalid id in it is ignored. For the
// values property the entries stay the same and only their scaled numbers are written again.
void ItemTallyWindowController::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kNpcProperty) {
        std::uint64_t npc = 0;
        if (value.GetInstanceID(npc) && npc != kInvalidEntityInstanceID) Open(npc);
    } else if (value.GetPropertyID() == kValuesProperty) {
        UpdateRowValues();
        UpdateTotal();
    }
}

void ItemTallyWindowController::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    if (value.GetPropertyID() != kValuesProperty) return;
    UpdateRowValues();
    UpdateTotal();
}

void ItemTallyWindowController::OnPropertyRemoved(void*, const PropertyValue& value)
{
    // Hide has already emptied the entries and cancelled the range check, so a hidden window has
    // nothing to refresh or cancel here.
    if (!IsShown()) return;
    if (value.GetPropertyID() == kNpcProperty) {
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            NpcWindowScripts::Get().TallyCancel(player);
            Hide();
        }
    } else if (value.GetPropertyID() == kValuesProperty) {
        UpdateRowValues();
        UpdateTotal();
    }
}

// Starts a fresh tally: slots and entries left from an earlier NPC are dropped before the window
// shows.
void ItemTallyWindowController::Open(InstanceID npc)
{
    // Must come before SetState, which looks this NPC up and closes the window if it is not live.
    m_npc = npc;
    ECM_Game14::SendNotice_10000207();
    m_slots.Clear();
    ClearEntries();
    UpdateTotal();
    SetState(true);
    // SetState may have hidden the window again. Going on would subscribe and schedule a range
    // check after Hide had already undone both, leaving them running for a closed window.
    if (!IsShown()) return;
    StringInfo title;
    if (m_title != nullptr && MakeNpcNameTitle(npc, kTitleToken, kTextTable, kTitleVariable, title))
        SetElementText(m_title, title);
    ShowSubPanels(npc);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    ScheduleUseRangeCheck(&m_watch, this, npc);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item tally: open for 0x%016llX\n",
                     static_cast<unsigned long long>(npc));
}

// Sets the panels anew for each NPC, as the previous one may have left others showing. The plain
// and flagged panels exclude each other. The main panel gives way to the gated one only for a
// flagged NPC, when the gate data is valid, the scripts report the gate as not open and the NPC
// lacks the gate flag.
void ItemTallyWindowController::ShowSubPanels(InstanceID npc)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(npc);
    if (m_window == nullptr || entity == nullptr) return;
    const auto show = [this](UIElementID id, bool shown) { SetElementVisible(m_window->FindDescendant(id), shown); };
    show(kPanelMain, true);
    show(kPanelGated, false);
    const bool flagged = ReadEntityBool(entity, kNpcPanelFlag, false);
    show(kPanelPlain, !flagged);
    show(kPanelFlagged, flagged);
    if (!flagged) return;
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    const DID gate = scripts.TallyGateData();
    if (gate == InvalidDID || scripts.TallyGateOpen(gate) || ReadEntityBool(entity, kNpcGateFlag, false)) return;
    show(kPanelMain, false);
    show(kPanelGated, true);
    show(kPanelGatedNote, true);
}

// Undoes what Open set up. It may be called from within SetState, so it goes to the base class
// directly instead of through this class's override. Telling the scripts to cancel or confirm is
// left to the caller.
void ItemTallyWindowController::Hide()
{
    UIMessageHandler::SetState(false);
    if (m_window != nullptr) m_window->SetVisible(false);
    ECM_Game14::SendNotice_10000196();
    ClearEntries();
    UpdateTotal();
    CancelTriggersFor(&m_watch);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001A0, this);
    m_npc = kInvalidEntityInstanceID;
}

// The entries hold raw pointers to the list's rows, so both are emptied together. The total is
// left stale until the caller runs UpdateTotal.
void ItemTallyWindowController::ClearEntries()
{
    if (m_list != nullptr) m_list->ClearItems();
    m_entries.clear();
}

// Adds an entry once; an id already present is ignored, so its value is not counted twice.
void ItemTallyWindowController::AddEntry(DID entry)
{
    for (const Entry& known : m_entries)
        if (known.id == entry) return;
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    const std::uint32_t value = scripts.EntryValue(entry);
    // An entry counts only with its row: a list that cannot make one adds nothing to the total.
    UIElement* made = m_list != nullptr ? m_list->CreateItemFromTemplateAt(0, nullptr) : nullptr;
    // The cast relies on IsA giving null for a row of another class. Such a row is taken out of
    // the list again, so no row stays without an entry.
    auto* row = made != nullptr ? static_cast<InfoBlockSlotElement*>(made->IsA(kTallyRowClass)) : nullptr;
    if (row == nullptr) {
        if (made != nullptr) m_list->RemoveAndDestroyItem(made);
        return;
    }
    row->SetRecordById(entry, 0);
    row->SetDataIDProperty(kRowData, DataID(entry));
    SetElementNumberText(row, Scale(scripts.TallyFactor(), value));
    // The raw value is stored, not the scaled one on the row, so that a later change of the factor
    // can be applied without rounding twice.
    m_entries.push_back({entry, value, row});
    UpdateTotal();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item tally: entry 0x%08X worth %u, %u entries, total %u\n",
                     static_cast<unsigned>(entry), static_cast<unsigned>(value),
                     static_cast<unsigned>(m_entries.size()), static_cast<unsigned>(m_total));
}

void ItemTallyWindowController::RemoveEntry(DID entry)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->id != entry) continue;
        // The row goes first, while the entry still holds its pointer.
        if (m_list != nullptr && it->row != nullptr) m_list->RemoveAndDestroyItem(it->row);
        m_entries.erase(it);
        UpdateTotal();
        // The erase has invalidated the iterator, so the loop must not go on; ids are unique, so
        // there is no second match to find.
        return;
    }
}

void ItemTallyWindowController::UpdateRowValues()
{
    const float factor = NpcWindowScripts::Get().TallyFactor();
    for (const Entry& entry : m_entries)
        if (entry.row != nullptr) SetElementNumberText(entry.row, Scale(factor, entry.value));
}

// Scales the sum once instead of adding up scaled rows, so the total can differ from the numbers
// shown. With factor 0.5 and two entries worth 3, each row shows 2 but the total is 3.
void ItemTallyWindowController::UpdateTotal()
{
    std::uint32_t sum = 0;
    for (const Entry& entry : m_entries) sum += entry.value;
    m_total = Scale(NpcWindowScripts::Get().TallyFactor(), sum);
    if (m_totalView != nullptr) m_totalView->SetRecordId(m_total);
    UpdateButtons();
}

void ItemTallyWindowController::UpdateButtons()
{
    const bool none = m_slots.IsEmpty();
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    WorldEntity* player = GetLocalPlayerEntity();
    StringInfo reason, label;
    // Money equal to the total is enough: 50 against a total of 50 passes, 49 disables confirming
    // and gives the shortage as the reason.
    if (m_money < m_total) {
        m_confirmDisabled = true;
        scripts.ReasonText(kShortReason, reason);
    } else if (player == nullptr || scripts.TallyBlocked(player, reason)) {
        m_confirmDisabled = none;
        reason = StringInfo();
        if (none) {
            reason.SetTokenAndTable(kNoSlotsToken, kTextTable);
            label = reason;
        }
    } else {
        m_confirmDisabled = true;
    }
    m_reason = reason;
    // The state and reason are stored before this test, so they stay current even when a button is
    // missing.
    if (m_confirm == nullptr || m_clear == nullptr) return;
    SetElementDisabled(m_confirm, m_confirmDisabled);
    SetElementTooltipText(m_confirm, reason);
    SetElementTooltipText(m_clear, label);
    SetElementDisabled(m_clear, none);
}

// Leaving the object fields at 0 lets the notice that deselects a slot build the same record as
// the one that selected it.
void ItemTallyWindowController::RecvNotice_10000215(NoticeFiveFieldRecord record, bool selected)
{
    // The slot's plain fields identify it; its two object fields are per-notice copies.
    SelectSlot({0, static_cast<std::uint32_t>(record.second), static_cast<std::uint32_t>(record.third),
                record.fourth, 0},
               selected);
}

void ItemTallyWindowController::SelectSlot(const SlotRecordSet::Record& record, bool selected)
{
    if (selected)
        m_slots.Insert(record);
    else
        m_slots.Remove(record);
    UpdateButtons();
}

// The total is compared with this stored amount, so the buttons are evaluated again whenever it
// changes.
void ItemTallyWindowController::RecvNotice_100000F7(Entity*, std::int32_t amount)
{
    m_money = static_cast<std::uint32_t>(amount);
    UpdateButtons();
}

// Returns the request id under which the answer will arrive. The callers store it, and 0 in their
// fields means that no question is open.
std::uint32_t ItemTallyWindowController::Ask(const StringInfo& text)
{
    PropertyCollection description;
    description.SetEnum(1303, 2);
    description.SetStringInfo(1138, text);
    description.SetBool(284, true);
    return NpcWindowScripts::Get().ShowDialog(this, description);
}

// With no slots selected there is nothing to lose, so it cancels at once; otherwise it asks, and
// OnDialogAnswered does the work. A second press while the question is open does nothing.
void ItemTallyWindowController::Cancel()
{
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    if (m_slots.IsEmpty()) {
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            scripts.TallyCancel(player);
            Hide();
        }
        return;
    }
    if (m_cancelDialog != 0) return;
    StringInfo text;
    text.SetTokenAndTable(kCancelToken, kTextTable);
    m_cancelDialog = Ask(text);
}

void ItemTallyWindowController::Confirm()
{
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_slots.IsEmpty()) {
        if (player != nullptr) {
            scripts.TallyConfirm(player);
            Hide();
        }
        return;
    }
    if (m_confirmDialog != 0) return;
    StringInfo text;
    // A total of 0, which small values can also round down to, gets its own text without an
    // amount.
    if (m_total != 0) {
        text.SetTokenAndTable(kConfirmToken, kTextTable);
        text.SetVariableStringInfo(kConfirmAmountVariable, scripts.AmountText(m_total));
    } else {
        text.SetTokenAndTable(kConfirmNothingToken, kTextTable);
    }
    // Replaces the text with a wrapper holding the old text and a note. The calls nest: when both
    // conditions hold, the player's note sits inside and the game's note goes around the result.
    const auto wrap = [&text](std::uint32_t noteToken) {
        StringInfo note, wrapped;
        note.SetTokenAndTable(noteToken, kTextTable);
        wrapped.SetTokenAndTable(kWrapToken, kTextTable);
        wrapped.SetVariableStringInfo(kWrapTextVariable, text);
        wrapped.SetVariableStringInfo(kWrapNoteVariable, note);
        text = wrapped;
    };
    if (scripts.PlayerWrapsConfirmation(player)) wrap(kPlayerNoteToken);
    if (scripts.GameWrapsConfirmation()) wrap(kGameNoteToken);
    m_confirmDialog = Ask(text);
}

void ItemTallyWindowController::Clear()
{
    if (m_slots.IsEmpty()) {
        Reset();
        return;
    }
    if (m_clearDialog != 0) return;
    StringInfo text;
    text.SetTokenAndTable(kClearToken, kTextTable);
    m_clearDialog = Ask(text);
}

// Empties the tally but keeps the window open for the same NPC, unlike cancelling or confirming.
void ItemTallyWindowController::Reset()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    NpcWindowScripts::Get().TallyReset(player);
    ClearEntries();
    UpdateTotal();
}

void ItemTallyWindowController::OnDialogAnswered(std::uint32_t request, bool accepted)
{
    // Idle dialog fields hold 0, so a request of 0 would otherwise match one of them and act on a
    // question nobody asked.
    if (request == 0) return;
    NpcWindowScripts& scripts = NpcWindowScripts::Get();
    WorldEntity* player = GetLocalPlayerEntity();
    if (request == m_confirmDialog) {
        // Cleared for a refusal too, or the button could never ask again.
        m_confirmDialog = 0;
        if (accepted && player != nullptr) {
            scripts.TallyConfirm(player);
            Hide();
        }
    } else if (request == m_cancelDialog) {
        m_cancelDialog = 0;
        if (accepted && player != nullptr) {
            scripts.TallyCancel(player);
            Hide();
        }
    } else if (request == m_clearDialog) {
        m_clearDialog = 0;
        if (accepted) Reset();
    }
}

// Answers to other windows' dialogs may arrive here as well; OnDialogAnswered drops any id that is
// not one of its three.
void ItemTallyWindowController::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool result = IsUIDialogAccepted(properties);
    OnDialogAnswered(request, result != 0);
}

void ItemTallyWindowController::RecvNotice_100001A0(std::uint64_t entity)
{
    // Only the NPC this window is open for matters; the first test keeps an invalid id from
    // matching an unset m_npc.
    if (m_npc == kInvalidEntityInstanceID || entity != m_npc) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        NpcWindowScripts::Get().TallyCancel(player);
        Hide();
    }
}

void ItemTallyWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_window == nullptr || !IsShown()) return;
    // Closing by this notice takes the same path as the cancel buttons, so selected slots still
    // bring up the question.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kWindow) Cancel();
}

int ItemTallyWindowController::HandleMessage(UIMessage& message)
{
    if (message.type == kTallyClick) {
        if (message.targetId == kCancelA || message.targetId == kCancelB) Cancel();
        if (message.targetId == kConfirm) Confirm();
        if (message.targetId == kClear) Clear();
    }
    // Handled clicks are passed on to the base class too, even if the window has just been hidden.
    return UIMessageHandler::HandleMessage(message);
}
