// FileInfo: a file path with the file's attributes, read on request and cached, and the
// HRESULT of the last operation.
//
// The path is kept normalised: "/" separators (paths reach Linux as they are, so a "\"
// never stays in them) and no trailing separator, except that a lone root ("/", "C:/")
// keeps its separator. Attributes are read by Refresh, which finds the file whatever the
// letter case of its name; until then they are "not read" (0xFFFFFFFF). Narrow paths are
// UTF-8. Errors are HRESULT_FROM_WIN32 of the Win32 code that matches the system error
// (a missing file gives HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)).
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "platform/base/Result.h"
#include "platform/base/WinTypes.h"

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
constexpr std::uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr std::uint32_t kFileAttributesNotRead = 0xFFFFFFFFu;

// The layout of WIN32_FILE_ATTRIBUTE_DATA; times are FILETIME (100 ns since 1601, UTC).
struct Win32FileAttributeData {
    std::uint32_t attributes = kFileAttributesNotRead;
    FILETIME creationTime;
    FILETIME lastAccessTime;
    FILETIME lastWriteTime;
    std::uint32_t sizeHigh = 0;
    std::uint32_t sizeLow = 0;
};

// "\" becomes "/", then trailing separators go, except a lone root separator.
void NormalizeFilePath(RefWString& path);
void NormalizeFilePath(RefString& path);

class FileInfo {
public:
    // The path ".".
    FileInfo();
    explicit FileInfo(const RefWString& path);
    explicit FileInfo(const RefString& path);

    // Each of these resets the attributes to "not read" and normalises the path.
    void SetPath(const RefWString& path);
    void AppendPath(const RefWString& component); // PathAppend rule
    FileInfo WithComponent(const RefWString& component) const;
    // The folder part of the path, normalised.
    FileInfo GetParent() const;

    // Reads the attributes. True and error 0 on success; false and the error otherwise.
    bool Refresh();
    // False while the attributes have not been read.
    bool IsDirectory() const;
    bool Exists() const { return m_data.attributes != kFileAttributesNotRead; }

    const RefWString& GetPath() const { return m_path; }
    RefWString GetFileName() const;
    RefWString GetFileNameWithoutExtension() const;
    // The absolute path (joined to the current folder, "." and ".." folded); empty on failure.
    RefWString GetFullPath() const;
    RefWString GetNormalizedFullPath() const;

    // Writes all bytes to the file opened with the fopen mode ("wb", "ab", "w", "a", ...).
    // A mode without "b" is the text mode of the original: every "\n" is written as "\r\n".
    // Returns (and keeps) 0 when every byte was written and the file was closed cleanly.
    HRESULT WriteAll(const BufferSlice& bytes, const char* mode);
    // WriteAll of the text's characters with mode "a".
    HRESULT AppendText(const RefString& text);

    HRESULT GetLastError() const { return m_lastError; }
    const Win32FileAttributeData& GetAttributeData() const { return m_data; }
    std::uint64_t GetSize() const { return static_cast<std::uint64_t>(m_data.sizeHigh) << 32 | m_data.sizeLow; }

private:
    RefWString m_path;
    Win32FileAttributeData m_data;
    HRESULT m_lastError = S_OK;
};

// The size of an open file; false when the stream has no descriptor.
bool GetFileSize64(std::FILE* file, std::uint64_t* size);
// The size of the named file; false when it cannot be read.
bool GetFileSize64(const RefWString& path, std::uint64_t* size);
