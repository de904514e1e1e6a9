/*
 * Shows the items of one container in a list of slots and turns drops on those slots into move
 * requests. Bind records the container, has the slots built, then watches and places each child.
 * Afterwards the child and property callbacks keep the slots in step through AddItem, RemoveItem
 * and FollowItem. A drop runs from HandleMessage through HandleDrop to a script request, and the
 * slots follow when the callbacks report the change. m_slotByItem and m_slotByKey hold plain
 * pointers, so a slot that leaves the list has to leave them too.
 */
#include "game/client/ui/blocks/lists/ItemContainerList.h"

#include <iterator>

#include "core/log/LogSystem.h"
#include "core/string/RefWString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

// An item's watch is the game UI's shared three-property watch.
static_assert(ItemContainerList::kItemPlace == gameui::kWatchA1 && ItemContainerList::kItemOwner == gameui::kWatchA2 &&
              ItemContainerList::kNewItemFlag == gameui::kWatchA3);

// Reads a bitfield property of either width and keeps the low 32 bits, so a 64-bit 0x100000005
// reads as 5. A null item, an absent property and a value of another type all give 0, which
// callers take as no place.
std::uint32_t ItemBits(WorldEntity* item, PropertyID id)
{
    PropertyValue value(id);
    if (item == nullptr || !EntityProperties::Inq(item, id, value)) return 0;
    std::uint32_t bits32 = 0;
    if (value.GetBitfield32(bits32)) return bits32;
    std::uint64_t bits64 = 0;
    return value.GetBitfield64(bits64) ? static_cast<std::uint32_t>(bits64) : 0;
}

namespace {

std::uint32_t PlacesEveryItem(InstanceID, WorldEntity*)
{
    return 0;
}

ContainerItemShownCheck g_shownCheck = &PlacesEveryItem;

} // namespace

// Returns the check used until now, so a caller can restore it; null puts the built-in one back.
// The check is shared by all lists of this kind.
ContainerItemShownCheck SetContainerItemShownCheck(ContainerItemShownCheck check)
{
    ContainerItemShownCheck previous = g_shownCheck;
    g_shownCheck = check != nullptr ? check : &PlacesEveryItem;
    return previous;
}

bool HasContainerItemShownCheck()
{
    return g_shownCheck != nullptr && g_shownCheck != &PlacesEveryItem;
}

ItemContainerList::ItemContainerList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc) {}

ItemContainerList::~ItemContainerList()
{
    Reset();
}

// The members are set first, because the slot building and AddItem below read them. When the
// container's entity is not found, the slots are still built, but nothing is listened to or
// subscribed.
void ItemContainerList::Bind(InstanceID container, std::uint32_t kind, bool extraNotice, std::uint32_t mode)
{
    m_container = container;
    m_kind = kind;
    m_extraNotice = extraNotice;
    m_mode = mode;
    std::uint32_t target = 0;
    m_filterTarget = GetEnumProperty(kFilterTarget, target) && target != 0 ? FindDescendant(target) : nullptr;
    SetDropPredicate(&ItemContainerList::AcceptsDropOn);
    // The slots must exist before the contents are placed, since AddItem fails for an item whose
    // slot has no element.
    RefreshContents();
    WorldEntity* holder = GetEntityByInstanceID(container);
    if (holder == nullptr) return;
    if (HierarchyComponent* hierarchy = GetHierarchyComponent(holder)) {
        hierarchy->AddChildListener(this);
        m_listening = true;
        // The ids are copied out first, so the child map is no longer being walked while items are
        // watched and placed.
        std::vector<InstanceID> contents;
        const HierarchyComponent::ChildMap& children = hierarchy->GetChildren();
        for (auto it = children.Begin(); it != children.End(); ++it) contents.push_back(it->value.id);
        for (InstanceID id : contents)
            if (WorldEntity* item = GetEntityByInstanceID(id)) {
                WatchItem(item);
                AddItem(item);
            }
    }
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D4, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    if (extraNotice) ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
}

