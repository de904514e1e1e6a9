/*
 * Keeps one path normalised and answers questions about it, either from its text or by asking the
 * system. Changing the path clears the cached attributes, which come back only when Refresh
 * succeeds; IsDirectory, Exists and GetSize read that cache, not the disk. Refresh and WriteAll
 * leave their result in m_lastError, turning errno into an HRESULT where it is set, while path
 * changes leave that error alone.
 */
#include "core/file/FileInfo.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "platform/crt/Utf16.h"
#include "platform/fs/Path.h"

namespace fileinfo_detail {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000LL;

// One second and 500 ns after 1970 gives 116444736000000000 + 10000000 + 5. A time before 1601
// would be negative and becomes 0.
FILETIME ToFileTime(const struct statx_timestamp& t)
{
    const std::int64_t value =
        static_cast<std::int64_t>(t.tv_sec) * 10000000LL + t.tv_nsec / 100 + kUnixEpochAsFileTime;
    return FILETIME::FromValue(value < 0 ? 0 : static_cast<std::uint64_t>(value));
}

template <class S> void Normalize(S& path)
{
    using C = typename S::Char;
    SetPathSeparators(path, false);
    std::uint32_t length = path.Length();
    // A lone root keeps its separator: "/" and a drive root such as "C:/".
    while (length > 1 && path[length - 1] == C('/') && path[length - 2] != C(':'))
        --length;
    if (length != path.Length()) path = S::FromChars(path.CStr(), length);
}

HRESULT ErrorFromErrno(int err)
{
    std::uint32_t code = platform::SetLastErrorFromErrno(err);
    return HRESULT_FROM_WIN32(code);
}

} // namespace fileinfo_detail

using namespace fileinfo_detail;

void NormalizeFilePath(RefWString& path)
{
    Normalize(path);
}
void NormalizeFilePath(RefString& path)
{
    Normalize(path);
}

FileInfo::FileInfo() : m_path(u".") {}

FileInfo::FileInfo(const RefWString& path)
{
    SetPath(path);
}

FileInfo::FileInfo(const RefString& path)
{
    SetPath(PathToWide(path));
}

void FileInfo::SetPath(const RefWString& path)
{
    m_path = path;
    m_data = Win32FileAttributeData{};
    NormalizeFilePath(m_path);
}

void FileInfo::AppendPath(const RefWString& component)
{
    PathAppend(m_path, component);
    m_data = Win32FileAttributeData{};
    NormalizeFilePath(m_path);
}

FileInfo FileInfo::WithComponent(const RefWString& component) const
{
    // The copy brings the last error along; AppendPath clears only the attributes.
    FileInfo result(*this);
    result.AppendPath(component);
    return result;
}

FileInfo FileInfo::GetParent() const
{
    return FileInfo(GetPathDirectory(m_path));
}

