// What the client's start-up list gives the script natives and value types: the world's
// override table for script data objects, the entity reader of the geometry natives, the
// fallback inquiry of the property lookups, handlers for natives once left pending, the
// landblock placement natives, and the
// class factories that let a saved counter or timer value load back, the cell objects the
// position natives find, and the footprint the range filters measure special targets by.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptObjectProperties.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/EnvCell.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/targeting/TargetFilters.h"
#include "shell/client/ClientProcess.h"
#include "support/TempHome.h"

namespace {

// A saved value of the object reads back as an object of the same class; the line of the gap
// otherwise.
template <class T> std::string SavedValueLoadsBack(T* object, const char* name)
{
    void* payload = static_cast<IUnknown*>(object);
    MemoryArchive writer;
    writer.InitForWrite();
    const bool written = SerializePersistentValue(&payload, writer);
    object->Release();
    if (!written || writer.IsInError()) return std::string("a saved ") + name + " is not written\n";
    MemoryArchive reader(writer.GetWrittenSlice().Clone());
    void* read = nullptr;
    if (!SerializePersistentValue(&read, reader) || read == nullptr)
        return std::string("a saved ") + name + " does not load back\n";
    void* asked = nullptr;
    const bool same = static_cast<IUnknown*>(read)->QueryInterface(T::InterfaceId, &asked) == S_OK;
    if (asked != nullptr) static_cast<IUnknown*>(asked)->Release();
    static_cast<IUnknown*>(read)->Release();
    return same ? std::string() : std::string("a saved ") + name + " loads back as another class\n";
}

// A cell object registered the way an attached cell registers itself is what the position
// natives find standing at its place: its record flag for the placed-cell test, its own
// properties for the position's property read.
std::string CellObjectJoint()
{
    CellRegistry* registry = GetCellRegistry();
    if (registry == nullptr) return "cell object service of the position natives\n";
    constexpr PropertyID kCellProperty = 0x10000077;
    EnvCell cell;
    cell.position.region = 3;
    cell.position.blockX = 4;
    cell.position.blockY = 5;
    cell.position.cell = 0x0101;
    cell.record = std::make_shared<LBICellRecord>();
    cell.record->linkFlag = true;
    PropertyDefinition* definition = proptest::MakeDefinition(kCellProperty, PropertyType::Int);
    PropertyValue held;
    held.SetDefinition(definition);
    definition->Release();
    held.SetInt(41);
    cell.properties.Set(kCellProperty, held);
    registry->RegisterCell(cell.position, &cell);
    std::string missing;
    if (FindRegisteredCell(cell.position) != &cell) missing += "a registered cell is not found at its place\n";
    PropertyValue read;
    std::int32_t value = 0;
    if (!ScriptInqPositionProperty(cell.position, kCellProperty, read) || !read.GetInt(value) || value != 41)
        missing += "a position's property is not read from the cell object standing there\n";
    registry->UnregisterCell(cell.position, &cell);
    return missing;
}

std::string MissingScriptJoints()
{
    std::string missing;
    if (!PropertyObject::UsesWorldOverrides()) missing += "world override table of script data objects\n";
    if (interp_natives::GetScriptEntityGeometryReader() == nullptr)
        missing += "entity reader of the geometry natives\n";
    if (GetPropertyFallbackQuery() != &ScriptObjectInqProperty) missing += "fallback inquiry of the property lookups\n";
    if (GetTargetFootprintSource() != &GetEntityFootprint) missing += "footprint source of the range filters\n";
    // The monitor queries of class 128, the flagged account removal, the placed-cell test and the
    // heading and plane operations are in the client's table.
    for (const NativeId id : {0x00800007u, 0x0080000Au, 0x0080000Du, 0x00A9001Au, 0x00990013u, 0x004C0005u,
                              0x009D0004u}) {
        const std::int32_t row = EngineNativeContributions().FindRow(id);
        if (row < 0 || EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)) == nullptr)
            missing += "native " + std::to_string(id) + " has no handler\n";
    }
    // The landblock placement natives (class 103) answer with their own handlers, not a stand-in.
    const std::vector<interp_natives::NativeRow> placement = interp_natives::LandblockDataNativeRows();
    if (placement.size() != 6)
        missing += "landblock placement natives: " + std::to_string(placement.size()) + " rows\n";
    for (const interp_natives::NativeRow& row : placement) {
        const std::int32_t index = EngineNativeContributions().FindRow(row.id);
        if (index < 0 || EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(index)) != row.handler)
            missing += "landblock placement native " + std::to_string(row.id) + " is not its own handler\n";
    }
    missing += SavedValueLoadsBack(new PerfCounter("Script_Joint_Counter", "", 1, false, false, 1.0), "counter");
    missing += SavedValueLoadsBack(new PerfTimer(), "timer");
    missing += CellObjectJoint();
    return missing;
}

} // namespace

// The start-up list runs in a child process, so the process-wide slots it fills do not leak
// into the other tests.
TEST(ClientScriptJointsDeathTest, theStartUpListJoinsTheScriptNativesToTheirOwners)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string missing = MissingScriptJoints();
                std::fputs(missing.c_str(), stderr);
                std::fflush(stderr);
                code = missing.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
