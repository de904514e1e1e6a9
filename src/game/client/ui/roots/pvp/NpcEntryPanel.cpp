/*
 * Lists the entries a world object offers and lets the local player acquire one at a time.
 * RecvNotice_10000060 opens the window for a source object, loads its rows through the replaceable
 * NpcEntryScripts and starts a range check. Button and row actions meet in TryAcquire, which sets
 * m_pending and calls the script; RecvNotice_100001E8 brings the answer and clears the flag.
 * CanAcquire decides whether a row is enabled, while the stricter MeetsRequirement decides the
 * button and the request itself. Changes to the player's points re-evaluate both.
 */
#include "game/client/ui/roots/pvp/NpcEntryPanel.h"

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

NpcEntryScripts g_defaultEntryScripts;
// Not owned: whoever installs an object keeps it alive until Set replaces it; null makes Get fall
// back to the default.
NpcEntryScripts* g_entryScripts = nullptr;

constexpr std::uint32_t kEntryActionMessage = 50, kEntryClickMessage = 53, kEntryListChanged = 60;
constexpr std::uintptr_t kEntryOpened = 51, kEntryChosen = 76;

StringInfo Reason(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, NpcEntryPanel::kReasonTable);
    return text;
}

// The list entry an element lies in, or null.
UIElement* ListEntryOf(UIElement_ListBox* list, UIElement* element)
{
    // Climbs from the clicked child to the row directly under the list. A missing list ends the
    // loop at once, so the result is null and not the topmost element.
    for (UIElement* e = element; e != nullptr && list != nullptr; e = e->GetParent())
        if (e->GetParent() == list) return e;
    return nullptr;
}

} // namespace

bool NpcEntryScripts::ExtraCheckFails()
{
    return InvokeScript_0185_00CD();
}

bool NpcEntryScripts::PlayerAllows(const WorldEntity* player)
{
    return InvokeScript_07B9_0011(player);
}

bool NpcEntryScripts::Acquire(InstanceID source, std::int32_t entry)
{
    return InvokeScript_011A_0001(source, entry);
}

std::vector<std::uint32_t> NpcEntryScripts::Entries(InstanceID source)
{
    Buffer<DualIdRecord> records;
    std::vector<std::uint32_t> ids;
    // A failed script call gives an empty vector, which callers can't tell from a source without
    // entries.
    if (!InvokeScript_011A_0002(source, records)) return ids;
    for (std::uint32_t i = 0; i < records.Count(); ++i) ids.push_back(records[i].GetID());
    return ids;
}

void NpcEntryScripts::LoggedOn()
{
    InvokeScript_0787_0002();
}

std::int32_t NpcEntryScripts::Count()
{
    return InvokeScript_09E7_000C() ? 1 : 0;
}

void NpcEntryScripts::Declined(std::int32_t entry)
{
    InvokeScript_09E8_000D(entry);
}

NpcEntryScripts& NpcEntryScripts::Get()
{
    return g_entryScripts != nullptr ? *g_entryScripts : g_defaultEntryScripts;
}

void NpcEntryScripts::Set(NpcEntryScripts* scripts)
{
    g_entryScripts = scripts;
}

NpcEntryPanel::NpcEntryPanel(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        if (UIElement* list = m_window->FindDescendant(kList); list != nullptr && list->IsA(kListClass) != nullptr)
            m_list = dynamic_cast<UIElement_ListBox*>(list);
        // The same element seen through its tree interface; it stays null when the list is missing
        // or is a plain list box, and sorting and the mode buttons are then skipped.
        m_tree = dynamic_cast<UIElement_TreeView*>(m_list);
        if (UIElement* button = m_window->FindDescendant(kAcquireButton); button != nullptr && button->IsA(kButtonClass))
            m_acquireButton = button;
        m_costText = m_window->FindDescendant(kCostText);
    }
    // The window starts hidden, before the panel's state: nothing opened or closed yet.
    if (m_window != nullptr) m_window->SetVisible(false);
    SetState(false);
    ECM_Game75::Subscribe(ECM_Game75::kId_100001E8, this);
    ECM_Game75::Subscribe(ECM_Game75::kId_10000060, this);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game01::Subscribe(ECM_Game01::kId_1000024E, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    UpdateAcquireButton();
    if (m_tree != nullptr) {
        // Each level of the tree has its own order, so both comparison functions are registered on
        // the one tree.
        m_tree->SetSortFunction(&CompareByOrderKey, kKeyOrderLevel);
        m_tree->SetSortFunction(&CompareByRequirement, kRequirementOrderLevel);
    }
}

