// A log sink that keeps every line it receives, for tests of code that logs.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/log/LogSystem.h"

namespace testsupport {

class CapturingLogSink final : public LogSink {
public:
    struct Line {
        std::int32_t level;
        std::uint32_t channel;
        std::string text;
    };

    // result: what Write answers (1 written, 0 not).
    explicit CapturingLogSink(std::int32_t result = 1) : m_result(result) {}

    // The line is stored before the result is returned, so a sink built with 0 still records the
    // lines it reports as not written. text must not be null, since it becomes a std::string.
    std::int32_t Write(std::int32_t level, std::uint32_t channel, const char* text) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.push_back({level, channel, text});
        return m_result;
    }

    // Returns a copy made under the lock, so a test can walk through it while other threads still
    // write.
    std::vector<Line> Lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    std::vector<std::string> Texts() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> texts;
        for (const Line& line : m_lines)
            texts.push_back(line.text);
        return texts;
    }
    std::size_t Count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines.size();
    }
    void ClearLines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }

private:
    // Private, so the sink can't be a local variable or be deleted directly; its reference count
    // ends its life.
    ~CapturingLogSink() override = default;

    mutable std::mutex m_lock;
    std::vector<Line> m_lines;
    std::int32_t m_result;
};

// Holds one reference and drops it at scope end.
template <class T> class SinkRef {
public:
    // Takes over the reference that a new sink starts with and adds none.
    explicit SinkRef(T* sink) : m_sink(sink) {}
    ~SinkRef()
    {
        if (m_sink != nullptr) m_sink->Release();
    }
    // A copy would release the same reference twice.
    SinkRef(const SinkRef&) = delete;
    SinkRef& operator=(const SinkRef&) = delete;
    T* operator->() const { return m_sink; }
    T* get() const { return m_sink; }

private:
    T* m_sink;
};

} // namespace testsupport
