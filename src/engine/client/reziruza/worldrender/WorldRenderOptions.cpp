/*
 * Ties console names to byte offsets in two plain structs through one constant table, and walks
 * that table both to bind the variables and to take them away again. Registration writes a row's
 * default into its struct and then hands the console the raw address of the member. The caller's
 * values struct therefore has to stay in place until the unregister call, while process-wide rows
 * point into a static object that lives as long as the process. Adding a switch means a struct
 * member, a table row and a matching table size.
 */
#include "engine/client/reziruza/worldrender/WorldRenderOptions.h"

#include "core/console/Console.h"

namespace {

constexpr ConsoleValueType B = ConsoleValueType::Bool;

// The member name is used twice, once as text and once in offsetof, so name and address cannot
// drift apart: DrawSky gives "WorldRender.DrawSky" and the offset of DrawSky. Renaming the struct
// member renames the console variable too.
#define WR_OPTION(member, type, def, help)                                                                             \
    WorldRenderOption                                                                                                  \
    {                                                                                                                  \
        "WorldRender." #member, type, def, offsetof(WorldRenderOptionValues, member), false, help                      \
    }
// The offset is measured in the debug struct and the flag is true. The two have to agree, since
// the flag picks the base address the offset is added to at registration.
#define WR_DEBUG(member, help)                                                                                         \
    WorldRenderOption                                                                                                  \
    {                                                                                                                  \
        "WorldRender." #member, B, 0.0f, offsetof(WorldRenderDebugFlags, member), true, help                           \
    }

} // namespace

// The declared type must match the member's real type, because registration writes through a cast
// chosen by it. A surplus row does not compile, but a missing one leaves a zeroed entry with a
// null name.
const std::array<WorldRenderOption, kWorldRenderOptionCount> kWorldRenderOptions{{
    WR_OPTION(AllowMultiPassShadows, B, 1.0f, "Allow multi-pass stencil shadows to be rendered in the world?"),
    WR_OPTION(AllowOutdoorMultiPassShadows, B, 0.0f, "Allow multi-pass shadows when outdoors?"),
    WR_OPTION(AllowDynamicImposterCapture, B, 1.0f, "Allow capturing of dynamic imposters?"),
    WR_OPTION(DrawLandscapeWater, B, 1.0f, "Draw the landscape water?"),
    WR_OPTION(DrawLandscape, B, 1.0f, "Draw the landscape?"),
    WR_OPTION(DrawCeiling, B, 1.0f, "Draw the ceiling?"),
    WR_OPTION(DrawFloor, B, 1.0f, "Draw the floor?"),
    WR_OPTION(DrawSky, B, 1.0f, "Draw sky objects?"),
    WR_OPTION(DrawParticles, B, 1.0f, "Draw particles?"),
    WR_OPTION(DrawDynamicImposters, B, 1.0f, "Draw dynamic imposters?"),
    WR_OPTION(DrawFrills, B, 1.0f, "Draw frills?"),
    WR_OPTION(EnableDistanceFog, B, 1.0f, "Enable distance fog when drawing the world?"),
    WR_OPTION(DrawDynamicEntities, B, 1.0f, "Draw dynamic entities?"),
    WR_OPTION(DrawStaticEntities, B, 1.0f, "Draw static entities?"),
    WR_OPTION(DrawCellMeshes, B, 1.0f, "Draw cell meshes?"),
    WR_OPTION(DrawLightCoronas, B, 1.0f, "Draw light coronas?"),
    WR_DEBUG(DrawPathLinkVisualization, "Render path map links as lines"),
    WR_DEBUG(DrawPathConstraintVisualization, "Render path map constraints as lines"),
    WR_DEBUG(DrawPathShownVisualization, "Render path map paths as Arrows"),
    WR_DEBUG(DrawKynMap, "Render the KynMap data sent from the server"),
    WR_DEBUG(DrawPatrolVisualization, "Render patrol links"),
    WR_DEBUG(DrawReflectionPlanes, "Render reflection planes"),
    WR_OPTION(AllowGameViewportClamping, B, 1.0f, "Enables viewport clamping"),
    WR_OPTION(AmbientLightBoost, ConsoleValueType::Float, 0.0f, "Sets the base level of ambient light to use."),
    WR_OPTION(CrowdQualityPlayerCountOverride, ConsoleValueType::UInt32, 0.0f,
              "If set to anything other than zero, overrides the 'player count' for the purposes of crowd quality "
              "control testing."),
}};

#undef WR_OPTION
#undef WR_DEBUG

WorldRenderDebugFlags& GetWorldRenderDebugFlags()
{
    static WorldRenderDebugFlags flags;
    return flags;
}

void RegisterWorldRenderOptions(WorldRenderOptionValues& values, bool (*overrideWeather)(const ConsoleArgumentList&))
{
    for (const WorldRenderOption& option : kWorldRenderOptions) {
        // Offsets count bytes, so the base is taken as a byte pointer before the addition.
        auto* base = option.processWide ? reinterpret_cast<unsigned char*>(&GetWorldRenderDebugFlags())
                                        : reinterpret_cast<unsigned char*>(&values);
        void* address = base + option.offset;
        // Defaults go in before the console gets the address. The other way round they would
        // overwrite a value the console had just put there.
        switch (option.type) {
        // The table keeps defaults as floats whatever the type: 1.0 becomes true here, and an
        // unsigned value is converted by truncation below.
        case ConsoleValueType::Bool: *static_cast<bool*>(address) = option.defaultValue != 0.0f; break;
        case ConsoleValueType::Float: *static_cast<float*>(address) = option.defaultValue; break;
        default: *static_cast<std::uint32_t*>(address) = static_cast<std::uint32_t>(option.defaultValue); break;
        }
        Console::RegisterVariable(address, option.type, RefString(option.name), RefString(option.help), nullptr, 0,
                                  nullptr, nullptr, true);
    }
    Console::RegisterCommand(&ListMaterialsCommand, RefString(kListMaterialsCommand),
                             RefString("lists the materials used by the entity with the given IID"),
                             RefString(" <IID> the entity to list materials for"));
    ConsoleEntry* existing = nullptr;
    // A later registration finds the command still in place from an earlier one and does not add
    // it twice. A null handler leaves the command out.
    if (overrideWeather != nullptr && !(Console::FindCommand(RefString(kOverrideWeatherCommand), existing) && existing))
        Console::RegisterCommand(overrideWeather, RefString(kOverrideWeatherCommand),
                                 RefString("Overrides the current weather to rain or snow, or removes any current "
                                           "override."),
                                 RefString(" OverrideWeather (rain | snow | none | off)"));
}

void UnregisterWorldRenderOptions()
{
    for (const WorldRenderOption& option : kWorldRenderOptions)
        Console::UnregisterVariable(RefString(option.name));
    Console::UnregisterCommand(RefString(kListMaterialsCommand));
}

bool ListMaterialsCommand(const ConsoleArgumentList&)
{
    return false;
}