// Ends what Bind began. m_container is cleared last, because the listener removal above it still
// finds the holder by that id. The holder may already be gone, so each lookup is tested.
void ItemContainerList::Reset()
{
    m_pendingDrop = 0;
    m_pendingSlot = 0;
    DetachAll();
    if (m_container != kInvalidEntityInstanceID) DropContainerListeners(*this, m_container);
    if (m_listening)
        if (WorldEntity* holder = GetEntityByInstanceID(m_container))
            if (HierarchyComponent* hierarchy = GetHierarchyComponent(holder)) hierarchy->RemoveChildListener(this);
    m_listening = false;
    m_filterTarget = nullptr;
    m_container = kInvalidEntityInstanceID;
}

void ItemContainerList::WatchItem(WorldEntity* item)
{
    gameui::WatchThreeProperties(item, this, this);
}

void ItemContainerList::UnwatchItem(WorldEntity* item)
{
    gameui::UnwatchThreeProperties(item, this, static_cast<ECM_Physics*>(this));
}

void ItemContainerList::OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t)
{
    if (container == nullptr || container->instanceID != m_container || item == nullptr) return;
    // Watched even if AddItem then refuses it: an item of another kind or slot range can later
    // change its place, and FollowItem brings it in.
    WatchItem(item);
    AddItem(item);
}

void ItemContainerList::OnChildRemoved(WorldEntity* container, WorldEntity* item)
{
    if (container == nullptr || container->instanceID != m_container || item == nullptr) return;
    UnwatchItem(item);
    RemoveItem(item);
}

// Does the same clean-up as OnChildRemoved but without comparing containers; for an item no slot
// shows, RemoveItem just returns false.
void ItemContainerList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* item = FromNoticeEntity(source);
    if (item == nullptr) return;
    UnwatchItem(item);
    RemoveItem(item);
}

// A kind of 0 is refused before the comparison, so an item without a place does not belong even to
// a list whose own kind is 0.
bool ItemContainerList::Belongs(WorldEntity* item) const
{
    const std::uint32_t place = ItemBits(item, kItemPlace);
    return (place & kKindMask) != 0 && (place & kKindMask) == (m_kind & kKindMask) && HasSlot(place & kSlotMask);
}

// Brings the display in line with the item's present place. An item going from slot 3 to slot 5 is
// removed, because slot 5's element is not the one showing it, and then added again. If it leaves
// the range it is only removed, and if its slot is unchanged nothing happens.
void ItemContainerList::FollowItem(WorldEntity* item)
{
    ItemSlotElement* shown = FindSlotOfItem(item->instanceID);
    const bool belongs = Belongs(item);
    if (shown != nullptr && (!belongs || GetSlotElement(ItemBits(item, kItemPlace) & kSlotMask) != shown))
        RemoveItem(item);
    // Looked up again rather than reusing shown, because the removal above may just have dropped
    // the item from the map.
    if (belongs && FindSlotOfItem(item->instanceID) == nullptr) AddItem(item);
}

void ItemContainerList::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // The new value also stands in for the old one, which OnPropertyChanged does not read.
    OnPropertyChanged(owner, value, value);
}

void ItemContainerList::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    auto* item = static_cast<WorldEntity*>(owner);
    if (item == nullptr) return;
    const PropertyID id = value.GetPropertyID();
    if (id == kItemPlace || id == kItemOwner) {
        FollowItem(item);
        return;
    }
    bool flagged = false;
    // A newly set flag matters only while the list is off screen; it then shows the filter target,
    // provided the item's slot number lies in this list's range.
    if (id == kNewItemFlag && !IsVisibleOnScreen() && value.GetBool(flagged) && flagged && m_filterTarget != nullptr &&
        HasSlot(ItemBits(item, kItemPlace) & kSlotMask))
        ShowFilterTarget(true);
}

// Only place and owner are followed here; losing the new-item flag leaves the filter target as it
// is.
void ItemContainerList::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    auto* item = static_cast<WorldEntity*>(owner);
    if (item != nullptr && (value.GetPropertyID() == kItemPlace || value.GetPropertyID() == kItemOwner))
        FollowItem(item);
}

void ItemContainerList::ShowFilterTarget(bool shown)
{
    if (m_filterTarget != nullptr) m_filterTarget->SetVisible(shown);
}

