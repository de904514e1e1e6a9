/*
 * Shows one page of a shortcut set in a list box and keeps it in step with the set, the player's
 * properties, key bindings and drags. List position i, m_slots[i] and set index m_pageOffset + i
 * stand for the same shortcut, and m_entryIndexByKey leads from a slot's key back to i.
 * RefreshPage rebuilds the whole page and needs the list bound first; change notices replace
 * single entries. A drop does not edit the page itself: it goes out as notices that return through
 * RecvNotice_10000167 to ReplaceEntry, which stores the user's changes. The script calls go
 * through one table, g_services, shared by all bars.
 */
#include "game/client/ui/blocks/shortcuts/ShortcutBar.h"

#include <iterator>
#include <utility>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/panels/RegisteredName.h"
#include "game/client/ui/blocks/services/text/KeyRegistry.h"

namespace {

// The toggle range is inclusive at both ends. SetState shows the toggle button for states inside
// it, and SetVisible copies a parent's state when it lies inside it. OnModeNotice picks between
// the other two.
constexpr StateID kToggleStateFirst = 0x1000000A, kToggleStateLast = 0x1000000C, kModeState = 0x100003B0,
                  kNormalState = 11;
// Both are read from the player, not from the bar, and OnModeNotice needs both to choose
// kModeState.
constexpr PropertyID kModeFlag = 0x100061ED, kModeInstance = 0x10005F25;
// Kinds of update request. ApplyProperty adds and removes them as a pair, and OnUpdateRequest
// treats the two alike.
constexpr std::uint32_t kRequestKey = 4, kRequestPress = 6;
constexpr std::uint32_t kTypeItem = 2, kTypeText = 3, kTypeSetText = 4, kTypeWord = 7;

bool LoadSetByScript(std::int32_t setId, Buffer<Shortcut>& out)
{
    return InvokeScript_0179_0003(setId, out);
}
bool ShortcutAtByScript(std::int32_t index, std::int32_t setId, Shortcut& out)
{
    return InvokeScript_0179_0004(index, setId, out);
}
void ClickByScript(std::int32_t setIndex, std::int32_t setId)
{
    InvokeScript_0179_0006(setIndex, setId);
}
void ActionByScript(std::int32_t setIndex, std::int32_t setId)
{
    InvokeScript_0179_0007(setIndex, setId);
}
bool StoreByScript(std::int32_t setIndex, const Shortcut& shortcut)
{
    return InvokeScript_0179_0008(setIndex, shortcut);
}
bool PlayerCheckByScript(WorldEntity* player)
{
    return InvokeScript_0187_0003(player);
}
InstanceID CompanionByScript(WorldEntity* player)
{
    // Without a player the script is not called and the answer is the invalid id.
    return player != nullptr ? InvokeScript_0187_0002(player) : kInvalidEntityInstanceID;
}
bool NoMainMenu()
{
    // With this in the table ApplyBaseVisibility goes ahead on every call. Its address also serves
    // as a mark that ShortcutBarMainMenuIsStandIn compares against.
    return false;
}
// The game's usability test of an item, the one the item slots show.
bool ItemUsableByScript(WorldEntity* player, WorldEntity* item)
{
    // Both entities must exist before the script is asked, because the item's instance id is read
    // from the pointer.
    return player != nullptr && item != nullptr && InvokeScript_0127_0004(static_cast<std::int64_t>(item->instanceID));
}

// Read at the moment of each call, so a table set later also takes effect for bars that already
// exist.
ShortcutBarServices g_services = DefaultShortcutBarServices();

// Takes the place of AcceptsDrop as the list's predicate while kNoDrops is true. It looks at
// neither argument.
bool RefuseEveryDrop(const void*, const UIElement&)
{
    return false;
}

} // namespace

ShortcutBarServices DefaultShortcutBarServices()
{
    // The entries are matched to the struct's fields by position, so a reordered or inserted field
    // needs the same change here.
    return {&LoadSetByScript, &ShortcutAtByScript, &ClickByScript,  &ActionByScript,
            &StoreByScript,   &PlayerCheckByScript, &CompanionByScript, &NoMainMenu, &ItemUsableByScript};
}

bool ShortcutBarMainMenuIsStandIn(const ShortcutBarServices& services)
{
    // Compares function addresses: another function that also returns false does not count as this
    // one.
    return services.mainMenuOpen == &NoMainMenu;
}

ShortcutBarServices SetShortcutBarServices(const ShortcutBarServices& services)
{
    // Hands back the table that was in force, so a caller can put it back afterwards.
    return std::exchange(g_services, services);
}

const ShortcutBarServices& CurrentShortcutBarServices()
{
    // This is a reference to the live table, not a snapshot: a later SetShortcutBarServices
    // changes what the caller sees through it.
    return g_services;
}

ShortcutBar::ShortcutBar(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc), m_watchedServiceKinds(std::begin(kWatchedCommands), std::end(kWatchedCommands))
{
    // The player may not exist yet when the children are built, so NoticePlayer runs from
    // UpdateChildren and again when the login has finished.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // A set's refresh reaches the bar before its player is known; the set's other notices follow
    // once it is.
    ECM_Game82::Subscribe(ECM_Game82::kId_1000012F, this);
    ObserveSelf(*this);
}

ShortcutBar::~ShortcutBar()
{
    // The slots are detached here, in the destructor's body, while the bar's members and base
    // class are still whole.
    DropSlots();
    // m_requests is true exactly while ApplyProperty has both requests added, so they are removed
    // only if they were made.
    if (m_requests) {
        RemoveUpdateRequest(kRequestPress);
        RemoveUpdateRequest(kRequestKey);
    }
}

