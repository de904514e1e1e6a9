// WLogSystem: which numbered game-event log types are written to the log file and which
// are printed. Log type t is bit (t - 1) of a set; type 0 stands for nothing. At start-up
// only log type 7 is file-logged and nothing is printed; the client's start-up fills both
// sets from the options "wfilelog" and "wprintlog".
//
// A log-type text is either a bit string ("101": types 1 and 3) or a list of names of the
// log-type enumeration (id 41) separated by the given characters. Unknown names are
// reported (level 1 on the log-type error channel) and skipped; they are not fatal.
//
// Threads: the sets are guarded by a lock, so the script system may read them on any
// thread while the main thread changes them.
#pragma once

#include <cstdint>

#include "core/container/BitSet.h"
#include "core/string/RefString.h"

class WLogSystem {
public:
    // Parses text into out (see above). An empty text clears out and succeeds. A bit
    // string succeeds alone; otherwise the bits set by the leading 0/1 characters stay, and
    // the text is read as names: false when there are none, or when any is unknown.
    static bool ParseLogType(const RefString& text, const RefString& separators, BitSet& out);

    static void SetFileLogTypes(const BitSet& types);
    static void SetPrintLogTypes(const BitSet& types);
    static BitSet GetFileLogTypes();
    static BitSet GetPrintLogTypes();

    // Set or clear bit (type - 1), growing the set as needed; type 0 does nothing.
    static void EnableFileLogType(std::uint32_t type);
    static void DisableFileLogType(std::uint32_t type);
    static void EnablePrintLogType(std::uint32_t type);
    static void DisablePrintLogType(std::uint32_t type);

    // True when types holds log type 2, or when every type of it is file-logged.
    static bool IsFileLogged(const BitSet& types);
    // True when every type of it is print-logged.
    static bool IsPrintLogged(const BitSet& types);

    // Tests: back to the start-up sets.
    static void ResetForTesting();
};
