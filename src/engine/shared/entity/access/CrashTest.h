// Crash test: makes the client fail in one of several distinct ways, or write a dump of
// itself without failing, to exercise the crash and assertion reporter. The simulated fatal
// failures (types 2, 3, 5, 8, 9) are raised as program faults of their kind, so the reporter
// writes its report and the process then ends by the fault (never with exit code 0); type
// 11 ends the process with exit code 1638. The test dump leaves out process memory (threads,
// stacks and modules only), so the session ticket and passwords never reach it. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/ProcessInfo.h"

// "Generated_Crashdump_<module>_<date>_<time>_Client_PID_<pid>.dmp", or "..._Server_<n>_..."
// for a server number; the module name is the program path cut at its first '.' and taken
// after its last '/' or '\'.
std::string MakeTestCrashDumpName(const std::string& modulePath, const platform::UtcTime& time,
                                  std::uint32_t processId, std::uint8_t server);
// Writes the test dump into the working directory; reports nothing.
void WriteTestCrashDump(std::uint8_t server);

// Sets *out to 0, then acts by type; returns out.
std::int32_t* CrashTest(std::int32_t* out, std::uint32_t type, std::uint32_t value);
std::int32_t* CrashTestFromScript(std::int32_t* out, std::uint32_t value);

// Type 10 creates the test entity the database maps under key 478 of map 15 and runs its
// script 22 at once; nothing happens without that entry or the entity service. Tests replace
// the runner; null restores it.
using CrashTestEntityRunner = void (*)();
void SetCrashTestEntityRunner(CrashTestEntityRunner runner) noexcept;
