/*
 * Wraps POSIX descriptors for positioned whole-length transfers and maps whole files read-only.
 * Opening puts a descriptor in m_fd, which the later calls use; a negative value means closed, and
 * opening again first closes what was held. Opening and deleting answer 0 or an errno, the other
 * operations a bool. Reads and writes carry their own offset, so no file position is shared
 * between calls.
 */
#include "engine/shared/datfile/DiskFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int DiskFile::Open(const std::string& path, Access access, Disposition disposition, Share share, bool randomAccess)
{
    Close();
    int flags = O_CLOEXEC | (access == Access::Read ? O_RDONLY : O_RDWR);
    if (disposition != Disposition::OpenExisting) flags |= O_CREAT;
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return errno;
    // Only a read-write open that shares nothing locks exclusively; a read-only open takes the
    // shared lock even with Share::None.
    const int lockMode = (share == Share::None && access == Access::ReadWrite) ? LOCK_EX : LOCK_SH;
    if (::flock(fd, lockMode | LOCK_NB) != 0) {
        // errno is kept before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // Truncate only once the lock is ours, so a refused opener never destroys the file.
    if (disposition == Disposition::CreateAlways && ::ftruncate(fd, 0) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    if (randomAccess) ::posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
    m_fd = fd;
    return 0;
}

bool DiskFile::ReadAt(void* buffer, std::uint32_t length, std::uint64_t offset) const
{
    auto* p = static_cast<std::uint8_t*>(buffer);
    // Stored contents start just past a block's link, rarely on a page boundary. A large read
    // takes the head up to the next 4 KiB boundary apart, so the kernel copies the bulk page by
    // page instead of splitting every page between two.
    constexpr std::uint64_t kPage = 4096;
    constexpr std::uint32_t kSplitFrom = 64 * 1024;
    // At offset 4100 the head is 4092 bytes, so the bulk starts at 8192; on a boundary the outer
    // modulo turns 4096 into 0. The recursive call is below kSplitFrom and cannot split again.
    const auto head = static_cast<std::uint32_t>((kPage - offset % kPage) % kPage);
    if (length >= kSplitFrom && head != 0) {
        if (!ReadAt(p, head, offset)) return false;
        p += head;
        length -= head;
        offset += head;
    }
    while (length > 0) {
        const ssize_t got = ::pread(m_fd, p, length, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // Zero means end of file: the read fails, though earlier rounds may already have filled
        // part of the buffer.
        if (got <= 0) return false;
        p += got;
        length -= static_cast<std::uint32_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

bool DiskFile::WriteAt(const void* buffer, std::uint32_t length, std::uint64_t offset) const
{
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    while (length > 0) {
        const ssize_t put = ::pwrite(m_fd, p, length, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        p += put;
        length -= static_cast<std::uint32_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
    return true;
}

bool DiskFile::SetSize(std::uint64_t size) const { return m_fd >= 0 && ::ftruncate(m_fd, static_cast<off_t>(size)) == 0; }

bool DiskFile::GetSize(std::uint64_t* size) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return false;
    *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool DiskFile::Sync() const { return m_fd >= 0 && ::fsync(m_fd) == 0; }

bool DiskFile::Close()
{
    if (m_fd < 0) return true;
    const int result = ::close(m_fd);
    // Cleared even when close fails, since the number may soon belong to another file and must not
    // be closed twice.
    m_fd = -1;
    return result == 0;
}

int DiskFile::Delete(const std::string& path) { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

bool DiskFile::Exists(const std::string& path, std::uint64_t* size)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (size != nullptr) *size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

int MappedFile::Open(const std::string& path)
{
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    // mmap refuses a length of zero, so an empty file succeeds with null data and only the
    // descriptor held.
    if (st.st_size == 0) return 0;
    void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        const int error = errno;
        // m_view is still null here, so this releases just the descriptor.
        Close();
        return error;
    }
    m_view = view;
    m_data = static_cast<const std::uint8_t*>(view);
    m_cursor = m_data;
    m_length = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

void MappedFile::Close()
{
    if (m_view != nullptr) ::munmap(m_view, static_cast<std::size_t>(m_length));
    m_view = nullptr;
    m_cursor = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // The base resets m_length, which munmap needs, so it runs last.
    MappedFileBase::Close();
}
