/*
 * Implements the core of the client object: its reference-counted life and global pointer, the
 * command line, the network settings, the logon parameters and the session ticket. ApplyOption
 * checks option values and stores them in members that the later steps read.
 * RegisterNetworkOptions then loads the preferences and settles the effective speed, so it belongs
 * after parsing and before PrepareLogonParameters, which gathers those members, the neighbours'
 * answers and the settings store into one parameter block. The neighbour and service pointers are
 * never null here, because the setters turn null into the defaults.
 */
#include "shell/client/Client.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "core/crash/CrashReporter.h"
#include "core/log/LogSystem.h"
#include "core/log/RedactSecrets.h"
#include "core/settings/Registry.h"
#include "engine/shared/interp/natives/entity/EntityNatives.h"
#include "engine/client/render/core/RenderOptions.h"
#include "platform/base/Result.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"
#include "platform/kernel/ModuleRegistry.h"
#include "core/console/Console.h"
#include "shell/client/ClientServices.h"
#include "shell/device/CoreStrings.h"
#include "shell/prefs/Preferences.h"

// RegisterOptions hands out the addresses of this string and the next one as targets of the
// wfilelog and wprintlog options.
RefString WeenieFileLogTypes;
RefString WeeniePrintLogTypes;
bool RemoteMouse = false;
RefWString ClientAccountName;

