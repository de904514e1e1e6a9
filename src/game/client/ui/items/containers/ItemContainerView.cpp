/*
 * Keeps a panel's item slots in step with one container and turns drops into move requests. Bind
 * prepares slots and tabs before it listens, so arriving items find a slot; later property changes
 * go through OnItemPropertyChanged, which takes the item out and places it afresh. HandleDrop
 * changes no slot itself: it asks the services for a move, and the slots follow from the item
 * callbacks. Container and items are held by id and looked up again when needed. Unbind undoes
 * Bind from flags and the watched set, so it also suits a Bind that stopped early.
 */
#include "game/client/ui/items/containers/ItemContainerView.h"

#include <algorithm>

#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/lists/ItemContainerList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"

// A made slot's label is the list's text property.
static_assert(ItemContainerView::kSlotLabel == gameui::kTextProperty);

namespace {

// Not owned: the installer keeps the object alive while it is installed. Null selects the built-in
// services.
ItemContainerServices* g_containerServices = nullptr;

ItemContainerServices& ContainerServices()
{
    // A function-local static is built on first use. The choice is made on each call, so newly
    // installed services take effect at the next request, even in a view already bound.
    static ItemContainerServices game;
    return g_containerServices != nullptr ? *g_containerServices : game;
}

// Class id asked of IsA before the result is cast to UIElement_ListBox; the id and the cast type
// must stay a pair.
constexpr std::uint32_t kListClass = 7;
constexpr std::uint32_t kDropMessage = 15, kTabMessage = 53;

// Gives 0 for a null element or one without the property. Slot numbers start at 1, so 0 can stand
// for "no slot".
std::uint32_t ElementPlace(const UIElement* element)
{
    std::uint32_t bits = 0;
    return element != nullptr && element->GetBitfieldProperty(ItemContainerView::kSlotPlace, bits) ? bits : 0;
}

// An element id held as an enum (or a plain word) in a value.
std::uint32_t IdOf(const PropertyValue& value)
{
    std::uint32_t id = 0;
    if (value.GetEnum(id) || value.GetUInt(id)) return id;
    return 0;
}

// Gives 0 when the entry is not a collection, lacks the member, or holds neither an enum nor a
// plain word. BuildTabs takes 0 as "no such element" and does not search for it.
std::uint32_t MemberId(const PropertyValue& entry, PropertyID member)
{
    const PropertyCollection* collection = entry.GetSubCollection();
    if (collection == nullptr) return 0;
    PropertyValue value;
    return collection->GetValue(member, value) ? IdOf(value) : 0;
}

// Null passes through, so the result of a search or a list lookup can be handed over unchecked. An
// element of another class gives null as well.
ItemSlotElement* AsSlot(UIElement* element)
{
    return element != nullptr ? static_cast<ItemSlotElement*>(element->IsA(ItemSlotElement::kClassId)) : nullptr;
}

template <class T> bool Contains(const std::vector<T*>& v, const T* x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

} // namespace

std::uint32_t ItemContainerServices::SlotCount(WorldEntity* container, std::uint32_t slotKind)
{
    return InvokeEntityScript_0170_000C(container, static_cast<std::int32_t>(slotKind));
}

std::uint32_t ItemContainerServices::ShowAnswer(WorldEntity* container, WorldEntity* item)
{
    return InvokeEntityScript_0112_0001(container, item);
}

bool ItemContainerServices::IsShiftHeld()
{
    // The left Shift key is the one asked about, so it alone turns a drop into a split.
    return CInputManager::Get().IsLeftShiftDown();
}

bool ItemContainerServices::IsGameObject(WorldEntity* entity)
{
    return HasGameComponent(entity);
}

UIElement* ItemContainerServices::CreateSlot(std::uint32_t layoutKey, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, layoutKey, id) : nullptr;
}

void ItemContainerServices::RequestMove(InstanceID container, std::uint32_t slotKind, InstanceID item,
                                        std::uint32_t slot, std::uint32_t extra)
{
    RequestContainerItemMove(container, slotKind, item, slot, extra);
}

ItemContainerServices& GetItemContainerServices()
{
    return ContainerServices();
}

ItemContainerServices* SetItemContainerServices(ItemContainerServices* services)
{
    // The previous services are handed back so that a caller can put them back afterwards; null
    // brings back the built-in ones.
    ItemContainerServices* previous = g_containerServices;
    g_containerServices = services;
    return previous;
}

