/*
 * Registers a fallback bag 1 panel with the inventory manager and swaps it for the root's real
 * panel through Adopt; Release swaps it back with the slots the real panel held. Further windows
 * enter the manager's list through Join. The finished login stores the player's id and starts
 * listening to the inventory size, whose changes run through SizeChanged into the manager and then
 * to the log; the notice that the player went undoes this. The constructor also fills several
 * process-wide hooks (suppression test, sort key builder, category source, restricted list), which
 * the destructor empties again.
 */
#include "game/client/program/gameplay/ProgramBagPanels.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/entity/StatCategorySource.h"
#include "game/client/state/InventoryUIManager.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/items/bags/BagPanel.h"

namespace {

constexpr std::uint32_t kFirstBagWindow = 0x10003A9B;
// Until the block size script and the layout's block states are reached, one block per bag.
constexpr std::int32_t kProgramBlockSize = 8;
// The only block state handed to the fallback panel. That panel's window has no block list, so no
// entry ever shows it.
constexpr std::uint32_t kProgramBlockState = 0x100003A2;

// A slot that is nothing but its number: it reports no item, data id 0 and an empty name, so
// ItemSortKey finds no live entity for it.
class ProgramBagSlot final : public InventorySlot {
public:
    explicit ProgramBagSlot(std::uint32_t number) : m_number(number) {}
    std::uint32_t SlotNumber() const override { return m_number; }
    InstanceID Item() const override { return kInvalidEntityInstanceID; }
    std::uint32_t ItemDataID() const override { return 0; }
    std::string ItemName() const override { return {}; }

private:
    std::uint32_t m_number;
};

// A bag window of slot numbers only: it has a grid (the numbers) but no block list, so the
// panel keeps the slots and the manager's moves while nothing is laid out or drawn.
class ProgramSlotListWindow final : public BagPanelWindow {
public:
    // The panel works on the slot grid while HasBlockList below answers false. The block, size and
    // element calls therefore do nothing or answer zero, and only the slots, the column count and
    // the visible flag are really kept.
    bool HasGrid() const override { return true; }
    std::uint32_t GridBagId() const override { return 1; }
    std::string GridColumnsVariable() const override { return {}; }
    std::vector<InventorySlot*> GridSlots() const override { return m_slots; }
    void GridSetSlotNumbers(const std::vector<std::uint32_t>& numbers) override
    {
        // Only the list of shown slots is emptied. The old slot objects stay in m_owned, so
        // pointers handed out earlier by GridSlots or GridRemoveSlots remain valid until the
        // window goes.
        m_slots.clear();
        GridAppendSlotNumbers(numbers);
    }
    void GridAppendSlotNumbers(const std::vector<std::uint32_t>& numbers) override
    {
        for (std::uint32_t n : numbers) {
            // Numbers are not checked for duplicates: appending 5 twice makes two separate slots,
            // and GridRemoveSlots asked for 5 takes both out.
            m_owned.push_back(std::make_unique<ProgramBagSlot>(n));
            m_slots.push_back(m_owned.back().get());
        }
    }
    void GridAppendSlots(const std::vector<InventorySlot*>& slots) override
    {
        // These slots belong to whoever made them; the window lists the pointers without taking
        // ownership, so they must stay alive for as long as they are listed here.
        m_slots.insert(m_slots.end(), slots.begin(), slots.end());
    }
    std::vector<InventorySlot*> GridRemoveSlots(const std::vector<std::uint32_t>& numbers) override
    {
        // The slots come back in grid order, not in the order asked for: a grid of 3, 4, 5 asked
        // for 5, 3, 9 returns 3 and 5 and keeps 4. Numbers that are not in the grid are ignored.
        // Ownership does not move with the returned pointers.
        std::vector<InventorySlot*> removed;
        auto gone = [&](InventorySlot* s) {
            return std::find(numbers.begin(), numbers.end(), s->SlotNumber()) != numbers.end();
        };
        // The matches are collected before the erase, because remove_if leaves unspecified values
        // in the tail it is about to drop.
        for (InventorySlot* s : m_slots)
            if (gone(s)) removed.push_back(s);
        m_slots.erase(std::remove_if(m_slots.begin(), m_slots.end(), gone), m_slots.end());
        return removed;
    }
    void GridSetColumns(std::int32_t columns) override { m_columns = columns; }
    std::int32_t GridColumns() const override { return m_columns; }
    std::int32_t GridFirstSlotWidth() const override { return 0; }
    std::int32_t GridMargin() const override { return 0; }
    void GridSizeToContent() override {}
    bool HasBlockList() const override { return false; }
    bool BlockListVisible() const override { return false; }
    void SetBlockListVisible(bool) override {}
    std::uint32_t BlockEntryCount() const override { return 0; }
    bool AppendBlockEntry(std::uint32_t, std::int32_t, std::uint32_t) override { return false; }
    void RemoveLastBlockEntries(std::uint32_t) override {}
    std::uint32_t BlockEntryState(std::uint32_t) const override { return 0; }
    void SetBlockEntryState(std::uint32_t, std::uint32_t) override {}
    void SetBlockEntryDraggable(std::uint32_t, bool) override {}
    void SetBlockListColumns(std::int32_t) override {}
    bool IsVisible() const override { return m_visible; }
    void SetVisible(bool visible) override { m_visible = visible; }
    std::int32_t Width() const override { return 0; }
    void SetMaxWidth(std::int32_t) override {}
    void SizeWidthToChildren() override {}
    void SizeHeightToChildren() override {}
    void ShowElement(std::uint32_t, bool) override {}
    void SetElementState(std::uint32_t, std::uint32_t) override {}
    void SetElementDisabled(std::uint32_t, bool) override {}
    std::uint32_t ElementId() const override { return kFirstBagWindow; }

private:
    // Every slot this window has made, kept until the window is destroyed. The raw pointers in
    // m_slots may point here or, after GridAppendSlots, at slots owned elsewhere.
    std::vector<std::unique_ptr<ProgramBagSlot>> m_owned;
    std::vector<InventorySlot*> m_slots;
    std::int32_t m_columns = 0;
    bool m_visible = false;
};

// The category lists the item key builder reads are the bags' sort-order table.
class SortOrderCategories final : public StatCategorySource {
public:
    // When the manager has no sort key for the category this answers false and leaves the caller's
    // list untouched; otherwise the list is replaced, not extended.
    bool GetProperties(std::uint32_t category, std::vector<PropertyID>& out) const override
    {
        std::vector<std::uint32_t> list;
        if (!InventoryUIManager::GetSortKey(category, list)) return false;
        out.assign(list.begin(), list.end());
        return true;
    }
};
// Static storage lets the constructor register its address and the destructor recognise it by
// comparing pointers.
const SortOrderCategories g_sortOrderCategories;

// An item's key: its category and the values its category lists, from its live properties over
// its data object's.
std::vector<std::uint32_t> ItemSortKey(const InventorySlot& slot)
{
    // Stays empty when the slot's item is not a live entity; the key is then built from the item's
    // data id alone.
    PropertyCollection values;
    if (WorldEntity* item = GetLiveEntityByInstanceID(slot.Item())) EntityProperties::CollectFirstSource(item, values);
    std::vector<std::int32_t> key;
    BuildCategoryValueList(key, slot.ItemDataID(), values);
    // The signed values are converted one by one, so a negative value wraps: -1 becomes 0xFFFFFFFF
    // in the key.
    return {key.begin(), key.end()};
}

} // namespace

