// CoreArena: the particle core's one memory block, cut into blocks that each start with a
// 32-bit header (bit 31 in use, bit 30 end marker, the low bits the body's size). An allocation
// is found first fit, split when the rest can hold another block, and framed by a prefix and
// a trailing guard so that a free of a foreign or overrun pointer is refused. Freed blocks are
// not merged: the core sizes its pools once at start-up, so the arena never fragments in use.
//
// The header is padded to 8 bytes and user lengths are rounded up to 8, so every record the
// pools carve from the arena is aligned for the core's structures. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CoreArena {
public:
    static constexpr std::uint32_t kInUse = 0x80000000u;
    static constexpr std::uint32_t kEndMarker = 0x40000000u;
    static constexpr std::uint32_t kSizeMask = 0x3FFFFFFFu;
    // The header word, padded to the alignment.
    static constexpr std::size_t kHeaderBytes = 8;
    static constexpr std::size_t kAlignment = 8;
    // {length, user pointer, prefix pointer, spare} in front of the user bytes.
    static constexpr std::size_t kPrefixBytes = 4 * sizeof(std::uint64_t);
    // {prefix pointer, user pointer} after them.
    static constexpr std::size_t kGuardBytes = 2 * sizeof(std::uint64_t);
    // A free block is split only when the rest holds more than this.
    static constexpr std::size_t kSplitSlack = 16;

    // The body a block needs for len user bytes.
    static constexpr std::size_t BodyFor(std::size_t len) { return RoundUp(len) + kPrefixBytes + kGuardBytes; }
    static constexpr std::size_t RoundUp(std::size_t len) { return (len + kAlignment - 1) & ~(kAlignment - 1); }
    // The arena bytes an allocation of len takes, its header included.
    static constexpr std::size_t FootprintOf(std::size_t len) { return BodyFor(len) + kHeaderBytes; }

    // The whole block becomes one free block followed by the end marker; false when it is too
    // small for that or too large for a header's size field.
    bool Reset(void* block, std::size_t bytes);
    void Forget();
    // First fit; null when no free block fits.
    void* Alloc(std::size_t len);
    // Null is ignored, and so is a pointer whose prefix and guard do not match.
    void Free(void* pointer);

    bool IsEmpty() const { return m_first == nullptr; }
    // Free and used body bytes (headers not counted), for tests and statistics.
    std::size_t FreeBytes() const;
    std::size_t BlockCount() const;

private:
    static std::uint32_t ReadWord(const std::uint8_t* at);
    static void WriteWord(std::uint8_t* at, std::uint32_t value);
    std::uint8_t* m_first = nullptr;
    std::uint8_t* m_end = nullptr;
};

// The process-wide arena the core's pools come from.
CoreArena& GetCoreArena();
