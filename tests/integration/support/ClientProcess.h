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
// Waits until the file holds `text` (true), the limit passes or `process` ends (false).
bool WaitForText(const std::string& path, const std::string& text, ClientProcess& process,
                 std::chrono::milliseconds limit);

} // namespace testsupport
