// The archive forms of a datagram's optional headers and of blob fragments, as a recorded or
// relayed packet is read back: the first byte picks the reader (each optional header kind, or
// a blob fragment), the rest is what it reads; fragments are read one after another.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/packet/BlobFragment.h"
#include "net/packet/StandardHeaders.h"

namespace {

using WireHeaderReader = OptionalHeader* (*)(Archive&);

constexpr WireHeaderReader kWireHeaderReaders[] = {
    &ServerSwitchHeader::Read,      &ServerAddressHeader::Read,  &AnnouncementHeader::Read,
    &RetransmitRequestHeader::Read, &SequenceListHeader::Read,   &AckHeader::Read,
    &DisconnectHeader::Read,        &ConnectRequestHeader::Read, &Word64Header::Read,
    &ConnectResponseHeader::Read,   &AnnounceAnswerHeader::Read, &WordPairHeader::Read100000,
    &WordPairHeader::Read400000,    &CloseRequestHeader::Read,   &TimeSyncHeader::Read,
    &EchoRequestHeader::Read,       &EchoAnswerHeader::Read,     &FlowBytesHeader::Read,
};
constexpr std::uint32_t kWireHeaderKinds = sizeof kWireHeaderReaders / sizeof kWireHeaderReaders[0];

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(wireheaders)(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::uint32_t kind = data[0] % (kWireHeaderKinds + 1);
    MemoryArchive reader(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if (kind == kWireHeaderKinds) {
        // Fragments follow one another to the end of a recorded blob.
        for (int i = 0; i < 64 && reader.GetBytesLeft() > 0; ++i) {
            BlobFragment* fragment = BlobFragment::Read(reader, nullptr);
            if (fragment == nullptr) break;
            fragment->Release();
        }
        return 0;
    }
    OptionalHeader* header = kWireHeaderReaders[kind](reader);
    if (header == nullptr) return 0;
    header->Release();
    return 0;
}
