// Reads one player-written ABC file: checks its encoding, reads it one UTF-16 unit at a time
// with comments and backslashes dropped, cuts it into tokens with their line and column, and
// parses one tune (or lists the tunes) from them. Errors go to the message sink once, with the
// place they were found; the parse then returns nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/sound/music/AbcTune.h"

namespace music {

class MusicMessageSink;

enum class AbcTokenKind : std::uint8_t {
    Other,
    EndOfFile,
    Newline,
    Blank,
    Letter,
    Number,
    Bar,
    BarFirstEnding,
    Colon,
    DoubleBar,
    ThickThinBar,
    ThinThickBar,
    RepeatEnd,
    RepeatStart,
    DoubleRepeat,
    RepeatEndSecondEnding,
    FirstEnding,
    SecondEnding,
    OpenParen,
    CloseParen,
    OpenBracket,
    CloseBracket,
    OpenBrace,
    CloseBrace,
    Quote,
    Apostrophe,
    Plus,
    Hash,
    Tilde,
    Dot,
    Comma,
    Caret,
    Underscore,
    Equals,
    Slash,
    Minus,
    Less,
    Greater,
};

struct AbcToken {
    AbcTokenKind kind = AbcTokenKind::Other;
    char16_t character = 0; // the letter of a letter token
    std::int32_t number = -1;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::u16string text; // the characters it was cut from, for field values
};

class AbcTuneReader {
public:
    explicit AbcTuneReader(MusicMessageSink* sink = nullptr);
    ~AbcTuneReader();
    AbcTuneReader(const AbcTuneReader&) = delete;
    AbcTuneReader& operator=(const AbcTuneReader&) = delete;

    bool OpenFile(const RefWString& path);
    bool OpenFileNarrow(const char* path);
    std::uint32_t Encoding() const { return m_encoding; }

    char16_t ReadChar();
    void UngetChar();
    void SkipBlanks();
    AbcToken NextToken();
    const AbcToken& PeekToken(std::uint32_t i);
    void PopToken();
    void SkipLine();
    void SkipToKind(AbcTokenKind kind);
    RefWString ReadRestOfLine();

    // The tune with the given X: number (-1: the first), or null after an error.
    std::unique_ptr<AbcTune> ParseTune(std::int32_t index);
    void ListTunes(std::vector<TuneListEntry>& list);

private:
    void Reset();
    void ReportError(const char* token, const AbcToken& at);
    bool IsFieldLine();
    bool HandleField(bool& lineDone);
    bool ParseHeader();
    bool ParseBody();
    bool ParseItem();
    bool ParseElement();
    std::unique_ptr<AbcNote> ParseNote();
    bool ParseLength(std::int32_t& numerator, std::int32_t& denominator);
    bool ParseBrokenRhythm();
    bool ParseTuplet();
    bool ParseDynamic();
    bool ParseMeter();
    bool ParseUnitLength();
    bool ParseTempo();
    bool ParseKey();
    bool ParseTuneNumber(bool& lineDone);
    char16_t RawRead();

    MusicMessageSink* m_sink;
    std::FILE* m_file = nullptr;
    std::uint32_t m_encoding = 0;
    char16_t m_current = 0;
    bool m_atEnd = false;
    bool m_hasPushback = false;
    char16_t m_pushback = 0;
    bool m_ended = false; // the tune was closed by the next X: line
    std::vector<AbcToken> m_queue;
    std::u16string* m_recording = nullptr;
    std::int32_t m_line = 0;
    std::int32_t m_column = 0;

    std::int32_t m_wantedIndex = -1;
    bool m_tuneFound = false;
    bool m_error = false;
    std::unique_ptr<AbcTune> m_tune;
    double m_pendingFactor = 0.0;
    std::int32_t m_velocity = 90;
    std::unordered_map<std::int32_t, std::int32_t> m_barAccidentals;
};

} // namespace music
