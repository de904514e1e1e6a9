/*
 * Keeps the player's numbered inventory slots spread over an ordered list of bags, and opens,
 * separates, hides and sorts those bags. The first manager constructed becomes the shared instance
 * and subscribes to the notices that drive it. When a player attaches, the stored slot lists are
 * dealt out as soon as the host reports its scripts ready, and numbers beyond the stored total go
 * to the first bag. Later moves and sorts change the bags first and then write each affected list
 * back through the host. The host at the end of the code connects all this to the game scripts,
 * the UI element manager, the input manager and the entity system.
 */
#include "game/client/state/InventoryUIManager.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <unordered_map>

#include "core/container/Buffer.h"
#include "core/log/Diagnostic.h"
#include "game/client/scriptglue/ScriptDataErrors.h"
#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/stubs/ScriptStub.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/text/DebugTexts.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

// Set by the first manager constructed and cleared by that one's destructor; a manager built while
// it is set neither subscribes nor answers through Get.
InventoryUIManager* g_instance = nullptr;

constexpr std::uint32_t kPanelSettingsKey = 0x10000017, kPanelSettingsSelector = 10;
constexpr PropertyID kPanelDataIDProperty = 0x10005ED7;

// An entry shows nothing when its slot has neither an item nor a DataID.
bool ShowsNothing(const InventorySlot& slot)
{
    return slot.Item() == kInvalidEntityInstanceID && slot.ItemDataID() == 0;
}

// Orders keys word by word as unsigned numbers, with an empty key after every non-empty one. For
// {3, 5} against {3} the shared word ties and the sizes 2 and 1 decide, so {3, 5} comes first; {3,
// 5} against {4} is settled by the first word.
int CompareKeys(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    // A longer key that extends the other sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() > b.size() ? -1 : 1;
}

// A min-heap of entries under CompareEntries, grown in steps of 16 and doubled when full. The
// order is only a pre-order for entries without a slot; a heap tolerates that where a sort
// algorithm's preconditions would not.
class EntryHeap {
public:
    // Rounds the expected total up to a multiple of 16, so 33 entries reserve room for 48 and no
    // reallocation happens while the announced number is pushed.
    explicit EntryHeap(std::size_t total) { m_items.reserve((total + 15) / 16 * 16); }

    // Appends the entry and lifts it past each parent it sorts before. A tie stops the climb, so
    // equal entries come out in no promised order.
    void Push(InventoryUIManager::SortEntry entry)
    {
        // The lower bound of 16 matters for a heap built with a total of 0, where doubling a
        // capacity of 0 would not grow it.
        if (m_items.size() == m_items.capacity()) m_items.reserve(std::max<std::size_t>(16, m_items.capacity() * 2));
        m_items.push_back(std::move(entry));
        std::size_t i = m_items.size() - 1;
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (InventoryUIManager::CompareEntries(m_items[i], m_items[parent]) >= 0) break;
            std::swap(m_items[i], m_items[parent]);
            i = parent;
        }
    }

    bool Empty() const noexcept { return m_items.empty(); }

    // Takes the smallest entry, puts the last one in its place and sinks that to where neither
    // child sorts before it. The heap must not be empty, so callers test Empty first.
    InventoryUIManager::SortEntry Pop()
    {
        InventoryUIManager::SortEntry top = std::move(m_items.front());
        m_items.front() = std::move(m_items.back());
        m_items.pop_back();
        std::size_t i = 0;
        const std::size_t n = m_items.size();
        for (;;) {
            const std::size_t l = 2 * i + 1;
            const std::size_t r = l + 1;
            // Ends up naming the smallest of the parent and its children; the second comparison
            // runs against the winner of the first, so the swap cannot lift the larger child above
            // the smaller. The bounds tests cover nodes with one child or none.
            std::size_t least = i;
            if (l < n && InventoryUIManager::CompareEntries(m_items[l], m_items[least]) < 0) least = l;
            if (r < n && InventoryUIManager::CompareEntries(m_items[r], m_items[least]) < 0) least = r;
            if (least == i) break;
            std::swap(m_items[i], m_items[least]);
            i = least;
        }
        return top;
    }

private:
    std::vector<InventoryUIManager::SortEntry> m_items;
};

} // namespace

