#include "integration/support/ClientProcess.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(10);

// Our environment as the child gets it: headless or on the given display, no sound hardware,
// no PROJECT_DAT of the developer's own unless given, then the test's own variables (a later
// one of a name wins, as with setenv).
std::vector<std::string> ChildEnvironment(const ClientProcessOptions& options)
{
    std::vector<std::pair<std::string, std::string>> set;
    if (!options.headless && !options.display.empty())
        set.emplace_back("DISPLAY", options.display);
    if (!options.projectDat.empty())
        set.emplace_back("PROJECT_DAT", options.projectDat);
    set.emplace_back("ALSOFT_DRIVERS", "null");
    for (const auto& variable : options.environment)
        set.push_back(variable);
    std::vector<std::string> removed = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PROJECT_DAT"};
    for (const auto& variable : set)
        removed.push_back(variable.first);
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> result;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        if (std::find(removed.begin(), removed.end(), nameOf(*entry)) == removed.end())
            result.emplace_back(*entry);
    for (std::size_t i = 0; i < set.size(); ++i) {
        const bool overridden = std::any_of(set.begin() + static_cast<std::ptrdiff_t>(i) + 1, set.end(),
                                            [&](const auto& later) { return later.first == set[i].first; });
        if (!overridden)
            result.push_back(set[i].first + "=" + set[i].second);
    }
    return result;
}
}

namespace {

// The files the newest client writes, for a failing check's message: a scenario's own wait
// loops say what they waited for, and this says what the client last did.
struct ClientFiles {
    const ClientProcess* process = nullptr;
    std::string log;    // its own log, in the state home it was given
    std::string output; // its standard output and error
};
ClientFiles g_newest;

// Prints the newest client's last lines once, at the first failed check of a test.
class ClientLogOnFailure : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { m_told = false; }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed() || m_told || g_newest.process == nullptr) return;
        m_told = true;
        for (const std::string* path : {&g_newest.log, &g_newest.output}) {
            if (path->empty()) continue;
            const std::string text = ReadWholeFile(*path);
            if (text.empty()) continue;
            std::fprintf(stderr, "The client's last lines in %s (scale of the waits %.2f):\n%s\n", path->c_str(),
                         TestTimeScale(), LastLines(text, 20).c_str());
        }
    }

private:
    bool m_told = false;
};

[[maybe_unused]] const bool g_listening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ClientLogOnFailure());
    return true;
}();

std::string StateHomeOf(const ClientProcessOptions& options)
{
    std::string home;
    if (const char* own = std::getenv("XDG_STATE_HOME"); own != nullptr) home = own;
    for (const auto& [name, value] : options.environment)
        if (name == "XDG_STATE_HOME") home = value;
    return home;
}

} // namespace

ClientProcess::~ClientProcess()
{
    if (g_newest.process == this) g_newest = ClientFiles{};
    if (m_pid > 0 && IsRunning()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
    CloseTerminal();
}

bool ClientProcess::Start(const std::string& binary, std::vector<std::string> args, const std::string& workFolder,
                          const std::string& outputPath, const Options& options)
{
    if (options.headless)
        args.insert(args.begin(), "-headless");
    args.insert(args.begin(), binary);
    CloseTerminal();
    m_terminalText.clear();
    std::string terminalName;
    if (options.terminal) {
        m_terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_terminal < 0 || ::grantpt(m_terminal) != 0 || ::unlockpt(m_terminal) != 0) {
            CloseTerminal();
            return false;
        }
        terminalName = ::ptsname(m_terminal);
    }
    int pipeEnds[2] = {-1, -1};
    if (options.outputPipe && !options.terminal) {
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
        m_terminal = pipeEnds[0];
    }
    // Everything the child needs is made here: between fork and exec the child may only make
    // async-signal-safe calls. Another thread of ours (a test server's) may hold the allocator's
    // lock at the moment of the fork, and a child that allocates then waits for it for ever.
    std::vector<std::string> environment = ChildEnvironment(options);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        if (pipeEnds[1] >= 0)
            ::close(pipeEnds[1]);
        return false;
    }
    if (pid == 0) {
        // Set before anything else: a parent killed outright (SIGKILL) cannot end us itself.
        if (options.endWithParent &&
            (::prctl(PR_SET_PDEATHSIG, SIGTERM, 0, 0, 0) != 0 || ::getppid() != parent))
            _exit(123);
        if (!options.passOutputThrough) {
            const int fd = options.terminal     ? ::open(terminalName.c_str(), O_RDWR | O_NOCTTY)
                           : pipeEnds[1] >= 0 ? pipeEnds[1]
                                              : ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, 1);
                ::dup2(fd, 2);
            }
        }
        if (::chdir(workFolder.c_str()) != 0)
            _exit(120);
        if (options.withoutFileAccess && ::geteuid() == 0 &&
            (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
             ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0))
            _exit(kCannotDropFileAccess);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(121);
    }
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    m_pid = pid;
    m_startedAs = pid;
    const std::string stateHome = StateHomeOf(options);
    g_newest = ClientFiles{this, stateHome.empty() ? std::string() : stateHome + "/Qorin/qorin.log",
                           options.passOutputThrough || options.terminal || options.outputPipe ? std::string() : outputPath};
    return true;
}

