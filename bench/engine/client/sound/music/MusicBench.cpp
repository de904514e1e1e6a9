// Player music hot paths, each beside its alternative: parsing and compiling a 10,000-element
// tune against only reading its characters; the note scheduler against std::priority_queue;
// the song player's frame update on a long song against no song.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>
#include <unistd.h>

#include "core/settings/WideFileUtils.h"
#include "engine/client/sound/music/AbcTuneReader.h"
#include "engine/client/sound/music/NoteScheduler.h"
#include "engine/client/sound/music/SongPlayer.h"
#include "engine/client/sound/music/TuneCompiler.h"

namespace {

// A tune of exactly 10,000 elements, written once per process and removed when it ends.
class TuneFile {
public:
    // The path is stored only after the file exists, so a failed mkstemp leaves it empty and the
    // destructor has nothing to remove.
    TuneFile()
    {
        // An array and not a pointer to a literal, because mkstemp writes the final name over the
        // six X characters.
        char name[] = "/tmp/qorin_music_benchXXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            return;
        std::string text = "X:1\nT:Bench\nM:4/4\nL:1/8\nQ:1/4=120\nK:G\n";
        // Seven single notes, the chord [GB] as one and the pair A>G as two make ten; bar lines
        // and the > are not counted. 1,000 rounds give the 10,000 elements.
        for (int bar = 0; bar < 1000; ++bar)
            text += "GABc ded [GB] | A>G |\n"; // ten elements
        (void)!write(fd, text.data(), text.size());
        close(fd);
        m_path = name;
    }
    ~TuneFile()
    {
        if (!m_path.empty())
            unlink(m_path.c_str());
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // file under the other.
    TuneFile(const TuneFile&) = delete;
    TuneFile& operator=(const TuneFile&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& TunePath()
{
    static const TuneFile file;
    return file.Path();
}

std::u16string WidePath()
{
    const std::string& narrow = TunePath();
    // Widens byte by byte, which is right only for ASCII; the template and the characters mkstemp
    // fills in are.
    return std::u16string(narrow.begin(), narrow.end());
}

void BM_ParseAndCompileTune(benchmark::State& state)
{
    for (auto _ : state) {
        // Reader and compiler are new in each pass, so their setup is timed and no state carries
        // over.
        music::AbcTuneReader reader;
        reader.OpenFileNarrow(TunePath().c_str());
        auto tune = reader.ParseTune(-1);
        music::TuneCompiler compiler;
        // A missing tune skips the compiler and gives a null song, so parse and compile failures
        // both end at the check below.
        auto song = tune != nullptr ? compiler.Compile(*tune) : nullptr;
        if (song == nullptr) {
            state.SkipWithError("the bench tune did not compile");
            break;
        }
        benchmark::DoNotOptimize(song);
    }
}
BENCHMARK(BM_ParseAndCompileTune);

void BM_ReadTuneCharactersOnly(benchmark::State& state)
{
    const std::u16string path = WidePath();
    for (auto _ : state) {
        std::uint32_t marker = 0;
        // The marker passed to the open by address goes into every read, so a file must be read
        // with the marker from its own open.
        std::FILE* file = WideFileUtils::OpenWideFile(path.c_str(), &marker);
        // Adding up the characters gives the reads a result that is used; being unsigned, the sum
        // may wrap without harm.
        std::uint32_t sum = 0;
        for (std::int32_t c; (c = WideFileUtils::ReadOneWCHAR(file, marker)) != WideFileUtils::kEndOfFile;)
            sum += static_cast<std::uint32_t>(c);
        if (file != nullptr) std::fclose(file);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadTuneCharactersOnly);

class NullScripts final : public music::NoteScriptHost {
public:
    bool RunNoteScript(music::EntityId, std::uint32_t, const music::NoteScriptProperties&, std::int32_t& runId) override
    {
        // Run ids count up from 1 and continue across passes, so no two started scripts share one.
        runId = ++runs;
        return true;
    }
    void StopNoteScript(music::EntityId, std::uint32_t, std::int32_t) override {}
    std::int32_t runs = 0;
};

constexpr int kEvents = 10000;

// Gives 10,000 different times, 1 ms apart once sorted, in scattered order: i = 1 is 107.919 and i
// = 2 is 105.838. 7919 shares no factor with 10,000, so no time repeats, and the largest product,
// about 79 million, fits an int.
double EventTime(int i)
{
    return 100.0 + static_cast<double>((i * 7919) % kEvents) * 0.001;
}

void BM_NoteSchedulerQueueAndDrain(benchmark::State& state)
{
    NullScripts scripts;
    for (auto _ : state) {
        music::NoteScheduler scheduler(&scripts);
        for (int i = 0; i < kEvents; ++i)
            scheduler.Queue({EventTime(i), static_cast<std::uint32_t>(i), i % 2 == 0 ? 1u : 2u, 0x0200000000000001ull,
                             0, static_cast<music::NoteKey>(i % 37 + 1), false, false});
        // The last event is due at 109.999, so a single update at 1000 finds all of them due.
        scheduler.Update(1000.0);
        benchmark::DoNotOptimize(scheduler.QueuedCount());
    }
}
BENCHMARK(BM_NoteSchedulerQueueAndDrain);

void BM_PriorityQueueQueueAndDrain(benchmark::State& state)
{
    // priority_queue keeps the greatest element on top, so the comparison is reversed to bring out
    // the earliest. On equal times the lower sequence number comes first, which keeps queueing
    // order.
    struct Later {
        bool operator()(const music::ScheduledNoteEvent& a, const music::ScheduledNoteEvent& b) const
        {
            return a.time > b.time || (a.time == b.time && a.sequence > b.sequence);
        }
    };
    for (auto _ : state) {
        std::priority_queue<music::ScheduledNoteEvent, std::vector<music::ScheduledNoteEvent>, Later> queue;
        for (int i = 0; i < kEvents; ++i)
            queue.push({EventTime(i), static_cast<std::uint32_t>(i), i % 2 == 0 ? 1u : 2u, 0x0200000000000001ull, 0,
                        static_cast<music::NoteKey>(i % 37 + 1), false, false});
        // Summing the keys uses every popped event, so the drain cannot be dropped as dead work.
        std::uint32_t sum = 0;
        while (!queue.empty()) {
            sum += queue.top().key;
            queue.pop();
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PriorityQueueQueueAndDrain);

class NullBatches final : public music::SongPlayerHost {
public:
    void SendNoteBatch(const music::NoteBatch& batch) override { records += batch.records.size(); }
    void SongStarting() override {}
    void SongDropped() override {}
    std::size_t records = 0;
};

// One frame of 1/60 s after another over a long song, restarted when it ends.
void BM_SongPlayerUpdateLongSong(benchmark::State& state)
{
    auto song = std::make_shared<music::CompiledSong>();
    // Each note adds an on and an off event, and their times repeat instead of climbing. Read as
    // gaps between events, 20,000 notes of 0.125 s last 2,500 seconds, or 150,000 frames.
    for (int i = 0; i < 20000; ++i) {
        song->events.push_back({0.0, music::kSongNoteOn, static_cast<music::NoteKey>(i % 37 + 1)});
        song->events.push_back({0.125, music::kSongNoteOff, static_cast<music::NoteKey>(i % 37 + 1)});
    }
    // The end event must come last, after every note has been switched off.
    song->events.push_back({0.0, music::kSongEnd, 0});
    NullBatches batches;
    music::SongPlayer player(&batches);
    double now = 0.0;
    player.Start(song, now + 0.7, 0.7, 1);
    for (auto _ : state) {
        now += 1.0 / 60.0;
        player.Update(now);
        // Checked after the update, so the pass in which the song ends also pays for the restart.
        // It passes the same shared song with the same 0.7 s lead as the first start.
        if (!player.IsPlaying()) player.Start(song, now + 0.7, 0.7, 1);
    }
    benchmark::DoNotOptimize(batches.records);
}
BENCHMARK(BM_SongPlayerUpdateLongSong);

void BM_SongPlayerUpdateNoSong(benchmark::State& state)
{
    NullBatches batches;
    music::SongPlayer player(&batches);
    double now = 0.0;
    for (auto _ : state) {
        now += 1.0 / 60.0;
        // Start is never called on this player, so this is the cost of a frame with nothing to
        // play.
        player.Update(now);
    }
    benchmark::DoNotOptimize(batches.records);
}
BENCHMARK(BM_SongPlayerUpdateNoSong);

} // namespace
