// The program's bags in the inventory manager: the root's window of bag 1 takes the program's
// place, the windows of the further bags join after it, and each leaves the manager's list when
// it goes, its slots falling back to bag 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/program/gameplay/ProgramBagPanels.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/state/InventoryUIManager.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/items/bags/BagPanel.h"
#include "support/gameui/FakeBagWindow.h"

namespace {

constexpr std::int32_t kProgramBagsBlockSize = 8;

std::unique_ptr<BagPanel> ProgramBagsPanelOver(gameuitest::FakeBagWindow& window)
{
    return std::make_unique<BagPanel>(window, std::vector<std::uint32_t>{0x100003A2}, kProgramBagsBlockSize);
}

} // namespace

// (Only bag 1 was ever in the list: the manager could replace a bag but not remove one, so the
// windows of bags 2 to 6 would have dangled there once the root that made them was gone.)
TEST(ProgramBagPanels, theRootsFurtherBagWindowsJoinAfterBagOneAndLeaveWhenTheyGoTheirSlotsWithBagOne)
{
    ASSERT_TRUE(CreateProgramInventoryManager());
    InventoryUIManager& manager = *InventoryUIManager::Get();
    {
        gameuitest::FakeBagWindow firstWindow, secondWindow, thirdWindow;
        ProgramBagPanels bags(manager);
        ASSERT_EQ(manager.BagCount(), 1u) << "the program's own bag 1";
        std::unique_ptr<BagPanel> first = ProgramBagsPanelOver(firstWindow);
        std::unique_ptr<BagPanel> second = ProgramBagsPanelOver(secondWindow);
        std::unique_ptr<BagPanel> third = ProgramBagsPanelOver(thirdWindow);
        bags.Adopt(*first);
        bags.Join(*second);
        bags.Join(*third);
        EXPECT_EQ(manager.BagCount(), 3u);
        EXPECT_EQ(&bags.Current(), first.get());

        first->AppendNewSlots({1, 2, 3, 4});
        manager.MoveInventorySlots(0, 2, {3, 4});
        manager.MoveInventorySlots(0, 1, {2});
        EXPECT_EQ(third->SlotNumbers(), (std::vector<std::uint32_t>{3, 4})) << "the third window is bag 3";

        third.reset();
        EXPECT_EQ(manager.BagCount(), 2u);
        EXPECT_EQ(first->SlotNumbers(), (std::vector<std::uint32_t>{1, 3, 4}));
        first.reset();
        EXPECT_EQ(manager.BagCount(), 2u) << "bag 1 goes back to the program's list";
        second.reset();
        EXPECT_EQ(manager.BagCount(), 1u);
        EXPECT_EQ(bags.Current().SlotNumbers(), (std::vector<std::uint32_t>{1, 3, 4, 2}))
            << "every slot the windows held is bag 1's again";
        // A bag window that goes after the manager went (at shutdown) reaches nothing.
        std::unique_ptr<BagPanel> late = ProgramBagsPanelOver(thirdWindow);
        bags.Join(*late);
        EXPECT_EQ(manager.BagCount(), 2u);
        EXPECT_TRUE(DestroyProgramInventoryManager());
        late.reset();
    }
    EXPECT_EQ(InventoryUIManager::Get(), nullptr);
}

// The inventory size that arrives after the slots were shared out adds only the slots no bag
// holds: counting bag 1's alone gave bag 1 the other bags' slots a second time. (Without scripts
// that answer whether the stored lists are ready the slots are shared out at once; waiting for
// the scripts' notice instead would leave the size unheard and bag 1 empty.)
TEST(ProgramBagPanels, theInventorySizesArrivalAddsOnlyTheSlotsNoBagHolds)
{
    proptest::PropertyTestWorld world;
    MasterProperty::Get()->AddDefinition(
        proptest::MakeDefinition(InventoryUIManager::kInventorySizeProperty, PropertyType::Int));
    ASSERT_TRUE(CreateProgramInventoryManager());
    InventoryUIManager& manager = *InventoryUIManager::Get();
    {
        gameuitest::FakeBagWindow firstWindow, secondWindow;
        ProgramBagPanels bags(manager);
        std::unique_ptr<BagPanel> first = ProgramBagsPanelOver(firstWindow);
        std::unique_ptr<BagPanel> second = ProgramBagsPanelOver(secondWindow);
        bags.Adopt(*first);
        bags.Join(*second);
        manager.OnPlayerAttached();
        first->AppendNewSlots({1, 2, 3});
        manager.MoveInventorySlots(0, 1, {3});

        PropertyValue size(InventoryUIManager::kInventorySizeProperty);
        ASSERT_TRUE(size.SetInt(5));
        bags.OnPropertyAdded(nullptr, size);
        EXPECT_EQ(first->SlotNumbers(), (std::vector<std::uint32_t>{1, 2, 4, 5}));
        EXPECT_EQ(second->SlotNumbers(), (std::vector<std::uint32_t>{3}));
        EXPECT_EQ(bags.BagsShown(), 2u) << "both bags hold slots";
        second.reset();
        first.reset();
    }
    EXPECT_TRUE(DestroyProgramInventoryManager());
}

