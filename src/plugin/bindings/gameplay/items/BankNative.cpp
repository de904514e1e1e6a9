/*
 * Keeps a list of script items parallel to the records of a storage source and reports its changes
 * as script events. The constructor registers the object with the source and builds the list, the
 * OnStorage functions then keep it in step, and the destructor takes the registration back.
 * Element i stands for record i, so entries that cannot be shown stay as null elements instead of
 * being skipped. PerformShortcutDrop turns a dragged shortcut into a deposit, a transfer from
 * another storage or a change of chest. When a quantity prompt opens, the m_split and m_transfer
 * members hold the drop until one of the two answer notices completes it.
 */
#include "plugin/bindings/gameplay/items/BankNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "plugin/bindings/gameplay/items/BackpackNative.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// None while items are not allowed or for an entry without an item: the list keeps an empty
// element for it.
BankItemNative* MakeBankItem(const BankStorageSource& source, const GameStorageItemRecord& record)
{
    // The callers store the null too. Skipping it would shift later elements against the source's
    // records, whose positions the OnStorage functions use.
    if (!IsPluginFeatureEnabled(kItemFeature) || record.id == kInvalidEntityInstanceID) return nullptr;
    auto* item =
        new BankItemNative(record.id, record.definition, record.properties, source.GetItemOwnerName(record.id));
    // The new object's own reference becomes the storage's.
    item->PinScriptObject();
    return item;
}

} // namespace

BankNative::BankNative(std::uint32_t classKey, BankStorageSource* source) : m_classKey(classKey), m_source(source)
{
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100003D4, this);
    // The notices are subscribed either way, so the destructor can unsubscribe without asking
    // whether there was a source.
    if (m_source == nullptr) return;
    m_source->AddBankObject(this);
    // Set before the list is built, so the availability check at the end of OnStorageContentsReset
    // finds no difference and raises no event for the starting state.
    m_available = m_source->IsAvailable();
    OnStorageContentsReset();
}

BankNative::~BankNative()
{
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game15::Unsubscribe(ECM_Game15::kId_100003D4, this);
    // The source was given this object's pointer, so it has to forget it before the object is
    // gone. A source that is set must therefore still exist here.
    if (m_source != nullptr) m_source->RemoveBankObject(this);
    ReleaseItems();
}

void BankNative::ReleaseItems()
{
    // The list holds one reference for each item. Null elements are passed along too, so
    // ReleaseHeld has to accept them.
    for (BankItemNative*& item : m_items) ReleaseHeld(item);
    m_items.clear();
}

std::int32_t BankNative::GetCapacity() const
{
    // Reads 0 while the bank is unavailable, although the items themselves stay in the list.
    return m_available && m_source != nullptr ? static_cast<std::int32_t>(m_source->GetCapacity()) : 0;
}

RefWString BankNative::GetChestName(std::uint32_t chest)
{
    // Chests count from 0, unlike list positions. A number that is too large raises a script error
    // if there is a script state, and the returned name is empty.
    if (chest >= kStorageChestCount) {
        if (ScriptState* state = GetScriptState()) state->RaiseError("%s", kInvalidChestMessage);
        return RefWString();
    }
    return m_source != nullptr ? m_source->GetChestName(chest) : RefWString();
}

BankItemNative* BankNative::GetItem(std::int32_t index) const
{
    // Positions count from 1: index 1 reads element 0. Null can also come back inside the range,
    // for an entry that has no item object.
    if (index < 1 || index > GetCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index - 1)];
}

void BankNative::Raise(const RefString& name, std::uint32_t index, std::uint32_t newIndex, BankItemNative* item) const
{
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        ScriptObjectOf(GetScriptState(), item);
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        // A newIndex of 0 selects the form with a single Index, which the added and removed events
        // use.
        if (newIndex == 0) {
            args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index));
        } else {
            args.Index(LuaValue("OldIndex")).SetInt(static_cast<std::int32_t>(index));
            args.Index(LuaValue("NewIndex")).SetInt(static_cast<std::int32_t>(newIndex));
        }
        const LuaRef object = item != nullptr ? item->GetScriptObject() : LuaRef();
        // For a null element the event is still raised with its position, only without an Item
        // key.
        if (!object.IsEmpty()) args.Index(LuaValue("Item")).SetRef(object);
        FireScriptEvent(name, GetWeakSelf(), args);
    });
}

void BankNative::RaiseItemAdded(std::uint32_t index, BankItemNative* item) const
{
    static const RefString kEvent("ItemAdded");
    Raise(kEvent, index, 0, item);
}

void BankNative::RaiseItemRemoved(std::uint32_t index, BankItemNative* item) const
{
    static const RefString kEvent("ItemRemoved");
    Raise(kEvent, index, 0, item);
}

void BankNative::RaiseItemMoved(std::uint32_t oldIndex, std::uint32_t newIndex, BankItemNative* item) const
{
    static const RefString kEvent("ItemMoved");
    Raise(kEvent, oldIndex, newIndex, item);
}