// ---- Binding ------------------------------------------------------------------------------------

ItemContainerView::~ItemContainerView()
{
    // Unbind comes first because it relies on the observed list to learn whether the host may
    // still be touched.
    Unbind();
    DetachObserver();
}

// Looks for the host's address among the observed elements and never dereferences it, so the
// question can be asked after the host is gone. m_host itself stays set until Unbind, which is why
// a null test alone is not enough.
bool ItemContainerView::Alive() const
{
    return m_host != nullptr && Contains(GetObservedElements(), m_host);
}

// Returns false for a null host before anything is observed or filled. Any earlier binding is
// undone first, and that also drops the item listeners, so they must be added again after a
// rebind.
bool ItemContainerView::Bind(InstanceID container, std::uint32_t slotKind, UIElement* host, UIElementID slotChildId,
                             UIElementID tabsId, std::uint32_t viewKind)
{
    // Both tests are needed: a Bind with an invalid container id leaves IsBound false but the host
    // set and observed.
    if (IsBound() || m_host != nullptr) Unbind();
    m_container = container;
    m_slotKind = slotKind;
    m_host = host;
    m_slotChildId = slotChildId;
    m_viewKind = viewKind;
    if (host == nullptr) return false;
    // The host is observed from the start, so that its destruction reaches the view whatever
    // happens next.
    host->AddObserver(this);
    UIElement* slotHost = host->FindDescendant(slotChildId);
    // IsA decides the mode for the whole binding. With a list, slot n is list item n-1 and m_slots
    // stays empty; otherwise m_slotList is null and m_slots holds the slots named by kSlotIds.
    m_slotList = slotHost != nullptr ? static_cast<UIElement_ListBox*>(slotHost->IsA(kListClass)) : nullptr;
    if (m_slotList != nullptr) {
        m_slotList->SetDropPredicate(&ItemContainerView::AcceptsDrag);
    } else if (slotHost != nullptr) {
        PropertyValue ids, entry;
        std::uint32_t count = 0;
        if (slotHost->GetProperty(kSlotIds, ids) && ids.GetArraySize(count))
            for (std::uint32_t i = 0; i < count; ++i)
                if (ids.GetArrayElement(i, entry))
                    if (ItemSlotElement* slot = AsSlot(slotHost->FindDescendant(IdOf(entry)))) {
                        slot->SetDropPredicate(&ItemContainerView::AcceptsDrag);
                        m_slots.push_back(slot);
                    }
    }
    // Runs before the item count is read below, since for an empty list this is the step that
    // creates the items.
    FillSlots();
    WorldEntity* entity = GetEntityByInstanceID(container);
    // The host stays observed and the slots stay as filled. Both listening flags are still false,
    // so Unbind will not try to remove listeners that were never added.
    if (entity == nullptr) return false;

    // Without tab entries one page holds every slot.
    const auto items = m_slotList != nullptr ? static_cast<std::uint32_t>(m_slotList->GetItemCount()) : 0u;
    // Defaults that BuildTabs replaces when it finds tab entries. A list of 30 items starts as 1
    // tab of 30 slots; an empty list, or fixed slots, starts with 0 tabs.
    m_tabCount = items > 0 ? 1 : 0;
    m_slotsPerTab = items;
    BuildTabs(tabsId != 0 ? host->FindDescendant(tabsId) : nullptr);

    // Must follow the slot and tab setup: each present item arrives through OnChildAdded, and
    // PlaceItem would find no slot for it any earlier.
    if (HierarchyComponent* contents = GetHierarchyComponent(entity)) {
        // The container's present items come through at once.
        m_contentsListened = true;
        contents->AddChildListener(this);
    }
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    m_quantityListened = true;
    // Item listeners may have run during the steps above, so the host is checked again before the
    // list is used.
    if (m_slotList != nullptr && Alive()) m_slotList->ScrollToRow(0);
    return true;
}

