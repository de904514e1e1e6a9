#include "integration/support/ClientProcess.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/prctl.h>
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
        if (options.headless || options.display.empty())
            ::unsetenv("DISPLAY");
        else
            ::setenv("DISPLAY", options.display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        if (options.projectDat.empty())
            ::unsetenv("PROJECT_DAT");
        else
            ::setenv("PROJECT_DAT", options.projectDat.c_str(), 1);
        // No sound hardware in a test run: OpenAL's null driver plays and captures nothing.
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        for (const auto& [name, value] : options.environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        _exit(121);
    }
    if (pipeEnds[1] >= 0)
        ::close(pipeEnds[1]);
    m_pid = pid;
    m_startedAs = pid;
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
