/*
 * Lists the items of one container as slot rows and sends the player's take requests through
 * StoreScripts. Open stores the container, reads the capacity, builds the entries and then
 * subscribes to the item notices and the player's properties. Later changes add, drop or redraw
 * entries, and RefreshAll derives marks, total, visibility and button states again from m_entries.
 * m_selected is an index into that vector, so code that removes entries must reset it. Close ends
 * the watching, empties the page and waits for the next login.
 */
#include "game/client/ui/items/store/ContainerItemPage.h"

#include <algorithm>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

using namespace store_messages;

constexpr std::uint32_t kEntryClass = 0x10000003;

} // namespace

// When the page element is not found, every element pointer stays null and the login notice is not
// subscribed, so the other methods test each pointer before they use it.
ContainerItemPage::ContainerItemPage(UIMessageHandlerBase* host, UIElement* parent) : UIMessageHandler(host)
{
    m_page = FindChildElement(parent, kPage);
    if (m_page == nullptr) return;
    if (UIElement* frame = m_page->FindDescendant(kListFrame))
        if (UIElement* list = frame->FindDescendant(kList)) m_list = list->IsA(UIElement_ListBox::kClassNumber);
    if (UIElement* usage = m_page->FindDescendant(kUsage))
        m_usage = dynamic_cast<RecordViewElement*>(usage->IsA(RecordViewElement::kClassId));
    const auto button = [this](UIElementID id) {
        UIElement* element = m_page->FindDescendant(id);
        return element != nullptr ? element->IsA(9) : nullptr;
    };
    m_take = button(kTake);
    m_takeAll = button(kTakeAll);
    m_filter = button(kFilter);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

// The watching ends first because the player's listeners point at m_propertyWatch, a member that
// dies with this object.
ContainerItemPage::~ContainerItemPage()
{
    StopWatching();
    DetachAll();
    ClearEntries();
}

void ContainerItemPage::Open(InstanceID container)
{
    // The container and the capacity must be set before Populate: CreateEntry asks the scripts
    // about m_container, and RefreshAll marks the entries against m_capacity.
    m_container = container;
    ReadCapacity();
    Populate();
    for (std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100000E6,
                             ECM_Game04::kId_100001B8, ECM_Game04::kId_10000021})
        ECM_Game04::Subscribe(id, this);
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
    WatchProperties();
    ApplyFilter();
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->ScrollToItem(0);
}

// Redraws the slot only. The entry's size stays as CreateEntry read it, so marks, total and
// buttons do not change here; RecvNotice_100000E6 is the path that reads an item's facts again.
void ContainerItemPage::RefreshItem(InstanceID item)
{
    for (Entry& entry : m_entries)
        if (entry.item == item && entry.element != nullptr) {
            entry.element->Refresh();
            ++m_itemRefreshes;
        }
    if (GetLocalPlayerEntity() != nullptr) ApplyFilter();
}

void ContainerItemPage::WatchProperties()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_container == kInvalidEntityInstanceID || player == nullptr || m_watching) return;
    // Set before the container is looked up, so that StopWatching also removes the filter listener
    // when the container is gone or names no properties.
    m_watching = true;
    EntityProperties::AddListener(player, kFilterSetting, &m_propertyWatch, true);
    // The container names the player properties its entries depend on; elements that are not
    // enumerated ids name nothing.
    WorldEntity* container = GetEntityByInstanceID(m_container);
    PropertyValue watched;
    std::uint32_t count = 0;
    if (container == nullptr || !EntityProperties::Inq(container, kWatchedProperties, watched) ||
        watched.GetType() != PropertyType::Array || !watched.GetArraySize(count))
        return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t id = 0;
        if (!watched.GetArrayElement(i, element) || element.GetType() != PropertyType::Enum || !element.GetEnum(id))
            continue;
        EntityProperties::AddListener(player, static_cast<PropertyID>(id), &m_propertyWatch, true);
    }
}

// The flag makes repeated calls harmless, as Close, the destructor and the player's going notice
// all come here. Removing by observer takes off the filter listener and the container's listeners
// together, so their ids need not be kept.
void ContainerItemPage::StopWatching()
{
    if (!m_watching) return;
    m_watching = false;
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, &m_propertyWatch);
}

// A property the container named leads to a full refresh, which filters too. The filter setting
// changes no mark or total, so it only sets the button's state and the rows' visibility.
void ContainerItemPage::OnPlayerProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() != kFilterSetting) {
        RefreshAll();
        return;
    }
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (m_filter != nullptr)
        m_filter->SetState(ReadEntityBool(player, kFilterSetting, false) ? kFilterOnState : kNormalState);
    ApplyFilter();
}