bool FileInfo::Refresh()
{
    // Only this local text takes the spelling found on disk; m_path keeps the one it was given.
    const std::string osPath = platform::ResolvePathCase(m_path.GetView());
    struct statx st {};
    // With flags 0 a symbolic link is followed, so the attributes are those of its target. A
    // failure changes only m_lastError.
    if (statx(AT_FDCWD, osPath.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        m_lastError = ErrorFromErrno(errno);
        return false;
    }
    Win32FileAttributeData data;
    if (S_ISDIR(st.stx_mode))
        data.attributes = FILE_ATTRIBUTE_DIRECTORY;
    else
        data.attributes = FILE_ATTRIBUTE_ARCHIVE;
    // Read-only means that no write bit is set for owner, group or others: mode 0444 qualifies,
    // 0644 does not.
    if ((st.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) data.attributes |= FILE_ATTRIBUTE_READONLY;
    // Not every file system records a birth time; the mask tells, and the status-change time
    // stands in for it.
    data.creationTime = ToFileTime((st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_ctime);
    data.lastAccessTime = ToFileTime(st.stx_atime);
    data.lastWriteTime = ToFileTime(st.stx_mtime);
    // A folder keeps size 0. A file of 5 GiB (0x140000000) is split into high 1 and low
    // 0x40000000.
    if (!S_ISDIR(st.stx_mode)) {
        data.sizeHigh = static_cast<std::uint32_t>(st.stx_size >> 32);
        data.sizeLow = static_cast<std::uint32_t>(st.stx_size);
    }
    m_data = data;
    m_lastError = S_OK;
    return true;
}

bool FileInfo::IsDirectory() const
{
    return m_data.attributes != kFileAttributesNotRead && (m_data.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

RefWString FileInfo::GetFileName() const
{
    return GetPathFileName(m_path);
}

RefWString FileInfo::GetFileNameWithoutExtension() const
{
    RefWString name = GetPathFileName(m_path);
    StripExtension(name);
    return name;
}

RefWString FileInfo::GetFullPath() const
{
    RefWString full;
    if (!::GetFullPath(m_path, full)) return RefWString();
    return full;
}

RefWString FileInfo::GetNormalizedFullPath() const
{
    RefWString full = GetFullPath();
    NormalizeFilePath(full);
    return full;
}

HRESULT FileInfo::WriteAll(const BufferSlice& bytes, const char* mode)
{
    std::string osMode;
    bool textMode = true;
    // "b" and "t" only choose the conversion and are not passed on: "ab" opens with "a". A null
    // mode counts as "w".
    for (const char* m = mode != nullptr ? mode : "w"; *m != '\0'; ++m) {
        if (*m == 'b')
            textMode = false;
        else if (*m != 't')
            osMode += *m;
    }
    const RefWString full = GetFullPath();
    const std::string osPath = platform::ResolvePathCase(full.GetView());
    // Cleared so that an empty full path, which skips fopen, gives E_FAIL and not some older
    // error.
    errno = 0;
    std::FILE* file = full.IsEmpty() ? nullptr : std::fopen(osPath.c_str(), osMode.c_str());
    if (file == nullptr) {
        m_lastError = errno != 0 ? ErrorFromErrno(errno) : E_FAIL;
        return m_lastError;
    }
    const std::uint8_t* data = bytes.GetData();
    const std::size_t length = bytes.GetLength();
    bool complete = true;
    if (!textMode) {
        complete = length == 0 || std::fwrite(data, 1, length, file) == length;
    } else {
        std::string converted;
        converted.reserve(length + length / 16);
        for (std::size_t i = 0; i < length; ++i) {
            // The three bytes "a\nb" become four; a "\r" already in the data is kept, so "\r\n" is
            // written as "\r\r\n".
            if (data[i] == '\n') converted += '\r';
            converted += static_cast<char>(data[i]);
        }
        complete = converted.empty() || std::fwrite(converted.data(), 1, converted.size(), file) == converted.size();
    }
    // Saved before fclose, which may overwrite errno. The close is checked too, because buffered
    // bytes may reach the file only then.
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    if (complete && closed) {
        m_lastError = S_OK;
    } else {
        // A short write that left no error number still is a failure.
        const int err = !complete ? writeErrno : closeErrno;
        m_lastError = err != 0 ? ErrorFromErrno(err) : E_FAIL;
    }
    return m_lastError;
}

HRESULT FileInfo::AppendText(const RefString& text)
{
    const BufferSlice bytes(text.CStr(), text.Length());
    return WriteAll(bytes, "a");
}

bool GetFileSize64(std::FILE* file, std::uint64_t* size)
{
    if (file == nullptr || size == nullptr) return false;
    // fstat sees what has reached the descriptor; bytes still waiting in the stream's buffer are
    // not counted.
    const int fd = fileno(file);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool GetFileSize64(const RefWString& path, std::uint64_t* size)
{
    FileInfo info(path);
    if (size == nullptr || !info.Refresh()) return false;
    *size = info.GetSize();
    return true;
}
