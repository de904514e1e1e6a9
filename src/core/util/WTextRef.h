// WTextRef: a shared, reference-counted piece of wide text that may own its characters,
// borrow them, or borrow them from a RefWString it keeps alive.
//
// The holder is one pointer; copies share the text (atomic count) and the last one frees
// what the text owns. Set replaces the holder's text with a new one.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/string/RefString.h"

class WTextRef {
public:
    enum Mode : std::int32_t {
        kCopy = 0,   // the characters (terminator included) are copied into memory of our own
        kAdopt = 1,  // the pointer, allocated with new char16_t[], is taken over and freed
        kBorrow = 2, // the pointer is used as it is; the owner string, when given, is kept
    };

    WTextRef() noexcept = default;
    // Borrows the string's characters and keeps the string referenced.
    explicit WTextRef(const RefWString& text);
    WTextRef(const WTextRef& other) noexcept;
    WTextRef& operator=(const WTextRef& other) noexcept;
    ~WTextRef() { Release(); }

    // A new text with count 1 replaces the holder's previous one, which is released. A
    // null text counts as the empty text.
    static void Set(WTextRef& holder, const char16_t* text, const RefWString* owner, Mode mode);

    // The empty text while nothing was set.
    const char16_t* GetText() const noexcept { return m_block != nullptr ? m_block->text : u""; }
    std::uint32_t GetLength() const noexcept { return m_block != nullptr ? m_block->length : 0; }
    std::int32_t GetRefCount() const noexcept { return m_block != nullptr ? m_block->refCount.load() : 0; }

private:
    struct Block {
        std::atomic<std::int32_t> refCount{1};
        const char16_t* text = nullptr;
        std::uint32_t length = 0;
        RefWString owner;
        bool ownsText = false;
    };

    void Release() noexcept;

    Block* m_block = nullptr;
};
