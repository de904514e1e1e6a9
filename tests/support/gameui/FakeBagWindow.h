// A bag window double for the bag panel's tests and benchmark: slots, block entries and the
// window's element states as plain values.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/client/ui/items/bags/BagPanel.h"

namespace gameuitest {

// A slot that knows only its number and always reads as empty: no item, data id 0 and no name. It
// suits tests of slot order and count, not of contents.
class FakeBagSlot final : public InventorySlot {
public:
    explicit FakeBagSlot(std::uint32_t number) : m_number(number) {}
    std::uint32_t SlotNumber() const override { return m_number; }
    InstanceID Item() const override { return kInvalidEntityInstanceID; }
    std::uint32_t ItemDataID() const override { return 0; }
    std::string ItemName() const override { return {}; }

private:
    std::uint32_t m_number;
};

struct FakeBlockEntry {
    std::uint32_t state = 0;
    std::int32_t bag = -1;
    std::uint32_t block = 0;
    bool draggable = false;
};

// Most setters store their value in a public field and the matching getter reads it back, so a
// test can set the window up beforehand and look at the same fields afterwards. The sizing calls
// do nothing: width stays as the test set it.
class FakeBagWindow final : public BagPanelWindow {
public:
    bool grid = true;
    bool blockList = true;
    bool blockListVisible = false;
    bool visible = true;
    std::int32_t columns = 0, blockListColumns = 0, width = 100, maxWidth = 0;
    std::int32_t slotWidth = 32, margin = 2;
    // Keeps every slot this window ever made, even after it leaves the grid. Pointers returned by
    // GridRemoveSlots therefore stay valid for as long as this window lives.
    std::vector<std::unique_ptr<FakeBagSlot>> owned;
    // The grid's order, as pointers that own nothing. It can also hold slots made by another
    // window, which must then outlive their use here.
    std::vector<InventorySlot*> slots;
    std::vector<FakeBlockEntry> entries;
    std::map<std::uint32_t, bool> shown;
    std::map<std::uint32_t, bool> disabled;
    std::map<std::uint32_t, std::uint32_t> states;

    // The id the bag's container carries (0x1000490E).
    std::uint32_t bagId = 0x77;
    // No variable unless a test names one: a named one keeps its count across tests.
    std::string columnsVariable;

    bool HasGrid() const override { return grid; }
    std::uint32_t GridBagId() const override { return bagId; }
    std::string GridColumnsVariable() const override { return columnsVariable; }
    std::vector<InventorySlot*> GridSlots() const override { return slots; }
    // Clears only the pointers and makes new slots, so even an unchanged number gets a new
    // address.
    void GridSetSlotNumbers(const std::vector<std::uint32_t>& numbers) override
    {
        slots.clear();
        GridAppendSlotNumbers(numbers);
    }
    void GridAppendSlotNumbers(const std::vector<std::uint32_t>& numbers) override
    {
        // Numbers are not checked for duplicates: passing 3 twice makes two separate slots
        // numbered 3.
        for (std::uint32_t n : numbers) {
            owned.push_back(std::make_unique<FakeBagSlot>(n));
            slots.push_back(owned.back().get());
        }
    }
    // Takes over the pointers without owning them, which is how slots removed from one window can
    // be placed in another.
    void GridAppendSlots(const std::vector<InventorySlot*>& more) override { slots.insert(slots.end(), more.begin(), more.end()); }
    // Takes out every slot whose number is listed and returns them in grid order, not in the order
    // asked for. From slots 1, 2, 3, 4, asking for 4 and 2 returns 2, 4 and leaves 1, 3. Numbers
    // that are not in the grid are ignored.
    std::vector<InventorySlot*> GridRemoveSlots(const std::vector<std::uint32_t>& numbers) override
    {
        std::vector<InventorySlot*> removed;
        for (auto it = slots.begin(); it != slots.end();) {
            if (std::find(numbers.begin(), numbers.end(), (*it)->SlotNumber()) != numbers.end()) {
                removed.push_back(*it);
                // erase already returns the next slot, so the iterator advances by itself only in
                // the other branch. Advancing in both would skip the slot after a removed one.
                it = slots.erase(it);
            } else {
                ++it;
            }
        }
        return removed;
    }
    void GridSetColumns(std::int32_t c) override { columns = c; }
    std::int32_t GridColumns() const override { return columns; }
    std::int32_t GridFirstSlotWidth() const override { return slots.empty() ? 0 : slotWidth; }
    std::int32_t GridMargin() const override { return margin; }
    void GridSizeToContent() override {}

