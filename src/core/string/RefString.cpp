/*
 * Allocates, shares, compares and edits the reference-counted text blocks behind both string
 * widths. An edit that finds its block private and large enough writes in place; otherwise it
 * keeps the old pointer, lets AllocBuffer point m_text at a new block, copies, and only then
 * releases the old one. That order lets source text lie inside the string's own block and leaves
 * the string unchanged when allocation fails. In-place edits must also reset the cached hash,
 * which GetHash would otherwise go on returning.
 */
#include "core/string/RefString.h"

#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "core/string/NameHash.h"
#include "platform/crt/Utf16.h"

namespace refstring_detail {

// Counts start at 2 so that no sequence of releases can free the static blocks.
EmptyBlock<char> g_emptyNarrow{{{2}, 1, {-1}, 1}, {}};
// A live holder brings the count to at least 3, so IsPrivate is false for an empty string and the
// edits that test it allocate instead of writing here.
EmptyBlock<char16_t> g_emptyWide{{{2}, 1, {-1}, 1}, {}};

void FreeBlock(void* header) noexcept
{
    // The empty blocks never get here: their counts cannot reach zero.
    ::operator delete(header);
}

} // namespace refstring_detail

namespace {

template <typename CharT> std::size_t RefStrLen(const CharT* text)
{
    if constexpr (sizeof(CharT) == 1)
        return std::strlen(text);
    else
        return platform::WcsLen(text);
}

// memmove, since Assign may shift text within one block. With n at 0 the pointers are not touched,
// so Replace can pass a null replacement.
template <typename CharT> void CopyChars(CharT* to, const CharT* from, std::size_t n)
{
    if (n != 0) std::memmove(to, from, n * sizeof(CharT));
}

} // namespace

