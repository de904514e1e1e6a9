// ClientProcess: the qorin executable started as a child process in a working folder, its
// standard output and error going to a file (or to a terminal of its own), with bounded
// waits. By default the child runs headless: it sees no display, no sound hardware and no
// PROJECT_DAT of the developer's own.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace testsupport {

struct ClientProcessOptions {
    bool headless = true;           // "-headless" and no display
    std::string display;            // DISPLAY when not headless (none when empty)
    std::string projectDat;         // PROJECT_DAT when not empty
    bool terminal = false;          // standard output and error on a terminal (TerminalText)
    bool withoutFileAccess = false; // root gives up its right to read and write any file
    bool passOutputThrough = false; // standard output and error are ours (the output path is not used)
    bool outputPipe = false;        // standard output and error into a pipe (TerminalText), as a launcher reads them
    // The child is sent SIGTERM when we end, however we end: a test killed at its time limit
    // leaves no client running on the machine.
    bool endWithParent = true;
    std::vector<std::pair<std::string, std::string>> environment; // set in the child's environment
};

class ClientProcess {
public:
    using Options = ClientProcessOptions;
    // The exit code of a child that could not give up its file access.
    static constexpr int kCannotDropFileAccess = 122;

    ClientProcess() = default;
    ~ClientProcess(); // a child still running is killed
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Starts `binary [-headless] args...`; false when the process could not be made.
    bool Start(const std::string& binary, std::vector<std::string> args, const std::string& workFolder,
               const std::string& outputPath, const Options& options = Options());
    // The exit code (128 + signal for a signalled end), or -1 when the limit passed and the
    // child had to be killed.
    int Wait(std::chrono::milliseconds limit);
    // Asks the child to end, as a user closing it from the desktop would.
    void Terminate();
    bool IsRunning();
    // The child's process id (-1 before it started and once it was collected).
    pid_t GetPid() const { return m_pid; }
    // The process id the child had, also once it was collected (-1 before it started).
    pid_t StartedAs() const { return m_startedAs; }
    // What the child wrote to its terminal (or output pipe) so far.
    const std::string& TerminalText();

private:
    void DrainTerminal();
    void CloseTerminal();

    pid_t m_pid = -1;
    pid_t m_startedAs = -1;
    int m_status = -1;
    int m_terminal = -1;
    std::string m_terminalText;
};

// The file's bytes ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);
// Waits until the file holds `text` (true), the limit passes or `process` ends (false). The
// limit is the one an idle machine needs, stretched by TestTimeScale(); a wait that fails says
// on standard error what it waited for, how long, and the file's last lines.
bool WaitForText(const std::string& path, const std::string& text, ClientProcess& process,
                 std::chrono::milliseconds limit);

// Whether a growing file (a client's log) holds a text yet, reading only what it gained since
// the last look: a log of megabytes read whole at every poll by each waiting scenario cost the
// loaded machine what its clients needed. Once seen, the text stays seen.
class TextWatch {
public:
    TextWatch(std::string path, std::string text) : m_path(std::move(path)), m_text(std::move(text)) {}
    bool Seen();

private:
    std::string m_path;
    std::string m_text;
    long long m_read = 0;
    std::string m_window; // the end of what was read before, for a text read in two parts
    bool m_seen = false;
};

// How often a growing file holds a text (each place it starts, overlapping ones too), reading
// only what the file gained since the last look.
class TextCount {
public:
    TextCount(std::string path, std::string text) : m_path(std::move(path)), m_text(std::move(text)) {}
    std::size_t Count();

private:
    std::string m_path;
    std::string m_text;
    long long m_read = 0;
    std::string m_window; // the end of what was read before, one byte shorter than the text
    std::size_t m_count = 0;
};
// Waits until the file holds `text` more often than `before` times (true), the limit passes or
// `process` ends (false): the wait for the next of a line the client logs again and again. The
// limit is stretched as WaitForText's is, and a wait that fails says so as WaitForText does.
bool WaitForAnotherText(const std::string& path, const std::string& text, std::size_t before, ClientProcess& process,
                        std::chrono::milliseconds limit);

// How much longer than on an idle machine a scenario's waits may take here, as a wait begins: the
// machine's load average per processor, measured again every few seconds (between 1 and
// kMaxMeasuredTimeScale), and at least QORIN_TEST_TIME_SCALE when that is a number of at least 1.
// A scenario's own checks do not change with it: only how long a wait for what it caused may last.
inline constexpr double kMaxMeasuredTimeScale = 4.0;
double TestTimeScale();
// The limit stretched by TestTimeScale().
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);
// When a wait that an idle machine finishes within `limit` gives up here: now plus the
// stretched limit. Every scenario's polling loop takes its end from this, so one factor
// lengthens them all on a slow or busy machine.
inline std::chrono::steady_clock::time_point Deadline(std::chrono::milliseconds limit)
{
    return std::chrono::steady_clock::now() + Scaled(limit);
}
// The file's last lines (at most `lines`), for a failing wait's message.
std::string LastLines(const std::string& text, std::size_t lines = 12);
// What follows `label` in the test-world launcher's output, to the end of its line or a ')'
// ("" when it has not said it): the client's process id, the live log's path.
std::string LauncherSaid(const std::string& said, const std::string& label);

} // namespace testsupport
