// The natives through which scripts place debug spheres and vectors in the world (class
// 3279), and hand a debug render object of their own to the queue (class 3280): each shape is created by its class id, set up from the script's position, vector,
// colour and numbers, handed to the debug render queue, and known to the script by the GUID
// the queue files it under (a data stamp; all zero when there is no queue).
#pragma once

#include <cstdint>

// Contributes the rows to the engine native table; the number refused.
std::uint32_t RegisterDebugShapeNatives();
