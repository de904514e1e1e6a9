/*
 * Turns a log name and a time into a free file path and appends UTF-8 lines to it, for running
 * logs and for one-off saves. StartLogging and SaveToFile both take their path from
 * MakeLogFileName, create the folder, write a header line and report through the notice callback.
 * The logging flag and its path change together in StartLogging and StopLogging, and WriteLogLine
 * reads them. Names, headers and notices come from the ChatLogTexts callbacks, which
 * StringTableChatLogTexts fills from one string table.
 */
#include "game/client/ui/chat/ChatPaneLog.h"

#include "core/file/FileInfo.h"
#include "core/file/FileSystem.h"
#include "core/time/CalendarTime.h"
#include "core/util/DateTexts.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatWideText.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace chatui {

namespace {

constexpr std::uint32_t kLogTable = 0x1000004D;
constexpr std::uint32_t kDateToken = 0x59365D4, kFileNameToken = 0x3C4EF75, kLogHeaderToken = 0x682C22,
                        kSaveHeaderToken = 0x859A842, kStartedToken = 0xBFFF9C5, kStoppedToken = 213566661,
                        kSavedToken = 0x659F645, kCannotMakeToken = 0x4383525, kDefaultNameToken = 0xE2AEE95;
// The stopped notice fills its name and path under variable ids of its own, so kVarName and
// kVarFileName, used by the started and saved notices, cannot stand in for them.
constexpr std::uint32_t kVarMonth = 0x524388, kVarDay = 0x4869, kVarYear = 0x5D962, kVarName = 0x8572645,
                        kVarDate = 296581, kVarSequence = 0x57A1, kVarFileName = 0xE0A22B5,
                        kVarStoppedName = 139929157, kVarStoppedPath = 235545269;

StringInfo Token(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, kLogTable);
    return info;
}

// Pads with a zero, so 3 gives "03". The formatted text is plain ASCII, which is why widening it
// char by char is enough.
std::u16string TwoDigits(std::int32_t value)
{
    const std::string text = platform::MsFormatToString("%02i", value);
    return std::u16string(text.begin(), text.end());
}

std::u16string HeaderText(std::uint32_t token, const std::u16string& name, std::int32_t time)
{
    StringInfo info = Token(token);
    info.SetStringVariable(kVarName, ToRefText(name));
    StringInfo date;
    StringInfoTargetAdapter target(date);
    // When the time cannot be formatted, the header is still rendered, with its date variable left
    // unset.
    if (FormatLocalDate(time, target)) info.SetVariableStringInfo(kVarDate, date);
    return RenderedText(info);
}

std::u16string PathNotice(std::uint32_t token, std::uint32_t nameVar, std::uint32_t pathVar,
                          const std::u16string& name, const std::u16string& path)
{
    StringInfo info = Token(token);
    info.SetStringVariable(nameVar, ToRefText(name));
    info.SetStringVariable(pathVar, ToRefText(path));
    return RenderedText(info);
}

// A rendered file name stays one name inside the folder: a separator in the string table's
// text becomes "_", and "." or ".." names no file.
bool MakeSafeFileName(std::u16string& name)
{
    // A NUL is replaced too, because code that reads the name as a C string would stop at it.
    for (char16_t& c : name)
        if (c == u'/' || c == u'\\' || c == 0) c = u'_';
    return !name.empty() && name != u"." && name != u"..";
}

bool AppendUtf8Line(const std::u16string& path, const std::u16string& text)
{
    std::string bytes;
    // When the strict conversion refuses the text, the lossy one still gets the line into the
    // file.
    if (!platform::Utf16ToUtf8(text, bytes)) bytes = platform::Utf16ToUtf8Lossy(text);
    bytes += '\n';
    FileInfo file(ToRefText(path));
    return file.AppendText(RefString(bytes.c_str())) == S_OK;
}

} // namespace

ChatLogTexts StringTableChatLogTexts()
{
    ChatLogTexts texts;
    texts.date = [](std::int32_t month, std::int32_t day, std::int32_t year) {
        StringInfo info = Token(kDateToken);
        info.SetStringVariable(kVarMonth, ToRefText(TwoDigits(month)));
        info.SetStringVariable(kVarDay, ToRefText(TwoDigits(day)));
        info.SetIntVariable(kVarYear, year);
        return RenderedText(info);
    };
    texts.fileName = [](const std::u16string& name, const std::u16string& date, std::uint32_t n) {
        StringInfo info = Token(kFileNameToken);
        info.SetStringVariable(kVarName, ToRefText(name));
        info.SetStringVariable(kVarDate, ToRefText(date));
        info.SetUIntVariable(kVarSequence, n);
        return RenderedText(info);
    };
    texts.logHeader = [](const std::u16string& name, std::int32_t time) { return HeaderText(kLogHeaderToken, name, time); };
    texts.saveHeader = [](const std::u16string& name, std::int32_t time) {
        return HeaderText(kSaveHeaderToken, name, time);
    };
    texts.started = [](const std::u16string& name, const std::u16string& path) {
        return PathNotice(kStartedToken, kVarName, kVarFileName, name, path);
    };
    texts.stopped = [](const std::u16string& name, const std::u16string& path) {
        return PathNotice(kStoppedToken, kVarStoppedName, kVarStoppedPath, name, path);
    };
    texts.saved = [](const std::u16string& name, const std::u16string& path) {
        return PathNotice(kSavedToken, kVarName, kVarFileName, name, path);
    };
    texts.cannotMake = [] { return RenderedText(Token(kCannotMakeToken)); };
    texts.defaultName = [] { return RenderedText(Token(kDefaultNameToken)); };
    return texts;
}

