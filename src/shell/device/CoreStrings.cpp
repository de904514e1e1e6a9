/*
 * Turns a text file of numbered strings into a table, publishes that table as the data of a
 * registered module, and shows its strings in logs and message boxes. The order is register,
 * Initialize, look up, and then UnregisterCoreStrings, which releases the module before it frees
 * the table. Lookups outside that span do not fail but return a placeholder naming the id.
 * ShowCoreMessage sits on top: it builds text and caption from the table, pauses the program,
 * reports the message and waits for the answer.
 */
#include "shell/device/CoreStrings.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "core/crash/CrashReporter.h"
#include "core/log/LogSystem.h"
#include "engine/client/movie/WorkerThread.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/KnownFolders.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"

namespace corestrings_detail {

// Handle from Initialize; null means not loaded, and GetString then answers with its placeholder.
HMODULE g_module = nullptr;
bool g_onDesktop = false;
// Keeps alive the table that the registered module points to, so it may be released only after the
// module is unregistered.
std::unique_ptr<CoreStringTable> g_registeredTable;
constexpr const char* kModuleName = "corestrings.dll";

// Accepts one to five decimal digits with a value up to 65535; signs and spaces are refused. The
// length limit keeps value at 99999 or less, so it cannot overflow before the range check: "65535"
// passes and "65536" does not. id is written only on success.
bool ParseId(const std::string& text, std::uint16_t& id)
{
    if (text.empty() || text.size() > 5) return false;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 0xFFFF) return false;
    id = static_cast<std::uint16_t>(value);
    return true;
}

// Resolves backslash n, backslash t and a doubled backslash. Any other pair, and a lone backslash
// at the end, stays as written. A doubled backslash is consumed as a whole, so an n after it
// remains a plain letter and makes no line break.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace corestrings_detail

// Fills a local table and moves it out only after the last line has passed, so the caller's table
// is untouched on failure. Empty content succeeds with an empty table.
bool ParseCoreStrings(const std::string& content, CoreStringTable& table, std::string& error)
{
    using namespace corestrings_detail;
    CoreStringTable parsed;
    std::size_t start = 0;
    std::uint32_t lineNumber = 0;
    // A byte-order mark at the start is allowed.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in an editor.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Splits at the first equals sign, so the text may contain more of them: "12=a=b" is
        // string 12 with the text "a=b".
        const std::size_t eq = line.find('=');
        std::uint16_t id = 0;
        if (eq == std::string::npos || !ParseId(line.substr(0, eq), id)) {
            error = "line " + std::to_string(lineNumber) + ": expected <id>=<text> with an id from 0 to 65535";
            return false;
        }
        std::u16string check;
        const std::string text = Unescape(line.substr(eq + 1));
        // The converted copy is thrown away; the call only proves that the text is valid UTF-8.
        // The table stores the UTF-8 form, and GetString converts it on each lookup.
        if (!platform::Utf8ToUtf16(text, check)) {
            error = "line " + std::to_string(lineNumber) + ": text is not UTF-8";
            return false;
        }
        // Duplicates are judged by the numeric id, so "7" and "007" clash.
        if (!parsed.texts.emplace(id, text).second) {
            error = "line " + std::to_string(lineNumber) + ": string " + std::to_string(id) + " appears twice";
            return false;
        }
    }
    table = std::move(parsed);
    return true;
}

bool RegisterCoreStringsFile(const std::string& path)
{
    using namespace corestrings_detail;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault, "Unable to read core strings file '%s'\n", path.c_str());
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    auto table = std::make_unique<CoreStringTable>();
    std::string error;
    if (!ParseCoreStrings(content.str(), *table, error)) {
        LogPrintfChannel(kLogLevelError, kLogChannelDefault, "Core strings file '%s' refused: %s\n", path.c_str(),
                         error.c_str());
        return false;
    }
    // The module gets the table's raw address. Moving the unique_ptr afterwards leaves the table
    // where it is, so the address stays valid; if the registration is refused, the new table is
    // freed on return.
    platform::ModuleDefinition module;
    module.name = kModuleName;
    module.data = table.get();
    if (!platform::RegisterModule(std::move(module))) return false;
    g_registeredTable = std::move(table);
    return true;
}

