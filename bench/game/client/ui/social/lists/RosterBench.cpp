// The roster's sort and page over 500 members, as on every refresh that reorders it. Side by
// side: the keys folded once when a member arrives (what the roster does) and the names folded
// again in every comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/client/ui/social/lists/RosterList.h"

namespace {

constexpr int kMembers = 500;

std::vector<SocialGroupMember> Members()
{
    std::mt19937 random(187);
    std::vector<SocialGroupMember> out;
    for (int i = 0; i < kMembers; ++i) {
        SocialGroupMember m;
        m.memberId = 0x50000000u + static_cast<InstanceID>(i);
        std::u16string name;
        for (int c = 0; c < 9; ++c)
            name.push_back(static_cast<char16_t>((random() % 2 != 0 ? u'a' : u'A') + random() % 26));
        m.name.SetLiteral(RefWString(name.c_str()), false);
        m.words[2] = random() % 50;
        m.rank.word = random() % 6;
        out.push_back(m);
    }
    return out;
}

void BM_RosterSortPrefolded(benchmark::State& state)
{
    RosterList list;
    for (const SocialGroupMember& m : Members())
        list.Upsert(m);
    list.ClickColumn(roster_columns::kName);
    for (auto _ : state) {
        list.ClickColumn(roster_columns::kName); // flips and sorts
        benchmark::DoNotOptimize(list.CurrentPage());
    }
}
BENCHMARK(BM_RosterSortPrefolded);

void BM_RosterSortFoldingEachCompare(benchmark::State& state)
{
    const std::vector<SocialGroupMember> members = Members();
    std::vector<const SocialGroupMember*> order;
    for (const SocialGroupMember& m : members)
        order.push_back(&m);
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        std::sort(order.begin(), order.end(), [descending](const SocialGroupMember* a, const SocialGroupMember* b) {
            const RosterRowKey ka = MakeRosterRowKey(*a), kb = MakeRosterRowKey(*b);
            return RosterLess(ka, kb, roster_columns::kName, descending);
        });
        std::vector<InstanceID> page;
        for (std::size_t i = 0; i < 10; ++i)
            page.push_back(order[i]->memberId);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_RosterSortFoldingEachCompare);

} // namespace
