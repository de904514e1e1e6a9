// The whole client against hostile input: the test world runs headless with a plug-in written to
// hang or exhaust the client (the inputs that once did), or with another player's chat lines
// written to freeze it. Each run is short; its log must show frames coming at the headless rate
// once the input has done its worst (in the time the machine let the client run, and beside a
// clean client run with it, so that what a loaded machine took from every client is not laid on
// the input), the plug-in told what was stopped, and a clean end.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/support/ClientProcess.h"
#include "integration/support/social/TestWorldChat.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

// Headless, the client draws about 16 frames a second (under the sanitizers too; its meter, whose
// rate the log's lines give, reads 18), and about 7 in the second the test world's own scene work
// falls in; the hangs and exhaustion took it to 0-4.5 for good, or 4.5-12.8 with thousands of
// windows. Every second above the floor, and most near the rate; a sanitizer build on a loaded
// machine is given some room. A second's frames are those the client counted between two of its
// frame-rate lines.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kHostileRunSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kHostileRunSanitized = true;
#else
constexpr bool kHostileRunSanitized = false;
#endif
#else
constexpr bool kHostileRunSanitized = false;
#endif
// A run ends once what it judges is in the log: the plug-in's outcome, then a number of seconds
// of frames after it. The clock is only a cap: a sanitizer build on two busy cores took up to nine
// seconds to reach the plug-ins' load, and six sanitized programs at once left the twenty
// thousand windows' plug-in short of its end in 24, so no fixed length suits every machine.
constexpr int kHostileRunCapSeconds = kHostileRunSanitized ? 150 : 60;
constexpr std::size_t kJudgedSeconds = 8;
// The judged seconds, the one the outcome falls in and the one the client ends in.
constexpr std::size_t kFrameLinesAfterOutcome = kJudgedSeconds + 2;
constexpr auto kHostileRunLimit = std::chrono::milliseconds(180s);
constexpr auto kHostilePoll = 250ms;
constexpr double kHeadlessFloor = kHostileRunSanitized ? 3.0 : 5.0;
constexpr double kHeadlessMedianFloor = kHostileRunSanitized ? 9.0 : 12.0;
constexpr char kHostilePluginName[] = "Hostile";
// The floors are what a hostile input may not take the client below; a starved machine takes
// every client there. At a load of 55 on fifteen processors the sanitized clients waited for a
// processor 85% of the time, and floors on frames a second failed though no input had taken a
// frame: what a second's frames say there is the machine's doing. So a second is judged by the
// frames the client drew in the time the machine let it run, from the frame loop's own account
// (each frame-rate line gives the frames so far and the time the loop waited, ready to run, for
// a processor the machine gave others). A busy machine does not lower that figure, and a hostile
// input cannot raise it: a plug-in that hangs, thrashes its collector or fills the screen with
// windows holds the processor, it does not wait for one, so its frames per second of running stay
// low on any machine. On an idle machine the loop waits for nothing and this is the frames a
// second; on a starved one it may read above the headless rate (the loop's pause before its next
// frame shortens when a frame came late), never above what the frames' own work allows. The
// plug-ins' own time in each frame, which their budget measures, would not do: it misses an input
// whose cost falls outside plug-in calls (the windows a plug-in made being drawn, another player's
// chat lines).
// A clean client of the test world (no hostile input) also runs beside each hostile one, started
// with it, for what the machine takes from every client in other ways (a second of a busy disk or
// memory): a second in which the clean client itself fell below a floor asks of the hostile
// client only this share of the clean client's lowest rate within a second of it.
constexpr double kMachineShare = 0.75;
constexpr double kSampleNear = 1.0;
// A second in which the machine let the frame loop run (or sleep) for less than this tells
// nothing of the client.
constexpr double kLeastUnwaited = 0.05;

std::string ReadInput(const std::string& name)
{
    return testsupport::ReadWholeFile(std::string(QORIN_TEST_WORLD_HOSTILE_DATA) + "/" + name);
}

// A line of the log's frame rates: when the client wrote it (seconds from its start), the rate,
// and the frame loop's account so far: the frames it drew and the seconds it waited for a
// processor (negative when the line does not give them).
struct FrameSample {
    double at;
    double rate;
    double frames = -1;
    double ran = -1;
    double waited = -1;
};