void BankNative::OnStorageContentsReset()
{
    // The whole list is rebuilt, so even unchanged records get new objects. Item objects a script
    // kept from before are no longer elements of this list.
    ReleaseItems();
    if (m_source != nullptr)
        for (const GameStorageItemRecord& record : m_source->GetRecords()) m_items.push_back(MakeBankItem(*m_source, record));
    static const RefString kRefreshed("ItemsRefreshed");
    // One ItemsRefreshed stands for the whole rebuild, with no ItemAdded for the single entries.
    // It is raised after the list is filled, so handlers read the new content.
    FireEvent(kRefreshed);
    FireEvent(GetBankStorageEventName(BankStorageEvent::CountChanged));
    OnStorageAvailabilityChanged();
}

void BankNative::OnStorageItemAdded(std::uint32_t index)
{
    // Only the entry that extends the list; any other position is not this list's.
    if (m_source == nullptr || index != m_items.size() || index >= m_source->GetRecords().size()) return;
    BankItemNative* item = MakeBankItem(*m_source, m_source->GetRecords()[index]);
    m_items.push_back(item);
    // Read after the push, the size is the new entry's position counted from 1: index 4 is
    // reported as 5.
    RaiseItemAdded(static_cast<std::uint32_t>(m_items.size()), item);
    FireEvent(GetBankStorageEventName(BankStorageEvent::CountChanged));
}

void BankNative::OnStorageItemRemoved(std::uint32_t index)
{
    if (index >= m_items.size()) return;
    BankItemNative* item = m_items[index];
    // Erased before the event, so a handler already sees the shorter list, and GetItem at the
    // reported Index gives the following entry, if there is one.
    m_items.erase(m_items.begin() + index);
    RaiseItemRemoved(index + 1, item);
    FireEvent(GetBankStorageEventName(BankStorageEvent::CountChanged));
    // The local pointer still carries the list's reference, so the item lives through both events
    // and is released only here.
    ReleaseHeld(item);
}

void BankNative::OnStorageCapacityChanged()
{
    if (m_source == nullptr) return;
    const std::vector<GameStorageItemRecord>& records = m_source->GetRecords();
    const std::size_t wanted = records.size();
    // Only the number of entries is compared, not their identity. Shrinking from 10 to 8 reports
    // the removals from the end, as Index 10 and then 9.
    while (m_items.size() > wanted) {
        BankItemNative* item = m_items.back();
        RaiseItemRemoved(static_cast<std::uint32_t>(m_items.size()), item);
        // Popped only after the event, because the reported Index is the size before the removal.
        // A handler therefore still finds the entry in the list, unlike in OnStorageItemRemoved.
        m_items.pop_back();
        ReleaseHeld(item);
    }
    while (m_items.size() < wanted) {
        // The current size is the index of the first record that has no element yet, which keeps
        // both lists in the same order.
        BankItemNative* item = MakeBankItem(*m_source, records[m_items.size()]);
        m_items.push_back(item);
        RaiseItemAdded(static_cast<std::uint32_t>(m_items.size()), item);
    }
    FireEvent(GetBankStorageEventName(BankStorageEvent::CapacityChanged));
}

void BankNative::OnStorageAvailabilityChanged()
{
    const bool available = m_source != nullptr && m_source->IsAvailable();
    // Comparing with the stored value makes repeated calls harmless: the event comes only when the
    // state really differs.
    if (available == m_available) return;
    m_available = available;
    FireEvent(GetBankStorageEventName(BankStorageEvent::IsAvailableChanged));
}

void BankNative::OnStorageChestNameChanged(std::uint32_t)
{
    static const RefString kEvent("ChestNameChanged");
    // The event does not say which chest it was, so a handler has to read the names again.
    FireEvent(kEvent);
}

void BankNative::OnStorageItemUpdated(std::uint32_t index, std::int32_t quantity, std::int32_t chest)
{
    if (index >= m_items.size()) return;
    BankItemNative* item = m_items[index];
    // A null element has no object to update, so changes to its record pass without an event.
    if (item == nullptr) return;
    const std::int32_t oldChest = item->GetChest();
    item->Update(quantity, chest);
    // Read back from the item, so the comparison follows what Update stored and not the argument.
    // A change of quantity alone raises nothing from here.
    const std::int32_t newChest = item->GetChest();
    if (newChest != oldChest)
        RaiseItemMoved(static_cast<std::uint32_t>(oldChest), static_cast<std::uint32_t>(newChest), item);
}

void BankNative::RecvNotice_100003D4(std::uint32_t request, std::uint64_t item, std::uint32_t, NoticeObject*,
                                     std::uint64_t)
{
    if (request == 0 || request != m_splitRequest || !m_splitTransfer) return;
    // Checked before anything is cleared, so without a player the request stays open for a later
    // answer.
    if (GetLocalPlayerEntity() == nullptr) return;
    // Chest, kind and storage are copied out before the request is reset, and the reset comes
    // before the game call, so a second answer for the same request is ignored.
    const std::uint32_t chest = m_splitChest;
    const EntityTarget source(m_transferKind, m_transferStorage);
    m_splitRequest = 0;
    m_splitChest = 0;
    m_splitTransfer = false;
    if (m_source == nullptr) return;
    const InstanceID storage = m_source->GetContainer().id;
    const EntityTarget own(m_classKey == plugin_class_keys::kSharedStorage ? 2u : 1u, storage);
    GetGamePluginQueries().TransferBankItem(item, storage, source, own, chest);
}

