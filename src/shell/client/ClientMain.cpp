#include "shell/client/ClientMain.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/crash/CrashReporter.h"
#include "core/log/LogFileSink.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/stat/StatObject.h"
#include "platform/crt/Numbers.h"
#include "shell/client/Client.h"

std::uint32_t ApplicationKind = 0;

namespace clientmain_detail {

// The address crash alerts go to; a build setting, empty in our builds.
constexpr const char* kAlertContact = "";

// Puts the handlers that were there before the crash reporter's back when the entry sequence
// ends, whichever way it ends: what runs after it (static destructors, the C runtime's exit)
// is no longer the client's to report.
struct CrashHandlersAtExit {
    ~CrashHandlersAtExit() { UninstallCrashHandlers(); }
};

} // namespace clientmain_detail

bool IsUnsignedNumberText(const char* text)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    platform::StrToUL32(text, &end, 0);
    return end != nullptr && *end == 0 && errno != ERANGE;
}

EarlyArguments ScanEarlyArguments(int argc, const char* const* argv)
{
    EarlyArguments early;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        if (std::strstr(argument, "-debug") != nullptr || std::strstr(argument, "/debug") != nullptr) {
            if (i + 1 < argc && IsUnsignedNumberText(argv[i + 1])) {
                errno = 0;
                early.debugClearMask = ~platform::StrToUL32(argv[i + 1], nullptr, 0);
            }
            break;
        }
        if ((std::strcmp(argument, "-cwd") == 0 || std::strcmp(argument, "/cwd") == 0) && i + 1 < argc) {
            const char* directory = argv[i + 1] != nullptr ? argv[i + 1] : "";
            early.directoryChanges.emplace_back(directory, ::chdir(directory) == 0);
        }
    }
    return early;
}

int RunClientMain(int argc, const char* const* argv, const std::function<Client*()>& createClient)
{
    const EarlyArguments early = ScanEarlyArguments(argc, argv);
    SetUpCrashReporter("Qorin", clientmain_detail::kAlertContact, early.debugClearMask);
    const clientmain_detail::CrashHandlersAtExit restoreHandlers;
    // A run that reads its own log (the test world's scenarios) asks for each error and warning
    // line to say so, from the first line on.
    if (const char* marks = std::getenv("QORIN_LOG_LEVEL_MARKS"); marks != nullptr && *marks != '\0') {
        if (LogSink* file = LogGetFileSink(); file != nullptr) {
            if (auto* marked = dynamic_cast<LogFileSink*>(file); marked != nullptr) marked->SetLevelMarks(true);
            file->Release();
        }
    }
    // The log exists only now: report the directory changes that failed.
    for (const auto& [directory, ok] : early.directoryChanges)
        if (!ok)
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Cannot change to directory %s\n",
                             directory.c_str());
    ApplicationKind = kApplicationKindGameClient;

    Client* client = createClient ? createClient() : nullptr;
    if (client == nullptr)
        return 1;
    client->MoveLogToUserFolder();
    if (!client->ParseCommandLine(argv, argc, true)) {
        // "-?" is a failed parse too: it lists the options and ends with 1, which launchers
        // read as "did not run".
        client->Release();
        return 1;
    }
    if (client->Initialize()) {
        client->Run();
        client->Shutdown();
        client->Release();
        StatRegistry::Detach();
        ServiceRegistry::Destroy();
        return 0;
    }
    // The message said what failed; the log has the details (which file, which folder). Said
    // on standard error whatever reads it: a launcher or a service keeps it where a terminal
    // would show it.
    if (LogSink* sink = LogGetFileSink()) {
        std::fprintf(stderr, "Start-up failed; the log file %s has the details.\n", sink->GetFileName().CStr());
        sink->Release();
    } else {
        std::fputs("Start-up failed (no log is kept).\n", stderr);
    }
    std::fflush(stderr);
    client->Shutdown();
    client->Release();
    StatRegistry::Detach();
    return 1;
}