bool ShortcutBar::DescribeProperties(PropertyCollection& out)
{
    // The bar's own properties are declared whatever the base answers, and the base's answer is
    // what the caller gets.
    const bool base = UIElement_Type14::DescribeProperties(out);
    DeclareElementProperties(out, {kBarAction, kShowProperty, kCollapsedProperty, kPageOffset, kLockProperty, kListId,
                                   kServiceRequests, kToggleButton, kShowWhenCollapsed, kShowWhenExpanded, kNoDrops,
                                   kLocked, kDragSources, kSetId});
    return base;
}

// ---- Children and the player -------------------------------------------------------------------

void ShortcutBar::BindChildrenFromProperties()
{
    // Each pointer is looked up only while it is null, so this can run again whenever children or
    // properties arrive, and a child found earlier is kept.
    std::uint32_t id = 0;
    if (m_list == nullptr && GetEnumProperty(kListId, id) && id != 0)
        if (UIElement* found = FindChildElementOfType7(this, id)) {
            // A child that is not a list box leaves m_list null, so a later call tries again. Once
            // bound, the list gets its drop predicate at once, since a kNoDrops value applied
            // earlier had no list to act on.
            m_list = dynamic_cast<UIElement_ListBox*>(found);
            if (m_list != nullptr) SetDropFilter();
        }
    if (m_toggleButton == nullptr && GetEnumProperty(kToggleButton, id)) m_toggleButton = FindChildElementOfClass(this, id, 9);
    if (m_showWhenCollapsed == nullptr && GetEnumProperty(kShowWhenCollapsed, id)) m_showWhenCollapsed = FindDescendant(id);
    if (m_showWhenExpanded == nullptr && GetEnumProperty(kShowWhenExpanded, id)) m_showWhenExpanded = FindDescendant(id);
}

void ShortcutBar::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindChildrenFromProperties();
    // Comes after the binding because it can lead to RefreshPage, which does nothing without a
    // list.
    NoticePlayer();
}

void ShortcutBar::RecvNotice_LoginFinished()
{
    NoticePlayer();
}

void ShortcutBar::NoticePlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A player already noticed is skipped, so the repeated calls from UpdateChildren and the login
    // notice do not rebuild the page. A different instance id counts as a new player.
    if (player == nullptr || player->instanceID == m_player) return;
    m_player = player->instanceID;
    OnPlayerAvailable(player);
}

void ShortcutBar::OnPlayerAvailable(WorldEntity*)
{
    // The set's scripts tell every bar of a change through these global notices; the bar that
    // made the change hears its own and stores it in the set.
    if (!m_hearsSetNotices) {
        // Set once for the bar's life, so a second player does not subscribe the bar to the same
        // notices twice.
        m_hearsSetNotices = true;
        // The table ends with an entry whose id is 0. The notice 1000012F is left out because the
        // constructor has already subscribed to it.
        for (const NoticeTableEntry* entry = ECM_Game82::kTable; entry->id != 0; ++entry)
            if (entry->id != ECM_Game82::kId_1000012F) ECM_Game82::Subscribe(entry->id, this);
        ECM_Game15::Subscribe(ECM_Game15::kId_10000093, this);
    }
    // Must be known before the refresh, which ends in UpdateBarVisibility, where IsBarWanted reads
    // it during a drag.
    m_hasKeyBinding = HasKeyBinding();
    RefreshPage();
}

void ShortcutBar::RecvNotice_10000199(std::uint32_t setIndex)
{
    OnSetIndexRemoved(static_cast<std::int32_t>(setIndex));
}

void ShortcutBar::RecvNotice_10000167(bool fromUser, std::int32_t setIndex, NoticeObject* shortcut)
{
    // The cast below is unchecked: a sender of this notice must pass a Shortcut or null.
    if (shortcut == nullptr) return;
    OnSetIndexChanged(fromUser, setIndex, *static_cast<const Shortcut*>(shortcut));
}

void ShortcutBar::RecvNotice_10000101(std::uint32_t entryIndex)
{
    // The test is made while the value is still unsigned, so a huge index is refused before it
    // could turn negative in the cast.
    if (entryIndex < static_cast<std::uint32_t>(kPageSize)) OnEntryRebind(static_cast<std::int32_t>(entryIndex));
}

// Works in two steps: the bar's own property holds the id of a player property, and that one is
// then read from the player. False means there was no player, no name or no value, so callers must
// supply their own default.
bool ShortcutBar::PlayerBool(PropertyID namingProperty, bool& out) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    std::uint32_t named = 0;
    if (player == nullptr || !GetEnumProperty(namingProperty, named)) return false;
    return EntityProperties::InqBoolWithClassFallback(player, named, out);
}

bool ShortcutBar::CollapsedValue(bool fallback) const
{
    bool collapsed = fallback;
    return PlayerBool(kCollapsedProperty, collapsed) ? collapsed : fallback;
}

// ---- Visibility, collapse, lock ------------------------------------------------------------------

