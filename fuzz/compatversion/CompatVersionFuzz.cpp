// The compatibility version header of a developer tree: the file as the reader finds it, read
// from a scratch folder; whatever the lines hold, a read version carries no quote or ')'.
#include <cstdint>
#include <string>

#include "core/version/CompatibilityVersion.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(compatversion)(const uint8_t* data, size_t size)
{
    fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("gmCompatibilityVersion.h", std::span<const std::uint8_t>(data, size));
    RefString version;
    if (ReadCompatibilityVersion(RefString(path.c_str()), version)) {
        const std::string text(version.CStr(), version.Length());
        fuzzsupport::Check(text.find('"') == std::string::npos && text.find(')') == std::string::npos);
    }
    return 0;
}
