// LogFileSink: log lines into a file; TimestampedLogFileSink: the same with the clock time
// ("%013.3lf: ", the frame time in seconds of the global clock) before every line.
//
// A file sink starts a fresh file for each run: the constructor deletes any file of its
// name (unless another sink of the process has it open), and the file is opened for appending
// only when the first line arrives, so a run that logs nothing leaves no file and two handles
// on one file keep every line once. Every line is flushed at once, so the file is complete up to
// the last line after a crash. SetFileName moves the sink to another file while running and
// leaves "Creating a new log file at: <name>" as the last line of the old one. A file that
// cannot be created leaves the sink closed with an empty name, and Write returns 0. Log files
// are text files: every "\n" is written as CR LF.
//
// The program log takes an automatic name: the program's name without extension, "_<n>"
// for the n-th concurrently running instance when n is not 1, and ".log". The instance
// number is held (an flock, see InstanceMutex) for as long as the sink keeps that file.
//
// Threads: one mutex per sink covers opening, the stamp, the text and the flush, so lines
// of different threads never interleave and the file is opened once. A thread that faults
// inside Write and reports the fault through the same sink goes on without waiting for
// itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"

class InstanceMutex;

class LogFileSink : public LogSink {
public:
    // The plain variant for a given file name ("Script.log"); deletes any file of that name.
    explicit LogFileSink(const char* fileName);

    // The automatic program-log name (see above); deletes any file of that name. With
    // nameOnly the file lies in the working directory, otherwise beside the executable.
    struct AutomaticName {};
    LogFileSink(AutomaticName, bool nameOnly);

    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override;
    void Flush() override;
    // While no line has been written yet only the stored name changes (true); otherwise the
    // sink switches files at once: an empty name fails, the same name in any letter case
    // keeps the open file, and the result says whether a file is open afterwards.
    bool SetFileName(const char* name) override;
    RefString GetFileName() const override;
    // Whether an error or warning line carries its level's word ("error: ", "warning: ") after
    // the line's prefix, so that a reader of the file can tell them apart. Off by default: the
    // file then holds the text alone.
    void SetLevelMarks(bool on);

    // Whether the first line has not arrived yet.
    bool IsPendingOpen() const;
    bool IsOpen() const;

protected:
    ~LogFileSink() override;

    // What goes before each line; nothing in the plain variant. Called with the lock held.
    virtual void WritePrefix(std::FILE* file);

private:
    bool OpenFile(const char* name);
    void LockSink();
    void UnlockSink();

    mutable std::mutex m_mutex;
    std::atomic<std::int64_t> m_lockOwner{0};
    bool m_reentered = false;
    std::FILE* m_file = nullptr;
    // The file system's name of the open file.
    std::string m_openPath;
    bool m_pendingOpen = true;
    std::atomic<bool> m_levelMarks{false};
    RefString m_fileName;
    std::unique_ptr<InstanceMutex> m_instanceLock;
};

class TimestampedLogFileSink : public LogFileSink {
public:
    using LogFileSink::LogFileSink;

protected:
    ~TimestampedLogFileSink() override = default;
    void WritePrefix(std::FILE* file) override;
};

// The program log's automatic name (for tests and the crash reporter): the program's path
// (nameOnly: its file name only) without extension, "_<n>" when n is not 1, ".log".
RefString MakeProgramLogName(bool nameOnly, std::int32_t instanceNumber);