namespace client_detail {

// The client constructed last; its destructor clears the pointer.
Client* g_client = nullptr;

// The null neighbours: the text-data service's answer when no version is known is
// "INVALID_VERSION".
class NullNeighbours final : public ClientNeighbours {
public:
    RefString GetNetworkCompatibilityVersion() override { return "INVALID_VERSION"; }
    // The render front end is built: "-safe" reaches its quality options directly.
    void SetRenderSafeSettings() override { SetGraphicsSafeMode(); }
};

bool IsValidPort(std::int32_t port)
{
    return port >= 1 && port <= 65535;
}

// Decimal digits only, at most nine of them (so the value fits the option's 32 bits).
bool IsWholeNumber(const char* text)
{
    // "0" and "999999999" pass; an empty text, "-1" and "1000000000" do not.
    std::size_t digits = 0;
    for (; text[digits] != '\0'; ++digits)
        if (text[digits] < '0' || text[digits] > '9')
            return false;
    return digits >= 1 && digits <= 9;
}

// "region,x,y" of an outdoor landblock: region 1 to 15, blocks 0 to 254, nothing else.
bool ParseViewFromBlock(const char* text, std::uint32_t (&out)[3])
{
    static constexpr std::uint32_t kLimits[3] = {15, 254, 254};
    for (std::size_t part = 0; part < 3; ++part) {
        std::uint32_t value = 0;
        std::size_t digits = 0;
        for (; text[digits] >= '0' && text[digits] <= '9'; ++digits) {
            value = value * 10 + static_cast<std::uint32_t>(text[digits] - '0');
            // Tested before the digit count goes up, so three digits pass and a fourth fails. This
            // also keeps the value far from overflowing, however long the text is.
            if (digits >= 3) return false;
        }
        if (digits == 0 || value > kLimits[part] || (part == 0 && value == 0)) return false;
        // Written part by part: "1,300,4" fails at the 300 but has already stored region 1. The
        // caller therefore has to go by the result, and sets m_hasViewFrom only on true.
        out[part] = value;
        text += digits;
        if (part < 2 && *text++ != ',') return false;
    }
    // Text after the third number makes the whole value invalid, so "1,12,200" passes and
    // "1,12,200," does not.
    return *text == '\0';
}

// Bytes per second at 80 % of the line speed. Speeds that are not numbers or do not fit 32
// bits (a preferences file can hold anything) give 0, which the network layer takes as
// "search for the speed".
std::int32_t BandwidthFromSpeed(float kilobitsPerSecond)
{
    // At the option's upper limit of 640 this is 640 * 1024 / 8 = 81920 bytes, and 80 % of that is
    // 65536.
    const double bytes = static_cast<double>(kilobitsPerSecond) * 1024.0 * 0.125 * 0.8;
    // The range has to be tested before the cast, since converting a double that does not fit is
    // undefined. The cast drops the fraction, so the bounds lie one below the smallest and one
    // above the largest 32-bit value, and both are excluded.
    if (!std::isfinite(bytes) || bytes <= -2147483649.0 || bytes >= 2147483648.0)
        return 0;
    return static_cast<std::int32_t>(bytes);
}

std::string ReadLogonSetting(const char* name);
bool DecodeHex(const std::string& text, std::vector<std::uint8_t>& bytes);

bool IsUnsignedDecimal(const std::string& text)
{
    // Nine digits give at most 999999999, which fits 32 bits, so the later conversion cannot
    // overflow.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace client_detail

using namespace client_detail;

ClientNeighbours& GetNullClientNeighbours()
{
    // Created at the first call and shared by every client that has no neighbours of its own;
    // clients only borrow it.
    static NullNeighbours neighbours;
    return neighbours;
}

shell::LogonParameters::~LogonParameters()
{
    slice = BufferSlice();
    // Gives back the reference that SetNetworkObject took over; the loop below gives back those
    // that AddInterface added.
    if (networkObject != nullptr)
        networkObject->Release();
    networkObject = nullptr;
    for (IUnknown* object : interfaces)
        if (object != nullptr)
            object->Release();
    interfaces.clear();
}

void shell::LogonParameters::AddInterface(IUnknown* object)
{
    if (object == nullptr)
        return;
    // The list holds a reference of its own, so the caller keeps the one it has and must still
    // release it.
    object->AddRef();
    interfaces.push_back(object);
}

// Takes over the caller's reference: there is no AddRef here, unlike in AddInterface, yet the
// destructor releases the object. The object held before is released first, so setting the same
// object again needs another reference to hand over.
void shell::LogonParameters::SetNetworkObject(INetworkObject* object)
{
    if (networkObject != nullptr)
        networkObject->Release();
    networkObject = object;
}

namespace clientlogon_detail {
void CreateLogon(Client& client, ClientLogonBridge*& bridge, ClientLogon*& logon);
void DestroyLogon(ClientLogonBridge*& bridge, ClientLogon*& logon);
} // namespace clientlogon_detail

Client::Client() : m_neighbours(&GetNullClientNeighbours()), m_services(&GetDefaultClientServices())
{
    // While this runs, Client::Get() does not return this object yet, because g_client is set
    // afterwards; the logon gets the client by reference instead.
    clientlogon_detail::CreateLogon(*this, m_logonBridge, m_logon);
    g_client = this;
    SetDebugFlags(kDebugFlagCleanedBySetUp, true);
}

Client::~Client()
{
    // The session listener goes first, while the logon objects still exist.
    UnsubscribeSessionListener();
    clientlogon_detail::DestroyLogon(m_logonBridge, m_logon);
    // A client constructed later may have taken the pointer over; in that case it stays as it is.
    if (g_client == this)
        g_client = nullptr;
}

Client* Client::Get()
{
    return g_client;
}

void Client::SetAccountName(const RefWString& name)
{
    m_accountName = name;
    ClientAccountName = name;
}

bool Client::FilterConnectionEvent(const ClientConnectionEvent& event)
{
    if (m_connectionDelegate == nullptr)
        return false;
    // Both are asked, as the handler always asked both.
    const bool first = m_connectionDelegate->FilterFirst(event);
    // Both answers are stored before they are combined, because || placed directly on the calls
    // would skip the second one whenever the first is true.
    const bool second = m_connectionDelegate->FilterSecond(event);
    return first || second;
}

HRESULT Client::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // IID_Base is the only interface served. Any other request clears the output and adds no
    // reference, while a successful one leaves the caller with a reference to release.
    if (iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t Client::AddRef()
{
    // fetch_add returns the count before the addition, hence the + 1. Relaxed order is enough
    // because a caller already holds a reference, so the object cannot go away meanwhile.
    return static_cast<std::uint32_t>(m_references.fetch_add(1, std::memory_order_relaxed) + 1);
}

std::uint32_t Client::Release()
{
    // The acquire-release order makes the other threads' earlier writes to the object visible to
    // the thread that deletes it. The count is kept in a local, since no member may be touched
    // after the delete.
    const std::int32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return static_cast<std::uint32_t>(left);
}

void Client::SetServices(ClientServices* services)
{
    // Only the pointer is kept, so the services object must outlive its use by this client; null
    // brings back the default.
    m_services = services != nullptr ? services : &GetDefaultClientServices();
}

void Client::SetNeighbours(ClientNeighbours* neighbours)
{
    m_neighbours = neighbours != nullptr ? neighbours : &GetNullClientNeighbours();
}

bool Client::ParseCommandLine(const char* const* arguments, int count, bool skipFirst)
{
    // Copied before the parse so that ReportCommandLineError can show the line even when parsing
    // fails. A null argument becomes an empty string, which keeps the positions of the others.
    m_commandLine.clear();
    for (int i = 0; i < count; ++i)
        m_commandLine.emplace_back(arguments[i] != nullptr ? arguments[i] : "");
    // OnUnrecognizedArgument fills this list during the parse, so it must start empty or a second
    // parse would name the options of the first again.
    m_unknownOptions.clear();
    const bool parsed = CommandLineOptions::ParseCommandLine(arguments, count, skipFirst);
    // Unknown options do not stop the client, but a mistyped one must not pass unseen: the user
    // would wonder why the option had no effect.
    if (!m_unknownOptions.empty()) {
        std::string named;
        for (const std::string& option : m_unknownOptions)
            named += (named.empty() ? "" : " ") + option;
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Unknown command-line options ignored: %s\n",
                         named.c_str());
        std::fprintf(stderr, "Unknown command-line options ignored: %s (start the client with -? to list its options)\n",
                     named.c_str());
        std::fflush(stderr);
    }
    return parsed;
}

void Client::PrintParserText(const RefString& text, int style)
{
    CommandLineOptions::PrintParserText(text, style);
    // The text is also collected in m_parserOutput, after the base class has dealt with it.
    if (!text.IsEmpty())
        m_parserOutput.AppendString(text);
}

void Client::ReportCommandLineError()
{
    // The localised message box; headless runs find its text in the log (and on a terminal).
    SetCoreMessagesOnDesktop(m_services->MessagesOnDesktop() && !m_headless && IsDisplayNamed());
    ShowCoreMessage(205);
    std::vector<const char*> argv;
    // These pointers refer to the strings in m_commandLine and hold only as long as that list is
    // not changed.
    for (const std::string& argument : m_commandLine)
        argv.push_back(argument.c_str());
    // The arguments can contain the ticket itself (glsticketdirect), so the line goes through the
    // redaction before it is logged.
    const std::string commandLine = RedactArguments(static_cast<int>(argv.size()), argv.data());
    LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Invalid Command-line %s: %s", commandLine.c_str(),
                     m_error.CStr());
}

bool Client::OnUnrecognizedArgument(const RefWString& argument, const RefWString&)
{
    // Redacted before it is stored, because ParseCommandLine writes this list to the log and to
    // stderr.
    m_unknownOptions.push_back(platform::Utf16ToUtf8Lossy(RedactedArgument(argument).GetView()));
    return true;
}

bool Client::OnStrayArgument(const RefWString&)
{
    // Accepted without a trace: unlike unknown options, stray arguments are not collected for the
    // warning.
    return true;
}

// Entries without a target, such as host, language or resource-set, get their effect in
// ApplyOption, which finds them by their long name. Renaming an option here therefore means
// renaming it there as well. The targets are members and globals, so this client must outlive the
// use of the registry.
void Client::RegisterOptions(OptionRegistry& r)
{
    auto add = [&r](std::uint32_t type, char letter, const char* name, const char* help, void* target = nullptr,
                    std::int32_t constant = 0, bool secret = false) {
        OptionRecord record{type, letter, name, help, target, constant};
        record.secret = secret;
        r.AddOption(record);
    };
    add(2, 'f', "franchise", "<string>: Specifies the franchise name.");
    add(58, 'a', "account", "<string>: Specifies the account name to logon with.", &m_accountName);
    add(2, 0, "debug", "<32 bitfield>: Controls what kinds of debug outputs are enabled.");
    add(2, 'h', "host", "[host/IP]:Specifies where to find the server to talk to.");
    add(66, 0, "connspeed",
        "<0.0-640.0>:Connection speed in Kilobits/sec for the server-client connection. 0 Defaults to speed searching",
        &m_commandLineSpeed);
    add(2, 0, "language", "<string>: Language to run the client in.");
    add(34, 0, "outport", "<1-65535>: Specify the outgoing network port to use.", &m_outgoingPort);
    add(34, 'p', "port", "<1-65535>: Specify the server port to contact. See 'host'", &m_serverPort);
    add(50, 0, "prefs", "<string>: Specify the preferences file to use.", &m_preferencesPath);
    // The only entry marked secret, because its value is the ticket itself; glsticket and
    // glsticketfd merely name a place to read it from.
    add(50, 'z', "glsticketdirect", "<string>: Specify ticket data.", &m_ticketData, 0, true);
    add(2, 0, "glsticket", "Load gls ticket data from specified registry key.");
    add(34, 0, "glsticketfd", "<fd>: Read gls ticket data from this inherited file descriptor.",
        &m_ticketDescriptor);
    add(50, 0, "authserverurl", "Auth server URL for refreshing the GLS ticket.", &m_authServerAddress);
    add(34, 0, "glsticketlifetime", "The lifetime of GLS tickets.", &m_ticketLifetime);
    // The last argument is the constant that goes with the flag: 1 here, but 0 for voiceoff, which
    // turns m_voiceEnabled off.
    add(113, 0, "usechat", "Specify that the client should connect to a chat server.", &m_useChat, 1);
    add(2, 0, "chatserver", "Specify the chat server to use.");
    add(2, 0, "cwd", "Cause the client to change to the specified directory on startup.");
    add(3, 0, "rodat", "noop. Left in for backward compatibility.");
    add(50, 0, "wfilelog",
        "<64-bitmask> : activates file logging for the specified weenie event types. Alternately, logtype enums "
        "seperated by ',' are enummapped and or'ed together.",
        &WeenieFileLogTypes);
    add(50, 0, "wprintlog",
        "<64-bitmask> : activates print logging for the specified weenie event types. Alternately, logtype enums "
        "seperated by ',' are enummapped and or'ed together.",
        &WeeniePrintLogTypes);
    add(1, 0, "HighResOutOfDate",
        "Tells the client that the high resolution texture dat file was not updated. We will not switch into very "
        "high texture detail..");
    add(2, 0, "resource-set", "<string>: A comma separated list of available resource sets. The last set is the default.");
    add(50, 0, "bugurl", "<url> : Specifies the url that should be used for reporting bugs.", &m_bugReportAddress);
    add(50, 0, "supporturl", "<url> : Specifies the url that should be used for in game support.", &m_supportAddress);
    add(50, 0, "supportserviceurl",
        "<url> : Specifies the url that should be used for auto submission of in game support tickets.",
        &m_supportServiceAddress);
    add(50, 0, "gametype", "<string> : Specifies the game type used for supporturl and supportserviceurl.", &m_gameType);
    add(1, 0, "safe", "Force SAFE display settings.");
    add(113, 0, "voiceoff", "Disables the Voice chat system.", &m_voiceEnabled, 0);
    add(34, 0, "voicenetdelay", "<int>: Specifies the voice network delay threshold in milliseconds.",
        &m_voiceNetworkDelay);
    add(113, 0, "remotemouse", "Optimize for using a mouse over a remote connection.", &RemoteMouse, 1);
    add(113, 0, "headless", "Run without a window or display (null window and render devices).", &m_headless, 1);
    add(1, 0, "scriptcrashtests", "Developers only: let scripts run the crash reporter's test (off by default).");
    // The target is not m_frameLimit itself: ApplyOption copies the number there only after
    // checking the text, so a refused value never becomes the limit.
    add(34, 0, "maxframes", "<n>: Quit by itself after n frames (0: run until asked to quit).", &m_frameLimitOption);
    add(113, 0, "nofpslimit", "Make frames as fast as the processor allows (sets Device.SleepEveryFrame to false).",
        &m_noFrameRateLimit, 1);
    add(50, 0, "viewfrom",
        "<region>,<x>,<y>: Until a player is in the world, look at it from the centre of this landblock.",
        &m_viewFromOption);
}

bool Client::ApplyOption(const OptionRecord& record, const RefWString& value)
{
    // The base class comes first because the branches below read members that are option targets,
    // such as m_ticketDescriptor, m_serverPort and m_commandLineSpeed.
    if (!CommandLineOptions::ApplyOption(record, value))
        return false;
    const RefString text = RefString::FromWideAnsi(value.CStr());
    const char* name = record.name.CStr();
    if (std::strcmp(name, "host") == 0) {
        SetHost(text);
    } else if (std::strcmp(name, "debug") == 0) {
        DebugFlags = platform::StrToUL32(text.CStr(), nullptr, 0);
    } else if (std::strcmp(name, "glsticket") == 0) {
        m_ticketRegistryKey = text;
    } else if (std::strcmp(name, "glsticketfd") == 0) {
        // The ticket is read while the options are still being applied, so a descriptor that
        // cannot be read counts as a command-line error.
        if (!ReadTicketFromDescriptor(m_ticketDescriptor)) {
            SetError("Cannot read the ticket from the given descriptor\n");
            return false;
        }
    } else if (std::strcmp(name, "chatserver") == 0) {
        // Naming a chat server implies usechat, so the user need not give both.
        m_useChat = true;
        m_chatServer = text;
    } else if (std::strcmp(name, "language") == 0) {
        SetLanguageName(text);
    } else if (std::strcmp(name, "prefs") == 0) {
        m_preferencesPath = text;
    } else if (std::strcmp(name, "outport") == 0 || std::strcmp(name, "port") == 0) {
        // The server port is checked like the outgoing one: a port outside 16 bits would be cut
        // silently further down.
        const std::int32_t port = name[0] == 'o' ? m_outgoingPort : m_serverPort;
        // The first letter tells outport from port. An explicit 0 is refused too, although a port
        // member of 0 means "not given" in PrepareLogonParameters.
        if (!IsValidPort(port)) {
            SetError("Cli port must be between 1 and 65535\n");
            return false;
        }
    } else if (std::strcmp(name, "maxframes") == 0) {
        // The option's own conversion reads "abc" as 0, which would mean "never stop".
        if (!IsWholeNumber(text.CStr())) {
            SetError("The frame limit must be a whole number from 0 to 999999999\n");
            return false;
        }
        m_frameLimit = static_cast<std::uint32_t>(m_frameLimitOption);
    } else if (std::strcmp(name, "viewfrom") == 0) {
        if (!ParseViewFromBlock(text.CStr(), m_viewFrom)) {
            SetError("The view landblock must be given as region,x,y (region 1 to 15, x and y 0 to 254)\n");
            return false;
        }
        m_hasViewFrom = true;
    } else if (std::strcmp(name, "scriptcrashtests") == 0) {
        interp_natives::SetScriptCrashTestsAllowed(true);
    } else if (std::strcmp(name, "safe") == 0) {
        m_neighbours->SetDisplaySafeSettings();
        m_neighbours->SetRenderSafeSettings();
    } else if (std::strcmp(name, "connspeed") == 0) {
        // NaN fails too: it would reach the 32-bit bandwidth conversion.
        if (!(m_commandLineSpeed >= 0.0f && m_commandLineSpeed <= 640.0f)) {
            SetError("Max Bandwidth must be between 0.0 and 640.0\n");
            return false;
        }
    } else if (std::strcmp(name, "HighResOutOfDate") == 0) {
        m_dataFileSettings.outOfDateFiles.push_back({1, 8, 0});
    } else if (std::strcmp(name, "resource-set") == 0) {
        const char* p = text.CStr();
        while (true) {
            const char* comma = std::strchr(p, ',');
            const std::uint32_t length = comma ? static_cast<std::uint32_t>(comma - p) : static_cast<std::uint32_t>(std::strlen(p));
            // "a,b" adds "a" and "b". Empty parts are kept, so "a," adds "a" and an empty name.
            // The names are appended, so giving the option twice extends the list, and their order
            // matters because the last set is the default.
            m_dataFileSettings.resourceSets.push_back(RefString::FromChars(p, length));
            if (comma == nullptr)
                break;
            p = comma + 1;
        }
    } else if (std::strcmp(name, "franchise") == 0) {
        // Kept twice: once with the data-file settings and once for the client itself.
        m_dataFileSettings.franchise = text;
        m_franchise = text;
    }
    return true;
}

bool Client::ReadTicketFromDescriptor(std::int32_t fd)
{
    if (fd < 0)
        return false;
    // One byte more than the limit, so a zero still follows the text when the ticket fills the
    // buffer.
    char buffer[kTicketBytes + 1] = {};
    std::uint32_t total = 0;
    // A pipe may deliver the ticket in pieces, so reading goes on until the end of the data or the
    // limit. A writer that sends less than the limit must close its end, or this call keeps
    // waiting.
    while (total < kTicketBytes) {
        const ssize_t got = ::read(fd, buffer + total, kTicketBytes - total);
        // A signal interrupted the call before any byte arrived; what was read so far stays valid.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // The descriptor is ours either way, and a half-read ticket is still a secret.
            ::close(fd);
            std::memset(buffer, 0, sizeof(buffer));
            return false;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint32_t>(got);
    }
    ::close(fd);
    // Line ends after the ticket are not part of it: "abc\r\n" becomes "abc".
    while (total > 0 && (buffer[total - 1] == '\n' || buffer[total - 1] == '\r'))
        buffer[--total] = 0;
    m_ticketData = RefString::FromChars(buffer, total);
    std::memset(buffer, 0, sizeof(buffer));
    return true;
}

bool Client::ValidateOptions()
{
    // The chat server falls back to the game host. This needs all options applied, since host may
    // come after usechat on the command line.
    if (m_useChat && m_chatServer.IsEmpty())
        m_chatServer = m_host;
    return true;
}

// ---------------------------------------------------------------- network options

namespace client_detail {

// RegisterNetworkOptions picks these names by index and UnregisterNetworkOptions walks the whole
// list, so the order must match the registrations and a new variable needs an entry here to be
// removed again.
const char* const kNetVariables[] = {"Net.BindInterface", "Net.ComputeUniquePort", "Net.UserSpecifiedPort",
                                     "Net.ConnectionSpeed"};

} // namespace client_detail

bool Client::RegisterNetworkOptions()
{
    // The path can come from the prefs option, so the command line must have been parsed by now.
    InitPreferences(m_preferencesPath);
    LoadPreferences();
    ConsoleEntry* entry = nullptr;
    // The console is given the address of a member, here and in the three registrations below, so
    // the client has to call UnregisterNetworkOptions before it goes away.
    Console::RegisterVariable(&m_bindInterface, ConsoleValueType::String, kNetVariables[0], "Network Bind Interface",
                              nullptr, 0, nullptr, nullptr, true);
    Console::FindVariable(kNetVariables[0], entry);
    Console::RegisterVariable(&m_computeUniquePort, ConsoleValueType::Bool, kNetVariables[1],
                              "Flag to compute a unique port", nullptr, 0, nullptr, nullptr, true);
    Console::FindVariable(kNetVariables[1], entry);
    Console::RegisterVariable(&m_userSpecifiedPort, ConsoleValueType::UInt32, kNetVariables[2],
                              "The user specified port", nullptr, 0, nullptr, nullptr, true);
    Console::FindVariable(kNetVariables[2], entry);
    Console::RegisterVariable(&m_configuredSpeed, ConsoleValueType::Float, kNetVariables[3],
                              "The user specified connection speed in Kilobits/sec", nullptr, 0, nullptr, nullptr,
                              true);
    Console::FindVariable(kNetVariables[3], entry);
    m_neighbours->RegisterInputMethodFlag();
    // A command-line speed of 0 counts as not given: with 0 there and 256 configured, the result
    // is 256.
    m_effectiveSpeed = m_commandLineSpeed != 0.0f ? m_commandLineSpeed : m_configuredSpeed;
    return true;
}

void Client::UnregisterNetworkOptions()
{
    for (const char* name : kNetVariables)
        Console::UnregisterVariable(name);
}

bool Client::PrepareLogonParameters(shell::LogonParameters& p)
{
    p.bindInterface = m_bindInterface;
    p.computeUniquePort = false;
    // The outport option wins over Net.UserSpecifiedPort. Only when both are 0 does the
    // unique-port setting count: with no outport and a configured port of 9000, the port is 9000
    // and computeUniquePort stays false.
    p.localPort = m_outgoingPort != 0 ? static_cast<std::uint32_t>(m_outgoingPort) : m_userSpecifiedPort;
    p.copiedFlag = true;
    if (p.localPort == 0)
        p.computeUniquePort = m_computeUniquePort;
    p.bandwidth = BandwidthFromSpeed(m_effectiveSpeed);
    p.host = m_host;
    p.serverPort = static_cast<std::uint32_t>(m_serverPort);
    // The parameters take this reference over and release it later, so GetNetworkObject has to
    // hand out a fresh one at each call.
    p.SetNetworkObject(m_neighbours->GetNetworkObject());

    // With the compatibility version "1.2", the stamp text "abc" and the number 7, the result is
    // "netver:1.2; didver:abc : 7". Without a stamp it ends after "didver:".
    RefString version("netver:");
    const RefString compatibility = m_neighbours->GetNetworkCompatibilityVersion();
    if (!compatibility.IsEmpty())
        version.AppendString(compatibility);
    version.Append("; didver:");
    RefString guidText;
    std::uint32_t number = 0;
    if (m_neighbours->GetCacheVersionStamp(guidText, number)) {
        const RefString dataVersion = RefString::FromFormat("%s : %lu", guidText.CStr(), number);
        if (!dataVersion.IsEmpty())
            version.AppendString(dataVersion);
    }
    p.versionText = version;
    ReadLogonSecuritySettings(p);

    // The protocol plug-in sees every byte sent and received; it is only ever a module our own
    // layers registered (the module registry loads nothing by search path), so its presence
    // alone decides.
    HMODULE module = platform::LoadLibrary("qorinpl.dll");
    if (module == nullptr)
        module = platform::LoadLibrary("pl.dll");
    if (module != nullptr) {
        // The cast is unchecked, so both exports must have exactly the signature of
        // WireDataObserver. The module is not released here, as the stored pointers lead into it.
        p.wireReceived = reinterpret_cast<WireDataObserver>(platform::GetProcAddress(module, "LogWireDataReceived"));
        p.wireSent = reinterpret_cast<WireDataObserver>(platform::GetProcAddress(module, "LogWireDataSent"));
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Protocol plug-in %s is active\n",
                         platform::GetModuleName(module).c_str());
    }
    return true;
}

