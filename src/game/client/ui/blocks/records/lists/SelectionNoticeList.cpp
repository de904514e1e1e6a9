/*
 * Keeps the rows of a list box in step with a map from key to row. The notice entry points forward
 * to the add, remove and select handlers, which look rows up in that map; messages aimed at the
 * list go the other way and become outgoing selection reports. A row belongs in both the list box
 * and the map, so adding, removing and clearing change the two together. The stored player id
 * leads to the keep option and its listener, and must stay set until both have been dealt with.
 */
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptnatives/NoticeNatives.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

namespace {

bool RefuseEveryDrop(const void*, const UIElement&)
{
    return false;
}

} // namespace

SelectionNoticeList::SelectionNoticeList(LayoutDesc* layout, const ElementDesc& desc) : UIElement_ListBox(layout, desc)
{
    for (std::uint32_t id : {ECM_Game100::kId_10000195, ECM_Game100::kId_100000D1, ECM_Game100::kId_10000048})
        ECM_Game100::Subscribe(id, this);
    SetDropPredicate(&RefuseEveryDrop);
    // With a player already present the list attaches at once; otherwise RecvNotice_LoginFinished
    // attaches it later.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) AttachToPlayer(player);
}

SelectionNoticeList::~SelectionNoticeList()
{
    DetachAll();
    // The stored id may resolve to nothing, or to an entity that is no longer the local player;
    // listeners are taken off here only when it is still the local player.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId); player != nullptr && player == GetLocalPlayerEntity())
        EntityProperties::RemoveAllListeners(player, this);
}

UIElement* SelectionNoticeList::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return UIElement_ListBox::IsA(id);
}

// Runs at construction and again after login, so a second call for the same player does nothing. A
// different player replaces the old one, whose listeners go first, because m_playerId is the only
// link back to it.
void SelectionNoticeList::AttachToPlayer(WorldEntity* player)
{
    if (player == nullptr || player->instanceID == m_playerId) return;
    if (WorldEntity* old = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(old, this);
    m_playerId = player->instanceID;
    // What the list hears of the player: its removal (0x1F), which empties the list unless the
    // player keeps its items, and the keep option 0x1000156E itself. Its items come by the global
    // notices the constructor subscribes; no per-player family-02 notice adds, removes or selects
    // a key, so the list subscribes to none of them rather than to one that would mean nothing.
    SubscribeToPlayerPresence(*this, player);
    // Turning the option off empties the list while the player stays.
    EntityProperties::AddListener(player, kKeepItems, this, false);
}

void SelectionNoticeList::RecvNotice_LoginFinished()
{
    AttachToPlayer(GetLocalPlayerEntity());
}

// The player's removal empties the list unless the player keeps its items.
void SelectionNoticeList::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // Has to run while m_playerId still names the player: OnClearNotice reads the keep option
    // through it, and an id that resolves to nothing counts as keeping the items.
    OnClearNotice();
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) EntityProperties::RemoveAllListeners(player, this);
    // Forgetting the id lets AttachToPlayer take the same player again later; its equal-id test
    // would otherwise return early.
    m_playerId = kInvalidEntityInstanceID;
}

// The any flag separates a real key from no selection: key 0 with any set goes out as a number
// object holding 0, no selection goes out as null. m_fired counts both kinds, heard or not.
void SelectionNoticeList::FireSelection(std::uint32_t key, bool any)
{
    ++m_fired;
    bool heard = false;
    if (any) {
        auto* number = new NoticeNumberObject(static_cast<std::int32_t>(key));
        heard = ECM_Game100::SendNotice_1000007F(number);
        // Gives up this method's own reference once the send has returned; the pointer is not used
        // after it.
        number->Release();
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: reports key %u (%s)\n",
                         GetElementID(), key, heard ? "heard" : "unheard");
    } else {
        heard = ECM_Game100::SendNotice_1000007F(nullptr);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: reports no selection (%s)\n",
                         GetElementID(), heard ? "heard" : "unheard");
    }
}

