// GameDefaults: the game layer's process-wide default words — the invalid InstanceID, the
// default data id (for data-id fields and unset ids) and the flags word of a new mail message.
// Start-up sets them once; call stubs and records read them as the value of a call or field
// that has none. Main thread only.
#pragma once

#include <cstdint>

class GameDefaults {
public:
    static std::uint64_t InvalidInstanceID() noexcept { return s_invalidInstanceID; }
    static std::uint32_t DefaultDataID() noexcept { return s_defaultDataID; }
    static std::uint32_t NewMailFlags() noexcept { return s_newMailFlags; }

    static void Set(std::uint64_t invalidInstanceID, std::uint32_t defaultDataID, std::uint32_t newMailFlags) noexcept;
    // Back to the values before start-up (tests).
    static void Reset() noexcept { Set(0, 0, 0); }

private:
    static std::uint64_t s_invalidInstanceID;
    static std::uint32_t s_defaultDataID;
    static std::uint32_t s_newMailFlags;
};
