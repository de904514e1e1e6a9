// HResultRegistry: readable text for 32-bit result codes (HRESULTs, or any error value).
//
// Texts come, in this order, from fixed records (RegisterText), from text functions asked
// from the last registered to the first (RegisterTextFunction), from the system for codes
// of the Win32 facility (0x8007xxxx: strerror_r of the errno behind the Win32 error, with
// the summary ": Windows error <n>"), and otherwise from a generic description of the
// code's fields ("0x%08X: Failure, Facility %d, code %d"), which counts as not known.
//
// One table per process, guarded by a mutex: every library of the program shares it.
// Functions stay registered until UnregisterTextFunction or ResetForTesting.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

struct HResultText {
    std::int32_t code = 0;
    char summary[128] = {};
    char systemText[512] = {};
};

// Fills text from the code when it knows it; true then.
using HResultTextFunction = bool (*)(HResultText& text);

class HResultRegistry {
public:
    // Fills summary and system text for text.code; true when a record, a function or the
    // system knew the code.
    static bool Describe(HResultText& text);
    // Adds a fixed record; a record of the same code is replaced.
    static void RegisterText(std::int32_t code, const char* summary, const char* systemText);
    // Adds a function once (a function already present stays where it is).
    static void RegisterTextFunction(HResultTextFunction function);
    static void UnregisterTextFunction(HResultTextFunction function);
    // Tests: forgets every record and function.
    static void ResetForTesting();
};

// The summary of Describe.
RefString HResultToText(std::int32_t code);