// A value of the settings store, per user first, then system-wide; empty when absent.
std::string client_detail::ReadLogonSetting(const char* name)
{
    std::vector<char> buffer(kRegistryStringCharacters * 2, 0);
    // The first successful read ends the search, so a per-user value hides the system-wide one.
    for (RegistryRootKey root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        if (ReadRegistryValueA(shell::kLogonSettingsKey, name, buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                               root))
            return std::string(buffer.data());
    return std::string();
}

std::string shell::DescribeLogonKeyProblem()
{
    const std::string keyText = ReadLogonSetting(kServerPublicKeyValue);
    std::vector<std::uint8_t> key;
    // This wording remains when the text decodes to at least one byte. The key itself is not
    // tested here, so the answer makes sense only after the logon has failed to seal with it.
    const char* problem = "is not a public key the logon can seal with";
    if (keyText.empty())
        problem = "is not set: the logon's credentials cannot be sealed without the server's public key";
    else if (!DecodeHex(keyText, key) || key.empty())
        problem = "is not hexadecimal";
    const std::string user = GetUserRegistryPath();
    const std::string system = GetSystemRegistryPath();
    // The two paths can be of any length, so their sizes are added to the room for the fixed
    // words; snprintf would cut a longer text rather than overrun the buffer.
    std::vector<char> text(512 + user.size() + system.size());
    std::snprintf(text.data(), text.size(),
                  "%s %s (the value %s, the server's RSA public key as hexadecimal DER, under [%s] in %s or %s)",
                  kServerPublicKeyValue, problem, kServerPublicKeyValue, kLogonSettingsKey, user.c_str(),
                  system.c_str());
    return std::string(text.data());
}

bool client_detail::DecodeHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    // Two digits make one byte, in either letter case: "3a0F" gives 0x3A and 0x0F. An empty text
    // succeeds with no bytes, which is why callers also test for an empty key.
    if (text.size() % 2 != 0)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        // Bytes decoded before the bad digit stay in the output, so it may be used only when the
        // result is true.
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    return true;
}

