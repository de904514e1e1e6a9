/*
 * Shares one counted text block between holders. Copying raises the count and Release lowers it;
 * Set builds a fresh block each time, so other holders of the old one keep their text.
 */
#include "core/util/WTextRef.h"

#include <cstring>
#include <new>

#include "platform/crt/Utf16.h"

WTextRef::WTextRef(const RefWString& text)
{
    Set(*this, text.CStr(), &text, kBorrow);
}

WTextRef::WTextRef(const WTextRef& other) noexcept : m_block(other.m_block)
{
    if (m_block != nullptr) m_block->refCount.fetch_add(1, std::memory_order_relaxed);
}

WTextRef& WTextRef::operator=(const WTextRef& other) noexcept
{
    // Counted before the release: on self-assignment with count 1 the block would otherwise be
    // freed and then kept.
    if (other.m_block != nullptr) other.m_block->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    m_block = other.m_block;
    return *this;
}

void WTextRef::Release() noexcept
{
    Block* block = m_block;
    m_block = nullptr;
    // fetch_sub returns the count before the decrease, so 1 marks the last holder.
    if (block == nullptr || block->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (block->ownsText) delete[] block->text;
    delete block;
}

void WTextRef::Set(WTextRef& holder, const char16_t* text, const RefWString* owner, Mode mode)
{
    Block* block = new Block;
    const std::size_t length = platform::WcsLen(text);
    if (text == nullptr) {
        block->text = u"";
    } else if (mode == kCopy) {
        char16_t* copy = new char16_t[length + 1];
        std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
        block->text = copy;
        block->ownsText = true;
    } else {
        block->text = text;
        block->ownsText = mode == kAdopt;
    }
    block->length = static_cast<std::uint32_t>(length);
    if (owner != nullptr) block->owner = *owner;
    // Released only after the new block is complete, so a copied text may come from this holder's
    // own old block.
    holder.Release();
    holder.m_block = block;
}
