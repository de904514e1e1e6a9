#include "core/thread/DebugFlags.h"

std::uint32_t DebugFlags = 0;
