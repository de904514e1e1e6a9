#include "integration/support/TestWorldLauncher.h"

#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/EntityCreationInfo.h"
#include "engine/shared/entity/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/gameplay/controlled/ProjectileAimMarkers.h"
#include "integration/support/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldTriggerObject.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"

namespace testworld {

namespace {

// The pin's description, visual, mesh and look.
constexpr content::ContentObject kAimMarkerPin{kAimMarkerDescription, 0x1F000440, 0x06000440, 0x2B000440,
                                               0x31000440,            0x40000440, 0x41000440};

constexpr double kLauncherPi = 3.14159265358979323846;
constexpr int kPinSides = 12;
constexpr std::uint32_t kPinTextureSize = 16;

Vec3 PinRing(float radius, int i, float z)
{
    const double angle = 2.0 * kLauncherPi * i / kPinSides;
    return Vec3{radius * static_cast<float>(std::cos(angle)), radius * static_cast<float>(std::sin(angle)), z};
}

// A disc lying on the ground (its rim and both faces) with an upright cone on it: seen from
// any side and from above, most of it is the pin's colour.
std::vector<content::Face> PinFaces()
{
    using L = AimMarkerLook;
    std::vector<content::Face> faces;
    const Vec3 bottom{0.0f, 0.0f, 0.0f}, top{0.0f, 0.0f, L::kDiscHeight},
        tip{0.0f, 0.0f, L::kDiscHeight + L::kConeHeight};
    for (int i = 0; i < kPinSides; ++i) {
        const Vec3 b0 = PinRing(L::kDiscRadius, i, 0.0f), b1 = PinRing(L::kDiscRadius, i + 1, 0.0f);
        const Vec3 t0 = PinRing(L::kDiscRadius, i, L::kDiscHeight), t1 = PinRing(L::kDiscRadius, i + 1, L::kDiscHeight);
        const Vec3 c0 = PinRing(L::kConeRadius, i, L::kDiscHeight), c1 = PinRing(L::kConeRadius, i + 1, L::kDiscHeight);
        const float uv[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
        const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            faces.push_back({{a, b, c}, {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}}});
        };
        face(bottom, b1, b0);
        face(b0, b1, t1);
        face(b0, t1, t0);
        face(top, t0, t1);
        face(c0, c1, tip);
    }
    return faces;
}

std::vector<std::uint8_t> PinPixels()
{
    using L = AimMarkerLook;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < kPinTextureSize * kPinTextureSize; ++i)
        pixels.insert(pixels.end(), {L::kBlue, L::kGreen, L::kRed, 0xFF});
    return pixels;
}

// The launcher's aim properties on the walker, and the ammunition record's.
constexpr std::pair<PropertyID, PropertyType> kLauncherDefinitions[] = {
    {LaunchAim::kElevation, PropertyType::Int},
    {LaunchAim::kPower, PropertyType::Float},
    {LaunchAim::kSpeedAtZero, PropertyType::Float},
    {LaunchAim::kSpeedAtOne, PropertyType::Float},
    {LaunchAim::kOffset, PropertyType::Vector3},
    {LaunchAim::kAmmunition, PropertyType::UInt32},
    {AmmunitionRecord::kCount, PropertyType::Int},
    {AmmunitionRecord::kPowerBonus, PropertyType::Float},
    {AmmunitionRecord::kHeadingSpread, PropertyType::Float},
    {AmmunitionRecord::kPowerSpread, PropertyType::Float},
    {AmmunitionRecord::kMarkerData, PropertyType::UInt32},
    {AmmunitionRecord::kRunEffect, PropertyType::Enum},
    {AmmunitionRecord::kEndEffect, PropertyType::Enum},
    {AmmunitionRecord::kIntensity, PropertyType::Float},
};

