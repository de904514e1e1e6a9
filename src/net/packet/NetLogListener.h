// NetLogListener: a log output that takes the lines other threads write on the network log
// channels and hands them to a target.
//
// A network manager makes one when it is constructed; it remembers the constructing thread
// and passes on only lines written by other threads (the network thread's), answering 1
// when its target took the line and 2 when it did not, had no target, or holds no thread.
//
// Where the lines go: attaching an output to a log channel takes the channel's lines away
// from the default outputs (the program log file and standard error). So that attaching
// diverts nothing, the network channels also get an output that hands every line on to the
// default channel's outputs, once for the whole process however many managers listen; every
// line therefore still reaches them, and the target sees the other threads' lines besides.
// The target is what the program installs (SetProcessTarget, for example a console);
// without one the listener answers 2 and the default outputs alone write the lines.
//
// Write may run on any thread; attach and detach take a process-wide lock.
#pragma once

#include <cstdint>

#include "core/log/LogSystem.h"

// The network log channels the listener watches.
inline constexpr std::uint32_t kNetLogChannelA = 0x04CD5E1B;
inline constexpr std::uint32_t kNetLogChannelB = 0x0E7F1502;

class NetLogListener final : public LogSink {
public:
    // Remembers the calling thread.
    NetLogListener();

    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override;

    // Attaches to the network channels of the process-wide LogSystem (nothing without one).
    void Attach();
    void Detach();
    bool IsAttached() const { return m_sinkIds[0] >= 0 || m_sinkIds[1] >= 0; }

    // Tests: forget the constructing thread (the listener then answers 2), or take another.
    void SetOwnerThread(std::uint32_t threadId) { m_ownerThread = threadId; }

    // The target of every listener of the process (one reference taken; null removes it).
    static void SetProcessTarget(LogSink* target);

private:
    ~NetLogListener() override;

    std::uint32_t m_ownerThread;
    std::int32_t m_sinkIds[2] = {-1, -1};
};
