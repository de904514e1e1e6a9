// The next-target walk over 2,000 entities whose scripts answer through a recording fake script
// runtime, in the order the game asks (scripts, then type flags) beside the same walk that
// rejects objects by their type flags before any script is asked.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "game/client/ui/roots/gameplay/world/WorldTargetCycling.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

namespace worldtargetcycling_bench {

constexpr InstanceID kBenchPlayer = 0x0200000000000001ull;

struct BenchObject {
    Vec3 offset;
    std::uint32_t flags;
};

// Each script call is recorded with its arguments and answered from a table, as a stand-in
// interpreter would.
class ScriptRecordingWorld final : public WorldViewServices {
public:
    explicit ScriptRecordingWorld(int count)
    {
        for (int i = 0; i < count; ++i) {
            const auto id = static_cast<InstanceID>(0x0100000000001000ull + static_cast<unsigned>(i));
            // A third of the objects (scenery, items) fit no cycling action.
            const std::uint32_t flags = i % 3 == 0 ? 0x07u : 0x1Fu;
            const float angle = static_cast<float>(i) * 0.37f;
            const float radius = static_cast<float>(i % 90);
            m_objects[id] = {Vec3(radius * (angle - static_cast<float>(static_cast<int>(angle))), radius * 0.5f, 0.0f),
                             flags};
            m_ids.push_back(id);
            m_answers[id] = i % 7 != 0;
        }
    }
    InstanceID LocalPlayer() override { return kBenchPlayer; }
    bool IsLive(InstanceID id) override { return m_objects.count(id) != 0; }
    void ListEntities(std::vector<InstanceID>& out) override { out = m_ids; }
    std::uint32_t TypeFlags(InstanceID id) override { return m_objects.find(id)->second.flags; }
    std::uint32_t EntityEnum(InstanceID, std::uint32_t, std::uint32_t) override { return 4; }
    bool OffsetFromPlayer(InstanceID id, Vec3& out) override
    {
        const auto it = m_objects.find(id);
        if (it == m_objects.end()) return false;
        out = it->second.offset;
        return true;
    }
    bool ScriptAccepts(std::uint32_t function, InstanceID first, InstanceID second) override
    {
        m_recorded.push_back({function, first, second});
        if (m_recorded.size() > 4096) m_recorded.clear();
        const auto it = m_answers.find(second);
        return it != m_answers.end() && it->second;
    }
    InstanceID Some(int index) const { return m_ids[static_cast<std::size_t>(index)]; }

private:
    struct Call {
        std::uint32_t function;
        InstanceID first, second;
    };
    std::unordered_map<InstanceID, BenchObject> m_objects;
    std::unordered_map<InstanceID, bool> m_answers;
    std::vector<InstanceID> m_ids;
    std::vector<Call> m_recorded;
};

void CycleNext(benchmark::State& state, TargetCandidateOrder order)
{
    ScriptRecordingWorld world(2000);
    InstanceID target = world.Some(1);
    for (auto _ : state) {
        target = FindCycleTarget(world, kBenchPlayer, target, 0x100000A5, order);
        benchmark::DoNotOptimize(target);
    }
}

BENCHMARK_CAPTURE(CycleNext, targetCycleScriptsFirst2000, TargetCandidateOrder::ScriptsFirst);
BENCHMARK_CAPTURE(CycleNext, targetCycleTypeFlagsFirst2000, TargetCandidateOrder::TypeFlagsFirst);

} // namespace worldtargetcycling_bench
