#include "integration/support/ClientProcess.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr auto kPoll = std::chrono::milliseconds(10);
}

ClientProcess::~ClientProcess()
{
    if (m_pid > 0 && IsRunning()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
}

bool ClientProcess::Start(const std::string& binary, std::vector<std::string> args, const std::string& workFolder,
                          const std::string& outputPath)
{
    args.insert(args.begin(), "-headless");
    args.insert(args.begin(), binary);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        if (::chdir(workFolder.c_str()) != 0)
            _exit(120);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("PROJECT_DAT");
        // No sound hardware in a headless run: OpenAL's null driver plays and captures nothing.
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(121);
    }
    m_pid = pid;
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
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
            m_pid = -1;
            return -1;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

void ClientProcess::Terminate()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGTERM);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaitForText(const std::string& path, const std::string& text, ClientProcess& process,
                 std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadWholeFile(path).find(text) != std::string::npos)
            return true;
        if (!process.IsRunning())
            return ReadWholeFile(path).find(text) != std::string::npos;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

} // namespace testsupport
