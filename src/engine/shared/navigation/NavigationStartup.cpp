/*
 * Makes the start-up registration repeatable and derives the slope cosines from fixed angles.
 */
#include "engine/shared/navigation/NavigationStartup.h"

#include "core/perf/PerfCounter.h"
#include "engine/shared/navigation/MorvaneKynEntity.h"
#include "engine/shared/navigation/PathData.h"

namespace {

InterfaceHolder<PerfCounter> g_residentMonitors;
InterfaceHolder<PerfCounter> g_residentShadowMonitors;

} // namespace

SlopeCosines ComputeSlopeCosines()
{
    // Radians in the order of the struct's fields: pi/4 is 45 degrees, so c45 is about 0.7071.
    return {std::cos(0.7853981633974483), std::cos(1.2217304763960306), std::cos(1.4835298641951802),
            std::cos(0.5235987755982988), std::cos(1.0471975511965976)};
}

bool RegisterNavigationStartup()
{
    // A filled holder marks the counter as registered, so a repeated call skips it.
    if (!g_residentMonitors)
        RegisterNamedCounter(g_residentMonitors, "Monitor_ResidentMonitors_Counter",
                             "Number of resident monitors in the current process.", 1, false, false, 1.0);
    if (!g_residentShadowMonitors)
        RegisterNamedCounter(g_residentShadowMonitors, "Monitor_ResidentShadowMonitors_Counter",
                             "Number of resident shadow monitors in the current process.", 1, false, false, 1.0);
    // Both registrations run before their results are combined, so a failure of the first does not
    // skip the second.
    const bool kitClass = MorvaneKynEntity::RegisterClass();
    const bool types = RegisterNavigationDataTypes();
    return kitClass && types;
}
