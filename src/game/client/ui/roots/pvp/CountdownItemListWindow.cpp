/*
 * Fills a list window from a property array sent by notice and runs script actions on the selected
 * row. RecvNotice_1000045B hands the array to OnEntries, which rebuilds the rows and stores each
 * action value on its row; UseSelected and UseSelectedAlternative later read it back through
 * SelectedValue, so no separate table of entries has to be kept in step. OnEntries never opens the
 * window, it only closes it when no row results. Visibility follows IsActive, which SetState
 * copies to the element after the base class has updated its own state.
 */
#include "game/client/ui/roots/pvp/CountdownItemListWindow.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

CountdownListScripts g_defaultCountdownScripts;
// Not owned: an installed object must stay alive until Set replaces it, because Get dereferences
// this pointer.
CountdownListScripts* g_countdownScripts = nullptr;
// Set by the first constructor to run, and doubles as the guard that leaves a later window without
// elements or subscriptions.
CountdownItemListWindow* g_countdownWindow = nullptr;

constexpr std::uint32_t kListActionMessage = 50, kListClickMessage = 53, kListChanged = 60;
constexpr std::uintptr_t kEntryDoubleClick = 51, kEntrySelectAndUse = 76;
constexpr double kCountdownFromNow = -1.0;

// The list entry an element lies in, or null.
UIElement* EntryOf(UIElement_ListBox* list, UIElement* element)
{
    for (UIElement* e = element; e != nullptr; e = e->GetParent())
        if (e->GetParent() == list) return e;
    return nullptr;
}

// Depth-first search that tests the element itself before its children and returns the first slot
// in child order; null gives null.
ItemSlotElement* FindItemSlot(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (element->IsA(ItemSlotElement::kClassId) != nullptr)
        if (auto* slot = dynamic_cast<ItemSlotElement*>(element)) return slot;
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (ItemSlotElement* found = FindItemSlot(child)) return found;
    return nullptr;
}

} // namespace

void CountdownListScripts::Refresh()
{
    InvokeScript_0112_0011();
}

void CountdownListScripts::UseEntry(const PropertyValue& value)
{
    InvokeScript_0112_0014(value);
}

void CountdownListScripts::UseEntryAlternative(const PropertyValue& value)
{
    InvokeScript_0112_0015(value);
}

std::uint32_t CountdownListScripts::MaximumEntries()
{
    return InvokeScript_0112_0017();
}

CountdownListScripts& CountdownListScripts::Get()
{
    return g_countdownScripts != nullptr ? *g_countdownScripts : g_defaultCountdownScripts;
}

void CountdownListScripts::Set(CountdownListScripts* scripts)
{
    g_countdownScripts = scripts;
}

CountdownItemListWindow::CountdownItemListWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    if (g_countdownWindow != nullptr) return;
    g_countdownWindow = this;
    m_window = QueryHost(kLayoutKey, kWindow);
    if (UIElement* list = m_window != nullptr ? m_window->FindDescendant(kList) : nullptr;
        list != nullptr && list->IsA(kListClass) != nullptr)
        m_list = dynamic_cast<UIElement_ListBox*>(list);
    // The window starts hidden, before the panel's state: nothing opened or closed yet.
    if (m_window != nullptr) m_window->SetVisible(false);
    UpdateButtons();
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // The entries notice is subscribed with the player's entity as its source, so without a player
    // the subscription has to wait for the login notice.
    if (GetLocalPlayerEntity() != nullptr)
        ListenToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetState(false);
}

CountdownItemListWindow::~CountdownItemListWindow()
{
    // Only the window the pointer names clears it: a second, inert window leaves the first's.
    if (g_countdownWindow == this) g_countdownWindow = nullptr;
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
}

CountdownItemListWindow* CountdownItemListWindow::GetInstance()
{
    return g_countdownWindow;
}

void CountdownItemListWindow::ListenToPlayer()
{
    if (Entity* player = AsNoticeEntity(GetLocalPlayerEntity()))
        ECM_Game05::SubscribeToSource(player, ECM_Game05::kId_1000045B, this);
}

void CountdownItemListWindow::RecvNotice_LoginFinished()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    ListenToPlayer();
}

void CountdownItemListWindow::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_window == nullptr) return;
    // Zero addresses the window whatever its id; any other value must equal this window's element
    // id, so a notice meant for another window leaves this one open.
    if (value != 0 && static_cast<UIElementID>(value) != m_window->GetElementID()) return;
    if (IsActive()) SetState(false);
}

void CountdownItemListWindow::RecvNotice_1000045B(Entity*, NoticeObject* entries)
{
    // The detour through void* reinterprets the pointer without adjusting its address, so the
    // sender must pass the address of a PropertyValue itself.
    if (entries != nullptr) OnEntries(*static_cast<const PropertyValue*>(static_cast<const void*>(entries)));
}

void CountdownItemListWindow::SetState(bool shown)
{
    // Read before the base call, so that the log line below appears only when visibility really
    // changes.
    const bool was = m_window != nullptr && m_window->IsVisible();
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    // IsActive is also false while the handler is suspended, so SetState(true) can leave the
    // element hidden.
    m_window->SetVisible(IsActive());
    if (was != m_window->IsVisible())
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Countdown item list: %s with %d entries\n",
                         IsActive() ? "opened" : "closed", m_list != nullptr ? m_list->GetItemCount() : 0);
    UpdateButtons();
}

void CountdownItemListWindow::UpdateButtons()
{
    if (m_window == nullptr) return;
    const bool none = m_list == nullptr || m_list->GetCurrentItem() == nullptr;
    for (UIElementID id : {kUse, kUseAlternative})
        if (UIElement* button = m_window->FindDescendant(id)) SetElementDisabled(button, none);
}

