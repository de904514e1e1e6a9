/*
 * Mirrors the player's backpack as a vector of owned item objects and turns inventory notices into
 * script events. Notices only append change records; Update later applies them through AddItemAt,
 * RemoveItemAt and MoveItem, which alter the slots and then tell the script. AddItemAt asks the
 * game what a slot holds at that moment, so a record names a position and not an item. Drops run
 * the other way: PrepareDrop checks the position and stores the target slot, then the game is
 * asked to move the item, at once or when a split prompt is answered. The slots do not change on a
 * drop itself, only when the resulting notices come back.
 */
#include "plugin/bindings/gameplay/items/BackpackNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/properties/PropertyAccessorBindings.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "plugin/runtime/ScriptEvents.h"

namespace {

// A slot array no game sends: the size property is checked against it before anything grows.
constexpr std::uint32_t kMaxBackpackSlots = 4096;

} // namespace

// Without a local player at this moment no size listener is taken, and none is added later, so the
// object then never follows the size property.
BackpackNative::BackpackNative()
{
    for (std::uint32_t id : {ECM_Game04::kId_100003B5, ECM_Game04::kId_10000184, ECM_Game04::kId_10000021})
        ECM_Game04::Subscribe(id, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D4, this);
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        ECM_Physics::SubscribeToSource(NoticeEntityOf(player), ECM_Physics::kId_0000001F, this);
        EntityProperties::AddListener(player, kBackpackSizeProperty, this, false);
        // Pointer and id are remembered together: the pointer tells whether a notice comes from
        // this entity, and the pair finds the entity again later.
        m_sizeSource = player;
        GetLocalPlayerID(m_sizeSourceId);
        m_subscribed = true;
    }
    // Has to come last, because ReadSize looks the player up through the id and pointer stored
    // above.
    ReadSize();
}

BackpackNative::~BackpackNative()
{
    // The flag is already false if the entity announced its end through RecvNotice_0000001F, and
    // then this block must not run.
    if (m_subscribed) {
        // The entity is looked up again instead of using the stored pointer directly, since it may
        // be gone by now.
        if (WorldEntity* player = FindRememberedEntity(m_sizeSourceId, m_sizeSource)) {
            ECM_Physics::UnsubscribeFromSource(NoticeEntityOf(player), ECM_Physics::kId_0000001F, this);
            EntityProperties::RemoveListener(player, kBackpackSizeProperty, this);
        }
        m_subscribed = false;
    }
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100003D4, this);
    DetachAll();
    // The word travels as an object that lives for the call.
    ECM_Game15::SendNotice_100000B3(reinterpret_cast<NoticeObject*>(&m_splitRequest));
    // Cleared only after the notice, which was given the address of this member and not a copy of
    // its value.
    m_splitRequest = 0;
    for (ItemNative*& item : m_items) ReleaseHeld(item);
    m_items.clear();
    // The request was made with this object's pointer, so it has to be withdrawn before the object
    // is gone.
    if (m_updateRequested) RequestGameplayUpdate(this, false);
}

void BackpackNative::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // Only the pointer value is compared. A notice from another entity, or one arriving after the
    // watch has ended, changes nothing.
    if (!m_subscribed || reinterpret_cast<WorldEntity*>(source) != m_sizeSource) return;
    // Its notice source and property store go with it: nothing is left to remove.
    m_subscribed = false;
    m_sizeSource = nullptr;
    m_sizeSourceId = kInvalidEntityInstanceID;
}

ItemNative* BackpackNative::GetItem(std::int32_t index) const
{
    // Slots count from 1 and the vector from 0: with 30 slots, index 1 reads element 0, index 30
    // reads element 29, and 0 or 31 gives null.
    if (index < 1 || index > GetSize()) return nullptr;
    return m_items[static_cast<std::size_t>(index - 1)];
}

void BackpackNative::ReadSize()
{
    std::int32_t size = 0;
    WorldEntity* player = FindRememberedEntity(m_sizeSourceId, m_sizeSource);
    // If the player is not found, or the property is unreadable or negative, the slots stay as
    // they are instead of being emptied.
    if (player != nullptr && ReadKindProperty<PropertyValueKind::Int32>(player, kBackpackSizeProperty, size) && size >= 0)
        SetSize(static_cast<std::uint32_t>(size));
}

