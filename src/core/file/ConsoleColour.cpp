/*
 * Interprets ANSI colour sequences embedded in text and tracks the console attributes they lead
 * to. PrintColouredFormat formats the text, PrintWithAnsiSequences splits it into plain runs and
 * sequences, and ApplyAnsiSequence parses one sequence and updates the shared ConsoleColour
 * object. On a terminal an accepted sequence is also written through unchanged; elsewhere it is
 * dropped from the output, though the tracked attributes still change.
 */
#include "core/file/ConsoleColour.h"

#include <climits>
#include <cstdarg>
#include <memory>

#include <unistd.h>

#include "core/string/RefString.h"

namespace consolecolour_detail {

constexpr char kEscape = '\x1B';

std::unique_ptr<ConsoleColour>& Instance()
{
    static std::unique_ptr<ConsoleColour> instance;
    return instance;
}

// ANSI colour index bits (0 red, 1 green, 2 blue) as console foreground bits.
std::uint16_t ColourBits(int index)
{
    // Index 3, which comes from parameter 33 or 43, gives red plus green.
    std::uint16_t bits = 0;
    if (index & 1) bits |= FOREGROUND_RED;
    if (index & 2) bits |= FOREGROUND_GREEN;
    if (index & 4) bits |= FOREGROUND_BLUE;
    return bits;
}

// One parameter as "%d" reads it (white space, sign, digits), saturated at the int range.
bool ReadNumber(const char*& p, int& value)
{
    const char* q = p;
    while (*q == ' ' || *q == '\t' || *q == '\n' || *q == '\r' || *q == '\f' || *q == '\v')
        ++q;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (*q < '0' || *q > '9') return false;
    long long v = 0;
    while (*q >= '0' && *q <= '9') {
        // Accumulation stops once v reaches INT_MAX, so it cannot overflow a long long, while the
        // remaining digits are still consumed.
        if (v < INT_MAX) v = v * 10 + (*q - '0');
        ++q;
    }
    if (v > INT_MAX) v = INT_MAX;
    value = static_cast<int>(negative ? -v : v);
    p = q;
    return true;
}

void ApplyParameters(ConsoleColour& console, const int* numbers, int count)
{
    // A lone code acts at once. In a longer list 0 and 1 only mark the next colour, and 4, 22 and
    // 24 have no effect.
    if (count == 1) {
        switch (numbers[0]) {
        case 0: console.Reset(); return;
        case 1:
        case 4: console.SetForeground(console.GetCurrent() | FOREGROUND_INTENSITY); return;
        case 22:
        case 24: console.SetForeground(console.GetCurrent() & ~FOREGROUND_INTENSITY); return;
        default: break;
        }
    }
    // The next colour consumes both marks, clear first and then set, so "0;1;31" ends as red with
    // intensity. With no colour after them the marks are lost: "0;1" changes nothing.
    bool clearMark = false;
    bool setMark = false;
    for (int i = 0; i < count; ++i) {
        const int n = numbers[i];
        if (n == 0) {
            clearMark = true;
        } else if (n == 1) {
            setMark = true;
        } else if (n >= 30 && n <= 37) {
            std::uint16_t fg =
                static_cast<std::uint16_t>((console.GetCurrent() & FOREGROUND_INTENSITY) | ColourBits(n - 30));
            if (clearMark) fg &= ~FOREGROUND_INTENSITY;
            if (setMark) fg |= FOREGROUND_INTENSITY;
            clearMark = setMark = false;
            console.SetForeground(fg);
        } else if (n >= 40 && n <= 47) {
            // The shift moves the foreground colour bits into the background half of the
            // attributes, the part SetBackground takes over.
            std::uint16_t bg =
                static_cast<std::uint16_t>((console.GetCurrent() & BACKGROUND_INTENSITY) | (ColourBits(n - 40) << 4));
            if (clearMark) bg &= ~BACKGROUND_INTENSITY;
            if (setMark) bg |= BACKGROUND_INTENSITY;
            clearMark = setMark = false;
            console.SetBackground(bg);
        }
    }
}

} // namespace consolecolour_detail

