// The server-time base of relative TimeStamp values: the process clock's current time
// (timer plus server offset), or 0 before the clock is installed. Tests and tools may
// install a fixed source so that stored bytes are reproducible.
#pragma once

using PropertyTimeSource = double (*)();

// Null restores the process clock.
void SetPropertyTimeSource(PropertyTimeSource source) noexcept;
double GetPropertyTimeBase();