bool ShortcutBar::IsBarWanted()
{
    // The tests run in a fixed order and the first that decides wins: no player shows the bar, a
    // kWantedProperty mismatch hides it, then the show property, a missing action, an active
    // action and finally a drag can each show it.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return true;
    std::uint32_t named = 0;
    // Both sides start as false, so a player value and a kWantedValue that are both absent count
    // as equal and the later tests still run. A player value of true against a wanted false hides
    // the bar, even if the show property is true.
    if (GetEnumProperty(kWantedProperty, named)) {
        bool playerValue = false, wanted = false;
        EntityProperties::InqBoolWithClassFallback(player, named, playerValue);
        GetBoolProperty(kWantedValue, wanted);
        if (playerValue != wanted) return false;
    }
    bool shown = false;
    if (PlayerBool(kShowProperty, shown) && shown) return true;
    if (m_barAction == 0) return true;
    float value[4] = {};
    // Only the call's result counts here; the numbers it fills in are not used.
    if (CInputManager::Get().GetGroupValue(kActionCategory, m_barAction, value, 0)) return true;
    // During a drag, a bar whose action has a key bound is shown although the action is not
    // active, which gives the drag a place to land.
    return m_dragNesting > 0 && m_hasKeyBinding;
}

bool ShortcutBar::ApplyBaseVisibility()
{
    // False means the visibility was left as it was, which differs from hiding the bar.
    if (g_services.mainMenuOpen()) return false;
    SetVisible(IsBarWanted());
    return true;
}

void ShortcutBar::UpdateBarVisibility()
{
    ApplyBaseVisibility();
}

void ShortcutBar::ApplyCollapsedState(bool collapsed)
{
    if (m_list == nullptr) return;
    bool current = false;
    // Acts only when the list's flow differs from the wanted one. The steps below swap width with
    // height and rows with columns, so running them twice for the same state would turn the bar
    // back.
    if (!m_list->GetBoolProperty(kRowFlow, current) || current == collapsed) return;
    const std::int32_t height = GetHeight(), width = GetWidth();
    // Taken before the first SetSize, because the second resize must swap the old scaled size and
    // not the one just changed.
    const IntRect second = GetScaledRect();
    std::int32_t rows = 0, columns = 0;
    m_list->GetIntProperty(kRows, rows);
    m_list->GetIntProperty(kColumns, columns);
    SetEnumProperty(kSizeMode, 3);
    SetSize(height, width);
    SetEnumProperty(kSizeMode, 1);
    // The rectangle's edges are inclusive, hence the + 1: top 10 and bottom 49 give 40. Width and
    // height trade places here as in the first resize.
    SetSize(second.bottom - second.top + 1, second.right - second.left + 1);
    // Rows and columns trade places too: a list of 1 row and 10 columns becomes 10 rows and 1
    // column.
    m_list->SetIntProperty(kRows, columns);
    m_list->SetIntProperty(kColumns, rows);
    m_list->SetBoolProperty(kRowFlow, collapsed);
    // With collapsed true, m_showWhenExpanded is the visible one of the pair. UpdateLockState uses
    // the same pairing, so change both together.
    if (m_showWhenExpanded != nullptr) m_showWhenExpanded->SetVisible(collapsed);
    if (m_showWhenCollapsed != nullptr) m_showWhenCollapsed->SetVisible(!collapsed);
}

bool ShortcutBar::ToggleCollapsed()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_list == nullptr || player == nullptr) return false;
    std::uint32_t named = 0;
    GetEnumProperty(kCollapsedProperty, named);
    // Stays true if the list has no flow value, in which case the request below asks for false.
    bool flow = true;
    m_list->GetBoolProperty(kRowFlow, flow);
    PropertyValue request(named);
    // The request is sent only if the bar names a player property and that property is a bool.
    // Otherwise the steps after it still run on the value as it stands.
    if (named != 0 && request.GetType() == PropertyType::Bool) {
        request.SetBool(!flow);
        RequestEntityPropertyChange(player, request);
    }
    // Reads the player's value again instead of using !flow, so the bar follows what the player
    // holds after the request. With no value to read it falls back to true.
    ApplyCollapsedState(CollapsedValue(true));
    ECM_Game15::SendNotice_100001DF();
    return true;
}

void ShortcutBar::UpdateLockState()
{
    bool locked = false;
    // If the player's lock cannot be read, nothing is touched: the bar keeps its present lock
    // state and no notice goes out.
    if (!PlayerBool(kLockProperty, locked)) return;
    bool keep = false;
    GetBoolProperty(kKeepLocked, keep);
    // A bar with kKeepLocked keeps its own kNoDrops, while kLocked follows the player in either
    // case. ApplyProperty answers kNoDrops by choosing the drop predicate again and kLocked by
    // enabling or disabling the items.
    if (!keep) SetBoolProperty(kNoDrops, locked);
    SetBoolProperty(kLocked, locked);
    // A locked bar shows neither of the two elements. Unlocking shows the one that fits the
    // collapsed value and leaves the other alone.
    if (locked) {
        if (m_showWhenExpanded != nullptr) m_showWhenExpanded->SetVisible(false);
        if (m_showWhenCollapsed != nullptr) m_showWhenCollapsed->SetVisible(false);
    } else {
        const bool collapsed = CollapsedValue(true);
        if (m_showWhenExpanded != nullptr && collapsed) m_showWhenExpanded->SetVisible(true);
        if (m_showWhenCollapsed != nullptr && !collapsed) m_showWhenCollapsed->SetVisible(true);
    }
    std::uint32_t named = 0;
    GetEnumProperty(kLockProperty, named);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ShortcutBar 0x%08X: the player's lock 0x%08X is %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(named),
                     locked ? "on" : "off");
    RefWString empty;
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(named), &empty, 0, false);
}