// Relies on the marks RefreshAll has set. With the setting on and a capacity of 10, an entry of
// size 12 is shown and one of size 8 is hidden; with it off both are shown. Without a player
// nothing is shown.
bool ContainerItemPage::EntryShown(const Entry& entry) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    return !ReadEntityBool(player, kFilterSetting, false) || entry.marked;
}

// Filtered rows are only made invisible. They stay in m_entries, so indexes, the total and TakeAll
// still count them.
void ContainerItemPage::ApplyFilter()
{
    for (const Entry& entry : m_entries)
        if (entry.element != nullptr) entry.element->SetVisible(EntryShown(entry));
}

void ContainerItemPage::Close()
{
    StopWatching();
    m_container = kInvalidEntityInstanceID;
    DetachAll();
    // DetachAll has just ended the page's subscriptions, and a closed page still needs the login
    // notice to take up the next player and its capacity.
    if (m_page != nullptr) ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ClearEntries();
}

void ContainerItemPage::ReadCapacity()
{
    WorldEntity* player = GetLocalPlayerEntity();
    m_capacity = player != nullptr ? static_cast<std::uint32_t>(ReadEntityInt(player, kCapacity, 0)) : 0;
}

// Rows in a list box are left to its ClearItems; without one, each row is destroyed here. The
// selection is reset because its index would point into an emptied vector.
void ContainerItemPage::ClearEntries()
{
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list))
        list->ClearItems();
    else
        for (Entry& entry : m_entries)
            if (entry.element != nullptr) entry.element->DestroyLater();
    m_entries.clear();
    m_selected = -1;
}

// Fills out only on success. A row that is not an item slot is destroyed here, since nothing else
// refers to it yet.
bool ContainerItemPage::CreateEntry(InstanceID item, Entry& out)
{
    StoreScripts& scripts = StoreScripts::Get();
    ContainerEntryFacts facts;
    if (!scripts.ContainerEntry(m_container, item, facts)) return false;
    UIElement* element = scripts.MakeRow(kEntry, kEntry);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element->IsA(kEntryClass)) : nullptr;
    if (slot == nullptr) {
        if (element != nullptr) element->DestroyLater();
        return false;
    }
    slot->SetItemId(item);
    slot->SetSlotValue(facts.size);
    slot->SetSlotNumbers(facts.first, facts.second);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    slot->SetValueShown(true);
    slot->Refresh();
    out.element = slot;
    out.item = item;
    out.size = facts.size;
    out.first = facts.first;
    out.second = facts.second;
    return true;
}

void ContainerItemPage::Populate()
{
    // A page without its list shows no entries. With no page at all the entries are still built
    // and kept in m_entries without a list.
    if (m_list == nullptr && m_page != nullptr) return;
    ClearEntries();
    std::vector<InstanceID> items;
    if (!StoreScripts::Get().ContainerItems(items)) return;
    for (InstanceID item : items) {
        Entry entry;
        if (!CreateEntry(item, entry)) return;
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->AppendItem(entry.element);
        m_entries.push_back(entry);
    }
    RefreshAll();
}

// Does not look for an entry the item already has; a caller that may hold one removes it first, as
// RecvNotice_100000E6 does.
void ContainerItemPage::AddItem(InstanceID item)
{
    if (!StoreScripts::Get().ContainerAccepts(item) || GetLocalPlayerEntity() == nullptr) return;
    Entry entry;
    if (!CreateEntry(item, entry)) return;
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->AppendItem(entry.element);
    m_entries.push_back(entry);
    RefreshAll();
}

// Goes through the whole vector, so several entries of one item all go. Erasing shifts the later
// indexes, which is why the selection is dropped instead of adjusted.
void ContainerItemPage::RemoveItem(InstanceID item)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->item != item) {
            ++it;
            continue;
        }
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->RemoveItem(it->element);
        if (it->element != nullptr) it->element->DestroyLater();
        it = m_entries.erase(it);
        m_selected = -1;
    }
    RefreshAll();
}

// Rebuilds the entry so that its size and numbers are read afresh, which also moves it to the end
// of the list. An item the container no longer accepts is removed and not added again.
void ContainerItemPage::RecvNotice_100000E6(std::uint64_t id, std::uint32_t, std::uint32_t)
{
    const bool listed = std::any_of(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.item == id; });
    if (listed) RemoveItem(id);
    AddItem(id);
}

