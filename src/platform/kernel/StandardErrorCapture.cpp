#include "platform/kernel/StandardErrorCapture.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

StandardErrorCapture::StandardErrorCapture()
{
    std::fflush(stderr);
    m_file = ::memfd_create("standard-error", MFD_CLOEXEC);
    if (m_file < 0) return;
    m_saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (m_saved < 0 || ::dup2(m_file, 2) < 0) {
        if (m_saved >= 0) ::close(m_saved);
        m_saved = -1;
        ::close(m_file);
        m_file = -1;
    }
}

StandardErrorCapture::~StandardErrorCapture()
{
    Finish();
}

std::string StandardErrorCapture::Finish()
{
    if (m_saved < 0) return std::string();
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
    m_saved = -1;
    std::string text;
    char buffer[4096];
    for (off_t at = 0; text.size() < kLimit;) {
        const ssize_t got = ::pread(m_file, buffer, sizeof buffer, at);
        if (got <= 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    if (text.size() > kLimit) text.resize(kLimit);
    ::close(m_file);
    m_file = -1;
    return text;
}

} // namespace platform