void ShortcutBar::SetItemsEnabled(bool enabled)
{
    if (m_list == nullptr) return;
    for (std::int32_t j = 0; j < m_list->GetItemCount(); ++j) {
        UIElement* item = m_list->GetItem(j);
        std::int32_t index = 0;
        if (item == nullptr || !item->GetIntProperty(kShortcutIndex, index)) continue;
        // Goes by the shortcut index the element carries, not by its place in the list. Widening
        // to 64 bits keeps the subtraction from overflowing; index 14 at offset 12 gives 2.
        const std::int64_t i = std::int64_t{index} - m_pageOffset;
        if (i < 0 || i >= kPageSize) continue;
        const ShortcutSlot* slot = m_slots[static_cast<std::size_t>(i)].get();
        // Entries without a shortcut, type 0, keep whatever enabled state they have.
        if (slot != nullptr && slot->GetShortcut().type != 0) item->SetBoolProperty(kItemEnabled, enabled);
    }
}

// ---- The page ---------------------------------------------------------------------------------

void ShortcutBar::DropSlot(std::int32_t i)
{
    std::unique_ptr<ShortcutSlot>& slot = m_slots[static_cast<std::size_t>(i)];
    if (slot == nullptr) return;
    const auto mapped = m_entryIndexByKey.find(slot->GetKey());
    // Two entries can hold slots with the same key, and the map then names the one placed last. If
    // 2 and 5 share a key and the map says 5, dropping 2 must leave that mapping in place.
    if (mapped != m_entryIndexByKey.end() && mapped->second == i) m_entryIndexByKey.erase(mapped);
    slot->Detach();
    slot.reset();
}

void ShortcutBar::DropSlots()
{
    for (std::unique_ptr<ShortcutSlot>& slot : m_slots)
        if (slot != nullptr) {
            slot->Detach();
            slot.reset();
        }
    // The whole page goes, so the map can be emptied without the check by key that DropSlot needs.
    m_entryIndexByKey.clear();
}

// Makes the element for page position i and, through slot, the object behind it. The slot can come
// back null with a valid element, so callers test the two apart. The caller must put the element
// into the list.
UIElement* ShortcutBar::MakeEntry(std::int32_t i, const Shortcut& s, std::unique_ptr<ShortcutSlot>& slot)
{
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr || m_list == nullptr) return nullptr;
    ElementDesc desc;
    desc.elementId = kEntryId;
    desc.type = UIElement_Type14::kClassNumber;
    // Both sides come from the list's height, so entries are square: a list 40 high gets entries
    // of 40 by 40.
    desc.width = m_list->GetHeight();
    desc.height = m_list->GetHeight();
    UIElement* element = manager->InstantiateElement(nullptr, nullptr, desc);
    if (element == nullptr) return nullptr;
    // The element carries the index within the whole set, not within the page: position 3 at
    // offset 12 is stored as 15. The drop code and SetItemsEnabled read it back.
    element->SetIntProperty(kShortcutIndex, m_pageOffset + i);
    element->SetBoolProperty(kEntryDisabled, false);
    slot = MakeShortcutSlot(s, m_pageOffset + i);
    if (slot != nullptr) slot->Bind(*element);
    return element;
}

void ShortcutBar::RefreshPage()
{
    if (m_list == nullptr) return;
    ++m_rebuilds;
    // The old page is cleared before the set is loaded, so a failed load or a set that is too
    // short leaves an empty list and not stale entries.
    DropSlots();
    m_list->ClearItems();
    Buffer<Shortcut> records;
    if (!g_services.loadSet(m_shortcutSetId, records)) return;
    // The page is filled only if the set covers all of it: at offset 12 the set needs at least 12
    // + kPageSize records. The sum is made in 64 bits so that a large offset cannot overflow.
    if (m_pageOffset < 0 || std::int64_t{records.Count()} < std::int64_t{m_pageOffset} + kPageSize) return;
    m_entryIndexByKey.reserve(kPageSize);
    for (std::int32_t i = 0; i < kPageSize; ++i) {
        const Shortcut& s = records[static_cast<std::uint32_t>(m_pageOffset + i)];
        std::unique_ptr<ShortcutSlot> slot;
        UIElement* element = MakeEntry(i, s, slot);
        // Stops instead of skipping, because a gap would break the match between list position and
        // slot index that other methods rely on.
        if (element == nullptr) break;
        if (slot != nullptr) m_entryIndexByKey[slot->GetKey()] = i;
        m_slots[static_cast<std::size_t>(i)] = std::move(slot);
        m_list->InsertItemAt(element, i);
        // Empty entries stay in the list, only hidden, so that positions hold and a drag can
        // reveal them as targets.
        if (s.IsEmpty()) element->SetVisible(false);
    }
    // The lock comes after the collapse, since ApplyCollapsedState may show one of the two
    // elements that a locked bar hides. The last call brings the empty entries back if the page
    // was rebuilt in the middle of a drag.
    UpdateBarVisibility();
    ApplyCollapsedState(CollapsedValue(true));
    UpdateLockState();
    UpdateItemEnabling(m_dragNesting > 0, nullptr);
}

void ShortcutBar::ReplaceEntry(std::int32_t i, const Shortcut& s, bool fromUser)
{
    // An entry the page does not hold is not made: a notice for it changes nothing.
    if (m_list == nullptr || i < 0 || i >= kPageSize || i >= m_list->GetItemCount()) return;
    // The old entry goes with its slot, so the new one takes its place whole.
    m_list->RemoveAndDestroyItemAt(i);
    DropSlot(i);
    std::unique_ptr<ShortcutSlot> slot;
    UIElement* element = MakeEntry(i, s, slot);
    if (element == nullptr) return;
    // Overwrites any mapping another entry had for the same key, which is why DropSlot checks the
    // index before it erases.
    if (slot != nullptr) m_entryIndexByKey[slot->GetKey()] = i;
    m_slots[static_cast<std::size_t>(i)] = std::move(slot);
    m_list->InsertItemAt(element, i);
    if (s.IsEmpty()) element->SetVisible(false);
    // Passing the element limits the work to the new entry; during a drag this makes an empty one
    // visible again.
    UpdateItemEnabling(m_dragNesting > 0, element);
    // Changes not marked as the user's are shown but not written back. The store takes the index
    // within the set, so the page offset is added.
    if (fromUser) g_services.store(i + m_pageOffset, s);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ShortcutBar: entry %d of the page now holds a shortcut of type %u%s\n", i, s.type,
                     fromUser ? " (the user's)" : "");
}

