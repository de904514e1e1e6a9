// The tooltip manager's hide mask follows the local player's property and its notices drop the
// current tooltip only for a value that meets the mask; the close notice empties the pinned list.
#include <gtest/gtest.h>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/social/tooltip/GameTooltips.h"

namespace tooltip_player_test {

constexpr PropertyID kHideProperty = 0x10000041;

// A content source that finds no layout, entity or property for any question. The one thing it
// passes on is the data id of the target, so a request with a valid data id gets past that
// question and fails for want of a layout.
class NoLayoutSource final : public TooltipContentSource {
public:
    bool GetLayoutFromEntity(std::uint64_t, std::uint32_t, DID&, std::uint32_t&) override { return false; }
    bool GetLayoutFromData(DID, std::uint32_t, DID&, std::uint32_t&) override { return false; }
    bool IsLiveEntity(std::uint64_t) override { return false; }
    bool IsEntityHiddenFromRelated(std::uint64_t) override { return false; }
    DID GetTargetDataID(const TooltipTarget& target) override { return target.data; }
    bool InqTargetEnum(const TooltipTarget&, PropertyID, std::uint32_t&) override { return false; }
    bool InqTargetUInt(const TooltipTarget&, PropertyID, std::uint32_t&) override { return false; }
    bool InqTargetBits(const TooltipTarget&, PropertyID, std::uint32_t&) override { return false; }
    bool InqDataUInt(DID, PropertyID, std::uint32_t&) override { return false; }
    bool InqDataInt(DID, PropertyID, std::int32_t&) override { return false; }
    bool LocalPlayerShowsRelated() override { return false; }
    std::vector<DID> RelatedDataIDs(DID) override { return {}; }
    std::int32_t RelatedCount(DID) override { return 0; }
    DID LinkedDataID(DID) override { return 0; }
    std::vector<std::uint64_t> RelatedInstances(std::uint32_t) override { return {}; }
};

class TooltipPlayer : public ::testing::Test {
protected:
    // Defines the hide property before the player is made, so the tests can store a Bool under
    // that id. The player is made the local one here, before any test body creates its
    // GameTooltips, because the manager reads the property as it attaches.
    TooltipPlayer()
    {
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(kHideProperty, PropertyType::Bool));
        player = entities.Make(0x0200000000000001ull);
        entities.SetLocalPlayer(player);
    }
    // Each test keeps its GameTooltips as a local variable, so the manager is destroyed before
    // these members. The source it was given by pointer and the player it attached to therefore
    // outlive it.
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    NoLayoutSource source;
};

TEST_F(TooltipPlayer, theHideMaskIsOneExactlyWhileThePlayersPropertyIsTrue)
{
    // Set before the manager exists, so the mask of 1 below can come from nothing but the read at
    // attachment.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kHideProperty, true));
    GameTooltips tooltips(&source);
    EXPECT_EQ(tooltips.GetHideMask(), 1u) << "read when the manager attaches to the player";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, kHideProperty, false));
    // The handler is called directly, and it has to read the property again: the mask goes from 1
    // to 0 without a new manager.
    tooltips.OnPlayerPropertyChanged();
    EXPECT_EQ(tooltips.GetHideMask(), 0u);
}

TEST_F(TooltipPlayer, aPinRequestWithoutALayoutOrWithAnInvalidDataIdOpensNoWindowAndTheCloseNoticeEmptiesTheList)
{
    GameTooltips tooltips(&source);
    // Two separate reasons for refusal: here an instance id is given but the data id is invalid;
    // in the next call the data id is usable but the source returns no layout for it.
    EXPECT_FALSE(tooltips.OpenPinnedTooltip(0x5000000000000001ull, InvalidDID, nullptr));
    EXPECT_FALSE(tooltips.OpenPinnedTooltip(0, 0x70000001, nullptr)) << "the object has no tooltip layout";
    tooltips.RecvNotice_1000004D(0, 0);
    EXPECT_EQ(tooltips.GetPinned().Count(), 0u);
    EXPECT_FALSE(tooltips.ShowObjectTooltip(0, InvalidDID, nullptr)) << "no target";
}

} // namespace tooltip_player_test
