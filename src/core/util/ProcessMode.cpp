/*
 * Holds one process-wide word, 0 until set; relaxed access keeps each read whole but orders no
 * other memory.
 */
#include "core/util/ProcessMode.h"

#include <atomic>

namespace process_mode_detail {
std::atomic<std::uint32_t> g_processMode{0};
} // namespace process_mode_detail

std::uint32_t GetProcessModeWord() noexcept
{
    return process_mode_detail::g_processMode.load(std::memory_order_relaxed);
}

void SetProcessModeWord(std::uint32_t word) noexcept
{
    process_mode_detail::g_processMode.store(word, std::memory_order_relaxed);
}
