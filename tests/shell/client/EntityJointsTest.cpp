// What the client's start-up list joins for the world entities: the physics component's hooks
// on its own shape and filter properties, the naming of a failed call's entity, the scriptlet
// callback among the game callbacks, the block counts written as world property requests and
// script-run callbacks posted to the waiting script's owner, and the terrain surface under an
// entity standing on the landscape with the database tables the terrain queries read, and the
// damage event and entry value types.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/client/render/water/WaterInteraction.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/blockstate/BlockStateService.h"
#include "engine/shared/entity/component/monitor/SurfacePropertyProvider.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/region/terrain/DatabaseTerrainTables.h"
#include "engine/shared/script/node/control/GameCallbackRegistry.h"
#include "game/client/app/GameClientStartup.h"
#include "shell/client/ClientProcess.h"
#include "support/TempHome.h"

namespace {

// One line per joint the start-up list left open.
std::string MissingEntityJoints()
{
    std::string missing;
    std::uint32_t count = 0;
    const PropertyID* ids = GetHookedPropertyIDs(kComponentPhysics, count);
    const std::vector<PropertyID> hooked =
        ids != nullptr ? std::vector<PropertyID>(ids, ids + count) : std::vector<PropertyID>();
    if (hooked != std::vector<PropertyID>{363, 583, 184, 105, 748, 28, 670, 177, 280})
        missing += "physics component hooks (" + std::to_string(count) + " ids)\n";
    if (InterpGetFailedCallDescriber() == nullptr) missing += "describer of failed calls\n";
    if (GameCallbackRegistry::Find(kScriptletPropertyCallback) != &RunScriptletPropertyCallback)
        missing += "scriptlet callback among the game callbacks\n";
    if (GetBlockPropertyWriter() == nullptr) missing += "block property writer\n";
    if (GetDeferredCallPoster() != &PostDeferredCallToOwner) missing += "deferred call poster\n";
    if (!GetSurfaceLookups().terrain) missing += "terrain lookup of the surface provider\n";
    // The landblock terrain queries read their cell attribute and encounter tables from the
    // database, not from a source a test put in.
    if (dynamic_cast<DatabaseTerrainTables*>(GetTerrainTableSource()) == nullptr)
        missing += "database table source of the terrain queries\n";
    // The water phantom's contact listener is made by class id.
    void* listener = nullptr;
    if (ServiceRegistry::Get() == nullptr ||
        ServiceRegistry::Get()->CreateInstance(WaterContactListener::ClassId, WaterContactListener::ContactInterfaceId,
                                               nullptr, &listener) < 0 ||
        listener == nullptr)
        missing += "class factory of the water contact listener\n";
    else
        static_cast<SerializableObject*>(listener)->Release();
    const ValueTypeContributionList& types = EngineValueTypeContributions();
    for (std::uint32_t type : {152u, 197u}) {
        const std::int32_t row = types.FindRow(type);
        if (row < 0 || !types.IsContributed(static_cast<std::uint32_t>(row)))
            missing += "damage value type " + std::to_string(type) + "\n";
    }
    return missing;
}

} // namespace

// The whole start-up list runs in a child process, so the process-wide registries it fills do
// not leak into the other tests.
TEST(ClientEntityJointsDeathTest, theStartUpListJoinsTheEntityOwners)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int code = 1;
            {
                testsupport::TempHome home;
                const char* const argv[] = {"qorin"};
                ClientProcessStartup(1, argv, GameClientStartupHooks());
                const std::string missing = MissingEntityJoints();
                std::fputs(missing.c_str(), stderr);
                std::fflush(stderr);
                code = missing.empty() ? 0 : 1;
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