// In list mode this creates the slots; in fixed mode it only prepares the ones the panel already
// has.
void ItemContainerView::FillSlots()
{
    if (m_slotList != nullptr) {
        // A list that already has items is kept as it is, so no second set of slots is appended.
        if (m_slotList->GetItemCount() > 0) return;
        WorldEntity* entity = GetEntityByInstanceID(m_container);
        // A container that cannot be found counts as 0 slots, which leaves the list empty.
        const std::uint32_t count = entity != nullptr ? ContainerServices().SlotCount(entity, m_slotKind) : 0;
        std::uint32_t style = 0;
        m_slotList->GetEnumProperty(kSlotStyle, style);
        UIElementID id = 0;
        // The list's style picks which element of the layout is made, for example style 2 gives
        // kStyle2Slot. A missing or different style makes no slots.
        switch (style) {
        case 1: id = kStyle1Slot; break;
        case 2: id = kStyle2Slot; break;
        case 3: id = kStyle3Slot; break;
        default: return;
        }
        const StringInfo label = gameui::ReadTextProperty(m_slotList);
        for (std::uint32_t i = 0; i < count; ++i) {
            UIElement* made = ContainerServices().CreateSlot(kSlotLayout, id);
            ItemSlotElement* slot = AsSlot(made);
            if (slot == nullptr) {
                // The element is of another class, or null. It has no parent yet, so it is deleted
                // here; deleting null does nothing.
                delete made;
                continue;
            }
            slot->SetText(label);
            slot->SetBackgroundFlag(true);
            slot->SetBoundToId(m_container);
            // A new slot holds no item, so in these view kinds it starts hidden. PlaceItem shows
            // it when an item arrives.
            if (HidesEmpty()) slot->SetVisible(false);
            // Once appended, the slot is left to the list. A refused slot still has no owner and
            // would leak without the delete.
            if (!m_slotList->AppendItem(slot)) delete slot;
        }
        return;
    }
    for (ItemSlotElement* slot : m_slots) {
        StringInfo label;
        // Fixed slots each carry their own label, unlike made slots, which share the list's. A
        // slot without the property keeps its present text.
        if (slot->GetStringInfoProperty(kSlotLabel, label)) slot->SetText(label);
        slot->SetBackgroundFlag(true);
        slot->SetBoundToId(m_container);
    }
}

// Collects buttons and pages in entry order, so that one index names a tab in both arrays. Without
// a description or a tab array it returns early and the defaults set by Bind stay.
void ItemContainerView::BuildTabs(UIElement* description)
{
    PropertyValue tabs, entry;
    std::uint32_t count = 0;
    if (description == nullptr || !description->GetProperty(kTabs, tabs) || !tabs.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!tabs.GetArrayElement(i, entry)) continue;
        const std::uint32_t buttonId = MemberId(entry, kTabButton), pageId = MemberId(entry, kTabPage);
        if (UIElement* button = buttonId != 0 ? m_host->FindDescendant(buttonId) : nullptr) {
            // The size before the push is the index this button is about to get. m_currentTab is 0
            // after Unbind, so the first button found starts selected.
            button->SetBoolProperty(kSelected, m_tabButtons.size() == m_currentTab);
            m_tabButtons.push_back(button);
        }
        if (UIElement* page = pageId != 0 ? m_host->FindDescendant(pageId) : nullptr) {
            // Pages start hidden; RefreshTabButtons below shows those whose tab is full.
            page->SetVisible(false);
            m_tabPages.push_back(page);
        }
    }
    if (count == 0) return;
    // A description whose buttons were all missing gives 0 tabs: no slot range is a tab's then.
    m_tabCount = static_cast<std::uint32_t>(m_tabButtons.size());
    const auto items = m_slotList != nullptr ? static_cast<std::uint32_t>(m_slotList->GetItemCount()) : 0u;
    // Whole-number division: 80 items over 4 buttons gives 20 slots a tab. The zero test guards
    // the division.
    m_slotsPerTab = m_tabCount != 0 ? items / m_tabCount : 0;
    RefreshTabButtons();
}