// Finds the first filled slot in list order whose item name matches, and shows the filter target
// exactly when there is one. No slot is hidden.
UIElement* ItemContainerList::ApplyFilter(const RefWString& filter)
{
    // An empty filter leaves the filter target's visibility untouched.
    if (filter.IsEmpty()) return nullptr;
    UIElement* found = nullptr;
    for (std::int32_t i = 0; i < GetItemCount() && found == nullptr; ++i) {
        auto* slot = dynamic_cast<ItemSlotElement*>(GetItem(i));
        if (slot == nullptr || slot->IsEmpty()) continue;
        const RefWString name = slot->GetItemName().GetText(false);
        if (TextMatchesFilter(&filter, &name)) found = slot;
    }
    ShowFilterTarget(found != nullptr);
    return found;
}

void ItemContainerList::RecvNotice_1000047F(NoticeObject* filter)
{
    // The raiser hands the text as its StringInfo.
    if (filter != nullptr) ApplyFilter(static_cast<const StringInfo*>(filter)->GetText(false));
}

// This notice and 0x100003D4 both report a finished drop; OnDropCompleted picks out the one this
// list waits for by its drop id.
void ItemContainerList::RecvNotice_100001F2(std::uint32_t dropId, std::uint64_t item, std::uint32_t extra)
{
    OnDropCompleted(item, extra, dropId);
}

void ItemContainerList::RecvNotice_100003D4(std::uint32_t dropId, std::uint64_t item, std::uint32_t extra,
                                            NoticeObject*, std::uint64_t)
{
    OnDropCompleted(item, extra, dropId);
}

UIElement* ItemContainerList::RemoveItem(UIElement* item)
{
    // Forgotten before the base lets the element go, so neither map is left pointing to a slot
    // outside the list.
    ForgetSlot(item);
    return UIElement_ListBox::RemoveItem(item);
}

bool ItemContainerList::ClearItems()
{
    m_slotByItem.clear();
    m_slotByKey.clear();
    return UIElement_ListBox::ClearItems();
}

// Both maps are keyed by something other than the slot, so they are searched by value. The walk
// goes on after a hit, because one slot may stand under several keys.
void ItemContainerList::ForgetSlot(UIElement* slot)
{
    for (auto it = m_slotByItem.begin(); it != m_slotByItem.end();)
        it = static_cast<UIElement*>(it->second) == slot ? m_slotByItem.erase(it) : std::next(it);
    for (auto it = m_slotByKey.begin(); it != m_slotByKey.end();)
        it = it->second == slot ? m_slotByKey.erase(it) : std::next(it);
}

// A repeated key points to the new slot from then on; the earlier slot stays in the list but no
// longer has that key.
void ItemContainerList::MapKeySlot(std::uint32_t key, UIElement* slot)
{
    m_slotByKey[key] = slot;
    AppendItem(slot);
}

// Turns the key map round and walks the list, so the keys come out in display order and items
// without a key are left out. The result refers to a buffer that the next call refills; copy it to
// keep it.
const std::vector<std::uint32_t>& ItemContainerList::GetItemOrder() const
{
    std::unordered_map<const UIElement*, std::uint32_t> keyOfSlot;
    for (const auto& entry : m_slotByKey) keyOfSlot.emplace(entry.second, entry.first);
    m_itemOrder.clear();
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (auto it = keyOfSlot.find(GetItem(i)); it != keyOfSlot.end()) m_itemOrder.push_back(it->second);
    return m_itemOrder;
}

ItemSlotElement* ItemContainerList::FindSlotOfItem(InstanceID item) const
{
    auto it = m_slotByItem.find(item);
    return it == m_slotByItem.end() ? nullptr : it->second;
}

// A key whose element cannot be created is passed over, so fewer slots than keys may result.
void ItemContainerList::BuildKeySlots(const std::vector<std::uint32_t>& keys)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    for (std::uint32_t key : keys) {
        UIElement* slot = manager->CreateElementFromMappedLayout(nullptr, kKeySlotLayoutKey, kKeySlotElement);
        if (slot == nullptr) continue;
        slot->SetFlags2(kF2Tooltip, true);
        // The background flag is what lets the player drag the slot's item by its icon.
        if (auto* itemSlot = dynamic_cast<ItemSlotElement*>(slot)) itemSlot->SetBackgroundFlag(true);
        MapKeySlot(key, slot);
    }
}

