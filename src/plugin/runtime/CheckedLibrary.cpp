#include "plugin/runtime/CheckedLibrary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <lua.hpp>

#include "plugin/runtime/ScriptState.h"

namespace {

// Work units between two looks at the budget while a C loop runs.
constexpr std::uint64_t kChargeBatch = 4096;
// The longest text string.rep makes, whatever the memory limit.
constexpr std::uint64_t kMaxRepeatedLength = 0x7FFFFFFF;
// The most values unpack gives.
constexpr lua_Number kMaxUnpacked = 8000;

// --- Patterns -------------------------------------------------------------------------------

constexpr char kEscape = '%';
// When a pattern holds none of these bytes, find takes the plain search instead of the matcher. A
// lone ']' or ')' does not count as special here.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Both markers are negative, so they cannot be mistaken for the length of a finished capture,
// which is zero or more.
constexpr std::ptrdiff_t kCaptureUnfinished = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;

// A piece of the subject, not a copy: init points into the subject, and length is a byte count or
// one of the two markers above.
struct Capture {
    const char* init;
    std::ptrdiff_t length;
};

// One match of a pattern over a subject. The pattern ends at its first zero byte, as the
// library's own matcher reads it; the subject is counted.
struct MatchState {
    lua_State* L;
    const char* subject;
    const char* subjectEnd;
    // Captures opened so far; entries at this index and above are leftovers of abandoned attempts
    // and must not be read.
    int level = 0;
    int depth = 0;
    // Units counted but not yet charged, below kChargeBatch between calls.
    std::uint64_t pending = 0;
    Capture capture[kMaxCaptures];

    MatchState(lua_State* state, const char* s, std::size_t length) : L(state), subject(s), subjectEnd(s + length) {}

    void Step() { Add(1); }
    void Add(std::uint64_t units)
    {
        // With 4095 units pending, one more step charges 4096 and starts again from zero; smaller
        // sums wait, so the cost of ChargeWork is not paid on each step.
        pending += units;
        if (pending < kChargeBatch) return;
        ScriptState::ChargeWork(L, pending);
        pending = 0;
    }
    // Charges the remainder under a full batch. The callers run it once matching ends, since up to
    // 4095 units would otherwise go uncounted.
    void Settle()
    {
        ScriptState::ChargeWork(L, pending);
        pending = 0;
    }
};

// A nested match: the depth is bounded, so a long pattern cannot exhaust the C stack.
class DepthScope {
public:
    explicit DepthScope(MatchState& ms) : m_ms(ms)
    {
        // The depth stays raised when this error leaves, which does no harm because the MatchState
        // belongs to the call being abandoned.
        if (++m_ms.depth > kMaxPatternDepth) luaL_error(m_ms.L, "pattern too complex");
    }
    ~DepthScope() { --m_ms.depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

private:
    MatchState& m_ms;
};

// Finds the innermost capture still open by searching backwards. In "((a)b)" the first ')' closes
// index 1; at the second, index 1 is finished, so the search goes on to index 0.
int CaptureToClose(MatchState& ms)
{
    for (int level = ms.level - 1; level >= 0; --level)
        if (ms.capture[level].length == kCaptureUnfinished) return level;
    return luaL_error(ms.L, "invalid pattern capture");
}

// Returns the position just after one pattern item, which is where a repeat suffix would stand:
// for "%a+" it points at '+'. The caller has ruled out a zero byte at p.
const char* ClassEnd(MatchState& ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (*p == '\0') luaL_error(ms.L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^') ++p;
        // The body runs before the test for ']', so a ']' in first place is a member of the set:
        // "[]]" is a set holding just ']'.
        do {
            if (*p == '\0') luaL_error(ms.L, "malformed pattern (missing ']')");
            // The byte after '%' is skipped together with it, so "%]" does not close the set.
            if (*(p++) == kEscape && *p != '\0') ++p;
        } while (*p != ']');
        return p + 1;
    default: return p;
    }
}

// An upper-case class letter negates the result: for 'D' and the byte '7', isdigit is true and the
// answer is false. A byte that is no class letter stands for itself, so "%." matches a dot. c must
// be 0 to 255, as the ctype functions require.
bool MatchClass(int c, int cl)
{
    bool result = false;
    switch (std::tolower(cl)) {
    case 'a': result = std::isalpha(c) != 0; break;
    case 'c': result = std::iscntrl(c) != 0; break;
    case 'd': result = std::isdigit(c) != 0; break;
    case 'l': result = std::islower(c) != 0; break;
    case 'p': result = std::ispunct(c) != 0; break;
    case 's': result = std::isspace(c) != 0; break;
    case 'u': result = std::isupper(c) != 0; break;
    case 'w': result = std::isalnum(c) != 0; break;
    case 'x': result = std::isxdigit(c) != 0; break;
    // A pattern cannot contain a zero byte, since it ends there, so this class is the way to match
    // one in the subject.
    case 'z': result = c == 0; break;
    default: return cl == c;
    }
    return std::isupper(cl) != 0 ? !result : result;
}

// p at '[', classEnd at the closing ']'.
bool MatchBracketClass(int c, const char* p, const char* classEnd)
{
    // The answer to give as soon as a member matches; a leading '^' turns it round, and the
    // opposite is returned when no member does.
    bool found = true;
    if (*(p + 1) == '^') {
        found = false;
        ++p;
    }
    while (++p < classEnd) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, static_cast<unsigned char>(*p))) return found;
        } else if (*(p + 1) == '-' && p + 2 < classEnd) {
            // A range needs a byte on each side of '-' within the set. In "[a-c]" p moves from 'a'
            // to 'c' and the two are the bounds; in "[a-]" the byte after '-' is the closing
            // bracket, so both 'a' and '-' are taken literally.
            p += 2;
            if (static_cast<unsigned char>(*(p - 2)) <= c && c <= static_cast<unsigned char>(*p)) return found;
        } else if (static_cast<unsigned char>(*p) == c) {
            return found;
        }
    }
    return !found;
}

