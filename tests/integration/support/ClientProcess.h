// ClientProcess: the qorin executable started headless as a child process in a working
// folder, its standard output and error going to a file, with bounded waits. The child sees
// no display, no sound hardware and no PROJECT_DAT of the developer's own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

class ClientProcess {
public:
    ClientProcess() = default;
    ~ClientProcess(); // a child still running is killed
    ClientProcess(const ClientProcess&) = delete;
    ClientProcess& operator=(const ClientProcess&) = delete;

    // Starts `binary -headless args...`; false when the process could not be made.
    bool Start(const std::string& binary, std::vector<std::string> args, const std::string& workFolder,
               const std::string& outputPath);
    // The exit code (128 + signal for a signalled end), or -1 when the limit passed and the
    // child had to be killed.
    int Wait(std::chrono::milliseconds limit);
    // Asks the child to end, as a user closing it from the desktop would.
    void Terminate();
    bool IsRunning();

private:
    pid_t m_pid = -1;
    int m_status = -1;
};

// The file's bytes ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);
// Waits until the file holds `text` (true), the limit passes or `process` ends (false).
bool WaitForText(const std::string& path, const std::string& text, ClientProcess& process,
                 std::chrono::milliseconds limit);

} // namespace testsupport