void BackpackNative::SetSize(std::uint32_t size)
{
    // The cap bounds the allocation and also the number of game queries the fill loop below can
    // make.
    if (size > kMaxBackpackSlots) size = kMaxBackpackSlots;
    const std::uint32_t old = static_cast<std::uint32_t>(m_items.size());
    if (size == old) return;
    if (size < old) {
        // Slots cut off by a smaller size release their items without an ItemRemoved event. The
        // release must come before the resize, which would drop the pointers and leak the
        // references.
        for (std::uint32_t i = size; i < old; ++i) ReleaseHeld(m_items[i]);
        m_items.resize(size);
        return;
    }
    // The vector grows first because AddItemAt refuses a slot beyond its size. Going from 30 to 45
    // slots leaves the first 30 untouched and then asks the game about slots 31 to 45.
    m_items.resize(size, nullptr);
    for (std::uint32_t slot = old + 1; slot <= size; ++slot) AddItemAt(slot);
}

void BackpackNative::RaiseSlotEvent(const RefString& name, std::uint32_t index, ItemNative* item) const
{
    RunEventWork([&] {
        // Without a live script object there is nobody to tell. The callers have their own slot
        // changes to make, which do not depend on this return.
        if (!GetWeakSelf().HasEntry()) return;
        ScriptState* state = GetScriptState();
        if (item != nullptr) ScriptObjectOf(state, item);
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        const LuaRef object = item != nullptr ? item->GetScriptObject() : LuaRef();
        // An empty slot or an item without a script object gives Item as nil, so a handler has to
        // allow for that and go by Index.
        if (object.IsEmpty())
            args.Index(LuaValue("Item")).SetValue(LuaValue());
        else
            args.Index(LuaValue("Item")).SetRef(object);
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index));
        FireScriptEvent(name, GetWeakSelf(), args);
    });
}

void BackpackNative::AddItemAt(std::uint32_t slot)
{
    static const RefString kEvent("ItemAdded");
    // Only an empty slot is filled. A second kAdded record for the same slot therefore neither
    // replaces the item nor raises a second event.
    if (slot < 1 || slot > m_items.size() || m_items[slot - 1] != nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    // The game is asked for the slot's present content. If the item has already left again since
    // the record was queued, nothing is added and no event is raised.
    if (player == nullptr || !GetGamePluginQueries().QueryBackpackItem(player, slot, id, definition)) return;
    if (id == kInvalidEntityInstanceID || !IsPluginFeatureEnabled(kItemFeature)) return;
    auto* item = new ItemNative(id, definition);
    // The new object's own reference becomes the slot's.
    item->PinScriptObject();
    // The slot is filled before the event, so a handler that calls GetItem with the event's Index
    // finds the new item.
    m_items[slot - 1] = item;
    RaiseSlotEvent(kEvent, slot, item);
}

void BackpackNative::RemoveItemAt(std::uint32_t slot)
{
    static const RefString kEvent("ItemRemoved");
    if (slot < 1 || slot > m_items.size() || m_items[slot - 1] == nullptr) return;
    // The event comes while the slot still holds the old item, so GetItem called from the handler
    // returns that item although the event's Item is nil.
    RaiseSlotEvent(kEvent, slot, nullptr);
    ReleaseHeld(m_items[slot - 1]);
    // Another item may have taken the slot since the removal was queued, so the slot is asked
    // about again and may raise ItemAdded right after. This needs ReleaseHeld to have left the
    // slot null, since AddItemAt skips a filled one.
    AddItemAt(slot);
}

void BackpackNative::MoveItem(std::uint32_t from, std::uint32_t to)
{
    static const RefString kEvent("ItemMoved");
    const auto size = static_cast<std::uint32_t>(m_items.size());
    // Stays null when the source is out of range or empty. The target slot is then emptied, and
    // the event carries no Item.
    ItemNative* moved = nullptr;
    if (from >= 1 && from <= size) {
        moved = m_items[from - 1];
        // The source is emptied before the target is read. With from equal to to, say 4 and 4, the
        // target then reads as empty, the item goes back into slot 4 and nothing is released.
        m_items[from - 1] = nullptr;
    }
    // A target outside the slot array is an empty slot that keeps nothing: the item leaves.
    ItemNative* gone = moved;
    if (to >= 1 && to <= size) {
        // From here gone is the item that was in the target slot, or null. Moving slot 3 to an
        // occupied slot 5 puts the item of 3 into 5 and releases the one that was in 5.
        gone = m_items[to - 1];
        m_items[to - 1] = moved;
    }
    // With no script object the event is skipped, but the reference of the item that lost its
    // place still has to be given back.
    if (!GetWeakSelf().HasEntry()) {
        ReleaseHeld(gone);
        return;
    }
    // A displaced item is not part of the event and can go now; an item that left the backpack is
    // still needed for the event below.
    if (gone != moved) ReleaseHeld(gone);
    RunEventWork([&] {
        ScriptState* state = GetScriptState();
        if (moved != nullptr) ScriptObjectOf(state, moved);
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("OldIndex")).SetInt(static_cast<std::int32_t>(from));
        args.Index(LuaValue("NewIndex")).SetInt(static_cast<std::int32_t>(to));
        const LuaRef object = moved != nullptr ? moved->GetScriptObject() : LuaRef();
        // Unlike RaiseSlotEvent, the key is simply left out when there is no item; a script reads
        // nil in both cases.
        if (!object.IsEmpty()) args.Index(LuaValue("Item")).SetRef(object);
        FireScriptEvent(kEvent, GetWeakSelf(), args);
    });
    // An item that left is let go after its event, which hands it to the script.
    if (gone == moved) ReleaseHeld(gone);
}