namespace {

// Ascending by a key of the entries; a row that is not an entry goes after every entry.
template <class Key> int CompareEntryRows(const UIElement* first, const UIElement* second, Key key)
{
    // Keys are compared and not subtracted, so extreme values can't overflow. Keys 3 and 7 give
    // -1, equal keys give 0, an entry against another kind of row gives -1, and two rows that are
    // not entries give 0.
    std::int32_t a = 0, b = 0;
    const bool hasA = key(first, a), hasB = key(second, b);
    if (hasA != hasB) return hasA ? -1 : 1;
    if (!hasA || a == b) return 0;
    return a < b ? -1 : 1;
}

} // namespace

int NpcEntryPanel::CompareByOrderKey(const UIElement* first, const UIElement* second)
{
    return CompareEntryRows(first, second, [](const UIElement* row, std::int32_t& out) {
        auto* element = const_cast<UIElement*>(row);
        if (element == nullptr || element->IsA(kEntryClass) == nullptr) return false;
        // An entry without the order property sorts as 0 instead of being treated as a row that is
        // not an entry.
        out = 0;
        element->GetIntProperty(kOrderKey, out);
        return true;
    });
}

int NpcEntryPanel::CompareByRequirement(const UIElement* first, const UIElement* second)
{
    return CompareEntryRows(first, second, [](const UIElement* row, std::int32_t& out) {
        Entry entry;
        std::int32_t id = 0;
        if (!EntryOf(const_cast<UIElement*>(row), entry, id)) return false;
        out = entry.requirement;
        return true;
    });
}

NpcEntryPanel::~NpcEntryPanel()
{
    // The base version is named explicitly, so the destructor neither touches the window element
    // nor writes the close log line.
    UIMessageHandler::SetState(false);
    m_pending = false;
    // The scheduled range check is keyed by the address of m_watch and refers to this panel, so it
    // must be cancelled before both are gone.
    CancelTriggersFor(&m_watch);
    // The stored pointer is only compared, never dereferenced, until it is known to be the current
    // player; an earlier player's entity may no longer exist.
    if (m_watchedPlayer != nullptr && GetLocalPlayerEntity() == m_watchedPlayer)
        EntityProperties::RemoveAllListeners(m_watchedPlayer, this);
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
    m_source = kInvalidEntityInstanceID;
}

bool NpcEntryPanel::CanAcquire(const Entry* entry, StringInfo& reason) const
{
    // The default reason also stays in place on success, so an enabled button shows this text.
    reason = Reason(kReasonDefault);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || entry == nullptr) return false;
    // Points equal to the cost are enough: a cost of 5 passes with 5 points and fails with 4. This
    // test comes before the extra check, so its reason wins when both would fail.
    if (ReadEntityInt(player, kPoints, 1) < entry->cost) {
        reason = Reason(kReasonPoints);
        return false;
    }
    if (!entry->noExtraCheck && NpcEntryScripts::Get().ExtraCheckFails()) {
        reason = Reason(kReasonExtra);
        return false;
    }
    return true;
}

bool NpcEntryPanel::MeetsRequirement(const Entry* entry, StringInfo& reason) const
{
    // The cheaper conditions go first and their reason is kept, so a player short of points is
    // told that and not the missing requirement.
    if (!CanAcquire(entry, reason)) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || entry == nullptr) {
        reason = Reason(kReasonDefault);
        return false;
    }
    if (m_count < entry->requirement) {
        reason = Reason(kReasonLevel);
        return false;
    }
    if (NpcEntryScripts::Get().PlayerAllows(player)) return true;
    reason = Reason(kReasonRefused);
    return false;
}

