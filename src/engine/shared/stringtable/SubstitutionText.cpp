/*
 * Turns text pieces and variable values into one string whose choices agree with the flags of the
 * variables. Render joins the pieces and values, then Parse runs a table-driven shift-reduce
 * automaton on the tokens of NextToken. Its reductions build a flat list of literals, variables,
 * directives and choice blocks under m_root, each block holding its alternatives as children, and
 * RenderTree walks that list to write the output. The lexer reads characters differently inside a
 * block, so the parser must open and close blocks before it fetches the next token. Problems are
 * kept in m_error, and a nonzero code stops the rendering.
 */
#include "engine/shared/stringtable/SubstitutionText.h"

#include <climits>

#include "engine/shared/stringtable/LanguageGrammar.h"
#include "engine/shared/stringtable/NameFlags.h"
#include "platform/crt/Utf16.h"

namespace substitution_detail {

// Stands before and after each value in the joined input. NextToken takes everything up to the
// next marker as the value, so braces or carets within it are not read as operators.
constexpr char16_t kMarker = 0x0001;

// Terminal symbols of the automaton.
enum Terminal : int {
    kEnd,
    kLit,
    kVar,
    kVarId,
    kLabel,
    kDirective,
    kCaret,
    kAt,
    kOpen,
    kBar,
    kClose,
    kUndefined,
};

// Nonterminals.
enum NonTerminal : int {
    kText,
    kItems,
    kItem,
    kVariable,
    kOpenBlock,
    kChoice,
    kOpenNumbered,
    kDirectiveNt,
    kAlternatives,
    kAlternative,
    kLiteral,
    kLabelNt,
};

// A reduction removes length entries from the stack and puts one for lhs in their place. Rule 18
// takes off five: the id, the opening brace, the empty kOpenNumbered, the alternatives and the
// closing brace.
struct Rule {
    int lhs;
    int length;
};

// Rules 1..25 of the grammar (index 0 unused).
constexpr Rule kRules[26] = {
    {0, 0},
    {kText, 0},         {kText, 1},         {kItems, 1},         {kItems, 2},         {kItem, 1},
    {kItem, 1},         {kItem, 1},         {kItem, 1},          {kVariable, 2},      {kVariable, 3},
    {kVariable, 3},     {kVariable, 1},     {kVariable, 2},      {kVariable, 2},      {kOpenBlock, 0},
    {kChoice, 4},       {kOpenNumbered, 0}, {kChoice, 5},        {kDirectiveNt, 1},   {kAlternatives, 1},
    {kAlternatives, 3}, {kAlternative, 1},  {kAlternative, 2},   {kLiteral, 1},       {kLabelNt, 1},
};

// States that reduce without looking ahead (0 = none).
int DefaultReduction(int state)
{
    // Each state listed allows one reduction whatever comes next, so Parse performs it before
    // reading a token. States 6 and 18 depend on this: a { was just shifted, and rules 15 and 17
    // must open the block before the lexer meets its first alternative. States 30 and 34 likewise
    // close the block before the text behind } is read.
    switch (state) {
    case 1: return 24;
    case 2: return 12;
    case 6: return 15;
    case 7: return 19;
    case 10: return 3;
    case 11: return 5;
    case 12: return 6;
    case 13: return 7;
    case 14: return 8;
    case 15: return 9;
    case 18: return 17;
    case 19: return 13;
    case 20: return 14;
    case 22: return 4;
    case 23: return 10;
    case 24: return 11;
    case 30: return 16;
    case 32: return 25;
    case 33: return 23;
    case 34: return 18;
    case 35: return 21;
    default: return 0;
    }
}

// Must stay above the highest state number, 35, or it would be taken for a shift. 0 is free for
// errors because no shift leads back to state 0 and rule numbers start at 1.
constexpr int kAccept = 1000;
constexpr int kError = 0;

// Positive: shift to that state; negative: reduce by that rule; kAccept; kError.
int ActionFor(int state, int symbol)
{
    switch (state) {
    case 0:
    case 9:
        switch (symbol) {
        case kLit: return 1;
        case kVar: return 2;
        case kVarId: return 3;
        case kCaret: return 4;
        case kAt: return 5;
        case kOpen: return 6;
        case kDirective: return 7;
        // Empty input is valid: state 0 reduces it to an empty text by rule 1, while state 9,
        // which has items behind it, uses rule 2.
        case kEnd: return state == 0 ? -1 : -2;
        default: return kError;
        }
    case 3:
        switch (symbol) {
        case kVar: return 15;
        case kCaret: return 16;
        case kAt: return 17;
        case kOpen: return 18;
        default: return kError;
        }
    case 4: return symbol == kVar ? 19 : kError;
    case 5: return symbol == kVar ? 20 : kError;
    case 8: return symbol == kEnd ? kAccept : kError;
    case 16: return symbol == kVar ? 23 : kError;
    case 17: return symbol == kVar ? 24 : kError;
    case 21:
    case 25:
    // An alternative has to begin with literal text, so {|x} is a parse error, and so is a
    // variable inside a block.
    case 31: return symbol == kLit ? 1 : kError;
    case 26: return symbol == kClose ? 30 : kError;
    case 29: return symbol == kClose ? 34 : kError;
    case 27:
        if (symbol == kBar) return 31;
        // The list is right-recursive and is reduced from its last alternative backwards once }
        // arrives. The nodes still stand in source order, because rule 24 has added each literal
        // as it was read.
        return symbol == kClose ? -20 : kError;
    case 28:
        if (symbol == kLabel) return 32;
        return (symbol == kBar || symbol == kClose) ? -22 : kError;
    default: return kError;
    }
}

int GotoFor(int state, int nonTerminal)
{
    switch (nonTerminal) {
    case kText: return 8;
    case kItems: return 9;
    case kItem: return state == 9 ? 22 : 10;
    case kLiteral:
        // At the top level a literal is a complete item; within a block it leads to state 28,
        // where a label may follow.
        if (state == 0 || state == 9) return 11;
        return 28;
    case kVariable: return 12;
    case kChoice: return 13;
    case kDirectiveNt: return 14;
    case kOpenBlock: return 21;
    case kOpenNumbered: return 25;
    case kAlternatives:
        // The state below the list tells how it ends: 21 is a plain block (rule 16), 25 a numbered
        // one (rule 18), and after a bar the list is merged into the longer one by rule 21.
        if (state == 21) return 26;
        if (state == 25) return 29;
        return 35;
    case kAlternative: return 27;
    case kLabelNt: return 33;
    default: return -1;
    }
}

int TerminalOf(int token)
{
    if (token <= 0) return kEnd;
    switch (token) {
    case kTokenLiteral: return kLit;
    case kTokenVariable: return kVar;
    case kTokenVariableId: return kVarId;
    case kTokenChoiceLabel: return kLabel;
    case kTokenDirective: return kDirective;
    case '^': return kCaret;
    case '@': return kAt;
    case '{': return kOpen;
    case '|': return kBar;
    case '}': return kClose;
    // No state has an action for this symbol, so it ends in a parse error.
    default: return kUndefined;
    }
}

// Base-10 value of text as wcstol with a 32-bit long (clamped on overflow). valid: the
// whole text is white space, a sign and digits with at least one digit.
std::int32_t ParseLong(const char16_t* s, std::uint32_t n, bool& valid, bool& anyDigit)
{
    std::uint32_t i = 0;
    while (i < n && platform::IsSpaceW(s[i])) ++i;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    std::int64_t value = 0;
    anyDigit = false;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        anyDigit = true;
        // Stops accumulating once the value reaches 2^32, which keeps the 64-bit value from
        // overflowing on long input; the remaining digits are still consumed so that valid comes
        // out right. 99999999999 stops at 9999999999 and is clamped to INT32_MAX.
        if (value < 0x100000000LL) value = value * 10 + (s[i] - u'0');
        ++i;
    }
    // "12" is valid; "12 coins" returns 12 as well, but with valid false.
    valid = anyDigit && i == n;
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

std::int32_t IdOf(const RefWString& value)
{
    bool valid = false;
    bool anyDigit = false;
    return ParseLong(value.CStr(), value.Length(), valid, anyDigit);
}

bool IsBlankOrTab(char16_t c) { return c == u' ' || c == u'\t'; }

bool IsCaseSkipped(char16_t c)
{
    return platform::IsSpaceW(c) || platform::IsPunctW(c) || c == 0x00BF || c == 0x00A1;
}

// These characters halt the skipping in CapitalizeFirstLetter although they may count as
// punctuation. Since they have no upper case, a text such as "/sword" comes back unchanged,
// whereas "(sword)" becomes "(Sword)".
bool IsNameFormEnd(char16_t c) { return c == u'\\' || c == u'/' || c == u'@'; }

} // namespace substitution_detail

