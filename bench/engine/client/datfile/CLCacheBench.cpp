// The data-file cache's hot paths: request rings between two threads (against a mutex and
// deque queue), and small objects loaded through the worker (against loading them one by one
// on the main thread), each pair in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/client/datfile/CLCache.h"
#include "engine/client/datfile/RequestRing.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "support/TempHome.h"

namespace {

constexpr std::uintptr_t kRoundTrips = 1000000;
// On a busy machine the two spinning sides are often not running at once, and the mutex pair
// then slowed to a few thousand round trips a second: a run also ends after this long, and
// the rate counts the round trips it made.
constexpr auto kMostTime = std::chrono::seconds(3);

// Both directions of a ring pair: the main side pushes n and pops the echo before the next;
// a null value ends the echo side.
template <class Queue> void RoundTrips(benchmark::State& state)
{
    // Adds up the round trips of all iterations, since the time limit can end an iteration before
    // kRoundTrips.
    std::int64_t made = 0;
    for (auto _ : state) {
        // Each queue has one pushing and one popping thread: the main side fills out and drains
        // back, the echo thread does the reverse. With one value under way at a time, neither
        // queue ever holds more than one.
        auto out = std::make_unique<Queue>();
        auto back = std::make_unique<Queue>();
        std::thread echo([&] {
            void* value = nullptr;
            for (;;) {
                if (out->Pop(value)) {
                    // The end mark isn't echoed, so the main side must not wait for an answer to
                    // it.
                    if (value == nullptr) {
                        return;
                    }
                    back->Push(value);
                }
            }
        });
        const auto until = std::chrono::steady_clock::now() + kMostTime;
        void* value = nullptr;
        // Starts at 1 because 0 would turn into a null pointer: the echo thread would take it as
        // the end mark and return, and the main side would wait for an answer that never comes.
        for (std::uintptr_t i = 1; i <= kRoundTrips; ++i) {
            out->Push(reinterpret_cast<void*>(i));
            while (!back->Pop(value)) {
            }
            ++made;
            // Looks at the clock on every 64th trip only, to keep its cost out of the measured
            // rate. The run can therefore go on for up to 64 trips after the limit has passed.
            if ((i & 63) == 0 && std::chrono::steady_clock::now() > until) {
                break;
            }
        }
        // Sent after a full run and after an early break alike. The echo thread must have returned
        // before the two queues it uses are destroyed.
        out->Push(nullptr);
        echo.join();
        benchmark::DoNotOptimize(value);
    }
    // The rate is worked out from the trips really made, so a run cut short still gives a figure
    // that can be compared.
    state.SetItemsProcessed(made);
}

// Offers the same Push and Pop as RequestRing, so that RoundTrips can run either of them without
// change.
class LockedQueue {
public:
    void Push(void* value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.push_back(value);
    }
    bool Pop(void*& out)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Returns at once when empty and leaves out as it was; waiting is left to the caller's
        // loop.
        if (m_items.empty()) return false;
        out = m_items.front();
        m_items.pop_front();
        return true;
    }

private:
    std::mutex m_lock;
    std::deque<void*> m_items;
};

