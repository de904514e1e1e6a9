// A web page's call into the game: the bytes up to the first 0 are the callback name (one UTF-16
// unit a byte), the rest its argument text. The reading must never open an address that is not
// an absolute http or https address, and a data id never exceeds 32 bits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/frontend/WebCallbackReader.h"
#include "platform/shellopen/ShellOpen.h"

extern "C" int QORIN_FUZZ_ENTRY(webcallback)(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 16)) return 0;
    std::size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    std::u16string name;
    for (std::size_t i = 0; i < split; ++i)
        name.push_back(static_cast<char16_t>(data[i]));
    std::optional<std::string> argument;
    if (split < size) argument.emplace(reinterpret_cast<const char*>(data) + split + 1, size - split - 1);
    const WebCallbackCall call = ReadWebCallbackText(name, argument);
    if (call.addressAllowed) {
        const std::string& address = *call.argument;
        const bool web = address.size() > 7 && (address[4] == ':' || address[5] == ':');
        if (!web || !platform::IsExternalWebAddress(address)) std::abort();
        for (const char c : address)
            if (static_cast<unsigned char>(c) <= 0x20) std::abort();
    }
    if (call.argument.has_value()) (void)ParseCallbackDID(*call.argument);
    return 0;
}