void ShortcutBar::UpdateItemEnabling(bool enable, UIElement* element)
{
    if (m_list == nullptr) return;
    // While either kind of drag is still on, a request to disable only closes the list as a drop
    // target and leaves the empty entries visible. OnDragState counts one kind and
    // HandleSubscribedMessage flags the other, and the entries are hidden when neither remains.
    if (!enable && (m_dragNesting > 0 || m_elementDragActive)) {
        m_list->SetBoolProperty(uiprop::kDropTarget, false);
        return;
    }
    // An element that is not in this list gives -1, the same as null, and then every item is
    // treated. This covers a drag that starts from an element elsewhere.
    const std::int32_t only = element != nullptr ? m_list->IndexOfItem(element) : -1;
    for (std::int32_t j = 0; j < m_list->GetItemCount(); ++j) {
        if (only >= 0 && j != only) continue;
        UIElement* item = m_list->GetItem(j);
        const ShortcutSlot* slot = j < kPageSize ? m_slots[static_cast<std::size_t>(j)].get() : nullptr;
        // An item with no slot counts as empty, just like one whose slot holds no shortcut. Filled
        // entries are not touched here.
        const bool empty = slot == nullptr || !slot->HoldsShortcut();
        if (item != nullptr && empty && item->IsVisible() != enable) item->SetVisible(enable);
    }
    m_list->SetBoolProperty(uiprop::kDropTarget, enable);
}

std::int32_t ShortcutBar::EntryIndexOfKey(std::uint32_t key) const
{
    const auto found = m_entryIndexByKey.find(key);
    // -1 means that no entry has the key; callers test for it before they use the index.
    return found != m_entryIndexByKey.end() ? found->second : -1;
}

bool ShortcutBar::HasKeyBinding() const
{
    // Action 0 means the bar has none, so there is nothing to look up.
    if (m_barAction == 0) return false;
    std::vector<KeyBindingInfo> bindings;
    CInputManager::Get().GetBindingsForAction(m_barAction, bindings, kInputMap);
    return !bindings.empty();
}

// ---- Drags and drops --------------------------------------------------------------------------

void ShortcutBar::SetDropFilter()
{
    if (m_list == nullptr) return;
    // The choice is made now and not at each drop, so this must run again whenever kNoDrops
    // changes or the list is bound.
    m_list->SetDropPredicate(IsPropertyTrue(kNoDrops) ? &RefuseEveryDrop : &ShortcutBar::AcceptsDrop);
}

bool ShortcutBar::AcceptsDrop(const void* object, const UIElement&)
{
    // The predicate's untyped object is taken to be the dragged element, and the cast does not
    // check it.
    const auto* element = static_cast<const UIElement*>(object);
    std::uint32_t type = 0;
    if (element == nullptr || !element->GetEnumProperty(ShortcutSlot::kTypeProperty, type)) return false;
    switch (type) {
    case 0:
    case 1:
        return false;
    // An item is accepted only if it is alive, has a valid data id in kDragItemData and passes the
    // usability test for the local player. The checks run in that order, so the script is not
    // asked about an item that is gone.
    case kTypeItem: {
        std::uint64_t id = 0;
        WorldEntity* item = element->GetInstanceIDProperty(kDragItem, id) ? GetLiveEntityByInstanceID(id) : nullptr;
        PropertyValue data;
        std::uint32_t did = InvalidDID;
        if (item == nullptr || !EntityProperties::Inq(item, kDragItemData, data) || !data.GetUInt(did) ||
            did == InvalidDID)
            return false;
        return g_services.mayUseItem(GetLocalPlayerEntity(), item);
    }
    case 6:
    case 9: {
        DataID did;
        // For these two types the data id is what the shortcut would refer to, so an element
        // without one is refused.
        return element->GetDataIDProperty(ShortcutSlot::kDataIdProperty, did);
    }
    default:
        return true;
    }
}

bool ShortcutBar::ReadDraggedShortcut(const UIElement& element, Shortcut& out) const
{
    // Starts from a cleared shortcut, because each case below fills in only the fields its type
    // uses. The type itself is written last, after the cases that can fail.
    out.Clear();
    std::uint32_t type = 0;
    if (!element.GetEnumProperty(ShortcutSlot::kTypeProperty, type)) return false;
    // The bar's own set is the default, for elements that do not say which set they belong to.
    std::int32_t setId = m_shortcutSetId;
    element.GetIntProperty(kSetIdOfEntry, setId);
    DataID did;
    switch (type) {
    case kTypeItem: {
        std::uint64_t id = 0;
        if (!element.GetInstanceIDProperty(kDragItem, id)) return false;
        out.id = id;
        // The data id is optional for an item: the instance id is enough to make the shortcut.
        if (element.GetDataIDProperty(ShortcutSlot::kDataIdProperty, did)) out.dataId = did.did;
        break;
    }
    case kTypeText: {
        StringInfo text;
        if (element.GetStringInfoProperty(kDragText, text)) text.GetText(out.text, false);
        break;
    }
    case kTypeSetText: {
        std::int32_t index = 0;
        element.GetIntProperty(kShortcutIndex, index);
        // The element does not carry this text itself, so it is looked up in the set by index.
        // Only the text is copied; the type stays the dragged one.
        Shortcut fromSet;
        if (!g_services.shortcutAt(index, setId, fromSet)) return false;
        out.text = fromSet.text;
        break;
    }
    case kTypeWord:
        element.GetEnumProperty(kDragWord, out.word);
        break;
    // For these types FireDropNotices returns before it sends anything, so neither the source nor
    // the target entry changes.
    case 8:
    case 10:
    case 11:
        return false;
    default:
        if (element.GetDataIDProperty(ShortcutSlot::kDataIdProperty, did)) out.dataId = did.did;
        break;
    }
    out.type = type;
    return true;
}