void BM_RequestRingRoundTrips(benchmark::State& state) { RoundTrips<RequestRing<void>>(state); }
void BM_MutexDequeRoundTrips(benchmark::State& state) { RoundTrips<LockedQueue>(state); }
// One iteration already holds up to a million trips, so the count is fixed at 1; further
// iterations would each be allowed another three seconds.
BENCHMARK(BM_RequestRingRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MutexDequeRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// --- 10k small objects -------------------------------------------------------------------------

constexpr DID kFirst = 0x28010000;
constexpr std::uint32_t kObjects = 10000;

// Writes the archives that the caches in these benchmarks read. Members are constructed before the
// constructor body runs, so home is ready when the body asks for its root.
struct DataSet {
    DataSet()
    {
        dbtest::EnsureEngineRegistry();
        std::vector<datfiletest::BuildFile> files;
        auto add = [&](DID did, std::vector<std::pair<std::uint32_t, DID>> dids) {
            dbtest::DIDMapContent content;
            content.dids1 = std::move(dids);
            datfiletest::BuildFile file;
            file.id = did;
            file.version = 38;
            file.bytes = dbtest::WriteDIDMap(did, content);
            files.push_back(std::move(file));
        };
        add(0x28000000, {{7, 0x28000007}});
        add(0x28000007, {{76, 0x28000076}});
        add(0x28000076, {{1, 0x28100001}});
        // The ids run without gaps from 0x28010000 to 0x2801270F, so the benchmarks can reach
        // object i as kFirst + i. Each one holds its own id and 0x28000000.
        for (std::uint32_t i = 0; i < kObjects; ++i) add(kFirst + i, {{1, kFirst + i}, {2, 0x28000000}});
        const auto build = [&](const char* name, std::uint32_t scope, std::uint32_t set, std::uint32_t low,
                               const std::vector<datfiletest::BuildFile>& content) {
            datfiletest::BuildOptions options;
            options.dataFileId = DataFileId::Make(scope, set, 0, low);
            datfiletest::BuildArchive(home.Root(), name, content, options);
        };
        build("client_general.dat", 1, 3, 0, files);
        // These archives and the two after them are built without content, so every object loaded
        // here comes from client_general.dat.
        for (const auto& row : {std::pair<const char*, std::uint32_t>{"client_gamelogic.dat", 1}, {"client_anim.dat", 4},
                                {"client_mesh.dat", 2}, {"client_sound.dat", 7}, {"client_surface.dat", 9}})
            build(row.first, 1, row.second, 0, {});
        build("client_cell_1.dat", 2, 3, 1, {});
        build("client_map_1.dat", 2, 10, 1, {});
    }
    testsupport::TempHome home;
};

DataSet& Data()
{
    // Built on the first call and then kept until the program ends. The benchmarks reach it
    // through StartCache outside their timed parts, so the cost of writing the archives isn't
    // measured.
    static DataSet data;
    return data;
}

class Quiet : public CLCacheServices {
public:
    void ReportClientError(std::uint32_t, const std::u16string&) override {}
};

// Hands the caller a started cache that it has to give back with Release. The services object is
// passed by pointer and is declared outside the loop in each benchmark, so it outlives the cache.
CLCache* StartCache(Quiet& services)
{
    auto* cache = new CLCache(&services);
    CLCacheInitParams params;
    params.searchPath = Data().home.Root();
    params.region = 1;
    params.ignoreGameVersion = true;
    params.readOnly = true;
    cache->Init(params);
    return cache;
}

// The flag is a plain bool that the benchmark reads between calls of Update, so OnDone has to
// arrive on that same thread.
class DoneListener : public LoadGroupListener {
public:
    void OnDone(GroupHandle, std::uint32_t, std::uintptr_t) override { done = true; }
    bool done = false;
};

void BM_TenThousandObjectsThroughTheWorker(benchmark::State& state)
{
    Quiet services;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new cache for each iteration, so objects kept by an earlier cache can't shorten the
        // load. Starting it and filling the id set are left out of the time.
        CLCache* cache = StartCache(services);
        DataIDSet ids(kObjects);
        for (std::uint32_t i = 0; i < kObjects; ++i) ids.Add(DataID::Raw(kFirst + i, 73), 0);
        DoneListener listener;
        state.ResumeTiming();
        const GroupHandle handle = cache->RequestSet(kLoadModeObject, ids, &listener, 0);
        // Update is called again at once with no wait between frames, so the time is that of the
        // loading itself and not of a frame rate.
        while (!listener.done) {
            cache->Update(nullptr, 0); // one frame: completions within the 3 ms budget
            ++frames;
        }
        state.PauseTiming();
        // The group is released before the cache it was requested from, and while the listener
        // still exists.
        cache->ReleaseGroup(handle);
        cache->Release();
        state.ResumeTiming();
    }
    // Reported as the average number of Update calls an iteration needed, which shows over how
    // many frames the completions were spread.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kObjects));
}

void BM_TenThousandObjectsOnTheMainThread(benchmark::State& state)
{
    Quiet services;
    for (auto _ : state) {
        state.PauseTiming();
        CLCache* cache = StartCache(services);
        state.ResumeTiming();
        for (std::uint32_t i = 0; i < kObjects; ++i) {
            // The call takes no cache argument, so the cache started above has to be up while this
            // loop runs. Each object is released before the next is asked for, so the loop holds
            // one reference at a time.
            DBObject* object = GetDBObject(kFirst + i, 73);
            if (object != nullptr) object->Release();
        }
        state.PauseTiming();
        cache->Release();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kObjects));
}

// FindArchive per request: the shared lock, the set walk and the archive's directory lookup.
void BM_FindArchive(benchmark::State& state)
{
    Quiet services;
    CLCache* cache = StartCache(services);
    std::uint32_t i = 0;
    for (auto _ : state) {
        // Goes through the 10000 ids in turn and starts over, so the look-ups don't keep hitting a
        // single directory entry.
        benchmark::DoNotOptimize(cache->FindArchive(DataID::Raw(kFirst + (i++ % kObjects), 73), 0));
    }
    cache->Release();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindArchive);

BENCHMARK(BM_TenThousandObjectsThroughTheWorker)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_TenThousandObjectsOnTheMainThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
