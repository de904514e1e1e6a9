/*
 * Hands each trace line to the installed sink, or drops it when there is none.
 */
#include "engine/client/render/landscape/LandscapeTrace.h"

namespace {
LandscapeTraceSink g_landscapeTraceSink = nullptr;
}

void SetLandscapeTraceSink(LandscapeTraceSink sink)
{
    g_landscapeTraceSink = sink;
}

void LandscapeTrace(const char* text)
{
    if (g_landscapeTraceSink != nullptr) g_landscapeTraceSink(text);
}
