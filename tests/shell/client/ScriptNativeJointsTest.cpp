// What the client's start-up list gives the script natives and value types: the world's
// override table for script data objects, the entity reader of the geometry natives, the
// fallback inquiry of the property lookups, handlers for natives once left pending, and the
// class factories that let a saved counter or timer value load back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/object/ServiceRegistry.h"
#include "core/perf/PerfCounter.h"
#include "core/perf/PerfTimer.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/NativeTable.h"
#include "engine/shared/interp/natives/math/VectorNatives.h"
#include "engine/shared/interp/property/PropertyObject.h"
#include "engine/shared/interp/property/ScriptObjectProperties.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"
#include "game/client/app/GameClientStartup.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"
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

std::string MissingScriptJoints()
{
    std::string missing;
    if (!PropertyObject::UsesWorldOverrides()) missing += "world override table of script data objects\n";
    if (interp_natives::GetScriptEntityGeometryReader() == nullptr)
        missing += "entity reader of the geometry natives\n";
    if (GetPropertyFallbackQuery() != &ScriptObjectInqProperty) missing += "fallback inquiry of the property lookups\n";
    // The monitor queries of class 128 and the flagged account removal are in the client's table.
    for (const NativeId id : {0x00800007u, 0x0080000Au, 0x0080000Du, 0x00A9001Au}) {
        const std::int32_t row = EngineNativeContributions().FindRow(id);
        if (row < 0 || EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(row)) == nullptr)
            missing += "native " + std::to_string(id) + " has no handler\n";
    }
    missing += SavedValueLoadsBack(new PerfCounter("Script_Joint_Counter", "", 1, false, false, 1.0), "counter");
    missing += SavedValueLoadsBack(new PerfTimer(), "timer");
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
