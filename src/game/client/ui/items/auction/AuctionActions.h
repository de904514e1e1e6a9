// The rules that enable or disable the auction house's action buttons (bid, buyout, removal
// from the bid list, cancelling an own listing) and the amounts a bid starts from. Each rule
// reads only the values handed to it and answers why the action is refused: a message id (its
// text from the scripts) or a string-table token, or nothing when the action is allowed. A
// buyout of 0 or below is "no buyout" everywhere: it neither caps a bid nor refuses one.
#pragma once

#include <cstdint>

namespace auction {

// Tooltip messages and tokens of the refusals.
inline constexpr std::uint32_t kBusyRefusal = 0x10000490, kBusyUntilRefusal = 0x100003fe;
inline constexpr std::uint32_t kNoRowToken = 0x04E07ABE, kBelowMinimum = 0x100001ca, kAboveBuyoutToken = 0x0FF75A94;
inline constexpr std::uint32_t kAlreadyHighest = 0x10000322, kOwnAuction = 0x10000297, kNoBuyoutToken = 0x0FF0B744;
inline constexpr std::uint32_t kRemoveWhileHighest = 0x1000003f;

struct ActionRefusal {
    std::uint32_t id = 0; // 0: allowed
    bool token = false;   // a string-table token rather than a message id
    bool operator==(const ActionRefusal&) const = default;
};

constexpr ActionRefusal Message(std::uint32_t id)
{
    return {id, false};
}
constexpr ActionRefusal Token(std::uint32_t id)
{
    return {id, true};
}

// What a row tells the buttons about its listing.
struct RowFacts {
    bool present = false;
    std::int32_t buyout = 0;
    bool highestIsPlayer = false;
    bool sellerIsPlayer = false;
};

ActionRefusal BidRefusal(bool busy, const RowFacts& row, std::int32_t amount, std::int32_t minimumNext);
ActionRefusal BuyoutRefusal(bool busy, const RowFacts& row);
ActionRefusal RemoveRefusal(bool busy, const RowFacts& row);
ActionRefusal CancelRefusal(bool busy, bool listingRowSelected);

// The amount a selected row puts into its money group: the minimum next bid, capped by a real
// buyout.
std::int32_t SuggestedBid(std::int32_t minimumNext, std::int32_t buyout);
// The amount a bid sends: capped by a real buyout.
std::int32_t ClampBid(std::int32_t amount, std::int32_t buyout);

} // namespace auction
