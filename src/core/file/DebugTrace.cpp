/*
 * An atomic pointer holds the installed sink. DebugTrace loads it once, so the null test and the
 * call use the same sink, and a text that fails to format is dropped.
 */
#include "core/file/DebugTrace.h"

#include <atomic>
#include <cstdarg>
#include <string>

#include "platform/crt/Format.h"

namespace {
std::atomic<DebugTraceSink> g_debugTraceSink{nullptr};
}

void SetDebugTraceSink(DebugTraceSink sink)
{
    g_debugTraceSink.store(sink);
}

void DebugTrace(const char* format, ...)
{
    const DebugTraceSink sink = g_debugTraceSink.load();
    if (sink == nullptr || format == nullptr) return;
    va_list args;
    va_start(args, format);
    bool ok = false;
    const std::string text = platform::MsFormatToStringV(format, args, &ok);
    va_end(args);
    if (ok) sink(text.c_str());
}