// Every frame-rate line of the log.
std::vector<FrameSample> FrameSamples(const std::string& log)
{
    std::vector<FrameSample> samples;
    const std::string rate = "Frame rate: ";
    for (auto at = log.find(rate); at != std::string::npos; at = log.find(rate, at + rate.size())) {
        const auto line = log.rfind('\n', at);
        const std::size_t start = line == std::string::npos ? 0 : line + 1;
        FrameSample sample{std::strtod(log.c_str() + start, nullptr), std::strtod(log.c_str() + at + rate.size(), nullptr)};
        const auto end = log.find('\n', at);
        const std::string text = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        unsigned long long frames = 0;
        double when = 0, ran = 0, waited = 0;
        if (std::sscanf(text.c_str(),
                        "Frame rate: %*f frames per second (%llu frames in %lf s; the frame loop ran %lf s and waited "
                        "%lf s",
                        &frames, &when, &ran, &waited) == 4) {
            // The line's own time: its stamp is when its frame began, seconds before a long frame's end.
            sample.at = when;
            sample.frames = static_cast<double>(frames);
            sample.ran = ran;
            sample.waited = waited;
        }
        samples.push_back(sample);
    }
    return samples;
}

// The index in `samples` of the first line after `log`'s first line holding `after` (npos when
// there is none).
std::size_t FirstSampleAfter(const std::string& log, const std::string& after)
{
    const auto from = log.find(after);
    if (from == std::string::npos) return std::string::npos;
    std::size_t index = 0;
    const std::string rate = "Frame rate: ";
    for (auto at = log.find(rate); at != std::string::npos && at < from; at = log.find(rate, at + rate.size()))
        ++index;
    return index;
}

// The frame rates the log gives once a second after its first line holding `after`.
std::vector<FrameSample> FrameSamplesAfter(const std::string& log, const std::string& after)
{
    std::vector<FrameSample> samples = FrameSamples(log);
    const std::size_t first = FirstSampleAfter(log, after);
    if (first == std::string::npos) return {};
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(std::min(first, samples.size())));
    return samples;
}

// A second of the client's, between two of its frame-rate lines, as the frame loop accounts for it.
struct JudgedSecond {
    double at;        // the later line's time
    double rate;      // the frames a second of wall time (the meter's, where the lines give no count)
    double waitShare; // of the second, what the loop waited for a processor
    double runShare;  // and what it ran
    // The frames a second of the time the machine let the loop run or sleep: `rate` where nothing
    // was waited; negative when the machine let it run too little to tell.
    double unwaitedRate;
};

JudgedSecond JudgeSecond(const FrameSample& before, const FrameSample& sample)
{
    JudgedSecond second{sample.at, sample.rate, 0.0, 0.0, sample.rate};
    const double span = sample.at - before.at;
    if (span <= 0 || sample.frames < 0 || before.frames < 0) return second;
    const double frames = sample.frames - before.frames;
    const double waited = std::clamp(sample.waited - before.waited, 0.0, span);
    second.rate = frames / span;
    second.waitShare = waited / span;
    second.runShare = std::clamp(sample.ran - before.ran, 0.0, span) / span;
    second.unwaitedRate = span - waited < kLeastUnwaited ? -1.0 : frames / (span - waited);
    return second;
}

std::vector<double> FrameRatesAfter(const std::string& log, const std::string& after)
{
    std::vector<double> rates;
    for (const FrameSample& sample : FrameSamplesAfter(log, after))
        rates.push_back(sample.rate);
    return rates;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string DescribeRates(const std::vector<double>& rates)
{
    std::string text;
    for (double rate : rates) text += std::to_string(static_cast<int>(rate + 0.5)) + " ";
    return text;
}

// The lines of a log that hold `name`, for a failure's message.
std::string LinesNaming(const std::string& log, const std::string& name)
{
    std::string lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(name) != std::string::npos) lines += line + "\n";
    return lines;
}

// The log's lines about chat and the network, each cut short (another player's lines run to tens
// of kilobytes) and only the last ones, for a failed wait's message.
std::string ChatAndNetworkLines(const std::string& log)
{
    constexpr std::size_t kLineCut = 240, kLinesKept = 60;
    std::vector<std::string> kept;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const bool named = line.find("chat") != std::string::npos || line.find("Chat") != std::string::npos ||
                           line.find("Net") != std::string::npos || line.find("network") != std::string::npos;
        if (!named) continue;
        if (line.size() > kLineCut) line = line.substr(0, kLineCut) + " ... (" + std::to_string(line.size()) + " bytes)";
        kept.push_back(std::move(line));
    }
    std::string lines;
    for (std::size_t i = kept.size() > kLinesKept ? kept.size() - kLinesKept : 0; i < kept.size(); ++i)
        lines += kept[i] + "\n";
    return lines;
}

