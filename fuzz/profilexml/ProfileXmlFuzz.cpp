// Options profile XML: bytes imported as a profile, from memory and then from a file as the
// options screen opens it. The options definition names a few options of the property test
// world, and the player has two chat text types, so that every section reads: aliases, layouts,
// options by name and value text, and chat fonts merged into the player's own.
#include <cstdint>
#include <span>
#include <string>

#include "core/serialize/SharedBuffer.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/records/GameplayOptionsXml.h"
#include "game/client/records/support/OptionDefinitions.h"

namespace {

void EnsureOptionDefinitions()
{
    static const bool ready = [] {
        auto* world = new proptest::PropertyTestWorld(); // kept for the whole run
        const optionstest::NamedOption named[] = {{proptest::kSpeed, u"Speed"},
                                                  {proptest::kCount, u"Count"},
                                                  {proptest::kState, u"State"},
                                                  {proptest::kHealth, u"Health"}};
        fuzzsupport::Check(optionstest::PutOptionDefinitions(*world, named));
        MasterProperty::Get();
        return true;
    }();
    (void)ready;
}

PropertyCollection PlayerOptions()
{
    PropertyCollection options;
    options.Set(optionstest::Fonts({optionstest::Font(1, Color{0.0f, 0.0f, 1.0f, 1.0f}, 8),
                                    optionstest::Font(2, Color{0.0f, 1.0f, 0.0f, 1.0f}, 10)}));
    return options;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(profilexml)(const uint8_t* data, size_t size)
{
    EnsureOptionDefinitions();
    const BufferSlice bytes = BufferSlice(data, static_cast<std::uint32_t>(size)).Clone();
    PropertyCollection options = PlayerOptions();
    UISaveLocations layouts;
    GameplayOptionsProfile::AliasTable aliases;
    gameplay_options_xml::ImportOptionsFromXMLBytes(bytes, options, layouts, aliases);
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("profile.xml", std::span<const std::uint8_t>(data, size));
    PropertyCollection fileOptions = PlayerOptions();
    UISaveLocations fileLayouts;
    GameplayOptionsProfile::AliasTable fileAliases;
    gameplay_options_xml::ImportOptionsFromXML(path, fileOptions, fileLayouts, fileAliases);
    return 0;
}
