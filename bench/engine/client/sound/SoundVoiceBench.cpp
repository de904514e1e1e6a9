// The manager's per-frame step with 250 voices against the stable sort of 250 keys it
// contains, and playing a cached one-shot against creating its voice alone. OpenAL's null
// back end stands in for the output device.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/console/Console.h"
#include "engine/client/sound/OpenALDevice.h"
#include "engine/client/sound/SoundBuffer.h"
#include "engine/client/sound/SoundManager.h"
#include "support/sound/SoundFiles.h"
#include "support/sound/SoundObjects.h"

namespace {

struct Fixture {
    Fixture()
    {
        testsupport::UseNullSoundDriver();
        testsupport::UseEngineDataTypes();
        Console::ResetForTesting();
        manager.CreateDevice(std::make_unique<sound::OpenALDevice>(std::vector<std::uint32_t>{3, 8}), nullptr);
        manager.SetDefaultCategory(8);
        manager.SetObjectSource(&objects);
    }
    ~Fixture()
    {
        manager.Shutdown();
        Console::ResetForTesting();
    }
    testsupport::SoundObjectStore objects;
    sound::SoundManager manager;
};

void BM_ManagerUpdate250Voices(benchmark::State& state)
{
    Fixture f;
    // Positional descriptions of different priorities: the sort has real work. Play mode 1
    // keeps them out of the budget, so none is stopped between frames.
    std::vector<DID> ids;
    for (int i = 0; i < 25; ++i)
        ids.push_back(f.objects.Add(0x4, 2205, static_cast<float>(i) / 25.0f));
    for (int i = 0; i < 250; ++i) {
        sound::SoundPlayRequest request;
        request.description = ids[static_cast<std::size_t>(i) % ids.size()];
        request.voice.playMode = 1;
        request.voice.looping = 2;
        std::uint32_t handle = 0;
        f.manager.PlaySound(request, handle);
    }
    double now = 0.0;
    for (auto _ : state) {
        f.manager.Update(now);
        now += 0.016;
    }
    state.counters["voices"] = static_cast<double>(f.manager.GetActiveVoiceCount());
}
BENCHMARK(BM_ManagerUpdate250Voices);

void BM_StableSort250Keys(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> key(0.0f, 2.0f);
    std::vector<float> keys(250);
    for (float& k : keys)
        k = key(random);
    std::vector<float> work;
    for (auto _ : state) {
        work = keys;
        std::stable_sort(work.begin(), work.end());
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StableSort250Keys);

// Both sides hand their voices back every 200 plays, outside the timing.
void BM_PlaySoundCachedOneShot(benchmark::State& state)
{
    Fixture f;
    const DID id = f.objects.Add(0, 2205);
    sound::SoundPlayRequest request;
    request.description = id;
    request.voice.playMode = 1;
    std::uint32_t handle = 0;
    f.manager.PlaySound(request, handle); // fills the buffer cache
    double now = 0.0;
    for (auto _ : state) {
        std::uint32_t h = 0;
        f.manager.PlaySound(request, h);
        if (f.manager.GetActiveVoiceCount() >= 200) {
            state.PauseTiming();
            f.manager.StopByKind(3);
            f.manager.Update(now += 2.0);
            f.manager.PlaySound(request, handle);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PlaySoundCachedOneShot);

void BM_CreateVoiceAlone(benchmark::State& state)
{
    Fixture f;
    const DID id = f.objects.Add(0, 2205);
    sound::SoundPlayRequest request;
    request.description = id;
    request.voice.playMode = 1;
    std::uint32_t handle = 0;
    f.manager.PlaySound(request, handle);
    sound::SoundBuffer* buffer = f.manager.GetCachedBuffer(id);
    std::vector<sound::SoundVoice*> voices;
    std::uint32_t next = 1000;
    for (auto _ : state) {
        voices.push_back(buffer->CreateVoice(request.voice, ++next));
        if (voices.size() >= 200) {
            state.PauseTiming();
            for (sound::SoundVoice* v : voices)
                v->Release();
            voices.clear();
            state.ResumeTiming();
        }
    }
    for (sound::SoundVoice* v : voices)
        v->Release();
}
BENCHMARK(BM_CreateVoiceAlone);

} // namespace
