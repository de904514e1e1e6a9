/*
 * Mirrors the local player's wallet as a list of held WalletItem objects and raises script events
 * as entries come, change and go. Rebuild fills the list from the game queries; after that the
 * notice handler hands single changes to OnWalletChanged. Both create items with MakeItem and pass
 * them to Append, which takes over their reference. An item stores only its key and two amounts,
 * and looks up texts and images at each call.
 */
#include "plugin/bindings/gameplay/items/WalletNative.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/runtime/ScriptEvents.h"

void WalletItemNative::SetQuantity(std::uint32_t quantity)
{
    static const RefString kEvent("QuantityChanged");
    // An equal value returns before the event, so a repeated notice with the same numbers stays
    // silent.
    if (quantity == m_quantity) return;
    m_quantity = quantity;
    FireEvent(kEvent);
}

void WalletItemNative::SetMaxQuantity(std::uint32_t maximum)
{
    static const RefString kEvent("MaxQuantityChanged");
    if (maximum == m_maxQuantity) return;
    m_maxQuantity = maximum;
    FireEvent(kEvent);
}

namespace {

constexpr PropertyID kWalletDescription = 0x10000F2A, kWalletImage = 0x10000E9C, kWalletSmallImage = 0x10004798;

std::uint32_t RecordImage(std::uint32_t key, PropertyID id)
{
    if (key == InvalidDID) return 0;
    const DBPropertiesRef record(key);
    std::uint32_t image = 0;
    if (!record || !record.InqUInt(id, image)) return 0;
    return image;
}

} // namespace

RefWString WalletItemNative::GetItemName() const
{
    StringInfo text;
    if (!GetGamePluginQueries().QueryItemName(m_key, text)) return RefWString();
    return text.GetText();
}

RefWString WalletItemNative::GetDescription() const
{
    if (m_key == InvalidDID) return RefWString();
    const DBPropertiesRef record(m_key);
    PropertyValue value;
    StringInfo text;
    // The order matters: the record must be there before it is asked, and value must be filled
    // before it is read as text.
    if (!record || !record.Inq(kWalletDescription, value) || !value.GetStringInfo(text)) return RefWString();
    return text.GetText();
}

std::uint32_t WalletItemNative::GetImage() const
{
    return RecordImage(m_key, kWalletImage);
}

std::uint32_t WalletItemNative::GetSmallImage() const
{
    return RecordImage(m_key, kWalletSmallImage);
}

bool WalletItemNative::IsAccountItem() const
{
    return GetGamePluginQueries().IsAccountWalletItem(m_key);
}

WalletNative::WalletNative()
{
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
    Rebuild();
}

WalletNative::~WalletNative()
{
    // Detaching comes first, so that notices stop before the items they would look up are
    // released.
    DetachAll();
    ReleaseItems();
}

WalletItemNative* WalletNative::GetItem(std::int32_t index) const
{
    if (index < 1 || index > GetSize()) return nullptr;
    return m_items[static_cast<std::uint32_t>(index - 1)];
}

void WalletNative::ReleaseItems()
{
    // Items are let go first, then the entries are taken off the back. No ItemRemoved is raised on
    // this path.
    for (std::uint32_t i = 0; i < m_items.Count(); ++i) ReleaseHeld(m_items[i]);
    while (m_items.Count() > 0) m_items.RemoveAt(m_items.Count() - 1);
}

void WalletNative::RaiseItemEvent(const RefString& name, std::uint32_t index, WalletItemNative* item) const
{
    RunEventWork([&] {
        if (!GetWeakSelf().HasEntry()) return;
        // Called for its effect on the item, since the result is dropped; it has to come before
        // GetScriptObject is read. If there is still no object, the event goes out with Index
        // alone.
        ScriptObjectOf(GetScriptState(), item);
        const LuaRef args = NewEventArgs();
        if (args.IsEmpty()) return;
        args.Index(LuaValue("Index")).SetInt(static_cast<std::int32_t>(index));
        const LuaRef object = item != nullptr ? item->GetScriptObject() : LuaRef();
        if (!object.IsEmpty()) args.Index(LuaValue("Item")).SetRef(object);
        FireScriptEvent(name, GetWeakSelf(), args);
    });
}

WalletItemNative* WalletNative::MakeItem(std::uint32_t key, std::uint32_t quantity, std::uint32_t maximum) const
{
    auto* item = new WalletItemNative(key);
    // The new object's own reference becomes the list's.
    item->PinScriptObject();
    // Both amounts start at 0 in a new item, so a non-zero value passes through FireEvent here,
    // ahead of ItemAdded.
    item->SetQuantity(quantity);
    item->SetMaxQuantity(maximum);
    return item;
}

bool WalletNative::Append(WalletItemNative* item)
{
    static const RefString kEvent("ItemAdded");
    // The item belongs to the list or is released, so a caller must not use its pointer after
    // false.
    if (!m_items.Add(item)) {
        // Neither kept nor told: the list could not grow.
        WalletItemNative* lost = item;
        ReleaseHeld(lost);
        return false;
    }
    // The count is read after the add, which makes it the new item's position from 1: the third
    // item gives 3.
    RaiseItemEvent(kEvent, m_items.Count(), item);
    return true;
}

void WalletNative::Rebuild()
{
    ReleaseItems();
    WorldEntity* player = GetLocalPlayerEntity();
    std::vector<std::uint32_t> keys;
    if (player == nullptr || !GetGamePluginQueries().QueryWalletKeys(player, keys)) return;
    for (std::uint32_t key : keys) {
        // Starting at 0 means an entry the query does not fill is skipped like an empty one.
        std::uint32_t quantity = 0, maximum = 0;
        GetGamePluginQueries().QueryWalletEntry(player, key, quantity, maximum);
        if (quantity == 0) continue;
        Append(MakeItem(key, quantity, maximum));
    }
}

void WalletNative::OnWalletChanged(std::uint32_t key, std::uint32_t quantity, std::uint32_t maximum)
{
    static const RefString kRemoved("ItemRemoved");
    for (std::uint32_t i = 0; i < m_items.Count(); ++i) {
        WalletItemNative* item = m_items[i];
        if (item == nullptr || item->GetKey() != key) continue;
        if (quantity != 0) {
            item->SetQuantity(quantity);
            item->SetMaxQuantity(maximum);
            return;
        }
        // Raised while the item is still listed and held, so Index agrees with GetItem: i = 2
        // gives 3. The local pointer then outlasts RemoveAt for the release.
        RaiseItemEvent(kRemoved, i + 1, item);
        m_items.RemoveAt(i);
        ReleaseHeld(item);
        return;
    }
    // Reached only when no held item has the key, so a quantity of 0 for an unknown key changes
    // nothing.
    if (quantity != 0) Append(MakeItem(key, quantity, maximum));
}

void WalletNative::RecvNotice_100003C2(std::int32_t key, std::int32_t quantity, std::int32_t maximum)
{
    // The casts keep the bit pattern, so a key with the top bit set arrives negative and becomes
    // the same unsigned key again.
    OnWalletChanged(static_cast<std::uint32_t>(key), static_cast<std::uint32_t>(quantity), static_cast<std::uint32_t>(maximum));
}
