// One store of player listings for every panel, changed before the panels hear of it.
#include <gtest/gtest.h>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/social/listing/PlayerListingHub.h"

namespace {

// A panel that logs the hooks it hears, in order. The hooks that matter for the store look it up
// while they run, so a test can tell whether the store had already changed when the panel was
// called.
class RecordingHub final : public PlayerListingHub {
public:
    void ListingChanged(const PlayerListEntry& listing) override
    {
        events.push_back("changed");
        // A later "changed" or "removed" overwrites this, so it holds the answer for the latest of
        // those two hooks only.
        storedWhenHeard = FindListing(listing.player) != nullptr;
    }
    void ListingRemoved(std::uint64_t id) override
    {
        events.push_back("removed");
        storedWhenHeard = FindListing(id) != nullptr;
    }
    void ListingLookingChanged(std::uint64_t id, bool) override
    {
        events.push_back("looking");
        const PlayerListEntry* stored = FindListing(id);
        // A player without a stored listing reads as not looking, since this hook also runs for
        // players the store doesn't hold.
        lookingWhenHeard = stored != nullptr && stored->flagA != 0;
    }
    void ListingLocationChanged(std::uint64_t, std::uint32_t) override { events.push_back("location"); }
    void ListingFlagChanged(std::uint64_t, bool) override { events.push_back("flag"); }
    std::vector<std::string> events;
    bool storedWhenHeard = false;
    bool lookingWhenHeard = false;
};

// The side goes into word2, which OnListing compares with the hub's own side; the other fields
// keep their defaults.
PlayerListEntry Listing(std::uint64_t id, std::uint32_t side)
{
    PlayerListEntry listing;
    listing.player = id;
    listing.word2 = side;
    return listing;
}

TEST(PlayerListingHubs, aWholeListingOfTheHubsSideIsStoredBeforeEveryPanelHearsOfIt)
{
    RecordingHub first;
    // The side is set through the first hub only, yet the second must still hear of the listing
    // the first takes in.
    first.SetSideForTesting(1);
    RecordingHub second;
    EXPECT_EQ(PlayerListingHub::GetPanels().size(), 2u);
    first.OnListing(Listing(10, 1));
    EXPECT_TRUE(first.storedWhenHeard);
    EXPECT_TRUE(second.storedWhenHeard);
    EXPECT_EQ(second.events, (std::vector<std::string>{"changed"})) << "the later panel hears every change";
    first.OnListing(Listing(11, 3));
    EXPECT_EQ(PlayerListingHub::FindListing(11), nullptr) << "another side's listing is not stored";
    EXPECT_EQ(first.events.size(), 1u);
    first.RecvNotice_10000118(10, true);
    EXPECT_TRUE(first.lookingWhenHeard);
    first.RecvNotice_10000194(10);
    // The flag was true after the listing was stored, so only a removal hook that finds the store
    // already without player 10 can turn it false.
    EXPECT_FALSE(second.storedWhenHeard) << "removed before the panels hear of it";
}

TEST(PlayerListingHubs, aFieldChangeForAnAbsentPlayerIsForwardedButTheActivityChangeIsNot)
{
    RecordingHub hub;
    hub.SetSideForTesting(1);
    hub.RecvNotice_100001C4(77, 0x70000001);
    hub.RecvNotice_10000118(77, true);
    hub.RecvNotice_10000194(77);
    hub.RecvNotice_10000018(77, true);
    EXPECT_EQ(hub.events, (std::vector<std::string>{"location", "looking", "removed", "flag"}));
    EXPECT_TRUE(PlayerListingHub::GetStore().empty());
    // With no entry for 77 there is nothing to update, so no hook runs and the count stays at the
    // four events above.
    hub.RecvNotice_1000028D(77, 5, true);
    EXPECT_EQ(hub.events.size(), 4u);
    hub.OnListing(Listing(77, 1));
    hub.RecvNotice_1000028D(77, 5, true);
    const PlayerListEntry* stored = PlayerListingHub::FindListing(77);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->valueB, 5u);
    EXPECT_EQ(stored->flagA, 1) << "the flag sets looking";
    EXPECT_EQ(stored->flagB, 0) << "and clears the name style";
    hub.OnComment(77, StringInfo());
    EXPECT_TRUE(PlayerListingHub::FindListing(77)->text3.IsLiteral());
}

TEST(PlayerListingHubs, aNewHubEmptiesTheStoreAndTheLastOneLeavesThePanelList)
{
    auto hub = std::make_unique<RecordingHub>();
    hub->SetSideForTesting(2);
    hub->OnListing(Listing(1, 2));
    EXPECT_EQ(PlayerListingHub::GetStore().size(), 1u);
    // Building a second hub clears the store although the first hub still lives and had put a
    // listing in it.
    auto other = std::make_unique<RecordingHub>();
    EXPECT_TRUE(PlayerListingHub::GetStore().empty());
    other.reset();
    hub.reset();
    EXPECT_TRUE(PlayerListingHub::GetPanels().empty());
}

// The scripts' listing notice reaches the shared store and every panel through the family's
// subscription, which the hubs make once for all of them; another side's listing stays out.
TEST(PlayerListingHubs, theScriptsListingNoticeReachesTheStoreAndEveryPanel)
{
    // Declared before the hubs, so it is destroyed after them and outlasts their subscription.
    NoticeTestSources sources;
    RecordingHub first;
    first.SetSideForTesting(2);
    RecordingHub second;
    PlayerListEntry listing = Listing(0x0200000000000031ull, 2);
    ECM_Game55::SendNotice_1000007E(&listing);
    EXPECT_NE(PlayerListingHub::FindListing(listing.player), nullptr);
    EXPECT_EQ(first.events, (std::vector<std::string>{"changed"}));
    // If each of the two hubs subscribed and passed the notice on to every panel, each list would
    // hold "changed" twice.
    EXPECT_EQ(second.events, (std::vector<std::string>{"changed"})) << "each panel hears it once";
    PlayerListEntry other = Listing(0x0200000000000032ull, 1);
    ECM_Game55::SendNotice_1000007E(&other);
    EXPECT_EQ(PlayerListingHub::FindListing(other.player), nullptr);
    EXPECT_EQ(first.events.size(), 1u);
}

} // namespace
