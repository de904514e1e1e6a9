/*
 * Turns the game's storage notices into changes to a list of item records and passes each change
 * on to the registered listeners. The notice handlers check that a notice belongs to the watched
 * container, then hand it to methods such as OnItemAdded or UpdateItem, which store the capacity
 * first, change m_records next and tell the listeners last. m_container decides which notices
 * count, m_owner whether the storage is open, and contents that arrive ahead of their opening wait
 * in m_pending. RegisterBankStorageSources has to run before ListenForBankStorageSessions, which
 * does nothing without the sources.
 */
#include "plugin/bindings/gameplay/items/BankStorageSource.h"

#include <algorithm>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/records/containers/MapRecords.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/records/plain/StorageNoticeRecords.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "game/client/ui/blocks/services/entity/PlayerNameLists.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"

namespace {

// Both sources take a session's start in one step, the vault first.
struct BankStorageSessionListener final : ECM_Session {
    BankStorageSessionListener(BankStorageSource& vault, BankStorageSource& shared) : vault(vault), shared(shared) {}
    void RecvNotice_LoginFinished() override
    {
        vault.OnSessionNotice();
        shared.OnSessionNotice();
    }
    BankStorageSource& vault;
    BankStorageSource& shared;
};

// Member order matters: session binds references to vault and shared, so both must be declared
// before it and are destroyed after it. The entries of names stand in the order of
// BankStorageEvent, whose value is the index: CountChanged is 1 and gives names[1].
struct BankStorageGlobals {
    BankStorageSource vault{BankStorageSource::kVaultKind};
    BankStorageSource shared{BankStorageSource::kSharedStorageKind};
    BankStorageSessionListener session{vault, shared};
    bool sessionSubscribed = false;
    RefString names[3] = {RefString("IsAvailableChanged"), RefString("CountChanged"), RefString("CapacityChanged")};
};

// The pointer is handed out by reference so that registering can fill it and unregistering can
// empty it. It is null before and after, which the accessors below test for.
std::unique_ptr<BankStorageGlobals>& Globals()
{
    static std::unique_ptr<BankStorageGlobals> globals;
    return globals;
}

// Only notices raised globally belong here. 0x100003BE is taken on the local player's entity
// instead, in OnSessionNotice, and so has to be renewed when that entity changes.
constexpr std::uint32_t kGlobalStorageNotices[] = {ECM_Game25::kId_100003C5, ECM_Game25::kId_100003C6,
                                                   ECM_Game25::kId_100003BC, ECM_Game25::kId_100003BD,
                                                   ECM_Game25::kId_100003B9};

} // namespace

// The listeners are told from a copy, because one that answers by calling RemoveBankObject would
// otherwise change the list being walked.
BankStorageSource::~BankStorageSource()
{
    DetachAll();
    // The storage objects outlive it; none may keep pointing at it.
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageSourceGone();
    m_items.clear();
    m_bankObjects.clear();
    m_records.clear();
}

// Null and already listed objects are ignored, so nobody is told twice of one change. Nothing is
// replayed to a new object: it has to read the current records, capacity and availability itself.
void BankStorageSource::AddBankObject(BankStorageListener* object)
{
    if (object != nullptr && std::find(m_bankObjects.begin(), m_bankObjects.end(), object) == m_bankObjects.end())
        m_bankObjects.push_back(object);
}

void BankStorageSource::RemoveBankObject(BankStorageListener* object)
{
    m_bankObjects.erase(std::remove(m_bankObjects.begin(), m_bankObjects.end(), object), m_bankObjects.end());
}

// Leaves m_playerSource null whichever way it goes, so a second call does nothing.
void BankStorageSource::DropPlayerSubscriptions()
{
    // Only while that entity still exists: its source went with it otherwise.
    if (m_playerSource != nullptr && GetLocalPlayerEntity() == reinterpret_cast<WorldEntity*>(m_playerSource)) {
        ECM_Game25::UnsubscribeFromSource(m_playerSource, ECM_Game25::kId_100003BE, this);
        ECM_Game24::UnsubscribeFromSource(m_playerSource, ECM_Game24::kId_100003C4, this);
        ECM_Physics::UnsubscribeFromSource(m_playerSource, ECM_Physics::kId_0000001F, this);
    }
    m_playerSource = nullptr;
}

