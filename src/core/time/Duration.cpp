#include "core/time/Duration.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/crt/Numbers.h"

namespace duration_detail {

constexpr std::uint32_t kSecondsPerMonth = 2592000; // 30 days

// x truncated toward zero to 64 bits, as the x86 conversion does it: a value outside the
// 64-bit range (or not a number) gives the "indefinite" 0x8000000000000000.
std::int64_t TruncateToInt64(double x)
{
    if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0))
        return INT64_MIN;
    return static_cast<std::int64_t>(x);
}

} // namespace duration_detail

bool FormatDuration(double seconds, RefString& text)
{
    using namespace duration_detail;
    const std::uint32_t s = static_cast<std::uint32_t>(static_cast<std::uint64_t>(TruncateToInt64(seconds)));
    const std::uint32_t months = s / kSecondsPerMonth;
    const std::uint32_t r = s % kSecondsPerMonth;
    const std::uint32_t days = r / 86400;
    const std::uint32_t hours = (r % 86400) / 3600;
    const std::uint32_t minutes = (r % 3600) / 60;
    const std::uint32_t secs = r % 60;

    char buffer[1024];
    std::size_t used = 0;
    auto append = [&](const char* format, std::uint32_t value) {
        const int n = std::snprintf(buffer + used, sizeof buffer - used, format, static_cast<int>(value));
        if (n > 0)
            used = std::min(sizeof buffer - 1, used + static_cast<std::size_t>(n));
    };
    if (months != 0)
        append("%dmo ", months);
    if (days != 0)
        append("%dd ", days);
    if (hours != 0)
        append("%dh ", hours);
    if (minutes != 0)
        append("%dm ", minutes);
    append("%ds ", secs);
    buffer[used - 1] = '\0'; // the trailing space
    text = buffer;
    return true;
}

bool FormatDuration(double seconds, RefWString& text)
{
    RefString narrow;
    FormatDuration(seconds, narrow);
    text = RefWString::FromAnsi(narrow.CStr());
    return true;
}

bool ParseDuration(const RefString& text, double* seconds)
{
    std::string work(text.CStr(), text.Length());
    for (char& c : work)
        if (c == ',')
            c = ' ';

    std::uint32_t mo = 0, d = 0, h = 0, m = 0, s = 0;
    const char* position = work.c_str();
    for (;;) {
        // "%u%s": a number, then a unit word; a unit longer than two characters is no unit.
        char* end = nullptr;
        const std::uint32_t number = platform::StrToUL32(position, &end, 10);
        if (end == position)
            return false;
        const char* p = end;
        while (std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        std::size_t unitLength = 0;
        while (p[unitLength] != '\0' && !std::isspace(static_cast<unsigned char>(p[unitLength])))
            if (++unitLength > 2)
                return false;
        const std::string unit(p, unitLength);
        if (unit == "mo")
            mo = number;
        else if (unit == "d")
            d = number;
        else if (unit == "h")
            h = number;
        else if (unit == "m")
            m = number;
        else if (unit == "s")
            s = number;
        else
            return false;
        // The next item starts at the first space from the third character on; a number and
        // a unit take at least two.
        const char* next = std::strchr(position + 2, ' ');
        if (next == nullptr)
            break;
        position = next;
    }
    const std::uint32_t total = s + 60u * (m + 60u * (h + 24u * (d + 30u * mo)));
    *seconds = static_cast<double>(total);
    return true;
}

bool ParseDuration(const RefWString& text, double* seconds)
{
    return ParseDuration(RefString::FromWideAnsi(text.CStr()), seconds);
}