void BackpackNative::QueueChange(const Change& change)
{
    // Taken before the push, so that only the first record of a batch asks for an update and later
    // ones join it.
    const bool first = m_changes.empty();
    m_changes.push_back(change);
    if (first && !m_updateRequested) {
        m_updateRequested = true;
        RequestGameplayUpdate(this, true);
    }
}

void BackpackNative::Update()
{
    // A handler may queue more: those wait for the next update.
    std::deque<Change> changes;
    // Swapping empties the member queue, so records queued by a handler go into a fresh batch and
    // the loop below walks a container nobody else changes.
    changes.swap(m_changes);
    if (m_updateRequested) {
        // Reset before any handler runs. A change queued by a handler then makes its own request;
        // withdrawing afterwards would cancel that request and leave the change waiting.
        m_updateRequested = false;
        RequestGameplayUpdate(this, false);
    }
    // The object must outlive handlers that drop the script's last hold on it.
    AddRef();
    for (const Change& change : changes) {
        switch (change.kind) {
        case kAdded: AddItemAt(change.first); break;
        case kRemoved: RemoveItemAt(change.first); break;
        case kMoved: MoveItem(change.first, change.second); break;
        default: break;
        }
    }
    // May destroy the object if a handler dropped the last other reference, so no member can be
    // touched after this.
    Release();
}

void BackpackNative::OnUpdateRequest(std::uint32_t kind, std::uintptr_t)
{
    if (kind == kGameplayUpdateKind) Update();
}

void BackpackNative::OnItemCreated(InstanceID item, std::uint32_t slot)
{
    // An item created outside any container is remembered, so that its later move into the
    // backpack can be told apart from other moves that start at container 0.
    if (SlotContainerOf(slot) == 0) m_pendingItems.insert(item);
}

void BackpackNative::OnItemMoved(InstanceID item, std::uint32_t oldSlot, std::uint32_t newSlot)
{
    const std::uint32_t oldContainer = SlotContainerOf(oldSlot), newContainer = SlotContainerOf(newSlot);
    // The first move ends the pending state wherever it leads, so an item that goes elsewhere
    // first is not taken for a new one later.
    const bool pending = m_pendingItems.erase(item) != 0;
    // A move from 0x40000003 to 0x40000007 stays in the backpack and queues kMoved with 3 and 7.
    // Coming from another container it queues kAdded with 7, and leaving for one it queues
    // kRemoved with 3.
    if (oldContainer == kBackpackContainer && newContainer == kBackpackContainer)
        QueueChange({kMoved, SlotPositionOf(oldSlot), SlotPositionOf(newSlot)});
    else if ((pending || oldContainer != 0) && newContainer == kBackpackContainer)
        QueueChange({kAdded, SlotPositionOf(newSlot), 0});
    else if (oldContainer == kBackpackContainer)
        QueueChange({kRemoved, SlotPositionOf(oldSlot), 0});
}

void BackpackNative::OnItemRemoved(InstanceID item)
{
    // The item is searched by id among the slots as they stand now, and the record stores the
    // position counted from 1. An item in no slot queues nothing.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i] != nullptr && m_items[i]->GetInstanceID() == item) {
            QueueChange({kRemoved, static_cast<std::uint32_t>(i + 1), 0});
            break;
        }
    }
    m_pendingItems.erase(item);
}

void BackpackNative::RecvNotice_100003B5(std::uint64_t item, std::uint32_t oldSlot, std::uint32_t newSlot)
{
    OnItemMoved(item, oldSlot, newSlot);
}

