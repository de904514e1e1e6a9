// The client's command line, as the launcher starts it: the session ticket comes through an
// inherited pipe (-glsticketfd), the other arguments follow. Input: the ticket bytes as a framed
// part (what the launcher writes into the pipe), then the arguments, each ended by a zero byte.
// An argument naming the ticket descriptor itself is left out: the descriptor is closed once
// read, and the number could name one of the fuzzer's own.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/thread/DebugFlags.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/app/gmClient.h"
#include "platform/window/NullWindowSystem.h"
#include "platform/window/WindowSystem.h"
#include "shell/client/ClientFakes.h"
#include "support/TempHome.h"

namespace {

// Pipes hold 64 KiB before a write blocks; the client reads at most 4 KiB of a ticket.
constexpr std::size_t kPipedTicketBytes = 16384;

bool NamesTheTicketDescriptor(std::string argument)
{
    std::transform(argument.begin(), argument.end(), argument.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return argument.find("ticketfd") != std::string::npos;
}

struct ClientOptionsProcess {
    ClientOptionsProcess()
    {
        LogSystem::CreateEmpty();
        platform::SetWindowSystem(&windows);
    }
    ~ClientOptionsProcess() { platform::SetWindowSystem(nullptr); }
    // The error's message box is recorded here; each input clears it, so that what an input
    // leaves behind is only what the client itself keeps (which the leak check then sees).
    platform::NullWindowSystem windows;
    // Options may read the registry and the user's folders: a private home for the process.
    testsupport::TempHome home;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(clientoptions)(const uint8_t* data, size_t size)
{
    static ClientOptionsProcess process;
    fuzzsupport::FuzzInput input(data, size);
    const std::span<const std::uint8_t> ticket = input.Part();
    const std::span<const std::uint8_t> rest = input.Rest();

    int fds[2];
    if (::pipe(fds) != 0) return 0;
    const std::size_t piped = std::min(ticket.size(), kPipedTicketBytes);
    if (piped > 0 && ::write(fds[1], ticket.data(), piped) < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return 0;
    }
    ::close(fds[1]);

    // First, so the descriptor is read (and closed) whatever the rest says.
    std::vector<std::string> arguments = {"qorin", "-glsticketfd", std::to_string(fds[0])};
    std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        std::string argument(text.substr(0, end));
        if (!NamesTheTicketDescriptor(argument)) arguments.push_back(std::move(argument));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());

    const std::uint32_t savedFlags = DebugFlags;
    clienttest::CallLog calls;
    clienttest::FakeNeighbours neighbours(calls);
    auto* client = new gmClient();
    client->SetNeighbours(&neighbours);
    client->ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true);
    delete client;
    Console::ResetForTesting();
    process.windows.ClearMessageBoxes();
    DebugFlags = savedFlags;
    return 0;
}