// ep must come from ClassEnd for the same p, because ep - 1 is taken as the closing bracket of a
// set. The callers check first that there is a subject byte to read.
bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, static_cast<unsigned char>(*(p + 1)));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return static_cast<unsigned char>(*p) == c;
    }
}

// The byte at s, or 0 at the subject's end (where the library reads the terminating zero).
int ByteAt(const MatchState& ms, const char* s)
{
    return s < ms.subjectEnd ? static_cast<unsigned char>(*s) : 0;
}

const char* Match(MatchState& ms, const char* s, const char* p);

// Here p stands at the two delimiters. For "%b()" on "(a(b)c)d" the depth goes 1, 2, 1, 0 and the
// result points at 'd'.
const char* MatchBalance(MatchState& ms, const char* s, const char* p)
{
    if (*p == '\0' || *(p + 1) == '\0') luaL_error(ms.L, "unbalanced pattern");
    if (s >= ms.subjectEnd || *s != *p) return nullptr;
    const char open = *p;
    const char close = *(p + 1);
    int depth = 1;
    while (++s < ms.subjectEnd) {
        ms.Step();
        // The closing byte is tested first, so when both delimiters are the same byte its second
        // occurrence ends the match instead of nesting.
        if (*s == close) {
            if (--depth == 0) return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// Takes as many repeats as fit, then gives them back one at a time until the rest of the pattern
// matches. For "a*ab" on "aaab" it counts 3; the rest fails there and succeeds after 2.
const char* MaxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t i = 0;
    while (s + i < ms.subjectEnd && SingleMatch(static_cast<unsigned char>(s[i]), p, ep)) {
        ms.Step();
        ++i;
    }
    // Zero is included, so the rest is also tried with no repeat at all. For '+' the caller has
    // already consumed the one repeat required.
    for (; i >= 0; --i)
        if (const char* result = Match(ms, s + i, ep + 1)) return result;
    return nullptr;
}

// Tries the rest of the pattern first and consumes one more byte only when that fails, so the
// shortest repeat wins: "<.->" on "<a><b>" stops after "<a>". The work is counted by the Step in
// each Match call.
const char* MinExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        if (const char* result = Match(ms, s, ep + 1)) return result;
        if (s < ms.subjectEnd && SingleMatch(static_cast<unsigned char>(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

// Records where the capture begins and matches the rest of the pattern with it in place. A
// position capture carries its marker from the start and needs no closing.
const char* StartCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what)
{
    if (ms.level >= kMaxCaptures) luaL_error(ms.L, "too many captures");
    ms.capture[ms.level].init = s;
    ms.capture[ms.level].length = what;
    ++ms.level;
    const char* result = Match(ms, s, p);
    // On failure the capture is withdrawn, so the caller's next attempt sees the number of
    // captures it had before.
    if (result == nullptr) --ms.level;
    return result;
}

const char* EndCapture(MatchState& ms, const char* s, const char* p)
{
    const int level = CaptureToClose(ms);
    ms.capture[level].length = s - ms.capture[level].init;
    const char* result = Match(ms, s, p);
    // Reopened on failure, so that backtracking can close it elsewhere. With "(a*)ab" on "aab" the
    // capture first closes at length 2, the rest fails, and it closes again at length 1.
    if (result == nullptr) ms.capture[level].length = kCaptureUnfinished;
    return result;
}

const char* MatchCapture(MatchState& ms, const char* s, int digit)
{
    // "%1" means index 0. "%0" gives -1 and is refused, as is a capture that is still open.
    const int level = digit - '1';
    if (level < 0 || level >= ms.level || ms.capture[level].length == kCaptureUnfinished)
        luaL_error(ms.L, "invalid capture index");
    // The marker of a position capture turns into a huge unsigned length here, so the comparison
    // below fails before memcmp reads anything.
    const std::size_t length = static_cast<std::size_t>(ms.capture[level].length);
    if (static_cast<std::size_t>(ms.subjectEnd - s) >= length && std::memcmp(ms.capture[level].init, s, length) == 0)
        return s + length;
    return nullptr;
}

// Matches pattern p at subject position s and returns the end of the match, or null. Plain items
// advance within the loop; recursion is kept for captures and repeats, which may have to
// backtrack, so depth grows with those and not with the length of plain text.
const char* Match(MatchState& ms, const char* s, const char* p)
{
    DepthScope depth(ms);
    for (;;) {
        ms.Step();
        switch (*p) {
        case '(':
            if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapturePosition);
            return StartCapture(ms, s, p + 1, kCaptureUnfinished);
        case ')': return EndCapture(ms, s, p + 1);
        case '\0': return s;
        case '$':
            // '$' is an anchor only as the last byte of the pattern; elsewhere it falls through
            // and is matched as an ordinary byte.
            if (*(p + 1) == '\0') return s == ms.subjectEnd ? s : nullptr;
            break;
        case kEscape:
            if (*(p + 1) == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (s == nullptr) return nullptr;
                // Steps over four bytes: '%', 'b' and the two delimiters.
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f') {
                p += 2;
                if (*p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                // A frontier consumes nothing: the byte before s must be outside the set and the
                // byte at s inside it. Both ends of the subject read as 0, so "%f[%a]" can match
                // at the very start and "%f[%A]" at the very end.
                const int previous = s == ms.subject ? 0 : static_cast<unsigned char>(*(s - 1));
                if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(ByteAt(ms, s), p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(*(p + 1))) != 0) {
                s = MatchCapture(ms, s, static_cast<unsigned char>(*(p + 1)));
                if (s == nullptr) return nullptr;
                p += 2;
                continue;
            }
            break;
        default: break;
        }
        const char* ep = ClassEnd(ms, p);
        // At the subject's end no item matches, yet the suffix is still examined because '?', '*'
        // and '-' accept zero repeats.
        const bool matched = s < ms.subjectEnd && SingleMatch(static_cast<unsigned char>(*s), p, ep);
        switch (*ep) {
        case '?':
            if (matched)
                if (const char* result = Match(ms, s + 1, ep + 1)) return result;
            // Either the item did not match or the rest failed after it, so matching goes on as if
            // the optional item were absent.
            p = ep + 1;
            continue;
        case '*': return MaxExpand(ms, s, p, ep);
        // The first repeat is required and consumed here; what remains is the same as '*'.
        case '+': return matched ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-': return MinExpand(ms, s, p, ep);
        default:
            if (!matched) return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// A pattern without captures is treated as having one, the whole match from s to e, at index 0.
// Any other index at or above the level is an error.
void PushOneCapture(MatchState& ms, int i, const char* s, const char* e)
{
    if (i >= ms.level) {
        if (i != 0) luaL_error(ms.L, "invalid capture index");
        lua_pushlstring(ms.L, s, static_cast<std::size_t>(e - s));
        return;
    }
    const std::ptrdiff_t length = ms.capture[i].length;
    if (length == kCaptureUnfinished) luaL_error(ms.L, "unfinished capture");
    // A position capture gives a number counted from 1: an empty "()" at the third byte pushes 3.
    if (length == kCapturePosition)
        lua_pushinteger(ms.L, ms.capture[i].init - ms.subject + 1);
    else
        lua_pushlstring(ms.L, ms.capture[i].init, static_cast<std::size_t>(length));
}

// Returns the number of values pushed. find passes a null s so that a pattern without captures
// adds nothing after the two positions; match, gmatch and gsub pass the real bounds and get the
// whole match.
int PushCaptures(MatchState& ms, const char* s, const char* e)
{
    const int count = ms.level == 0 && s != nullptr ? 1 : ms.level;
    luaL_checkstack(ms.L, count, "too many captures");
    for (int i = 0; i < count; ++i) PushOneCapture(ms, i, s, e);
    return count;
}

// Negative positions count from the end: with length 5, -1 becomes 5, while -9 becomes -3 and is
// raised to 0.
std::ptrdiff_t RelativePosition(lua_Integer position, std::size_t length)
{
    if (position < 0) position += static_cast<lua_Integer>(length) + 1;
    return position >= 0 ? static_cast<std::ptrdiff_t>(position) : 0;
}

// A plain search; its work (one unit a candidate and one a comparison of 16 bytes) is counted.
const char* FindPlain(lua_State* L, const char* s, std::size_t length, const char* p, std::size_t patternLength)
{
    if (patternLength == 0) return s;
    if (patternLength > length) return nullptr;
    const std::uint64_t cost = 1 + patternLength / 16;
    std::uint64_t work = 0;
    // The last place where the whole pattern still fits. Limiting memchr to it keeps the memcmp
    // below inside the subject.
    const char* last = s + (length - patternLength);
    const char* at = s;
    while (at <= last) {
        const void* first = std::memchr(at, *p, static_cast<std::size_t>(last - at) + 1);
        if (first == nullptr) break;
        at = static_cast<const char*>(first);
        work += cost;
        if (work >= kChargeBatch) {
            ScriptState::ChargeWork(L, work);
            work = 0;
        }
        // memchr has already matched the first byte, so comparison starts at the second.
        if (std::memcmp(at + 1, p + 1, patternLength - 1) == 0) {
            ScriptState::ChargeWork(L, work);
            return at;
        }
        ++at;
    }
    // The division adds the cost of the memchr scan itself, which would otherwise be free in a
    // long subject with no candidates.
    ScriptState::ChargeWork(L, work + length / 64);
    return nullptr;
}

int FindOrMatch(lua_State* L, bool find)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    // From here on init is an offset from 0. A start beyond the end is drawn back to the end,
    // where an empty pattern can still match.
    std::ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), length) - 1;
    if (init < 0) init = 0;
    if (static_cast<std::size_t>(init) > length) init = static_cast<std::ptrdiff_t>(length);
    if (find && (lua_toboolean(L, 4) != 0 || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* found = FindPlain(L, s + init, length - static_cast<std::size_t>(init), p, patternLength);
        if (found != nullptr) {
            lua_pushinteger(L, found - s + 1);
            lua_pushinteger(L, static_cast<lua_Integer>(found - s + static_cast<std::ptrdiff_t>(patternLength)));
            return 2;
        }
        lua_pushnil(L);
        return 1;
    }
    MatchState ms(L, s, length);
    const bool anchor = *p == '^';
    if (anchor) ++p;
    // The end of the subject is tried as a start as well, since a pattern such as "x*" can match
    // the empty text there.
    for (const char* start = s + init;; ++start) {
        ms.level = 0;
        if (const char* end = Match(ms, start, p)) {
            ms.Settle();
            if (find) {
                // The start is turned into a position from 1, while the end offset already equals
                // the last matched position: "b." in "abc" spans offsets 1 to 3 and gives 2 and 3.
                // An empty match gives an end one less than its start.
                lua_pushinteger(L, start - s + 1);
                lua_pushinteger(L, end - s);
                return PushCaptures(ms, nullptr, nullptr) + 2;
            }
            return PushCaptures(ms, start, end);
        }
        if (anchor || start >= ms.subjectEnd) break;
    }
    ms.Settle();
    lua_pushnil(L);
    return 1;
}

int CheckedFind(lua_State* L)
{
    return FindOrMatch(L, true);
}

int CheckedMatch(lua_State* L)
{
    return FindOrMatch(L, false);
}

// One step of the iteration. The closure holds the subject, the pattern and the offset to go on
// from; holding the strings as upvalues keeps the pointers valid. A leading '^' gets no special
// treatment here and is matched as a byte.
int GmatchNext(lua_State* L)
{
    std::size_t length = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms(L, s, length);
    const lua_Integer from = lua_tointeger(L, lua_upvalueindex(3));
    // After an empty match at the very end the stored offset is one past the length, which ends
    // the iteration. With "x*" on "ab" the matches are at 0, 1 and 2, and the stored 3 stops it.
    if (from < 0 || static_cast<std::size_t>(from) > length) return 0;
    for (const char* start = s + from;; ++start) {
        ms.level = 0;
        if (const char* end = Match(ms, start, p)) {
            ms.Settle();
            lua_Integer next = end - s;
            if (end == start) ++next; // an empty match moves on by one
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(ms, start, end);
        }
        if (start >= ms.subjectEnd) break;
    }
    ms.Settle();
    return 0;
}

int CheckedGmatch(lua_State* L)
{
    // The checks also convert numbers to strings in place, so GmatchNext finds two strings in its
    // upvalues.
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, &GmatchNext, 3);
    return 1;
}

// The bytes it adds to the result.
std::size_t AddReplacementText(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e)
{
    std::size_t length = 0;
    std::size_t added = 0;
    const char* text = lua_tolstring(ms.L, 3, &length);
    for (std::size_t i = 0; i < length; ++i, ++added) {
        if (text[i] != kEscape) {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i; // a '%' at the end reads the terminating zero, as the library's own does
        const int c = static_cast<unsigned char>(text[i]);
        // After '%', a byte that is no digit is copied as it is, so "%%" yields a single percent
        // sign.
        if (std::isdigit(c) == 0) {
            luaL_addchar(&buffer, text[i]);
        } else if (c == '0') {
            luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
            added += static_cast<std::size_t>(e - s);
        } else {
            // "%1" without any capture in the pattern gives the whole match, by the rule in
            // PushOneCapture; a higher digit without its capture is an error.
            PushOneCapture(ms, c - '1', s, e);
            added += lua_objlen(ms.L, -1);
            luaL_addvalue(&buffer);
        }
    }
    return added;
}

void AddReplacement(MatchState& ms, luaL_Buffer& buffer, const char* s, const char* e)
{
    lua_State* L = ms.L;
    // The replacement is addressed as index 3 from the bottom, because the buffer may keep pieces
    // of the result on the stack and shift positions counted from the top.
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING: ms.Add(1 + AddReplacementText(ms, buffer, s, e) / kTextBytesPerUnit); return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(ms, s, e);
        lua_call(L, count, 1);
        break;
    }
    // CheckedGsub has checked the type, so this is a table. It is looked up with the first
    // capture, or the whole match, and the lookup honours metamethods.
    default:
        PushOneCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    // nil or false from the function or table means no replacement, so the matched text goes back
    // in unchanged; the match still counts.
    if (lua_toboolean(L, -1) == 0) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    } else if (lua_isstring(L, -1) == 0) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    // The length is read before luaL_addvalue, which pops the value.
    ms.Add(1 + lua_objlen(L, -1) / kTextBytesPerUnit);
    luaL_addvalue(&buffer);
}

int CheckedGsub(lua_State* L)
{
    std::size_t length = 0;
    const char* src = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    // The default limit is the most matches possible: an empty pattern matches before each byte
    // and once at the end, so 3 bytes give 4.
    const lua_Integer most = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
    luaL_argcheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE, 3,
                  "string/function/table expected");
    const bool anchor = *p == '^';
    if (anchor) ++p;
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    MatchState ms(L, src, length);
    lua_Integer count = 0;
    while (count < most) {
        ms.level = 0;
        const char* end = Match(ms, src, p);
        if (end != nullptr) {
            ++count;
            AddReplacement(ms, buffer, src, end);
        }
        // A non-empty match moves on to its end; otherwise one byte is copied, so an empty match
        // cannot repeat at the same place. gsub("abc", "x*", "-") gives "-a-b-c-" with a count of
        // 4.
        if (end != nullptr && end > src)
            src = end;
        else if (src < ms.subjectEnd)
            luaL_addchar(&buffer, *src++);
        else
            break;
        if (anchor) break;
    }
    ms.Settle();
    // Whatever the loop did not reach, because of the limit or the anchor, is appended unchanged.
    luaL_addlstring(&buffer, src, static_cast<std::size_t>(ms.subjectEnd - src));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

// --- Other checked functions ----------------------------------------------------------------

// unpack (list [, i [, j]]): the bounds are read as numbers, not converted to integers first,
// and the count must fit the stack.
int CheckedUnpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Number first = std::trunc(luaL_optnumber(L, 2, 1));
    const lua_Number last =
        lua_isnoneornil(L, 3) ? static_cast<lua_Number>(lua_objlen(L, 1)) : std::trunc(luaL_checknumber(L, 3));
    // Written as a negation so that a bound that is not a number also yields no values.
    if (!(first <= last)) return 0;
    if (last - first >= kMaxUnpacked || first < INT32_MIN || last > INT32_MAX || !lua_checkstack(L, static_cast<int>(last - first) + 1))
        return luaL_error(L, "too many results to unpack");
    // The casts come after the range test above, so they cannot overflow. Bounds 1 to 8000 pass
    // that test; 1 to 8001 are refused.
    const int from = static_cast<int>(first);
    const int to = static_cast<int>(last);
    for (int i = from;; ++i) {
        lua_rawgeti(L, 1, i);
        // Leaving before the increment keeps i from overflowing when the last index is the largest
        // int.
        if (i == to) break;
    }
    return to - from + 1;
}

// table.insert (list, [pos,] value): the elements it moves are counted as work; a position
// before the first element is refused at once (it would move every element of the range).
int CheckedInsert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Integer end = static_cast<lua_Integer>(lua_objlen(L, 1)) + 1;
    switch (lua_gettop(L)) {
    case 2: lua_rawseti(L, 1, static_cast<int>(end)); return 0;
    case 3: {
        const lua_Integer position = luaL_checkinteger(L, 2);
        if (position < 1 || position > INT32_MAX) return luaL_error(L, "position out of bounds");
        // A position beyond the end leaves nothing to move and the value is stored there. For a
        // list of 4 and position 2, end is 5 and 3 elements move.
        const lua_Integer top = std::max(end, position);
        ScriptState::ChargeWork(L, static_cast<std::uint64_t>(top - position));
        // Runs from the top down, so each element is copied before its slot is overwritten. The
        // value to insert stays on top of the stack until the final store.
        for (lua_Integer i = top; i > position; --i) {
            lua_rawgeti(L, 1, static_cast<int>(i - 1));
            lua_rawseti(L, 1, static_cast<int>(i));
        }
        lua_rawseti(L, 1, static_cast<int>(position));
        return 0;
    }
    default: return luaL_error(L, "wrong number of arguments to 'insert'");
    }
}

// string.rep (s, n): the result must fit the state's memory; its making is counted as work.
int CheckedRep(lua_State* L)
{
    std::size_t length = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (n <= 0 || length == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // A memory limit of 0 means no limit; otherwise the free part of it lowers the bound. With
    // 1000 bytes free and a 2-byte string, the test below lets n reach 250.
    std::uint64_t most = kMaxRepeatedLength;
    if (ScriptState* state = GetOwningScriptState(L))
        if (state->GetMemoryLimit() != 0)
            most = std::min<std::uint64_t>(most, state->GetMemoryLimit() > state->GetBytesInUse()
                                                     ? state->GetMemoryLimit() - state->GetBytesInUse()
                                                     : 0);
    // The block it is made in and the string itself: twice the result.
    if (static_cast<std::uint64_t>(n) > most / 2 / length) return luaL_error(L, "resulting string too large");
    // The product cannot overflow, since n was compared with a bound already divided by the
    // length.
    const std::uint64_t total = static_cast<std::uint64_t>(n) * length;
    ScriptState::ChargeWork(L, total / 64);
    // Made in a block of the script's own memory by doubling, then taken as the string.
    auto* block = static_cast<char*>(lua_newuserdata(L, static_cast<std::size_t>(total)));
    std::memcpy(block, s, length);
    std::uint64_t filled = length;
    // Each turn copies what is filled so far, the last one just the remainder: "ab" repeated 5
    // times grows 2, 4, 8, 10.
    while (filled < total) {
        const std::uint64_t copy = std::min(filled, total - filled);
        std::memcpy(block + filled, block, static_cast<std::size_t>(copy));
        filled += copy;
    }
    lua_pushlstring(L, block, static_cast<std::size_t>(total));
    // The string is a copy of its own, so the block beneath it can be dropped and left to the
    // collector.
    lua_remove(L, -2);
    return 1;
}

// collectgarbage (opt [, arg]): the pause and step multiplier stay within bounds that keep one
// step's work bounded; a collection's work is counted by the bytes it looks at.
int CheckedCollectGarbage(lua_State* L)
{
    static const char* const options[] = {"stop", "restart", "collect", "count", "step", "setpause", "setstepmul", nullptr};
    // Matched to the names above by position, so the two lists must be changed together.
    static const int codes[] = {LUA_GCSTOP, LUA_GCRESTART, LUA_GCCOLLECT, LUA_GCCOUNT, LUA_GCSTEP, LUA_GCSETPAUSE,
                                LUA_GCSETSTEPMUL};
    const int option = codes[luaL_checkoption(L, 1, "collect", options)];
    lua_Number argument = luaL_optnumber(L, 2, 0);
    // 16 units for each kilobyte in use: a heap of 1024 kilobytes costs 16384 units. Only a full
    // collection is charged this.
    const std::uint64_t heapWork = static_cast<std::uint64_t>(lua_gc(L, LUA_GCCOUNT, 0)) * 16;
    switch (option) {
    case LUA_GCCOUNT: {
        const int kilobytes = lua_gc(L, LUA_GCCOUNT, 0);
        const int rest = lua_gc(L, LUA_GCCOUNTB, 0);
        lua_pushnumber(L, kilobytes + static_cast<lua_Number>(rest) / 1024);
        return 1;
    }
    case LUA_GCSETPAUSE:
        // Limited while still a floating-point number, so an argument such as 1e300 does not
        // overflow the cast to int. The result is the previous setting.
        argument = std::clamp<lua_Number>(argument, kMinCollectorPause, kMaxCollectorPause);
        lua_pushinteger(L, lua_gc(L, option, static_cast<int>(argument)));
        return 1;
    case LUA_GCSETSTEPMUL:
        argument = std::clamp<lua_Number>(argument, kMinCollectorStepMultiplier, kMaxCollectorStepMultiplier);
        lua_pushinteger(L, lua_gc(L, option, static_cast<int>(argument)));
        return 1;
    case LUA_GCSTEP: {
        // A step of n kilobytes; one far larger than the heap is a full cycle, no more.
        const lua_Number most = static_cast<lua_Number>(lua_gc(L, LUA_GCCOUNT, 0)) + 1024;
        argument = std::clamp<lua_Number>(argument, 0, most);
        ScriptState::ChargeWork(L, static_cast<std::uint64_t>(argument) * 16);
        lua_pushboolean(L, lua_gc(L, option, static_cast<int>(argument)));
        return 1;
    }
    case LUA_GCCOLLECT: ScriptState::ChargeWork(L, heapWork); [[fallthrough]];
    default: lua_pushinteger(L, lua_gc(L, option, 0)); return 1;
    }
}

// --- Library functions charged by their size --------------------------------------------------

// Runs the library's own function (the closure's upvalue) in this call, so its errors name the
// function as the script called it.
int CallOriginal(lua_State* L)
{
    // The function is called directly, not through Lua, so it works on the wrapper's own
    // arguments. A wrapper must leave them on the stack as the script passed them, and the
    // function must not rely on upvalues of its own.
    const lua_CFunction original = lua_tocfunction(L, lua_upvalueindex(1));
    return original != nullptr ? original(L) : 0;
}

// table.sort (list [, comp]): the comparisons a sort of its length makes, charged before it runs.
int ChargedSort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const std::uint64_t n = lua_objlen(L, 1);
    // depth becomes the base-2 logarithm of n rounded up, at least 1: for 1000 elements it is 10,
    // so 10000 comparisons are charged. The bound of 64 keeps the shift defined.
    std::uint64_t depth = 1;
    while (depth < 64 && (std::uint64_t{1} << depth) < n) ++depth;
    ScriptState::ChargeWork(L, n * depth * kSortUnitsPerComparison);
    return CallOriginal(L);
}

// table.concat (list [, sep [, i [, j]]]): the elements it looks at and the bytes it joins.
int ChargedConcat(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const lua_Number first = luaL_optnumber(L, 3, 1);
    const lua_Number last = lua_isnoneornil(L, 4) ? static_cast<lua_Number>(lua_objlen(L, 1)) : luaL_checknumber(L, 4);
    // The range is capped before the cast, because a script may pass bounds too far apart for the
    // integer type. Charging first means a huge range is counted even if the join then fails.
    if (first <= last) ScriptState::ChargeWork(L, static_cast<std::uint64_t>(std::min<lua_Number>(last - first + 1, 1e15)));
    const int results = CallOriginal(L);
    ScriptState::ChargeWork(L, lua_objlen(L, -1) / kTextBytesPerUnit);
    return results;
}

// string.format (format, ...): the items of the format and the bytes they make, widths and all.
int ChargedFormat(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    // Charged twice: here for the format and its arguments, and after the call for the text made,
    // whose size is not known earlier. A short "%99d" makes 99 bytes.
    ScriptState::ChargeWork(L, 1 + length / kTextBytesPerUnit + static_cast<std::uint64_t>(lua_gettop(L)));
    const int results = CallOriginal(L);
    ScriptState::ChargeWork(L, lua_objlen(L, -1) / kTextBytesPerUnit);
    return results;
}

// --- Proxies and their finalizers -----------------------------------------------------------

// Registry keys (their addresses) and a key of the real metatable scripts never reach.
const char g_shadowLinks = 0;
const char g_shadowMetatable = 0;
// This and the next are keys inside a proxy's real metatable, not in the registry: one marks it as
// made by CheckedNewProxy, the other holds the script's finalizer.
const char g_proxyMarker = 0;
const char g_scriptFinalizer = 0;

// Leaves the table kept under key on the stack, creating it on first use. A mode makes its
// references weak, so that an entry does not keep its key or value alive.
void PushRegistryTable(lua_State* L, const char* key, const char* mode)
{
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 0);
    if (mode != nullptr) {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// The real metatable behind the stand-in at index (pushed), or nil.
void PushRealMetatable(lua_State* L, int index)
{
    // Made absolute first, because the pushes below would shift an index counted from the top.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    PushRegistryTable(L, &g_shadowLinks, "kv");
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// stand-in[key]: the real metatable's field; its "__gc" is the script's finalizer.
int ShadowIndex(lua_State* L)
{
    PushRealMetatable(L, 1);
    if (!lua_istable(L, -1)) return 0;
    // The type is tested first because lua_tostring would turn a number key into a string in place
    // and change the lookup.
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (key != nullptr && std::strcmp(key, "__gc") == 0)
        lua_pushlightuserdata(L, const_cast<char*>(&g_scriptFinalizer));
    else
        lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    return 1;
}

// stand-in[key] = value: into the real metatable, but for "__gc" (kept aside for the native
// finalizer) and a nil "__metatable" (which would hand scripts the real one).
int ShadowNewIndex(lua_State* L)
{
    PushRealMetatable(L, 1);
    if (!lua_istable(L, -1)) return 0;
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (key != nullptr && std::strcmp(key, "__gc") == 0) {
        lua_pushlightuserdata(L, const_cast<char*>(&g_scriptFinalizer));
        lua_pushvalue(L, 3);
        lua_rawset(L, -3);
        return 0;
    }
    lua_pushvalue(L, 2);
    if (key != nullptr && std::strcmp(key, "__metatable") == 0 && lua_isnil(L, 3))
        lua_pushvalue(L, 1);
    else
        lua_pushvalue(L, 3);
    lua_rawset(L, -3);
    return 0;
}

bool IsProxyMetatable(lua_State* L, int index)
{
    if (!lua_istable(L, index)) return false;
    lua_pushlightuserdata(L, const_cast<char*>(&g_proxyMarker));
    // The key pushed above has been replaced by nothing yet, so an index counted from the top is
    // one deeper.
    lua_rawget(L, index < 0 ? index - 1 : index);
    const bool ours = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return ours;
}

// The proxy's __gc: the script's finalizer on a thread of its own (hooks are off on the thread
// the collector runs on), protected and under the running budget. Once that budget is spent the
// remaining finalizers of the step are not run.
int ProxyFinalizer(lua_State* L)
{
    if (!lua_getmetatable(L, 1)) return 0;
    lua_pushlightuserdata(L, const_cast<char*>(&g_scriptFinalizer));
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) return 0;
    ScriptState* state = GetOwningScriptState(L);
    if (state != nullptr && state->RanTooLong()) return 0;
    // Each finalizer counts, so the budget's clock is read even when none of them gets to run
    // an instruction (a full state fails every one at its first allocation, a million at close).
    ScriptState::ChargeWork(L, 1);
    // A new thread each time: a finalizer may allocate, and so run another one.
    lua_State* thread = lua_newthread(L);
    // Puts the thread beneath the finalizer, so the finalizer is on top for the move. The thread
    // stays on this stack, which keeps it from being collected while it runs.
    lua_insert(L, -2);
    lua_xmove(L, thread, 1); // the finalizer
    lua_pushvalue(L, 1);
    lua_xmove(L, thread, 1); // the proxy
    ScriptState::WatchThread(thread);
    // An error is caught here and reported, so it does not break into whatever allocation set off
    // the collector. An error value that is neither string nor number has no text and gets the
    // general message.
    if (lua_pcall(thread, 1, 0, 0) != 0) {
        const char* message = lua_tostring(thread, -1);
        if (state != nullptr) state->ReportError(RefString(message != nullptr ? message : "error in a finalizer"));
    }
    lua_settop(thread, 0);
    return 0;
}

void PushShadowMetatable(lua_State* L)
{
    lua_pushlightuserdata(L, const_cast<char*>(&g_shadowMetatable));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 0, 3);
    lua_pushcfunction(L, &ShadowIndex);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &ShadowNewIndex);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_pushlightuserdata(L, const_cast<char*>(&g_shadowMetatable));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int CheckedNewProxy(lua_State* L)
{
    // Fixes the argument at index 1 and so the new userdata at index 2, which the final
    // lua_setmetatable relies on.
    lua_settop(L, 1);
    lua_newuserdata(L, 0);
    // Without an argument, or with false, the proxy has no metatable at all.
    if (lua_toboolean(L, 1) == 0) return 1;
    if (lua_isboolean(L, 1)) {
        lua_createtable(L, 0, 3); // the real metatable
        lua_pushlightuserdata(L, const_cast<char*>(&g_proxyMarker));
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        lua_pushcfunction(L, &ProxyFinalizer);
        lua_setfield(L, -2, "__gc");
        lua_createtable(L, 0, 0); // the stand-in scripts see
        PushShadowMetatable(L);
        lua_setmetatable(L, -2);
        PushRegistryTable(L, &g_shadowLinks, "kv");
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -4);
        lua_rawset(L, -3);
        lua_pop(L, 1);
        lua_setfield(L, -2, "__metatable");
    } else {
        bool validProxy = false;
        if (lua_getmetatable(L, 1)) {
            validProxy = IsProxyMetatable(L, -1);
            if (!validProxy) lua_pop(L, 1);
        }
        luaL_argcheck(L, validProxy, 1, "boolean or proxy expected");
    }
    lua_setmetatable(L, 2);
    return 1;
}