void BackpackNative::RecvNotice_10000184(std::uint64_t item, NoticeObject*, std::int32_t, NoticeObject*)
{
    OnItemRemoved(item);
}

void BackpackNative::RecvNotice_10000021(std::uint64_t item, std::uint32_t, std::uint32_t slot, std::uint32_t,
                                         std::uint32_t, std::uint32_t)
{
    OnItemCreated(item, slot);
}

void BackpackNative::OnSizePropertyChanged()
{
    // The slots are adjusted first, so a handler of SizeChanged reads the new size. When the
    // backpack grows, the ItemAdded events of the new slots come before SizeChanged.
    ReadSize();
    static const RefString kEvent("SizeChanged");
    FireEvent(kEvent);
}

void BackpackNative::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kBackpackSizeProperty) OnSizePropertyChanged();
}

void BackpackNative::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kBackpackSizeProperty) OnSizePropertyChanged();
}

// --- Drops -------------------------------------------------------------------------------------

namespace {

// Opens the split prompt for item; the new request's id when one opened, else 0.
std::uint32_t OpenSplitPrompt(InstanceID item)
{
    std::uint32_t request = 0;
    QuantityDialogs* dialogs = GetQuantityDialogs();
    // Zero covers both no dialogs and a prompt that did not open; MoveItem takes it as the sign to
    // move the item without asking.
    return dialogs != nullptr && dialogs->PromptStackSplit(item, request) ? request : 0;
}

} // namespace

bool BackpackNative::PrepareDrop(std::int32_t position, WorldEntity*& player, InstanceID& target)
{
    if (position <= 0 || position > GetSize()) {
        RaiseDropError(*this, "Drag and Drop failed! Trying to place item out of bounds!");
        return false;
    }
    player = GetLocalPlayerEntity();
    if (player == nullptr) {
        RaiseDropError(*this, "Drag and Drop failed! Unable to get the player!");
        return false;
    }
    target = kInvalidEntityInstanceID;
    DID definition = InvalidDID;
    // A failed query is no error here: the slot counts as empty, which is a valid place to drop
    // on.
    if (!GetGamePluginQueries().QueryBackpackItem(player, static_cast<std::uint32_t>(position), target, definition))
        target = kInvalidEntityInstanceID;
    // Position 5 becomes 0x40000005. It is kept in a member because the answer to a split prompt
    // arrives later and carries no slot.
    m_dropSlot = static_cast<std::uint32_t>(position) | kBackpackContainer;
    return true;
}

void BackpackNative::MoveItem(ItemNative& item, InstanceID target, WorldEntity* player, bool split)
{
    const InstanceID id = item.GetInstanceID();
    WorldEntity* source = GetLiveEntityByInstanceID(id);
    if (source == nullptr) return RaiseDropError(*this, "Drag and Drop failed! Source item not found!");
    GamePluginQueries& game = GetGamePluginQueries();
    if (!game.IsItemEntity(source)) return RaiseDropError(*this, "Drag and Drop failed! Trying to drag in a non-item!");
    // A drop onto itself does nothing.
    if (target == id) return;
    // Placed after the checks, so a refused drop or a drop onto itself leaves an open prompt and
    // its request alone.
    WithdrawSplit();
    // With a prompt open, the move waits for RecvNotice_100001F2. If no split was asked for or no
    // prompt opened, m_splitRequest stays 0 and the item moves at once.
    if (split && (m_splitRequest = OpenSplitPrompt(id)) != 0) return;
    InstanceID playerId = kInvalidEntityInstanceID;
    GetLocalPlayerID(playerId);
    game.MoveItemToBackpack(player, id, playerId, m_dropSlot, 0);
}

void BackpackNative::WithdrawSplit()
{
    // The notice receives the address of m_splitRequest, so the member must keep its value until
    // the call returns.
    if (m_splitRequest != 0) ECM_Game15::SendNotice_100000B3(reinterpret_cast<NoticeObject*>(&m_splitRequest));
    m_splitRequest = 0;
    m_splitBankItem = false;
}

void BackpackNative::RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t, NoticeObject*,
                                         std::uint64_t)
{
    // Zero means no request, so it must not match an idle m_splitRequest. The flag keeps this
    // answer apart from the one for ordinary items, which RecvNotice_100001F2 takes.
    if (request == 0 || request != m_splitRequest || !m_splitBankItem) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Cleared before the game is called, so that a repeated answer for the same request no longer
    // matches.
    m_splitRequest = 0;
    m_splitBankItem = false;
    InstanceID playerId = kInvalidEntityInstanceID;
    GetLocalPlayerID(playerId);
    GetGamePluginQueries().TakeBankItem(item, m_bankContainer, EntityTarget(m_bankStorageKind, m_bankStorage), playerId,
                                        m_dropSlot);
}