// Can be called at any time, also when nothing is bound. The container id is cleared only after it
// has served to find the contents listener.
void ItemContainerView::Unbind()
{
    // Dropped first, so no item listener is called while the view is taken apart.
    m_itemListeners.clear();
    // Only an open prompt is withdrawn: request 0 names none.
    if (m_requestId != 0) {
        std::uint32_t request = m_requestId;
        ECM_Game15::SendNotice_100000B3(&request);
    }
    m_requestId = 0;
    m_pendingSlot = 0;
    if (m_quantityListened) ECM_Game15::Unsubscribe(ECM_Game15::kId_100001F2, this);
    m_quantityListened = false;
    // Taken once before RemoveObserver, because Alive depends on the host being in the observed
    // list and the slot clearing further down still needs the answer.
    const bool alive = Alive();
    if (alive) m_host->RemoveObserver(this);
    if (m_contentsListened)
        if (WorldEntity* entity = GetEntityByInstanceID(m_container))
            if (HierarchyComponent* contents = GetHierarchyComponent(entity)) contents->RemoveChildListener(this);
    m_contentsListened = false;
    m_container = kInvalidEntityInstanceID;
    m_slotKind = 0;
    // Items are kept by id, so one that no longer exists is simply not found and skipped.
    for (InstanceID id : m_watched)
        if (WorldEntity* item = GetEntityByInstanceID(id)) {
            EntityProperties::RemoveListener(item, kSlotPlace, this);
            EntityProperties::RemoveListener(item, kItemOwner, this);
            StopListening(AsNoticeEntity(item));
        }
    m_watched.clear();
    // The slots live in the host's tree: they are touched only while it exists.
    if (alive) {
        // Items of a list are removed from it, so a later Bind fills it again for its own
        // container. Fixed slots belong to the panel and are only emptied.
        if (m_slotList != nullptr)
            m_slotList->ClearItems();
        else
            for (ItemSlotElement* slot : m_slots) slot->ClearSlot();
    }
    m_slotList = nullptr;
    m_slots.clear();
    m_tabButtons.clear();
    m_tabPages.clear();
    m_tabCount = m_slotsPerTab = m_currentTab = 0;
    m_slotChildId = 0;
    m_host = nullptr;
}

// Null and repeated listeners are ignored, so a listener is told once per event. The view does not
// own them and has no call to remove a single one: each must live until Unbind.
void ItemContainerView::AddItemListener(ItemContainerItemListener* listener)
{
    if (listener != nullptr && !Contains(m_itemListeners, listener)) m_itemListeners.push_back(listener);
}

// Appends to out without clearing it. Fixed slots are not covered: with no list, or with the host
// gone, nothing is added.
void ItemContainerView::CollectSlotItemIds(std::vector<InstanceID>& out) const
{
    UIElement_ListBox* list = GetSlotList();
    if (list == nullptr) return;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
        if (ItemSlotElement* slot = AsSlot(list->GetItem(i))) out.push_back(slot->GetItemId());
}

void ItemContainerView::CollectItemIds(std::vector<InstanceID>& out) const
{
    std::vector<InstanceID> all;
    CollectSlotItemIds(all);
    for (InstanceID id : all)
        if (id != kInvalidEntityInstanceID) out.push_back(id);
}

// ---- Slots ----------------------------------------------------------------------------------------

std::vector<ItemSlotElement*> ItemContainerView::AllSlots() const
{
    // The stored slot pointers are given out only while the host is still observed; otherwise the
    // result is empty.
    if (!Alive()) return {};
    if (m_slotList == nullptr) return m_slots;
    std::vector<ItemSlotElement*> out;
    for (std::int32_t i = 0; i < m_slotList->GetItemCount(); ++i)
        if (ItemSlotElement* slot = AsSlot(m_slotList->GetItem(i))) out.push_back(slot);
    return out;
}

ItemSlotElement* ItemContainerView::SlotNumbered(std::uint32_t number) const
{
    // 0 means "no slot" and would also wrap around in number - 1 below.
    if (number == 0 || !Alive()) return nullptr;
    if (m_slotList != nullptr)
        return number <= static_cast<std::uint32_t>(m_slotList->GetItemCount())
                   ? AsSlot(m_slotList->GetItem(static_cast<std::int32_t>(number - 1)))
                   : nullptr;
    // Fixed slots are matched by the number in their own property and not by their position. The
    // kind bits are masked off and the first match wins.
    for (ItemSlotElement* slot : m_slots)
        if ((ElementPlace(slot) & kSlotMask) == number) return slot;
    return nullptr;
}

ItemSlotElement* ItemContainerView::SlotShowing(InstanceID item) const
{
    // Empty slots report the invalid id, so without this test a search for it would find the first
    // empty slot.
    if (item == kInvalidEntityInstanceID) return nullptr;
    for (ItemSlotElement* slot : AllSlots())
        if (slot->GetItemId() == item) return slot;
    return nullptr;
}

