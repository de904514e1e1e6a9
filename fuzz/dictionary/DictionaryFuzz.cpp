// The dictionary coder: a dictionary's node data as loaded from its database object, then a
// block decoded with it, and the same bytes compressed and decoded again, which must give
// them back. Input: 16-bit little-endian length of the node data, the node data, the block.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/message/DictionaryCompressor.h"

extern "C" int QORIN_FUZZ_ENTRY(dictionary)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint16_t nodeLength = input.U16();
    std::vector<std::uint8_t> nodes;
    for (std::uint32_t i = 0; i < nodeLength && !input.Empty(); ++i)
        nodes.push_back(input.Byte());
    const auto block = input.Rest();

    DictionaryData dictionary;
    dictionary.formatId = kDictionaryFormatId;
    dictionary.version = kDictionaryVersion;
    dictionary.nodeData = BufferSlice(nodes.data(), static_cast<std::uint32_t>(nodes.size())).Clone();
    auto* compressor = new DictionaryCompressor();
    if (compressor->Load(dictionary)) {
        std::vector<std::uint8_t> out(DictionaryCompressor::kMaxDecompressedSize);
        std::uint32_t written = 0;
        compressor->DecompressInto(block.data(), static_cast<std::uint32_t>(block.size()), out.data(),
                                   static_cast<std::uint32_t>(out.size()), &written);

        std::vector<std::uint8_t> packed(block.size() + 9);
        std::uint32_t packedLength = 0;
        const HRESULT packResult = compressor->CompressInto(block.data(), static_cast<std::uint32_t>(block.size()),
                                                            packed.data(), &packedLength);
        if (packResult == S_OK || packResult == DictionaryCompressor::kResultStored) {
            std::vector<std::uint8_t> back(block.size() + 1);
            std::uint32_t backLength = 0;
            const HRESULT unpackResult = compressor->DecompressInto(
                packed.data(), packedLength, back.data(), static_cast<std::uint32_t>(back.size()), &backLength);
            // What a loaded dictionary compresses comes back unchanged.
            if (unpackResult != S_OK || backLength != block.size() ||
                (backLength != 0 && std::memcmp(back.data(), block.data(), backLength) != 0))
                std::abort();
        }
    }
    compressor->Release();
    return 0;
}
