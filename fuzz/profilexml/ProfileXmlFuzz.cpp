// Options profile XML: bytes imported as a profile file into fresh targets (aliases, layouts;
// without the database the options section ends the import).
#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/GameplayOptionsXml.h"

extern "C" int QORIN_FUZZ_ENTRY(profilexml)(const uint8_t* data, size_t size)
{
    const BufferSlice bytes = BufferSlice(data, static_cast<std::uint32_t>(size)).Clone();
    PropertyCollection options;
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    gameplay_options_xml::ImportOptionsFromXMLBytes(bytes, options, layouts, aliases);
    return 0;
}
