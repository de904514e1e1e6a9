/*
 * Packs a slice into a zlib stream behind an 8-byte tag-and-size header, and unpacks it again.
 * Both directions work in the caller's destination: it is enlarged where needed and allowed,
 * filled, then cut with SubSlice to the bytes produced. Empty data skips zlib on both sides. The
 * size limit is one program-wide value, consulted only when unpacking.
 */
#include "core/serialize/Compression.h"

#include <zlib.h>

#include <atomic>

#include "core/serialize/Archive.h"

namespace compression_detail {

constexpr std::uint32_t kHeaderBytes = 8;

// Relaxed order is enough for its loads and stores, as no other data is published through this
// value.
std::atomic<std::uint32_t> g_maxUncompressedSize{kDefaultMaxUncompressedSize};

void WriteHeader(BufferSlice& destination, std::uint32_t tag, std::uint32_t size)
{
    std::uint8_t* p = destination.GetData();
    serialize_detail::StoreLE32(p, tag);
    serialize_detail::StoreLE32(p + 4, size);
}

} // namespace compression_detail

void SetMaxUncompressedSize(std::uint32_t bytes) noexcept
{
    compression_detail::g_maxUncompressedSize.store(bytes, std::memory_order_relaxed);
}

std::uint32_t GetMaxUncompressedSize() noexcept
{
    return compression_detail::g_maxUncompressedSize.load(std::memory_order_relaxed);
}

bool CompressBlock(const BufferSlice& source, BufferSlice& destination, int level, std::uint32_t tag)
{
    using compression_detail::kHeaderBytes;
    const std::uint32_t sourceLength = source.GetLength();
    if (sourceLength == 0) {
        // Empty data with tag 0 takes no bytes; with tag 7 it becomes the bare header 07 00 00 00
        // 00 00 00 00, so the tag survives.
        if (tag == 0) {
            destination = BufferSlice();
            return true;
        }
        if (destination.IsGrowable()) {
            if (!destination.Reserve(kHeaderBytes, BufferSlice::kReserveExactLength)) return false;
        } else if (destination.GetLength() < kHeaderBytes) {
            return false;
        }
        destination = destination.SubSlice(0, kHeaderBytes);
        compression_detail::WriteHeader(destination, tag, 0);
        return true;
    }

    if (destination.IsGrowable()) {
        // Summed in 64 bits so that adding the header cannot wrap before the range check.
        const std::uint64_t room = std::uint64_t{compressBound(sourceLength)} + kHeaderBytes;
        if (room > 0xFFFFFFFFu ||
            !destination.Reserve(static_cast<std::uint32_t>(room), BufferSlice::kReserveExactLength))
            return false;
    }
    // A fixed destination was not sized above, and with fewer than 8 bytes the subtraction below
    // would wrap to a huge room.
    if (destination.GetLength() < kHeaderBytes || destination.GetData() == nullptr) return false;
    uLongf compressedLength = destination.GetLength() - kHeaderBytes;
    if (compress2(destination.GetData() + kHeaderBytes, &compressedLength, source.GetData(), sourceLength, level) !=
        Z_OK)
        return false;
    destination = destination.SubSlice(0, static_cast<std::uint32_t>(compressedLength) + kHeaderBytes);
    // The header goes in last, so a failed compress2 never leaves one in front of a broken stream.
    compression_detail::WriteHeader(destination, tag, sourceLength);
    return true;
}

BufferSlice CompressToSlice(const BufferSlice& source, int level, std::uint32_t tag)
{
    BufferSlice result;
    // Empty data with tag 0 also gives an empty slice; only CompressBlock's result tells that from
    // a failure.
    if (!CompressBlock(source, result, level, tag)) return BufferSlice();
    return result;
}

bool DecompressBlock(const BufferSlice& source, BufferSlice& destination, std::uint32_t* tag)
{
    using compression_detail::kHeaderBytes;
    const std::uint32_t sourceLength = source.GetLength();
    if (sourceLength < kHeaderBytes) {
        destination = BufferSlice();
        if (tag != nullptr) *tag = 0;
        return sourceLength == 0;
    }
    const std::uint8_t* header = source.GetData();
    const std::uint32_t blockTag = serialize_detail::LoadLE32(header);
    const std::uint32_t size = serialize_detail::LoadLE32(header + 4);
    if (size == 0) {
        destination.Reserve(0, BufferSlice::kReserveExactLength);
        if (tag != nullptr) *tag = blockTag;
        return true;
    }
    // The size comes from the block itself: never allocate more than the configured maximum.
    if (size > GetMaxUncompressedSize()) return false;
    if (destination.GetLength() < size) {
        if (!destination.IsGrowable() || !destination.Reserve(size, BufferSlice::kReserveExactLength)) return false;
    }
    if (destination.GetData() == nullptr) return false;
    // The room offered is the declared size, even if the destination is larger: with 100 declared,
    // a stream of 120 bytes fails, while one of 60 succeeds and the slice is cut to 60.
    uLongf produced = size;
    if (uncompress(destination.GetData(), &produced, header + kHeaderBytes, sourceLength - kHeaderBytes) != Z_OK)
        return false;
    destination = destination.SubSlice(0, static_cast<std::uint32_t>(produced));
    // A refused size, failed allocation or bad stream returns before this, leaving the caller's
    // tag as it was.
    if (tag != nullptr) *tag = blockTag;
    return true;
}

BufferSlice DecompressToSlice(const BufferSlice& source, std::uint32_t* tag)
{
    BufferSlice result;
    if (!DecompressBlock(source, result, tag)) return BufferSlice();
    return result;
}