void AddLauncherDefinitions(MasterProperty& table)
{
    for (const auto& [id, type] : kLauncherDefinitions)
        if (table.FindDefinition(id) == nullptr) table.AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace

void AddTestWorldLauncher(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr) << "the launcher's records need the layout's master table installed";
    for (const auto& [id, type] : kLauncherDefinitions)
        if (table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    for (const auto& [id, type] : {std::pair{PropertyID{kPropertyTemplateDescDID}, PropertyType::UInt32},
                                   std::pair{PropertyID{kPropertyCreationType}, PropertyType::Enum}})
        if (table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});

    using V = LauncherAimValues;
    PropertyCollection ammunition;
    ammunition.SetInt(AmmunitionRecord::kCount, V::kProjectiles);
    ammunition.SetFloat(AmmunitionRecord::kHeadingSpread, V::kHeadingSpread);
    ammunition.SetFloat(AmmunitionRecord::kPowerSpread, V::kPowerSpread);
    ammunition.SetUInt(AmmunitionRecord::kMarkerData, kAimMarkerObject);
    EXPECT_EQ(MapToPropertyObjectDID(kLauncherAmmunition), kLauncherAmmunitionFile);
    layout.gameLogicFiles.push_back(content::ContentFile(
        kLauncherAmmunitionFile, proptest::WriteDBProperties(kLauncherAmmunitionFile, ammunition), dataVersion));

    // The marker object: an object of the template type whose collection names the pin's
    // description, as the objects the server makes from their data objects have; its script
    // object is a plain one of the runtime's base class (the pin has no behaviour of its own).
    constexpr auto kPlain = static_cast<std::uint16_t>(scripts::kRuntimeBaseClass);
    const std::uint8_t saved[] = {0x01,                   // one object
                                  0x00, 0x00, 0x00, 0x00, // its handle when saved
                                  0x00, 0x00,             // no member lists
                                  0x00, 0x00, 0x00, 0x00, // its flags
                                  static_cast<std::uint8_t>(kPlain), static_cast<std::uint8_t>(kPlain >> 8)};
    auto* marker = new ScriptDataObject(kAimMarkerObject);
    marker->classIndex = scripts::kRuntimeBaseClass;
    marker->savedState = BufferSlice(saved, sizeof saved).Clone();
    layout.gameLogicFiles.push_back(
        content::ContentFile(kAimMarkerObject, dbtest::WriteObject(*marker, dataVersion), dataVersion));
    marker->Release();
    PropertyCollection markerProperties;
    markerProperties.SetUInt(kPropertyTemplateDescDID, kAimMarkerDescription);
    EXPECT_EQ(MapToPropertyObjectDID(kAimMarkerObject), kAimMarkerProperties);
    layout.gameLogicFiles.push_back(content::ContentFile(
        kAimMarkerProperties, proptest::WriteDBProperties(kAimMarkerProperties, markerProperties), dataVersion));

    RenderMesh* mesh = content::MakeFacetedMesh(kAimMarkerPin.mesh, kAimMarkerPin.materialInstance, PinFaces());
    content::AddObjectFiles(layout, kAimMarkerPin, *mesh, PinPixels());
    mesh->Release();
    // The pin is an object the client makes for itself and that stays where it is put: its
    // description says so, typed by the layout's table.
    PropertyCollection own;
    own.SetEnum(kPropertyCreationType, kCreationTypeUniqueClientOnlyImmobile);
    EntityDesc description(0, kAimMarkerPin.visual);
    description.SetDID(kAimMarkerDescription);
    description.SetOwnProperties(own);
    content::PutFile(layout.gameLogicFiles,
                     content::ContentFile(kAimMarkerDescription, dbtest::WriteObject(description), dataVersion));
}

void QueueTestWorldLauncher(testsupport::TestWorldServer& server)
{
    RegisterEntityRequestMessages();
    // The values are packed as the data set's definitions type them.
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    AddLauncherDefinitions(*table);
    using V = LauncherAimValues;
    std::vector<PropertyValue> aim;
    aim.emplace_back(LaunchAim::kElevation).SetInt(V::kElevation);
    aim.emplace_back(LaunchAim::kPower).SetFloat(V::kPower);
    aim.emplace_back(LaunchAim::kSpeedAtZero).SetFloat(V::kSpeedAtZero);
    aim.emplace_back(LaunchAim::kSpeedAtOne).SetFloat(V::kSpeedAtOne);
    aim.emplace_back(LaunchAim::kOffset).SetVector3(Vec3{0.0f, V::kOffsetForward, V::kOffsetUp});
    aim.emplace_back(LaunchAim::kAmmunition).SetUInt(kLauncherAmmunition);
    // Before the operate start: the panel finds a launcher with its ammunition loaded.
    for (const PropertyValue& value : aim)
        server.SendAfterEntry(new EntityPropertySetMessage(value), world::kWalker,
                              kOperateStartAfter - std::chrono::milliseconds(500), true);
    PropertyValue lower(LaunchAim::kPower);
    lower.SetFloat(V::kLowerPower);
    server.SendAfterEntry(new EntityPropertySetMessage(lower), world::kWalker, kLauncherAimChangeAfter, true);
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
}

} // namespace testworld
