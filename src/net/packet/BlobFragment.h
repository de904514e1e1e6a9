// BlobFragment: one piece of a message (a "blob") as it travels after a packet's optional
// headers.
//
// Wire form, in order (little-endian unless noted):
//   kind byte      bits 0-6 kind 1..4, bit 7: an extra 16-bit word follows
//   flags byte     descriptor flags (0x02, 0x04) plus 0x10 several fragments, 0x40 default
//                  id (not sent), 0x80 no size fields
//   stream word    var-uint, kind 3 only (kinds 1, 2, 4 imply 0xFFFF, 0xFFFE, 0xFFFD)
//   channel word   16-bit, kinds 2, 3, 4
//   blob number    16-bit, kinds 2 and 4, and kind 1 with flag 0x10
//   index, count   two var-uints, flag 0x10 only (else 0 and 1)
//   extra word     16-bit, kind bit 7 only; its bit 0 announces the timing block
//   64-bit id      unless flag 0x40
//   total size     var-uint, index 0 and no flag 0x80
//   data size      var-uint, no flag 0x80; at most 464
//   padding        one zero byte when the fields above took an odd number of bytes
//   timing block   8 + 8 + 8 + 4 bytes when the extra word has bit 0
//   data           data-size bytes
// The header bytes (everything before the data) and the data are checksummed separately.
//
// A fragment read from a packet owns a copy of its data, unless its reader borrows the bytes
// of the datagram (the receive record does, and makes the copy only for a fragment someone
// keeps past the datagram); the index is checked against the count and the data size
// against 464 before any byte is taken.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/RefCounted.h"
#include "core/serialize/SharedBuffer.h"

class Archive;
class Clock;

inline constexpr std::uint32_t kMaxFragmentDataSize = 464;
inline constexpr std::uint32_t kMaxFragmentHeaderSize = 64;

// Flags-byte bits added by the framing.
inline constexpr std::uint8_t kFragmentFlagMultiple = 0x10;
inline constexpr std::uint8_t kFragmentFlagDefaultId = 0x40;
inline constexpr std::uint8_t kFragmentFlagNoSizes = 0x80;

// The timing block of a traced fragment, and the two stamps its reader adds.
struct FragmentTiming {
    std::uint64_t firstSendStamp = 0; // high-resolution time x 1024 of the first send
    double latestSendClock = 0.0;     // the sending manager's clock at the latest send
    std::uint64_t resendStamp = 0;    // high-resolution time x 1024 of the latest re-send (0: none)
    std::uint32_t sourceId = 0;
    std::uint64_t receiveStamp = 0; // reader: high-resolution time x 1024
    double receiveClock = 0.0;      // reader: the receiving manager's clock
};

// The process-wide default 64-bit id that a fragment leaves out (flag 0x40).
void SetDefaultFragmentId(std::uint64_t id);
std::uint64_t GetDefaultFragmentId();
// High-resolution time scaled by `scale` (performance counter x scale / frequency).
std::uint64_t HighResolutionTime(std::uint64_t scale);

class BlobFragment : public RefCounted {
public:
    BlobFragment() = default;

    // Descriptor and position fields; set them, then Encode.
    std::uint8_t kind = 1;
    std::uint8_t flags = 0;
    std::uint16_t streamWord = 0xFFFF;
    std::uint16_t channelWord = 0;
    std::uint16_t blobNumber = 0;
    std::uint32_t index = 0;
    std::uint32_t count = 1;
    std::uint16_t extraWord = 0;
    std::uint64_t id = 0;
    std::uint32_t totalSize = 0;
    FragmentTiming timing;

    // Sets the data (a share of the slice; nothing is copied). False above 464 bytes.
    bool SetData(const BufferSlice& data);
    const BufferSlice& GetData() const { return m_data; }
    std::uint32_t GetDataSize() const { return m_dataSize; }

    // Encodes the header bytes from the fields (adding flags 0x10 / 0x40 and kind bit 7
    // as the fields require). False when a field cannot be encoded.
    bool Encode();
    const std::uint8_t* GetHeaderBytes() const { return m_header; }
    std::uint32_t GetHeaderSize() const { return m_headerSize; }
    // Header bytes plus data bytes.
    std::uint32_t GetSize() const { return m_headerSize + m_dataSize; }
    bool HasTiming() const { return (extraWord & 1) != 0; }
    // The fragment kind without the extra-word bit (bit 7) of the kind byte.
    std::uint8_t GetKind() const { return static_cast<std::uint8_t>(kind & 0x7F); }
    // Checksums of the header bytes and of the data, each on its own, summed.
    std::uint32_t ComputeChecksum() const;

    // Stamps the timing block before a send (the first send until a first-send stamp is
    // held, then re-sends) and re-encodes the header. True when the header bytes changed.
    bool StampForSend(Clock* clock);

    // Reads one fragment at the archive's cursor. Null (archive in error) when it is
    // malformed: index not below count, data size above 464, or bytes missing.
    static BlobFragment* Read(Archive& archive, Clock* clock);
    // Reads into this fragment, every field reset first. With borrowData the data is a share
    // of the archive's window instead of a copy: the caller keeps those bytes unchanged until
    // it calls OwnData or drops the data with ReleaseData. False (archive in error) as Read.
    bool ReadFrom(Archive& archive, Clock* clock, bool borrowData);
    // Reads one fragment from a received datagram: the fragment starts `offset` bytes into
    // the view of `block`, with `available` bytes left there. The data borrows the block (no
    // copy; a fragment read again from the same block keeps the one share of it it holds), so
    // the caller keeps those bytes unchanged until OwnData or ReleaseData. Returns the bytes
    // the fragment took; 0 when it is malformed or cut short (as Read refuses it).
    std::uint32_t ReadFromDatagram(BufferSlice& block, std::uint32_t offset, std::uint32_t available, Clock* clock);
    // Makes borrowed data a private copy.
    void OwnData();
    // Lets go of the data (the fragment is to be read into again).
    void ReleaseData() noexcept
    {
        m_data.Release();
        m_borrowed = false;
    }

protected:
    ~BlobFragment() override = default;

private:
    bool WriteHeader(Archive& archive);
    // Every field back to its default before a read; the data is left as it is.
    void ResetFields() noexcept;
    // The receiving side's stamps of a traced fragment.
    void StampArrival(Clock* clock);
    // Reads the header fields from at most `available` bytes and keeps a copy of the header
    // bytes; false when they are malformed or cut short. Inline in both readers: the
    // datagram reader runs it for every fragment received.
    [[gnu::always_inline]] inline bool ParseHeader(const std::uint8_t* bytes, std::uint32_t available);

    BufferSlice m_data;
    bool m_borrowed = false;
    std::uint32_t m_dataSize = 0;
    std::uint32_t m_headerSize = 0;
    // Of the header bytes, taken whenever they are written (encoded or read), so a packet
    // sums only the data each time it takes the fragment.
    std::uint32_t m_headerChecksum = 0;
    std::uint8_t m_header[kMaxFragmentHeaderSize] = {};
};