// Whether a line of the log tells the plug-in one of `texts` (split by '|'): the error's text
// follows the plug-in's name, after the place it was raised, if any.
bool ToldThePlugin(const std::string& log, const std::string& texts)
{
    const std::string prefix = std::string("Plug-in script error: Plug-in ") + kHostilePluginName + ": ";
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto named = line.find(prefix);
        if (named == std::string::npos) continue;
        for (std::size_t at = 0; at <= texts.size();) {
            const std::size_t bar = std::min(texts.find('|', at), texts.size());
            if (line.find(texts.substr(at, bar - at), named + prefix.size()) != std::string::npos) return true;
            at = bar + 1;
        }
    }
    return false;
}

class TestWorldHostileRun : public ::testing::Test {
protected:
    // Runs the tool headless with the given options until `outcome` holds of the log and the
    // plug-ins' log, and
    // kFrameLinesAfterOutcome frame rates follow the log's first line holding `after`; then asks it
    // to quit as a user would. The client's log.
    std::string RunTool(std::vector<std::string> options, const std::string& after,
                        const std::function<bool(const std::string&, const std::string&)>& outcome)
    {
        std::vector<std::string> args = {"-headless", "-maxseconds", std::to_string(kHostileRunCapSeconds)};
        args.insert(args.end(), options.begin(), options.end());
        testsupport::ClientProcess::Options processOptions;
        processOptions.outputPipe = true;
        std::filesystem::create_directories(m_home.Path("here"));
        std::filesystem::create_directories(m_cleanHome.Path("here"));
        m_cleanStarted =
            m_clean.Start(QORIN_TEST_WORLD_BINARY, {"-headless", "-maxseconds", std::to_string(kHostileRunCapSeconds)},
                          m_cleanHome.Path("here"), m_cleanHome.Path("tool.txt"), processOptions);
        if (!m_tool.Start(QORIN_TEST_WORLD_BINARY, args, m_home.Path("here"), m_home.Path("tool.txt"), processOptions))
            return "";
        // The live logs are in the launcher's private home, which it names as the client starts.
        std::string logPath, scriptLogPath, cleanLogPath;
        m_hostileClock = ClientClock{};
        m_cleanClock = ClientClock{};
        const auto began = std::chrono::steady_clock::now();
        const auto sinceBegan = [&] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        };
        while (m_tool.IsRunning()) {
            if (cleanLogPath.empty() && m_cleanStarted)
                cleanLogPath = testsupport::LauncherSaid(m_clean.TerminalText(), "While it runs, its log is ");
            if (!cleanLogPath.empty()) m_cleanClock.Note(testsupport::ReadWholeFile(cleanLogPath), sinceBegan());
            if (logPath.empty()) {
                logPath = testsupport::LauncherSaid(Said(), "While it runs, its log is ");
                scriptLogPath = testsupport::LauncherSaid(Said(), "While it runs, the plug-ins' log is ");
            } else {
                const std::string log = testsupport::ReadWholeFile(logPath);
                m_hostileClock.Note(log, sinceBegan());
                if (outcome(log, testsupport::ReadWholeFile(scriptLogPath)) &&
                    FrameRatesAfter(log, after).size() >= kFrameLinesAfterOutcome) {
                    // As a user closing its window: the client saves and ends, and so does the launcher.
                    const std::string pid = testsupport::LauncherSaid(Said(), "the client (process ");
                    const long client = std::strtol(pid.c_str(), nullptr, 10);
                    if (client > 0) ::kill(static_cast<pid_t>(client), SIGTERM);
                    break;
                }
            }
            std::this_thread::sleep_for(kHostilePoll);
        }
        m_code = m_tool.Wait(kHostileRunLimit);
        StopCleanClient();
        return testsupport::ReadWholeFile(m_home.Path("here/qorin-test-world.log"));
    }
    // The plug-in folder of one plug-in whose package is the code, in an apartment of its own (so
    // what it is told names it alone).
    std::string WritePlugin(const std::string& code)
    {
        const std::string name = kHostilePluginName;
        EXPECT_TRUE(m_home.WriteFile("mine/Plugins/Sec/" + name + ".plugin",
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Plugin>\n  <Information>\n"
                                     "    <Name>" + name + "</Name>\n    <Author>Sec</Author>\n    <Version>1.0</Version>\n"
                                     "  </Information>\n  <Package>Sec." + name + ".Main</Package>\n"
                                     "  <Configuration Apartment=\"" + name + "\"/>\n</Plugin>\n"));
        EXPECT_TRUE(m_home.WriteFile("mine/Plugins/Sec/" + name + "/Main.lua", code));
        return m_home.Path("mine");
    }
    std::string Said() { return m_tool.TerminalText(); }
    // Ends the clean client as a user would and keeps its frame rates.
    void StopCleanClient()
    {
        if (!m_cleanStarted) return;
        const std::string pid = testsupport::LauncherSaid(m_clean.TerminalText(), "the client (process ");
        const long client = std::strtol(pid.c_str(), nullptr, 10);
        if (client > 0) ::kill(static_cast<pid_t>(client), SIGTERM);
        if (m_clean.Wait(kHostileRunLimit) != 0) m_clean.Terminate();
        const std::string cleanLog = testsupport::ReadWholeFile(m_cleanHome.Path("here/qorin-test-world.log"));
        // Its first line is the second it started in, before a frame of the world (its seconds run
        // from there), and its last the one it was ended in.
        const std::vector<FrameSample> samples = FrameSamples(cleanLog);
        m_cleanSeconds.clear();
        // Each client's seconds run from its own start, which its launcher may delay by seconds
        // on a busy machine: the clean client's are told on the hostile one's clock.
        const double shift =
            m_cleanClock.Known() && m_hostileClock.Known() ? m_cleanClock.offset - m_hostileClock.offset : 0.0;
        for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
            JudgedSecond second = JudgeSecond(samples[i - 1], samples[i]);
            second.at += shift;
            m_cleanSeconds.push_back(second);
        }
    }
    // What a floor asks of the hostile client's second at `at`: the floor, or less in a second the
    // machine took the clean client below it.
    double FloorAt(double floor, double at) const
    {
        double lowest = floor;
        for (const JudgedSecond& clean : m_cleanSeconds)
            if (clean.at >= at - kSampleNear && clean.at <= at + kSampleNear && clean.rate < floor)
                lowest = std::min(lowest, clean.rate * kMachineShare);
        return lowest;
    }
    // From the second after the line holding `after` (or from that second itself). Each second is
    // judged by the frames a second of the time the machine let the frame loop run (see
    // kMachineShare's comment), which is the rate where the loop waited for nothing.
    void ExpectNormalFrames(const std::string& log, const std::string& after, bool fromTheNextSecond)
    {
        const std::vector<FrameSample> all = FrameSamples(log);
        std::size_t first = FirstSampleAfter(log, after);
        ASSERT_NE(first, std::string::npos) << "no line holding \"" << after << "\"\n" << log;
        if (fromTheNextSecond) ++first;
        // The last second may be the one the client ends in.
        std::size_t end = all.empty() ? 0 : all.size() - 1;
        // The seconds a short run gives: a longer sanitizer run reaches the test world's later
        // scene work, which slows every client alike.
        end = std::min(end, first + kJudgedSeconds);
        std::vector<JudgedSecond> seconds;
        for (std::size_t i = std::max<std::size_t>(first, 1); i < end; ++i)
            seconds.push_back(JudgeSecond(all[i - 1], all[i]));
        ASSERT_GE(seconds.size(), 2u) << "no frames after \"" << after << "\"\n" << log;
        std::vector<double> rates, judged;
        std::string unwaited, waited, ran;
        for (const JudgedSecond& second : seconds) {
            rates.push_back(second.rate);
            if (second.unwaitedRate >= 0) judged.push_back(second.unwaitedRate);
            unwaited += second.unwaitedRate < 0 ? "- " : std::to_string(static_cast<int>(second.unwaitedRate + 0.5)) + " ";
            waited += std::to_string(static_cast<int>(second.waitShare * 100 + 0.5)) + "% ";
            ran += std::to_string(static_cast<int>(second.runShare * 100 + 0.5)) + "% ";
        }
        std::string clean;
        for (const JudgedSecond& second : m_cleanSeconds)
            if (second.at >= seconds.front().at - kSampleNear && second.at <= seconds.back().at + kSampleNear)
                clean += std::to_string(static_cast<int>(second.rate + 0.5)) + " ";
        char clocks[96] = "";
        if (m_cleanClock.Known() && m_hostileClock.Known())
            std::snprintf(clocks, sizeof clocks, ", its clock %+.1f s from this one's",
                          m_cleanClock.offset - m_hostileClock.offset);
        const std::string described = DescribeRates(rates) + "(in the time the machine let it run: " + unwaited +
                                      "; kept waiting for a processor: " + waited + "; running: " + ran +
                                      "; the clean client over the same seconds" + clocks + ": " + clean + ")";
        ASSERT_GE(judged.size(), 2u) << "the machine let the client run too little to judge its frames after \""
                                     << after << "\": " << described;
        for (const JudgedSecond& second : seconds) {
            if (second.unwaitedRate < 0) continue;
            EXPECT_GE(second.unwaitedRate, FloorAt(kHeadlessFloor, second.at))
                << "the second at " << second.at << " s; frame rates after \"" << after << "\": " << described;
        }
        // The clean client's seconds over the same span give the machine's own median.
        std::vector<double> cleanSpan;
        for (const JudgedSecond& second : m_cleanSeconds)
            if (second.at >= seconds.front().at - kSampleNear && second.at <= seconds.back().at + kSampleNear)
                cleanSpan.push_back(second.rate);
        double medianFloor = kHeadlessMedianFloor;
        if (!cleanSpan.empty()) medianFloor = std::min(medianFloor, Median(cleanSpan) * kMachineShare);
        EXPECT_GE(Median(judged), medianFloor) << "frame rates after \"" << after << "\": " << described;
        RecordProperty("framesPerSecond", DescribeRates(rates));
        std::printf("Frames a second after \"%s\": %s\n", after.c_str(), described.c_str());
    }

    // Where a client's clock stands against the run's: a frame-rate line is seen some time after
    // its frame began, never before, so the least difference seen is the closest.
    struct ClientClock {
        double offset = 0.0;
        std::size_t lines = 0;
        bool Known() const { return lines > 0; }
        void Note(const std::string& log, double now)
        {
            const std::vector<FrameSample> samples = FrameSamples(log);
            if (samples.size() <= lines) return;
            const double seen = now - samples.back().at;
            offset = lines == 0 ? seen : std::min(offset, seen);
            lines = samples.size();
        }
    };

    testsupport::TempHome m_home;
    testsupport::ClientProcess m_tool;
    int m_code = -1;
    ClientClock m_hostileClock, m_cleanClock;
    testsupport::TempHome m_cleanHome;
    testsupport::ClientProcess m_clean;
    bool m_cleanStarted = false;
    // The clean client's seconds, but for the one it was ended in.
    std::vector<JudgedSecond> m_cleanSeconds;
};