namespace {
// The first instance constructed while this is null claims it, and only that instance clears it
// again.
ProgramBagPanels* g_programBags = nullptr;
} // namespace

ProgramBagPanels* ProgramBagPanels::Get()
{
    return g_programBags;
}

// The manager keeps its separate flag for the instance, which the program's manager is.
bool BagRestrictedPanels::RestrictsAll() const
{
    return InventoryUIManager::Get() == &m_manager && InventoryUIManager::IsSeparate();
}

// Finds the bag by its id with a linear walk. For an id that no bag carries it answers false and
// leaves markedOpen as the caller set it.
bool BagRestrictedPanels::Holds(std::uint32_t panelId, bool& markedOpen) const
{
    for (std::size_t i = 0; i < m_manager.BagCount(); ++i) {
        const InventoryBag& bag = m_manager.Bag(i);
        if (bag.BagId() != panelId) continue;
        // Marked open while the merged view takes it in: the manager's own test of the bag.
        markedOpen = !m_manager.IsBagOutsideMergedView(panelId);
        return true;
    }
    return false;
}

// The window is built before the panel that refers to it, following the member order in the class,
// and is destroyed after it. Bag 1 gets index 0 and no slots at first; they arrive with the
// inventory size.
ProgramBagPanels::ProgramBagPanels(InventoryUIManager& manager)
    : m_manager(manager), m_restricted(manager), m_window(std::make_unique<ProgramSlotListWindow>()),
      m_panel(std::make_unique<BagPanel>(*m_window, std::vector<std::uint32_t>{kProgramBlockState}, kProgramBlockSize))
{
    m_panel->Init({}, 0);
    m_manager.AddBag(m_panel.get());
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Plugin::Subscribe(ECM_Plugin::kId_000000CB, this);
    SetProgramElementSuppressionTest(&PluginServicesPort::ElementSuppressed);
    SetProgramSortKeyBuilder(&ItemSortKey);
    // The category source, the instance pointer and the restricted list are taken only when nobody
    // holds them, and the destructor compares before clearing, so another owner's registration
    // survives.
    if (GetStatCategorySource() == nullptr) SetStatCategorySource(&g_sortOrderCategories);
    if (g_programBags == nullptr) g_programBags = this;
    if (GetRestrictedPanelList() == nullptr) SetRestrictedPanelList(&m_restricted);
}

