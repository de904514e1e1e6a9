// The who list's work per listing notice over 2,000 rows: each listing filtered against the
// panel's filter and its row put at its sorted place. Side by side: the sorted place found by a
// binary search (what the panel does) and by a scan from the first row (the walk of the list the
// rows were first written for), and the filter over texts folded once per listing (the location
// texts cached) and folded again for every test.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "game/client/ui/social/listing/ClassFilter.h"
#include "game/client/ui/social/listing/ListingRows.h"
#include "game/client/ui/social/listing/ListingTexts.h"

namespace {

// Measures two costs of a who list over the same 2,000 generated rows: finding the sorted place of
// each row, and testing each listing against a filter. The rows are generated once from a fixed
// seed and shared read-only, so the variants of a pair differ only in the method being compared.
// Each benchmark handles all rows per iteration and reports its rate per row.
constexpr int kRows = 2000;

std::u16string Word(std::mt19937& random, int length)
{
    std::u16string word;
    for (int i = 0; i < length; ++i)
        word.push_back(static_cast<char16_t>((random() % 2 != 0 ? u'a' : u'A') + random() % 26));
    return word;
}

struct WhoRows {
    std::vector<WhoListRowKey> keys;
    std::vector<PlayerListEntry> listings;
    std::vector<std::vector<std::u16string>> rawTexts;
};

// The static is filled on the first call and never changed afterwards. Callers may therefore keep
// pointers to its keys, as the sorted insert does. Each caller fetches it before its timed loop,
// so generation is not measured.
const WhoRows& Rows()
{
    static const WhoRows rows = [] {
        WhoRows out;
        std::mt19937 random(186);
        for (int i = 0; i < kRows; ++i) {
            WhoListRowKey key;
            key.name = Word(random, 8);
            // Levels run from 1 to 60, so among 2,000 rows many share a level and the sort meets
            // plenty of ties.
            key.level = static_cast<std::int32_t>(random() % 60) + 1;
            // Needs at least ten candidates, as the index runs from 0 to 9.
            key.classId = ClassFilter::WhoListCandidates(1)[random() % 10];
            // Class ids that are 26 apart get the same text: 1 and 27 both give "ClassB".
            key.classText = u"Class" + std::u16string(1, static_cast<char16_t>(u'A' + key.classId % 26));
            key.locationText = Word(random, 12);
            key.order = static_cast<std::uint64_t>(i);
            out.keys.push_back(key);
            PlayerListEntry listing;
            // The listing repeats the class and level of the key, and the three vectors are filled
            // together, so index i means the same row in each of them.
            listing.player = 0x5000000000000000ull + static_cast<std::uint64_t>(i);
            listing.pairFirst = key.classId;
            listing.pairSecond = static_cast<std::uint32_t>(key.level);
            listing.flagA = random() % 2 != 0 ? 1 : 0;
            out.listings.push_back(listing);
            out.rawTexts.push_back({key.name, Word(random, 6), u"Group", key.locationText, Word(random, 20) + u" " + Word(random, 10)});
        }
        return out;
    }();
    return rows;
}

// Sorts by inserting one row at a time into a list that starts empty in every iteration. Only the
// search depends on `Binary`; moving the later pointers aside costs the same in both variants.
template <bool Binary> void SortedInsertOfEveryRow(benchmark::State& state)
{
    const WhoRows& rows = Rows();
    auto less = [](const WhoListRowKey& a, const WhoListRowKey& b) { return WhoListLess(a, b, who_columns::kLevel, true); };
    for (auto _ : state) {
        std::vector<const WhoListRowKey*> sorted;
        // Room for all rows up front keeps repeated growth out of the comparison.
        sorted.reserve(rows.keys.size());
        for (const WhoListRowKey& key : rows.keys) {
            // For a nearly full list, halving needs about 11 comparisons (2^11 = 2048), while a
            // scan may pass up to 2,000 rows.
            const std::size_t at = Binary ? SortedInsertIndex(sorted, key, less) : LinearInsertIndex(sorted, key, less);
            sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), &key);
        }
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void WhoListInsertBinary(benchmark::State& state) { SortedInsertOfEveryRow<true>(state); }
void WhoListInsertLinearScan(benchmark::State& state) { SortedInsertOfEveryRow<false>(state); }

WhoListFilter Filter(const ClassFilter& classes)
{
    WhoListFilter filter;
    filter.minimum = 10;
    filter.maximum = 50;
    filter.words = SplitSearchWords(u"ab c");
    // The filter keeps only the address of `classes`, so the caller's object must outlive the
    // returned filter. Both callers declare it first.
    filter.classes = &classes;
    return filter;
}

void WhoListFilterFoldedOnce(benchmark::State& state)
{
    const WhoRows& rows = Rows();
    ClassFilter classes;
    classes.SetCandidates(ClassFilter::WhoListCandidates(1));
    const WhoListFilter filter = Filter(classes);
    std::vector<std::vector<std::u16string>> folded;
    // Folds all 10,000 texts, five per row, before timing starts; folded[i] belongs to
    // listings[i].
    for (const auto& texts : rows.rawTexts) {
        std::vector<std::u16string> f;
        for (const std::u16string& t : texts)
            f.push_back(FoldSearchText(t));
        folded.push_back(std::move(f));
    }
    for (auto _ : state) {
        int shown = 0;
        for (std::size_t i = 0; i < rows.listings.size(); ++i)
            shown += IsWhoListingFilteredOut(rows.listings[i], folded[i], filter) ? 0 : 1;
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void WhoListFilterFoldedEveryTime(benchmark::State& state)
{
    const WhoRows& rows = Rows();
    ClassFilter classes;
    classes.SetCandidates(ClassFilter::WhoListCandidates(1));
    const WhoListFilter filter = Filter(classes);
    for (auto _ : state) {
        int shown = 0;
        for (std::size_t i = 0; i < rows.listings.size(); ++i) {
            // Folding and the growth of this vector fall inside the timed loop, for every listing
            // in every iteration.
            std::vector<std::u16string> folded;
            for (const std::u16string& t : rows.rawTexts[i])
                folded.push_back(FoldSearchText(t));
            shown += IsWhoListingFilteredOut(rows.listings[i], folded, filter) ? 0 : 1;
        }
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

BENCHMARK(WhoListInsertBinary);
BENCHMARK(WhoListInsertLinearScan);
BENCHMARK(WhoListFilterFoldedOnce);
BENCHMARK(WhoListFilterFoldedEveryTime);