// Succeeds when the item's place names this view's kind and an existing slot. Kind and number
// share one word: 0x30000005 in a view of kind 0x30000000 means slot 5. The kind is compared
// without shifting, so m_slotKind must hold it in the top four bits.
bool ItemContainerView::PlaceItem(WorldEntity* item)
{
    if (item == nullptr || !IsBound()) return false;
    const std::uint32_t place = ItemBits(item, kSlotPlace);
    if ((place & kKindMask) == 0 || (place & kKindMask) != m_slotKind) return false;
    ItemSlotElement* slot = SlotNumbered(place & kSlotMask);
    if (slot == nullptr) return false;
    bool shown = true;
    if (HidesEmpty()) {
        // The script is asked only in the view kinds that hide empty slots; other views show each
        // placed item.
        const std::uint32_t answer = ContainerServices().ShowAnswer(GetEntityByInstanceID(m_container), item);
        shown = answer != kNotShownA && answer != kNotShownB;
    }
    // The id is set even when the slot stays hidden, so the slot counts as taken and the item
    // counts as placed.
    slot->SetItemId(item->instanceID);
    slot->SetVisible(shown);
    // Filling a slot can make its tab full, which swaps that tab's button for its page.
    RefreshTabButtons();
    return true;
}

// Searches by the item shown and not by the item's place property, which may already hold the new
// place when this is called.
bool ItemContainerView::UnplaceItem(InstanceID item)
{
    ItemSlotElement* slot = SlotShowing(item);
    if (slot == nullptr) return false;
    slot->ClearSlot();
    if (HidesEmpty()) slot->SetVisible(false);
    RefreshTabButtons();
    return true;
}

// ---- Items ----------------------------------------------------------------------------------------

void ItemContainerView::TellAdded(WorldEntity* item)
{
    WorldEntity* container = GetEntityByInstanceID(m_container);
    // A copy: a listener may add another while it is told.
    const std::vector<ItemContainerItemListener*> listeners = m_itemListeners;
    for (ItemContainerItemListener* listener : listeners) listener->OnContainerItemAdded(container, item);
}

void ItemContainerView::TellRemoved(WorldEntity* item)
{
    WorldEntity* container = GetEntityByInstanceID(m_container);
    const std::vector<ItemContainerItemListener*> listeners = m_itemListeners;
    for (ItemContainerItemListener* listener : listeners) listener->OnContainerItemRemoved(container, item);
}

void ItemContainerView::Watch(WorldEntity* item)
{
    // The insert doubles as the test for a repeat, so an item's listeners are registered once
    // however often it is reported.
    if (!m_watched.insert(item->instanceID).second) return;
    EntityProperties::AddListener(item, kSlotPlace, this, false);
    EntityProperties::AddListener(item, kItemOwner, this, false);
    ECM_Physics::SubscribeToSource(AsNoticeEntity(item), ECM_Physics::kId_0000001F, this);
}

void ItemContainerView::Unwatch(WorldEntity* item)
{
    // Items that were never watched, or were already released, stop here, which keeps removal
    // matched to registration.
    if (m_watched.erase(item->instanceID) == 0) return;
    EntityProperties::RemoveListener(item, kSlotPlace, this);
    EntityProperties::RemoveListener(item, kItemOwner, this);
    StopListening(AsNoticeEntity(item));
}

void ItemContainerView::OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t)
{
    if (container == nullptr || container->instanceID != m_container || item == nullptr ||
        !ContainerServices().IsGameObject(item))
        return;
    // Told for each game object entering the container, before placing it and whether or not it
    // gets a slot here.
    TellAdded(item);
    PlaceItem(item);
    // Also done when placing failed: an item of another slot kind may later be given a place in
    // this view, and that is noticed through its properties.
    Watch(item);
}

void ItemContainerView::OnChildRemoved(WorldEntity* container, WorldEntity* item)
{
    if (container == nullptr || container->instanceID != m_container || item == nullptr ||
        !ContainerServices().IsGameObject(item))
        return;
    TellRemoved(item);
    UnplaceItem(item->instanceID);
    Unwatch(item);
}

void ItemContainerView::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* item = FromNoticeEntity(source);
    if (item == nullptr) return;
    // A destroyed item leaves its slot and the watched set here. The item listeners are not called
    // on this path.
    UnplaceItem(item->instanceID);
    Unwatch(item);
}