ProgramBagPanels::~ProgramBagPanels()
{
    if (g_programBags == this) g_programBags = nullptr;
    if (GetRestrictedPanelList() == &m_restricted) SetRestrictedPanelList(nullptr);
    if (m_adopted != nullptr) {
        // The hook captures this object, and the adopted panel may outlive it. It is cleared
        // first, and Release then puts the fallback panel back into the manager's list.
        m_adopted->SetGoneHook({});
        Release(*m_adopted);
    }
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SetProgramElementSuppressionTest(nullptr);
    SetProgramSortKeyBuilder(nullptr);
    if (GetStatCategorySource() == &g_sortOrderCategories) SetStatCategorySource(nullptr);
    // The player is looked up again by id because the entity may already be gone; then there is
    // nothing to detach from.
    if (WorldEntity* player = m_player != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_player) : nullptr) {
        EntityProperties::RemoveAllListeners(player, this);
        ECM_Physics::UnsubscribeFromSource(reinterpret_cast<Entity*>(player), ECM_Physics::kId_0000001F, this);
    }
}

// A bag without slots does not count even when no plug-in holds it back: of six bags, two empty
// and one other suppressed, three are shown.
unsigned ProgramBagPanels::BagsShown() const
{
    unsigned shown = 0;
    for (std::size_t i = 0; i < m_manager.BagCount(); ++i) {
        const InventoryBag& bag = m_manager.Bag(i);
        if (bag.SlotCount() > 0 && !m_manager.IsBagSuppressed(bag)) ++shown;
    }
    return shown;
}

void ProgramBagPanels::RecvNotice_000000CB(std::uint32_t element, std::uint32_t enabled)
{
    // The manager answers whether the switch concerned its bags, and only then is the new count
    // logged.
    if (m_manager.OnElementEnabled(element, enabled != 0)) LogShown();
}

// Bag 1 as it stands now: the adopted panel while there is one, else the fallback.
BagPanel& ProgramBagPanels::Current() const
{
    return m_adopted != nullptr ? *m_adopted : *m_panel;
}

void ProgramBagPanels::Adopt(BagPanel& panel)
{
    // One panel at a time: with one already adopted the manager is not even asked, and when the
    // manager refuses the swap nothing here changes.
    if (m_adopted != nullptr || !m_manager.ReplaceBag(m_panel.get(), &panel)) return;
    m_adopted = &panel;
    // The fallback still holds its slot numbers after the swap, so the new panel starts with the
    // same ones.
    panel.Init(m_panel->SlotNumbers(), 0);
    panel.SetGoneHook([this](BagPanel& gone) { Release(gone); });
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Inventory: bag 1 is window 0x%08X of the bag layout (%u slots, %d columns%s%s%s)\n",
                     static_cast<unsigned>(panel.ElementId()), panel.SlotCount(), static_cast<int>(panel.GetColumns()),
                     panel.GetColumnsVariable().empty() ? "" : " in \"", panel.GetColumnsVariable().c_str(),
                     panel.GetColumnsVariable().empty() ? "" : "\"");
}