bool NpcEntryPanel::EntryOf(UIElement* element, Entry& out, std::int32_t& id)
{
    if (element == nullptr || element->IsA(kEntryClass) == nullptr) return false;
    const auto* text = dynamic_cast<const TargetInfoText*>(element);
    if (text == nullptr) return false;
    // Filled by position, so the order of Entry's fields must stay requirement, cost, flag.
    out = {text->GetLevel(), text->GetCost(), text->GetFlag()};
    DID bound = InvalidDID;
    text->GetBoundId(bound);
    id = static_cast<std::int32_t>(bound);
    return true;
}

void NpcEntryPanel::UpdateAcquireButton()
{
    if (m_acquireButton == nullptr) return;
    StringInfo reason;
    bool enabled = false;
    // A running request takes precedence over every other reason and keeps the button disabled
    // whatever row is selected.
    if (m_pending) {
        reason = Reason(kReasonPending);
    } else {
        Entry entry;
        std::int32_t id = 0;
        UIElement* selected = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
        // Without a selected entry null is passed on, which yields the default reason and a
        // disabled button.
        enabled = MeetsRequirement(EntryOf(selected, entry, id) ? &entry : nullptr, reason);
    }
    m_acquireButton->SetState(enabled ? kEnabledState : kDisabledState);
    SetElementDisabled(m_acquireButton, !enabled);
    m_acquireButton->SetText(reason);
}

bool NpcEntryPanel::TryAcquire(const Entry* entry, std::int32_t id)
{
    StringInfo reason;
    // The conditions are tested again here because points or the player may have changed since the
    // button was last updated.
    if (m_pending || !MeetsRequirement(entry, reason) || GetLocalPlayerEntity() == nullptr) return false;
    // Set before the script call, so that an answer arriving during the call is not overwritten
    // afterwards. It blocks further requests until RecvNotice_100001E8 or Close clears it.
    m_pending = true;
    UpdateAcquireButton();
    NpcEntryScripts::Get().Acquire(m_source, id);
    return true;
}

void NpcEntryPanel::Acquire()
{
    Entry entry;
    std::int32_t id = 0;
    UIElement* selected = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    if (EntryOf(selected, entry, id)) TryAcquire(&entry, id);
}

void NpcEntryPanel::RefreshEntries()
{
    if (m_list == nullptr) return;
    m_list->ClearItems();
    for (std::uint32_t record : NpcEntryScripts::Get().Entries(m_source)) {
        UIElement* element = QueryHost(kLayoutKey, kEntry);
        if (element == nullptr) continue;
        if (element->IsA(kEntryClass) != nullptr)
            if (auto* text = dynamic_cast<TargetInfoText*>(element)) text->ShowRecord(static_cast<DID>(record));
        // Appended even when it is not of the entry class; ReevaluateEntries copes with such rows.
        m_list->AppendItem(element);
    }
    ReevaluateEntries();
}

void NpcEntryPanel::ReevaluateEntries()
{
    if (m_list == nullptr) return;
    for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i) {
        UIElement* item = m_list->GetItem(i);
        Entry entry;
        std::int32_t id = 0;
        if (!EntryOf(item, entry, id)) {
            // Rows that are not entries have no cost to test, so they only refresh their text.
            if (auto* text = item != nullptr ? dynamic_cast<TargetInfoText*>(item) : nullptr) text->Refresh();
            continue;
        }
        StringInfo reason;
        // Uses CanAcquire and not MeetsRequirement, so a row the player can pay for stays enabled
        // even if its requirement is not met; the acquire button then gives the reason.
        const bool can = CanAcquire(&entry, reason);
        item->SetState(can ? kEnabledState : kDisabledState);
        // A row that can no longer be acquired must not remain the current one, since Acquire
        // takes whatever is selected.
        if (!can && m_list->GetCurrentItem() == item) m_list->SetCurrentItem(nullptr, true);
    }
}

void NpcEntryPanel::Close()
{
    SetState(false);
    if (m_list != nullptr) m_list->SetCurrentItem(nullptr, false);
    // Dropping the flag here lets the window be used again after reopening, even if no answer
    // came.
    m_pending = false;
    CancelTriggersFor(&m_watch);
}