void ItemContainerList::AdoptKeySlot(std::uint32_t key, UIElement* slot)
{
    if (slot == nullptr) return;
    MapKeySlot(key, slot);
}

UIElement* ItemContainerList::FindKeySlot(std::uint32_t key) const
{
    auto it = m_slotByKey.find(key);
    return it == m_slotByKey.end() ? nullptr : it->second;
}

// Places an item in the slot its place property names. It returns false without changing a slot
// when the kind differs, the shown check refuses, the number is out of range, or the element is no
// item slot.
bool ItemContainerList::AddItem(WorldEntity* item)
{
    if (item == nullptr) return false;
    const std::uint32_t place = ItemBits(item, kItemPlace);
    if ((place & kKindMask) == 0 || (place & kKindMask) != (m_kind & kKindMask)) return false;
    if (ShowsOnlyOccupied()) {
        // Asked only in lists that show nothing but occupied slots; elsewhere the check has no
        // say.
        const std::uint32_t answer = g_shownCheck(m_container, item);
        if (answer == kNotPlacedA || answer == kNotPlacedB) return false;
    }
    const std::uint32_t slotNumber = place & kSlotMask;
    if (!HasSlot(slotNumber)) return false;
    UIElement* element = GetSlotElement(slotNumber);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element) : nullptr;
    if (slot == nullptr) return false;
    // An item already there is remembered as the one below: if B arrives in A's slot, the slot
    // shows B, and RemoveItem of B brings A back. Only one item is remembered. Adding the item
    // already shown leaves the memory alone.
    if (slot->GetItemId() != kInvalidEntityInstanceID && slot->GetItemId() != item->instanceID)
        slot->SetInstanceIDProperty(kItemBelow, slot->GetItemId());
    if (slot->GetItemId() != kInvalidEntityInstanceID) m_slotByItem.erase(slot->GetItemId());
    slot->SetItemId(item->instanceID);
    m_slotByItem[item->instanceID] = slot;
    if (ShowsOnlyOccupied()) slot->SetVisible(true);
    return true;
}

// Asks the slots themselves instead of m_slotByItem, so the answer rests on what each slot shows
// now.
ItemSlotElement* ItemContainerList::SlotShowing(InstanceID item) const
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i) {
        auto* slot = dynamic_cast<ItemSlotElement*>(GetItem(i));
        if (slot != nullptr && slot->GetItemId() == item) return slot;
    }
    return nullptr;
}

bool ItemContainerList::RemoveItem(WorldEntity* item)
{
    if (item == nullptr) return false;
    ItemSlotElement* slot = SlotShowing(item->instanceID);
    if (slot == nullptr) return false;
    m_slotByItem.erase(item->instanceID);
    std::uint64_t below = kInvalidEntityInstanceID;
    if (!slot->GetInstanceIDProperty(kItemBelow, below) || below == kInvalidEntityInstanceID) {
        slot->ClearSlot();
    } else {
        // The item below takes over, and its map entry, erased when it was covered, is made again.
        // The memory is then cleared so it is not restored a second time.
        slot->SetItemId(below);
        m_slotByItem[below] = slot;
        slot->SetInstanceIDProperty(kItemBelow, kInvalidEntityInstanceID);
    }
    if (ShowsOnlyOccupied()) slot->SetVisible(false);
    return true;
}

// Checks a move and passes it to the scripts; no slot is touched here. A missing player or item,
// or an item already in the target place, ends it silently.
void RequestContainerItemMove(InstanceID container, std::uint32_t kind, InstanceID itemId, std::uint32_t slot,
                              std::uint32_t extra)
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* item = GetLiveEntityByInstanceID(itemId);
    if (player == nullptr || item == nullptr) return;
    // The target has the form of the item's place property, kind bits and slot bits in one value,
    // so the two can be compared directly.
    const std::uint32_t target = kind | slot;
    const std::uint32_t place = ItemBits(item, ItemContainerList::kItemPlace);
    const InstanceID parent = GetParentEntityID(item);
    if (parent == container && place == target) return;
    // The allowed places must contain every bit of the target: a target of binary 0110 passes with
    // 1110 but not with 0100. A refused move does not fall through to the general request.
    if ((kind & ItemContainerList::kPlayerSlotKindBit) != 0) {
        // Slots of the player's own kind: only its own items, and only into a place they allow.
        if (parent == player->instanceID && (ItemBits(item, ItemContainerList::kAllowedPlaces) & target) == target)
            InvokeEntityScript_092E_0005(player, itemId, static_cast<std::int32_t>(target),
                                         static_cast<std::int32_t>(extra));
        return;
    }
    InvokeEntityScript_092E_000F(player, itemId, container, static_cast<std::int32_t>(target),
                                 static_cast<std::int32_t>(extra));
}

