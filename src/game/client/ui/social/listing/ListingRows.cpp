/*
 * Sorts the rows of the player list and the fellowship list and decides which players pass the
 * search filter. Both Less functions pick a comparison by column id and turn its -1, 0 or 1 into a
 * bool. The comparisons chain from the column's own key through fall-back keys down to the row's
 * creation order, so two rows with different order values do not tie in a handled column. The
 * filter and the qualification check work on listings, not on row keys. Nothing here keeps state,
 * so results depend on the arguments alone.
 */
#include "game/client/ui/social/listing/ListingRows.h"

#include <algorithm>

#include "game/client/ui/social/listing/ClassFilter.h"
#include "game/client/ui/social/listing/ListingTexts.h"

namespace {

// -1, 0 or 1: the exact text (code units), then the place of creation.
int CompareTexts(const std::u16string& a, const std::u16string& b)
{
    // compare only promises a sign, not a size, so the result is reduced to -1, 0 or 1. Code-unit
    // order puts "Zed" before "adam", since Z is 90 and a is 97.
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares instead of subtracting: the difference of two unsigned 64-bit values wraps and would
// not fit an int.
int CompareOrder(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareWho(const WhoListRowKey& a, const WhoListRowKey& b, std::uint32_t column);

int WhoByName(const WhoListRowKey& a, const WhoListRowKey& b)
{
    const int c = CompareTexts(a.name, b.name);
    return c != 0 ? c : CompareOrder(a.order, b.order);
}

// Equal levels fall through to the name and then to the creation order: level 50 "Al" comes before
// level 50 "Bo", and both come after any level 49.
int WhoByLevel(const WhoListRowKey& a, const WhoListRowKey& b)
{
    if (a.level != b.level) return a.level < b.level ? -1 : 1;
    return WhoByName(a, b);
}

int WhoByText(const std::u16string& ta, const std::u16string& tb, const WhoListRowKey& a, const WhoListRowKey& b)
{
    const int c = CompareTexts(ta, tb);
    return c != 0 ? c : CompareOrder(a.order, b.order);
}

int CompareWho(const WhoListRowKey& a, const WhoListRowKey& b, std::uint32_t column)
{
    using namespace who_columns;
    switch (column) {
    case kName: return WhoByName(a, b);
    case kLevel: return WhoByLevel(a, b);
    // By the shown text, then the value (two values of one text), then the level: the same order
    // as comparing values first wherever a value has one text, and a strict weak order always.
    case kClass:
        if (int c = CompareTexts(a.classText, b.classText); c != 0) return c;
        if (a.classId != b.classId) return a.classId < b.classId ? -1 : 1;
        return WhoByLevel(a, b);
    case kGroup:
        // Same chain as the class column: shown text, value, level, name, creation order. Two
        // group values that share one text therefore still form separate runs.
        if (int c = CompareTexts(a.groupText, b.groupText); c != 0) return c;
        if (a.group != b.group) return a.group < b.group ? -1 : 1;
        return WhoByLevel(a, b);
    case kSecond: return WhoByText(a.secondText, b.secondText, a, b);
    case kLocation: return WhoByText(a.locationText, b.locationText, a, b);
    case kActivity: return WhoByText(a.activityText, b.activityText, a, b);
    // An unknown column makes all rows equal, so neither sorts before the other and a sorted
    // insert appends the new row.
    default: return 0;
    }
}

int FellowshipByName(const FellowshipRowKey& a, const FellowshipRowKey& b)
{
    const int c = CompareTexts(a.name, b.name);
    return c != 0 ? c : CompareOrder(a.order, b.order);
}

int FellowshipByLevel(const FellowshipRowKey& a, const FellowshipRowKey& b)
{
    if (a.minimumLevel != b.minimumLevel) return a.minimumLevel < b.minimumLevel ? -1 : 1;
    return FellowshipByName(a, b);
}

int CompareFellowship(const FellowshipRowKey& a, const FellowshipRowKey& b, std::uint32_t column)
{
    using namespace fellowship_columns;
    switch (column) {
    case kName: return FellowshipByName(a, b);
    case kLevel: return FellowshipByLevel(a, b);
    case kQualifies:
        // Qualifying rows come first in the plain order; within each half the minimum level
        // decides, then the name.
        if (a.qualifies != b.qualifies) return a.qualifies ? -1 : 1;
        return FellowshipByLevel(a, b);
    case kLocation:
        if (int c = CompareTexts(a.locationText, b.locationText); c != 0) return c;
        return FellowshipByName(a, b);
    default: return 0;
    }
}

} // namespace

bool WhoListLess(const WhoListRowKey& a, const WhoListRowKey& b, std::uint32_t column, bool inverted)
{
    // Swapping the arguments reverses the tie-breaks too: of two rows equal but for orders 1 and
    // 2, the inverted list shows 2 first.
    return inverted ? CompareWho(b, a, column) < 0 : CompareWho(a, b, column) < 0;
}

bool FellowshipLess(const FellowshipRowKey& a, const FellowshipRowKey& b, std::uint32_t column, bool inverted)
{
    return inverted ? CompareFellowship(b, a, column) < 0 : CompareFellowship(a, b, column) < 0;
}

bool IsWhoListingFilteredOut(const PlayerListEntry& listing, const std::vector<std::u16string>& foldedTexts,
                             const WhoListFilter& filter)
{
    using namespace listing_fields;
    // Widened to 64 bits because the level is signed and the bounds are unsigned. A saturated
    // bound of 4294967295 stays a huge number here, where a 32-bit signed cast would turn it into
    // -1.
    const std::int64_t level = Level(listing);
    if (filter.minimum != 0 && level < static_cast<std::int64_t>(filter.minimum)) return true;
    if (filter.maximum != 0 && level > static_cast<std::int64_t>(filter.maximum)) return true;
    if (!SearchWordsMatch(filter.words, foldedTexts)) return true;
    if (filter.lookingOnly && !Looking(listing)) return true;
    if (filter.activity != 0 && Activity(listing) != filter.activity) return true;
    // Reached only when the other tests pass. Without a class filter the row counts as filtered
    // out, so the caller has to set one for rows to show.
    return filter.classes == nullptr || !filter.classes->Passes(Class(listing));
}

// A player never qualifies for their own listing. Both ends of the level range count, so 20 to 30
// accepts 20 and 30 but not 31, and a listing with no wanted classes accepts nobody.
bool PlayerQualifiesFor(const FellowshipListing& listing, std::uint64_t player, std::int32_t level, std::uint32_t classId)
{
    if (listing.player == player) return false;
    if (level < listing.numberA || level > listing.numberB) return false;
    for (auto it = listing.values.Begin(); it != listing.values.End(); ++it)
        if (*it == classId) return true;
    return false;
}
