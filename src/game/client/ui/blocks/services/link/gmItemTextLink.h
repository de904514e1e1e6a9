// gmItemTextLink (link class 0x10000009, type 0x1000000B): an item by its InstanceID, DataID and
// properties, packed as link text (one character 0x0100 + byte per archived byte). Either id may
// be the invalid one, not both. Its actions go to game script 0x0CB80004 with a mode (1 click,
// 2 press or 4 for the argument 0x100000BB, 3 hover). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/blocks/services/link/gmDataTextLink.h"

class gmItemTextLink : public gmDataTextLink {
public:
    static constexpr std::uint32_t kLinkClass = 0x10000009, kLinkType = 0x1000000B;
    static constexpr std::int32_t kAlternatePressArgument = 0x100000BB;

    gmItemTextLink();
    bool ParsePayload(std::u16string_view text) override;
    const PropertyCollection& GetLinkProperties() const { return m_linkProperties; }

protected:
    ~gmItemTextLink() override;
    bool Activate(int which, std::int32_t argument, const StringInfo& text) override;
    // The record packed in a payload text; false unless the text decodes and reads whole.
    template <class Record> static bool ReadPayload(std::u16string_view text, Record& record)
    {
        std::string bytes;
        if (!display_texts::DecodeArchiveText(
                RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())), bytes))
            return false;
        MemoryArchive archive;
        const BufferSlice slice(bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        if (!archive.InitForRead(slice)) return false;
        record.Serialize(archive);
        return !archive.IsInError();
    }

    PropertyCollection m_linkProperties;
};