// The library's function in table, replaced by a closure of function over it.
void Wrap(lua_State* L, const char* table, const char* name, lua_CFunction function)
{
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, name);
        lua_pushcclosure(L, function, 1);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// A null table name means a global function. A library table that is not there is passed over
// silently.
void Replace(lua_State* L, const char* table, const char* name, lua_CFunction function)
{
    if (table == nullptr) {
        lua_pushcfunction(L, function);
        lua_setglobal(L, name);
        return;
    }
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushcfunction(L, function);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

} // namespace

void OpenCheckedLibrary(lua_State* L)
{
    Replace(L, nullptr, "unpack", &CheckedUnpack);
    Replace(L, nullptr, "collectgarbage", &CheckedCollectGarbage);
    Replace(L, nullptr, "newproxy", &CheckedNewProxy);
    Replace(L, "table", "insert", &CheckedInsert);
    Replace(L, "string", "rep", &CheckedRep);
    Replace(L, "string", "find", &CheckedFind);
    Replace(L, "string", "match", &CheckedMatch);
    Replace(L, "string", "gmatch", &CheckedGmatch);
    Replace(L, "string", "gsub", &CheckedGsub);
    // Must run once for each state: wrapping a wrapper would make it call itself without end,
    // since a direct call still sees the outer closure's upvalue.
    Wrap(L, "table", "sort", &ChargedSort);
    Wrap(L, "table", "concat", &ChargedConcat);
    Wrap(L, "string", "format", &ChargedFormat);
}