void ShortcutBar::FireDropNotices(UIElement& source, UIElement* item)
{
    std::int32_t sourceIndex = 0;
    const bool hasIndex = source.GetIntProperty(kShortcutIndex, sourceIndex);
    // A non-null item must come with a bound list, which HandleMessage has checked by then.
    const std::int32_t t = item != nullptr ? m_list->IndexOfItem(item) : -1;
    if (item == nullptr || t < 0) {
        // Dragged off the bar: its place in the set empties unless the bar keeps it.
        if (hasIndex && !IsPropertyTrue(kKeepOnDragOff)) ECM_Game82::SendNotice_10000199(static_cast<std::uint32_t>(sourceIndex));
        return;
    }
    // Read before any notice is sent, since the notices lead to ReplaceEntry, which destroys the
    // entries they replace.
    Shortcut read;
    if (!ReadDraggedShortcut(source, read)) return;
    // A source with an index is moved: its old place takes the target's shortcut, or empties if
    // the target has no slot. At offset 12, dragging index 14 onto position 5 first puts the
    // shortcut of 17 at 14 and then the dragged one at 17. A source marked kNoDrops, or without an
    // index, is copied and keeps its place.
    if (hasIndex && !source.IsPropertyTrue(kNoDrops)) {
        const ShortcutSlot* target = t < kPageSize ? m_slots[static_cast<std::size_t>(t)].get() : nullptr;
        if (target != nullptr)
            ECM_Game82::SendNotice_10000167(true, sourceIndex, const_cast<Shortcut*>(&target->GetShortcut()));
        else
            ECM_Game82::SendNotice_10000199(static_cast<std::uint32_t>(sourceIndex));
    }
    // Marked as the user's, so a bar showing this index also stores it in the set.
    ECM_Game82::SendNotice_10000167(true, t + m_pageOffset, &read);
}

int ShortcutBar::HandleSubscribedMessage(UIElementID, UIElement* element, std::uint32_t type, std::uintptr_t)
{
    // These messages come from the elements listed in kDragSources, to which ApplyProperty
    // subscribes the bar.
    if (type == uimsg::kDragProxyStart) {
        m_elementDragActive = true;
        UpdateItemEnabling(true, element);
    } else if (type == uimsg::kDragProxyEnd) {
        // Cleared before the call, because UpdateItemEnabling would otherwise see a drag still
        // running and leave the empty entries visible.
        m_elementDragActive = false;
        UpdateItemEnabling(false, element);
    }
    return 0;
}

// Drags are counted, and only the change between none and some has an effect: with begin, begin,
// end, end the first and the last call act. An end without a begin is ignored, so the unsigned
// count cannot wrap.
void ShortcutBar::OnDragState(bool begun)
{
    const std::uint32_t before = m_dragNesting;
    if (begun)
        ++m_dragNesting;
    else if (m_dragNesting > 0)
        --m_dragNesting;
    if ((before == 0) == (m_dragNesting == 0)) return;
    // Uses the new count, since IsBarWanted reads m_dragNesting; the count must be changed before
    // this call.
    UpdateBarVisibility();
    UpdateItemEnabling(m_dragNesting != 0, nullptr);
}

// ---- Messages -------------------------------------------------------------------------------

void ShortcutBar::ActivateEntry(UIElement* item, bool click)
{
    // The item's place in the list picks the slot, and the scripts get the index within the set:
    // position 3 at offset 12 becomes 15. An item outside the list gives -1 and is ignored.
    const std::int32_t index = m_list != nullptr ? m_list->IndexOfItem(item) : -1;
    if (index < 0 || index >= kPageSize) return;
    const ShortcutSlot* slot = m_slots[static_cast<std::size_t>(index)].get();
    if (slot == nullptr || !slot->HoldsShortcut()) return;
    if (click)
        g_services.click(index + m_pageOffset, m_shortcutSetId);
    else
        g_services.action(index + m_pageOffset, m_shortcutSetId);
}

