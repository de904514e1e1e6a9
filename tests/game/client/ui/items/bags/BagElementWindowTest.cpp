/*
 * Checks that a bag window reports its slots in the order its grid shows them. The fixture builds
 * a real element tree with a slot grid, and BagElementWindow is then put on top of it. Slots are
 * appended by number, taken out and put back as pointers, and the grid is finally sorted behind
 * the window's back. After each step the slot numbers are read again through the window, so an
 * order cached there would show up as a mismatch.
 */
#include "game/client/ui/items/bags/BagElementWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/lists/ItemContainerList.h"
#include "game/client/ui/blocks/lists/ItemSourceList.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "support/gameui/GameUITestKit.h"

namespace bag_element_window_test {

constexpr DID kKeySlotLayout = 0x22007001;

// A bag window with its slot grid, the key slot layout mapped, and no player.
class BagWindowGrid : public ::testing::Test {
protected:
    BagWindowGrid()
    {
        // The factories must be registered before Build, which needs them to create the grid as an
        // ItemSourceList.
        RegisterGameUIFactories(&ui.World().Manager());
        // The grid finds its key slot layout in two steps: the layout key maps to kKeySlotLayout,
        // and that layout holds the slot element to create. Both must be in place before slots are
        // appended.
        entities.MapLayoutKeys({{ItemContainerList::kKeySlotLayoutKey, kKeySlotLayout}});
        layouts.Add(kKeySlotLayout)
            ->AddElement(uitest::MakeDesc(ItemContainerList::kKeySlotElement, ItemSlotElement::kClassId, 0, 0, 32, 32));
        ElementDesc desc = uitest::MakeDesc(0x7000, 14, 0, 0, 300, 100);
        desc.AddChild(uitest::MakeDesc(BagElementWindow::kSlotGrid, ItemSourceList::kClassId, 0, 0, 300, 100));
        element = ui.World().Build(desc);
        // The grid stays null if the build fails or the element has another class, so a test has
        // to check it first.
        grid = element != nullptr
                   ? dynamic_cast<ItemSourceList*>(element->FindDescendant(BagElementWindow::kSlotGrid))
                   : nullptr;
    }
    static std::vector<std::uint32_t> Numbers(const std::vector<InventorySlot*>& slots)
    {
        std::vector<std::uint32_t> numbers;
        for (const InventorySlot* slot : slots) numbers.push_back(slot->SlotNumber());
        return numbers;
    }

    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    uitest::LayoutTable layouts;
    UIElement* element = nullptr;
    ItemSourceList* grid = nullptr;
};

} // namespace bag_element_window_test

using namespace bag_element_window_test;

TEST_F(BagWindowGrid, theBagsSlotsComeInTheGridsOrderAsSlotsMoveAndTheGridIsSorted)
{
    ASSERT_NE(grid, nullptr);
    BagElementWindow window(element, {});
    window.GridAppendSlotNumbers({4, 2, 7});
    ASSERT_EQ(grid->GetItemCount(), 3) << "one key slot per number";
    for (std::uint32_t key : {4u, 2u, 7u}) {
        // The background flag lets the player drag the slot's item by its icon.
        auto* slot = dynamic_cast<ItemSlotElement*>(grid->FindKeySlot(key));
        ASSERT_NE(slot, nullptr) << key;
        EXPECT_TRUE(slot->GetBackgroundFlag()) << "key slot " << key << " has no background";
    }
    EXPECT_EQ(Numbers(window.GridSlots()), (std::vector<std::uint32_t>{4, 2, 7}));
    EXPECT_EQ(grid->GetItemOrder(), (std::vector<std::uint32_t>{4, 2, 7}));

    // A slot that leaves and comes back (as blocks move between bags) goes last.
    std::vector<InventorySlot*> moved = window.GridRemoveSlots({2});
    // The pointers returned here are what puts the same slot back below, so the count is checked
    // before they are used.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(Numbers(window.GridSlots()), (std::vector<std::uint32_t>{4, 7}));
    window.GridAppendSlots(moved);
    EXPECT_EQ(Numbers(window.GridSlots()), (std::vector<std::uint32_t>{4, 7, 2}));

    // The grid's own order wins: sorted by slot number, the bag reports 2, 4, 7.
    grid->SortItems([this](const UIElement* a, const UIElement* b) {
        // The comparison gets elements, not numbers, so each one is matched to its key by looking
        // up the three known slots.
        std::uint32_t ka = 0, kb = 0;
        for (std::uint32_t key : {2u, 4u, 7u}) {
            if (grid->FindKeySlot(key) == a) ka = key;
            if (grid->FindKeySlot(key) == b) kb = key;
        }
        return ka < kb;
    });
    EXPECT_EQ(Numbers(window.GridSlots()), (std::vector<std::uint32_t>{2, 4, 7}));
}
