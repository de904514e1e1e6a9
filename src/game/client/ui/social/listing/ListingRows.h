// The rows of the two grouping panels as the panels sort and filter them: one key a row, made
// from the listing when the row is shown (texts as shown), and the orders of the columns. Every
// order is a strict weak order: ties of a text column go to the exact text and then to the row's
// place of creation, a column that falls back to another compares its own key first and the
// fall-back only on a tie, and the inverted order is the same order with its arguments swapped
// (so equal rows never compare less both ways). The listings' landed fields are named here once:
// a PlayerListEntry's pairFirst is the class, pairSecond the level, word1 the group value, word2
// the side, text2 the second text, text3 the comment, flagA looking, flagB the name style, flagC
// the third flag, valueA the location and valueB the activity; a FellowshipListing's word is its
// side, values its wanted classes, numberA and numberB its level range, text its comment, valueA
// its location and valueB its activity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/client/records/social/SocialListRecords.h"

class ClassFilter;

namespace listing_fields {
inline std::uint32_t Class(const PlayerListEntry& e) { return e.pairFirst; }
inline std::int32_t Level(const PlayerListEntry& e) { return static_cast<std::int32_t>(e.pairSecond); }
inline std::uint32_t Group(const PlayerListEntry& e) { return e.word1; }
inline std::uint32_t Side(const PlayerListEntry& e) { return e.word2; }
inline bool Looking(const PlayerListEntry& e) { return e.flagA != 0; }
inline bool NameStyle(const PlayerListEntry& e) { return e.flagB != 0; }
inline bool ThirdFlag(const PlayerListEntry& e) { return e.flagC != 0; }
inline std::uint32_t Location(const PlayerListEntry& e) { return e.valueA; }
inline std::uint32_t Activity(const PlayerListEntry& e) { return e.valueB; }
} // namespace listing_fields

namespace who_columns {
inline constexpr std::uint32_t kName = 0x10000A09, kLevel = 0x10000A08, kClass = 0x10000A07, kGroup = 0x10000A0C,
                               kSecond = 0x10000A0A, kLocation = 0x10000A0B, kActivity = 0x100016F5;
} // namespace who_columns
namespace fellowship_columns {
inline constexpr std::uint32_t kName = 0x100009F4, kLevel = 0x100009F2, kQualifies = 0x100009F1,
                               kLocation = 0x100009F6, kClasses = 0x100009F5;
} // namespace fellowship_columns

struct WhoListRowKey {
    std::u16string name;
    std::int32_t level = 0;
    std::uint32_t classId = 0;
    std::u16string classText;
    std::uint32_t group = 0;
    std::u16string groupText;
    std::u16string secondText;
    std::u16string locationText;
    std::u16string activityText;
    std::uint64_t order = 0; // the row's place of creation, the last tie-break
};

bool WhoListLess(const WhoListRowKey& a, const WhoListRowKey& b, std::uint32_t column, bool inverted);

struct FellowshipRowKey {
    std::u16string name;
    std::int32_t minimumLevel = 0;
    bool qualifies = false;
    std::u16string locationText;
    std::uint64_t order = 0;
};

bool FellowshipLess(const FellowshipRowKey& a, const FellowshipRowKey& b, std::uint32_t column, bool inverted);

// Where a new row goes among rows sorted by the order: after every row it does not sort before
// (the first index whose row sorts after it). Binary search over a sorted list.
template <class Key, class Less>
std::size_t SortedInsertIndex(const std::vector<const Key*>& rows, const Key& key, Less less)
{
    std::size_t low = 0, high = rows.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (less(key, *rows[mid])) high = mid;
        else low = mid + 1;
    }
    return low;
}
// The same by a scan from the first row, as the reference the benchmark compares with.
template <class Key, class Less>
std::size_t LinearInsertIndex(const std::vector<const Key*>& rows, const Key& key, Less less)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (less(key, *rows[i])) return i;
    return rows.size();
}

// What a who-list row must pass. A zero level bound is no bound; an invalid activity (0) lets
// every activity through.
struct WhoListFilter {
    std::uint32_t minimum = 0;
    std::uint32_t maximum = 0;
    std::vector<std::u16string> words; // folded
    bool lookingOnly = false;
    std::uint32_t activity = 0;
    const ClassFilter* classes = nullptr;
};

// The five texts the search words look in, folded: name, second text, group text, location
// text, comment.
bool IsWhoListingFilteredOut(const PlayerListEntry& listing, const std::vector<std::u16string>& foldedTexts,
                             const WhoListFilter& filter);

// Whether the player (its id, level and class) may answer the fellowship listing.
bool PlayerQualifiesFor(const FellowshipListing& listing, std::uint64_t player, std::int32_t level, std::uint32_t classId);