using namespace substitution_detail;

void SubstitutionNode::ClearChildren()
{
    kind = kNodeCleared;
    children.clear();
}

SubstitutionText::SubstitutionText() = default;
SubstitutionText::~SubstitutionText() = default;

// --- Escaping --------------------------------------------------------------------------

char16_t SubstitutionText::EscapeCode(char16_t c)
{
    switch (c) {
    case u'\t': return u't';
    case u'\n': return u'n';
    case u'\r': return u'r';
    case u'"': return u'q';
    default: return IsSubstitutionSpecialChar(c) ? c : 0;
    }
}

char16_t SubstitutionText::UnescapeCode(char16_t c)
{
    switch (c) {
    case u't': return u'\t';
    case u'n': return u'\n';
    case u'r': return u'\r';
    case u'q': return u'"';
    default: return IsSubstitutionSpecialChar(c) ? c : 0;
    }
}

RefWString SubstitutionText::Escape(const RefWString& text)
{
    const std::uint32_t n = text.Length();
    // Counts the characters to be escaped first, so that the buffer can be sized exactly and a
    // text without any is returned as it is.
    std::uint32_t extra = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        if (EscapeCode(text[i]) != 0) ++extra;
    if (extra == 0) return text;
    RefWString out;
    if (!out.PrepareBuffer(n + extra)) return text;
    char16_t* w = out.GetBuffer();
    for (std::uint32_t i = 0; i < n; ++i) {
        const char16_t code = EscapeCode(text[i]);
        if (code != 0) {
            *w++ = u'\\';
            *w++ = code;
        } else {
            *w++ = text[i];
        }
    }
    // The length word includes the terminator, hence the + 1. The three characters a"b become the
    // four characters a\qb, and the word is 5.
    out.SetLengthWord(n + extra + 1);
    return out;
}