InventoryUIManager::InventoryUIManager(InventoryHost& host, std::uint32_t panelDataID)
    : m_host(host), m_panelDataID(panelDataID)
{
    // A further manager stays passive: it takes no subscriptions, and the matching test in the
    // destructor keeps it from clearing the pointer or undoing those of the first.
    if (g_instance != nullptr) return;
    g_instance = this;
    ECM_Game05::Subscribe(ECM_Game05::kId_100004D7, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_100004D8, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_100004DC, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
}

InventoryUIManager::~InventoryUIManager()
{
    if (g_instance != this) return;
    g_instance = nullptr;
    ECM_Game05::Unsubscribe(ECM_Game05::kId_100004D7, this);
    ECM_Game05::Unsubscribe(ECM_Game05::kId_100004D8, this);
    ECM_Game05::Unsubscribe(ECM_Game05::kId_100004DC, this);
    // This subscription exists only between an attach that found the scripts not ready and the
    // notice or detach that ends the wait, so it is undone only while the flag is set.
    if (m_waitingForScripts) ECM_Game05::Unsubscribe(ECM_Game05::kId_100004D9, this);
    ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
}

InventoryUIManager* InventoryUIManager::Get() noexcept
{
    return g_instance;
}
bool InventoryUIManager::IsOpen() noexcept
{
    return g_instance != nullptr && g_instance->m_open;
}
bool InventoryUIManager::IsSeparate() noexcept
{
    return g_instance != nullptr && g_instance->m_separate;
}

// Swaps the pointer in place, so the new bag keeps the index under which its slot list is stored.
// No slots are carried over here; a null replacement or an unknown bag gives false.
bool InventoryUIManager::ReplaceBag(InventoryBag* from, InventoryBag* to)
{
    for (InventoryBag*& bag : m_bags)
        if (bag == from && to != nullptr) {
            bag = to;
            return true;
        }
    return false;
}

// Ignores null and bags already listed. Before the distribution the bag is only appended, since
// DistributeNewSlots will fill it from its stored list; afterwards that list has to be applied
// here.
void InventoryUIManager::AddBag(InventoryBag* bag)
{
    if (bag == nullptr || std::find(m_bags.begin(), m_bags.end(), bag) != m_bags.end()) return;
    m_bags.push_back(bag);
    const auto index = static_cast<std::uint32_t>(m_bags.size() - 1);
    if (!m_distributed || index == 0 || index >= m_host.StoredBagCount()) return;
    // As the distribution would have: the stored slots bag 1 holds move over, those no bag holds
    // yet are the bag's own from now on, and a slot another bag holds stays there.
    const std::vector<std::uint32_t> held = m_bags[0]->SlotNumbers();
    // Sorts the stored numbers into those to fetch from the first bag and those to create. If the
    // first bag holds 1 to 30 and the list is {5, 6, 40}, then 5 and 6 are taken and, if no other
    // bag has it, 40 is fresh.
    std::vector<std::uint32_t> taken, fresh;
    for (std::uint32_t slot : m_host.StoredBagSlots(index)) {
        // A number repeated in the stored list counts once; otherwise it would be requested or
        // created twice.
        if (std::find(taken.begin(), taken.end(), slot) != taken.end() ||
            std::find(fresh.begin(), fresh.end(), slot) != fresh.end())
            continue;
        if (std::find(held.begin(), held.end(), slot) != held.end()) {
            taken.push_back(slot);
            continue;
        }
        // The search starts at the second bag because the first was already ruled out through
        // held.
        const bool elsewhere = std::any_of(m_bags.begin() + 1, m_bags.end(), [slot](const InventoryBag* other) {
            const std::vector<std::uint32_t> numbers = other->SlotNumbers();
            return std::find(numbers.begin(), numbers.end(), slot) != numbers.end();
        });
        if (!elsewhere && slot != 0) fresh.push_back(slot);
    }
    // The move comes before the fresh slots are added and stores both bags itself. It can refuse,
    // when the first bag would be left empty, and the fresh slots are still added then.
    if (!taken.empty()) MoveInventorySlots(0, index, taken);
    if (fresh.empty()) return;
    bag->AppendNewSlots(fresh);
    StoreBag(index);
    m_host.BagsChanged();
}

// Hands the bag's slot numbers to the first bag, which is why the first bag itself cannot be
// removed. The bags behind the removed one move down by one index.
bool InventoryUIManager::RemoveBag(InventoryBag* bag)
{
    const auto found = std::find(m_bags.begin(), m_bags.end(), bag);
    if (bag == nullptr || found == m_bags.end() || found == m_bags.begin()) return false;
    // Slot numbers, not the slot elements: those go with their window.
    const std::vector<std::uint32_t> held = bag->SlotNumbers();
    m_bags.erase(found);
    if (!held.empty()) m_bags.front()->AppendNewSlots(held);
    return true;
}

// Gives 0 both when the settings object cannot be loaded and when it lacks the property, so
// callers cannot tell the two apart.
std::uint32_t InventoryUIManager::ReadPanelDataID()
{
    DBPropertiesRef settings(kPanelSettingsKey, kPanelSettingsSelector);
    std::uint32_t id = 0;
    if (!settings || !settings.InqUInt(kPanelDataIDProperty, id)) return 0;
    return id;
}

namespace {

constexpr PropertyID kSortOrderTable = 0x10005FB2, kSortCategory = 0x10003B5F, kSortList = 0x10003B5E;

// The built flag separates a table that was read and came out empty from one not read yet; only
// the latter makes GetSortKey load the settings.
struct SortOrderTable {
    bool built = false;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> lists;
};

SortOrderTable& SortOrder()
{
    static SortOrderTable table;
    return table;
}

} // namespace

// Replaces the whole table and marks it built before looking at the value, so a value that is no
// array leaves an empty table that is not read again until ResetSortOrderTable.
void InventoryUIManager::FillSortOrderTable(const PropertyValue& elements)
{
    SortOrderTable& table = SortOrder();
    table.lists.clear();
    table.built = true;
    std::uint32_t count = 0;
    if (elements.GetType() != PropertyType::Array || !elements.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!elements.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* members = element.GetSubCollection();
        PropertyValue category;
        // An element without a usable category is skipped alone; the rest of the array still
        // counts.
        if (members == nullptr || !members->Get(kSortCategory, category) ||
            (category.GetType() != PropertyType::Enum && category.GetType() != PropertyType::PropertyName))
            continue;
        std::vector<std::uint32_t> list;
        PropertyValue values;
        std::uint32_t size = 0;
        // A category whose list is missing or no array is still entered, with an empty list, so
        // GetSortKey then returns true and an empty key.
        if (members->Get(kSortList, values) && values.GetType() == PropertyType::Array && values.GetArraySize(size)) {
            for (std::uint32_t k = 0; k < size; ++k) {
                PropertyValue value;
                if (values.GetArrayElement(k, value)) list.push_back(value.GetWord32());
            }
        }
        // emplace does not overwrite, so the first element wins when a category appears twice.
        table.lists.emplace(category.GetWord32(), std::move(list));
    }
    table.lists.rehash(table.lists.size());
}

void InventoryUIManager::ResetSortOrderTable()
{
    SortOrder() = SortOrderTable{};
}

// Loads the table on first use and copies out the category's list. On false, out is left as the
// caller passed it.
bool InventoryUIManager::GetSortKey(std::uint32_t category, std::vector<std::uint32_t>& out)
{
    SortOrderTable& table = SortOrder();
    if (!table.built) {
        // Read once the data cache is open: before, the settings object cannot load and an empty
        // table would stand for the whole session.
        DBPropertiesRef settings(kPanelSettingsKey, kPanelSettingsSelector);
        // Returns without marking the table built, so the next call tries the settings again.
        if (!settings) return false;
        PropertyValue elements;
        settings.Inq(kSortOrderTable, elements);
        FillSortOrderTable(elements);
    }
    const auto found = table.lists.find(category);
    if (found == table.lists.end()) return false;
    out = found->second;
    return true;
}

// Whether this manager's panel is showing must be asked with the old DataID, before it is
// overwritten; only then is the current panel switched to the new one, so another panel in front
// is left alone.
void InventoryUIManager::SetPanelDataID(std::uint32_t panelDataID)
{
    if (panelDataID == m_panelDataID) return;
    const bool current = m_open && m_host.CurrentPanel() == m_panelDataID;
    m_panelDataID = panelDataID;
    if (current) m_host.SetCurrentPanel(m_panelDataID);
}

// Does nothing when already open. Only the first bag changes its child state; the panel and the
// action listener follow once m_open is set.
void InventoryUIManager::Open()
{
    if (m_open) return;
    if (!m_bags.empty()) m_bags[0]->SetChildState(kOpenState);
    m_open = true;
    m_host.SetCurrentPanel(m_panelDataID);
    m_host.SetActionListener(true);
}

// Gives up the panel and the listener without touching m_open. Close uses it after clearing the
// flag, OnPlayerDetached while leaving the flag set.
void InventoryUIManager::CloseView()
{
    m_host.ResetCurrentPanel(m_panelDataID);
    m_host.SetActionListener(false);
}

void InventoryUIManager::Close()
{
    if (!m_open) return;
    if (!m_bags.empty()) m_bags[0]->SetChildState(kClosedState);
    m_open = false;
    CloseView();
}

void InventoryUIManager::Toggle()
{
    if (m_open)
        Close();
    else
        Open();
}

// Returns true only when the action was used to close an open inventory, so the same action is
// reported as unused while it is closed.
bool InventoryUIManager::OnAction(std::int32_t action)
{
    if (action != kCloseAction || !m_open) return false;
    Close();
    return true;
}

// The merged view is closed first, which also releases its panel and listener. m_separate is set
// before the layout refresh, so IsSeparate already answers true during it.
void InventoryUIManager::SeparateBags()
{
    Close();
    for (InventoryBag* bag : m_bags)
        bag->ShowAsOwnWindow(true);
    m_separate = true;
    m_host.RefreshPanelLayout();
}

void InventoryUIManager::MergeBags()
{
    for (InventoryBag* bag : m_bags)
        bag->ShowAsOwnWindow(false);
    // This goes out while m_separate is still set, so IsSeparate answers true during BagsChanged
    // and false from the layout refresh on.
    m_host.BagsChanged();
    m_separate = false;
    m_host.RefreshPanelLayout();
}

void InventoryUIManager::ToggleSeparateBags()
{
    if (m_separate)
        MergeBags();
    else
        SeparateBags();
}

// A flag other than 0 leaves everything as it is. Otherwise the bags are merged before closing,
// and then all are hidden, whether the manager was open or not.
void InventoryUIManager::CloseForReset(std::int32_t flag)
{
    if (flag != 0) return;
    if (m_separate) MergeBags();
    Close();
    for (InventoryBag* bag : m_bags)
        bag->SetVisible(false);
}

// Works on the merged view only. Hides the bags when as many are visible as hold slots, else shows
// them: with three bags holding slots and one visible, 1 differs from 3 and all three appear; the
// next call finds 3 and 3 and hides them.
void InventoryUIManager::ToggleAllBags()
{
    if (m_separate) return;
    std::size_t visible = 0;
    std::size_t holding = 0;
    for (const InventoryBag* bag : m_bags) {
        visible += bag->IsVisible() ? 1 : 0;
        holding += bag->SlotCount() > 0 ? 1 : 0;
    }
    const bool show = visible != holding;
    for (InventoryBag* bag : m_bags) {
        // Bags that are empty or suppressed keep their present visibility, whichever way the
        // toggle goes.
        if (bag->SlotCount() == 0 || IsBagSuppressed(*bag)) continue;
        bag->SetVisible(show);
    }
}

namespace {

// The number plug-ins know the bag under, or 0 for a bag they have none for.
std::uint32_t PluginBackpackOf(const InventoryBag& bag)
{
    // Bag 1 maps to kFirstPluginBackpack, bag 2 to the number after it, and so on up to
    // kPluginBackpacks. The lower bound keeps bag 0 from wrapping below the first number.
    const std::uint32_t number = bag.BagId();
    return number >= 1 && number <= InventoryUIManager::kPluginBackpacks
               ? InventoryUIManager::kFirstPluginBackpack + number - 1
               : 0;
}

} // namespace

// A bag can be suppressed under its element id or its plug-in number; the number is asked about
// only when the bag has one.
bool InventoryUIManager::IsBagSuppressed(const InventoryBag& bag) const
{
    const std::uint32_t backpack = PluginBackpackOf(bag);
    return m_host.ElementSuppressed(bag.ElementId()) || (backpack != 0 && m_host.ElementSuppressed(backpack));
}

std::uint32_t InventoryUIManager::SuppressedBagCount() const
{
    std::uint32_t count = 0;
    for (const InventoryBag* bag : m_bags) count += IsBagSuppressed(*bag) ? 1u : 0u;
    return count;
}

// Hides each bag known under the element when it is disabled. Enabling shows nothing and only
// reports whether a bag matched.
bool InventoryUIManager::OnElementEnabled(std::uint32_t element, bool enabled)
{
    bool known = false;
    for (InventoryBag* bag : m_bags) {
        // PluginBackpackOf gives 0 for a bag without a number, so element 0 is kept out of that
        // comparison; it would otherwise match every such bag.
        if (bag->ElementId() != element && (element == 0 || PluginBackpackOf(*bag) != element)) continue;
        known = true;
        if (!enabled) bag->SetVisible(false);
    }
    return known;
}

// The first bag with this id decides; an id that no bag has counts as not outside.
bool InventoryUIManager::IsBagOutsideMergedView(std::uint32_t bagId) const
{
    for (const InventoryBag* bag : m_bags) {
        if (bag->BagId() == bagId) return m_separate || bag->SlotCount() == 0;
    }
    return false;
}

std::uint32_t InventoryUIManager::SlotCount() const
{
    std::uint32_t count = 0;
    for (const InventoryBag* bag : m_bags)
        count += bag->SlotCount();
    return count;
}

// Writes the bag's complete list, not a difference. The index is not checked, so callers must pass
// one below m_bags.size().
void InventoryUIManager::StoreBag(std::uint32_t bag)
{
    m_host.StoreBagSlots(bag, m_bags[bag]->SlotNumbers());
}

// Moves the slot elements themselves and stores both lists afterwards. An index out of range is
// ignored without a report, while emptying the first bag is refused with one.
void InventoryUIManager::MoveInventorySlots(std::uint32_t from, std::uint32_t to,
                                            const std::vector<std::uint32_t>& slots)
{
    if (from >= m_bags.size() || to >= m_bags.size()) return;
    const std::uint32_t firstCount = m_bags[0]->SlotCount();
    // The test counts the requested numbers, whether or not the bag holds them. With 10 slots in
    // the first bag a request for 9 passes and one for 10 is refused. Bag 1 in the message is
    // index 0 here.
    if (from == 0 && slots.size() >= firstCount) {
        char text[192];
        std::snprintf(text, sizeof text,
                      "Unable to move slots! Bag 1 has %d slots and you are trying to remove %d slots. Bag 1 "
                      "must NEVER be empty!",
                      static_cast<int>(firstCount), static_cast<int>(slots.size()));
        char line[512];
        std::snprintf(line, sizeof line, "%s:%d> %s\n%s", "InventoryUIManager::MoveInventorySlots", 519, text,
                      m_host.PlayerDebugText().c_str());
        m_host.ReportError(line);
        return;
    }
    // The elements must leave the source before the target takes them, and each list is stored
    // only after its bag has changed.
    const std::vector<InventorySlot*> moved = m_bags[from]->RemoveSlots(slots);
    StoreBag(from);
    m_bags[to]->AppendSlots(moved);
    StoreBag(to);
}

// Moves one page of a bag. With 45 slots, a page size of 20 and page 2, start is 40 and end is the
// smaller of 45 and 60, so the last five slots go.
void InventoryUIManager::MoveSlots(std::uint32_t from, std::uint32_t to, std::uint32_t page)
{
    if (from >= m_bags.size() || to >= m_bags.size()) return;
    const InventoryBag& bag = *m_bags[from];
    const std::vector<std::uint32_t> numbers = bag.SlotNumbers();
    // The product is formed in 64 bits, so a large page number ends up past the last slot instead
    // of wrapping round to a valid position.
    const std::uint64_t start = std::uint64_t{page} * bag.PageSize();
    if (bag.PageSize() == 0 || start >= numbers.size()) return;
    const std::uint64_t end = std::min<std::uint64_t>(numbers.size(), start + bag.PageSize());
    MoveInventorySlots(
        from, to,
        {numbers.begin() + static_cast<std::ptrdiff_t>(start), numbers.begin() + static_cast<std::ptrdiff_t>(end)});
}

// Adds the numbers oldSize + 1 to newSize to the first bag: growing from 30 to 35 adds 31 to 35.
// An equal or smaller new size changes nothing, so slots are not taken away here.
void InventoryUIManager::AppendSlotsToFirstBag(std::int32_t oldSize, std::int32_t newSize)
{
    if (m_bags.empty()) return;
    // Clamping comes before the comparison and the reserve, so the number of slots added cannot
    // exceed kMaxSlots.
    if (newSize > kMaxSlots) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "InventoryUIManager: inventory size %d clamped to %d slots\n", newSize, kMaxSlots);
        newSize = kMaxSlots;
    }
    if (oldSize < 0) oldSize = 0;
    if (oldSize >= newSize) return;
    std::vector<std::uint32_t> added;
    added.reserve(static_cast<std::size_t>(newSize - oldSize));
    for (std::int32_t n = oldSize + 1; n <= newSize; ++n)
        added.push_back(static_cast<std::uint32_t>(n));
    m_bags[0]->AppendNewSlots(added);
    StoreBag(0);
    m_host.BagsChanged();
}