RefWString BankStorageSource::GetItemOwnerName(InstanceID item) const
{
    if (item == kInvalidEntityInstanceID) return RefWString();
    const RefString* name = m_ownerNames.Find(item);
    return name != nullptr ? RefWString::FromNarrow(*name, 0) : RefWString();
}

// Reached both from ListenForBankStorageSessions and from each session start; the flag keeps the
// second caller from subscribing the same notices again.
void BankStorageSource::ListenForStorageNotices()
{
    if (m_globalSubscribed) return;
    for (std::uint32_t id : kGlobalStorageNotices) ECM_Game25::Subscribe(id, this);
    ECM_Game24::Subscribe(ECM_Game24::kId_1000044D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    m_globalSubscribed = true;
}

void BankStorageSource::OnSessionNotice()
{
    // Contents still waiting for an opening belong to the time before this session and must not be
    // applied to a container opened in it.
    m_pending.reset();
    // The query fills a fresh object, so if it leaves that untouched, m_container falls back to
    // its default and not to the last session's container.
    GameStorageContainer container;
    GetGamePluginQueries().QueryStorageContainer(m_kind, container);
    m_container = container;
    ListenForStorageNotices();
    // The old entity's subscriptions go before the new ones are taken, since m_playerSource can
    // remember only one entity. Without a local player it stays null, and quantity and chest
    // updates are not heard until a later session start finds one.
    DropPlayerSubscriptions();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = NoticeEntityOf(player);
        ECM_Game25::SubscribeToSource(source, ECM_Game25::kId_100003BE, this);
        ECM_Game24::SubscribeToSource(source, ECM_Game24::kId_100003C4, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        m_playerSource = source;
    }
    FillCharacterNameTable(m_ownerNames);
    // m_items is a snapshot taken here. Later notices change m_records only, so HasItem and
    // GetItemCount do not follow items added or removed during the session.
    m_items.clear();
    std::vector<GameStorageItemRecord> current;
    if (GetGamePluginQueries().QueryStorageItems(current))
        for (GameStorageItemRecord& record : current)
            m_items[record.id] = std::make_shared<const GameStorageItemRecord>(std::move(record));
}

// The new value is stored before anyone is told, so GetCapacity already returns it inside the
// callback. The callers do this before they touch m_records, so a listener told of a capacity
// change still sees the old records.
void BankStorageSource::StoreCapacity(std::uint32_t capacity)
{
    if (capacity == m_capacity) return;
    m_capacity = capacity;
    // A listener may unregister itself while told.
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageCapacityChanged();
}

// Listeners get no index here: every position they hold is void, and they have to read GetRecords
// again.
void BankStorageSource::OnContentsReset(const GameStorageContainer& container,
                                        const std::vector<GameStorageItemRecord>& contents, std::uint32_t capacity)
{
    if (!(container == m_container)) return;
    StoreCapacity(capacity);
    m_records = contents;
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageContentsReset();
}

void BankStorageSource::OnItemAdded(const GameStorageContainer& container, std::uint32_t capacity,
                                    const GameStorageItemRecord& item)
{
    if (!(container == m_container)) return;
    StoreCapacity(capacity);
    // A repeated item ends here, but the capacity that came with it has already been taken over.
    for (const GameStorageItemRecord& record : m_records)
        if (record.id == item.id) return;
    // Taken before the append, so it is the new record's own position: with 3 records listed, the
    // new one is told as index 3.
    const auto index = static_cast<std::uint32_t>(m_records.size());
    m_records.push_back(item);
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageItemAdded(index);
}

// Compares ids only, not kinds. While no container is known the answer is false for every notice,
// even one whose target has the invalid id too.
bool BankStorageSource::IsWatchedContainer(NoticeObject* container) const
{
    const EntityTarget* target = ReadStorageNoticeContainer(container);
    return target != nullptr && m_container.id != kInvalidEntityInstanceID && target->GetId() == m_container.id;
}

// A missing definition property, or one that does not read as an unsigned number, leaves the
// definition at its default; the item is still listed with its id and properties.
GameStorageItemRecord ReadStorageItemRecord(const ItemSlotRecord& record)
{
    GameStorageItemRecord out;
    out.id = StoredItemId(record);
    PropertyValue value;
    std::uint32_t definition = 0;
    if (record.properties.Get(kStorageItemDefinition, value) && value.GetUInt(definition)) out.definition = definition;
    out.properties = record.properties;
    return out;
}

// A chest the notice does not name keeps its default text in the result.
GameStorageChestNames ReadStorageChestNames(const EnumNameOverrides& names)
{
    GameStorageChestNames out;
    for (const auto& node : names.names)
        if (node.key < kStorageChestCount) out.names[node.key] = node.value;
    return out;
}

void BankStorageSource::RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t,
                                            std::uint32_t capacity, NoticeObject* last)
{
    const EntityTarget* target = ReadStorageNoticeContainer(container);
    if (target == nullptr) return;
    const bool watched = IsWatchedContainer(container);
    // The contents of a storage of this kind that is being opened can be raised while its opening
    // is still being heard by listeners this source comes after: they are kept until it is heard.
    if (!watched && (target->GetKind() != m_kind || target->GetId() == kInvalidEntityInstanceID)) return;
    PendingContents received;
    received.container = target->GetId();
    received.capacity = capacity;
    // Contents that cannot be read as a list leave records empty, and applying them then empties
    // m_records.
    if (const List<ItemSlotRecord>* list = ReadStorageNoticeContents(contents))
        for (const ItemSlotRecord& record : *list) received.records.push_back(ReadStorageItemRecord(record));
    // Passed on: the chest names travel with the contents.
    if (const EnumNameOverrides* names = ReadStorageNoticeNames(last)) received.chestNames = ReadStorageChestNames(*names);
    // Only one set of contents waits at a time; a later notice for an unwatched container of this
    // kind replaces it.
    if (!watched) {
        m_pending = std::move(received);
        return;
    }
    ApplyContents(received);
}