void Client::ReadLogonSecuritySettings(shell::LogonParameters& p)
{
    std::vector<std::uint8_t> key;
    const std::string keyText = ReadLogonSetting(shell::kServerPublicKeyValue);
    if (!keyText.empty()) {
        // The clone is needed because the slice refers to the local vector, which is gone when
        // this method returns. A text that does not decode only logs a warning and leaves
        // serverPublicKey as it was.
        if (DecodeHex(keyText, key) && !key.empty())
            p.serverPublicKey = BufferSlice(key.data(), static_cast<std::uint32_t>(key.size())).Clone();
        else
            LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "The server public key setting is not hexadecimal\n");
    }
    const std::string unsealed = ReadLogonSetting(shell::kAllowUnsealedLogonValue);
    // An absent setting reads as empty text and gives false; only "1" or "true" turns this on.
    p.allowUnsealedLogon = unsealed == "1" || platform::StrICmp(unsealed.c_str(), "true") == 0;
    const std::string pieces = ReadLogonSetting(shell::kMaxBlobPiecesValue);
    // A value such as "-1" or "0x10" is passed over without a message, and the parameters keep the
    // number they had.
    if (!pieces.empty() && IsUnsignedDecimal(pieces))
        p.maxBlobPieces = platform::StrToUL32(pieces.c_str(), nullptr, 10);
}

