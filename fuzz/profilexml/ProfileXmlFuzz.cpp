// Options profile XML: bytes imported as a profile into fresh targets (aliases, layouts;
// without the database the options section ends the import), from memory and then from a
// file as the options screen opens it.
#include <cstdint>
#include <span>
#include <string>

#include "core/serialize/SharedBuffer.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/GameplayOptionsXml.h"

extern "C" int QORIN_FUZZ_ENTRY(profilexml)(const uint8_t* data, size_t size)
{
    const BufferSlice bytes = BufferSlice(data, static_cast<std::uint32_t>(size)).Clone();
    PropertyCollection options;
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    gameplay_options_xml::ImportOptionsFromXMLBytes(bytes, options, layouts, aliases);
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("profile.xml", std::span<const std::uint8_t>(data, size));
    PropertyCollection fileOptions;
    UISaveLocations fileLayouts;
    GameplayOptionsProfile::AliasTable fileAliases;
    gameplay_options_xml::ImportOptionsFromXML(path, fileOptions, fileLayouts, fileAliases);
    return 0;
}