void ItemContainerList::MoveItem(InstanceID itemId, std::uint32_t targetSlot, std::uint32_t extra)
{
    // Tested before the pending slot is cleared, so a move that cannot start leaves it in place.
    if (GetLocalPlayerEntity() == nullptr || GetLiveEntityByInstanceID(itemId) == nullptr) return;
    m_pendingSlot = 0;
    RequestContainerItemMove(m_container, m_kind, itemId, targetSlot, extra);
}

// Asks for a banked object to be moved into this list. The request names where the object lies,
// through storage and bankContainer, and the target as this list's kind combined with the slot.
void ItemContainerList::MoveBankItem(InstanceID object, std::uint32_t targetSlot, const EntityTarget& storage,
                                     InstanceID bankContainer)
{
    // The banked object is no live entity of the world: only the player is needed.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_pendingSlot = 0;
    InvokeScript_0A02_0006(object, bankContainer, storage, player->instanceID,
                           static_cast<std::int32_t>(m_kind | targetSlot), 0);
}

void ItemContainerList::OnDropCompleted(InstanceID item, std::uint32_t extra, std::uint32_t dropId)
{
    // 0 means no drop is pending; without that test a notice with id 0 would match an idle list.
    if (dropId == 0 || dropId != m_pendingDrop) return;
    MoveItem(item, m_pendingSlot, extra);
    m_pendingDrop = 0;
}

// Types 8 and 10 are accepted without an item id, while type 2 also needs a valid one. Any element
// that carries the own-drag value is refused, whichever type it has.
bool ItemContainerList::AcceptsDrop(UIElement* dragged) const
{
    if (dragged == nullptr) return false;
    std::uint32_t type = 0;
    if (!dragged->GetEnumProperty(kShortcutType, type) || (type != 2 && type != 8 && type != 10)) return false;
    std::int32_t own = 0;
    if (dragged->GetIntProperty(kOwnDragValue, own)) return false;
    if (type == 8 || type == 10) return true;
    std::uint64_t item = kInvalidEntityInstanceID;
    return dragged->GetInstanceIDProperty(kDraggedItem, item) && item != kInvalidEntityInstanceID;
}

// Gives AcceptsDrop the form the drop predicate needs. The untyped pointer must have been made
// from a UIElement pointer, as the cast back cannot check it. The const is cast away only because
// AcceptsDrop takes a plain pointer; it just reads properties.
bool ItemContainerList::AcceptsDropOn(const void* dragged, const UIElement& list)
{
    const auto* self = dynamic_cast<const ItemContainerList*>(&list);
    return self != nullptr && self->AcceptsDrop(static_cast<UIElement*>(const_cast<void*>(dragged)));
}

int ItemContainerList::HandleMessage(UIMessage& message)
{
    // Takes drops on the list itself or on its direct children, and only while a container is
    // bound; all else goes to the base.
    if (message.type == uimsg::kDrop && message.param1 != 0 && m_container != kInvalidEntityInstanceID &&
        (message.target == this || (message.target != nullptr && message.target->GetParent() == this))) {
        // The drop message carries the input router's drop record, not an element: the dragged
        // element is its proxy, and the drag came from this list when its source (the dragged
        // element's parent) is the list or lies in it.
        const auto* record = UIDropRecord::Of(message);
        const bool fromThisList =
            record->source != nullptr && (record->source == this || record->source->IsDescendantOf(this));
        HandleDrop(DropSlotUnderPointer(message.target), record->proxy, fromThisList);
        return kUIHandled;
    }
    return UIElement_ListBox::HandleMessage(message);
}

