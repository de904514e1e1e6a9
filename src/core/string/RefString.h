// RefString (8-bit characters) and RefWString (UTF-16 code units): the program's string types.
//
// A string is one pointer to the characters of a heap block; a 16-byte header sits right
// before the characters: {atomic reference count, capacity incl. terminator, cached hash
// (-1 until computed), length incl. terminator}. Guarantees:
//   - copying a string is one atomic increment and never allocates; a block is copied only
//     when a holder that shares it is about to change it (copy on write);
//   - every empty string shares one static block per width (its count starts at 2, so it is
//     never freed); empty strings never allocate;
//   - the text is always NUL-terminated; length >= 1 counts the terminator;
//   - the hash word is either -1 or the hash of the current text; every in-place change
//     resets it, so hash tables keyed by strings hash each text once;
//   - reference counts change only atomically, so copies may be taken and dropped on any
//     thread. A string object itself may be changed only while no other thread copies it.
// Blocks grow by the string growth rule (GrowCapacity): powers of two up to 8,192
// characters, steps of 8,192 above.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string_view>

class RefString;
class RefWString;

// The 16 bytes in front of the characters.
struct RefStringHeader {
    std::atomic<std::int32_t> refCount;
    std::uint32_t capacity;                 // characters the block holds, terminator included
    mutable std::atomic<std::int32_t> hash; // -1: not computed
    std::uint32_t length;                   // characters in use, terminator included
};
static_assert(sizeof(RefStringHeader) == 16);

namespace refstring_detail {

// The shared empty block of one width: capacity 1, length 1, hash -1, one NUL.
template <typename CharT> struct alignas(16) EmptyBlock {
    RefStringHeader header;
    CharT text[8];
};
extern EmptyBlock<char> g_emptyNarrow;
extern EmptyBlock<char16_t> g_emptyWide;

template <typename CharT> inline CharT* EmptyText()
{
    if constexpr (sizeof(CharT) == 1)
        return g_emptyNarrow.text;
    else
        return g_emptyWide.text;
}

// Frees a block whose count reached zero.
void FreeBlock(void* header) noexcept;

// memcpy of `bytes` non-overlapping bytes, with the short sizes copied inline: the pieces a text
// is built from (names, numbers, separators) are mostly under 32 bytes, where the library call
// costs more than the copy. Every load is made before the first store.
[[gnu::always_inline]] inline void CopyShortFirst(void* to, const void* from, std::size_t bytes) noexcept
{
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    if (bytes > 32) {
        std::memcpy(d, s, bytes);
    } else if (bytes >= 16) {
        unsigned char head[16], tail[16];
        std::memcpy(head, s, 16);
        std::memcpy(tail, s + bytes - 16, 16);
        std::memcpy(d, head, 16);
        std::memcpy(d + bytes - 16, tail, 16);
    } else if (bytes >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + bytes - 8, 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + bytes - 8, &tail, 8);
    } else if (bytes >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, s, 4);
        std::memcpy(&tail, s + bytes - 4, 4);
        std::memcpy(d, &head, 4);
        std::memcpy(d + bytes - 4, &tail, 4);
    } else if (bytes != 0) {
        const unsigned char first = s[0], middle = s[bytes / 2], last = s[bytes - 1];
        d[0] = first;
        d[bytes / 2] = middle;
        d[bytes - 1] = last;
    }
}

} // namespace refstring_detail

