// The application object's notice listeners and the system-profile facts.
#include "shell/client/ClientListeners.h"

#include <sys/utsname.h>

#include "shell/client/Client.h"

namespace clientlisteners_detail {

// Reads a decimal number of at most 9 digits; false when none is there.
bool ReadNumber(const char*& text, std::uint32_t& value)
{
    value = 0;
    int digits = 0;
    // Stopping after nine digits keeps the value at 999999999 or less, so the multiplication
    // cannot overflow 32 bits.
    while (*text >= '0' && *text <= '9' && digits < 9) {
        value = value * 10 + static_cast<std::uint32_t>(*text - '0');
        ++text;
        ++digits;
    }
    // A digit still waiting here means the number was too long: "1234567890" stops before the 0
    // and fails rather than passing as 123456789.
    return digits > 0 && !(*text >= '0' && *text <= '9');
}

} // namespace clientlisteners_detail

bool ParseKernelRelease(const char* release, std::uint32_t& major, std::uint32_t& minor)
{
    major = 0;
    minor = 0;
    if (release == nullptr)
        return false;
    const char* cursor = release;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    if (!clientlisteners_detail::ReadNumber(cursor, first) || *cursor != '.')
        return false;
    ++cursor;
    if (!clientlisteners_detail::ReadNumber(cursor, second))
        return false;
    // Written only once both numbers are read, so "6.x" leaves 0 and 0, not 6 and 0.
    major = first;
    minor = second;
    return true;
}

SystemProfileFacts ReadSystemProfileFacts()
{
    SystemProfileFacts facts;
    struct utsname names {};
    // The parse result can be ignored: a failed parse writes zeros, the same values the facts hold
    // when uname fails.
    if (uname(&names) == 0)
        ParseKernelRelease(names.release, facts.osMajor, facts.osMinor);
    return facts;
}

void ClientSessionListener::RecvNotice_00000025(std::uint64_t character, std::int32_t failure)
{
    m_client.OnCharacterRemoved(character, failure);
}

void ClientSessionListener::RecvNotice_0000002C(NoticeCharacterSet*)
{
    m_client.OnAccountDataReady();
}

void ClientSessionListener::RecvNotice_0000001E(RefString text, RefString)
{
    // Only the first text is passed on; the second is dropped.
    m_client.OnServerText(text);
}

void ClientSessionListener::RecvNotice_LoginFinished()
{
    m_client.OnSystemProfileRequest();
}

void ClientSessionListener::RecvNotice_00000018(StringInfo* text)
{
    // The handler is given the object itself, not a pointer, so a notice without text has to end
    // here.
    if (text != nullptr)
        m_client.OnStatusText(*text);
}

void ClientNoticeListener::RecvNotice_000000C3(std::uint32_t)
{
    m_client.ReportSystemProfile(false);
}
