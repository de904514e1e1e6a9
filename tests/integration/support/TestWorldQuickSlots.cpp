#include "integration/support/TestWorldQuickSlots.h"

#include <gtest/gtest.h>

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// The table's array, the type of its entries, and each entry's command and slot.
constexpr PropertyID kEntries = 0x100010E4, kEntry = 0x10000FF3, kEntryCommand = 0x10000FF4, kEntrySlot = 0x10000C1D;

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

} // namespace

void AddTestWorldQuickSlots(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    AddMasterDefinitions(layout, {{kEntries, PropertyType::Array},
                                  {kEntry, PropertyType::Struct},
                                  {kEntryCommand, PropertyType::Enum},
                                  {kEntrySlot, PropertyType::Int}});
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
}

} // namespace testworld