// Works on a copy of the container, because the listeners run between the two steps. Should
// m_container change meanwhile, SetChestNames finds the copy no longer equal and leaves the names
// alone. Without names in the notice the current ones stay.
void BankStorageSource::ApplyContents(const PendingContents& contents)
{
    const GameStorageContainer box = m_container;
    OnContentsReset(box, contents.records, contents.capacity);
    if (contents.chestNames) SetChestNames(box, &*contents.chestNames);
}

namespace {

// A number that SetInt refuses is not stored, and the record keeps what it had. This is why
// UpdateItem also hands quantity and chest to the listeners directly.
void StoreRecordInt(GameStorageItemRecord& record, PropertyID id, std::int32_t number)
{
    PropertyValue value(id);
    if (value.SetInt(number)) record.properties.Set(value);
}

} // namespace

// The capacity is taken over even when the item is not listed and -1 comes back. The reference to
// the record must not be used once the listeners run, since an added or removed record can
// invalidate it; the position returned is the one found before they were told.
std::int32_t BankStorageSource::UpdateItem(const GameStorageContainer& container, std::uint32_t capacity, InstanceID item,
                                           std::int32_t quantity, std::int32_t chest)
{
    if (!(container == m_container)) return -1;
    StoreCapacity(capacity);
    const std::int32_t position = FindEntry(item);
    if (position < 0) return -1;
    GameStorageItemRecord& record = m_records[static_cast<std::size_t>(position)];
    StoreRecordInt(record, item_properties::kBankQuantity, quantity);
    StoreRecordInt(record, item_properties::kBankChest, chest);
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageItemUpdated(static_cast<std::uint32_t>(position), quantity, chest);
    return position;
}

