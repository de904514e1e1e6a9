// Parameters a developer types for a web request, as UTF-16 little-endian, joined onto a request
// text: every part comes out percent-encoded, so the result holds no blank, and a joined text
// never starts with the separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/developer/WebRequestPanel.h"

extern "C" int QORIN_FUZZ_ENTRY(webrequestparams)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 12)) return 0;
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c != 0) text.push_back(c);
    }
    const RefWString joined = WebRequestPanel::JoinParameters(RefWString(), RefWString(text.c_str()));
    const std::u16string out = joined.CStr() != nullptr ? std::u16string(joined.CStr()) : std::u16string();
    if (!out.empty() && out.front() == u'&') std::abort();
    if (out.find(u' ') != std::u16string::npos) std::abort();
    return 0;
}