// Compares one entry with the whole capacity, not with what other entries leave over: at capacity
// 10, size 10 fits and 11 does not. UpdateButtons asks with report off, so that only an attempt to
// take tells the player.
bool ContainerItemPage::Fits(const Entry& entry, bool report) const
{
    const bool fits = entry.size <= m_capacity;
    if (!fits && report) StoreScripts::Get().ReportTooLarge();
    return fits;
}

// Recomputes everything from zero. With capacity 10 and sizes 4, 12 and 3, only the 12 is marked
// and the total is 19. Filtering must follow the marks, and the buttons need the finished total.
void ContainerItemPage::RefreshAll()
{
    ++m_refreshes;
    m_used = 0;
    for (Entry& entry : m_entries) {
        entry.marked = entry.size > m_capacity;
        if (entry.element != nullptr) entry.element->SetOverlayFlagA(entry.marked);
        m_used += entry.size;
    }
    if (m_usage != nullptr) m_usage->SetRecordId(m_used);
    ApplyFilter();
    UpdateButtons();
}

void ContainerItemPage::UpdateButtons()
{
    // With a total of 19 against a capacity of 10 this is off, while a selected entry of size 4
    // can still be taken alone. An empty page has nothing to take, although its total of 0 would
    // fit.
    m_takeAllEnabled = !m_entries.empty() && m_used <= m_capacity;
    const bool selected = m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_entries.size();
    m_takeEnabled = selected && Fits(m_entries[static_cast<std::size_t>(m_selected)], false);
    if (m_takeAll != nullptr) m_takeAll->SetState(m_takeAllEnabled ? kNormalState : kDisabledState);
    if (m_take != nullptr) m_take->SetState(m_takeEnabled ? kNormalState : kDisabledState);
}

// Any index outside the entries becomes -1, including the -1 HandleMessage passes when the list's
// current item is no entry.
void ContainerItemPage::Select(std::int32_t index)
{
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_entries.size() ? index : -1;
    UpdateButtons();
}

// Checks the fit again because a slot event reaches this without passing through the take button.
// The entry stays listed until a notice removes it.
void ContainerItemPage::TakeSelected()
{
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_entries.size()) return;
    const Entry& entry = m_entries[static_cast<std::size_t>(m_selected)];
    if (Fits(entry, true)) StoreScripts::Get().TakeFromContainer(m_container, entry.item);
}

void ContainerItemPage::TakeAll()
{
    std::vector<InstanceID> items;
    for (const Entry& entry : m_entries) items.push_back(entry.item);
    StoreScripts::Get().TakeAllFromContainer(m_container, items);
}

int ContainerItemPage::HandleMessage(UIMessage& message)
{
    const auto indexOf = [this](const UIElement* element) -> std::int32_t {
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].element == element) return static_cast<std::int32_t>(i);
        return -1;
    };
    if (message.type == kSlotEvent && message.targetId == kEntry &&
        (message.param1 == kSlotUse || message.param1 == kSlotPick)) {
        // Using or picking a slot selects it first, since TakeSelected works on m_selected.
        const std::int32_t index = indexOf(message.target);
        if (index >= 0) {
            Select(index);
            TakeSelected();
        }
    } else if (message.type == kClick) {
        if (message.targetId == kTake) TakeSelected();
        if (message.targetId == kTakeAll) TakeAll();
        if (message.targetId == kFilter && m_filter != nullptr) {
            // The button's state at the click gives the wanted setting: 11 asks for off, another
            // state such as 7 asks for on. The rows are not filtered here; that follows when the
            // changed property reaches OnPlayerProperty.
            const bool on = m_filter->GetState() != kNormalState;
            StoreScripts::Get().RequestPlayerBool(GetLocalPlayerEntity(), kFilterSetting, on);
            ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kFilterSetting), nullptr, 0, false);
        }
    } else if (message.type == kSelectionChanged && message.targetId == kList) {
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) Select(indexOf(list->GetCurrentItem()));
    }
    return UIMessageHandler::HandleMessage(message);
}

void ContainerItemPage::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ReadCapacity();
}

void ContainerItemPage::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    DetachAll();
    StopWatching();
}

void ContainerItemPage::RecvNotice_100000F7(Entity*, std::int32_t value)
{
    // The notice carries the new capacity itself, so the property is not read again; the refresh
    // then judges all entries against it.
    m_capacity = static_cast<std::uint32_t>(value);
    RefreshAll();
}
