// Per-process integers and the process's command line.
//
// The original passed small integers between the modules of one process through
// environment variables named "<name>_<process id>". Here every module is linked into one
// binary, and setenv is not safe while other threads read the environment, so the values
// live in a process-wide table under the same names instead; they are not inherited by
// child processes. The functions are thread-safe.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

// The value stored under "<name>_<pid>"; 0 when none was.
std::int32_t GetProcessEnvInt(const char* name);
// Stores value under "<name>_<pid>". False for a null name.
bool SetProcessEnvInt(const char* name, std::int32_t value);
// Forgets every value (tests).
void ResetProcessEnvInts();

// Keeps the arguments main received, for GetCommandLineText (call once at start-up).
void SetCommandLineArguments(int argc, const char* const* argv);
// The command line as one text: the arguments joined by spaces, each one that is empty or
// holds white space or quotes written in double quotes with Windows' escaping rules, so
// that a Windows-style splitter gets the arguments back. Without SetCommandLineArguments
// the arguments come from /proc/self/cmdline.
RefString GetCommandLineText();
// The joining rule alone.
RefString JoinCommandLine(int argc, const char* const* argv);
