// InstanceMutex: numbers the concurrently running instances of the program.
//
// Acquire takes the lowest free number n (from a start number) for a base name and holds the
// lock "<base>_<n>" until Release or destruction; the system drops it when the process ends,
// however it ends. The lock is an flock on the file "<base>_<n>.lock" in $XDG_RUNTIME_DIR
// (or, without one, in a private folder /tmp/qorin-<uid>), so it holds across processes and
// also between two objects of one process. Release removes the file; a process that ends
// without Release leaves it behind, unlocked, for the next instance to take. The log-file writer uses it to give each running
// instance its own number, starting from 1.
#pragma once

#include <cstdint>
#include <string>

#include "core/string/RefString.h"

class InstanceMutex {
public:
    // Stores the base name; with acquireNow, Acquire(startNumber, nullptr) at once.
    explicit InstanceMutex(const char* baseName, bool acquireNow = false, std::int32_t startNumber = 0);
    ~InstanceMutex();
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

    // Takes a number and returns it (or returns the one already held).
    //   - A non-empty name replaces the base name; an empty base name becomes the program's
    //     file name.
    //   - startNumber 0 searches upwards from 1; any other start number asks for exactly that
    //     number and gives 0 (holding nothing) when another instance holds it.
    //   - A name for which no lock can be made is skipped; after kMaxAttempts numbers the
    //     search gives up and returns 0.
    std::int32_t Acquire(std::int32_t startNumber, const char* name);
    // Gives the number back; nothing when none is held.
    void Release();

    bool IsHeld() const { return m_fd >= 0; }
    // The held number, 0 when none.
    std::int32_t GetNumber() const { return m_number; }
    const RefString& GetBaseName() const { return m_baseName; }
    // The last name acquired: base name, "_" and the number.
    const RefString& GetFullName() const { return m_fullName; }

    static constexpr std::int32_t kMaxAttempts = 1000;

    // The process that holds an flock on the file (from /proc/locks), 0 when none is found.
    static std::int64_t FindLockHolder(const std::string& path);
    // The instance number that process holds for the base name (an empty base name: the
    // program's file name), 0 when it holds none of the first kMaxReportedNumber.
    static std::int32_t FindNumberHeldBy(std::int64_t pid, const char* baseName);
    static constexpr std::int32_t kMaxReportedNumber = 64;

private:
    int m_fd = -1;
    std::string m_lockPath;
    RefString m_baseName;
    std::int32_t m_number = 0;
    RefString m_fullName;
};
