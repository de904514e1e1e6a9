#include "integration/support/TestWorldQuickSlots.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The table's array, the type of its entries, and each entry's command and slot.
constexpr PropertyID kEntries = 0x100010E4, kEntry = 0x10000FF3, kEntryCommand = 0x10000FF4, kEntrySlot = 0x10000C1D;
// The key map description's list, the type of its entries, and each entry's action, input map
// and label.
constexpr PropertyID kKeyEntries = 0x10000A76, kKeyEntry = 0x10000A77, kKeyAction = 0x100005F5, kKeyInputMap = 0x1000006F,
                     kKeyLabel = 0x10000F19;
// The gameplay screen's input map, where key 1 is bound.
constexpr std::uint32_t kKeyRowInputMap = 10;

PropertyValue QuickSlotEntry(std::uint32_t command, std::int32_t slot)
{
    PropertyValue value(kEntry);
    PropertyPayload* payload = value.MakePayloadUnique();
    if (payload == nullptr) {
        ADD_FAILURE() << "no payload for a quick-slot entry";
        return value;
    }
    PropertyValue commandValue(kEntryCommand);
    commandValue.SetEnum(command);
    payload->SetMember(kEntryCommand, commandValue);
    PropertyValue slotValue(kEntrySlot);
    slotValue.SetInt(slot);
    payload->SetMember(kEntrySlot, slotValue);
    return value;
}

void AddKeyMapDescription(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    PropertyValue entry(kKeyEntry);
    if (entry.MakePayloadUnique() == nullptr || entry.GetSubCollection() == nullptr) {
        ADD_FAILURE() << "no payload for a key map entry";
        return;
    }
    PropertyCollection& fields = *entry.GetWritableSubCollection();
    fields.SetEnum(kKeyAction, kQuickSlotAction);
    fields.SetEnum(kKeyInputMap, kKeyRowInputMap);
    StringInfo label;
    label.SetLiteral(RefWString(kQuickSlotKeyLabel), false);
    fields.SetStringInfo(kKeyLabel, label);
    PropertyValue entries(kKeyEntries);
    EXPECT_TRUE(entries.Append(entry));
    PropertyCollection description;
    description.Set(entries);
    datfiletest::BuildFile file;
    file.id = kKeyMapDescription;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kKeyMapDescription, description);
    layout.gameLogicFiles.push_back(std::move(file));
    layout.objectMapEntries.push_back({kKeyMapDescriptionKey, kKeyMapDescription});
}

} // namespace

void AddTestWorldQuickSlots(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kEntries, PropertyType::Array},
                                  {kEntry, PropertyType::Struct},
                                  {kEntryCommand, PropertyType::Enum},
                                  {kEntrySlot, PropertyType::Int},
                                  {kKeyEntries, PropertyType::Array},
                                  {kKeyEntry, PropertyType::Struct},
                                  {kKeyAction, PropertyType::Enum},
                                  {kKeyInputMap, PropertyType::Enum},
                                  {kKeyLabel, PropertyType::StringInfo}});
    PropertyValue entries(kEntries);
    EXPECT_TRUE(entries.Append(QuickSlotEntry(kQuickSlotAction, kQuickSlot)));
    PropertyCollection table;
    table.Set(entries);
    datfiletest::BuildFile file;
    file.id = kQuickSlotTable;
    file.version = dataVersion;
    file.bytes = proptest::WriteDBProperties(kQuickSlotTable, table);
    layout.gameLogicFiles.push_back(std::move(file));
    layout.objectMapEntries.push_back({kQuickSlotTableKey, kQuickSlotTable});
    AddKeyMapDescription(layout, dataVersion);
}

} // namespace testworld