// Compares the view before and after placing the item anew. A move from slot 3 to slot 7 is shown
// both times, so nobody is told; a change to another kind was shown and no longer is, so listeners
// hear a removal.
void ItemContainerView::OnItemPropertyChanged(WorldEntity* item, PropertyID id)
{
    if (item == nullptr || (id != kSlotPlace && id != kItemOwner) || m_watched.count(item->instanceID) == 0) return;
    // Must come before PlaceItem, or the item would be shown in its old and its new slot at once.
    const bool was = UnplaceItem(item->instanceID);
    const bool is = PlaceItem(item);
    if (was && !is) TellRemoved(item);
    if (is && !was) TellAdded(item);
}

void ItemContainerView::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // Adding, changing and removing share one handler because only the property's id is taken from
    // the value; the place itself is read from the item again.
    OnItemPropertyChanged(static_cast<WorldEntity*>(owner), value.GetPropertyID());
}

void ItemContainerView::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    OnItemPropertyChanged(static_cast<WorldEntity*>(owner), newValue.GetPropertyID());
}

void ItemContainerView::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    OnItemPropertyChanged(static_cast<WorldEntity*>(owner), value.GetPropertyID());
}

// ---- Drops ----------------------------------------------------------------------------------------

bool ItemContainerView::AcceptsDrag(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    std::uint32_t type = 0;
    std::int32_t own = 0;
    // The last test asks only whether the property can be read. The number in own is not looked
    // at, so a value of 0 refuses the drag too.
    return element != nullptr && element->GetEnumProperty(kShortcutType, type) && type == kItemShortcut &&
           !element->GetIntProperty(kOwnDrag, own);
}

// A button and its page give the same index, so a drop or a selection on either means the same
// tab. Null and unknown elements give -1.
std::int32_t ItemContainerView::TabIndexOf(const UIElement* element) const
{
    if (element == nullptr) return -1;
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i)
        if (m_tabButtons[i] == element) return static_cast<std::int32_t>(i);
    for (std::size_t i = 0; i < m_tabPages.size(); ++i)
        if (m_tabPages[i] == element) return static_cast<std::int32_t>(i);
    return -1;
}

// Returns a slot number and not an index. With 80 items and 4 tabs, tab 2 covers items 40 to 59;
// if item 40 holds something and item 41 is empty, the answer is 42. A tab index of m_tabCount or
// more searches the whole list.
std::uint32_t ItemContainerView::FirstEmptySlotOfTab(std::uint32_t tab) const
{
    UIElement_ListBox* list = GetSlotList();
    if (list == nullptr) return 0;
    const auto items = static_cast<std::uint32_t>(list->GetItemCount());
    std::uint32_t first = 0, end = items;
    if (tab < m_tabCount) {
        // m_tabCount is not 0 here, so the division is sound.
        first = tab * (items / m_tabCount);
        end = first + m_slotsPerTab;
    }
    if (end > items) return 0;
    for (std::uint32_t i = first; i < end; ++i) {
        ItemSlotElement* slot = AsSlot(list->GetItem(static_cast<std::int32_t>(i)));
        // An item that is not a slot ends the search with "none", since numbers are list positions
        // and the range cannot be relied on.
        if (slot == nullptr) return 0;
        if (slot->GetItemId() == kInvalidEntityInstanceID) return i + 1;
    }
    return 0;
}

int ItemContainerView::HandleMessage(UIMessage& message)
{
    // Every path answers "not handled", so acting on a message here does not claim it.
    if (!Alive() || !IsBound()) return kUINotHandled;
    if (message.type == kDropMessage) {
        // The drop message carries the input router's drop record, not an element: the dragged
        // element is its proxy.
        const auto* record = UIDropRecord::Of(message);
        HandleDrop(message.targetId, message.target, record != nullptr ? record->proxy : nullptr);
        return kUINotHandled;
    }
    if (message.type == kTabMessage) SelectTab(message.target);
    return kUINotHandled;
}