void BackpackNative::RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity)
{
    if (request == 0 || request != m_splitRequest || m_splitBankItem) return;
    // Without the player's entity the answer waits: the request stays for a later one.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_splitRequest = 0;
    InstanceID playerId = kInvalidEntityInstanceID;
    GetLocalPlayerID(playerId);
    GetGamePluginQueries().MoveItemToBackpack(player, item, playerId, m_dropSlot, quantity);
}

void BackpackNative::PerformItemDrop(ItemNative* item, std::int32_t position, bool split)
{
    if (item == nullptr) return RaiseDropError(*this, "Drag and Drop failed! Item is invalid!");
    WorldEntity* player = nullptr;
    InstanceID target = kInvalidEntityInstanceID;
    if (!PrepareDrop(position, player, target)) return;
    MoveItem(*item, target, player, split);
}

void BackpackNative::PerformShortcutDrop(ShortcutNative* shortcut, std::int32_t position, bool split)
{
    if (shortcut == nullptr) return RaiseDropError(*this, "Drag and Drop failed! Invalid shortcut info!");
    WorldEntity* player = nullptr;
    InstanceID target = kInvalidEntityInstanceID;
    if (!PrepareDrop(position, player, target)) return;
    const PropertyCollection& data = shortcut->GetProperties();
    GamePluginQueries& game = GetGamePluginQueries();
    switch (shortcut->GetType()) {
    case kShortcutDecoration: {
        std::uint32_t decoration = 0;
        if (!data.GetEnum(kShortcutDecorationProperty, decoration))
            return RaiseDropError(*this, "Drag and Drop failed! Invalid decoration item info!");
        // An empty slot receives the decoration as such, while an occupied one applies it to the
        // item lying there.
        if (target == kInvalidEntityInstanceID)
            game.PlaceDecoration(decoration, m_dropSlot);
        else
            game.PlaceDecorationOn(decoration, target);
        return;
    }
    case kShortcutBankItem: {
        static constexpr const char* kInvalid = "Drag and Drop failed! Invalid bank item info!";
        std::uint64_t bankItem = kInvalidEntityInstanceID, storage = kInvalidEntityInstanceID;
        std::uint64_t container = kInvalidEntityInstanceID;
        std::uint32_t kind = 0;
        data.GetInstanceID(kShortcutBankItemProperty, bankItem);
        if (bankItem == kInvalidEntityInstanceID) return RaiseDropError(*this, kInvalid);
        data.GetEnum(kShortcutStorageKindProperty, kind);
        data.GetInstanceID(kShortcutStorageProperty, storage);
        // The stored item is addressed by its storage's kind and id together, so either one
        // missing ends the drop. The container is not checked and is passed on as read.
        if (kind == 0 || storage == kInvalidEntityInstanceID) return RaiseDropError(*this, kInvalid);
        data.GetInstanceID(kShortcutContainerProperty, container);
        WithdrawSplit();
        std::uint32_t request = 0;
        QuantityDialogs* dialogs = split ? GetQuantityDialogs() : nullptr;
        // Only an opened prompt with a nonzero request waits for an answer, since 0 stands for no
        // request. Otherwise the item is taken directly below.
        if (dialogs != nullptr && dialogs->PromptBankItemSplit(data, EntityTarget(kind, storage), container, request) && request != 0) {
            m_splitRequest = request;
            m_splitBankItem = true;
            // The prompt's answer brings the item but not its origin as used here, so container,
            // kind and storage are kept for RecvNotice_100003D4.
            m_bankContainer = container;
            m_bankStorageKind = kind;
            m_bankStorage = storage;
            return;
        }
        InstanceID playerId = kInvalidEntityInstanceID;
        GetLocalPlayerID(playerId);
        game.TakeBankItem(bankItem, container, EntityTarget(kind, storage), playerId, m_dropSlot);
        return;
    }
    case kShortcutItem: {
        ItemNative* item = shortcut->GetItem();
        if (item == nullptr) return RaiseDropError(*this, "Drag and Drop failed! Item is invalid!");
        MoveItem(*item, target, player, split);
        return;
    }
    default:
        // Other shortcut types end quietly without a script error, but m_dropSlot has already been
        // set by PrepareDrop.
        return;
    }
}