bool ClientProcess::IsRunning()
{
    if (m_pid <= 0)
        return false;
    if (::waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
        m_pid = -1;
        return false;
    }
    return true;
}

int ClientProcess::Wait(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
    while (IsRunning()) {
        DrainTerminal();
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
            m_pid = -1;
            CloseTerminal();
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    CloseTerminal();
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

void ClientProcess::Terminate()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}

const std::string& ClientProcess::TerminalText()
{
    DrainTerminal();
    return m_terminalText;
}

void ClientProcess::DrainTerminal()
{
    if (m_terminal < 0)
        return;
    char buffer[4096];
    pollfd p{m_terminal, POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0) {
        const ssize_t got = ::read(m_terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        m_terminalText.append(buffer, static_cast<std::size_t>(got));
    }
}

void ClientProcess::CloseTerminal()
{
    DrainTerminal();
    if (m_terminal >= 0)
        ::close(m_terminal);
    m_terminal = -1;
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

// The machine's load average per processor now, between 1 and kMaxMeasuredTimeScale.
double LoadTimeScale()
{
    double load = 0.0;
    if (std::ifstream in("/proc/loadavg"); !(in >> load))
        return 1.0;
    // The load is the whole machine's, so it is shared by all its processors, also when this
    // process may run on a few of them only.
    const long cpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    return std::clamp(load / static_cast<double>(std::max(cpus, 1L)), 1.0, kMaxMeasuredTimeScale);
}

// QORIN_TEST_TIME_SCALE is the least factor (CI gives one for the machines it runs on); a more
// loaded machine than it allows for still stretches the waits further.
double MeasuredTimeScale()
{
    const double measured = LoadTimeScale();
    if (const char* given = std::getenv("QORIN_TEST_TIME_SCALE"); given != nullptr && *given != '\0') {
        char* end = nullptr;
        const double scale = std::strtod(given, &end);
        if (end != given && *end == '\0' && scale >= 1.0)
            return std::max(scale, measured);
        std::fprintf(stderr, "QORIN_TEST_TIME_SCALE=\"%s\" is not a number of at least 1: measured instead\n", given);
    }
    return measured;
}

} // namespace

bool TextWatch::Seen()
{
    if (m_seen)
        return true;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const long long size = in.tellg();
    if (size < 0)
        return false;
    if (size < m_read) {
        m_read = 0; // the file was written anew
        m_window.clear();
    }
    if (size == m_read)
        return false;
    in.seekg(m_read);
    std::string gained(static_cast<std::size_t>(size - m_read), '\0');
    in.read(gained.data(), static_cast<std::streamsize>(gained.size()));
    gained.resize(static_cast<std::size_t>(in.gcount()));
    m_read += static_cast<long long>(gained.size());
    m_window += gained;
    m_seen = m_window.find(m_text) != std::string::npos;
    if (m_window.size() > m_text.size())
        m_window.erase(0, m_window.size() - m_text.size());
    return m_seen;
}

namespace {

// What a file gained since `read` bytes (its whole text again when it was written anew, which
// `anew` then says); `read` moves to its end.
std::string GainedSince(const std::string& path, long long& read, bool& anew)
{
    anew = false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const long long size = in.tellg();
    if (size < 0)
        return {};
    if (size < read) {
        read = 0;
        anew = true;
    }
    if (size == read)
        return {};
    in.seekg(read);
    std::string gained(static_cast<std::size_t>(size - read), '\0');
    in.read(gained.data(), static_cast<std::streamsize>(gained.size()));
    gained.resize(static_cast<std::size_t>(in.gcount()));
    read += static_cast<long long>(gained.size());
    return gained;
}

// The failing wait's message: what it waited for, how long, and the file's last lines.
void TellFailedWait(const std::string& path, const std::string& what, std::chrono::steady_clock::time_point began,
                    std::chrono::milliseconds limit, bool ended)
{
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::fprintf(stderr,
                 "Waited %lld ms (a limit of %lld ms, %lld ms stretched by %.2f) for %s in %s: %s; its last lines:\n%s\n",
                 static_cast<long long>(waited.count()), static_cast<long long>(Scaled(limit).count()),
                 static_cast<long long>(limit.count()), TestTimeScale(), what.c_str(), path.c_str(),
                 ended ? "the client ended first" : "not there", LastLines(ReadWholeFile(path)).c_str());
}

} // namespace

std::size_t TextCount::Count()
{
    if (m_text.empty())
        return 0;
    bool anew = false;
    const std::string gained = GainedSince(m_path, m_read, anew);
    if (anew) {
        m_window.clear();
        m_count = 0;
    }
    if (gained.empty())
        return m_count;
    // The kept end is shorter than the text: each place found starts in it and ends in what is
    // new, or lies in what is new, so none is counted twice.
    m_window += gained;
    for (auto at = m_window.find(m_text); at != std::string::npos; at = m_window.find(m_text, at + 1))
        ++m_count;
    if (m_window.size() >= m_text.size())
        m_window.erase(0, m_window.size() - (m_text.size() - 1));
    return m_count;
}

bool WaitForAnotherText(const std::string& path, const std::string& text, std::size_t before, ClientProcess& process,
                        std::chrono::milliseconds limit)
{
    const auto began = std::chrono::steady_clock::now();
    TextCount file(path, text);
    bool ended = false;
    for (const auto deadline = began + Scaled(limit); std::chrono::steady_clock::now() < deadline;) {
        if (file.Count() > before)
            return true;
        if (!process.IsRunning()) {
            if (file.Count() > before)
                return true;
            ended = true;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    TellFailedWait(path, "another \"" + text + "\" (seen " + std::to_string(file.Count()) + " times, more than " +
                             std::to_string(before) + " asked)",
                   began, limit, ended);
    return false;
}

double TestTimeScale()
{
    // Measured anew every few seconds: a machine that grows busy while a suite runs (other builds
    // starting beside it) stretches the waits that begin after, not only those of a suite that
    // started busy.
    constexpr auto kRemeasureAfter = std::chrono::seconds(5);
    static std::mutex guard;
    static double scale = 0.0;
    static std::chrono::steady_clock::time_point measured;
    const std::lock_guard<std::mutex> lock(guard);
    const auto now = std::chrono::steady_clock::now();
    if (scale == 0.0 || now - measured >= kRemeasureAfter) {
        scale = MeasuredTimeScale();
        measured = now;
    }
    return scale;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(limit.count() * TestTimeScale()));
}

std::string LauncherSaid(const std::string& said, const std::string& label)
{
    const auto at = said.find(label);
    if (at == std::string::npos) return "";
    const auto from = at + label.size();
    return said.substr(from, said.find_first_of("\n)", from) - from);
}

std::string LastLines(const std::string& text, std::size_t lines)
{
    std::size_t from = text.size();
    if (from > 0 && text[from - 1] == '\n')
        --from;
    for (std::size_t seen = 0; from > 0 && seen < lines; --from)
        if (text[from - 1] == '\n' && ++seen == lines)
            break;
    return text.substr(from);
}

bool WaitForText(const std::string& path, const std::string& text, ClientProcess& process,
                 std::chrono::milliseconds limit)
{
    const auto began = std::chrono::steady_clock::now();
    const std::chrono::milliseconds scaled = Scaled(limit);
    TextWatch file(path, text);
    bool ended = false;
    for (const auto deadline = began + scaled; std::chrono::steady_clock::now() < deadline;) {
        if (file.Seen())
            return true;
        if (!process.IsRunning()) {
            if (file.Seen())
                return true;
            ended = true;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    TellFailedWait(path, "\"" + text + "\"", began, limit, ended);
    return false;
}

} // namespace testsupport
