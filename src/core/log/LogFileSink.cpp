#include "core/log/LogFileSink.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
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

void DeleteLogFile(const RefString& name)
{
    if (name.IsEmpty()) return;
    unlink(platform::ResolvePathCase(name.CStr()).c_str());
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
    if (m_file != nullptr) std::fclose(m_file);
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

std::int32_t LogFileSink::Write(std::int32_t, std::uint32_t, const char* text)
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
        m_instanceLock.reset();
    }
    m_file = std::fopen(platform::ResolvePathCase(name).c_str(), "w");
    m_fileName = m_file != nullptr ? RefString(name) : RefString();
    return m_file != nullptr;
}

void TimestampedLogFileSink::WritePrefix(std::FILE* file)
{
    std::fprintf(file, "%013.3lf: ", FrameTimeSeconds.load(std::memory_order_relaxed));
}