// ---------------------------------------------------------------- session ticket

bool Client::GetViewFromBlock(std::uint32_t& region, std::uint32_t& blockX, std::uint32_t& blockY) const
{
    // Without the viewfrom option the three outputs are left untouched.
    if (!m_hasViewFrom) return false;
    region = m_viewFrom[0];
    blockX = m_viewFrom[1];
    blockY = m_viewFrom[2];
    return true;
}

// Reads the ticket again from the registry key named by the glsticket option. The result is 0 when
// there is no key name, no readable value or no ticket at all, 255 when the ticket is the one
// already held, and 1 when a new one was stored.
std::uint8_t Client::RefreshTicket()
{
    if (m_ticketRegistryKey.IsEmpty())
        return 0;
    std::vector<char> buffer(kTicketBytes + 1, 0);
    if (!ReadRegistryValueA(m_ticketRegistryKey.CStr(), "Ticket", buffer.data(), kTicketBytes + 1,
                            HKEY_CURRENT_USER)) {
        // Only a value too long for the buffer is worth a second try, with 1 MiB of room; any
        // other failure means that there is no ticket to read.
        if (platform::GetLastError() != ERROR_MORE_DATA)
            return 0;
        // A longer value is cut at 4,095 bytes.
        std::vector<char> large(1u << 20, 0);
        if (!ReadRegistryValueA(m_ticketRegistryKey.CStr(), "Ticket", large.data(),
                                static_cast<std::uint32_t>(large.size()), HKEY_CURRENT_USER))
            return 0;
        std::memcpy(buffer.data(), large.data(), kTicketBytes);
        std::fill(large.begin(), large.end(), 0);
    }
    // After the large read the first kTicketBytes bytes can all be text, so the end is set here
    // before the string is built.
    buffer[kTicketBytes] = 0;
    const RefString read(buffer.data());
    std::fill(buffer.begin(), buffer.end(), 0);
    if (platform::StrICmp(read.CStr(), m_ticketData.CStr()) == 0)
        return m_ticketData.IsEmpty() ? 0 : 255;
    // Noted before the assignment below overwrites it. The first ticket only sets the account
    // property; the change event is fired only when a ticket replaces an earlier one.
    const bool wasEmpty = m_ticketData.IsEmpty();
    m_ticketData = read;
    m_neighbours->SetAccountTicketProperty(m_ticketData);
    if (!wasEmpty)
        m_neighbours->FireTicketChanged(m_accountName, m_ticketData);
    return 1;
}

bool Client::IsTicketValid()
{
    // Without a client the answer is false; otherwise it is the current client's HasTicketChanged.
    Client* client = Get();
    return client != nullptr && client->HasTicketChanged();
}
