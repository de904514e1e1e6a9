/*
 * Mirrors a storage source's records as script items and raises script events about them. The
 * constructor registers with the source and fills the list at once; later the source calls back on
 * a reset or an added item. Items are held by reference and given up through ReleaseItems, and the
 * source must be told before the bank goes away.
 */
#include "plugin/bindings/gameplay/BankNative.h"

#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/ItemNatives.h"
#include "plugin/runtime/ScriptEvents.h"

namespace {

BankItemNative* MakeBankItem(const GameStorageItemRecord& record)
{
    auto* item = new BankItemNative(record.id, record.definition, record.properties);
    // The new object's own reference becomes the storage's.
    item->PinScriptObject();
    return item;
}

} // namespace

BankNative::BankNative(std::uint32_t classKey, BankStorageSource* source) : m_classKey(classKey), m_source(source)
{
    // Without a source the bank is simply empty, with capacity 0.
    if (m_source == nullptr) return;
    m_source->AddBankObject(this);
    OnStorageContentsReset();
}

BankNative::~BankNative()
{
    if (m_source != nullptr) m_source->RemoveBankObject(this);
    ReleaseItems();
}

void BankNative::ReleaseItems()
{
    for (BankItemNative*& item : m_items) ReleaseHeld(item);
    m_items.clear();
}

std::int32_t BankNative::GetCapacity() const
{
    return m_source != nullptr ? static_cast<std::int32_t>(m_source->GetCapacity()) : 0;
}

BankItemNative* BankNative::GetItem(std::int32_t index) const
{
    // Scripts count from 1: index 1 is m_items[0], while 0 and GetCount() + 1 give null.
    if (index < 1 || index > GetCount()) return nullptr;
    return m_items[static_cast<std::size_t>(index - 1)];
}

// Event positions count from 1, so a newIndex of 0 is free to mean that nothing moved. Positions 2
// and 5 give OldIndex 2 and NewIndex 5; 3 and 0 give Index 3.
void BankNative::Raise(const RefString& name, std::uint32_t index, std::uint32_t newIndex, BankItemNative* item) const
{
    if (!GetWeakSelf().HasEntry()) return;
    ScriptObjectOf(GetScriptState(), item);
    const LuaRef args = NewEventArgs();
    if (args.IsEmpty()) return;
    if (newIndex == 0) {
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index));
    } else {
        args.Index(LuaValue("OldIndex")).SetInt(static_cast<std::int32_t>(index));
        args.Index(LuaValue("NewIndex")).SetInt(static_cast<std::int32_t>(newIndex));
    }
    const LuaRef object = item != nullptr ? item->GetScriptObject() : LuaRef();
    if (!object.IsEmpty()) args.Index(LuaValue("Item")).SetRef(object);
    FireScriptEvent(name, GetWeakSelf(), args);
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

// Rebuilds the whole list from the source's records, in their order, and raises no item events.
// While the item feature is off the list stays empty.
void BankNative::OnStorageContentsReset()
{
    ReleaseItems();
    if (m_source == nullptr || !IsPluginFeatureEnabled(kItemFeature)) return;
    for (const GameStorageItemRecord& record : m_source->GetRecords()) m_items.push_back(MakeBankItem(record));
}

void BankNative::OnStorageItemAdded(std::uint32_t index)
{
    if (m_source == nullptr || index >= m_source->GetRecords().size() || !IsPluginFeatureEnabled(kItemFeature)) return;
    BankItemNative* item = MakeBankItem(m_source->GetRecords()[index]);
    m_items.push_back(item);
    // After the push the size is the new item's position counted from 1: with three items held,
    // the next one is raised with Index 4.
    RaiseItemAdded(static_cast<std::uint32_t>(m_items.size()), item);
}
