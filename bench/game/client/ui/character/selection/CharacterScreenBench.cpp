// The character screen's hot paths: the hover pick's look-up of the picked entity among the keys
// that may be highlighted, run on every pointer move (a scan of the short key list the screen
// keeps, against a hash set), and the selection page's list rebuild for an account with 50
// characters (rows built and sorted in place, against ordering the entries by index first, so the
// rows' own sort finds them in order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/client/ui/character/selection/screen/CharacterScreenPorts.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

namespace {

std::vector<InstanceID> Keys(std::size_t count)
{
    std::vector<InstanceID> keys;
    for (std::size_t i = 0; i < count; ++i) keys.push_back(0x7000000000000000ull + i * 17);
    return keys;
}

void HoverKeyScan(benchmark::State& state)
{
    const std::vector<InstanceID> keys = Keys(static_cast<std::size_t>(state.range(0)));
    std::size_t move = 0;
    for (auto _ : state) {
        const InstanceID picked = 0x7000000000000000ull + (move++ % (keys.size() * 2)) * 17;
        benchmark::DoNotOptimize(std::find(keys.begin(), keys.end(), picked) != keys.end());
    }
}
BENCHMARK(HoverKeyScan)->Arg(4)->Arg(23);

void HoverKeyHashSet(benchmark::State& state)
{
    const std::vector<InstanceID> list = Keys(static_cast<std::size_t>(state.range(0)));
    const std::unordered_set<InstanceID> keys(list.begin(), list.end());
    std::size_t move = 0;
    for (auto _ : state) {
        const InstanceID picked = 0x7000000000000000ull + (move++ % (list.size() * 2)) * 17;
        benchmark::DoNotOptimize(keys.count(picked) != 0);
    }
}
BENCHMARK(HoverKeyHashSet)->Arg(4)->Arg(23);

// Race and class texts as the creation scripts would give them; no lock, every place known.
class BenchPorts final : public CharacterScreenPorts {
public:
    bool GetRaceText(std::uint32_t, std::uint32_t, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"Human"), false);
        return true;
    }
    bool GetClassText(std::uint32_t, StringInfo& out) override
    {
        out.SetLiteral(RefWString(u"Warrior"), false);
        return true;
    }
    std::uint32_t GetLock(InstanceID id) override { return (id % 7) == 0 ? 0x100006AD : 0; }
};

std::vector<FrontEndCharacter> FiftyCharacters()
{
    std::vector<FrontEndCharacter> list;
    for (std::uint32_t i = 0; i < 50; ++i) {
        FrontEndCharacter entry;
        entry.id = 0x5000000000000000ull + i;
        entry.name = u"Character" + std::u16string(1, static_cast<char16_t>(u'z' - i % 26)) +
                     std::u16string(1, static_cast<char16_t>(u'a' + i % 13));
        entry.selectors[0] = entry.selectors[1] = entry.classValue = 1;
        entry.level = i;
        list.push_back(entry);
    }
    return list;
}

void RebuildSortInPlace(benchmark::State& state)
{
    BenchPorts ports;
    const std::vector<FrontEndCharacter> list = FiftyCharacters();
    for (auto _ : state) {
        std::int32_t selected = -1;
        benchmark::DoNotOptimize(CharacterSelectSection::BuildRows(ports, list, list[25].id, selected));
    }
}
BENCHMARK(RebuildSortInPlace);

// The alternative: the order worked out on indices first, the rows then built in that order.
void RebuildSortIndices(benchmark::State& state)
{
    BenchPorts ports;
    const std::vector<FrontEndCharacter> list = FiftyCharacters();
    for (auto _ : state) {
        std::vector<std::size_t> order(list.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const bool pa = ports.GetLock(list[a].id) == 0, pb = ports.GetLock(list[b].id) == 0;
            if (pa != pb) return pa;
            return list[a].name < list[b].name;
        });
        std::vector<FrontEndCharacter> sorted;
        sorted.reserve(list.size());
        for (std::size_t index : order) sorted.push_back(list[index]);
        std::int32_t selected = -1;
        benchmark::DoNotOptimize(CharacterSelectSection::BuildRows(ports, sorted, list[25].id, selected));
    }
}
BENCHMARK(RebuildSortIndices);

} // namespace
