// DictionaryPacketCodec: a connection's encoder or decoder backed by a DictionaryCompressor.
//
// The connection holds one per direction and hands it to NetManager, which encodes each
// outgoing datagram after its RecipientID and decodes each incoming one into a buffer of
// the receive size. Holds one reference on the compressor. Header-only, so the packet
// library itself does not depend on the message library; users link net_message.
#pragma once

#include "net/message/DictionaryCompressor.h"
#include "net/packet/NetManager.h"

class DictionaryPacketCodec final : public PacketCodec {
public:
    explicit DictionaryPacketCodec(DictionaryCompressor* compressor) : m_compressor(compressor)
    {
        if (m_compressor != nullptr) m_compressor->AddRef();
    }
    ~DictionaryPacketCodec() override
    {
        if (m_compressor != nullptr) m_compressor->Release();
    }
    DictionaryPacketCodec(const DictionaryPacketCodec&) = delete;
    DictionaryPacketCodec& operator=(const DictionaryPacketCodec&) = delete;

    DictionaryCompressor* GetCompressor() const { return m_compressor; }

    HRESULT Encode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                   std::uint32_t* written) override
    {
        return m_compressor->CompressInto(source, length, destination, written);
    }
    HRESULT Decode(const std::uint8_t* source, std::uint32_t length, std::uint8_t* destination,
                   std::uint32_t capacity, std::uint32_t* written) override
    {
        return m_compressor->DecompressInto(source, length, destination, capacity, written);
    }

private:
    DictionaryCompressor* m_compressor;
};
