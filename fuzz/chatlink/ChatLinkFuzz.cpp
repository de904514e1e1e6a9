// Chat-link texts from other players. The first byte picks the form: 0 a compressed link text
// (one character 0x0100 + byte per remaining byte) unpacked and read as an item link, 1 the
// bytes of an item link, 2 the bytes of a linked-object record; with its top bit set, the
// remaining bytes are a link text (pairs of bytes, low first, one character each) decoded as
// the item links decode their payloads and read as both records.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/text/DisplayTexts.h"

namespace {

template <class Record> void Read(const BufferSlice& bytes)
{
    MemoryArchive archive;
    if (!archive.InitForRead(bytes)) return;
    Record record;
    record.Serialize(archive);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(chatlink)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20)) return 0;
    const BufferSlice rest(size > 1 ? data + 1 : nullptr, static_cast<std::uint32_t>(size - 1));
    if ((data[0] & 0x80) != 0) {
        std::u16string text;
        for (std::size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
        std::string bytes;
        if (display_texts::DecodeArchiveText(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())),
                                             bytes)) {
            const BufferSlice decoded(bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            Read<display_texts::ItemLinkData>(decoded);
            Read<LinkedObjectRecord>(decoded);
        }
        return 0;
    }
    switch (data[0] % 3) {
    case 0: {
        std::u16string text;
        for (std::size_t i = 1; i < size; ++i)
            text += static_cast<char16_t>(0x0100 + data[i]);
        BufferSlice unpacked;
        if (display_texts::DecodeCompressedArchiveText(
                RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())), unpacked))
            Read<display_texts::ItemLinkData>(unpacked);
        break;
    }
    case 1: Read<display_texts::ItemLinkData>(rest); break;
    default: Read<LinkedObjectRecord>(rest); break;
    }
    return 0;
}
