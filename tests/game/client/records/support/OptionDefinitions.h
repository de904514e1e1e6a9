#pragma once
// The options definition in the property test world: the master table gains the option and
// chat-font properties a profile names, and the definition object lists the options given, in
// order, so that a profile's Options section finds ids by name. The profile tests and the
// profile reader's fuzz target read against the same world.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

#include "core/math/Color.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyValueNested.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/GameplayOptionsXml.h"

namespace optionstest {

using NamedOption = std::pair<PropertyID, const char16_t*>;

inline constexpr DID kDefinitions = 0x78000020;

// Stored before the master table is first read; false when an option cannot be written.
inline bool PutOptionDefinitions(proptest::PropertyTestWorld& world, std::span<const NamedOption> named)
{
    using namespace gameplay_options_xml;
    MasterProperty* table = proptest::BuildMasterTable();
    const std::pair<PropertyID, PropertyType> defs[] = {
        {kOptionList, PropertyType::Array},      {kOptionProperty, PropertyType::Enum},
        {kOptionName, PropertyType::StringInfo}, {kChatFontList, PropertyType::Array},
        {kChatFontEntry, PropertyType::Struct},  {kChatColor, PropertyType::Color},
        {kChatSize, PropertyType::Int},
    };
    for (const auto& [id, type] : defs)
        table->AddDefinition(proptest::MakeDefinition(id, type));
    // Text types are named bits.
    table->AddDefinition(proptest::MakeDefinition(kChatTextType, PropertyType::Bitfield64, proptest::kBitsMapperDID));
    world.store.Put(proptest::kMasterTableDID, proptest::WriteMasterTable(*table));
    table->Release();
    dbtest::DIDMapContent map15;
    map15.dids1 = {{MasterProperty::kMappedKey, proptest::kMasterTableDID}, {kDefinitionKey, kDefinitions}};
    world.store.Put(proptest::kMap15, dbtest::WriteDIDMap(proptest::kMap15, map15));

    PropertyValue list;
    list.InitForProperty(kOptionList);
    for (const auto& [id, name] : named) {
        PropertyValue element;
        element.InitForProperty(proptest::kRecord);
        PropertyValue option;
        option.InitForProperty(kOptionProperty);
        option.SetEnum(id);
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        if (!element.MakePayloadUnique()->SetMember(kOptionProperty, option) ||
            !PropertyValueNested::SetObjectStringInfo(element, kOptionName, text) || !list.Append(element))
            return false;
    }
    PropertyCollection definitions;
    definitions.Set(list);
    world.store.Put(kDefinitions, proptest::WriteDBProperties(kDefinitions, definitions));
    return true;
}

inline PropertyValue Font(std::uint64_t type, const Color& color, std::int32_t size)
{
    using namespace gameplay_options_xml;
    PropertyValue entry;
    entry.InitForProperty(kChatFontEntry);
    PropertyValueNested::SetObjectBitfield64(entry, kChatTextType, type);
    PropertyValueNested::SetObjectVector4(entry, kChatColor, color);
    PropertyValueNested::SetObjectInt(entry, kChatSize, size);
    return entry;
}

inline PropertyValue Fonts(std::initializer_list<PropertyValue> entries)
{
    PropertyValue list;
    list.InitForProperty(gameplay_options_xml::kChatFontList);
    for (const PropertyValue& entry : entries)
        list.Append(entry);
    return list;
}

} // namespace optionstest
