// DiskFile: the small positioned-file layer the archive code runs on (in place of the
// Win32 handle calls): open with a disposition and a share mode, read and write at 64-bit
// offsets, set and read the size, flush, close, delete.
//
// Share modes become advisory flock locks: an exclusive open (share nothing) takes
// LOCK_EX, a shared-read open LOCK_SH, both without waiting, so a second writer of one
// file is refused at once as Windows refuses it. Transfers are whole or fail: a short
// pread/pwrite is retried until done or an error is met. Paths are UTF-8 with "/".
#pragma once

#include <cstdint>
#include <string>

class DiskFile {
public:
    enum class Access { Read, ReadWrite };
    enum class Disposition { OpenExisting, OpenAlways, CreateAlways };
    enum class Share { None, Read };

    DiskFile() = default;
    ~DiskFile() { Close(); }
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    // 0 or the errno of the failure (EWOULDBLOCK when another opener holds the lock).
    int Open(const std::string& path, Access access, Disposition disposition, Share share, bool randomAccess);
    bool IsOpen() const { return m_fd >= 0; }
    // Whole transfers only: false on an error or a short transfer (end of file).
    bool ReadAt(void* buffer, std::uint32_t length, std::uint64_t offset) const;
    bool WriteAt(const void* buffer, std::uint32_t length, std::uint64_t offset) const;
    bool SetSize(std::uint64_t size) const;
    bool GetSize(std::uint64_t* size) const;
    bool Sync() const;
    // False when close reported an error; the descriptor is gone either way.
    bool Close();

    // 0, or errno (ENOENT when the file is missing).
    static int Delete(const std::string& path);
    // Whether a file or folder exists; its size when asked.
    static bool Exists(const std::string& path, std::uint64_t* size = nullptr);

private:
    int m_fd = -1;
};

// A read-only view of a whole file (in place of a file mapping).
class MappedFileBase {
public:
    virtual ~MappedFileBase() = default;
    virtual void Close()
    {
        m_data = nullptr;
        m_length = 0;
    }
    const std::uint8_t* GetData() const { return m_data; }
    std::uint64_t GetLength() const { return m_length; }

protected:
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_length = 0;
};

class MappedFile : public MappedFileBase {
public:
    ~MappedFile() override { Close(); }
    // 0 or the system error; an empty file gives an empty view and 0. A failed mapping
    // answers its error (never success without data).
    int Open(const std::string& path);
    void Close() override;
    const std::uint8_t* GetCursor() const { return m_cursor; }

private:
    int m_fd = -1;
    void* m_view = nullptr;
    const std::uint8_t* m_cursor = nullptr;
};
