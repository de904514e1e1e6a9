#include "game/client/chat/ChatSettings.h"

#include <cstring>

#include "core/settings/IniFile.h"

std::uint32_t ReadProfileSectionNames(const RefString& path, char* buffer, std::uint32_t size)
{
    if (buffer == nullptr || size < 2) return 0;
    IniFile file;
    if (FAILED(file.Load(path.CStr()))) {
        buffer[0] = buffer[1] = '\0';
        return 0;
    }
    std::uint32_t used = 0;
    for (const std::u16string& wide : file.GetSectionNames()) {
        const RefString name = RefString::FromWideAnsi(wide.c_str());
        const auto length = static_cast<std::uint32_t>(name.Length());
        if (used + length + 1 > size - 1) {
            // Cut: what fits of the name, then the two closing NULs. The names before may
            // already fill the buffer up to its last byte, leaving no room at all.
            const std::uint32_t room = used < size - 2 ? size - 2 - used : 0;
            std::memcpy(buffer + used, name.CStr(), room);
            buffer[size - 2] = '\0';
            buffer[size - 1] = '\0';
            return size - 2;
        }
        std::memcpy(buffer + used, name.CStr(), length);
        used += length;
        buffer[used++] = '\0';
    }
    buffer[used] = '\0';
    if (used == 0) buffer[1] = '\0';
    return used;
}
