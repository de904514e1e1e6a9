// The compatibility version: the short text naming the protocol and data generation the
// client was built for. It is set at most once per run, normally to the built-in value at
// start-up; developer builds may instead read it from the project's source tree, from the
// header that defines it (found through PROJECT_BASE and PROJECT_VARIANT). Until it is set
// it reads "INVALID_VERSION", and callers compare against that text.
#pragma once

#include "core/string/RefString.h"

inline constexpr const char* kBuiltInCompatibilityVersion = "8089";
inline constexpr const char* kInvalidCompatibilityVersion = "INVALID_VERSION";

// With an override, sets the version unless it is set already; without one, tries the
// project header while unset. Returns the version either way.
const RefString& GetCompatibilityVersion(const char* override);
// The version from a header line such as: #define COMPATIBILITY_VERSION TEXT("8089").
bool ReadCompatibilityVersion(const RefString& path, RefString& version);
// The version of the developer tree that PROJECT_BASE and PROJECT_VARIANT name; false when
// either is missing or its header yields none.
bool ReadProjectCompatibilityVersion(RefString& version);
// Tests: back to unset "INVALID_VERSION".
void ResetCompatibilityVersion();