bool RegisterCoreStringsForLanguage(const std::string& language)
{
    // Slashes, backslashes and dots are refused, so the name can only pick a file directly in the
    // corestrings folder: "en" leads to "corestrings/en.txt" there.
    if (language.empty() || language.find_first_of("/\\.") != std::string::npos) return false;
    return RegisterCoreStringsFile(platform::GetProgramFolder() + "/corestrings/" + language + ".txt");
}

void UnregisterCoreStrings()
{
    using namespace corestrings_detail;
    // The handle goes first, because GetString reads the table through it and the table is freed
    // below.
    CoreStrings::Shutdown();
    if (g_registeredTable) {
        platform::UnregisterModule(kModuleName);
        g_registeredTable.reset();
    }
}

void CoreStrings::Initialize()
{
    using namespace corestrings_detail;
    // A second call keeps the handle already held, so one Shutdown is enough to balance it.
    if (g_module == nullptr) g_module = platform::LoadLibrary(kModuleName);
}

void CoreStrings::Shutdown()
{
    using namespace corestrings_detail;
    if (g_module != nullptr) platform::FreeLibrary(g_module);
    g_module = nullptr;
}

bool CoreStrings::IsLoaded()
{
    return corestrings_detail::g_module != nullptr;
}

RefWString CoreStrings::GetString(std::uint32_t id)
{
    using namespace corestrings_detail;
    // Only the low 16 bits select a string: 0x10005 looks up string 5.
    const int shortId = static_cast<int>(id & 0xFFFF);
    const auto* table =
        g_module != nullptr ? static_cast<const CoreStringTable*>(platform::GetModuleData(g_module)) : nullptr;
    if (table == nullptr)
        return RefWString::FromFormat(u"<corestrings.dll not found. Tried to print stringID %d>", shortId);
    auto it = table->texts.find(static_cast<std::uint16_t>(shortId));
    // An empty text counts as missing, so a line such as "12=" yields the placeholder.
    if (it == table->texts.end() || it->second.empty())
        return RefWString::FromFormat(u"<corestrings.dll is missing string ID %d>", shortId);
    std::u16string wide = platform::Utf8ToUtf16Lossy(it->second);
    if (wide.size() > kMaxTextLength) wide.resize(kMaxTextLength);
    return RefWString::FromChars(wide.c_str(), static_cast<std::uint32_t>(wide.size()));
}

RefWString CoreStrings::GetStringWithId(std::uint32_t id)
{
    RefWString text = GetString(id);
    RefWString suffix = RefWString::FromFormat(u" [%d]", static_cast<int>(id & 0xFFFF));
    text.AppendString(suffix);
    return text;
}

// Fills the markers %1 to %3 of the text, which already ends in its number. An empty insert simply
// removes its marker.
RefWString FormatCoreString(std::uint32_t id, const RefWString& insert1, const RefWString& insert2,
                            const RefWString& insert3)
{
    RefWString text = CoreStrings::GetStringWithId(id);
    text.Replace(u"%1", insert1.CStr());
    text.Replace(u"%2", insert2.CStr());
    text.Replace(u"%3", insert3.CStr());
    return text;
}