void NpcEntryPanel::SetState(bool shown)
{
    const bool was = m_window != nullptr && m_window->IsVisible();
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    m_window->SetVisible(IsActive());
    if (was != m_window->IsVisible())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Entry list window: %s with %d entries\n",
                         IsActive() ? "opened" : "closed", m_list != nullptr ? m_list->GetItemCount() : 0);
}

int NpcEntryPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kEntryClickMessage) {
        if (message.targetId == kClose) {
            // Returns early through the base handler, as no other button test can apply to this
            // message.
            Close();
            return UIMessageHandler::HandleMessage(message);
        }
        if (message.targetId == kAcquireButton) Acquire();
        // The two mode buttons: choosing a row opens or closes what it holds, or only selects it.
        if ((message.targetId == kModeOn || message.targetId == kModeOff) && m_tree != nullptr)
            m_tree->SetToggleOnSelect(message.targetId == kModeOn);
    } else if (message.type == kEntryActionMessage &&
               (message.param1 == kEntryOpened || message.param1 == kEntryChosen)) {
        UIElement* item = ListEntryOf(m_list, message.target);
        Entry entry;
        std::int32_t id = 0;
        if (item != nullptr && EntryOf(item, entry, id)) {
            // Only kEntryChosen moves the selection; either way the request uses the row clicked
            // and not the current item.
            if (message.param1 == kEntryChosen) m_list->SetCurrentItem(item, true);
            StringInfo reason;
            if (MeetsRequirement(&entry, reason)) {
                TryAcquire(&entry, id);
            } else {
                // Stays 0 when the row has no such property, and the script is then called with 0.
                std::int32_t declined = 0;
                item->GetIntProperty(kDeclinedValue, declined);
                NpcEntryScripts::Get().Declined(declined);
            }
        }
    } else if (message.type == kEntryListChanged && message.targetId == kList) {
        UpdateAcquireButton();
    }
    return UIMessageHandler::HandleMessage(message);
}

void NpcEntryPanel::RecvNotice_LoginFinished()
{
    NpcEntryScripts::Get().LoggedOn();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_count = NpcEntryScripts::Get().Count();
    // This notice can come more than once, so the listener is added only for a player not yet
    // watched; a second one would report each change twice.
    if (m_watchedPlayer != player) {
        EntityProperties::AddListener(player, kPoints, this, false);
        m_watchedPlayer = player;
    }
}

void NpcEntryPanel::PointsChanged()
{
    UpdateAcquireButton();
    // Hidden rows are left alone because RecvNotice_10000060 re-evaluates them on opening.
    if (IsActive()) ReevaluateEntries();
}

void NpcEntryPanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_window == nullptr) return;
    if (value != 0 && static_cast<UIElementID>(value) != m_window->GetElementID()) return;
    if (IsActive()) Close();
}

void NpcEntryPanel::RecvNotice_10000060(std::uint64_t source)
{
    // Closing first drops the selection, a pending request and the old range check, even when the
    // same object is used again.
    if (IsActive()) Close();
    // The same source keeps its rows and does not ask the scripts again; they are only
    // re-evaluated below, as points may have changed meanwhile.
    if (source != m_source) {
        m_source = source;
        RefreshEntries();
    }
    SetState(true);
    ReevaluateEntries();
    // Walking away from the object closes the window again.
    ScheduleUseRangeCheck(&m_watch, this, source);
}

void NpcEntryPanel::RecvNotice_100001A0(std::uint64_t source)
{
    // Only the object the window was opened for closes it; a notice about another source is
    // ignored.
    if (source == m_source && IsActive()) Close();
}

void NpcEntryPanel::RecvNotice_100001E8(bool acquired)
{
    // Cleared before the button update, which would otherwise still show the pending reason. This
    // happens for a refusal too, so the player can try again.
    m_pending = false;
    ReevaluateEntries();
    UpdateAcquireButton();
    if (!acquired) return;
    // Plays only after a success, and stays silent when the key has no sound.
    if (const DID sound = LookupKeyedDataId(kAcquiredSoundKey, 0); sound != InvalidDID) PlayUISound(sound);
}
