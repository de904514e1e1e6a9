// The ambient vector and the ambient waveform: two process-wide animated values shared by
// the world manager, which sets the vector from its sky state every update, and scene
// rendering, which reads the vector and samples the waveform.
//
// The vector is a damped vector (half-life 0.3 s from its first setting). The waveform is
// a Perlin wave whose range follows the vector's length s: from -s/6 to s. Times are the
// frame's timer time (the clock's timer seconds without the server-time offset).
// Main thread only.
#pragma once

#include "core/math/Vec3.h"

class DampedVector3;
class Waveform;

void SetAmbientVector(const Vec3& vector);
// The length of the vector's value at the frame's timer time.
float GetAmbientMagnitude();
// The ambient waveform at (timeOffset + the frame's timer time). A non-zero peak does not
// change the value; a peak of 0 scales a waveform with a known positive maximum to 0.
float SampleAmbientWaveform(float timeOffset, float peak);

// The two values themselves, for readers and tests.
DampedVector3& GetAmbientVector();
Waveform& GetAmbientWaveform();
// Tests: both back to their start-up state.
void ResetAmbientForTesting();
