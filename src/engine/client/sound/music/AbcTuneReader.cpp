/*
 * Turns the text of an ABC file into an AbcTune, or into a list of the tunes it holds. Characters
 * pass from RawRead through ReadChar to NextToken, and the parse methods look at the tokens with
 * PeekToken and take them with PopToken. ParseTune runs ParseHeader and then ParseBody, which
 * carries key, bar accidentals, velocity and a pending rhythm factor from item to item. The first
 * error sets m_error, and the tune is then given up. ParseTune and ListTunes both read the file
 * forward, so OpenFile has to come before each of them.
 */
#include "engine/client/sound/music/AbcTuneReader.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "core/settings/WideFileUtils.h"
#include "core/string/NameHash.h"
#include "engine/client/sound/music/MusicMessages.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace music {

using K = AbcTokenKind;

StringInfo MusicTextAt(const char* token, std::int32_t line, std::int32_t column)
{
    StringInfo info;
    info.SetTokenAndTable(NameHash(token), kMusicStringTable);
    info.SetIntVariable(NameHash("LINE"), line);
    info.SetIntVariable(NameHash("COLUMN"), column);
    return info;
}

namespace {

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Line ends are whitespace to iswspace too, but they have to stay out here so that they become
// Newline tokens.
bool IsBlank(char16_t c)
{
    return c != 0 && !IsLineEnd(c) && std::iswspace(static_cast<wint_t>(c));
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The natural pitch of a note letter, or -1.
std::int32_t LetterPitch(char16_t c)
{
    switch (c) {
    case u'C': return 60;
    case u'D': return 62;
    case u'E': return 64;
    case u'F': return 65;
    case u'G': return 67;
    case u'A': return 69;
    case u'B': return 71;
    case u'c': return 72;
    case u'd': return 74;
    case u'e': return 76;
    case u'f': return 77;
    case u'g': return 79;
    case u'a': return 81;
    case u'b': return 83;
    default: return -1;
    }
}

char16_t Lower(char16_t c)
{
    return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

// Natural notes shifted, per major tonic pitch class: +1 sharp, -1 flat.
void FillKeyAccidentals(std::int32_t tonic, std::int32_t (&key)[12])
{
    // Indexed by the pitch class of the major tonic, 0 for C to 11 for B. One shift per row is
    // enough, as a signature has sharps or flats but not both: row 2, D major, raises C and F.
    static constexpr struct {
        std::int8_t shift;
        const char* notes;
    } kRows[12] = {{0, ""},       {-1, "DEGAB"}, {1, "CF"},    {-1, "EAB"}, {1, "CDFG"}, {-1, "B"},
                   {1, "CDEFGA"}, {1, "F"},      {-1, "DEAB"}, {1, "CFG"},  {-1, "EB"},  {1, "CDFGA"}};
    // Clearing first keeps a second K: field from adding to the signature of the one before.
    std::fill(std::begin(key), std::end(key), 0);
    for (const char* n = kRows[tonic].notes; *n != 0; ++n)
        key[LetterPitch(static_cast<char16_t>(*n)) % 12] = kRows[tonic].shift;
}

bool IsAccidental(K kind)
{
    return kind == K::Caret || kind == K::Underscore || kind == K::Equals;
}

std::int32_t TextToNumber(const RefWString& text)
{
    // Automatic base, as strtol with base 0: "0x" hexadecimal, a leading 0 octal.
    std::string narrow;
    // A character outside ASCII becomes '?', at which strtoll stops; text that does not begin with
    // a number gives 0.
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text.CStr()[i];
        narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    const long long value = std::strtoll(narrow.c_str(), nullptr, 0);
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

RefWString TrimTitle(const RefWString& text)
{
    RefWString out = text;
    out.Trim(RefWString::FromCString(u" \t\r\n\f"), true, true);
    return out;
}

} // namespace

AbcTuneReader::AbcTuneReader(MusicMessageSink* sink) : m_sink(sink)
{
    // PeekToken returns references into this queue. The parser looks at most three tokens ahead,
    // so with this room the storage does not move and a reference survives a later peek.
    m_queue.reserve(16);
}

AbcTuneReader::~AbcTuneReader()
{
    Reset();
    if (m_file != nullptr) std::fclose(m_file);
}

// --- Characters and tokens ---------------------------------------------------------------

bool AbcTuneReader::OpenFile(const RefWString& path)
{
    if (m_file != nullptr) std::fclose(m_file);
    m_file = WideFileUtils::OpenWideFile(path.CStr(), &m_encoding);
    const char* refusal = nullptr;
    std::uint32_t message = 0;
    if (m_file == nullptr) {
        refusal = "ID_Music_FileNotFound";
        message = kMessageFileNotFound;
    } else if (m_encoding != 0 && m_encoding != WideFileUtils::kMarkerUtf8) {
        refusal = "ID_Music_InvalidEncoding";
        message = kMessageInvalidEncoding;
    }
    if (refusal != nullptr) {
        // A refused file is not read at all.
        if (m_file != nullptr) std::fclose(m_file);
        m_file = nullptr;
        if (m_sink != nullptr) {
            StringInfo info;
            info.SetTokenAndTable(NameHash(refusal), kMusicStringTable);
            info.SetStringVariable(NameHash("FILENAME"), path);
            m_sink->ShowMusicMessage(message, &info);
        }
        return false;
    }
    // Reset leaves this tokeniser state alone. After a tune was cut off by the next one, m_ended
    // therefore stays set until a file is opened again.
    m_line = 1;
    m_column = 1;
    m_queue.clear();
    m_atEnd = false;
    m_hasPushback = false;
    m_ended = false;
    return true;
}

bool AbcTuneReader::OpenFileNarrow(const char* path)
{
    return OpenFile(RefWString::FromAnsi(path));
}

char16_t AbcTuneReader::RawRead()
{
    if (m_hasPushback) {
        m_hasPushback = false;
        return m_pushback;
    }
    if (m_atEnd) return 0;
    const std::int32_t c = WideFileUtils::ReadOneWCHAR(m_file, m_encoding);
    // An undecodable sequence reads as 0 and ends the text like the end of the file.
    if (c <= 0) {
        m_atEnd = true;
        return 0;
    }
    return static_cast<char16_t>(c);
}

// Filters what the tokeniser sees: comments and backslashes vanish, and they count neither in the
// column nor in the recorded text. 0 means the end, or that no file is open.
char16_t AbcTuneReader::ReadChar()
{
    if (m_file == nullptr) return 0;
    for (;;) {
        char16_t c = RawRead();
        if (c == 0) {
            m_current = 0;
            return 0;
        }
        if (c == u'%') {
            // A comment runs to the end of the line; the line end stays in the stream.
            do
                c = RawRead();
            while (c != 0 && !IsLineEnd(c));
            if (c != 0) {
                m_pushback = c;
                m_hasPushback = true;
            }
            continue;
        }
        if (c == u'\\') continue;
        ++m_column;
        m_current = c;
        if (m_recording != nullptr) m_recording->push_back(c);
        return c;
    }
}

// Undoes the last ReadChar, column and recorded text included. There is room for one character, so
// each call needs a ReadChar of its own before it; after the end of the text it does nothing.
void AbcTuneReader::UngetChar()
{
    if (m_file == nullptr || m_current == 0) return;
    m_pushback = m_current;
    m_hasPushback = true;
    --m_column;
    if (m_recording != nullptr && !m_recording->empty()) m_recording->pop_back();
}

void AbcTuneReader::SkipBlanks()
{
    char16_t c;
    do
        c = ReadChar();
    while (IsBlank(c));
    UngetChar();
}

// Cuts the next token and stamps it with its starting position. Marks are matched at their
// longest, and a character that does not fit is pushed back: "|:" gives RepeatStart, "|A" gives
// Bar and leaves the A.
AbcToken AbcTuneReader::NextToken()
{
    AbcToken t;
    t.line = m_line;
    t.column = m_column;
    if (m_ended) {
        t.kind = K::EndOfFile;
        return t;
    }
    // While this points at the token, ReadChar and UngetChar keep its text in step with the
    // characters used. ReadRestOfLine later rebuilds a line from that text.
    m_recording = &t.text;
    const char16_t c = ReadChar();
    auto follow = [this](char16_t want) {
        const char16_t d = ReadChar();
        if (d == want) return true;
        UngetChar();
        return false;
    };
    if (c == 0) {
        t.kind = K::EndOfFile;
    } else if (IsLineEnd(c)) {
        ++m_line;
        m_column = 1;
        t.kind = K::Newline;
    } else if (IsBlank(c)) {
        SkipBlanks();
        t.kind = K::Blank;
    } else if (IsDigit(c)) {
        // Every digit of the run is read; values past the 32-bit range clamp to its limit.
        std::int64_t value = c - u'0';
        char16_t d;
        while (IsDigit(d = ReadChar()))
            value = std::min<std::int64_t>(value * 10 + (d - u'0'), INT32_MAX);
        if (d != 0) UngetChar();
        t.kind = K::Number;
        t.number = static_cast<std::int32_t>(value);
    } else if (std::iswalpha(static_cast<wint_t>(c))) {
        t.kind = K::Letter;
        t.character = c;
    } else {
        switch (c) {
        case u'|': {
            const char16_t d = ReadChar();
            if (d == u'|')
                t.kind = K::DoubleBar;
            else if (d == u'1')
                t.kind = K::BarFirstEnding;
            else if (d == u':')
                t.kind = K::RepeatStart;
            else if (d == u']')
                t.kind = K::ThinThickBar;
            else {
                UngetChar();
                t.kind = K::Bar;
            }
            break;
        }
        case u'[': {
            const char16_t d = ReadChar();
            if (d == u'|')
                t.kind = K::ThickThinBar;
            else if (d == u'1')
                t.kind = K::FirstEnding;
            else if (d == u'2')
                t.kind = K::SecondEnding;
            else {
                UngetChar();
                t.kind = K::OpenBracket;
            }
            break;
        }
        case u':': {
            const char16_t d = ReadChar();
            if (d == u':')
                t.kind = K::DoubleRepeat;
            else if (d == u'|')
                t.kind = follow(u'2') ? K::RepeatEndSecondEnding : K::RepeatEnd;
            else {
                UngetChar();
                t.kind = K::Colon;
            }
            break;
        }
        case u'(': t.kind = K::OpenParen; break;
        case u')': t.kind = K::CloseParen; break;
        case u']': t.kind = K::CloseBracket; break;
        case u'{': t.kind = K::OpenBrace; break;
        case u'}': t.kind = K::CloseBrace; break;
        case u'"': t.kind = K::Quote; break;
        case u'\'': t.kind = K::Apostrophe; break;
        case u'+': t.kind = K::Plus; break;
        case u'#': t.kind = K::Hash; break;
        case u'~': t.kind = K::Tilde; break;
        case u'.': t.kind = K::Dot; break;
        case u',': t.kind = K::Comma; break;
        case u'^': t.kind = K::Caret; break;
        case u'_': t.kind = K::Underscore; break;
        case u'=': t.kind = K::Equals; break;
        case u'/': t.kind = K::Slash; break;
        case u'-': t.kind = K::Minus; break;
        case u'<': t.kind = K::Less; break;
        case u'>': t.kind = K::Greater; break;
        default: t.kind = K::Other; break;
        }
    }
    m_recording = nullptr;
    return t;
}

// Cuts as many tokens as it takes to reach place i. The reference is to a place in the queue, so
// PopToken puts the following token there; code that needs a token after popping it takes a copy.
const AbcToken& AbcTuneReader::PeekToken(std::uint32_t i)
{
    while (m_queue.size() <= i)
        m_queue.push_back(NextToken());
    return m_queue[i];
}

void AbcTuneReader::PopToken()
{
    if (!m_queue.empty()) m_queue.erase(m_queue.begin());
}

// Drops everything through the next line end, first from the queue and then straight from the
// characters. A queued EndOfFile is left in place, so callers that loop on SkipLine have to check
// for it.
void AbcTuneReader::SkipLine()
{
    // A queued line end was counted when it was cut, and tokens of the next line may already
    // be queued behind it: the column then stays as the tokeniser left it.
    while (!m_queue.empty()) {
        const K kind = m_queue.front().kind;
        if (kind == K::EndOfFile) return;
        PopToken();
        if (kind == K::Newline) return;
    }
    if (!m_ended) {
        char16_t c;
        do
            c = ReadChar();
        while (c != 0 && !IsLineEnd(c));
        if (c != 0) ++m_line;
    }
    m_column = 1;
}

void AbcTuneReader::SkipToKind(AbcTokenKind kind)
{
    for (;;) {
        const K next = PeekToken(0).kind;
        if (next == K::EndOfFile) return;
        PopToken();
        if (next == kind) return;
    }
}

// Joins the queued tokens with the characters still unread, because peeking has already cut into
// the line: for "T:My Tune" the M is a token by now. The line end stays behind for SkipLine.
RefWString AbcTuneReader::ReadRestOfLine()
{
    std::u16string text;
    std::size_t used = 0;
    while (used < m_queue.size() && m_queue[used].kind != K::Newline && m_queue[used].kind != K::EndOfFile)
        text += m_queue[used++].text;
    const bool lineEndQueued = used < m_queue.size();
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(used));
    if (!lineEndQueued && !m_ended) {
        for (;;) {
            const char16_t c = ReadChar();
            if (c == 0) break;
            if (IsLineEnd(c)) {
                UngetChar();
                break;
            }
            text.push_back(c);
        }
    }
    RefWString out;
    if (!text.empty()) out.Append(text.c_str(), static_cast<std::uint32_t>(text.size()));
    return out;
}

// --- Parsing -------------------------------------------------------------------------------

void AbcTuneReader::Reset()
{
    m_tune.reset();
    m_tuneFound = false;
    m_error = false;
    m_pendingFactor = 0.0;
    m_wantedIndex = -1;
    m_velocity = 90;
    m_barAccidentals.clear();
}

// Keeps the first error only, so callers can report on their way out: a note out of range inside a
// chord gives its own message, and the chord's later BadChordEnding is swallowed.
void AbcTuneReader::ReportError(const char* token, const AbcToken& at)
{
    if (m_error) return;
    m_error = true;
    if (m_sink != nullptr) {
        const StringInfo info = MusicTextAt(token, at.line, at.column);
        m_sink->ShowMusicMessage(kMessageParseError, &info);
    }
}

// An index of -1 takes the first tune met. Null means failure; unless no file was open, a message
// has then gone to the sink, if there is one.
std::unique_ptr<AbcTune> AbcTuneReader::ParseTune(std::int32_t index)
{
    Reset();
    m_wantedIndex = index;
    m_tune = std::make_unique<AbcTune>();
    if (m_file == nullptr) return nullptr;
    if (!ParseHeader() || m_error) return nullptr;
    if (!ParseBody() || m_error) return nullptr;
    return std::move(m_tune);
}

// Looks at two tokens and does not check that they begin a line, so it also finds fields in the
// middle of music. In "A:|" the colon is part of a RepeatEnd token, which keeps the note A from
// being taken for a field.
bool AbcTuneReader::IsFieldLine()
{
    if (PeekToken(0).kind != K::Letter) return false;
    return PeekToken(1).kind == K::Colon;
}

// Expects the field's letter and colon at the front of the queue. A field parser may leave part of
// its line unread, as SkipLine drops the rest; lineDone tells that ParseTuneNumber has already
// moved past it.
bool AbcTuneReader::HandleField(bool& lineDone)
{
    const char16_t letter = static_cast<char16_t>(std::towupper(static_cast<wint_t>(PeekToken(0).character)));
    PopToken();
    PopToken();
    if (PeekToken(0).kind == K::Blank) PopToken();
    lineDone = false;
    bool ok = true;
    switch (letter) {
    case u'K': ok = ParseKey(); break;
    case u'L': ok = ParseUnitLength(); break;
    case u'M': ok = ParseMeter(); break;
    case u'Q': ok = ParseTempo(); break;
    case u'T': {
        const RefWString title = TrimTitle(ReadRestOfLine());
        if (m_tune->title.IsEmpty()) m_tune->title = title;
        break;
    }
    case u'X': ok = ParseTuneNumber(lineDone); break;
    default: break;
    }
    if (!ok || m_error) return false;
    if (!lineDone) SkipLine();
    return true;
}

// Reads fields until something else comes, skipping empty lines after each. Their order is not
// checked, and ParseItem passes fields met later to the same HandleField.
bool AbcTuneReader::ParseHeader()
{
    for (;;) {
        const bool field = IsFieldLine();
        bool lineDone = false;
        if (field && !HandleField(lineDone)) return false;
        if (m_error) return false;
        while (PeekToken(0).kind == K::Newline)
            PopToken();
        if (!field) return true;
    }
}

// Takes items until ParseItem declines, which is normal at a line end. Only a pass that took
// nothing is an error: in "A Z" the first pass takes the A and the blank, and the second stops at
// the Z at once and reports ExpectedColon.
bool AbcTuneReader::ParseBody()
{
    while (PeekToken(0).kind != K::EndOfFile) {
        bool any = false;
        while (ParseItem())
            any = true;
        if (m_error) return false;
        if (!any) {
            const AbcToken at = PeekToken(0);
            if (at.kind == K::Letter && PeekToken(1).kind != K::Colon)
                ReportError("ID_Music_ExpectedColon", at);
            else
                ReportError("ID_Music_IllegalToken", at);
            return false;
        }
        while (PeekToken(0).kind == K::Newline)
            PopToken();
        // A character without a token of its own after music ends the tune quietly.
        if (PeekToken(0).kind == K::Other) return true;
    }
    return true;
}

bool AbcTuneReader::ParseItem()
{
    switch (PeekToken(0).kind) {
    case K::Blank:
    case K::CloseParen:
    case K::BarFirstEnding:
    case K::RepeatEndSecondEnding:
    case K::FirstEnding:
    case K::SecondEnding: PopToken(); return true;
    case K::Bar:
    case K::DoubleBar:
    case K::ThickThinBar:
    case K::ThinThickBar:
    case K::RepeatEnd:
    case K::RepeatStart:
    case K::DoubleRepeat:
        PopToken();
        // A written accidental lasts until the bar line, so the next bar starts from the key
        // again. Repeat signs do nothing beyond this; no repeat is stored in the tune.
        m_barAccidentals.clear();
        return true;
    case K::OpenParen:
        PopToken();
        // A parenthesis without a number opens a slur, which is ignored like its closing one.
        if (PeekToken(0).kind == K::Number) return ParseTuplet();
        return true;
    case K::Plus: return ParseDynamic();
    case K::EndOfFile:
    case K::Newline: return false;
    default: break;
    }
    if (IsFieldLine()) {
        bool lineDone = false;
        return HandleField(lineDone);
    }
    return ParseElement() && ParseBrokenRhythm();
}

// Appends one note, rest or chord. A quoted text, a group in braces and one decoration may precede
// it, in this order, and are dropped. When no note follows, it returns false without an error, so
// that the caller can choose the message.
bool AbcTuneReader::ParseElement()
{
    if (PeekToken(0).kind == K::Quote) {
        PopToken();
        SkipToKind(K::Quote);
    }
    if (PeekToken(0).kind == K::OpenBrace) {
        PopToken();
        SkipToKind(K::CloseBrace);
    }
    {
        const AbcToken& t = PeekToken(0);
        if (t.kind == K::Tilde || t.kind == K::Dot ||
            (t.kind == K::Letter && (t.character == u'u' || t.character == u'v')))
            PopToken();
    }
    if (PeekToken(0).kind == K::OpenBracket) {
        auto chordOwner = std::make_unique<AbcChord>();
        AbcChord* chord = chordOwner.get();
        m_tune->elements.push_back(std::move(chordOwner));
        PopToken();
        while (PeekToken(0).kind != K::CloseBracket) {
            std::unique_ptr<AbcNote> note = ParseNote();
            if (note == nullptr) {
                ReportError("ID_Music_BadChordEnding", PeekToken(0));
                return false;
            }
            note->velocity = m_velocity;
            // The position is copied now, because Add takes the note and destroys it when its
            // pitch is already in the chord. The limit counts what was kept, so it is the seventh
            // distinct pitch that fails.
            const AbcToken at{K::Letter, 0, -1, note->line, note->column, {}};
            chord->Add(std::move(note));
            if (chord->NoteCount() > kMaxChordNotes) {
                ReportError("ID_Music_TooManyNotesInChord", at);
                return false;
            }
        }
        PopToken();
    } else {
        std::unique_ptr<AbcNote> note = ParseNote();
        if (note == nullptr) return false;
        note->velocity = m_velocity;
        m_tune->elements.push_back(std::move(note));
    }
    if (m_tune->elements.size() > kMaxTuneElements) {
        // This message has no position, so it bypasses ReportError and has to check and set
        // m_error itself.
        if (!m_error && m_sink != nullptr) m_sink->ShowMusicMessage(kMessageTooManyElements, nullptr);
        m_error = true;
        return false;
    }
    return true;
}

// Gives 1/1 when no length is written. After a plain note, "C/" gives 1/2, "C//" gives 1/4 and
// "C3/2" gives 3/2. A zero denominator is refused because ParseNote divides by it.
bool AbcTuneReader::ParseLength(std::int32_t& numerator, std::int32_t& denominator)
{
    numerator = 1;
    denominator = 1;
    if (PeekToken(0).kind == K::Number) {
        numerator = PeekToken(0).number;
        PopToken();
    }
    if (PeekToken(0).kind != K::Slash) return true;
    PopToken();
    if (PeekToken(0).kind == K::Number) {
        denominator = PeekToken(0).number;
        const AbcToken at = PeekToken(0);
        PopToken();
        if (denominator == 0) {
            ReportError("ID_Music_IllegalDuration", at);
            return false;
        }
    } else if (PeekToken(0).kind == K::Slash) {
        PopToken();
        if (numerator == 1) denominator = 4;
    } else if (numerator == 1) {
        denominator = 2;
    }
    return true;
}

// Reads accidentals, letter, octave marks, length and tie, in that order. Null comes back without
// a message only when the front token starts no note; once an accidental was taken, a missing
// letter is an error.
std::unique_ptr<AbcNote> AbcTuneReader::ParseNote()
{
    auto note = std::make_unique<AbcNote>();
    const AbcToken first = PeekToken(0);
    if (first.kind == K::Letter && (first.character == u'z' || first.character == u'x')) {
        PopToken();
        note->rest = true;
        note->line = first.line;
        note->column = first.column;
    } else {
        bool explicitShift = false;
        std::int32_t shift = 0;
        // The signs add up, so "^^" is +2, and "=" sets the shift back to 0.
        for (K kind; IsAccidental(kind = PeekToken(0).kind); PopToken()) {
            explicitShift = true;
            if (kind == K::Caret)
                ++shift;
            else if (kind == K::Underscore)
                --shift;
            else
                shift = 0;
        }
        const AbcToken letter = PeekToken(0);
        const std::int32_t base = letter.kind == K::Letter ? LetterPitch(letter.character) : -1;
        if (base < 0) {
            if (explicitShift) ReportError("ID_Music_IllegalToken", letter);
            return nullptr;
        }
        PopToken();
        std::int32_t natural = base;
        for (K kind; (kind = PeekToken(0).kind) == K::Apostrophe || kind == K::Comma; PopToken())
            natural += kind == K::Apostrophe ? 12 : -12;
        if (explicitShift) {
            // The map is keyed by the natural pitch with its octave. After "^F" (65, shift 1) a
            // plain F in the same bar sounds at 66, while an f at 77 still follows the key. A
            // stored 0 matters too: "=F" cancels the key's sharp for the rest of the bar.
            m_barAccidentals[natural] = shift;
        } else if (auto it = m_barAccidentals.find(natural); it != m_barAccidentals.end()) {
            shift = it->second;
        } else {
            shift = m_tune->keyAccidentals[base % 12];
        }
        note->pitch = natural + shift;
        note->line = letter.line;
        note->column = letter.column;
        // The shifted pitch is what has to lie in 48 to 84: "C," is 60 - 12 = 48 and passes, "_C,"
        // is 47 and does not. Rests skip this test, as their pitch stays 0.
        if (note->pitch < 48) {
            ReportError("ID_Music_NoteTooLow", letter);
            return nullptr;
        }
        if (note->pitch > 84) {
            ReportError("ID_Music_NoteTooHigh", letter);
            return nullptr;
        }
    }
    std::int32_t numerator = 1;
    std::int32_t denominator = 1;
    if (!ParseLength(numerator, denominator)) return nullptr;
    note->length = static_cast<double>(numerator) / denominator;
    // A broken rhythm mark before this note left the factor, and clearing it makes one note alone
    // take it. 0 can stand for none pending, since a real factor is at least 1/8.
    if (m_pendingFactor != 0.0) {
        note->Scale(m_pendingFactor);
        m_pendingFactor = 0.0;
    }
    if (PeekToken(0).kind == K::Minus) {
        PopToken();
        note->tie = true;
    }
    return note;
}

// Returns true when there is no mark. Otherwise it rescales the note just stored and leaves the
// counterpart in m_pendingFactor, which ParseNote applies to the next one.
bool AbcTuneReader::ParseBrokenRhythm()
{
    const AbcToken at = PeekToken(0);
    if (at.kind != K::Greater && at.kind != K::Less) return true;
    int count = 0;
    while (PeekToken(0).kind == at.kind) {
        PopToken();
        ++count;
    }
    if (count > 3) {
        ReportError("ID_Music_IllegalBrokenRhythm", at);
        return false;
    }
    // A chord answers null here, so the mark is accepted only after a single note or rest.
    AbcNote* previous = m_tune->elements.empty() ? nullptr : m_tune->elements.back()->AsSingleNote();
    if (m_pendingFactor != 0.0 || previous == nullptr) {
        ReportError("ID_Music_BadBrokenRhythm", at);
        return false;
    }
    // The two factors sum to 2, so an equal pair keeps its total length: one mark gives 1.5 and
    // 0.5, two give 1.75 and 0.25, three give 1.875 and 0.125.
    const double b = static_cast<double>(1 << count);
    const double longer = (2.0 * b - 1.0) / b;
    const double shorter = 1.0 / b;
    previous->Scale(at.kind == K::Greater ? longer : shorter);
    m_pendingFactor = at.kind == K::Greater ? shorter : longer;
    return true;
}

// Handles "(p:q:r": each of the next r elements is scaled by q / p. A q or r that is left out
// stays 0 and gets a default.
bool AbcTuneReader::ParseTuplet()
{
    const AbcToken pToken = PeekToken(0);
    if (pToken.kind != K::Number) {
        ReportError("ID_Music_ExpectedNumber", pToken);
        return false;
    }
    PopToken();
    const std::int32_t p = pToken.number;
    std::int32_t q = 0;
    std::int32_t r = 0;
    AbcToken qToken = pToken;
    AbcToken rToken = pToken;
    auto takeNumber = [this](std::int32_t& value, AbcToken& at) {
        if (PeekToken(0).kind != K::Number) return;
        at = PeekToken(0);
        value = at.number;
        PopToken();
    };
    if (PeekToken(0).kind == K::Colon) {
        PopToken();
        takeNumber(q, qToken);
        if (PeekToken(0).kind == K::Colon) {
            PopToken();
            takeNumber(r, rToken);
        }
    } else if (PeekToken(0).kind == K::DoubleRepeat) {
        // "(3::2" leaves q out, and the tokeniser has merged the two colons into one DoubleRepeat
        // token.
        PopToken();
        takeNumber(r, rToken);
    }
    auto inRange = [](std::int32_t v) { return v >= 2 && v <= 9; };
    const AbcToken* bad = !inRange(p)               ? &pToken
                          : (q != 0 && !inRange(q)) ? &qToken
                          : (r != 0 && !inRange(r)) ? &rToken
                                                    : nullptr;
    if (bad != nullptr) {
        ReportError("ID_Music_TupletRange", *bad);
        return false;
    }
    // For 5, 7 and 9 the meter decides: 3 when its numerator divides by 3, as in 6/8, and 2
    // otherwise.
    if (q == 0) {
        if (p == 3 || p == 6)
            q = 2;
        else if (p == 2 || p == 4 || p == 8)
            q = 3;
        else
            q = m_tune->meterNumerator % 3 != 0 ? 2 : 3;
    }
    if (r == 0) r = p;
    // The elements must follow one another directly; a blank or a bar line among them is refused.
    // In "(3abc" each note is scaled by 2 / 3, so three fill the time of two.
    for (std::int32_t i = 0; i < r; ++i) {
        if (!ParseElement()) {
            ReportError("ID_Music_NonNoteInTuplet", PeekToken(0));
            return false;
        }
        m_tune->elements.back()->Scale(static_cast<double>(q) / p);
        if (!ParseBrokenRhythm()) return false;
    }
    return true;
}

// Reads a word between plus signs, such as "+mf+", and sets the velocity that later notes and
// rests are given. A word that is not in the table is an error.
bool AbcTuneReader::ParseDynamic()
{
    const AbcToken at = PeekToken(0);
    PopToken();
    std::string word;
    while (PeekToken(0).kind == K::Letter) {
        const char16_t c = Lower(PeekToken(0).character);
        word.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        PopToken();
    }
    if (word.empty()) {
        ReportError("ID_Music_UnrecognizedDecoration", at);
        return false;
    }
    if (PeekToken(0).kind != K::Plus) {
        ReportError("ID_Music_ExpectedPlus", PeekToken(0));
        return false;
    }
    PopToken();
    static constexpr struct {
        const char* word;
        std::int32_t velocity;
    } kDynamics[] = {{"pppp", 30}, {"ppp", 30}, {"pp", 45},  {"p", 60},    {"mp", 75},
                     {"mf", 90},   {"f", 105},  {"ff", 120}, {"fff", 127}, {"ffff", 127}};
    for (const auto& d : kDynamics) {
        if (word == d.word) {
            m_velocity = d.velocity;
            return true;
        }
    }
    ReportError("ID_Music_UnrecognizedDecoration", at);
    return false;
}

bool AbcTuneReader::ParseMeter()
{
    const AbcToken first = PeekToken(0);
    if (first.kind == K::Letter) {
        if (first.character != u'C') {
            ReportError("ID_Music_BadMeter", first);
            return false;
        }
        PopToken();
        // "C" is 4/4 and "C|" is 2/2; the stroke arrives as a Bar token.
        const bool cut = PeekToken(0).kind == K::Bar;
        if (cut) PopToken();
        m_tune->meterNumerator = cut ? 2 : 4;
        m_tune->meterDenominator = cut ? 2 : 4;
    } else {
        if (first.kind != K::Number || PeekToken(1).kind != K::Slash || PeekToken(2).kind != K::Number) {
            ReportError("ID_Music_BadMeter", first);
            return false;
        }
        m_tune->meterNumerator = first.number;
        m_tune->meterDenominator = PeekToken(2).number;
        PopToken();
        PopToken();
        PopToken();
    }
    if (m_tune->meterDenominator != 0) {
        const double ratio = static_cast<double>(m_tune->meterNumerator) / m_tune->meterDenominator;
        // 2/4 is 0.5 and gives sixteenths, 6/8 is 0.75 and gives eighths. ParseUnitLength writes
        // the same value, so whichever of M: and L: is read last decides it.
        m_tune->unitNoteLength = ratio < 0.75 ? 1.0 / 16.0 : 1.0 / 8.0;
    }
    return true;
}

bool AbcTuneReader::ParseUnitLength()
{
    const AbcToken first = PeekToken(0);
    // All three tokens are checked before one is taken, and zero is refused because it is the
    // divisor.
    if (first.kind != K::Number || PeekToken(1).kind != K::Slash || PeekToken(2).kind != K::Number ||
        PeekToken(2).number == 0) {
        ReportError("ID_Music_BadDefaultNoteLength", first);
        return false;
    }
    m_tune->unitNoteLength = static_cast<double>(first.number) / PeekToken(2).number;
    PopToken();
    PopToken();
    PopToken();
    return true;
}

// Takes three forms: "C=120" with an optional length after the C, a bare "120", and "1/4=120". The
// tempo fields are written only once the whole form has matched.
bool AbcTuneReader::ParseTempo()
{
    const AbcToken first = PeekToken(0);
    auto fail = [this, &first] {
        ReportError("ID_Music_BadTempo", first);
        return false;
    };
    if (first.kind == K::Letter) {
        if (first.character != u'C') return fail();
        PopToken();
        std::int32_t numerator = 1;
        std::int32_t denominator = 1;
        if (!ParseLength(numerator, denominator)) return false;
        if (PeekToken(0).kind != K::Equals || PeekToken(1).kind != K::Number) return fail();
        m_tune->tempoBeatNumerator = numerator;
        m_tune->tempoBeatDenominator = denominator;
        m_tune->beatsPerMinute = PeekToken(1).number;
        PopToken();
        PopToken();
        return true;
    }
    if (first.kind != K::Number) return fail();
    PopToken();
    if (PeekToken(0).kind != K::Slash) {
        m_tune->tempoBeatNumerator = 1;
        m_tune->tempoBeatDenominator = 1;
        m_tune->beatsPerMinute = first.number;
        return true;
    }
    PopToken();
    // The first number and the slash are gone by now, so the denominator is at place 0 and the
    // beats are at place 2.
    if (PeekToken(0).kind != K::Number || PeekToken(1).kind != K::Equals || PeekToken(2).kind != K::Number)
        return fail();
    m_tune->tempoBeatNumerator = first.number;
    m_tune->tempoBeatDenominator = PeekToken(0).number;
    m_tune->beatsPerMinute = PeekToken(2).number;
    PopToken();
    PopToken();
    PopToken();
    return true;
}

// Works in two steps: tonic and mode select a row of FillKeyAccidentals, then explicit accidentals
// change single notes. Whatever else is on the line is left for SkipLine.
bool AbcTuneReader::ParseKey()
{
    const AbcToken first = PeekToken(0);
    if (first.kind == K::Letter && first.character == u'H') {
        PopToken();
        const AbcToken& next = PeekToken(0);
        const bool bagpipe = next.kind == K::Letter && (next.character == u'P' || next.character == u'p');
        ReportError(bagpipe ? "ID_Music_UnknownKey" : "ID_Music_BadKey", first);
        return false;
    }
    const std::int32_t letterPitch = first.kind == K::Letter ? LetterPitch(first.character) : -1;
    if (letterPitch < 0) {
        ReportError("ID_Music_BadKey", first);
        return false;
    }
    PopToken();
    std::int32_t tonic = letterPitch;
    if (PeekToken(0).kind == K::Hash) {
        PopToken();
        ++tonic;
    } else if (PeekToken(0).kind == K::Letter && PeekToken(0).character == u'b') {
        PopToken();
        --tonic;
    }
    if (PeekToken(0).kind == K::Blank) PopToken();
    std::int32_t modeOffset = 0;
    // Three letters in a row are taken as a mode and compared without regard to case; the loop
    // below drops the rest of a longer name such as "minor".
    if (PeekToken(0).kind == K::Letter && PeekToken(1).kind == K::Letter && PeekToken(2).kind == K::Letter) {
        const char16_t mode[3] = {Lower(PeekToken(0).character), Lower(PeekToken(1).character),
                                  Lower(PeekToken(2).character)};
        static constexpr struct {
            const char16_t* name;
            std::int32_t offset;
        } kModes[] = {{u"maj", 0}, {u"ion", 0}, {u"min", 9}, {u"aeo", 9}, {u"mix", 7},
                      {u"dor", 2}, {u"phr", 4}, {u"lyd", 5}, {u"loc", 11}};
        const auto* match = std::find_if(std::begin(kModes), std::end(kModes), [&mode](const auto& m) {
            return m.name[0] == mode[0] && m.name[1] == mode[1] && m.name[2] == mode[2];
        });
        if (match == std::end(kModes)) {
            ReportError("ID_Music_UnknownKey", PeekToken(0));
            return false;
        }
        modeOffset = match->offset;
        while (PeekToken(0).kind == K::Letter)
            PopToken();
    }
    // The offset leads back to the major key with the same signature. E minor is 4 - 9 + 24 = 19,
    // and 19 % 12 = 7, the row of G major with its F sharp. Adding 24 keeps the left side of %
    // from going negative.
    FillKeyAccidentals(((tonic % 12) - modeOffset + 24) % 12, m_tune->keyAccidentals);
    for (;;) {
        const std::uint32_t at = PeekToken(0).kind == K::Blank ? 1 : 0;
        const K accidental = PeekToken(at).kind;
        const AbcToken& letter = PeekToken(at + 1);
        const std::int32_t pitch = letter.kind == K::Letter ? LetterPitch(letter.character) : -1;
        if (!IsAccidental(accidental) || pitch < 0) break;
        // In "K:D =c" this clears the sharp that D major put on C, in every octave, because the
        // index is the pitch class.
        m_tune->keyAccidentals[pitch % 12] = accidental == K::Caret ? 1 : accidental == K::Underscore ? -1 : 0;
        for (std::uint32_t i = 0; i < at + 2; ++i)
            PopToken();
    }
    return true;
}

// A second X: field ends the tune, a wanted number starts it, and any other number starts a search
// for the wanted one.
bool AbcTuneReader::ParseTuneNumber(bool& lineDone)
{
    const AbcToken number = PeekToken(0);
    if (number.kind != K::Number) {
        ReportError("ID_Music_ExpectedNumber", number);
        return false;
    }
    if (m_tuneFound) {
        // The next tune begins: nothing more is read for this one.
        m_queue.clear();
        // This token and m_ended make ParseBody stop as at the end of the file, though the file
        // has more text.
        m_queue.push_back(AbcToken{K::EndOfFile, 0, -1, number.line, number.column, {}});
        m_ended = true;
        lineDone = true;
        return true;
    }
    if (m_wantedIndex == -1 || number.number == m_wantedIndex) {
        m_tuneFound = true;
        return true;
    }
    // From here the lines of other tunes are looked at only for X: fields, so mistakes in their
    // music raise no error.
    SkipLine();
    lineDone = true;
    for (;;) {
        const AbcToken next = PeekToken(0);
        if (next.kind == K::EndOfFile) {
            ReportError("ID_Music_TuneIndexNotFound", next);
            return false;
        }
        const bool isX = next.kind == K::Letter && (next.character == u'X' || next.character == u'x') &&
                         PeekToken(1).kind == K::Colon;
        if (isX) {
            PopToken();
            PopToken();
            if (PeekToken(0).kind == K::Blank) PopToken();
            const std::int32_t value = TextToNumber(ReadRestOfLine());
            // ReadRestOfLine stopped before the line end, which still has to go.
            SkipLine();
            if (value == m_wantedIndex) {
                m_tuneFound = true;
                return true;
            }
            continue;
        }
        SkipLine();
    }
}

// Appends an entry for each X: field, made at its first title or, when none comes, with an empty
// title at the next X: or the end. The lines X:1, T:A, X:2 give {1, A} and {2, empty}. A title
// before the first X: is listed under -1.
void AbcTuneReader::ListTunes(std::vector<TuneListEntry>& list)
{
    Reset();
    bool pending = false;
    bool titled = false;
    std::int32_t number = -1;
    while (PeekToken(0).kind != K::EndOfFile) {
        if (!IsFieldLine()) {
            SkipLine();
            continue;
        }
        const char16_t letter = static_cast<char16_t>(std::towupper(static_cast<wint_t>(PeekToken(0).character)));
        PopToken();
        PopToken();
        if (PeekToken(0).kind == K::Blank) PopToken();
        if (letter == u'X') {
            if (pending && !titled) list.push_back({number, RefWString()});
            number = TextToNumber(ReadRestOfLine());
            pending = true;
            titled = false;
        } else if (letter == u'T' && !titled) {
            list.push_back({pending ? number : -1, TrimTitle(ReadRestOfLine())});
            titled = true;
        }
        SkipLine();
    }
    // The last tune has no X: field after it to trigger its entry.
    if (pending && !titled) list.push_back({number, RefWString()});
}

} // namespace music