// The report goes out before the base list box handles the same message, and the base receives the
// message in every case.
int SelectionNoticeList::HandleMessage(UIMessage& message)
{
    if (message.target == this && message.type == kClearMessage) {
        SetCurrentItem(nullptr, false);
        FireSelection(0, false);
    } else if (message.target == this && message.type == kChosenMessage) {
        std::uint32_t key = 0;
        UIElement* current = GetCurrentItem();
        // A current item that carries no key is reported as no selection.
        if (current != nullptr && current->GetEnumProperty(kItemKey, key))
            FireSelection(key, true);
        else
            FireSelection(0, false);
    }
    return UIElement_ListBox::HandleMessage(message);
}

UIElement* SelectionNoticeList::FindItem(std::uint32_t key) const
{
    const auto it = m_items.find(key);
    return it != m_items.end() ? it->second : nullptr;
}

// Accepts null, so the result of FindItem can be passed straight in.
void SelectionNoticeList::SelectItem(UIElement* item)
{
    if (item == nullptr || item == GetCurrentItem()) return;
    SetCurrentItem(item, true);
    std::uint32_t key = 0;
    item->GetEnumProperty(kItemKey, key);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: selected key %u\n",
                     GetElementID(), key);
}

void SelectionNoticeList::OnItemNotice(std::uint32_t key)
{
    if (UIElement* item = FindItem(key)) {
        SelectItem(item);
        return;
    }
    RecordPanelServices& services = GetRecordPanelServices();
    StringInfo text;
    bool select = false, second = false;
    // When the scripts have no entry for the key nothing is made or mapped, so a later notice for
    // the same key asks them again.
    if (!services.SelectionEntry(key, text, select, second)) return;
    UIElement* item = services.MakeMappedElement(kItemLayout, kItemElement);
    if (item == nullptr) return;
    item->SetEnumProperty(kItemKey, key);
    item->SetText(text);
    item->SetFlags2(kF2Tooltip, true);
    // The item enters the map only after the list box has taken it; a refused one is destroyed
    // here and leaves no pointer behind.
    if (!AppendItem(item)) {
        item->DestroyLater();
        return;
    }
    m_items[key] = item;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: added key %u, now holds %zu\n",
                     GetElementID(), key, m_items.size());
    // Selection comes last, once the item is both listed and mapped. If key 7 arrives and the
    // scripts do not select it, a second notice for 7 finds it in the map and selects it.
    if (select) SelectItem(item);
}

void SelectionNoticeList::OnRemoveNotice(std::uint32_t key)
{
    const auto it = m_items.find(key);
    if (it == m_items.end()) return;
    // The pointer is copied before the erase invalidates the iterator. The item is destroyed only
    // if the list box hands it back.
    UIElement* item = it->second;
    m_items.erase(it);
    if (RemoveItem(item) != nullptr) item->DestroyLater();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: removed key %u, now holds %zu\n",
                     GetElementID(), key, m_items.size());
}

void SelectionNoticeList::OnSelectionNotice(std::uint32_t key)
{
    SelectItem(FindItem(key));
}

void SelectionNoticeList::OnClearNotice()
{
    // Keeping is the default: an unknown player or an option that cannot be read leaves the list
    // alone, and only a value read as false empties it. The property callbacks can therefore call
    // this without looking at the values they receive.
    bool keep = true;
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId))
        if (!EntityProperties::InqBoolWithClassFallback(player, kKeepItems, keep)) keep = true;
    if (keep) return;
    const std::size_t count = m_items.size();
    // The map is emptied first, so no key still points at a row while the list box drops its rows.
    m_items.clear();
    ClearItems();
    if (count != 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "SelectionNoticeList 0x%08X: cleared %zu items\n",
                         GetElementID(), count);
}

void SelectionNoticeList::RecvNotice_10000195(std::int32_t key)
{
    // The cast keeps the bits, so a key of -1 is stored as 4294967295, and FireSelection's
    // opposite cast turns it back into -1.
    OnItemNotice(static_cast<std::uint32_t>(key));
}

void SelectionNoticeList::RecvNotice_100000D1(std::uint32_t key)
{
    OnRemoveNotice(key);
}

void SelectionNoticeList::RecvNotice_10000048(std::uint32_t key)
{
    OnSelectionNotice(key);
}
