// The action buttons' rules and the bid amounts: each refusal in its order, and a buyout of 0
// or below never capping or refusing a bid.
#include <gtest/gtest.h>

#include "game/client/ui/items/auction/AuctionActions.h"

namespace {

using auction::ActionRefusal;
using auction::BidRefusal;
using auction::BuyoutRefusal;
using auction::CancelRefusal;
using auction::ClampBid;

using auction::RemoveRefusal;
using auction::RowFacts;
using auction::SuggestedBid;

using auction::kAboveBuyoutToken;
using auction::kAlreadyHighest;
using auction::kBelowMinimum;
using auction::kBusyRefusal;
using auction::kNoBuyoutToken;
using auction::kNoRowToken;
using auction::kOwnAuction;
using auction::kRemoveWhileHighest;

// One call to BidRefusal and its expected answer; an empty expected value means the bid is
// allowed. The text is printed on failure to name the row of the table.
struct BidCase {
    const char* what;
    bool busy;
    RowFacts row;
    std::int32_t amount, minimum;
    ActionRefusal expected;
};

TEST(AuctionActions, theBidButtonsRulesApplyInTheirOrder)
{
    // The row's values are, in order, whether a row is selected, its buyout, whether the player
    // holds the highest bid, and whether the auction is the player's own. This one is selected
    // with none of the other conditions set.
    const RowFacts plain{true, -1, false, false};
    // Both limits are inclusive: with a minimum of 10, a bid of 10 passes and 9 is refused; with a
    // buyout of 300, 300 passes and 301 is refused. The last two cases break several rules at once
    // to fix which answer wins. A bid of 5 on an own auction is also below the minimum, yet the
    // owner message is expected; 60 against a buyout of 50 gets the buyout token even though the
    // owner rule applies too.
    const BidCase cases[] = {
        {"busy before anything", true, plain, 500, 10, auction::Message(kBusyRefusal)},
        {"no row selected", false, RowFacts{}, 500, 10, auction::Token(kNoRowToken)},
        {"at the minimum", false, plain, 10, 10, {}},
        {"below the minimum", false, plain, 9, 10, auction::Message(kBelowMinimum)},
        {"above a real buyout", false, RowFacts{true, 300, false, false}, 301, 10, auction::Token(kAboveBuyoutToken)},
        {"at a real buyout", false, RowFacts{true, 300, false, false}, 300, 10, {}},
        {"buyout 0 is no buyout", false, RowFacts{true, 0, false, false}, 5000, 10, {}},
        {"buyout -1 is no buyout", false, RowFacts{true, -1, false, false}, 5000, 10, {}},
        {"holding the highest bid", false, RowFacts{true, -1, true, false}, 500, 10, auction::Message(kAlreadyHighest)},
        {"own auction overrides the rest", false, RowFacts{true, -1, true, true}, 5, 10, auction::Message(kOwnAuction)},
        {"above the buyout stops before the owner rules", false, RowFacts{true, 50, true, true}, 60, 10,
         auction::Token(kAboveBuyoutToken)},
    };
    for (const BidCase& c : cases) EXPECT_EQ(BidRefusal(c.busy, c.row, c.amount, c.minimum), c.expected) << c.what;
}

TEST(AuctionActions, buyoutRemovalAndCancelRefuseForTheirReasons)
{
    struct Case {
        const char* what;
        bool busy;
        RowFacts row;
        ActionRefusal buyout, remove;
    };
    // The same row goes to both functions, so the table shows where they part: an own auction
    // blocks the buyout but not the removal, holding the highest bid does the reverse, and a
    // missing buyout matters to the buyout alone.
    const Case cases[] = {
        {"busy", true, RowFacts{true, 100, false, false}, auction::Message(kBusyRefusal), auction::Message(kBusyRefusal)},
        {"no row", false, RowFacts{}, auction::Token(kNoRowToken), auction::Token(kNoRowToken)},
        {"real buyout", false, RowFacts{true, 100, false, false}, {}, {}},
        {"buyout 0", false, RowFacts{true, 0, false, false}, auction::Token(kNoBuyoutToken), {}},
        {"buyout -1", false, RowFacts{true, -1, false, false}, auction::Token(kNoBuyoutToken), {}},
        {"own auction", false, RowFacts{true, 100, false, true}, auction::Message(kOwnAuction), {}},
        {"highest bidder", false, RowFacts{true, 100, true, false}, {}, auction::Message(kRemoveWhileHighest)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuyoutRefusal(c.busy, c.row), c.buyout) << c.what;
        EXPECT_EQ(RemoveRefusal(c.busy, c.row), c.remove) << c.what;
    }
    // The first argument is the busy state and the second whether a row is selected. Busy is tried
    // with a row present, so that refusal can only come from the busy state.
    EXPECT_EQ(CancelRefusal(true, true), auction::Message(kBusyRefusal));
    EXPECT_EQ(CancelRefusal(false, false), auction::Token(kNoRowToken));
    EXPECT_EQ(CancelRefusal(false, true), ActionRefusal{});
}

TEST(AuctionActions, aRealBuyoutCapsTheSuggestedAndTheSentBid)
{
    struct Case {
        std::int32_t value, buyout, suggested, clamped;
    };
    // A value of 100 drops to a buyout of 80, while 60 stays as it is. With a buyout of 0 or -1
    // the 100 must survive, which a plain minimum of the two numbers would get wrong.
    for (const Case& c : {Case{100, -1, 100, 100}, Case{100, 0, 100, 100}, Case{100, 80, 80, 80}, Case{80, 80, 80, 80},
                          Case{60, 80, 60, 60}})
        EXPECT_EQ((std::pair{SuggestedBid(c.value, c.buyout), ClampBid(c.value, c.buyout)}),
                  (std::pair{c.suggested, c.clamped}))
            << c.value << " with buyout " << c.buyout;
}

} // namespace