UIElement* ItemContainerList::DropSlotUnderPointer(UIElement* target)
{
    if (UIElement* under = ItemAtPointer()) return under;
    // While a drag holds the pointer the list is not told the pointer is inside it, so the slot
    // under the pointer is found from the pointer's position.
    if (UIElementManager* manager = GetUIElementManager(); manager != nullptr && manager->GetInputServices() != nullptr) {
        std::int32_t sx = 0, sy = 0, lx = 0, ly = 0;
        manager->GetInputServices()->GetCursor(sx, sy);
        ScreenToLocal(sx, sy, lx, ly);
        if (UIElement* under = ItemAtPoint(lx, ly)) return under;
    }
    // The message's own target is the last resort. The list itself is no slot, so it becomes null.
    return target != this ? target : nullptr;
}

// Sorts a drop by the dragged element's shortcut type: 8 in view mode 5 is a placement, 10 a
// banked object, and the rest are moved by item id. Type 8 in another view mode also takes that
// last path.
void ItemContainerList::HandleDrop(UIElement* target, UIElement* dragged, bool fromThisList)
{
    if (dragged == nullptr) return;
    const std::uint32_t slotId = SlotIdOfElement(target);
    // Keeps the pending drop id and records the slot beside it, so a later OnDropCompleted knows
    // where the item goes.
    SetPendingDrop(GetPendingDrop(), slotId);
    if (slotId == 0) return;
    std::uint32_t kind = 0;
    if (!dragged->GetEnumProperty(kShortcutType, kind)) kind = 0;
    if (kind == 8 && GetViewMode() == 5) {
        if (GetContainerKind() != kSecondKind) return;
        std::uint32_t value = 0;
        if (!dragged->GetEnumProperty(kPlacementValue, value)) value = 0;
        UIElement* element = GetSlotElement(slotId | kSecondKind);
        auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element) : nullptr;
        // An occupied slot is named to the script by the item in it, an empty one by its slot id.
        const bool swap = slot != nullptr && slot->GetItemId() != kInvalidEntityInstanceID;
        const bool taken = swap ? InvokeScript_07A6_0058(static_cast<std::int32_t>(value), slot->GetItemId())
                                : InvokeScript_07A6_002D(static_cast<std::int32_t>(value), static_cast<std::int32_t>(slotId));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "ItemContainerList 0x%08X: a placement's item (slot kind %u) dropped on slot 0x%08X, %s (%s)\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(value),
                         static_cast<unsigned>(slotId), swap ? "swapped with its item" : "taken back",
                         taken ? "the script took it" : "the script refused it");
        return;
    }
    if (kind == 10) {
        // A banked object: it is named by the storage it lies in (kind and owner) and the bank
        // container it was dragged from; the bank itself moves it.
        std::uint64_t object = kInvalidEntityInstanceID, owner = kInvalidEntityInstanceID;
        std::uint64_t bankContainer = kInvalidEntityInstanceID;
        std::uint32_t placement = 0;
        if (!dragged->GetInstanceIDProperty(kPlacedObject, object) || object == kInvalidEntityInstanceID) return;
        // Object, kind and owner are all required, as the storage cannot be named without them;
        // the bank container may be missing and is then passed as the invalid id.
        if (!dragged->GetEnumProperty(kPlacedKind, placement) || placement == 0) return;
        if (!dragged->GetInstanceIDProperty(kPlacedOwner, owner) || owner == kInvalidEntityInstanceID) return;
        const EntityTarget storage(placement, owner);
        if (!dragged->GetInstanceIDProperty(kPlacedContainer, bankContainer)) bankContainer = kInvalidEntityInstanceID;
        // An object dragged out of this same list is not requested again if AcceptsDrop would take
        // it.
        if (fromThisList && AcceptsDrop(dragged)) return;
        MoveBankItem(object, slotId & kSlotMask, storage, bankContainer);
        return;
    }
    std::uint64_t item = kInvalidEntityInstanceID;
    if (!dragged->GetInstanceIDProperty(kDraggedItem, item) || item == kInvalidEntityInstanceID) return;
    // A type 2 drag with a valid item that began in this list ends here. A drag without a shortcut
    // type is not accepted by AcceptsDrop, so it goes on to MoveItem and can change slots within
    // the list.
    if (fromThisList && AcceptsDrop(dragged)) return;
    MoveItem(item, slotId & kSlotMask, 0);
}