// A change before the distribution can be dropped because DistributeNewSlots asks the host for the
// current size itself.
void InventoryUIManager::OnInventorySizeChanged(std::int32_t oldSize, std::int32_t newSize)
{
    if (m_distributed) AppendSlotsToFirstBag(oldSize, newSize);
}

// Clearing m_distributed makes size changes and added bags wait until this player's lists have
// been applied.
void InventoryUIManager::OnPlayerAttached()
{
    m_distributed = false;
    if (m_host.ScriptsReady()) {
        DistributeNewSlots();
        return;
    }
    // Subscribes once however often a player attaches during the wait, and only for the shared
    // instance, since the destructor of any other would not unsubscribe.
    if (!m_waitingForScripts && g_instance == this) {
        ECM_Game05::Subscribe(ECM_Game05::kId_100004D9, this);
        m_waitingForScripts = true;
    }
}

void InventoryUIManager::OnPlayerDetached()
{
    // The open byte stays: the bags come back as they were with the next player.
    if (m_open) CloseView();
    // Ending the wait keeps a late readiness notice from dealing out slots after the player has
    // gone.
    if (m_waitingForScripts) {
        ECM_Game05::Unsubscribe(ECM_Game05::kId_100004D9, this);
        m_waitingForScripts = false;
    }
}