ChatPaneLog::ChatPaneLog(std::string folder, ChatLogTexts texts) : m_folder(std::move(folder)), m_texts(std::move(texts))
{
}

// Makes the log name safe, adds the local date, then probes the numbers from 1 to kLastLogSequence
// until one names no existing file. The result is also empty when the time cannot be split into
// fields, when there is no fileName text, or when the folder is empty or has no full path. Nothing
// is created here, so the name is not reserved for the caller.
std::u16string ChatPaneLog::MakeLogFileName(const std::u16string& logName, std::int32_t now) const
{
    std::u16string name = SanitizeChatName(logName);
    if (name.empty() && m_texts.defaultName) name = m_texts.defaultName();
    TimeFields fields;
    std::int32_t time = now;
    if (!LocalTimeFields(&fields, &time) || !m_texts.fileName || m_folder.empty()) return {};
    // TimeFields counts months from 0 and years from 1900, so month 0 and year 124 reach the text
    // as 1 and 2024.
    const std::u16string date =
        m_texts.date ? m_texts.date(fields.month + 1, fields.dayOfMonth, fields.year + 1900) : std::u16string();
    std::u16string folder;
    RefWString full;
    if (!platform::Utf8ToUtf16(m_folder, folder) || !GetFullPath(ToRefText(folder), full)) return {};
    for (std::uint32_t n = 1; n <= kLastLogSequence; ++n) {
        std::u16string file = m_texts.fileName(name, date, n);
        // A name the texts cannot make names no file at any number.
        if (!MakeSafeFileName(file)) return {};
        // Starts from the folder again for each number, since AppendPath extends the path it is
        // called on. A failed Refresh is read as a free name: with numbers 1 and 2 taken, the path
        // for 3 is returned.
        FileInfo candidate(full);
        candidate.AppendPath(ToRefText(file));
        if (!candidate.Refresh()) return ToWideText(candidate.GetPath());
    }
    return {};
}

bool ChatPaneLog::StartLogging(const std::u16string& logName, std::int32_t now, const Notice& notice)
{
    auto say = [&](ChatChannelMask channel, const std::u16string& text) {
        if (notice) notice(channel, text);
    };
    // A second start keeps the running file: the notice names m_path even if logName has changed
    // since.
    if (m_logging) {
        if (m_texts.started) say(kLogNoticeChannel, m_texts.started(logName, m_path));
        return true;
    }
    const std::u16string path = MakeLogFileName(logName, now);
    if (path.empty()) {
        if (m_texts.cannotMake) say(kLogFailureChannel, m_texts.cannotMake());
        return false;
    }
    std::string folder = m_folder;
    MakeDirectories(RefString(folder.c_str()));
    // The header goes first: a file that cannot be written leaves logging off, and the pane says
    // so instead of naming a file that will never hold a line. The started notice is not logged.
    if (m_texts.logHeader && !AppendUtf8Line(path, m_texts.logHeader(logName, now))) {
        if (m_texts.cannotMake) say(kLogFailureChannel, m_texts.cannotMake());
        return false;
    }
    if (m_texts.started) say(kLogNoticeChannel, m_texts.started(logName, path));
    // Set after the notice has gone out: a handler that passes the notice on to WriteLogLine still
    // finds logging off.
    m_path = path;
    m_logging = true;
    return true;
}

void ChatPaneLog::StopLogging(const std::u16string& logName, const Notice& notice)
{
    if (!m_logging) return;
    // Copied because the state is cleared before the notice. In this order the stopped notice does
    // not land in the log, and its text can still name the file.
    const std::u16string path = m_path;
    m_path.clear();
    m_logging = false;
    if (notice && m_texts.stopped) notice(kLogNoticeChannel, m_texts.stopped(logName, path));
}

// A save can run beside a log: once the log's file exists, the save gets another number, for
// example 2 while the log holds 1. Lines written before a failure stay in the file.
bool ChatPaneLog::SaveToFile(const std::u16string& logName, const std::vector<std::u16string>& lines,
                             std::int32_t now, const Notice& notice)
{
    const auto fail = [&] {
        if (notice && m_texts.cannotMake) notice(kLogFailureChannel, m_texts.cannotMake());
        return false;
    };
    const std::u16string path = MakeLogFileName(logName, now);
    if (path.empty()) return fail();
    std::string folder = m_folder;
    MakeDirectories(RefString(folder.c_str()));
    // Any line the file does not take (a full disk, a folder that is not one) makes the save a
    // failure: the pane must not name a file that lacks what it showed.
    if (!AppendUtf8Line(path, m_texts.saveHeader ? m_texts.saveHeader(logName, now) : std::u16string())) return fail();
    for (const std::u16string& line : lines)
        if (!AppendUtf8Line(path, line)) return fail();
    if (notice && m_texts.saved) notice(kLogNoticeChannel, m_texts.saved(logName, path));
    return true;
}

// The append's result is dropped and logging stays on, so the next line is tried on the same file.
void ChatPaneLog::WriteLogLine(const std::u16string& text) const
{
    if (m_logging) AppendUtf8Line(m_path, text);
}

} // namespace chatui