// A negative capacity has to be turned away before the cast to unsigned, where -1 would become
// 4294967295. The other capacity handlers check for the same reason.
void BankStorageSource::RecvNotice_100003BE(Entity*, EntityTarget* target, std::int32_t capacity, std::int32_t,
                                            std::uint64_t item, std::int32_t quantity, std::int32_t chest)
{
    if (target == nullptr || capacity < 0 || target->GetId() != m_container.id) return;
    UpdateItem(m_container, static_cast<std::uint32_t>(capacity), item, quantity, chest);
}

// The cast is unchecked, so the third word of this notice has to be a StringInfo; only null is
// caught.
void BankStorageSource::RecvNotice_1000044D(NoticeObject* container, std::int32_t chest, NoticeObject* name)
{
    if (!IsWatchedContainer(container) || name == nullptr || chest < 0) return;
    SetChestName(m_container, static_cast<std::uint32_t>(chest),
                 static_cast<const StringInfo*>(static_cast<const void*>(name))->GetText());
}

// Going from "Tools" to "tools" counts as equal: the old spelling stays and nobody is told. Chest
// 11 and above are ignored, which keeps the index inside the array.
void BankStorageSource::SetChestName(const GameStorageContainer& container, std::uint32_t chest, const RefWString& name)
{
    if (!(container == m_container) || chest >= kStorageChestCount) return;
    if (m_chestNames.names[chest].Equals(name, false)) return;
    m_chestNames.names[chest] = name;
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageChestNameChanged(chest);
}

// Goes through all eleven chests, so one without a name in the list is overwritten as well.
// Listeners hear only of those whose name really changes.
void BankStorageSource::SetChestNames(const GameStorageContainer& container, const GameStorageChestNames* names)
{
    if (names == nullptr) return;
    for (std::uint32_t chest = 0; chest < kStorageChestCount; ++chest) SetChestName(container, chest, names->names[chest]);
}

const RefWString& BankStorageSource::GetChestName(std::uint32_t chest) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const RefWString kNone;
    return chest < kStorageChestCount ? m_chestNames.names[chest] : kNone;
}

void BankStorageSource::RecvNotice_100003BC(NoticeObject* container, std::int32_t, std::int32_t capacity, NoticeObject* item)
{
    const ItemSlotRecord* record = ReadStorageNoticeItem(item);
    if (!IsWatchedContainer(container) || record == nullptr || capacity < 0) return;
    OnItemAdded(m_container, static_cast<std::uint32_t>(capacity), ReadStorageItemRecord(*record));
}

void BankStorageSource::SetCapacity(const GameStorageContainer& container, std::uint32_t capacity)
{
    if (container == m_container) StoreCapacity(capacity);
}

std::int32_t BankStorageSource::FindEntry(InstanceID item) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].id == item) return static_cast<std::int32_t>(i);
    return -1;
}

// The record is gone before the listeners are told, and the index is the place it had. Removing
// the second of three records tells index 1, where GetRecords now has the former third. For an
// unlisted item only the capacity changes.
void BankStorageSource::OnItemRemoved(const GameStorageContainer& container, std::uint32_t capacity, InstanceID item)
{
    if (!(container == m_container)) return;
    StoreCapacity(capacity);
    const std::int32_t position = FindEntry(item);
    if (position < 0) return;
    m_records.erase(m_records.begin() + position);
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageItemRemoved(static_cast<std::uint32_t>(position));
}

void BankStorageSource::TellAvailability()
{
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageAvailabilityChanged();
}

// m_owner is set before the listeners are told because IsAvailable reads it. Opening a storage
// that is already open replaces the owner and tells them again.
void BankStorageSource::SetOwner(InstanceID owner, const GameStorageContainer& container)
{
    if (!(container == m_container)) return;
    m_owner = owner;
    ScheduleUseRangeCheck(&m_rangeWatch, this, owner);
    TellAvailability();
}