// Gives each bag its stored list and treats the total as the size already covered. With lists of
// 20 and 10 slots and an inventory of 36, the sum is 30 and slots 31 to 36 go to the first bag.
// Lists beyond the present bags are not counted.
void InventoryUIManager::DistributeNewSlots()
{
    m_distributed = true;
    const std::uint32_t stored = m_host.StoredBagCount();
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < stored && i < m_bags.size(); ++i) {
        std::vector<std::uint32_t> slots = m_host.StoredBagSlots(i);
        sum += static_cast<std::int64_t>(slots.size());
        m_bags[i]->SetSlotNumbers(slots);
    }
    // The sum is limited while still 64 bits wide, so the narrowing cast cannot change its value.
    AppendSlotsToFirstBag(static_cast<std::int32_t>(std::min<std::int64_t>(sum, kMaxSlots)), m_host.InventorySize());
}

// Runs the use script only for an item the local player holds, and tells it whether the item lies
// directly in his own slots or in something he carries.
void InventoryUIManager::UseItem(InstanceID item)
{
    if (item == kInvalidEntityInstanceID) return;
    const InstanceID player = m_host.LocalPlayer();
    if (player == kInvalidEntityInstanceID || !m_host.HoldsItem(item)) return;
    m_host.UseItemScript(item, m_host.ItemContainer(item) == player);
}