using namespace consolecolour_detail;

// The starting attributes, which Reset returns to, are all three colours on a terminal and
// intensity alone otherwise.
ConsoleColour::ConsoleColour(std::FILE* out, bool terminal)
    : m_out(out), m_terminal(terminal),
      m_saved(terminal ? static_cast<std::uint16_t>(FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE)
                       : FOREGROUND_INTENSITY),
      m_current(m_saved)
{
}

ConsoleColour& ConsoleColour::Get()
{
    std::unique_ptr<ConsoleColour>& instance = Instance();
    if (!instance) instance.reset(new ConsoleColour(stdout, isatty(fileno(stdout)) == 1));
    return *instance;
}

// Destroys the object used so far, so a reference from an earlier Get must not be used after this.
void ConsoleColour::ResetForTest(std::FILE* out, bool terminal)
{
    Instance().reset(new ConsoleColour(out, terminal));
}

void ConsoleColour::SetForeground(std::uint16_t attributes)
{
    // Only the low four bits are replaced, so callers may pass a complete attribute value without
    // disturbing the background.
    m_current = static_cast<std::uint16_t>((m_current & ~0x0Fu) | (attributes & 0x0Fu));
}

void ConsoleColour::SetBackground(std::uint16_t attributes)
{
    m_current = static_cast<std::uint16_t>((m_current & ~0xF0u) | (attributes & 0xF0u));
}

void ConsoleColour::Reset()
{
    m_current = m_saved;
}

// Returns the number of characters the sequence takes, or 0 with no attribute changed when it is
// not accepted. ESC followed by "[1;31m" gives 7; ESC followed by "[m" gives 0, because a number
// is required.
int ApplyAnsiSequence(const char* text)
{
    if (text == nullptr || text[0] != kEscape || text[1] != '[') return 0;
    const char* p = text + 2;
    int numbers[kMaxAnsiParameters];
    int count = 0;
    for (;;) {
        int value = 0;
        // The count is tested before the store, so one parameter too many refuses the whole
        // sequence instead of writing past the array.
        if (!ReadNumber(p, value) || count == kMaxAnsiParameters) return 0;
        numbers[count++] = value;
        if (*p == ';') {
            ++p;
            continue;
        }
        if (*p == 'm') break;
        return 0;
    }
    ApplyParameters(ConsoleColour::Get(), numbers, count);
    return static_cast<int>(p + 1 - text);
}

int PrintWithAnsiSequences(const char* text)
{
    if (text == nullptr) return 0;
    ConsoleColour& console = ConsoleColour::Get();
    std::FILE* out = console.GetOutput();
    int printed = 0;
    const char* run = text;
    const char* p = text;
    while (*p != '\0') {
        if (*p != kEscape) {
            ++p;
            continue;
        }
        const int length = ApplyAnsiSequence(p);
        if (length == 0) {
            ++p; // printed with the run it starts
            continue;
        }
        // The text before the sequence goes out first, so that on a terminal it still appears in
        // the old colour.
        if (p > run) {
            std::fwrite(run, 1, static_cast<std::size_t>(p - run), out);
            printed += static_cast<int>(p - run);
        }
        if (console.IsTerminal()) std::fwrite(p, 1, static_cast<std::size_t>(length), out);
        p += length;
        run = p;
    }
    if (p > run) {
        std::fwrite(run, 1, static_cast<std::size_t>(p - run), out);
        printed += static_cast<int>(p - run);
    }
    // Counts plain text only, so the result is the same whether or not the sequences were written
    // to a terminal.
    return printed;
}

int PrintColouredFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RefString text;
    const int result = text.FormatV(format, args, 65001);
    va_end(args);
    // A formatting failure is passed on as it came, and nothing is printed.
    if (result < 0) return result;
    return PrintWithAnsiSequences(text.CStr());
}