RefWString SubstitutionText::Unescape(const RefWString& text)
{
    const std::uint32_t n = text.Length();
    bool any = false;
    // Looks only at a backslash with a character behind it, as a final one cannot start an escape.
    for (std::uint32_t i = 0; i + 1 < n && !any; ++i) any = text[i] == u'\\';
    if (!any) return text;
    RefWString out;
    if (!out.PrepareBuffer(n)) return text;
    char16_t* w = out.GetBuffer();
    std::uint32_t length = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        char16_t decoded = 0;
        // A pair with no known meaning is kept whole: the backslash is copied and the next
        // character is then examined by itself. The output can therefore never outgrow the n
        // characters reserved.
        if (text[i] == u'\\' && i + 1 < n && (decoded = UnescapeCode(text[i + 1])) != 0) {
            w[length++] = decoded;
            ++i;
        } else {
            w[length++] = text[i];
        }
    }
    out.SetLengthWord(length + 1);
    return out;
}

// --- Small text operations -------------------------------------------------------------

RefWString SubstitutionText::CapitalizeFirstLetter(const RefWString& text)
{
    const std::uint32_t n = text.Length();
    // Only the first character that is not skipped is considered. "3 swords" stays as it is,
    // because the scan stops at the 3 and a digit has no upper case.
    std::uint32_t i = 0;
    while (i < n && IsCaseSkipped(text[i]) && !IsNameFormEnd(text[i])) ++i;
    if (i == n) return text;
    const char16_t upper = platform::ToUpperW(text[i]);
    if (upper == text[i]) return text;
    RefWString out = text;
    out.SetAt(i, upper);
    return out;
}

RefWString SubstitutionText::LowercaseLetters(const RefWString& text)
{
    RefWString out = text;
    for (std::uint32_t i = 0; i < out.Length(); ++i) {
        const char16_t c = out[i];
        if (IsCaseSkipped(c) && !IsNameFormEnd(c)) continue;
        const char16_t lower = platform::ToLowerW(c);
        if (lower != c) out.SetAt(i, lower);
    }
    return out;
}

RefWString SubstitutionText::FilterFlags(const RefWString& set, const RefWString& flags)
{
    RefWString out;
    for (std::uint32_t i = 0; i < flags.Length(); ++i) {
        const char16_t c = flags[i];
        // The set only decides membership; order and repeats come from flags. The set "mfnp" with
        // the flags "pxm" gives "pm". The break keeps a letter repeated in the set from being
        // appended twice.
        for (std::uint32_t k = 0; k < set.Length(); ++k) {
            if (set[k] == c) {
                out.Append(&c, 1);
                break;
            }
        }
    }
    return out;
}

bool SubstitutionText::CollapseSpaceRuns(RefWString& text)
{
    const std::uint32_t n = text.Length();
    RefWString out;
    if (!out.PrepareBuffer(n)) return false;
    char16_t* w = out.GetBuffer();
    std::uint32_t length = 0;
    bool dropped = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Compares with the previous input character, not the previous output, so a run of any
        // length shrinks to its first character. A tab followed by two spaces leaves the tab; a
        // line break ends the run.
        if (i > 0 && IsBlankOrTab(text[i]) && IsBlankOrTab(text[i - 1])) {
            dropped = true;
            continue;
        }
        w[length++] = text[i];
    }
    out.SetLengthWord(length + 1);
    text = out;
    return dropped;
}

int SubstitutionText::ScoreLabel(const RefWString& flags, const RefWString& label)
{
    // An unlabelled alternative is the default. Its 1 beats a label that matches nothing (0) and
    // loses to a single matching letter (2).
    if (label.IsEmpty()) return 1;
    auto has = [&flags](char16_t c) {
        for (std::uint32_t k = 0; k < flags.Length(); ++k)
            if (flags[k] == c) return true;
        return false;
    };
    int score = 0;
    const std::uint32_t n = label.Length();
    // Each letter found in the flags adds 2, and so does each !x whose x is absent. With the flags
    // "m", the label "m!p" scores 4, "mp" scores 2 and "f" scores 0; a mismatch takes nothing
    // away.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (label[i] == u'!') {
            if (i + 1 < n) {
                if (!has(label[i + 1])) score += 2;
                ++i;
            }
        } else if (has(label[i])) {
            score += 2;
        }
    }
    return score;
}

// --- Errors ----------------------------------------------------------------------------

void SubstitutionText::SetError(std::int32_t position, std::int32_t code, const RefString& message)
{
    // Each call replaces the whole error, so the last one reported is what the caller gets. Codes
    // set below are 1 for syntax and unmatched blocks, 2 for ambiguity, 3 for several defaults and
    // 4 for an unknown node; 0 means no error.
    m_error.position = position;
    m_error.code = code;
    m_error.message = message;
}

void SubstitutionText::ReportSyntaxError(const char* message) { SetError(CurrentPosition(), 1, RefString(message)); }

// --- Lexer -----------------------------------------------------------------------------

void SubstitutionText::SetInput(const RefWString& input)
{
    m_input = input;
    m_position = 0;
}