// Empty slots sort before filled ones. Filled ones compare by key, then by name without regard to
// case, then by id. The result is 0 when either entry has no slot, which makes it tie with
// everything.
int InventoryUIManager::CompareEntries(const SortEntry& a, const SortEntry& b)
{
    if (a.slot == nullptr || b.slot == nullptr) return 0;
    const bool aEmpty = ShowsNothing(*a.slot);
    const bool bEmpty = ShowsNothing(*b.slot);
    if (aEmpty || bEmpty) return aEmpty == bEmpty ? 0 : (aEmpty ? -1 : 1);
    if (const int byKey = CompareKeys(a.key, b.key); byKey != 0) return byKey;
    if (const int byName = strcasecmp(a.slot->ItemName().c_str(), b.slot->ItemName().c_str()); byName != 0)
        return byName < 0 ? -1 : 1;
    // Unsigned: a signed difference orders low words 2^31 apart the wrong way round.
    const std::uint32_t la = static_cast<std::uint32_t>(a.slot->Item());
    const std::uint32_t lb = static_cast<std::uint32_t>(b.slot->Item());
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Sorts across all bags as one sequence while each bag keeps its number of slots. Does nothing
// while the bags are separate.
void InventoryUIManager::SortInventory()
{
    if (m_separate || m_bags.empty()) return;
    // The counts must be taken before the bags are emptied, since they alone say how to deal the
    // slots out again.
    std::vector<std::uint32_t> counts;
    counts.reserve(m_bags.size());
    std::size_t total = 0;
    for (const InventoryBag* bag : m_bags) {
        counts.push_back(bag->SlotCount());
        total += counts.back();
    }
    EntryHeap heap(total);
    for (const InventoryBag* bag : m_bags) {
        for (InventorySlot* slot : bag->ListSlots()) {
            SortEntry entry;
            entry.slot = slot;
            entry.slotNumber = slot->SlotNumber();
            // An empty slot needs no key, because CompareEntries settles it before looking at
            // keys.
            if (!ShowsNothing(*slot)) entry.key = m_host.SortKey(*slot);
            heap.Push(std::move(entry));
        }
    }
    // Every element is in the heap now; the bags are refilled from empty.
    for (InventoryBag* bag : m_bags)
        bag->RemoveSlots(bag->SlotNumbers());
    // Deals the sorted slots out by the old counts: with counts of 3, 0 and 2 the first three go
    // to the first bag, the second is skipped and the last two go to the third.
    for (std::size_t bag = 0; bag < m_bags.size() && !heap.Empty(); ++bag) {
        if (counts[bag] == 0) continue;
        std::vector<InventorySlot*> slots;
        while (slots.size() < counts[bag] && !heap.Empty())
            slots.push_back(heap.Pop().slot);
        m_bags[bag]->AppendSlots(slots);
        StoreBag(static_cast<std::uint32_t>(bag));
    }
    m_host.BagsChanged();
}

void InventoryUIManager::RecvNotice_100004D8(std::uint32_t from, std::uint32_t to, NoticeObjectList* slots)
{
    // The raiser passes the slot numbers as a word buffer.
    std::vector<std::uint32_t> numbers;
    // A null list leaves numbers empty. The numbers are copied before anything moves, and the two
    // indexes are checked by MoveInventorySlots.
    if (const auto* list = reinterpret_cast<const Buffer<std::uint32_t>*>(slots); list != nullptr)
        numbers.assign(list->Data(), list->Data() + list->Count());
    MoveInventorySlots(from, to, numbers);
}

void InventoryUIManager::RecvNotice_100004D7()
{
    ToggleAllBags();
}
void InventoryUIManager::RecvNotice_100004DC()
{
    ToggleSeparateBags();
}

// Ends the wait before distributing, so one attach is answered by one distribution.
void InventoryUIManager::RecvNotice_100004D9()
{
    if (m_waitingForScripts) {
        ECM_Game05::Unsubscribe(ECM_Game05::kId_100004D9, this);
        m_waitingForScripts = false;
    }
    DistributeNewSlots();
}

void InventoryUIManager::RecvNotice_1000004D(std::int32_t elementId, std::int32_t flag)
{
    // Only the notice that closes every window resets the bags: the root fires the notice for two
    // windows of its own after every panel toggle, and the bag toggle would otherwise close the
    // bags it has just shown.
    if (elementId == 0) CloseForReset(flag);
}

// --- The program's manager ------------------------------------------------------------------

namespace {

// What the program offers the manager: the scripts keep each bag's slot list (0x0AF4001E,
// 0x0AF40019, 0x0AF4001D), say when those lists are ready (0x0AF4001C) and hear every change of
// the layout (0x0AF40024); the local player, its inventory size, its debug text and the data
// error report come from the entity system; elements are suppressed as the plug-ins say.
class ProgramInventoryHost final : public InventoryHost {
public:
    void StoreBagSlots(std::uint32_t bag, const std::vector<std::uint32_t>& slots) override
    {
        Buffer<std::uint32_t> list;
        for (std::uint32_t slot : slots)
            list.Add(slot);
        InvokeScript_0AF4_001E(static_cast<std::int32_t>(bag), list);
    }
    std::uint32_t StoredBagCount() override
    {
        // More bags than the manager could ever hold is a fault of the data, not a layout.
        const std::uint32_t count = InvokeScript_0AF4_0019();
        // With 65 lists reported this gives 0; DistributeNewSlots then reads none of them and
        // numbers the whole inventory into the first bag.
        return count <= kMaxStoredBags ? count : 0;
    }
    std::vector<std::uint32_t> StoredBagSlots(std::uint32_t bag) override
    {
        const Buffer<std::uint32_t> list = InvokeScript_0AF4_001D(static_cast<std::int32_t>(bag));
        return {list.begin(), list.end()};
    }
    // Data without the readiness script keeps no lists to wait for: the bags then follow the
    // inventory size alone, where waiting for the scripts' notice would leave bag 1 empty.
    bool ScriptsReady() override
    {
        ScriptStub call(game_script_calls::kInvokeScript_0AF4_001C);
        call.Run();
        // The result is popped only from a call that finished; one that did not finish counts as
        // ready.
        return !call.Finished() || call.PopBool();
    }
    void BagsChanged() override { InvokeScript_0AF4_0024(); }
    std::int32_t InventorySize() override
    {
        std::uint32_t size = 0;
        WorldEntity* player = GetLocalPlayerEntity();
        // A size of 0 adds no slots, so a missing player or property leaves the bags with just
        // their stored lists.
        if (player == nullptr || !EntityProperties::InqUInt(player, InventoryUIManager::kInventorySizeProperty, size))
            return 0;
        return static_cast<std::int32_t>(size);
    }
    // The UI element manager keeps the current panel; before it exists nothing is current.
    std::uint32_t CurrentPanel() override
    {
        const UIElementManager* manager = GetUIElementManager();
        return manager != nullptr ? manager->GetCurrentPanelID() : UIElementManager::kDefaultPanelID;
    }
    void SetCurrentPanel(std::uint32_t panel) override
    {
        if (UIElementManager* manager = GetUIElementManager()) manager->SetCurrentPanelID(panel);
    }
    void ResetCurrentPanel(std::uint32_t panel) override
    {
        if (UIElementManager* manager = GetUIElementManager()) manager->ResetCurrentPanelID(panel);
    }
    void SetActionListener(bool on) override
    {
        CInputManager& input = CInputManager::Get();
        // The flag follows what AddListener returned, so a failed registration is tried again at
        // the next opening, and repeated calls neither add nor remove the listener twice.
        if (on && !m_listening) {
            m_listening = input.AddListener(&m_closer, kInputKindAction);
        } else if (!on && m_listening) {
            input.RemoveListener(&m_closer, kInputKindAction);
            m_listening = false;
        }
    }
    void RefreshPanelLayout() override {}
    bool ElementSuppressed(std::uint32_t element) override
    {
        // Without a test installed no element counts as suppressed.
        return m_suppressionTest != nullptr && m_suppressionTest(element);
    }
    void SetSuppressionTest(bool (*test)(std::uint32_t)) { m_suppressionTest = test; }
    bool HasSuppressionTest() const { return m_suppressionTest != nullptr; }
    std::string PlayerDebugText() override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        return player != nullptr ? debug_texts::EntityDebugText(player).CStr() : std::string();
    }
    void ReportError(const std::string& text) override { ReportDataError(GetLocalPlayerEntity(), 2, text.c_str()); }
    // The game UI's item key builder when the program hands one down; the DataID alone without.
    std::vector<std::uint32_t> SortKey(const InventorySlot& slot) override
    {
        if (m_keyBuilder != nullptr) return m_keyBuilder(slot);
        return {slot.ItemDataID()};
    }
    void SetSortKeyBuilder(InventorySortKeyBuilder builder) { m_keyBuilder = builder; }
    bool HasSortKeyBuilder() const { return m_keyBuilder != nullptr; }
    InstanceID LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    // The player holds an item anywhere below him: in his own slots or in a bag he carries.
    bool HoldsItem(InstanceID item) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        WorldEntity* entity = GetLiveEntityByInstanceID(item);
        // The player is excluded explicitly, so he does not count as an item held by himself.
        return player != nullptr && entity != nullptr && entity != player && GetRootEntity(entity) == player;
    }
    InstanceID ItemContainer(InstanceID item) override
    {
        WorldEntity* entity = GetLiveEntityByInstanceID(item);
        PropertyValue value;
        std::uint64_t container = kInvalidEntityInstanceID;
        // A missing entity, a missing property and a value that is no instance id all give the
        // invalid id, which UseItem then finds different from the player.
        if (entity == nullptr || !EntityProperties::Inq(entity, kItemContainerProperty, value) ||
            !value.GetInstanceID(container))
            return kInvalidEntityInstanceID;
        return container;
    }
    void UseItemScript(InstanceID item, bool inOwnSlots) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return;
        if (inOwnSlots)
            InvokeScript_01CE_000B(player, item);
        else
            InvokeScript_01CE_000A(player, item);
    }