// Returns 1 for yes, 2 for no and 0 for any other answer. Blocks until the message is answered.
int ShowCoreMessage(std::uint32_t id, const RefWString& insert1, const RefWString& insert2, const RefWString& insert3,
                    std::uint32_t kind, std::uint32_t captionId)
{
    const RefWString text = FormatCoreString(id, insert1, insert2, insert3);
    RefWString caption;
    // A caption taken from the table carries its own number, and the message's number is added
    // after it below.
    if (captionId != CoreStrings::kNoCaption) caption = FormatCoreString(captionId, u"", u"", u"");

    static constexpr std::uint32_t kTopmost = platform::MB_SETFOREGROUND | platform::MB_TOPMOST;
    // Indexed by kind: error, warning, information, question. Only the question has yes and no
    // buttons.
    static constexpr struct {
        std::uint16_t caption;
        std::uint32_t flags;
    } kKinds[] = {{CoreStrings::kCaptionError, kTopmost | platform::MB_ICONHAND},
                  {CoreStrings::kCaptionWarning, kTopmost | platform::MB_ICONEXCLAMATION},
                  {CoreStrings::kCaptionInformation, kTopmost | platform::MB_ICONASTERISK},
                  {CoreStrings::kCaptionQuestion, kTopmost | platform::MB_ICONQUESTION | platform::MB_YESNO}};
    std::uint32_t flags = kTopmost;
    // A kind of 4 or more keeps the plain flags and gets no standard caption.
    if (kind < 4) {
        flags = kKinds[kind].flags;
        if (caption.IsEmpty()) caption = CoreStrings::GetString(kKinds[kind].caption);
    }
    const int shortId = static_cast<int>(id & 0xFFFF);
    if (shortId != 0) caption.AppendString(RefWString::FromFormat(u" [%d]", shortId));

    // Both pauses stay in force until the answer is in. The masks they return are handed back in
    // reverse order at the end.
    const std::uint64_t maskA = PauseAll();
    const std::uint64_t maskB = PauseAllB();
    platform::WindowSystem& windows = platform::GetWindowSystem();
    // The log keeps every message; standard error has it too, whether or not a box appears and
    // whether or not a terminal reads it: a box may open on a screen nobody looks at, and a
    // launcher, a pipe or a service keeps standard error where nobody thinks of the log.
    const std::int32_t level = kind == 0 ? kLogLevelError : kind == 1 ? kLogLevelWarning : kLogLevelInfo;
    LogPrintfChannel(level, kLogChannelDefault, "%ls: %ls\n", caption.CStr(), text.CStr());
    {
        // The caption carries the number already: the text's own copy of it is left out here.
        std::u16string_view body = text.GetView();
        const RefWString suffix = RefWString::FromFormat(u" [%d]", shortId);
        // String 5 ends in " [5]", which is cut for standard error only; the log and the box keep
        // it. With id 0 the caption received no number, so the text keeps its " [0]".
        if (shortId != 0 && body.size() >= suffix.GetView().size() &&
            body.substr(body.size() - suffix.GetView().size()) == suffix.GetView())
            body.remove_suffix(suffix.GetView().size());
        const std::string line =
            platform::Utf16ToUtf8Lossy(caption.GetView()) + ": " + platform::Utf16ToUtf8Lossy(body) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    const std::u16string captionText(caption.GetView());
    const std::u16string bodyText(text.GetView());
    int answer = 0;
    // Tried only without a display and when enabled. An answer of 0 falls through to the normal
    // box below.
    if (!windows.HasDisplay() && corestrings_detail::g_onDesktop)
        answer = platform::ShowDesktopMessageBox(captionText, bodyText, flags);
    // The box runs on a short-lived thread of its own while this one waits; when that thread
    // does not start in time the box is shown here. Headless the window system answers with
    // its configured default: nobody can answer.
    if (answer == 0) {
        // Shared ownership keeps the request alive for as long as either side still holds it.
        auto request = std::make_shared<MessageBoxRequest>();
        request->style = flags;
        request->caption = caption;
        request->text = text;
        if (RunOnWorkerThread(&MessageBoxThreadProc, request)) answer = request->result;
        else answer = windows.ShowMessageBox(captionText, bodyText, flags);
    }
    ResumeAllB(maskB);
    ResumeAll(maskA);
    return answer == platform::IDYES ? 1 : answer == platform::IDNO ? 2 : 0;
}

// Shows the message as an error, with the standard error caption and no inserts.
int ShowCoreMessage(std::uint32_t id)
{
    return ShowCoreMessage(id, RefWString(), RefWString(), RefWString(), 0, CoreStrings::kNoCaption);
}

// Takes effect only where the window system has no display.
void SetCoreMessagesOnDesktop(bool enabled)
{
    corestrings_detail::g_onDesktop = enabled;
}
