/*
 * Maps a whole regular file into memory for reading. Open first gives up any view still held, so
 * one object can be reused for several files, and the descriptor is needed only until the mapping
 * exists.
 */
#include "platform/fs/MappedFile.h"

#include "platform/fs/Path.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace platform {

bool MappedFile::Open(std::string_view path)
{
    Close();
    const std::string osPath = ResolvePathCase(path);
    const int fd = ::open(osPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0;
    // mmap refuses a length of 0, so an empty file skips it and still counts as open.
    if (ok && st.st_size > 0) {
        void* view = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (view == MAP_FAILED) {
            ok = false;
        } else {
            m_data = static_cast<const std::uint8_t*>(view);
            m_size = static_cast<std::size_t>(st.st_size);
        }
    }
    ::close(fd);
    m_open = ok;
    return ok;
}

void MappedFile::Close()
{
    if (m_data != nullptr) ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_open = false;
}

} // namespace platform