void SubstitutionText::JoinPieces(const Buffer<RefWString>& pieces, const Buffer<RefWString>& values)
{
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < pieces.Count(); ++i) {
        total += pieces[i].Length();
        if (i < values.Count()) total += values[i].Length() + 2;
    }
    RefWString input;
    input.Reserve(total);
    for (std::uint32_t i = 0; i < pieces.Count(); ++i) {
        if (!pieces[i].IsEmpty()) input.Append(pieces[i].CStr(), pieces[i].Length());
        if (i < values.Count()) {
            // An empty value still gets both markers, so it arrives as a variable with empty text
            // instead of vanishing, and MakeVariableNode can give it its flags.
            input.Append(&kMarker, 1);
            if (!values[i].IsEmpty()) input.Append(values[i].CStr(), values[i].Length());
            input.Append(&kMarker, 1);
        }
    }
    SetInput(input);
}

bool SubstitutionText::IsOperatorChar(char16_t c) const
{
    // Inside a block only the separator and the closing brace act as operators, so blocks do not
    // nest; outside, those two are ordinary text.
    if (InBlock()) return c == u'|' || c == u'}';
    return c == u'^' || c == u'@' || c == u'{';
}

bool SubstitutionText::ScanIdPrefix(std::uint32_t p, std::uint32_t& end, std::int32_t& id) const
{
    if (InBlock()) return false;
    const char16_t* s = m_input.CStr();
    const std::uint32_t n = m_input.Length();
    if (p >= n || s[p] != u'#') return false;
    ++p;
    while (p < n && IsBlankOrTab(s[p])) ++p;
    bool negative = false;
    if (p < n && s[p] == u'-') {
        negative = true;
        ++p;
        while (p < n && IsBlankOrTab(s[p])) ++p;
    }
    const std::uint32_t digitsStart = p;
    while (p < n && s[p] >= u'0' && s[p] <= u'9') ++p;
    const std::uint32_t digitCount = p - digitsStart;
    if (digitCount == 0 || digitCount + (negative ? 1 : 0) > 1023) return false;
    while (p < n && IsBlankOrTab(s[p])) ++p;
    if (p >= n || s[p] != u':') return false;
    ++p;
    while (p < n && IsBlankOrTab(s[p])) ++p;
    if (p >= n) return false;
    const char16_t next = s[p];
    // The prefix counts only when a variable or a block follows. "Room #5: empty" therefore stays
    // literal text, while "#2:{" yields id 2 with end at the brace, which is left for the next
    // token.
    if (next != kMarker && next != u'^' && next != u'@' && next != u'{') return false;
    bool valid = false;
    bool anyDigit = false;
    const std::int32_t magnitude = ParseLong(s + digitsStart, digitCount, valid, anyDigit);
    // The digits are parsed without their sign and clamp at INT32_MAX, whose negation would stop
    // one short of the lowest value.
    id = negative ? (magnitude == INT32_MAX ? INT32_MIN : -magnitude) : magnitude;
    end = p;
    return true;
}

bool SubstitutionText::ScanChoiceLabel(std::uint32_t p, std::uint32_t& end, RefWString& label) const
{
    // Labels exist only inside a block. On failure label and end are left alone, and a [ without a
    // later ] remains literal text.
    if (!InBlock()) return false;
    const char16_t* s = m_input.CStr();
    const std::uint32_t n = m_input.Length();
    if (p >= n || s[p] != u'[') return false;
    std::uint32_t close = p + 1;
    while (close < n && s[close] != u']') ++close;
    if (close >= n) return false;
    RefWString text;
    for (std::uint32_t i = p + 1; i < close; ++i)
        if (!platform::IsSpaceW(s[i])) text.Append(s + i, 1);
    // White space within the brackets is dropped, so "[m p]" gives "mp" and "[ ]" gives an empty
    // label, which makes its alternative a default.
    label = text;
    end = close + 1;
    while (end < n && IsBlankOrTab(s[end])) ++end;
    return true;
}

