// Adding 1,000 members to a social group, whose member map is resized to the first prime not
// below its count after every insert, against inserting them into a plain IdHashMap.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/container/IdHashMap.h"
#include "game/client/records/social/SocialGroupRecord.h"

namespace group_member_bench {

constexpr std::uint32_t kMembers = 1000;

void BM_SocialGroupAddMember(benchmark::State& state)
{
    SocialGroupMember member;
    for (auto _ : state) {
        SocialGroupRecord group;
        for (std::uint32_t i = 0; i < kMembers; ++i)
            group.AddMember(0x100000000ull + i, member);
        benchmark::DoNotOptimize(group);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_SocialGroupAddMember);

void BM_PlainIdHashMapInsert(benchmark::State& state)
{
    SocialGroupMember member;
    for (auto _ : state) {
        IdHashMap<SocialGroupMember> members(23, IdHashMap<SocialGroupMember>::Growth::Grows);
        for (std::uint32_t i = 0; i < kMembers; ++i)
            members.Insert(0x100000000ull + i, member);
        benchmark::DoNotOptimize(members);
    }
    state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_PlainIdHashMapInsert);

} // namespace group_member_bench
