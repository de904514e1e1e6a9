// The landscape's debug trace: a line for a developer's debugger that the client discards.
// Tests install a sink to see what would have been traced.
#pragma once

using LandscapeTraceSink = void (*)(const char* text);
void SetLandscapeTraceSink(LandscapeTraceSink sink);
void LandscapeTrace(const char* text);
