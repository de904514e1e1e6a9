// Coloured console output with ANSI select-graphic-rendition sequences ("ESC[1;31m").
//
// The text printed by PrintWithAnsiSequences may carry colour sequences. When standard
// output is a terminal they pass straight through to it; otherwise (a pipe, a file) they
// are stripped, so logs never hold escape codes. Either way ConsoleColour keeps the colour
// state in the Windows console-attribute bits the rest of the program speaks (foreground in
// bits 0-3, background in bits 4-7), so a sequence means the same thing everywhere. Every
// character outside valid sequences is printed exactly once, in order; an escape character
// that starts no valid sequence is printed as text.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr std::uint16_t FOREGROUND_BLUE = 0x0001;
constexpr std::uint16_t FOREGROUND_GREEN = 0x0002;
constexpr std::uint16_t FOREGROUND_RED = 0x0004;
constexpr std::uint16_t FOREGROUND_INTENSITY = 0x0008;
constexpr std::uint16_t BACKGROUND_BLUE = 0x0010;
constexpr std::uint16_t BACKGROUND_GREEN = 0x0020;
constexpr std::uint16_t BACKGROUND_RED = 0x0040;
constexpr std::uint16_t BACKGROUND_INTENSITY = 0x0080;

// Parameters one sequence may carry; a longer sequence is not valid (and printed as text).
constexpr int kMaxAnsiParameters = 16;

class ConsoleColour {
public:
    // The process-wide instance, set up on first use from standard output.
    static ConsoleColour& Get();
    // Tests: start again as if first used, writing to out, which counts as a terminal or not.
    static void ResetForTest(std::FILE* out, bool terminal);

    void SetForeground(std::uint16_t attributes);
    void SetBackground(std::uint16_t attributes);
    // Back to the attributes found at start.
    void Reset();

    std::uint16_t GetCurrent() const { return m_current; }
    std::uint16_t GetSaved() const { return m_saved; }
    bool IsTerminal() const { return m_terminal; }
    std::FILE* GetOutput() const { return m_out; }

private:
    ConsoleColour(std::FILE* out, bool terminal);

    std::FILE* m_out;
    bool m_terminal;
    // On a terminal the colours at start are taken as light grey on black (there is no way
    // to ask); without one, FOREGROUND_INTENSITY, as the original kept it.
    std::uint16_t m_saved;
    std::uint16_t m_current;
};

// The length of the valid sequence at text (ESC "[" numbers separated by ";" "m"), applied
// to ConsoleColour; 0 when text does not start one.
int ApplyAnsiSequence(const char* text);
// Prints text (see above); returns the number of characters printed outside sequences.
int PrintWithAnsiSequences(const char* text);
// Formats (Microsoft dialect; UTF-16 arguments fall back to UTF-8) and prints; the count
// printed, or the negative result of a format that could not be printed.
int PrintColouredFormat(const char* format, ...);