// 5 characters give bit_ceil(11) = 16 and 8,192 give bit_ceil(16,385) = 32,768, yet 8,193 give
// 8,192 + 8,192 = 16,384 by the step rule. From 4,294,959,104 characters up the sum reaches 2^32,
// and 0 reports the overflow.
template <typename Derived, typename CharT> std::uint32_t RefStringBase<Derived, CharT>::GrowCapacity(std::uint32_t n)
{
    if (n == 0) return 1;
    if (n <= kGrowthStep) // the power-of-two branch still applies at exactly 8,192
        return std::bit_ceil(2 * n + 1);
    std::uint64_t cap = (static_cast<std::uint64_t>(n) & ~std::uint64_t{kGrowthStep - 1}) + kGrowthStep;
    return cap > UINT32_MAX ? 0 : static_cast<std::uint32_t>(cap);
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::AllocBuffer(std::uint32_t n, bool exact)
{
    std::uint32_t capacity;
    if (exact)
        capacity = n == UINT32_MAX ? 0 : n + 1;
    else
        capacity = GrowCapacity(n);
    // A zero capacity is the overflow mark of either branch. m_text is not touched until the
    // allocation has succeeded, which is what lets callers simply return false.
    if (capacity == 0 || capacity < n + 1) return false;
    std::size_t bytes = sizeof(RefStringHeader) + static_cast<std::size_t>(capacity) * sizeof(CharT);
    void* block = ::operator new(bytes, std::nothrow);
    if (block == nullptr) return false;
    auto* h = new (block) RefStringHeader{{1}, capacity, {-1}, n + 1};
    m_text = reinterpret_cast<CharT*>(h + 1);
    m_text[n] = CharT{};
    return true;
}

template <typename Derived, typename CharT> void RefStringBase<Derived, CharT>::SetEmpty() noexcept
{
    CharT* empty = refstring_detail::EmptyText<CharT>();
    if (m_text == empty) return;
    Release();
    m_text = empty;
    AddRef();
}

template <typename Derived, typename CharT> std::uint32_t RefStringBase<Derived, CharT>::ComputeHash() const noexcept
{
    std::uint32_t h;
    if constexpr (sizeof(CharT) == 1)
        h = NameHash(m_text);
    else
        h = NameHashNoCaseW(m_text);
    // Threads sharing the block may both get here; they store the same value, so relaxed order is
    // enough. Results stay below 2^28, so none reads back as -1.
    Header()->hash.store(static_cast<std::int32_t>(h), std::memory_order_relaxed);
    return h;
}

template <typename Derived, typename CharT>
RefStringBase<Derived, CharT>& RefStringBase<Derived, CharT>::operator=(const RefStringBase& other) noexcept
{
    if (m_text != other.m_text) {
        other.AddRef();
        Release();
        m_text = other.m_text;
    }
    return *this;
}

template <typename Derived, typename CharT> Derived RefStringBase<Derived, CharT>::FromCString(const CharT* text)
{
    Derived result;
    result.Assign(text);
    return result;
}

template <typename Derived, typename CharT>
Derived RefStringBase<Derived, CharT>::FromChars(const CharT* text, std::uint32_t n)
{
    Derived result;
    if (text == nullptr) return result;
    std::uint32_t len = 0;
    while (len < n && text[len] != CharT{})
        ++len;
    if (len == 0) return result;
    // The block left behind is the shared empty one; releasing it gives back the reference the
    // default constructor took. If allocation fails, the result stays empty.
    CharT* old = result.m_text;
    if (result.AllocBuffer(len, true)) {
        CopyChars(result.m_text, text, len);
        ReleaseBlock(old);
    }
    return result;
}

template <typename Derived, typename CharT>
Derived RefStringBase<Derived, CharT>::Concat(const RefStringBase& first, const RefStringBase& second)
{
    Derived result;
    std::uint64_t total = static_cast<std::uint64_t>(first.Length()) + second.Length();
    if (total == 0 || total >= UINT32_MAX) return result;
    CharT* old = result.m_text;
    if (result.AllocBuffer(static_cast<std::uint32_t>(total), false)) {
        CopyChars(result.m_text, first.m_text, first.Length());
        CopyChars(result.m_text + first.Length(), second.m_text, second.Length());
        ReleaseBlock(old);
    }
    return result;
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::Assign(const CharT* text)
{
    if (text == nullptr || *text == CharT{}) {
        SetEmpty();
        return true;
    }
    std::size_t n = RefStrLen(text);
    if (n >= UINT32_MAX) return false;
    RefStringHeader* h = Header();
    if (IsPrivate() && n + 1 <= h->capacity) {
        CopyChars(m_text, text, n + 1); // text may lie inside this block
        h->length = static_cast<std::uint32_t>(n + 1);
        h->hash.store(-1, std::memory_order_relaxed);
        return true;
    }
    CharT* old = m_text;
    if (!AllocBuffer(static_cast<std::uint32_t>(n), true)) return false;
    CopyChars(m_text, text, n);
    ReleaseBlock(old); // only now: text may point into the old block
    return true;
}

template <typename Derived, typename CharT>
bool RefStringBase<Derived, CharT>::operator==(const RefStringBase& other) const noexcept
{
    if (m_text == other.m_text) return true;
    const RefStringHeader* a = Header();
    const RefStringHeader* b = other.Header();
    if (a->length != b->length) return false;
    std::int32_t ha = a->hash.load(std::memory_order_relaxed);
    std::int32_t hb = b->hash.load(std::memory_order_relaxed);
    // Two set hashes that differ prove different texts, but equal ones prove nothing: the wide
    // hash ignores case, so "Ab" and "aB" share it. The characters still decide.
    if (ha != -1 && hb != -1 && ha != hb) return false;
    return std::memcmp(m_text, other.m_text, (a->length - 1) * sizeof(CharT)) == 0;
}

template <typename Derived, typename CharT>
bool RefStringBase<Derived, CharT>::Equals(const RefStringBase& other, bool caseSensitive) const noexcept
{
    if (!caseSensitive) {
        if constexpr (sizeof(CharT) == 1)
            return platform::StrICmp(m_text, other.m_text) == 0;
        else
            return platform::WcsICmp(m_text, other.m_text) == 0;
    }
    const CharT* a = m_text;
    const CharT* b = other.m_text;
    // Stops at the first difference or at the end of a: "ab" against "abc" stops with NUL against
    // 'c' and is unequal. Length words and hashes play no part.
    while (*a != CharT{} && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::MakeUnique()
{
    RefStringHeader* h = Header();
    if (IsPrivate()) {
        // The caller is about to write, so the hash is dropped before the text changes. A copied
        // block gets its -1 from AllocBuffer.
        h->hash.store(-1, std::memory_order_relaxed);
        return true;
    }
    CharT* old = m_text;
    std::uint32_t chars = h->length - 1;
    if (!AllocBuffer(chars, false)) return false;
    CopyChars(m_text, old, chars);
    ReleaseBlock(old);
    return true;
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::Append(const CharT* text)
{
    if (text == nullptr) return true;
    std::size_t n = RefStrLen(text);
    if (n >= UINT32_MAX) return false;
    return Append(text, static_cast<std::uint32_t>(n));
}

template <typename Derived, typename CharT>
bool RefStringBase<Derived, CharT>::AppendSlow(const CharT* text, std::uint32_t n)
{
    if (text == nullptr || *text == CharT{} || n == 0) return true;
    RefStringHeader* h = Header();
    const std::uint32_t length = h->length;
    // Lengths include one terminator: "abc" has length 4, and adding 2 characters gives 6, with
    // the new text at index 3 and the NUL at 5. If a new block is needed, AllocBuffer gets 5 and
    // the growth rule makes the capacity 16.
    const std::uint64_t newLength = static_cast<std::uint64_t>(length) + n;
    if (newLength > UINT32_MAX) return false;
    if (IsPrivate() && h->capacity >= newLength) {
        // text cannot overlap the destination: it ends before the terminator if it lies inside.
        std::memcpy(m_text + length - 1, text, static_cast<std::size_t>(n) * sizeof(CharT));
        m_text[newLength - 1] = CharT{};
        h->length = static_cast<std::uint32_t>(newLength);
        h->hash.store(-1, std::memory_order_relaxed);
        return true;
    }
    CharT* old = m_text;
    if (!AllocBuffer(static_cast<std::uint32_t>(newLength - 1), false)) return false;
    CopyChars(m_text, old, length - 1);
    CopyChars(m_text + length - 1, text, n); // text may lie inside the old block
    ReleaseBlock(old);
    return true;
}

template <typename Derived, typename CharT>
void RefStringBase<Derived, CharT>::ShareBlockOf(const RefStringBase& other) noexcept
{
    // AppendString also comes here with a null m_text, which Release ignores.
    if (m_text == other.m_text) return;
    other.AddRef();
    Release();
    m_text = other.m_text;
}

template <typename Derived, typename CharT> void RefStringBase<Derived, CharT>::SetAt(std::uint32_t index, CharT c)
{
    std::uint32_t length = Header()->length;
    if (index >= length || m_text[index] == c) return;
    if (index == length - 1) {
        Append(&c, 1); // c is not NUL here: the terminator compared equal to NUL above
        return;
    }
    if (!MakeUnique()) return;
    m_text[index] = c;
    // MakeUnique may have moved the text, so the header is fetched again. Cutting "hello" at index
    // 2 sets length 3: "he" plus its terminator.
    if (c == CharT{}) Header()->length = index + 1;
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::Reserve(std::uint32_t n)
{
    if (n == 0) return true;
    RefStringHeader* h = Header();
    std::uint64_t needed = static_cast<std::uint64_t>(h->length) + n;
    if (needed > UINT32_MAX) return false;
    if (IsPrivate() && h->capacity >= needed) return true;
    CharT* old = m_text;
    // AllocBuffer sets the length word to the enlarged size and the hash to -1, so both are saved
    // here and put back after the copy. The text is unchanged, so its hash still holds.
    std::uint32_t length = h->length;
    std::int32_t hash = h->hash.load(std::memory_order_relaxed);
    if (!AllocBuffer(static_cast<std::uint32_t>(needed - 1), false)) return false;
    CopyChars(m_text, old, length);
    Header()->length = length;
    Header()->hash.store(hash, std::memory_order_relaxed);
    ReleaseBlock(old);
    return true;
}

template <typename Derived, typename CharT> bool RefStringBase<Derived, CharT>::PrepareBuffer(std::uint32_t n)
{
    RefStringHeader* h = Header();
    // Reuse is decided by the length in use, not the capacity: a private block with length 4 and
    // capacity 16 is replaced when n is 10. Testing n against UINT32_MAX first keeps n + 1 from
    // wrapping to 0.
    if (IsPrivate() && n < UINT32_MAX && h->length >= n + 1) {
        h->hash.store(-1, std::memory_order_relaxed);
        m_text[0] = CharT{};
        h->length = 1;
        return true;
    }
    CharT* old = m_text;
    if (!AllocBuffer(n, true)) return false;
    m_text[0] = CharT{};
    Header()->length = 1;
    ReleaseBlock(old);
    return true;
}

template <typename Derived, typename CharT>
void RefStringBase<Derived, CharT>::SetLengthWord(std::uint32_t length) noexcept
{
    RefStringHeader* h = Header();
    h->length = length;
    m_text[length - 1] = CharT{};
    h->hash.store(-1, std::memory_order_relaxed);
}

// Works in two passes: the first records match positions in the untouched text, the second builds
// the result in a single new block. A return of 0 means no match, but also a result too long or a
// failed allocation; the string is then unchanged.
template <typename Derived, typename CharT>
std::int32_t RefStringBase<Derived, CharT>::Replace(const CharT* find, const CharT* replacement)
{
    if (find == nullptr || *find == CharT{}) return 0;
    const std::size_t findLength = RefStrLen(find);
    const std::size_t replacementLength = replacement ? RefStrLen(replacement) : 0;
    const std::uint32_t chars = Length();
    if (findLength > chars) return 0;

    // Match positions; the common single match needs no heap.
    std::uint32_t firstMatch = 0;
    std::vector<std::uint32_t> moreMatches;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i + findLength <= chars;) {
        if (std::memcmp(m_text + i, find, findLength * sizeof(CharT)) == 0) {
            if (count == 0)
                firstMatch = i;
            else
                moreMatches.push_back(i);
            ++count;
            // Skipping the whole match keeps matches apart: "aa" is found once in "aaa".
            i += static_cast<std::uint32_t>(findLength);
        } else {
            ++i;
        }
    }
    if (count == 0) return 0;

    // Signed, because a shorter replacement makes the difference negative: "a-b-c" with "-"
    // removed is 5 + 2 * (0 - 1) = 3.
    std::int64_t newChars = static_cast<std::int64_t>(chars) +
                            static_cast<std::int64_t>(count) *
                                (static_cast<std::int64_t>(replacementLength) - static_cast<std::int64_t>(findLength));
    if (newChars >= UINT32_MAX) return 0;
    if (newChars == 0) {
        SetEmpty();
        return static_cast<std::int32_t>(count);
    }
    CharT* old = m_text;
    if (!AllocBuffer(static_cast<std::uint32_t>(newChars), false)) return 0;
    CharT* out = m_text;
    std::uint32_t from = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t at = k == 0 ? firstMatch : moreMatches[k - 1];
        CopyChars(out, old + from, at - from);
        out += at - from;
        CopyChars(out, replacement, replacementLength); // replacement may lie inside the old block
        out += replacementLength;
        from = at + static_cast<std::uint32_t>(findLength);
    }
    CopyChars(out, old + from, chars - from);
    ReleaseBlock(old);
    return static_cast<std::int32_t>(count);
}

template <typename Derived, typename CharT>
Derived RefStringBase<Derived, CharT>::Mid(std::uint32_t start, std::uint32_t end) const
{
    std::uint32_t chars = Length();
    if (start >= chars || end < start) return Derived();
    // An empty string has already returned above, so chars - 1 cannot wrap. For "hello", Mid(3,
    // 99) clamps end to 4 and copies 2 characters, "lo".
    if (end > chars - 1) end = chars - 1;
    return FromChars(m_text + start, end - start + 1);
}

// The header declares both instantiations extern while the member bodies are in this file, so
// these two lines supply the code that other files link against.
template class RefStringBase<RefString, char>;
template class RefStringBase<RefWString, char16_t>;