int SubstitutionText::NextToken()
{
    const char16_t* s = m_input.CStr();
    const std::uint32_t n = m_input.Length();
    std::uint32_t p = m_position;
    m_tokenValue = RefWString();
    if (p >= n) return kTokenEnd;

    if (s[p] == kMarker) {
        std::uint32_t close = p + 1;
        while (close < n && s[close] != kMarker) ++close;
        m_tokenValue = RefWString::FromChars(s + p + 1, close - p - 1);
        m_position = close < n ? close + 1 : n;
        return kTokenVariable;
    }
    // Has to be tested before the operators, or the first brace would open a choice block. For
    // "{{item}}" the text is "item" and the position moves on by 8; without a closing pair the
    // directive takes the rest of the input.
    if (!InBlock() && s[p] == u'{' && p + 1 < n && s[p + 1] == u'{') {
        p += 2;
        std::uint32_t close = p;
        while (close + 1 < n && !(s[close] == u'}' && s[close + 1] == u'}')) ++close;
        const bool found = close + 1 < n;
        const std::uint32_t textEnd = found ? close : n;
        m_tokenValue = RefWString::FromChars(s + p, textEnd - p);
        m_position = found ? close + 2 : n;
        return kTokenDirective;
    }
    if (IsOperatorChar(s[p])) {
        m_position = p + 1;
        return s[p];
    }
    std::uint32_t end = 0;
    std::int32_t id = 0;
    if (ScanIdPrefix(p, end, id)) {
        // The id travels as plain decimal text, because token values are strings that IdOf parses
        // back. The digits are filled in from the end of the array, and "#007:" becomes "7".
        char16_t digits[16];
        std::uint32_t k = 16;
        // Negated as unsigned, because -INT32_MIN does not fit a signed 32-bit integer.
        std::uint32_t magnitude = id < 0 ? 0u - static_cast<std::uint32_t>(id) : static_cast<std::uint32_t>(id);
        do {
            digits[--k] = static_cast<char16_t>(u'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (id < 0) digits[--k] = u'-';
        m_tokenValue = RefWString::FromChars(digits + k, 16 - k);
        m_position = end;
        return kTokenVariableId;
    }
    RefWString label;
    if (ScanChoiceLabel(p, end, label)) {
        m_tokenValue = label;
        m_position = end;
        return kTokenChoiceLabel;
    }
    const std::uint32_t start = p;
    while (p < n) {
        const char16_t c = s[p];
        if (c == kMarker || IsOperatorChar(c)) break;
        // Ends the literal where an id prefix or a label begins. The check is skipped at the first
        // character, where both scans have just failed, so a literal always holds at least one
        // character and the lexer moves on.
        if (p > start && (ScanIdPrefix(p, end, id) || ScanChoiceLabel(p, end, label))) break;
        // Steps over an escaped special character so that it cannot act as an operator or start a
        // label. The backslash remains in the literal's text.
        if (c == u'\\' && p + 1 < n && IsSubstitutionSpecialChar(s[p + 1])) {
            p += 2;
            continue;
        }
        ++p;
    }
    m_tokenValue = RefWString::FromChars(s + start, p - start);
    m_position = p;
    return kTokenLiteral;
}

// --- Reduction actions -----------------------------------------------------------------

void SubstitutionText::AddNode(SubstitutionNode* node)
{
    node->position = CurrentPosition() - 1;
    // SetChoiceLabel relies on this: a label is reduced right after its literal, which is then
    // still the last node added.
    m_lastNode = node;
    if (m_openBlock != nullptr) {
        // The finished block itself is being added. Moving it to the root also empties
        // m_openBlock, so later nodes go to the root again. Any other node added while a block is
        // open becomes one of its alternatives.
        if (node == m_openBlock.get()) {
            m_root->children.push_back(std::move(m_openBlock));
        } else {
            m_openBlock->children.emplace_back(node);
        }
        return;
    }
    m_root->children.emplace_back(node);
}

void SubstitutionText::MakeLiteralNode(const RefWString& value)
{
    auto* node = new SubstitutionNode(kNodeLiteral);
    node->text = value;
    AddNode(node);
}

void SubstitutionText::MakeVariableNode(const RefWString& value, std::int32_t id, bool capitalise, bool lowerCase)
{
    auto node = std::make_unique<SubstitutionNode>(kNodeVariable);
    node->id = id;
    node->capitalise = capitalise;
    node->lowerCase = lowerCase;
    const char16_t* s = value.CStr();
    const std::uint32_t n = value.Length();
    // A bracket right behind a backslash belongs to the text and does not delimit the flags.
    auto unprotected = [s](std::uint32_t i) { return i == 0 || s[i - 1] != u'\\'; };
    std::uint32_t open = 0;
    while (open < n && !(s[open] == u'[' && unprotected(open))) ++open;

    if (open == n) {
        node->text = value;
        bool valid = false;
        bool anyDigit = false;
        // Without brackets the flags come from the number, if the text is one. Unless
        // LanguageGrammar::IsSingular changes the answer, "1" gets "1+", "5" gets "+" and "-3"
        // gets none; an empty value counts as 0 and gets "+b", while "sword" gets no flags.
        const std::int32_t count = ParseLong(s, n, valid, anyDigit);
        if (valid || n == 0) {
            const std::int32_t number = n == 0 ? 0 : count;
            bool singular = number == 1;
            LanguageGrammar::IsSingular(number, singular);
            if (singular) node->flags.Append(u"1", 1);
            if (number >= 0) node->flags.Append(u"+", 1);
        }
        if (n == 0) node->flags.Append(u"b", 1);
        AddNode(node.release());
        return;
    }

    // Spaces before the bracket are not part of the text: "sword [n]" prints as "sword" and
    // carries the flag n.
    std::uint32_t textEnd = open;
    while (textEnd > 0 && IsNameSpace(s[textEnd - 1])) --textEnd;
    node->text = RefWString::FromChars(s, textEnd);
    // Searches from the start, not from the opening bracket, so that a ] standing before the [ is
    // found and reported as unbalanced.
    std::uint32_t close = 0;
    while (close < n && !(s[close] == u']' && unprotected(close))) ++close;
    if (close == n) {
        // The node is dropped here without being added; the recorded error keeps Render from using
        // the incomplete tree.
        SetError(CurrentPosition(), 1,
                 RefString::FromFormat("variable-substitution string \"%ls\" is missing ']'", value.CStr()));
        return;
    }
    if (close < open) {
        SetError(CurrentPosition(), 1,
                 RefString::FromFormat("variable-substitution string \"%ls\" encountered unbalanced ']'", value.CStr()));
        return;
    }
    for (std::uint32_t i = open + 1; i < close; ++i) {
        const char16_t c = s[i];
        if (c == u'M') {
            // M stands for a group of letters: "mn" unless LanguageGrammar supplies others,
            // followed by M itself. A label can thus match either a member of the group or M. F
            // works the same way with "fn".
            RefWString letters(u"mn");
            LanguageGrammar::GetMasculineFlags(letters);
            node->flags.AppendString(letters);
            node->flags.Append(u"M", 1);
        } else if (c == u'F') {
            RefWString letters(u"fn");
            LanguageGrammar::GetFeminineFlags(letters);
            node->flags.AppendString(letters);
            node->flags.Append(u"F", 1);
        } else if (c != u' ') {
            node->flags.Append(&c, 1);
        }
    }
    for (std::uint32_t i = close + 1; i < n; ++i) {
        if (!IsBlankOrTab(s[i])) {
            // The node is still added after this error, but Render checks the code before it draws
            // anything from the tree.
            SetError(CurrentPosition(), 1,
                     RefString::FromFormat("there is text after the ']' in a variable-substitution string \"%ls\"",
                                           value.CStr()));
        }
    }
    AddNode(node.release());
}

void SubstitutionText::OpenChoiceBlock(std::int32_t id)
{
    // The block is kept outside the tree while its alternatives are collected; AddNode moves it to
    // the root when the closing brace is reduced.
    m_openBlock = std::make_unique<SubstitutionNode>(kNodeChoiceBlock);
    m_openBlock->id = id;
}

void SubstitutionText::MakeDirectiveNode(const RefWString& value)
{
    auto* node = new SubstitutionNode(kNodeDirective);
    node->text = value;
    AddNode(node);
}

void SubstitutionText::SetChoiceLabel(const RefWString& value)
{
    if (m_lastNode != nullptr) m_lastNode->flags = value;
}

bool SubstitutionText::CheckChoiceDefaults(const SubstitutionNode& block)
{
    bool seenDefault = false;
    for (const auto& alternative : block.children) {
        // An empty label means default, and only one is allowed: {a|b} fails at b with code 3,
        // while {his[m]|their} passes.
        if (!alternative->flags.IsEmpty()) continue;
        if (seenDefault) {
            SetError(alternative->position, 3, RefString("multiple default choices in this block"));
            return false;
        }
        seenDefault = true;
    }
    return true;
}

// --- Parser ----------------------------------------------------------------------------

int SubstitutionText::Parse()
{
    // Returns 0 when the input is accepted, 1 on a syntax error and 2 when the stack limit is
    // reached; both failures are also recorded in m_error. An existing root is kept, so a second
    // call would add to its children.
    if (m_root == nullptr) m_root = std::make_unique<SubstitutionNode>(kNodeRoot);
    // The value stack holds indexes into the token values read so far (-1 for none), so
    // reductions move no strings.
    std::vector<int> states;
    std::vector<int> values;
    std::vector<RefWString> tokens;
    std::uint32_t capacity = kSubstitutionInitialStack < m_stackLimit ? kSubstitutionInitialStack : m_stackLimit;
    states.reserve(capacity);
    values.reserve(capacity);
    tokens.reserve(32);
    auto push = [&](int state, int value) {
        // Doubles the capacity until the limit is reached and then refuses. Both stacks grow
        // together, so one index serves for either.
        if (states.size() >= capacity) {
            if (capacity >= m_stackLimit) return false;
            capacity = capacity * 2 < m_stackLimit ? capacity * 2 : m_stackLimit;
            states.reserve(capacity);
            values.reserve(capacity);
        }
        states.push_back(state);
        values.push_back(value);
        return true;
    };
    const RefWString none;
    auto valueAt = [&](std::size_t i) -> const RefWString& {
        const int k = values[i];
        return k >= 0 ? tokens[static_cast<std::size_t>(k)] : none;
    };
    // The start state stays at the bottom, so there is a state left to continue from after every
    // reduction.
    push(0, -1);
    int lookahead = 0;
    bool haveLookahead = false;

    for (;;) {
        const int state = states.back();
        // Default reductions come first and read no token, which lets a block open or close before
        // the lexer looks at the characters behind the brace.
        int rule = DefaultReduction(state);
        if (rule == 0) {
            if (!haveLookahead) {
                lookahead = TerminalOf(NextToken());
                haveLookahead = true;
            }
            const int action = ActionFor(state, lookahead);
            if (action == kAccept) return 0;
            if (action == kError) {
                ReportSyntaxError("parse error");
                return 1;
            }
            if (action > 0) {
                tokens.emplace_back();
                // The text is moved into tokens and only its index goes on the stack. No token is
                // added during a reduction, so the references from valueAt stay valid there.
                tokens.back().Swap(m_tokenValue);
                if (!push(action, static_cast<int>(tokens.size() - 1))) {
                    ReportSyntaxError("parser stack overflow");
                    return 2;
                }
                haveLookahead = false;
                continue;
            }
            rule = -action;
        }

        const std::size_t top = values.size() - 1;
        switch (rule) {
        case 9: MakeVariableNode(valueAt(top), IdOf(valueAt(top - 1)), false, false); break;
        // The symbols are still on the stack, the last one on top. For #2:^ before the value
        // "sword", top holds "sword", top - 1 the caret and top - 2 the id "2".
        case 10: MakeVariableNode(valueAt(top), IdOf(valueAt(top - 2)), true, false); break;
        case 11: MakeVariableNode(valueAt(top), IdOf(valueAt(top - 2)), false, true); break;
        case 12: MakeVariableNode(valueAt(top), 0, false, false); break;
        case 13: MakeVariableNode(valueAt(top), 0, true, false); break;
        case 14: MakeVariableNode(valueAt(top), 0, false, true); break;
        case 15: OpenChoiceBlock(0); break;
        // Rule 17 is empty, so the brace is still on top with the id right below it.
        case 17: OpenChoiceBlock(IdOf(valueAt(top - 1))); break;
        case 16:
        case 18:
            if (m_openBlock != nullptr) {
                // Has to come before AddNode, which moves the block out of m_openBlock. The result
                // can be ignored because the error is recorded.
                CheckChoiceDefaults(*m_openBlock);
                AddNode(m_openBlock.get());
            }
            break;
        case 19: MakeDirectiveNode(valueAt(top)); break;
        case 24: MakeLiteralNode(valueAt(top)); break;
        case 25: SetChoiceLabel(valueAt(top)); break;
        default: break;
        }
        const Rule& r = kRules[rule];
        // The new symbol inherits the value of its leftmost part, or none for an empty rule, and
        // this must be read before the stack shrinks. The goto then starts from the state
        // uncovered by the removal.
        const int result = r.length > 0 ? values[values.size() - r.length] : -1;
        states.resize(states.size() - r.length);
        values.resize(values.size() - r.length);
        if (!push(GotoFor(states.back(), r.lhs), result)) {
            ReportSyntaxError("parser stack overflow");
            return 2;
        }
    }
}

// --- Rendering -------------------------------------------------------------------------

const SubstitutionNode* SubstitutionText::SelectAlternative(const SubstitutionNode& variable,
                                                            const SubstitutionNode& block) const
{
    const SubstitutionNode* best = nullptr;
    int bestScore = 0;
    for (const auto& alternative : block.children) {
        const int score = ScoreLabel(variable.flags, alternative->flags);
        // On equal scores the later alternative wins: with the flags "mn", {a[m]|b[n]} gives b. If
        // every alternative scores 0 the result is null and the block prints nothing.
        if (score > 0 && score >= bestScore) {
            best = alternative.get();
            bestScore = score;
        }
    }
    return best;
}

bool SubstitutionText::CheckAmbiguity(const std::vector<SubstitutionNode*>& variables,
                                      const std::vector<SubstitutionNode*>& blocks)
{
    bool unnumberedBlock = false;
    for (const SubstitutionNode* block : blocks) unnumberedBlock = unnumberedBlock || block->id == 0;
    for (std::size_t v = 0; v < variables.size(); ++v) {
        for (std::size_t w = 0; w < v; ++w) {
            if (variables[w]->id != variables[v]->id) continue;
            if (variables[v]->id != 0) {
                SetError(variables[v]->position, 2, RefString("multiple variables with the same ID; ambiguity"));
                return true;
            }
            // Several variables without a number are fine until an unnumbered block has to pick
            // one of them. A repeated nonzero id is refused even if no block uses it.
            if (unnumberedBlock) {
                SetError(variables[v]->position, 2, RefString("multiple un-numbered variables; ambiguity"));
                return true;
            }
        }
    }
    return false;
}

bool SubstitutionText::RenderTree(RefWString& output, Buffer<RefWString>* directives, int prefixIndex,
                                  int nameIndex, int suffixIndex)
{
    // A first pass collects all variables and blocks, so a block may stand before the variable it
    // depends on.
    std::vector<SubstitutionNode*> variables;
    std::vector<SubstitutionNode*> blocks;
    bool itemMode = false;
    for (const auto& child : m_root->children) {
        if (child->kind == kNodeVariable) {
            variables.push_back(child.get());
        } else if (child->kind == kNodeChoiceBlock) {
            blocks.push_back(child.get());
        } else if (child->kind == kNodeDirective) {
            if (directives != nullptr) directives->Add(child->text);
            if (child->text.GetView() == u"item") itemMode = true;
        }
    }
    // Comes before output is cleared, so an ambiguous text leaves the previous content in place. A
    // failure in the loop below can leave a partly written text instead.
    if (CheckAmbiguity(variables, blocks)) return false;

    output = RefWString();
    int printed = 0;
    RefWString prefixFlags;
    RefWString nameFlags;
    RefWString suffixFlags;
    for (const auto& child : m_root->children) {
        switch (child->kind) {
        case kNodeLiteral: output.AppendString(child->text); break;
        case kNodeVariable:
            // A variable with a negative id is not printed and not counted in printed, yet blocks
            // can still take their choice from its flags.
            if (child->id < 0) break;
            if (itemMode) {
                // The indexes are positions in variableNames, compared with the number of
                // variables printed so far. An index of -1 never matches.
                if (printed == prefixIndex) prefixFlags = child->flags;
                else if (printed == nameIndex) nameFlags = child->flags;
                else if (printed == suffixIndex) suffixFlags = child->flags;
                ++printed;
            }
            if (child->capitalise) output.AppendString(CapitalizeFirstLetter(child->text));
            else if (child->lowerCase) output.AppendString(LowercaseLetters(child->text));
            else output.AppendString(child->text);
            break;
        case kNodeChoiceBlock: {
            const SubstitutionNode* variable = nullptr;
            for (const SubstitutionNode* v : variables) {
                if (v->id == child->id) {
                    variable = v;
                    break;
                }
            }
            // An unnumbered block falls back on the hidden variable -1. With #-1: before the value
            // 5, {coin[1]|coins} finds the flags "+", scores 0 for coin and 1 for coins, and
            // prints "coins" without the number.
            if (variable == nullptr && child->id == 0) {
                for (const SubstitutionNode* v : variables) {
                    if (v->id == -1) {
                        variable = v;
                        break;
                    }
                }
            }
            if (variable == nullptr) {
                SetError(child->position, 1,
                         RefString(child->id == 0 ? "no default variable exists to match with this default choice block"
                                                  : "no variable has the same ID as this choice block"));
                return false;
            }
            if (const SubstitutionNode* alternative = SelectAlternative(*variable, *child))
                output.AppendString(alternative->text);
            break;
        }
        case kNodeDirective: break;
        default: SetError(child->position, 4, RefString("unknown node type")); return false;
        }
    }

    if (itemMode) {
        RefWString prefixSet(u"v");
        RefWString nameSet(u"mfnp");
        RefWString suffixSet(u"s");
        LanguageGrammar::GetItemFlagSets(prefixSet, nameSet, suffixSet);
        // The item directive ends the text with its flags in the form MakeVariableNode reads, so
        // the result can serve as a value in another text: a name "sword" flagged n becomes
        // "sword[n]". The brackets are written even when no flag is left.
        output.Append(u"[", 1);
        output.AppendString(FilterFlags(prefixSet, prefixFlags));
        output.AppendString(FilterFlags(nameSet, nameFlags));
        output.AppendString(FilterFlags(suffixSet, suffixFlags));
        output.Append(u"]", 1);
    }
    return true;
}

bool SubstitutionText::Render(const Buffer<RefWString>& pieces, const Buffer<RefWString>& values,
                              const Buffer<RefWString>& variableNames, RefWString* output,
                              Buffer<RefWString>* directives, std::uint32_t flags, SubstitutionError* error)
{
    SubstitutionText reader;
    int prefixIndex = -1;
    int nameIndex = -1;
    int suffixIndex = -1;
    // If several names of one group occur, the last one determines the index.
    for (std::uint32_t i = 0; i < variableNames.Count(); ++i) {
        const auto name = variableNames[i].GetView();
        if (name == u"PREFIX" || name == u"PRE") prefixIndex = static_cast<int>(i);
        else if (name == u"MID" || name == u"NAME" || name == u"PLURALNAME") nameIndex = static_cast<int>(i);
        else if (name == u"SUFFIX" || name == u"POST") suffixIndex = static_cast<int>(i);
    }
    if (nameIndex >= 0 && (prefixIndex >= 0 || suffixIndex >= 0)) {
        // Only prefix and suffix are unescaped, and only when a name accompanies them. The work is
        // done on a copy because the caller's values are const.
        Buffer<RefWString> copy(values);
        // There may be more names than values, so the index is checked before use.
        if (prefixIndex >= 0 && static_cast<std::uint32_t>(prefixIndex) < copy.Count())
            copy[prefixIndex] = Unescape(copy[prefixIndex]);
        if (suffixIndex >= 0 && static_cast<std::uint32_t>(suffixIndex) < copy.Count())
            copy[suffixIndex] = Unescape(copy[suffixIndex]);
        reader.JoinPieces(pieces, copy);
    } else {
        reader.JoinPieces(pieces, values);
    }

    Buffer<RefWString> localDirectives;
    if (directives == nullptr) directives = &localDirectives;
    // The return value is not needed, as every failure also sets m_error, which is tested before
    // rendering.
    reader.Parse();
    RefWString scratch;
    // Without an output the text is still rendered into scratch, so the caller gets the directives
    // and errors all the same.
    RefWString& out = output != nullptr ? *output : scratch;
    if (reader.m_error.code == 0) reader.RenderTree(out, directives, prefixIndex, nameIndex, suffixIndex);

    if (reader.m_error.code == 0 && (flags & 1) != 0) {
        bool keepSpaces = false;
        // RenderTree appends to the caller's list, so a keepspaces entry that was in it before
        // this call also counts.
        for (const RefWString& d : *directives) keepSpaces = keepSpaces || d.GetView() == u"keepspaces";
        if (!keepSpaces) {
            std::uint32_t start = 0;
            while (start < out.Length() && IsNameSpace(out[start])) ++start;
            // Leading spaces go entirely, while a run elsewhere keeps its first character, even at
            // the end: "  a  b  " becomes "a b ".
            if (start > 0) out = RefWString::FromChars(out.CStr() + start, out.Length() - start);
            CollapseSpaceRuns(out);
        }
    }
    if (error != nullptr) *error = reader.m_error;
    return reader.m_error.code == 0;
}