int ShortcutBar::HandleMessage(UIMessage& message)
{
    constexpr std::uint32_t kPress = 33, kAction = 50, kClick = 53;
    UIElement* target = message.target;
    // Entries are recognised by the id MakeEntry gives them; which entry it is follows later from
    // its place in the list.
    const bool entry = target != nullptr && target != this && target->GetElementID() == kEntryId;
    switch (message.type) {
    case uimsg::kDrop:
        if (const UIDropRecord* drop = UIDropRecord::Of(message);
            m_list != nullptr && target == m_list && drop != nullptr && drop->proxy != nullptr) {
            m_messageFlag = false;
            // The input router hands one drop record to the drop's target and then to the drag's
            // source: a drag from the bar back onto the bar reaches the list twice with it, and only
            // the target's moves the shortcut. A drag off the bar reaches it as the source only.
            const bool landed = drop->CompletesAt(m_list);
            // Skips the second delivery of a drag within the list. Without this it would count as
            // a drag off the bar and empty the place just filled.
            if (!landed && drop->source == m_list && drop->target == m_list) break;
            FireDropNotices(*drop->proxy, landed ? m_list->ItemAtPointer() : nullptr);
        }
        break;
    case kPress:
        if (target == this) {
            // A press on the bar itself blocks action and click on the entries until the input is
            // released, a drag becomes active on the bar or the list handles a drop.
            m_messageFlag = true;
        } else if (m_list != nullptr && target == m_list && message.param1 != 0) {
            // For a press on the list, param1 carries the pressed item's pointer, and zero has
            // been ruled out above.
            auto* item = reinterpret_cast<UIElement*>(message.param1);
            if (item->GetElementID() == kEntryId) {
                constexpr UIElementID kHighlightA = 0x1000078C, kHighlightB = 0x100010C2;
                if (UIElement* a = item->FindDescendant(kHighlightA)) a->SetVisible(false);
                if (UIElement* b = item->FindDescendant(kHighlightB)) b->SetVisible(false);
            }
            // Marks the pressed entry so that FireDropNotices copies it and does not move it,
            // which keeps the entries of a bar that takes no drops in place.
            if (IsPropertyTrue(kNoDrops)) item->SetBoolProperty(kNoDrops, true);
        }
        break;
    case uimsg::kDragActive:
        if (target == this) m_messageFlag = false;
        break;
    case kAction:
        if (entry && !m_messageFlag && (message.param1 == 76 || message.param1 == 46)) ActivateEntry(target, false);
        break;
    case kClick:
        // Entries are tried first, and the toggle button is matched by its element id, not by its
        // pointer.
        if (entry && !m_messageFlag)
            ActivateEntry(target, true);
        else if (target != nullptr && m_toggleButton != nullptr && target->GetElementID() == m_toggleButton->GetElementID())
            ToggleCollapsed();
        break;
    default:
        break;
    }
    if (message.type == uimsg::kInputUp && target == this) m_messageFlag = false;
    // The base sees each message, including those handled above, and its result is the one
    // returned.
    return UIElement_Type14::HandleMessage(message);
}

void ShortcutBar::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // The visibility is checked again only if the argument is one of the watched kinds; the break
    // keeps a kind listed twice from doing it twice. The base gets the request either way.
    if (kind == kRequestKey || kind == kRequestPress)
        for (std::uint32_t watched : m_watchedServiceKinds)
            if (watched == argument) {
                UpdateBarVisibility();
                break;
            }
    UIElement_Type14::OnUpdateRequest(kind, argument);
}

void ShortcutBar::SetState(StateID state)
{
    // The button is hidden for any state outside the range: 0x1000000B shows it, while
    // kNormalState and kModeState hide it.
    if (m_toggleButton != nullptr) m_toggleButton->SetVisible(state >= kToggleStateFirst && state <= kToggleStateLast);
    UIElement_Type14::SetState(state);
}

void ShortcutBar::SetVisible(bool visible)
{
    UIElement_Type14::SetVisible(visible);
    UIElement* parent = GetParent();
    // Follows a parent that is in a toggle state, on hiding as well as on showing; through
    // SetState this also shows the toggle button. Other parent states are not copied.
    if (parent != nullptr && parent->GetState() >= kToggleStateFirst && parent->GetState() <= kToggleStateLast)
        SetState(parent->GetState());
}

void ShortcutBar::ApplyProperty(const PropertyValue& value)
{
    // The value is stored first, so the reactions that read the bar's own properties see it.
    UIElement_Type14::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    std::uint32_t word = 0;
    bool on = false;
    switch (id) {
    case kBarAction:
        // A value that cannot be read as an enum keeps the old action, but the visibility is still
        // worked out again.
        if (value.GetEnum(word)) m_barAction = word;
        UpdateBarVisibility();
        break;
    case kShowProperty:
        UpdateBarVisibility();
        break;
    case kCollapsedProperty:
        ApplyCollapsedState(CollapsedValue(true));
        break;
    case kPageOffset: {
        std::int32_t offset = -1;
        // An unreadable value keeps the old offset. The page is rebuilt only once list and player
        // are there; before that, OnPlayerAvailable makes the first refresh with the offset stored
        // here.
        if (value.GetInt(offset)) m_pageOffset = offset;
        if (m_list != nullptr && GetLocalPlayerEntity() != nullptr) RefreshPage();
        break;
    }
    case kLockProperty:
        UpdateLockState();
        break;
    case kListId:
        // Only the first binding counts: a new id after the list is bound does not move the bar to
        // another list. If the player is already known, the page is filled here, because
        // NoticePlayer will not report the same player again.
        if (m_list == nullptr) {
            BindChildrenFromProperties();
            if (m_list != nullptr && GetLocalPlayerEntity() != nullptr) RefreshPage();
        }
        break;
    case kServiceRequests:
        // Compared with m_requests so that setting the same value twice neither adds nor removes
        // the requests again.
        if (value.GetBool(on) && on != m_requests) {
            m_requests = on;
            if (on) {
                AddUpdateRequest(kRequestPress);
                AddUpdateRequest(kRequestKey);
            } else {
                RemoveUpdateRequest(kRequestPress);
                RemoveUpdateRequest(kRequestKey);
            }
        }
        break;
    case kToggleButton:
    case kShowWhenCollapsed:
    case kShowWhenExpanded:
        BindChildrenFromProperties();
        break;
    case kNoDrops:
        SetDropFilter();
        break;
    case kLocked:
        // The lock's sense is turned round here: locked true means items enabled false.
        if (value.GetBool(on)) SetItemsEnabled(!on);
        break;
    case kDragSources: {
        std::uint32_t count = 0;
        // The count stays 0 if the size is not filled in, and then nothing is subscribed. Elements
        // of the array that are not enums are skipped.
        value.GetArraySize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            std::uint32_t element = 0;
            if (!value.GetArrayElement(i, entry) || !entry.GetEnum(element)) continue;
            SubscribeToElement(this, element, uimsg::kDragProxyStart);
            SubscribeToElement(this, element, uimsg::kDragProxyEnd);
        }
        break;
    }
    case kSetId: {
        std::int32_t set = -1;
        // Anything but a readable int gives -1. The page is not reloaded here; the new id is used
        // from the next RefreshPage on.
        m_shortcutSetId = value.GetType() == PropertyType::Int && value.GetInt(set) ? set : -1;
        break;
    }
    default:
        break;
    }
}

