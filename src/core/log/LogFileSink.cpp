#include "core/log/LogFileSink.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/thread/InstanceMutex.h"
#include "core/time/Clock.h"
#include "platform/fs/Path.h"

namespace logfilesink_detail {

std::int64_t CurrentThreadId()
{
    thread_local const std::int64_t id = static_cast<std::int64_t>(syscall(SYS_gettid));
    return id;
}

// Log files are text-mode files of the original: every "\n" is written as CR LF.
void WriteTextLines(std::FILE* file, const char* text)
{
    const char* rest = text;
    while (*rest != '\0') {
        const char* newline = std::strchr(rest, '\n');
        if (newline == nullptr) {
            std::fputs(rest, file);
            return;
        }
        std::fwrite(rest, 1, static_cast<std::size_t>(newline - rest), file);
        std::fwrite("\r\n", 1, 2, file);
        rest = newline + 1;
    }
}

// The files the sinks of this process have open: a new sink of one of them leaves it in place,
// or the lines the open one writes after would go to a deleted file.
std::mutex g_openFilesMutex;
std::multiset<std::string> g_openFiles;

void NoteOpenFile(const std::string& path, bool open)
{
    std::lock_guard<std::mutex> guard(g_openFilesMutex);
    if (open) {
        g_openFiles.insert(path);
        return;
    }
    const auto at = g_openFiles.find(path);
    if (at != g_openFiles.end()) g_openFiles.erase(at);
}

void DeleteLogFile(const RefString& name)
{
    if (name.IsEmpty()) return;
    const std::string path = platform::ResolvePathCase(name.CStr());
    std::lock_guard<std::mutex> guard(g_openFilesMutex);
    if (g_openFiles.count(path) == 0) unlink(path.c_str());
}

} // namespace logfilesink_detail

RefString MakeProgramLogName(bool nameOnly, std::int32_t instanceNumber)
{
    RefString name = GetModulePath();
    if (nameOnly) StripDirectory(name);
    StripExtension(name);
    if (instanceNumber != 1) name.AppendFormat("_%d", instanceNumber);
    name.Append(".log");
    return name;
}

LogFileSink::LogFileSink(const char* fileName) : m_fileName(fileName)
{
    logfilesink_detail::DeleteLogFile(m_fileName);
}

LogFileSink::LogFileSink(AutomaticName, bool nameOnly) : m_instanceLock(std::make_unique<InstanceMutex>(""))
{
    std::int32_t number = m_instanceLock->Acquire(0, nullptr);
    // Without a lock folder there is no way to tell instances apart: take the plain name.
    if (number == 0) number = 1;
    m_fileName = MakeProgramLogName(nameOnly, number);
    logfilesink_detail::DeleteLogFile(m_fileName);
}

LogFileSink::~LogFileSink()
{
    if (m_file == nullptr) return;
    std::fclose(m_file);
    logfilesink_detail::NoteOpenFile(m_openPath, false);
}

void LogFileSink::LockSink()
{
    const std::int64_t self = logfilesink_detail::CurrentThreadId();
    if (m_lockOwner.load(std::memory_order_relaxed) == self) {
        // This thread is inside a write already (a fault reported from within it): go on.
        m_reentered = true;
        return;
    }
    m_mutex.lock();
    m_lockOwner.store(self, std::memory_order_relaxed);
}

void LogFileSink::UnlockSink()
{
    if (m_reentered) {
        m_reentered = false;
        return;
    }
    m_lockOwner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}

void LogFileSink::WritePrefix(std::FILE*) {}

void LogFileSink::SetLevelMarks(bool on)
{
    m_levelMarks.store(on, std::memory_order_relaxed);
}

std::int32_t LogFileSink::Write(std::int32_t level, std::uint32_t, const char* text)
{
    LockSink();
    if (m_pendingOpen) {
        const RefString name = m_fileName;
        OpenFile(name.CStr());
        m_pendingOpen = false;
    }
    std::int32_t result = 0;
    if (m_file != nullptr) {
        WritePrefix(m_file);
        if (m_levelMarks.load(std::memory_order_relaxed) && (level == kLogLevelError || level == kLogLevelWarning))
            std::fputs(level == kLogLevelError ? "error: " : "warning: ", m_file);
        logfilesink_detail::WriteTextLines(m_file, text != nullptr ? text : "");
        std::fflush(m_file);
        result = 1;
    }
    UnlockSink();
    return result;
}

void LogFileSink::Flush()
{
    LockSink();
    if (m_file != nullptr) std::fflush(m_file);
    UnlockSink();
}

bool LogFileSink::SetFileName(const char* name)
{
    LockSink();
    bool result;
    if (m_pendingOpen) {
        m_fileName = name;
        result = true;
    } else {
        result = OpenFile(name);
    }
    UnlockSink();
    return result;
}

RefString LogFileSink::GetFileName() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_fileName;
}

bool LogFileSink::IsPendingOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_pendingOpen;
}

bool LogFileSink::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_file != nullptr;
}

bool LogFileSink::OpenFile(const char* name)
{
    if (name == nullptr || name[0] == '\0') return false;
    if (m_file != nullptr) {
        if (m_fileName.Equals(RefString(name), false)) return true;
        std::fprintf(m_file, "Creating a new log file at: %s\r\n", name);
        std::fclose(m_file);
        m_file = nullptr;
        logfilesink_detail::NoteOpenFile(m_openPath, false);
        m_instanceLock.reset();
        // A log starts empty, as the first one did when the sink was made.
        logfilesink_detail::DeleteLogFile(RefString(name));
    }
    // Appended to: every line lands at the end, so another handle on the same file (another
    // sink, a child process) can neither overwrite a line nor have it written twice.
    m_openPath = platform::ResolvePathCase(name);
    m_file = std::fopen(m_openPath.c_str(), "a");
    if (m_file != nullptr) logfilesink_detail::NoteOpenFile(m_openPath, true);
    m_fileName = m_file != nullptr ? RefString(name) : RefString();
    return m_file != nullptr;
}

void TimestampedLogFileSink::WritePrefix(std::FILE* file)
{
    std::fprintf(file, "%013.3lf: ", FrameTimeSeconds.load(std::memory_order_relaxed));
}
