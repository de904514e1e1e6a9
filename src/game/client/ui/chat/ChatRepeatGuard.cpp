/*
 * Counts repeats of the last typed character and answers each keystroke with a verdict.
 */
#include "game/client/ui/chat/ChatRepeatGuard.h"

namespace chatui {

ChatRepeatGuard::Verdict ChatRepeatGuard::Type(char16_t c, double now, std::u16string_view beforeCaret)
{
    if (c <= 30 || c == 127) return {};
    if (c != m_char) {
        m_char = c;
        m_runStart = -1.0;
        m_count = 0;
        return {};
    }
    ++m_count;
    if (m_runStart == -1.0) {
        m_runStart = now;
        return {};
    }
    // The second starts at a run's second character, whose count is 1, so the twelfth has 11 and
    // is the first above kLimit.
    if (now - m_runStart >= 1.0 || m_count <= static_cast<std::uint32_t>(kLimit)) return {};
    Verdict verdict;
    verdict.swallow = true;
    for (std::size_t i = beforeCaret.size(); i > 0 && verdict.deleteBefore < m_count && beforeCaret[i - 1] == c; --i)
        ++verdict.deleteBefore;
    m_char = 0;
    m_runStart = now;
    return verdict;
}

} // namespace chatui