// ---- The set's change notices ------------------------------------------------------------------

void ShortcutBar::OnSetIndexRemoved(std::int32_t setIndex)
{
    // The subtraction is made in 64 bits, so an extreme index cannot wrap into the page. A bar
    // with kKeepOnDragOff leaves the entry as it is.
    const std::int64_t i = std::int64_t{setIndex} - m_pageOffset;
    if (i >= 0 && i < kPageSize && !IsPropertyTrue(kKeepOnDragOff)) ClearEntry(static_cast<std::int32_t>(i));
}

void ShortcutBar::OnSetIndexChanged(bool fromUser, std::int32_t setIndex, const Shortcut& shortcut)
{
    const std::int64_t i = std::int64_t{setIndex} - m_pageOffset;
    // A change outside this page is another page's business. fromUser is passed on because it
    // decides whether ReplaceEntry stores the shortcut.
    if (i >= 0 && i < kPageSize) ReplaceEntry(static_cast<std::int32_t>(i), shortcut, fromUser);
}

void ShortcutBar::OnCollapseNotice()
{
    // Takes the value from the player and not from the sender, so bars naming the same player
    // property end up alike.
    if (m_list != nullptr && GetLocalPlayerEntity() != nullptr) ApplyCollapsedState(CollapsedValue(true));
}

void ShortcutBar::OnModeNotice()
{
    WorldEntity* player = GetLocalPlayerEntity();
    bool flag = true;
    PropertyValue instance;
    std::uint64_t id = kInvalidEntityInstanceID;
    // The comma drops the query's result and tests flag itself, which starts as true: a player
    // without kModeFlag passes, and only an explicit false fails. The mode also needs an instance
    // id that is present and valid.
    const bool mode = player != nullptr && (EntityProperties::InqBoolWithClassFallback(player, kModeFlag, flag), flag) &&
                      EntityProperties::Inq(player, kModeInstance, instance) && instance.GetInstanceID(id) &&
                      id != kInvalidEntityInstanceID;
    SetState(mode ? kModeState : kNormalState);
}

void ShortcutBar::OnEntryRebind(std::int32_t entryIndex)
{
    if (m_list == nullptr || entryIndex < 0 || entryIndex >= kPageSize) return;
    UIElement* item = m_list->GetItem(entryIndex);
    ShortcutSlot* slot = m_slots[static_cast<std::size_t>(entryIndex)].get();
    // Binds the existing slot to its element again, without making either of them anew.
    if (item != nullptr && slot != nullptr) slot->Bind(*item);
}

void ShortcutBar::OnSlotKeyRemoved(std::uint32_t key)
{
    const std::int32_t i = EntryIndexOfKey(key);
    if (m_list != nullptr && i >= 0 && i < kPageSize && i < m_list->GetItemCount()) ClearEntry(i);
}

void ShortcutBar::OnSlotKeyChanged(std::uint32_t key)
{
    const std::int32_t i = EntryIndexOfKey(key);
    if (m_list == nullptr || i < 0 || i >= kPageSize || i >= m_list->GetItemCount()) return;
    ShortcutSlot* slot = m_slots[static_cast<std::size_t>(i)].get();
    // Keeps the slot and its element and only redraws, unlike OnSetIndexChanged, which replaces
    // both.
    if (UIElement* item = m_list->GetItem(i); slot != nullptr && item != nullptr) slot->RefreshDisplay(*item);
}

void ShortcutBar::OnKeyBindingChanged(std::uint32_t action)
{
    // The entry whose shortcut index the action uses shows its key again.
    std::int32_t index = 0;
    const KeyRegistry* keys = KeyRegistry::Get();
    // The registry gives an index within the set, so the offset is taken off to find the entry. An
    // index on another page changes nothing here.
    if (keys != nullptr && m_list != nullptr && keys->FindShortcutIndex(action, index)) {
        const std::int64_t i = std::int64_t{index} - m_pageOffset;
        if (i >= 0 && i < kPageSize && i < m_list->GetItemCount())
            if (UIElement* item = m_list->GetItem(static_cast<std::int32_t>(i));
                item != nullptr && SetRegisteredName(item, static_cast<std::uint32_t>(index)))
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "ShortcutBar: entry %d shows the key of shortcut %d again\n", static_cast<int>(i),
                                 static_cast<int>(index));
    }
    // What follows concerns only the bar's own action, while the part above runs for any action.
    if (action != m_barAction) return;
    const bool had = m_hasKeyBinding;
    m_hasKeyBinding = HasKeyBinding();
    // The binding matters to IsBarWanted only as present or absent, so swapping one key for
    // another does not need a new visibility check.
    if (had != m_hasKeyBinding) UpdateBarVisibility();
}