// Finds the target slot's number, then either moves at once or opens a quantity prompt and leaves
// the move to RecvNotice_100001F2.
void ItemContainerView::HandleDrop(UIElementID receiverId, UIElement* target, UIElement* dragged)
{
    const bool split = ContainerServices().IsShiftHeld();
    if (dragged == nullptr || !Alive() || !IsBound()) return;
    // The id must not be 0, or an unset child id would match a receiver without an id.
    bool onSlots = receiverId == m_slotChildId && m_slotChildId != 0;
    for (ItemSlotElement* slot : m_slots) onSlots = onSlots || (receiverId != 0 && slot->GetElementID() == receiverId);
    // Slots take precedence; tabs are considered only when the receiver is not a slot.
    const std::int32_t tab = onSlots ? -1 : TabIndexOf(target);
    if (!onSlots && tab < 0) return;
    std::uint64_t item = kInvalidEntityInstanceID;
    if (!dragged->GetInstanceIDProperty(kDraggedItem, item) || item == kInvalidEntityInstanceID) return;

    std::uint32_t number = 0;
    if (m_slotList != nullptr && tab < 0) {
        UIElement* under = m_slotList->ItemAtPointer();
        const std::int32_t index = under != nullptr ? m_slotList->IndexOfItem(under) : -1;
        // Turns a list index into a slot number: index 4 becomes slot 5. With no item under the
        // pointer the number is 0 and the drop ends without a request.
        number = index >= 0 ? static_cast<std::uint32_t>(index) + 1 : 0;
    } else if (m_slotList != nullptr) {
        // A drop on a tab goes to its first empty slot; a full tab gives 0 and nothing is moved.
        number = FirstEmptySlotOfTab(static_cast<std::uint32_t>(tab));
    } else {
        number = ElementPlace(target) & kSlotMask;
    }
    // Kept in a member because the quantity notice brings back the request, the item and the
    // quantity, but no slot.
    m_pendingSlot = number;
    if (number == 0) return;
    std::uint32_t request = 0;
    QuantityDialogs* dialogs = split ? GetQuantityDialogs() : nullptr;
    // Without Shift, without dialogs, or when the prompt declines, control falls through to the
    // plain move below.
    if (dialogs != nullptr && dialogs->PromptStackSplit(item, request)) {
        // The move waits for the quantity (0x100001F2).
        m_requestId = request;
        return;
    }
    // A plain move passes 0 as the last argument, where a split passes the chosen quantity.
    ContainerServices().RequestMove(m_container, m_slotKind, item, m_pendingSlot, 0);
    m_pendingSlot = 0;
}

void ItemContainerView::RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity)
{
    // Answers to other requests are ignored. Request 0 is refused separately, because m_requestId
    // is also 0 while no prompt is open.
    if (request == 0 || request != m_requestId) return;
    m_requestId = 0;
    if (m_pendingSlot != 0) ContainerServices().RequestMove(m_container, m_slotKind, item, m_pendingSlot, quantity);
    m_pendingSlot = 0;
}

// ---- Tabs -----------------------------------------------------------------------------------------

void ItemContainerView::SelectTab(UIElement* element)
{
    const std::int32_t index = TabIndexOf(element);
    if (index < 0 || !Alive()) return;
    // The selected mark sits on whichever of the pair is on screen: the button while the tab has
    // room, otherwise the page.
    UIElement* current = nullptr;
    if (m_currentTab < m_tabButtons.size() && m_tabButtons[m_currentTab]->IsVisible())
        current = m_tabButtons[m_currentTab];
    else if (m_currentTab < m_tabPages.size())
        current = m_tabPages[m_currentTab];
    if (current == nullptr || current == element) return;
    current->SetBoolProperty(kSelected, false);
    m_currentTab = static_cast<std::uint32_t>(index);
    element->SetBoolProperty(kSelected, true);
    // With 0 tabs nothing is a tab's range: the scroll is skipped.
    if (m_slotList != nullptr && m_tabCount != 0 && m_currentTab <= m_tabCount)
        m_slotList->ScrollToRow(static_cast<std::int32_t>(m_currentTab) * (m_slotList->GetRowCount() /
                                                                           static_cast<std::int32_t>(m_tabCount)));
}

void ItemContainerView::RefreshTabButtons()
{
    // Both arrays are indexed by the same i below, so they must be equally long; otherwise
    // visibility is left alone.
    if (m_tabButtons.empty() || m_tabButtons.size() != m_tabPages.size() || !Alive()) return;
    for (std::size_t i = 0; i < m_tabButtons.size(); ++i) {
        const auto tab = static_cast<std::uint32_t>(i);
        // The range test comes first because FirstEmptySlotOfTab would search the whole list for
        // an index beyond the tabs.
        const bool full = tab < m_tabCount && FirstEmptySlotOfTab(tab) == 0;
        m_tabButtons[i]->SetVisible(!full);
        m_tabPages[i]->SetVisible(full);
    }
}
