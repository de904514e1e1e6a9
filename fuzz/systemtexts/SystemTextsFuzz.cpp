// Texts the client reads from the system it runs on rather than from its own files: the kernel's
// release ("6.1.0-18-amd64"), whose major and minor numbers go into the system profile, and the
// driver's dedicated video memory line ("512 MB"). The first byte picks the reader; the rest is
// the text, ended where the first zero byte is.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/client/render/d3d9/RenderD3D.h"
#include "fuzz/support/FuzzTarget.h"
#include "shell/client/ClientListeners.h"

extern "C" int QORIN_FUZZ_ENTRY(systemtexts)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        std::uint32_t major = 7, minor = 7;
        // A release that does not read leaves no half-read numbers behind.
        if (!ParseKernelRelease(text.c_str(), major, minor)) fuzzsupport::Check(major == 0 && minor == 0);
    } else {
        const std::uint64_t bytes = ParseDxDiagMemoryText(text.c_str());
        fuzzsupport::Check((bytes & 0xFFFFF) == 0);
    }
    return 0;
}