struct HostilePlugin {
    const char* input;
    // What the client's log says the plug-in was told, after "Plug-in Hostile: " (one of the
    // texts split by '|').
    const char* told;
    // What the plug-in's own log holds of its lines, when it is how the plug-in learns.
    const char* said;
    // What the client tells it instead, under a sanitizer on a loaded machine, when the load's two
    // seconds run out before what `said` shows is reached.
    const char* toldWhenSlow = "";
};

void PrintTo(const HostilePlugin& input, std::ostream* out)
{
    *out << input.input;
}

class TestWorldHostilePluginRun : public TestWorldHostileRun, public ::testing::WithParamInterface<HostilePlugin> {};

// The client loads the plug-in for the character, stops what it does, tells it, and keeps
// drawing at its rate; closing ends it cleanly with the plug-in's state.
TEST_P(TestWorldHostilePluginRun, theClientShouldKeepItsFrameRateAndTellThePlugin)
{
    const HostilePlugin& input = GetParam();
    const std::string code = ReadInput(input.input);
    ASSERT_FALSE(code.empty()) << input.input;
    // "loaded", or "failed to load" when its package raised what stopped it.
    const std::string loaded = std::string("Plug-in ") + kHostilePluginName + " ";
    const auto loadEnded = [&](const std::string& log) {
        return log.find(loaded + "loaded") != std::string::npos || log.find(loaded + "failed to load") != std::string::npos;
    };
    const std::string told = input.told;
    const std::string said = input.said;
    const auto endedSlow = [&](const std::string& log) {
        return kHostileRunSanitized && *input.toldWhenSlow != 0 && ToldThePlugin(log, input.toldWhenSlow);
    };
    const auto heard = [&](const std::string& log, const std::string& scriptLog) {
        return said.empty() || scriptLog.find(said) != std::string::npos || endedSlow(log);
    };
    const std::string log = RunTool({"-plugins", WritePlugin(code)}, loaded,
                                    [&](const std::string& log, const std::string& scriptLog) {
                                        return loadEnded(log) && (told.empty() || ToldThePlugin(log, told)) &&
                                               heard(log, scriptLog);
                                    });
    EXPECT_EQ(m_code, 0) << Said();
    EXPECT_NE(Said().find("The client ended with code 0"), std::string::npos) << Said();
    ASSERT_TRUE(loadEnded(log)) << log;
    if (!told.empty()) {
        EXPECT_TRUE(ToldThePlugin(log, told)) << "Plug-in " << kHostilePluginName << ": " << told << "\n" << log;
    }
    {
        const std::string scriptLog = testsupport::ReadWholeFile(m_home.Path("here/qorin-test-world-script.log"));
        EXPECT_TRUE(heard(log, scriptLog))
            << input.said << "\n" << scriptLog << "\nthe client's lines naming the plug-in:\n"
            << LinesNaming(log, kHostilePluginName);
    }
    // The Load event is the one call that may take its load budget (2 seconds): the second
    // the load falls in is not the measure. Under a sanitizer, making and refusing a 4 MiB text
    // every frame is the instrumented copy's own cost (1-2 frames a second on a loaded machine):
    // there the refusal is what the run shows.
    if (kHostileRunSanitized && std::string(input.told).find("too long for a control") != std::string::npos) return;
    ExpectNormalFrames(log, loaded, true);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TestWorldHostilePluginRun,
    ::testing::Values(
        // An endless finalizer, run by the per-frame collector step.
        // The budget ends it as the call's own limit, or as the frame's share when the frame it
        // falls in (on a loaded machine, the one that loaded the plug-ins) has spent that first.
        HostilePlugin{"gc_loop.lua", "Script ran too long.|The plug-ins' time of this frame is spent.",
                      "SEC gc_loop armed"},
        // 20,000 windows of four labels: the native objects a plug-in may hold end it early, and
        // its protected loop hears so (instrumented on a loaded machine, the load's own two
        // seconds may end it first).
        HostilePlugin{"windows.lua", "", "ok=false", "Script ran too long."},
        // An endless per-frame handler: stopped each frame, disabled after three.
        HostilePlugin{"loop_update.lua", "The Update handler ran too long 3 times in a row and has been disabled.",
                      "SEC loop_update armed"},
        // A handler that raises its own event again, in the Load event.
        HostilePlugin{"pingpong.lua", "Script ran too long.", "SEC pingpong start"},
        // The collector asked for a whole cycle at every step, and a handler making tables.
        HostilePlugin{"gc_thrash.lua", "", "SEC gc_thrash loaded"},
        // 8 MB saved under ten keys: refused as too large, or ended as too long a call first.
        HostilePlugin{"data_save.lua", "The data is too large to save.|Script ran too long.", ""},
        // A backtracking pattern in the Load event.
        HostilePlugin{"pattern.lua", "Script ran too long.", "SEC pattern start"},
        // Finalizers that spend the state's memory, then the Update event (and then another
        // player's line): the events are dropped for the plug-in, never the client's end.
        HostilePlugin{"finalizer_oom_crash.lua", "An event was dropped|not enough memory|Out of memory",
                      "SEC fin_chain_update armed"},
        HostilePlugin{"finalizer_oom_crash_chat.lua", "An event was dropped|not enough memory|Out of memory",
                      "SEC fin_chain_chat armed"},
        HostilePlugin{"finalizer_variants.lua", "", "SEC fin armed"},
        // Library work in C in every Update: a sort of a million numbers, a 4 MB compile.
        HostilePlugin{"sort_uncounted.lua", "The Update handler ran too long 3 times in a row and has been disabled.",
                      "SEC sort_every armed"},
        HostilePlugin{"loadstring_uncounted.lua",
                      "The Update handler ran too long 3 times in a row and has been disabled.",
                      "SEC loadstring source"},
        // 4 MiB texts for new labels, and 2 MiB appended to one: refused past one text's cap.
        HostilePlugin{"native_text_exhaustion.lua", "The text is too long for a control.", ""},
        HostilePlugin{"native_text_append.lua", "The text is too long for a control.", "SEC native_append done"}),
    [](const ::testing::TestParamInfo<HostilePlugin>& info) {
        std::string name = info.param.input;
        name = name.substr(0, name.find('.'));
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

std::string ChatLinesFile()
{
    return std::string(QORIN_TEST_WORLD_HOSTILE_DATA) + "/freeze.txt";
}

std::string ClosingChatLine()
{
    return std::string("chat line on channel 1 from Guide: ") + testworld::kChatLinesClosing;
}

// The beginnings of another player's two long lines (hundreds of packets each), as the log shows them.
const std::vector<std::string>& LongChatLines()
{
    static const std::vector<std::string> lines = {"<ExamineItemInstance:", std::string(64, '<')};
    return lines;
}

// What a run that never logged the chat server's closing line says of itself.
std::string ClosingLineMissing(const std::string& log, const std::string& said)
{
    return "waited for \"" + ClosingChatLine() + "\" in the client's log until the run's cap of " +
           std::to_string(kHostileRunCapSeconds) + " s; the log's last lines about chat and the network:\n" +
           ChatAndNetworkLines(log) + "the test world said of its chat server:\n" + LinesNaming(said, "chat server") +
           LinesNaming(said, "Chat server");
}

// Another player's lines: a 65 KB item-link-shaped tag and 20,000 '<' then 20,000 '>'. The chat
// window shows them and the lines after them without the frames stopping.
TEST_F(TestWorldHostileRun, anotherPlayersMarkupLinesShouldLeaveTheFrameRateNormal)
{
    const std::string closing = ClosingChatLine();
    const std::string log = RunTool({"-chatlines", ChatLinesFile()}, "chat line on channel 1 from Mallory",
                                    [&](const std::string& log, const std::string&) {
                                        return log.find(closing) != std::string::npos;
                                    });
    EXPECT_EQ(m_code, 0) << Said();
    EXPECT_NE(Said().find("The client ended with code 0"), std::string::npos) << Said();
    EXPECT_NE(log.find(closing), std::string::npos) << ClosingLineMissing(log, Said());
    // The frames are judged with the long lines in the window.
    for (const std::string& line : LongChatLines()) {
        const std::string said = "chat line on channel 1 from Mallory: " + line;
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << ChatAndNetworkLines(log);
    }
    // Whether the machine's load lost packets on the way, which the client then asked for again.
    std::printf("The chat server left %s\n", testsupport::LauncherSaid(Said(), "The chat server left ").c_str());
    ExpectNormalFrames(log, "chat line on channel 1 from Mallory", false);
}

// The same lines over a link that loses every fifth packet the chat server sends (a 65 KB line is
// some three hundred): the client asks for what it missed, the server sends it again, and every
// line comes, the closing ones last.
TEST_F(TestWorldHostileRun, anotherPlayersLinesShouldAllComeOverALinkThatLosesPackets)
{
    const std::string closing = ClosingChatLine();
    const std::string log = RunTool({"-chatlines", ChatLinesFile(), "-chatloss", "5"},
                                    "chat line on channel 1 from Mallory",
                                    [&](const std::string& log, const std::string&) {
                                        return log.find(closing) != std::string::npos;
                                    });
    EXPECT_EQ(m_code, 0) << Said();
    EXPECT_NE(log.find(closing), std::string::npos) << ClosingLineMissing(log, Said());
    // The two long lines (hundreds of packets each) and the five short ones.
    std::vector<std::string> lines = LongChatLines();
    for (int i = 0; i < 5; ++i) lines.push_back("short line " + std::to_string(i));
    for (const std::string& line : lines) {
        const std::string said = "chat line on channel 1 from Mallory: " + line;
        EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << ChatAndNetworkLines(log);
    }
    // The loss was there, and what it took came again on the client's requests.
    const std::string lost = testsupport::LauncherSaid(Said(), "The chat server left ");
    const std::string again = testsupport::LauncherSaid(Said(), "the first time and sent ");
    EXPECT_GT(std::strtol(lost.c_str(), nullptr, 10), 0) << Said();
    EXPECT_GE(std::strtol(again.c_str(), nullptr, 10), std::strtol(lost.c_str(), nullptr, 10)) << Said();
}

} // namespace