// Operations common to both widths. Derived is RefString or RefWString; results of the
// operations that make new strings have the derived type.
template <typename Derived, typename CharT> class RefStringBase {
public:
    using Char = CharT;
    using View = std::basic_string_view<CharT>;

    static constexpr std::uint32_t kGrowthStep = 8192;

    // The capacity (terminator included) the growth rule gives for n characters.
    // Returns 0 when the result does not fit 32 bits.
    static std::uint32_t GrowCapacity(std::uint32_t n);

    // Shares the empty block.
    RefStringBase() noexcept : m_text(refstring_detail::EmptyText<CharT>()) { AddRef(); }
    // Same as FromCString: null or "" share the empty block, else an exact-size copy.
    RefStringBase(const CharT* text) : RefStringBase() { Assign(text); }
    RefStringBase(const RefStringBase& other) noexcept : m_text(other.m_text) { AddRef(); }
    // The moved-from string is left empty (sharing the empty block).
    RefStringBase(RefStringBase&& other) noexcept : m_text(refstring_detail::EmptyText<CharT>())
    {
        AddRef();
        Swap(other);
    }
    ~RefStringBase() { Release(); }

    RefStringBase& operator=(const RefStringBase& other) noexcept;
    RefStringBase& operator=(RefStringBase&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    RefStringBase& operator=(const CharT* text)
    {
        Assign(text);
        return *this;
    }

    static Derived FromCString(const CharT* text);
    // An exact-size string of the first n characters of text (stopping early at a NUL).
    static Derived FromChars(const CharT* text, std::uint32_t n);
    // A new string holding first followed by second, sized by the growth rule.
    static Derived Concat(const RefStringBase& first, const RefStringBase& second);

    // Replaces the text: null or "" share the empty block; a private block with room is
    // reused; otherwise an exact-size block. False only when allocation fails.
    bool Assign(const CharT* text);

    // Queries. A null (zero-initialised) string counts as empty here.
    bool IsEmpty() const noexcept { return m_text == nullptr || Header()->length == 1; }
    std::uint32_t Length() const noexcept { return Header()->length - 1; }
    std::uint32_t Capacity() const noexcept { return Header()->capacity; }
    std::int32_t RefCount() const noexcept { return Header()->refCount.load(std::memory_order_relaxed); }
    std::int32_t CachedHash() const noexcept { return Header()->hash.load(std::memory_order_relaxed); }
    const CharT* CStr() const noexcept { return m_text; }
    View GetView() const noexcept { return View(m_text, Header()->length - 1); }
    CharT operator[](std::uint32_t index) const noexcept { return m_text[index]; }
    // The hash word, computed and stored when still -1 (also on a shared block: every
    // holder sees the same text). RefString uses NameHash; RefWString uses NameHashNoCaseW.
    std::uint32_t GetHash() const noexcept
    {
        std::int32_t h = Header()->hash.load(std::memory_order_relaxed);
        return h != -1 ? static_cast<std::uint32_t>(h) : ComputeHash();
    }

    // Same length, then (when both hash words are set) same hash, then same characters.
    bool operator==(const RefStringBase& other) const noexcept;
    // caseSensitive false: equal after ASCII (8-bit) or table (16-bit) lower-casing.
    bool Equals(const RefStringBase& other, bool caseSensitive) const noexcept;

    // Changes. Each first makes the block private (copy on write).
    // False only when a shared block cannot be copied (the string is then left unchanged).
    bool MakeUnique();
    // Appends the first n characters of text (n must not exceed its length). Nothing when
    // text is null/empty, n is 0, or the length would overflow. False on allocation failure.
    bool Append(const CharT* text, std::uint32_t n) { return AppendInline(text, n); }
    bool Append(const CharT* text);
    // Nothing when other is empty; an empty (or null) this simply shares other's block.
    // Inline, with the fast path of Append forced in: a text is built by many short appends,
    // and each one otherwise paid one or two calls around a copy of a few bytes.
    [[gnu::always_inline]] void AppendString(const RefStringBase& other)
    {
        if (other.IsEmpty()) return;
        if (IsEmpty()) {
            ShareBlockOf(other);
            return;
        }
        AppendInline(other.m_text, other.Length());
    }
    // Stores c at index; at the terminator index c is appended; a NUL truncates.
    void SetAt(std::uint32_t index, CharT c);
    // Room for n more characters, keeping text and hash. False on overflow or failure.
    bool Reserve(std::uint32_t n);
    // Empties the string and guarantees a private buffer for n characters plus the
    // terminator; write through GetBuffer, then call SetLengthWord. False on failure.
    bool PrepareBuffer(std::uint32_t n);
    // Writable characters of a private block (after PrepareBuffer or MakeUnique).
    CharT* GetBuffer() noexcept { return m_text; }
    // Sets the length word (terminator included) after writing through GetBuffer; writes the
    // terminator at length - 1 and resets the hash word. length must be 1..capacity.
    void SetLengthWord(std::uint32_t length) noexcept;
    // Replaces every non-overlapping occurrence of find, left to right; returns the count.
    std::int32_t Replace(const CharT* find, const CharT* replacement);

    // Characters start..end inclusive; end is clamped to the last character; empty when
    // start is at or past the terminator or end < start.
    Derived Mid(std::uint32_t start, std::uint32_t end) const;

    void Swap(RefStringBase& other) noexcept
    {
        CharT* t = m_text;
        m_text = other.m_text;
        other.m_text = t;
    }

protected:
    RefStringHeader* Header() const noexcept
    {
        return reinterpret_cast<RefStringHeader*>(reinterpret_cast<char*>(m_text) - sizeof(RefStringHeader));
    }
    void AddRef() const noexcept { Header()->refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept { ReleaseBlock(m_text); }
    // Drops one reference of a block its holder no longer points to (after AllocBuffer).
    static void ReleaseBlock(CharT* text) noexcept
    {
        if (text == nullptr) return;
        RefStringHeader* h =
            reinterpret_cast<RefStringHeader*>(reinterpret_cast<char*>(text) - sizeof(RefStringHeader));
        if (h->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) refstring_detail::FreeBlock(h);
    }
    bool IsPrivate() const noexcept { return Header()->refCount.load(std::memory_order_relaxed) == 1; }
    // Points this string at a new private block for n characters (count 1, hash -1, length
    // n + 1); capacity n + 1 when exact, else the growth rule. The old block is NOT released.
    bool AllocBuffer(std::uint32_t n, bool exact);
    // Releases the own block and shares the empty one.
    void SetEmpty() noexcept;
    std::uint32_t ComputeHash() const noexcept;
    bool AppendSlow(const CharT* text, std::uint32_t n);
    // The common case of an append inline: a private block with room (a constant n becomes a
    // move); everything else goes to AppendSlow.
    [[gnu::always_inline]] bool AppendInline(const CharT* text, std::uint32_t n)
    {
        RefStringHeader* h = Header();
        const std::uint64_t newLength = std::uint64_t{h->length} + n;
        if (text == nullptr || n == 0 || *text == CharT{} || !IsPrivate() || h->capacity < newLength)
            return AppendSlow(text, n);
        // The end is taken once: the byte copy could alias m_text and make the compiler reload it.
        CharT* const end = m_text + h->length - 1;
        refstring_detail::CopyShortFirst(end, text, std::size_t{n} * sizeof(CharT));
        end[n] = CharT{};
        h->length = static_cast<std::uint32_t>(newLength);
        h->hash.store(-1, std::memory_order_relaxed);
        return true;
    }
    // Points this (empty) string at other's block, one more holder of it.
    void ShareBlockOf(const RefStringBase& other) noexcept;

    CharT* m_text;
};

// The 8-bit string. Text is bytes; the formatting and conversions use code pages.
class RefString : public RefStringBase<RefString, char> {
public:
    using RefStringBase::RefStringBase;
    using RefStringBase::operator=;
    RefString() noexcept = default;
    RefString(const RefString&) noexcept = default;
    RefString(RefString&&) noexcept = default;
    RefString& operator=(const RefString&) noexcept = default;
    RefString& operator=(RefString&&) noexcept = default;

    // Formatting in the Microsoft printf dialect. When the narrow formatter cannot print
    // (typically a "%ls" argument outside the ANSI code page), the text is formatted wide and
    // converted to fallbackCodePage (65001, UTF-8, for every caller).
    // FormatV/Format replace the text (built first, then the old block is released) and
    // return the number of characters.
    int FormatV(const char* format, va_list args, std::uint16_t fallbackCodePage = 65001);
    int Format(const char* format, ...);
    static RefString FromFormat(const char* format, ...);
    void AppendFormat(const char* format, ...);

    // UTF-16 text to a code page (0 = ANSI = Windows-1252). True on an exact conversion and
    // for empty input; false when characters fell back to "<0xXXXX>" or an error text was
    // produced.
    static bool ConvertFromWide(const char16_t* text, RefString& target, std::uint16_t codePage);
    bool AppendFromWide(const RefWString& text, std::uint16_t codePage);
    static RefString FromWide(const RefWString& text, std::uint16_t codePage);

    // Conversions in the ANSI code page.
    bool AssignFromWide(const char16_t* text);
    static RefString FromWideAnsi(const char16_t* text);
    // As FromWideAnsi, with "\n" appended unless the result ends with one.
    static RefString FromWideAnsiLine(const char16_t* text);
};

// The UTF-16 string; same layout and operations as RefString.
class RefWString : public RefStringBase<RefWString, char16_t> {
public:
    using RefStringBase::RefStringBase;
    using RefStringBase::operator=;
    RefWString() noexcept = default;
    RefWString(const RefWString&) noexcept = default;
    RefWString(RefWString&&) noexcept = default;
    RefWString& operator=(const RefWString&) noexcept = default;
    RefWString& operator=(RefWString&&) noexcept = default;

    // Wide formatting ("%s" takes char16_t*, "%hs" char*); a format that cannot be printed
    // gives the empty string and 0.
    int FormatV(const char16_t* format, va_list args);
    int Format(const char16_t* format, ...);
    static RefWString FromFormat(const char16_t* format, ...);

    // 8-bit text in a code page to UTF-16. Always true: a failure leaves an error text in
    // target instead of the converted text.
    static bool ConvertFromNarrow(const char* text, RefWString& target, std::uint16_t codePage);
    bool AppendFromNarrow(const RefString& text, std::uint16_t codePage);
    bool AppendFromCString(const char* text, std::uint16_t codePage);
    static RefWString FromNarrow(const RefString& text, std::uint16_t codePage);
    static RefWString FromNarrowCString(const char* text, std::uint16_t codePage);

    // Conversions from the ANSI code page.
    bool AssignFromAnsi(const char* text);
    static RefWString FromAnsi(const char* text);

    // Drops characters that occur in set from the front (leading) and the back (trailing);
    // the string is reassigned only when something was dropped.
    void Trim(const RefWString& set, bool leading, bool trailing);
    // Case mapping in place through the fixed UTF-16 tables (copy on write first). Return
    // the characters; null when a shared block could not be copied.
    const char16_t* ToLower();
    const char16_t* ToUpper();
    // Appends "0x%08X" / "0x%016I64X" of the value; an empty string takes the text instead.
    void AppendHex32(std::uint32_t value);
    void AppendHex64(std::uint32_t low, std::uint32_t high);
};

static_assert(sizeof(RefString) == sizeof(void*) && sizeof(RefWString) == sizeof(void*));

extern template class RefStringBase<RefString, char>;
extern template class RefStringBase<RefWString, char16_t>;