void ProgramBagPanels::Join(BagPanel& panel)
{
    // Read before the bag is added, so the count is the new bag's index: with only bag 1 in the
    // list the index is 1 and the log calls it bag 2.
    const auto index = static_cast<std::int32_t>(m_manager.BagCount());
    panel.Init({}, index);
    m_manager.AddBag(&panel);
    // The manager may go first at shutdown: the hook asks for the one still there.
    panel.SetGoneHook([](BagPanel& gone) {
        if (InventoryUIManager* manager = InventoryUIManager::Get()) manager->RemoveBag(&gone);
    });
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Inventory: bag %d is window 0x%08X of the bag layout\n",
                     static_cast<int>(index + 1), static_cast<unsigned>(panel.ElementId()));
    if (panel.SlotCount() > 0) LogShown();
}

void ProgramBagPanels::Release(BagPanel& panel)
{
    if (m_adopted != &panel) return;
    // The fallback gets the slots before it re-enters the list, since they may have changed while
    // the other panel was in use.
    m_panel->SetSlotNumbers(panel.SlotNumbers());
    m_manager.ReplaceBag(&panel, m_panel.get());
    m_adopted = nullptr;
}

void ProgramBagPanels::RecvNotice_LoginFinished()
{
    WorldEntity* player = LocalPlayerBinding::GetPlayerHost().LocalPlayer();
    // A second login notice while a player is followed does nothing, so the listener is not added
    // twice.
    if (player == nullptr || m_player != kInvalidEntityInstanceID) return;
    m_player = player->instanceID;
    m_manager.OnPlayerAttached();
    EntityProperties::AddListener(player, InventoryUIManager::kInventorySizeProperty, this, false);
    LocalPlayerBinding::GetPlayerHost().WatchRemoval(player, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Inventory: bag 1 follows the player's inventory size (%u slots)\n",
                     Current().SlotCount());
    if (m_manager.SlotCount() > 0) LogShown();
}

void ProgramBagPanels::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    auto* player = reinterpret_cast<WorldEntity*>(source);
    if (player == nullptr || m_player == kInvalidEntityInstanceID || player->instanceID != m_player) return;
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(player, this);
    // Clearing the id lets the next finished login through the guard in RecvNotice_LoginFinished.
    m_player = kInvalidEntityInstanceID;
    m_manager.OnPlayerDetached();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Inventory: the player's entity went; the bags wait for the next login (%s)\n",
                     InventoryUIManager::IsOpen() ? "open" : "closed");
}

// With 20 slots already in the bags and a first size of 50, SizeChanged gets 20 and 50, not 0 and
// 50. A value that is not an integer is ignored.
void ProgramBagPanels::OnPropertyAdded(void*, const PropertyValue& value)
{
    std::int32_t size = 0;
    // The size's first arrival adds what no bag holds yet: the scripts' stored lists may have
    // given bags 2 to 6 slots, which bag 1 must not get again.
    if (value.GetInt(size)) SizeChanged(static_cast<std::int32_t>(m_manager.SlotCount()), size);
}

void ProgramBagPanels::OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    // Both values must read as integers; a change from 20 to 28 is passed on as exactly that pair.
    std::int32_t before = 0, after = 0;
    if (oldValue.GetInt(before) && newValue.GetInt(after)) SizeChanged(before, after);
}

void ProgramBagPanels::SizeChanged(std::int32_t oldSize, std::int32_t newSize)
{
    m_manager.OnInventorySizeChanged(oldSize, newSize);
    LogShown();
}

void ProgramBagPanels::LogShown() const
{
    // A count of zero falls through to the plain message with the slot total.
    if (const std::uint32_t suppressed = m_manager.SuppressedBagCount()) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Inventory: %u bags shown, %u suppressed by plug-ins\n",
                         BagsShown(), suppressed);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Inventory: %u bags shown (%u slots)\n", BagsShown(),
                     m_manager.SlotCount());
}
