// The animation component's per-frame work for 60 bones: the blend weights of 8 instances on
// 4 layers beside a plain nested loop doing the same arithmetic, and the whole update of 4
// blended animations beside sampling one animation and beside copying a pose.
#include <cmath>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"

namespace animation_bench {

constexpr std::uint32_t kBones = 60;
constexpr DID kSetup = 0x04000100;
constexpr DID kAnimation = 0x03000100;
constexpr DID kOther = 0x03000101;

// Returns a component with layers * perLayer looping animations playing; the caller has to release
// it.
CAnimationComponent* MakeComponent(int layers, int perLayer)
{
    componentbench::EnsureWorld();
    // Runs once per process, as a static is initialised only once. Later calls share the setup and
    // the two animations and make only a new component.
    static bool added = [] {
        componentbench::AddSetup(kSetup, kBones);
        componentbench::AddAnimation(kAnimation, kBones, 1.0f);
        componentbench::AddAnimation(kOther, kBones, 1.5f);
        return true;
    }();
    (void)added;
    auto* component = new CAnimationComponent();
    component->SetSetup(kSetup);
    for (int layer = 1; layer <= layers; ++layer)
        for (int i = 0; i < perLayer; ++i) {
            AnimationPlayParams params;
            // Alternates the two animations within a layer, so with two per layer each layer
            // blends animations of different lengths.
            params.animation = i % 2 == 0 ? kAnimation : kOther;
            params.layer = static_cast<std::uint32_t>(layer);
            params.weight = 0.5f;
            // Looping keeps the instances playing however many iterations the benchmark makes.
            params.looping = true;
            component->Play(params);
        }
    return component;
}

void BM_ComputeBlendWeights(benchmark::State& state)
{
    CAnimationComponent* component = MakeComponent(4, 2);
    for (auto _ : state) {
        component->ComputeBlendWeights();
        // The weights stay inside the component, so the compiler is told that memory is read,
        // which keeps the writes from being dropped.
        benchmark::ClobberMemory();
    }
    component->Release();
}
BENCHMARK(BM_ComputeBlendWeights);

// The same per-bone arithmetic over plain arrays: 4 groups of 2 instances.
void BM_PlainNestedBlendLoop(benchmark::State& state)
{
    // For each bone, remaining is the share that earlier groups have left and accumulated is what
    // the current group has taken.
    std::vector<float> remaining(kBones), accumulated(kBones);
    std::vector<std::uint8_t> weights(8 * kBones);
    const float weight = 0.5f;
    for (auto _ : state) {
        std::fill(remaining.begin(), remaining.end(), 1.0f);
        std::fill(accumulated.begin(), accumulated.end(), 0.0f);
        for (int group = 0; group < 4; ++group) {
            for (int instance = 0; instance < 2; ++instance)
                for (std::uint32_t j = 0; j < kBones; ++j) {
                    // Both instances of a group use the same remaining, as it isn't lowered until
                    // the group is done. In group 0 each gets 0.5 * 1.0, stored as 127 (127.5 cut
                    // off); together they take 1.0, so groups 1 to 3 get 0.
                    const float w = weight * remaining[j];
                    weights[static_cast<std::size_t>(group * 2 + instance) * kBones + j] =
                        static_cast<std::uint8_t>(w * 255.0f);
                    accumulated[j] += w;
                }
            for (std::uint32_t j = 0; j < kBones; ++j) {
                // Stops at zero, so a group whose weights add up to more than 1 can't give later
                // groups a negative share.
                remaining[j] = std::max(0.0f, remaining[j] - accumulated[j]);
                accumulated[j] = 0.0f;
            }
        }
        benchmark::DoNotOptimize(weights.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainNestedBlendLoop);

// Four blended animations stepped by a frame and sampled into skinning matrices.
void BM_AnimationUpdate(benchmark::State& state)
{
    CAnimationComponent* component = MakeComponent(2, 2);
    ScriptTimerQueue* queue = GetScriptTimerQueue();
    // Starts from the queue's present time and not from 0, because the queue is fetched rather
    // than made here and may already have been advanced.
    double time = queue->CurrentTime();
    // A first update outside the loop, so that work done only on the first one isn't timed.
    component->Update(false);
    for (auto _ : state) {
        // The clock has to move before each update, or the animations would be sampled at the same
        // moment again. One iteration is one frame at 60 per second.
        time += 1.0 / 60.0;
        queue->Advance(time);
        benchmark::DoNotOptimize(component->Update(false));
        benchmark::DoNotOptimize(component->GetSkinningMatrices());
    }
    component->Release();
}
BENCHMARK(BM_AnimationUpdate);

void BM_SampleOneAnimation(benchmark::State& state)
{
    componentbench::EnsureWorld();
    animkit::InterleavedAnimation animation;
    animation.duration = 1.0f;
    animation.transformTracks = kBones;
    // Ten transforms for each of the 60 tracks, left at their default values; the arithmetic is
    // measured, not the pose.
    animation.transforms.resize(10 * kBones);
    std::vector<animkit::QsTransform> pose(kBones);
    float t = 0.0f;
    for (auto _ : state) {
        // Wraps the time so that it stays below the duration of 1 second.
        t = std::fmod(t + 1.0f / 60.0f, 1.0f);
        for (std::uint32_t track = 0; track < kBones; ++track)
            pose[track] = animkit::SampleTrack(animation, track, t);
        benchmark::DoNotOptimize(pose.data());
    }
}
BENCHMARK(BM_SampleOneAnimation);

void BM_MemcpyPose(benchmark::State& state)
{
    // The least a pose can cost: moving 60 finished matrices with no sampling or blending.
    std::vector<BoneMatrix> from(kBones), to(kBones);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), sizeof(BoneMatrix) * kBones);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyPose);

} // namespace animation_bench
