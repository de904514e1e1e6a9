// Log calls on a disabled channel (against an empty call), lines through the time-stamped
// file sink (against formatting the same lines and writing them with fwrite, buffered and
// flushed per line), and ReportDiagnostic dispatch to a sink that does nothing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log/LogFileSink.h"
#include "core/log/LogSystem.h"

namespace {

constexpr std::uint32_t kDisabledChannel = 0x0BADC0DE;

std::string MakeTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in this string itself, so afterwards it holds the name
    // of the folder made. If that fails, the caller works in /tmp directly.
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/qorin-logbench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return "/tmp";
    return pattern;
}

class NullSink final : public LogSink {
public:
    std::int32_t Write(std::int32_t, std::uint32_t, const char* text) override
    {
        benchmark::DoNotOptimize(text);
        return 1;
    }

private:
    // Private, so a NullSink cannot live on the stack or be deleted by its users; they let go of
    // it through Release.
    ~NullSink() override = default;
};

// Kept out of line, with every argument marked as used, so that a real call with its argument
// passing remains as the floor for the disabled channel.
__attribute__((noinline)) void EmptyCall(std::int32_t level, std::uint32_t channel, const char* format, int value)
{
    benchmark::DoNotOptimize(level);
    benchmark::DoNotOptimize(channel);
    benchmark::DoNotOptimize(format);
    benchmark::DoNotOptimize(value);
}

void BM_EmptyCall(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        EmptyCall(kLogLevelInfo, kDisabledChannel, "value %d of %s", ++i);
}
BENCHMARK(BM_EmptyCall);

// One LogSystem with a null default sink and a few disabled channels, shared by the
// dispatch benchmarks (threads may run them, so it is made once and never destroyed here).
void SetUpSharedSystem()
{
    // The initializer of a local static runs once, and other threads arriving meanwhile wait for
    // it to finish, so no benchmark thread sees a half-built system. The old system goes before
    // the empty one is made, and the sink's creating reference is dropped only after the sink has
    // been added.
    static const bool ready = [] {
        LogSystem::Destroy();
        LogSystem::CreateEmpty();
        NullSink* sink = new NullSink;
        LogAddSink(kLogChannelDefault, sink);
        sink->Release();
        // Disables nine channels in a row, 0x0BADC0DE to 0x0BADC0E6, so the channel tested is one
        // of several.
        for (std::uint32_t other = 0; other <= 8; ++other)
            LogDisableChannel(kDisabledChannel + other);
        return true;
    }();
    benchmark::DoNotOptimize(ready);
}

void BM_LogPrintfDisabledChannel(benchmark::State& state)
{
    SetUpSharedSystem();
    int i = 0;
    for (auto _ : state)
        LogPrintfChannel(kLogLevelInfo, kDisabledChannel, "value %d of %s", ++i, "the benchmark");
}
BENCHMARK(BM_LogPrintfDisabledChannel)->Threads(1)->Threads(4);

void BM_ReportDiagnosticDispatch(benchmark::State& state)
{
    SetUpSharedSystem();
    // Channel 0x5151 is not among those disabled in the set-up, so the line is not turned away on
    // that ground.
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportDiagnostic(kLogLevelInfo, 0x5151, "a finished diagnostic line\n"));
}
BENCHMARK(BM_ReportDiagnosticDispatch)->Threads(1)->Threads(4);

void BM_LogPrintfFileSink(benchmark::State& state)
{
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/bench.log";
    // Must come before the sink is added, because its first run destroys the current LogSystem and
    // makes an empty one.
    SetUpSharedSystem();
    LogSink* sink = new TimestampedLogFileSink(path.c_str());
    constexpr std::uint32_t kFileChannel = 0xF11E;
    const std::int32_t id = LogAddSink(kFileChannel, sink);
    sink->Release();
    int i = 0;
    for (auto _ : state)
        LogPrintf(LogCategory{kLogLevelInfo, kFileChannel}, "value %d of %s: %08X", ++i, "the benchmark", 0xC0FFEEu);
    state.SetItemsProcessed(state.iterations());
    // The sink is detached by the id LogAddSink returned before its file is unlinked; rmdir comes
    // last, as it removes only an empty folder.
    LogRemoveSink(id);
    unlink(path.c_str());
    rmdir(folder.c_str());
}
BENCHMARK(BM_LogPrintfFileSink);

void FwriteLines(benchmark::State& state, bool flushEachLine)
{
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/fwrite.log";
    std::FILE* file = std::fopen(path.c_str(), "w");
    int i = 0;
    for (auto _ : state) {
        char line[4096];
        // The first line reads "000000000.000: value 1 of the benchmark: 00C0FFEE" and is 51 bytes
        // with its line ending. The time is a constant, so no clock reading is included in this
        // figure.
        const int n = std::snprintf(line, sizeof line, "%013.3lf: value %d of %s: %08X\r\n", 0.0, ++i, "the benchmark",
                                    0xC0FFEEu);
        std::fwrite(line, 1, static_cast<std::size_t>(n), file);
        // Flushing hands every line to the system at once; without it, lines gather in the stdio
        // buffer and go out in larger pieces.
        if (flushEachLine) std::fflush(file);
    }
    state.SetItemsProcessed(state.iterations());
    std::fclose(file);
    unlink(path.c_str());
    rmdir(folder.c_str());
}

void BM_FwriteBufferedLines(benchmark::State& state)
{
    FwriteLines(state, false);
}
BENCHMARK(BM_FwriteBufferedLines);

void BM_FwriteFlushedLines(benchmark::State& state)
{
    FwriteLines(state, true);
}
BENCHMARK(BM_FwriteFlushedLines);

} // namespace