void CountdownItemListWindow::OnEntries(const PropertyValue& entries)
{
    if (m_list == nullptr) return;
    m_list->ClearItems();
    // Clearing the rows drops the selection, so the use buttons are updated at once instead of
    // staying enabled for a row that is gone.
    UpdateButtons();
    std::uint32_t count = 0;
    // If the size can't be read, the count is 0: the list stays empty, the text shows 0 and the
    // window closes at the end.
    if (!entries.GetArraySize(count)) count = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry(entries.GetPropertyID());
        if (!entries.GetArrayElement(i, entry)) continue;
        const PropertyCollection* bag = entry.GetSubCollection();
        std::uint32_t record = 0;
        std::int32_t quantity = 0;
        PropertyValue end(kEndTime);
        // Record, quantity and end time are mandatory and are checked before a row is created, so
        // an incomplete entry leaves no half-filled row. The slot and action values are optional.
        if (bag == nullptr || !bag->GetUInt(kRecord, record) || !bag->GetInt(kQuantity, quantity) ||
            !bag->Get(kEndTime, end))
            continue;
        UIElement* item = m_list->CreateItemFromTemplateAt(0, nullptr);
        if (item == nullptr) continue;
        if (ItemSlotElement* slot = FindItemSlot(item)) {
            // The general slot value goes in first so that the entry's own record and quantity are
            // applied last; the name is read only after the record is set.
            if (PropertyValue value(kSlotValue); bag->Get(kSlotValue, value)) slot->SetFromValue(value);
            slot->SetDataId(static_cast<DID>(record));
            slot->SetQuantity(quantity);
            if (auto* text = dynamic_cast<UIElement_Text*>(item->FindDescendant(kEntryElement)))
                text->SetTextContent(slot->GetItemName());
        }
        // The entry keeps the value its actions send.
        if (PropertyValue action(kActionValue); bag->Get(kActionValue, action)) item->SetProperty(action);
        UIElement* countdown = item->FindDescendant(kCountdown);
        if (auto* timer = countdown != nullptr && countdown->IsA(kCountdownClass) != nullptr
                              ? dynamic_cast<CountdownTextElement*>(countdown)
                              : nullptr) {
            double endTime = 0.0;
            float endFloat = 0.0f;
            PropertyValue ends(kEndTime);
            bag->Get(kEndTime, ends);
            // The end time is accepted as a time or as a float; the float is tried only when the
            // time can't be read.
            if (!ends.GetTime(endTime) && ends.GetFloat(endFloat)) endTime = endFloat;
            const double left = endTime - FrameTimeSeconds.load();
            // The timer takes the time left, not the end: an end of 1000 at frame time 940 gives
            // 60, and one already passed, such as 930, gives 0 instead of -10.
            timer->SetDuration(left > 0.0 ? static_cast<float>(left) : 0.0f);
            timer->Start(kCountdownFromNow);
        }
    }
    if (UIElement* text = m_window != nullptr ? m_window->FindDescendant(kCountText) : nullptr;
        text != nullptr && text->IsA(kTextClass) != nullptr) {
        StringInfo shown;
        shown.SetTokenAndTable(kCountToken, kCountTable);
        // This is the size of the array, not the number of rows: when 5 entries arrive and 1 is
        // skipped, the text says 5 and the list holds 4.
        shown.SetUIntVariable(kCountVariable, count);
        shown.SetUIntVariable(kMaximumVariable, CountdownListScripts::Get().MaximumEntries());
        if (auto* label = dynamic_cast<UIElement_Text*>(text)) label->SetTextContent(shown);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Countdown item list: %d of %u entries listed\n",
                     m_list->GetItemCount(), count);
    // Covers an empty array as well as one whose entries were all skipped.
    if (m_list->GetItemCount() == 0) SetState(false);
}

bool CountdownItemListWindow::SelectedValue(PropertyValue& out) const
{
    UIElement* selected = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    return selected != nullptr && selected->GetProperty(kActionValue, out);
}

void CountdownItemListWindow::UseSelected()
{
    if (PropertyValue value(kActionValue); SelectedValue(value)) CountdownListScripts::Get().UseEntry(value);
}

void CountdownItemListWindow::UseSelectedAlternative()
{
    if (PropertyValue value(kActionValue); SelectedValue(value)) CountdownListScripts::Get().UseEntryAlternative(value);
}

int CountdownItemListWindow::HandleMessage(UIMessage& message)
{
    if (message.type == kListActionMessage && (message.param1 == kEntryDoubleClick || message.param1 == kEntrySelectAndUse)) {
        UIElement* entry = EntryOf(m_list, message.target);
        if (entry != nullptr && entry->FindDescendant(kEntryElement) != nullptr) {
            // UseSelected works on the list's current item, not on the row the message came from,
            // so this action makes the row current first; kEntryDoubleClick relies on the
            // selection already made.
            if (message.param1 == kEntrySelectAndUse) m_list->SetCurrentItem(entry, true);
            UseSelected();
        }
    } else if (message.type == kListClickMessage) {
        if (message.targetId == kClose)
            SetState(false);
        else if (message.targetId == kRefresh) {
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Countdown item list: refresh asked of the scripts\n");
            CountdownListScripts::Get().Refresh();
        }
        else if (message.targetId == kUse)
            UseSelected();
        else if (message.targetId == kUseAlternative)
            UseSelectedAlternative();
    } else if (message.type == kListChanged && message.targetId == kList) {
        UpdateButtons();
    }
    // The base handler gets every message, including those acted on above.
    return UIMessageHandler::HandleMessage(message);
}
