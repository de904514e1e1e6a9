// TradeRoleIds: the one start-up table of the ids the item roll windows, the barter panel and the
// store bar know only by their role: the two roll notices and the scripts the barter, store and
// roll windows call. The data set or the program's start-up list fills it once; 0 means the role
// has nothing and its caller keeps its default (no notice heard, no script run). A notice id that
// a generated notice family already uses, or an id given to two roles of one kind, would have one
// call reach the wrong handler, so a table holding one is refused whole. Main thread only.
//
// The scripts run on the current runtime with these arguments (pushed as the script call path
// pushes them) and answers:
//   BarterOfferCount (vendor)                         -> int: the vendor's number of offers
//   BarterOfferAt    (vendor, index)                  -> word: the offer at the index, 0 for none
//   BarterReadOffer  (vendor, offer, &category, &result item, &result quantity, &cost 1, &count 1,
//                     &cost 2, &count 2, &cost 3, &count 3, &state) -> bool: the offer exists
//   BarterStateText  (state, row data)                -> string: empty for none
//   BarterExchange   (vendor, offer, by second id)    -> int: 1 when done
//   StoreCurrency    ()                               -> word: the store's currency, 0 for none
//   StoreUnitPrice   ()                               -> word
//   StoreBuy         (amount)
//   RollChoice       (choice)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/NoticeFamily.h"

class Archive;

using DID = std::uint32_t;

enum class TradeNoticeRole : std::uint8_t {
    ItemRoll, // global: kind, source, roll, result, result item, candidates
    GameRoll, // global: kind, roll, result, result item, candidates (no source)
    Count
};
inline constexpr std::size_t kTradeNoticeRoleCount = static_cast<std::size_t>(TradeNoticeRole::Count);

enum class TradeScriptRole : std::uint8_t {
    BarterOfferCount,
    BarterOfferAt,
    BarterReadOffer,
    BarterStateText,
    BarterExchange,
    StoreCurrency,
    StoreUnitPrice,
    StoreBuy,
    RollChoice,
    Count
};
inline constexpr std::size_t kTradeScriptRoleCount = static_cast<std::size_t>(TradeScriptRole::Count);

struct TradeRoleIds {
    std::array<std::uint32_t, kTradeNoticeRoleCount> notices{};
    std::array<std::uint32_t, kTradeScriptRoleCount> scripts{};
    std::uint32_t& operator[](TradeNoticeRole role) { return notices[static_cast<std::size_t>(role)]; }
    std::uint32_t operator[](TradeNoticeRole role) const { return notices[static_cast<std::size_t>(role)]; }
    std::uint32_t& operator[](TradeScriptRole role) { return scripts[static_cast<std::size_t>(role)]; }
    std::uint32_t operator[](TradeScriptRole role) const { return scripts[static_cast<std::size_t>(role)]; }
};

// Installs the table; false (and the previous table kept) when an id is given to two roles of one
// kind or a notice id belongs to a generated notice family. Each named roll notice id gets its
// decoder, so the server can raise it (the first registration of an id holds, and a decoder
// always fires its role's current id).
bool SetTradeRoleIds(const TradeRoleIds& ids);
const TradeRoleIds& GetTradeRoleIds();

// The data set's keyed id list that names the roles at start-up: the notice roles in their order,
// then the script roles in theirs; a list shorter than the roles leaves the rest without an id.
inline constexpr std::uint32_t kTradeRoleListKey = 0x3F0;
// Fills the table from that list (after the game UI's shared tables are loaded); the number of
// roles given an id, or -1 when the list's table is refused (the table is then left empty).
int LoadTradeRoleIds();

// One candidate of a roll (and its result).
struct RollCandidate {
    DID item = 0;
    std::uint32_t quantity = 0;
    std::uint32_t rarity = 0;
};

struct TradeNoticeArguments {
    std::uint32_t kind = 0;
    InstanceID source = kInvalidEntityInstanceID;
    DID roll = 0;
    RollCandidate result;
    InstanceID resultItem = kInvalidEntityInstanceID;
    std::vector<RollCandidate> candidates;
};

class TradeNoticeListener : public NoticeInterface {
public:
    virtual void RecvTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments) = 0;

    // On the global source; false when the role has no id or there is no global source.
    bool SubscribeTradeRole(TradeNoticeRole role);
    void UnsubscribeTradeRole(TradeNoticeRole role);
};

// True when somebody was called.
bool FireTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments);

// A roll notice's argument block as the server packs it: kind, the source (64 bits; the item
// roll only), the roll, the result {item, quantity, rarity}, the result item (64 bits), the
// candidate count and each candidate {item, quantity, rarity}; words little-endian. Reading, a
// count beyond what the bytes left can hold fails the archive before anything is allocated.
// True when the archive is not in error.
bool SerializeTradeNotice(Archive& archive, TradeNoticeRole role, TradeNoticeArguments& arguments);
// The decoder that reads a roll notice's block and fires the role's notice when the whole block
// read cleanly (null for a role without notice).
NoticeDecoderFactory TradeNoticeDecoderFactory(TradeNoticeRole role);