// The manager takes the player at login and lets go of him when his entity goes (it once kept
// him, so a later character's login found the bags still bound to the first and took nobody);
// the next login takes the new player, and another entity's going changes nothing.
TEST(ProgramBagPanels, thePlayersEntityGoingLetsTheBagsGoUntilTheNextLogin)
{
    struct Host final : LocalPlayerBinding::PlayerHost {
        WorldEntity* LocalPlayer() override { return player; }
        void WatchRemoval(WorldEntity* watched, ECM_Physics* listener) override
        {
            removals.push_back(watched);
            last = listener;
        }
        WorldEntity* player = nullptr;
        std::vector<WorldEntity*> removals;
        ECM_Physics* last = nullptr;
    };
    proptest::PropertyTestWorld world;
    Host host;
    LocalPlayerBinding::SetPlayerHost(&host);
    WorldEntity first, second;
    first.instanceID = 0x5000000000000001ull;
    second.instanceID = 0x5000000000000002ull;
    host.player = &first;
    ASSERT_TRUE(CreateProgramInventoryManager());
    {
        ProgramBagPanels bags(*InventoryUIManager::Get());
        bags.RecvNotice_LoginFinished();
        EXPECT_EQ(host.removals, std::vector<WorldEntity*>{&first});
        EXPECT_EQ(host.last, static_cast<ECM_Physics*>(&bags));
        bags.RecvNotice_LoginFinished();
        EXPECT_EQ(host.removals.size(), 1u) << "a second login notice for the same player";
        bags.RecvNotice_0000001F(reinterpret_cast<Entity*>(&second), 1);
        host.player = &second;
        bags.RecvNotice_LoginFinished();
        EXPECT_EQ(host.removals.size(), 1u) << "another entity went: the first player is kept";
        bags.RecvNotice_0000001F(reinterpret_cast<Entity*>(&first), 1);
        bags.RecvNotice_LoginFinished();
        EXPECT_EQ(host.removals, (std::vector<WorldEntity*>{&first, &second}));
    }
    EXPECT_TRUE(DestroyProgramInventoryManager());
    LocalPlayerBinding::SetPlayerHost(nullptr);
}

// While the program's bags live they are the panel rules' restricted-panel list: the bag with a
// panel's id is held, marked open while it holds slots, and every bag is restricted while they
// stand apart; so a bag's panel opens exactly when the merged view takes the bag in. Without the
// bags there is no list and nothing is restricted.
TEST(ProgramBagPanels, theBagsAreThePanelRulesRestrictedListWhileTheyLive)
{
    constexpr std::uint32_t kFirstBagPanel = 0x10000016, kSecondBagPanel = 0x1000001E, kUnknownPanel = 0x10000025;
    ASSERT_EQ(GetRestrictedPanelList(), nullptr);
    ASSERT_TRUE(CreateProgramInventoryManager());
    InventoryUIManager& manager = *InventoryUIManager::Get();
    {
        gameuitest::FakeBagWindow firstWindow, secondWindow;
        firstWindow.bagId = kFirstBagPanel;
        secondWindow.bagId = kSecondBagPanel;
        ProgramBagPanels bags(manager);
        const RestrictedPanelList* list = GetRestrictedPanelList();
        ASSERT_NE(list, nullptr) << "the panel rules fell back to having no list";
        std::unique_ptr<BagPanel> first = ProgramBagsPanelOver(firstWindow);
        std::unique_ptr<BagPanel> second = ProgramBagsPanelOver(secondWindow);
        bags.Adopt(*first);
        bags.Join(*second);
        first->AppendNewSlots({1, 2});

        struct Case {
            std::uint32_t panel;
            bool held, markedOpen;
        };
        for (const Case& c : {Case{kFirstBagPanel, true, true}, Case{kSecondBagPanel, true, false},
                              Case{kUnknownPanel, false, false}}) {
            bool markedOpen = false;
            EXPECT_EQ(list->Holds(c.panel, markedOpen), c.held) << std::hex << c.panel;
            if (c.held) {
                EXPECT_EQ(markedOpen, c.markedOpen) << std::hex << c.panel;
            }
            const bool refused = list->RestrictsAll() || (c.held && !markedOpen);
            EXPECT_EQ(refused, manager.IsBagOutsideMergedView(c.panel)) << std::hex << c.panel;
        }
        EXPECT_FALSE(list->RestrictsAll());
        manager.SeparateBags();
        EXPECT_TRUE(list->RestrictsAll()) << "separate bags restrict every bag";
        manager.MergeBags();
        EXPECT_FALSE(list->RestrictsAll());
        second.reset();
        first.reset();
    }
    EXPECT_EQ(GetRestrictedPanelList(), nullptr) << "the list outlived the bags";
    EXPECT_TRUE(DestroyProgramInventoryManager());
}
