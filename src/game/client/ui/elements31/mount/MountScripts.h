// What the mount windows ask of the game scripts, in one narrow seam: the defaults call the
// generated script stubs, tests install doubles. A failed call answers the stated default.
// Main thread only.
#pragma once

#include <cstdint>

class MountScripts {
public:
    virtual ~MountScripts() = default;
    // The two object ids that belong to a mount value (0x0D8E001C); both 0 when the call fails.
    virtual void ResolveMountIds(std::int32_t value, std::uint64_t& first, std::uint64_t& second);
};

// Null puts the default back.
void SetMountScripts(MountScripts* scripts);
MountScripts& GetMountScripts();
