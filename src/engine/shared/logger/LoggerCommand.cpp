/*
 * Implements the console command that switches printing or file logging for one log category. Each
 * call looks up the manager service, finds the category by name hash, applies the switch and
 * replies through the stored printer. The return value tells the console whether the command was
 * handled, so wrong usage gives false without a reply.
 */
#include "engine/shared/logger/LoggerCommand.h"

#include "core/object/ServiceRegistry.h"
#include "core/string/NameHash.h"
#include "engine/shared/logger/LoggerManager.h"
#include "platform/crt/Utf16.h"

namespace logger_command_detail {

LoggerReplyPrinter g_printer = nullptr;

void Reply(const RefString& text)
{
    if (g_printer != nullptr) g_printer(text);
}

bool Is(const RefString& word, const char* keyword)
{
    return platform::StrICmp(word.CStr(), keyword) == 0;
}

} // namespace logger_command_detail

using namespace logger_command_detail;

bool OnLoggerCommand(const LoggerCommandArgs& args)
{
    if (args.Count() != 3) return false;
    IUnknown* service = GetRegisteredService(CLSID_LoggerManager);
    LoggerManager* manager = service != nullptr ? dynamic_cast<LoggerManager*>(service) : nullptr;
    if (manager == nullptr) {
        // The lookup's reference must be given back even when the service is not a LoggerManager.
        if (service != nullptr) service->Release();
        Reply(RefString("ERROR: NULL LoggerManager\n"));
        return true;
    }
    const RefString& name = args[0];
    const std::uint32_t hash = NameHash(name.CStr());
    bool handled = true;
    // The category is tested before the keywords, so an unknown name with bad keywords gets this
    // reply and counts as handled.
    if (!manager->HasCategory(hash)) {
        Reply(RefString::FromFormat("'%s': no such logging category\n", name.CStr()));
    } else {
        const bool print = Is(args[1], "print");
        const bool file = Is(args[1], "file");
        const bool on = Is(args[2], "on");
        const bool off = Is(args[2], "off");
        // Needs one known word in each place: "StorySystem file off" sets file and off, so it
        // reaches SetFileLogging with false, while "StorySystem file maybe" returns false and
        // changes nothing.
        if (!(print || file) || !(on || off)) {
            handled = false;
        } else {
            if (print) {
                manager->SetPrinting(hash, on);
            } else {
                manager->SetFileLogging(hash, on);
            }
            const char* format = print ? (on ? "Enabled printing for log category '%s' (0x%08X).\n"
                                             : "Disabled printing for log category '%s' (0x%08X).\n")
                                       : (on ? "Enabled file logging for log category '%s' (0x%08X).\n"
                                             : "Disabled file logging for log category '%s' (0x%08X).\n");
            Reply(RefString::FromFormat(format, name.CStr(), hash));
        }
    }
    // Balances the lookup for every path past the null check, so it has to follow the last use of
    // the manager.
    manager->Release();
    return handled;
}

void RegisterLoggerCommands(LoggerCommandRegistrar registrar, LoggerReplyPrinter printer)
{
    // Stored before the registrar test, so replies work even when no command is registered.
    g_printer = printer;
    if (registrar == nullptr) return;
    registrar(&OnLoggerCommand, RefString("Logger"), RefString("Controls logging"),
              RefString("Logger <category> <print|file> <on|off>"));
}

void UnregisterLoggerCommands(LoggerCommandUnregistrar unregistrar)
{
    if (unregistrar != nullptr) unregistrar(RefString("Logger"));
}

void SetLoggerReplyPrinter(LoggerReplyPrinter printer)
{
    g_printer = printer;
}