void BankNative::RecvNotice_100001F2(std::uint32_t request, std::uint64_t item, std::uint32_t quantity)
{
    // The flag tells the two kinds of prompt apart: this answer completes deposits, while
    // transfers from another storage wait for RecvNotice_100003D4.
    if (request == 0 || request != m_splitRequest || m_splitTransfer) return;
    const std::uint32_t chest = m_splitChest;
    m_splitRequest = 0;
    m_splitChest = 0;
    if (m_source == nullptr) return;
    const InstanceID storage = m_source->GetContainer().id;
    const EntityTarget own(m_classKey == plugin_class_keys::kSharedStorage ? 2u : 1u, storage);
    GetGamePluginQueries().DepositBankItem(item, storage, own, chest, quantity);
}

void BankNative::PerformShortcutDrop(ShortcutNative* shortcut, std::uint32_t chest, bool split)
{
    if (!m_available || m_source == nullptr) return RaiseDropError(*this, "The bank is not available.");
    if (shortcut == nullptr) return RaiseDropError(*this, "Invalid shortcut information.");
    if (chest >= kStorageChestCount) return RaiseDropError(*this, "Invalid target chest.");
    const InstanceID storage = m_source->GetContainer().id;
    // The storage reference's kind names the storage: 1 the vault, 2 the shared storage.
    const EntityTarget own(m_classKey == plugin_class_keys::kSharedStorage ? 2u : 1u, storage);
    GamePluginQueries& game = GetGamePluginQueries();
    // Null when no split was asked for as well as when there are no dialogs, so one test below
    // covers both and leads to the direct move.
    QuantityDialogs* dialogs = split ? GetQuantityDialogs() : nullptr;
    // Opens the prompt for an item to deposit and notes the target chest for RecvNotice_100001F2.
    // A result of false means that the caller goes on with the deposit at once.
    const auto openSplit = [&](InstanceID item) {
        std::uint32_t request = 0;
        if (dialogs == nullptr || !dialogs->PromptStackSplit(item, request)) return false;
        m_splitRequest = request;
        m_splitChest = chest;
        m_splitTransfer = false;
        return true;
    };
    if (shortcut->GetType() == kShortcutItem) {
        static constexpr const char* kNoItem = "Failed to get the item to deposit.";
        ItemNative* item = shortcut->GetItem();
        const InstanceID id = item != nullptr ? item->GetInstanceID() : kInvalidEntityInstanceID;
        if (id == kInvalidEntityInstanceID) return RaiseDropError(*this, kNoItem);
        if (openSplit(id)) return;
        const WorldEntity* entity = GetLiveEntityByInstanceID(id);
        if (entity == nullptr) return RaiseDropError(*this, kNoItem);
        if (!game.IsItemEntity(entity)) return RaiseDropError(*this, "Invalid item for deposit.");
        // No quantity was chosen on this path, so 0 is passed where the prompt's answer would pass
        // the chosen number.
        game.DepositBankItem(id, storage, own, chest, 0);
        return;
    }
    // Other shortcut types, decorations among them, are ignored without an error.
    if (shortcut->GetType() != kShortcutBankItem) return;
    const PropertyCollection& data = shortcut->GetProperties();
    std::uint32_t kind = 0;
    data.GetEnum(kShortcutStorageKindProperty, kind);
    if (kind == 0) return;
    std::uint64_t sourceStorage = kInvalidEntityInstanceID, bankItem = kInvalidEntityInstanceID;
    data.GetInstanceID(kShortcutStorageProperty, sourceStorage);
    const EntityTarget source(kind, sourceStorage);
    data.GetInstanceID(kShortcutBankItemProperty, bankItem);
    if (bankItem == kInvalidEntityInstanceID) return RaiseDropError(*this, "Invalid source item for transfer.");
    // The item already lies in this storage, so only its chest can change. No prompt is offered
    // even if a split was asked for, and a drop on the chest it lies in does nothing.
    if (source == own) {
        std::uint32_t present = 0;
        data.GetEnum(kShortcutChestProperty, present);
        if (present != chest) game.MoveBankItemToChest(bankItem, storage, own, chest);
        return;
    }
    // A stored item's quantity comes from the bank-item prompt, answered by 0x100003D4.
    std::uint32_t request = 0;
    std::uint64_t container = kInvalidEntityInstanceID;
    data.GetInstanceID(kShortcutContainerProperty, container);
    if (dialogs != nullptr && dialogs->PromptBankItemSplit(data, source, container, request) && request != 0) {
        // The source's kind and storage are kept because the answer is turned back into the same
        // source reference; the own storage is read afresh at that time.
        m_splitRequest = request;
        m_splitChest = chest;
        m_splitTransfer = true;
        m_transferKind = kind;
        m_transferStorage = sourceStorage;
        return;
    }
    // Reached when no split was asked for or no prompt opened: the transfer then goes out at once.
    game.TransferBankItem(bankItem, storage, source, own, chest);
}
