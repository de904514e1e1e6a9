/*
 * Keeps the storage mirrors and passes their changes on to the registered listeners. A session
 * start resolves the container and renews the subscriptions; after that the notice handlers unpack
 * their arguments and call OnContentsReset or OnItemAdded, which ignore other containers. Both
 * update the capacity first, then the records, and only then tell the listeners, which read the
 * records back from the source. The global sources exist only between RegisterBankStorageSources
 * and UnregisterBankStorageSources.
 */
#include "plugin/bindings/gameplay/BankStorageSource.h"

#include <algorithm>

#include "core/string/RefString.h"
#include "engine/shared/entity/EntityLookup.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"

namespace {

struct BankStorageGlobals {
    BankStorageSource vault;
    BankStorageSource shared;
    // In the order of BankStorageEvent, whose value is used as the index.
    RefString names[3] = {RefString("IsAvailableChanged"), RefString("CountChanged"), RefString("CapacityChanged")};
};

std::unique_ptr<BankStorageGlobals>& Globals()
{
    static std::unique_ptr<BankStorageGlobals> globals;
    return globals;
}

constexpr std::uint32_t kGlobalStorageNotices[] = {ECM_Game25::kId_100003C5, ECM_Game25::kId_100003C6,
                                                   ECM_Game25::kId_100003BC, ECM_Game25::kId_100003BD,
                                                   ECM_Game25::kId_100003B9};

} // namespace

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

// Null and repeated listeners are ignored, so each is told once per change. Registering sends
// nothing; a listener that needs the present contents reads them itself, as BankNative's
// constructor does.
void BankStorageSource::AddBankObject(BankStorageListener* object)
{
    if (object != nullptr && std::find(m_bankObjects.begin(), m_bankObjects.end(), object) == m_bankObjects.end())
        m_bankObjects.push_back(object);
}

void BankStorageSource::RemoveBankObject(BankStorageListener* object)
{
    m_bankObjects.erase(std::remove(m_bankObjects.begin(), m_bankObjects.end(), object), m_bankObjects.end());
}

void BankStorageSource::DropPlayerSubscriptions()
{
    // Only while that entity still exists: its source went with it otherwise.
    if (m_playerSource != nullptr && GetLocalPlayerEntity() == reinterpret_cast<WorldEntity*>(m_playerSource)) {
        ECM_Game25::UnsubscribeFromSource(m_playerSource, ECM_Game25::kId_100003BE, this);
        ECM_Game24::UnsubscribeFromSource(m_playerSource, ECM_Game24::kId_100003C4, this);
        ECM_Physics::UnsubscribeFromSource(m_playerSource, ECM_Physics::kId_0000001F, this);
    }
    // Cleared even when nothing was unsubscribed, so a departed entity's address is not kept.
    m_playerSource = nullptr;
}

void BankStorageSource::OnSessionNotice()
{
    // The query fills a fresh container, so nothing from the previous session lingers in
    // m_container.
    GameStorageContainer container;
    GetGamePluginQueries().QueryStorageContainer(m_kind, container);
    m_container = container;
    // The global notices are taken once per source, while the player's are dropped and taken again
    // at each session start because the entity may have changed.
    if (!m_globalSubscribed) {
        for (std::uint32_t id : kGlobalStorageNotices) ECM_Game25::Subscribe(id, this);
        ECM_Game24::Subscribe(ECM_Game24::kId_1000044D, this);
        m_globalSubscribed = true;
    }
    DropPlayerSubscriptions();
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        Entity* source = NoticeEntityOf(player);
        ECM_Game25::SubscribeToSource(source, ECM_Game25::kId_100003BE, this);
        ECM_Game24::SubscribeToSource(source, ECM_Game24::kId_100003C4, this);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
        m_playerSource = source;
    }
    // Only the items by id are rebuilt here; m_records and m_capacity change when the storage
    // notices arrive.
    m_items.clear();
    std::vector<GameStorageItemRecord> current;
    if (GetGamePluginQueries().QueryStorageItems(current))
        for (GameStorageItemRecord& record : current)
            m_items[record.id] = std::make_shared<const GameStorageItemRecord>(std::move(record));
}

void BankStorageSource::StoreCapacity(std::uint32_t capacity)
{
    // An unchanged capacity is not announced, so callers may pass it with every notice.
    if (capacity == m_capacity) return;
    m_capacity = capacity;
    // A listener may unregister itself while told.
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageCapacityChanged();
}

void BankStorageSource::OnContentsReset(const GameStorageContainer& container,
                                        const std::vector<GameStorageItemRecord>& contents, std::uint32_t capacity)
{
    if (!(container == m_container)) return;
    StoreCapacity(capacity);
    // Replaced before the listeners are told, because they rebuild from GetRecords(). Listeners of
    // the capacity change just above still see the old records.
    m_records = contents;
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageContentsReset();
}

void BankStorageSource::OnItemAdded(const GameStorageContainer& container, std::uint32_t capacity,
                                    const GameStorageItemRecord& item)
{
    if (!(container == m_container)) return;
    // The capacity is taken even if the item turns out to be listed already: going from 30 to 40
    // is announced, and then the repeated id ends the call.
    StoreCapacity(capacity);
    for (const GameStorageItemRecord& record : m_records)
        if (record.id == item.id) return;
    // The size before the push is the new record's index from 0: with three records it is 3, and
    // GetRecords()[3] is valid once listeners run.
    const auto index = static_cast<std::uint32_t>(m_records.size());
    m_records.push_back(item);
    const std::vector<BankStorageListener*> objects = m_bankObjects;
    for (BankStorageListener* object : objects) object->OnStorageItemAdded(index);
}

void BankStorageSource::RecvNotice_100003C6(NoticeObject* container, NoticeObjectList* contents, std::uint32_t,
                                            std::uint32_t capacity, NoticeObject*)
{
    if (container == nullptr) return;
    static const std::vector<GameStorageItemRecord> kNone;
    const auto* list = reinterpret_cast<const std::vector<GameStorageItemRecord>*>(contents);
    // A missing list counts as empty contents, so the records are cleared rather than kept.
    OnContentsReset(*static_cast<const GameStorageContainer*>(container), list != nullptr ? *list : kNone, capacity);
}

void BankStorageSource::RecvNotice_100003BC(NoticeObject* container, std::int32_t, std::int32_t capacity, NoticeObject* item)
{
    // The capacity arrives signed; without this check -1 would become 4294967295 in the cast.
    if (container == nullptr || item == nullptr || capacity < 0) return;
    OnItemAdded(*static_cast<const GameStorageContainer*>(container), static_cast<std::uint32_t>(capacity),
                *static_cast<const GameStorageItemRecord*>(item));
}

void RegisterBankStorageSources()
{
    if (Globals() == nullptr) Globals() = std::make_unique<BankStorageGlobals>();
}

void UnregisterBankStorageSources()
{
    // reset() empties the pointer before destroying the object, so a listener told that its source
    // is going already gets null from GetVaultSource and GetSharedStorageSource. References to the
    // event names end here too.
    Globals().reset();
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
