#include "core/thread/DebugFlags.h"

// All ones until the crash reporter's set-up clears the bits the entry point asks it to.
std::uint32_t DebugFlags = 0xFFFFFFFFu;
