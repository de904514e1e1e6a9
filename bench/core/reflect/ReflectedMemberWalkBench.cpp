// The reflected member walk over a class the size of a particle-system description (120
// members: 60 of its own and 60 in a chain of three bases), side by side with a walk over
// a flat array of the same (field, offset) pairs, in one run:
//   - Walk/Iterator: MemberIteratorState from the start state to the end state;
//   - Walk/Flat: the precomputed array.
// Each touches every field's id so the walk cannot be optimised away. The ratio
// Iterator/Flat is the figure that matters; a serialization pass walks once per effect.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "core/reflect/ReflectedClass.h"

namespace {

template <int Level> ReflectedClass* Describe()
{
    static ReflectedClass description;
    if (description.IsFinalized()) return &description;
    const int fields = Level == 0 ? 60 : 20;
    for (int i = 0; i < fields; ++i)
        description.NewField()->SetId(static_cast<std::uint32_t>(Level * 100 + i));
    if constexpr (Level < 3) description.AddBase(&Describe<Level + 1>, 64);
    description.Finalize();
    return &description;
}

void Walk_Iterator(benchmark::State& state)
{
    const ReflectedClass& description = *Describe<0>();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (MemberIteratorState it = description.GetStartState(); !it.IsAtEnd(); it.Next())
            sum += it.GetField()->GetId() + it.GetOffset();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(Walk_Iterator);

void Walk_Flat(benchmark::State& state)
{
    const ReflectedClass& description = *Describe<0>();
    std::vector<std::pair<const ReflectedField*, std::size_t>> flat;
    for (MemberIteratorState it = description.GetStartState(); !it.IsAtEnd(); it.Next())
        flat.emplace_back(it.GetField(), it.GetOffset());
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto& [field, offset] : flat)
            sum += field->GetId() + offset;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(Walk_Flat);

} // namespace
