/*
 * Decides whether an auction action is allowed and what amount a bid uses. Each refusal function
 * tests busy first and a missing row next, since a row's values mean nothing without one, and then
 * returns the reason or an empty refusal.
 */
#include "game/client/ui/items/auction/AuctionActions.h"

#include "game/client/ui/items/auction/AuctionRows.h"

namespace auction {

ActionRefusal BidRefusal(bool busy, const RowFacts& row, std::int32_t amount, std::int32_t minimumNext)
{
    if (busy) return Message(kBusyRefusal);
    if (!row.present) return Token(kNoRowToken);
    ActionRefusal reason = amount < minimumNext ? Message(kBelowMinimum) : ActionRefusal{};
    // Returns at once, so the rules below cannot override it: with a buyout of 500, a bid of 501
    // gets this token even on the player's own auction.
    if (HasBuyout(row.buyout) && amount > row.buyout) return Token(kAboveBuyoutToken);
    // The later rules override the earlier ones.
    if (row.highestIsPlayer) reason = Message(kAlreadyHighest);
    if (row.sellerIsPlayer) reason = Message(kOwnAuction);
    return reason;
}

ActionRefusal BuyoutRefusal(bool busy, const RowFacts& row)
{
    if (busy) return Message(kBusyRefusal);
    if (!row.present) return Token(kNoRowToken);
    if (row.sellerIsPlayer) return Message(kOwnAuction);
    if (!HasBuyout(row.buyout)) return Token(kNoBuyoutToken);
    return {};
}

ActionRefusal RemoveRefusal(bool busy, const RowFacts& row)
{
    if (busy) return Message(kBusyRefusal);
    if (!row.present) return Token(kNoRowToken);
    return row.highestIsPlayer ? Message(kRemoveWhileHighest) : ActionRefusal{};
}

ActionRefusal CancelRefusal(bool busy, bool listingRowSelected)
{
    if (busy) return Message(kBusyRefusal);
    return listingRowSelected ? ActionRefusal{} : Token(kNoRowToken);
}

std::int32_t SuggestedBid(std::int32_t minimumNext, std::int32_t buyout)
{
    // A minimum of 120 with a buyout of 100 suggests 100; with a buyout of 0 it stays 120.
    return HasBuyout(buyout) && minimumNext >= buyout ? buyout : minimumNext;
}

std::int32_t ClampBid(std::int32_t amount, std::int32_t buyout)
{
    return HasBuyout(buyout) && buyout < amount ? buyout : amount;
}

} // namespace auction