// Clearing m_owner first makes a repeated notice for the same target stop at the check above, so a
// closing is told once. The records and the capacity are kept.
void BankStorageSource::Reset(InstanceID target)
{
    // Another watch's target leaving range is not this storage's business.
    if (m_owner == kInvalidEntityInstanceID || target != m_owner) return;
    m_owner = kInvalidEntityInstanceID;
    CancelTriggersFor(&m_rangeWatch);
    TellAvailability();
}

void BankStorageSource::RecvNotice_100003B9(NoticeObject* container, std::int32_t capacity)
{
    if (!IsWatchedContainer(container) || capacity < 0) return;
    SetCapacity(m_container, static_cast<std::uint32_t>(capacity));
}

void BankStorageSource::RecvNotice_100003BD(NoticeObject* container, std::int32_t capacity, std::int32_t, std::uint64_t item)
{
    if (!IsWatchedContainer(container) || capacity < 0) return;
    OnItemRemoved(m_container, static_cast<std::uint32_t>(capacity), item);
}

void BankStorageSource::RecvNotice_100003C5(std::uint64_t owner, NoticeObject* container)
{
    // The storage the player opens names this source's kind and the container it is opened in:
    // from then on the container's notices are this source's, whether or not the game layer
    // answered for the container at the session's start.
    const EntityTarget* target = ReadStorageNoticeContainer(container);
    if (target == nullptr || target->GetKind() != m_kind) return;
    // Only the id comes from the notice; the container's first member becomes null. An invalid id
    // leaves m_container as it was, and the check that follows then ends the handler.
    if (target->GetId() != kInvalidEntityInstanceID && target->GetId() != m_container.id) m_container = {nullptr, target->GetId()};
    if (!IsWatchedContainer(container)) return;
    // The opening is told before any waiting contents are applied, so listeners see the storage as
    // available when its items arrive.
    SetOwner(owner, m_container);
    if (m_pending && m_pending->container == m_container.id) {
        // Moved out and cleared before being applied, so that a notice raised by a listener
        // meanwhile can neither change these contents nor have them applied twice.
        const PendingContents pending = std::move(*m_pending);
        m_pending.reset();
        ApplyContents(pending);
    }
}

void RegisterBankStorageSources()
{
    if (Globals() == nullptr) Globals() = std::make_unique<BankStorageGlobals>();
}

// The session listener lives inside the globals, so it must be unsubscribed before they are
// destroyed. reset() empties the pointer before it deletes, so a listener hearing
// OnStorageSourceGone already gets null from GetVaultSource and an empty event name.
void UnregisterBankStorageSources()
{
    if (Globals() != nullptr && Globals()->sessionSubscribed)
        ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, &Globals()->session);
    Globals().reset();
}

// Does nothing before RegisterBankStorageSources. The flag lives in the globals, so after an
// unregister and a new register it has to be called again.
void ListenForBankStorageSessions()
{
    if (Globals() == nullptr || Globals()->sessionSubscribed) return;
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, &Globals()->session);
    Globals()->sessionSubscribed = true;
    // The storage notices are heard from the start: a storage window of the first screens, built
    // before the session starts, opens a storage and has its contents raised while the opening
    // notice is still being heard, and the sources must have heard that opening by then.
    Globals()->vault.ListenForStorageNotices();
    Globals()->shared.ListenForStorageNotices();
}

BankStorageSource* GetVaultSource()
{
    return Globals() != nullptr ? &Globals()->vault : nullptr;
}

BankStorageSource* GetSharedStorageSource()
{
    return Globals() != nullptr ? &Globals()->shared : nullptr;
}

const RefString& GetBankStorageEventName(BankStorageEvent event)
{
    static const RefString kEmpty;
    return Globals() != nullptr ? Globals()->names[static_cast<int>(event)] : kEmpty;
}
