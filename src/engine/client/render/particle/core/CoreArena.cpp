/*
 * Serves variable-sized allocations from one caller-supplied block, without owning that memory.
 * Blocks lie end to end, each with a header word holding its body size and an in-use bit, and a
 * marker word closes the chain. Reset must succeed before anything can be allocated; until then
 * allocation answers null and the counts are 0. Each allocation is framed by a prefix and a guard
 * that record its addresses, and freeing checks both before it changes the header.
 */
#include "engine/client/render/particle/core/CoreArena.h"

#include <cstring>

namespace {

// Goes through memcpy, so the access needs no particular alignment and breaks no aliasing rule.
std::uint64_t ReadPointerWord(const std::uint8_t* at)
{
    std::uint64_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void WritePointerWord(std::uint8_t* at, std::uint64_t value)
{
    std::memcpy(at, &value, sizeof value);
}

std::uint64_t AddressOf(const void* p)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
}

} // namespace

CoreArena& GetCoreArena()
{
    static CoreArena arena;
    return arena;
}

std::uint32_t CoreArena::ReadWord(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void CoreArena::WriteWord(std::uint8_t* at, std::uint32_t value)
{
    std::memcpy(at, &value, sizeof value);
}

bool CoreArena::Reset(void* block, std::size_t bytes)
{
    Forget();
    if (block == nullptr) return false;
    auto* start = static_cast<std::uint8_t*>(block);
    // Bodies start on the alignment; a block that does not is moved up to it.
    const std::size_t skew = (kAlignment - AddressOf(start) % kAlignment) % kAlignment;
    if (bytes < skew + 2 * kHeaderBytes + kAlignment) return false;
    const std::size_t usable = (bytes - skew) & ~(kAlignment - 1);
    // Two headers are set aside: one for the first block and one for the end marker, which
    // therefore still lies inside the caller's memory.
    const std::size_t body = usable - 2 * kHeaderBytes;
    if (body > kSizeMask) return false;
    m_first = start + skew;
    m_end = m_first + kHeaderBytes + body;
    WriteWord(m_first, static_cast<std::uint32_t>(body));
    WriteWord(m_end, kEndMarker);
    return true;
}

void CoreArena::Forget()
{
    m_first = nullptr;
    m_end = nullptr;
}

// First fit: walks from the first block and takes the first free one that suits, or answers null
// at the end marker.
void* CoreArena::Alloc(std::size_t len)
{
    if (m_first == nullptr || len > kSizeMask) return nullptr;
    const std::size_t need = BodyFor(len);
    for (std::uint8_t* block = m_first; block < m_end;) {
        const std::uint32_t header = ReadWord(block);
        if ((header & kEndMarker) != 0) break;
        const std::size_t body = header & kSizeMask;
        // A block fits exactly or is larger by more than the split slack. One in between is passed
        // over, even though it could hold the request.
        if ((header & kInUse) == 0 && (body == need || body > need + kSplitSlack)) {
            if (body != need)
                WriteWord(block + kHeaderBytes + need, static_cast<std::uint32_t>(body - need - kHeaderBytes));
            WriteWord(block, kInUse | static_cast<std::uint32_t>(need));
            std::uint8_t* prefix = block + kHeaderBytes;
            std::uint8_t* user = prefix + kPrefixBytes;
            // The exact length is stored, not the rounded one, because freeing recomputes the body
            // size and the guard's place from it.
            WritePointerWord(prefix, len);
            WritePointerWord(prefix + 8, AddressOf(user));
            WritePointerWord(prefix + 16, AddressOf(prefix));
            WritePointerWord(prefix + 24, 0);
            std::uint8_t* guard = user + RoundUp(len);
            WritePointerWord(guard, AddressOf(prefix));
            WritePointerWord(guard + 8, AddressOf(user));
            return user;
        }
        block += kHeaderBytes + body;
    }
    return nullptr;
}

void CoreArena::Free(void* pointer)
{
    if (pointer == nullptr || m_first == nullptr) return;
    auto* user = static_cast<std::uint8_t*>(pointer);
    // Only pointers inside the arena are looked at, so a foreign pointer reads nothing.
    if (user < m_first + kHeaderBytes + kPrefixBytes || user >= m_end) return;
    std::uint8_t* prefix = user - kPrefixBytes;
    std::uint8_t* block = prefix - kHeaderBytes;
    const std::uint32_t header = ReadWord(block);
    // A second free of the same block stops here, as long as the block has not been handed out
    // again.
    if ((header & kInUse) == 0) return;
    const std::uint64_t len = ReadPointerWord(prefix);
    // The length is checked against the header before it is used to locate the guard, so a damaged
    // length cannot send the read elsewhere.
    if (len > kSizeMask || BodyFor(static_cast<std::size_t>(len)) != (header & kSizeMask)) return;
    if (ReadPointerWord(prefix + 8) != AddressOf(user) || ReadPointerWord(prefix + 16) != AddressOf(prefix)) return;
    const std::uint8_t* guard = user + RoundUp(static_cast<std::size_t>(len));
    if (ReadPointerWord(guard) != AddressOf(prefix) || ReadPointerWord(guard + 8) != AddressOf(user)) return;
    // Only the in-use bit changes. The block keeps its size and is not joined to free neighbours.
    WriteWord(block, header & ~kInUse);
}

// Sums free bodies without their headers. The total may be spread over several blocks, and prefix
// and guard also come out of it, so a single request of this size can fail.
std::size_t CoreArena::FreeBytes() const
{
    std::size_t total = 0;
    for (const std::uint8_t* block = m_first; block != nullptr && block < m_end;) {
        const std::uint32_t header = ReadWord(block);
        if ((header & kEndMarker) != 0) break;
        if ((header & kInUse) == 0) total += header & kSizeMask;
        block += kHeaderBytes + (header & kSizeMask);
    }
    return total;
}

// Counts free and used blocks alike but not the end marker, so a freshly reset arena answers 1.
std::size_t CoreArena::BlockCount() const
{
    std::size_t count = 0;
    for (const std::uint8_t* block = m_first; block != nullptr && block < m_end;) {
        const std::uint32_t header = ReadWord(block);
        if ((header & kEndMarker) != 0) break;
        ++count;
        block += kHeaderBytes + (header & kSizeMask);
    }
    return count;
}