private:
    // The close action ends the open bags while they listen.
    class CloseActionListener final : public InputListener {
    public:
        void OnAction(const ActionEvent& event) override
        {
            if (!event.active) return;
            // The manager is looked up for each event, so the listener keeps no pointer that could
            // outlive it.
            if (InventoryUIManager* manager = InventoryUIManager::Get())
                manager->OnAction(static_cast<std::int32_t>(event.action));
        }
    };

    static constexpr std::uint32_t kMaxStoredBags = 64;
    static constexpr PropertyID kItemContainerProperty = 0x1000056D;
    CloseActionListener m_closer;
    bool m_listening = false;
    bool (*m_suppressionTest)(std::uint32_t) = nullptr;
    InventorySortKeyBuilder m_keyBuilder = nullptr;
};

// Lives for the whole program, so the suppression test and key builder can be installed before a
// manager exists and stay in place when one is destroyed and created again.
ProgramInventoryHost g_programHost;
InventoryUIManager* g_programManager = nullptr;

} // namespace

void SetProgramElementSuppressionTest(bool (*test)(std::uint32_t))
{
    g_programHost.SetSuppressionTest(test);
}

bool HasProgramElementSuppressionTest()
{
    return g_programHost.HasSuppressionTest();
}

void SetProgramSortKeyBuilder(InventorySortKeyBuilder builder)
{
    g_programHost.SetSortKeyBuilder(builder);
}

bool HasProgramSortKeyBuilder()
{
    return g_programHost.HasSortKeyBuilder();
}

// Refuses when any manager is already the shared instance, since a second one would stay passive.
// The new one starts with panel DataID 0 until SetPanelDataID is called.
bool CreateProgramInventoryManager()
{
    if (g_programManager != nullptr || InventoryUIManager::Get() != nullptr) return false;
    g_programManager = new InventoryUIManager(g_programHost, 0);
    return true;
}

bool DestroyProgramInventoryManager()
{
    if (g_programManager == nullptr) return false;
    // The manager's destructor does not touch the host, so the action listener must be taken off
    // here or it would stay registered after an open inventory is destroyed.
    g_programHost.SetActionListener(false);
    delete g_programManager;
    g_programManager = nullptr;
    return true;
}
