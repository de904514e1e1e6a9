// A fire-and-forget sound node's activation on an object of the world, with a sound manager
// that accepts every request and keeps nothing, against building the same request directly
// (the same random spot, volume and pitch) and handing it to that manager.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>

#include "NullScriptHost.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/random/Random.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"

namespace {

// A sound request is built and played in two ways against one kind of manager, which reports
// success and stores nothing. The first benchmark installs that manager, configures a node with
// SetUp and lets Activate do the work for an object that exists in the world. The second fills in
// a SoundPlayRequest by hand and calls Play itself, without a node, run or world. Its literals
// repeat the values from SetUp, so a change in one place has to be made in the other.
constexpr InstanceID kObject = 0x0300000000000001ull;

struct NullSoundManager final : ScriptSoundManager {
    std::uint32_t PushEnvironment(std::uint32_t, std::int32_t, float) override { return 1; }
    void RemoveEnvironment(std::uint32_t) override {}
    bool Play(SoundPlayRequest& request, std::uint32_t& soundId) override
    {
        // Marks the volume as used, so the request's setup is not optimized away as unread.
        benchmark::DoNotOptimize(request.volume);
        soundId = 0;
        return true;
    }
    bool Stop(std::uint32_t) override { return true; }
    void AddEndListener(std::uint32_t, SoundEndListener*) override {}
    void RemoveEndListener(std::uint32_t, SoundEndListener*) override {}
};

void SetUp(SoundScriptNode& node)
{
    node.sif = 0x0A000010;
    node.minRandomDistance = 1.0f;
    node.maxRandomDistance = 4.0f;
    node.pitchVariance = 0.1f;
}

void BM_SoundNodeActivation(benchmark::State& state)
{
    entitytest::ContainerWorld world;
    // The run is started on this object, so it has to exist before the first activation.
    world.Make(kObject);
    NullSoundManager manager;
    SetScriptSoundManager(&manager);
    NullScriptHost host;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, kObject, ScriptRunParams());
    SoundScriptNode node;
    SetUp(node);
    ScriptNodeContext context(nullptr, 0, nullptr, &host);
    context.definition = &node;
    for (auto _ : state) {
        HRESULT result = E_FAIL;
        ScriptNodeInstance* instance = nullptr;
        node.Activate(result, run, context, instance);
        benchmark::DoNotOptimize(result);
    }
    // Removes the pointer to the local manager before that object goes out of scope.
    SetScriptSoundManager(nullptr);
}

void BM_SoundRequestDirect(benchmark::State& state)
{
    NullSoundManager manager;
    for (auto _ : state) {
        auto* request = new (std::nothrow) SoundPlayRequest();
        // Draws a random direction, scales it to length 1 and stretches it by the distance. A draw
        // of (0.3, 0, 0.4) becomes (0.6, 0, 0.8), and with distance 2 the spot is (1.2, 0, 1.6).
        Vec3 direction{RandomFloatInRange(-1.0f, 1.0f), RandomFloatInRange(-1.0f, 1.0f),
                       RandomFloatInRange(-1.0f, 1.0f)};
        direction.Normalize();
        const float distance = RandomFloatInRange(1.0f, 4.0f);
        request->source.entity = kObject;
        request->source.position = Vec3{direction.x * distance, direction.y * distance, direction.z * distance};
        request->hasSource = true;
        request->sound = 0x0A000010;
        request->volume = 1.0f;
        // The middle of 0 and 2 is 1, so the pitch falls between 0.9 and 1.1; the floor of 0.01
        // keeps it positive if the range is ever widened.
        request->pitch = std::max((0.0f + 2.0f) * 0.5f + RandomFloatInRange(-0.1f, 0.1f), 0.01f);
        request->fireAndForget = true;
        std::uint32_t soundId = 0;
        benchmark::DoNotOptimize(manager.Play(*request, soundId));
        // The manager keeps no reference, so the request is given up here in each iteration.
        request->Release();
    }
}

BENCHMARK(BM_SoundNodeActivation);
BENCHMARK(BM_SoundRequestDirect);

} // namespace