    bool HasBlockList() const override { return blockList; }
    bool BlockListVisible() const override { return blockListVisible; }
    void SetBlockListVisible(bool v) override { blockListVisible = v; }
    std::uint32_t BlockEntryCount() const override { return static_cast<std::uint32_t>(entries.size()); }
    bool AppendBlockEntry(std::uint32_t state, std::int32_t bag, std::uint32_t block) override
    {
        entries.push_back({state, bag, block, false});
        return true;
    }
    // Removes from the end, so 5 entries less 2 keep the first 3. The count must not exceed the
    // number of entries, because the subtraction is unsigned and would wrap to a huge size.
    void RemoveLastBlockEntries(std::uint32_t count) override { entries.resize(entries.size() - count); }
    // The index is not checked here or in the two setters below, so it must be less than
    // BlockEntryCount.
    std::uint32_t BlockEntryState(std::uint32_t i) const override { return entries[i].state; }
    void SetBlockEntryState(std::uint32_t i, std::uint32_t state) override { entries[i].state = state; }
    void SetBlockEntryDraggable(std::uint32_t i, bool d) override { entries[i].draggable = d; }
    void SetBlockListColumns(std::int32_t c) override { blockListColumns = c; }

    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    std::int32_t Width() const override { return width; }
    void SetMaxWidth(std::int32_t w) override { maxWidth = w; }
    void SizeWidthToChildren() override {}
    void SizeHeightToChildren() override {}
    // The map keeps the last value for each id. An id that is not in it was never asked about,
    // which differs from one stored as false.
    void ShowElement(std::uint32_t id, bool s) override { shown[id] = s; }
    void SetElementState(std::uint32_t id, std::uint32_t state) override { states[id] = state; }
    void SetElementDisabled(std::uint32_t id, bool d) override { disabled[id] = d; }
    std::uint32_t ElementId() const override { return 0x10003A9B; }

    // The message side: the window's elements, the elements inside it (by address only, never
    // read), block entries' numbers and bags, element widths and states.
    std::map<std::uint32_t, bool> present{{BagPanel::kCloseButton, true}};
    std::vector<const UIElement*> inside;
    std::map<const UIElement*, std::pair<std::int32_t, std::int32_t>> blocks; // block, bag
    std::map<std::uint32_t, std::int32_t> widths;
    std::map<std::uint32_t, bool> sizeReported;
    int frontMoves = 0;

    // An id counts as present only if it is listed with true, so a test can remove an element by
    // setting it to false or by erasing it. The lookup uses at because the method is const.
    bool HasElement(std::uint32_t id) const override { return present.count(id) != 0 && present.at(id); }
    bool Contains(const UIElement* e) const override
    {
        return e != nullptr && std::find(inside.begin(), inside.end(), e) != inside.end();
    }
    // Looks the element up by address alone, so a test may use any distinct pointer. An unknown
    // element returns false and leaves block as it was.
    bool BlockOf(const UIElement* e, std::int32_t& block) const override
    {
        auto it = blocks.find(e);
        if (it == blocks.end()) return false;
        block = it->second.first;
        return true;
    }
    bool SourceBagOf(const UIElement* e, std::int32_t& bag) const override
    {
        auto it = blocks.find(e);
        if (it == blocks.end()) return false;
        bag = it->second.second;
        return true;
    }
    std::int32_t ElementWidth(std::uint32_t id) const override { return widths.count(id) != 0 ? widths.at(id) : 0; }
    void SetSizeReported(std::uint32_t id, bool on) override { sizeReported[id] = on; }
    void SwapElementState(std::uint32_t id, std::uint32_t from, std::uint32_t to) override
    {
        // Reading states[id] adds a 0 entry for an id not seen before, so an element never given a
        // state counts as being in state 0. A swap from 0 to 3 then sets 3, while a swap from 2 to
        // 3 leaves it at 0.
        if (states[id] == from) states[id] = to;
    }
    void MoveToFront() override { ++frontMoves; }
};

} // namespace gameuitest
