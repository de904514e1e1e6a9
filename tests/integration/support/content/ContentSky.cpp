// The test world's sky: region 1's sky descriptor with one kind of day whose outdoor sky is a
// sky description keyed over the day: a dark blue night lit by a pale moon, an orange dawn and
// dusk and a blue noon, each with its own fog. Night stays lit enough to see the ground. Over
// most of the day a pale moon hangs low in the north, a disc drawn around the camera, wandering
// from east to west as the day goes.
#include <cmath>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/client/render/flare/LensFlareEffect.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SkyDesc.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"
#include "integration/support/content/TestWorldContent.h"

namespace testworld::content {

namespace {

struct SkyMoment {
    float time;
    Color tint;
    Color ambient;
    float lightIntensity;
    Color light;
    float heading;
    float elevation;
    Color fog;
    float fogNear;
    float fogFar;
};

// Midnight, dawn, noon and dusk.
constexpr SkyMoment kMoments[] = {
    {0.0f, Color(0.05f, 0.07f, 0.22f, 1.0f), Color(0.66f, 0.68f, 0.80f, 1.0f), 0.35f, Color(0.55f, 0.60f, 0.80f, 1.0f),
     0.0f, 40.0f, Color(0.08f, 0.10f, 0.22f, 1.0f), 150.0f, 900.0f},
    {0.25f, Color(0.90f, 0.55f, 0.35f, 1.0f), Color(0.82f, 0.78f, 0.74f, 1.0f), 0.8f, Color(1.0f, 0.85f, 0.70f, 1.0f),
     90.0f, 10.0f, Color(0.85f, 0.65f, 0.50f, 1.0f), 200.0f, 1100.0f},
    {0.5f, Color(0.45f, 0.65f, 0.95f, 1.0f), Color(0.95f, 0.95f, 0.95f, 1.0f), 1.0f, Color(1.0f, 1.0f, 0.95f, 1.0f),
     180.0f, 70.0f, Color(0.70f, 0.78f, 0.88f, 1.0f), 250.0f, 1400.0f},
    {0.75f, Color(0.80f, 0.40f, 0.30f, 1.0f), Color(0.82f, 0.76f, 0.74f, 1.0f), 0.8f, Color(1.0f, 0.80f, 0.65f, 1.0f),
     270.0f, 10.0f, Color(0.80f, 0.55f, 0.45f, 1.0f), 200.0f, 1100.0f},
};

SkyKeyframe Keyframe(const SkyMoment& moment)
{
    SkyKeyframe key;
    SkyState& s = key.state;
    s.s0 = moment.time;
    s.c1 = moment.fog;
    s.s1 = moment.fogNear;
    s.s2 = moment.fogFar;
    s.s3 = 0.0f;
    s.s6 = 1.0f; // ambient scale
    s.c2 = moment.ambient;
    s.c3 = Color(moment.ambient.r * 0.7f, moment.ambient.g * 0.7f, moment.ambient.b * 0.7f, 1.0f);
    s.s7 = moment.lightIntensity;
    s.c4 = moment.light;
    s.c5 = moment.light;
    s.c6 = moment.tint;
    s.s4 = moment.heading;
    s.s5 = moment.elevation;
    return key;
}

// The moon's disc stands this far from the camera, on the body's own -y axis (the direction the
// sky turns it to), facing back at the camera.
constexpr float kMoonDistance = 600.0f;
constexpr float kMoonRadius = 40.0f;
constexpr int kMoonSides = 24;
constexpr std::uint32_t kMoonTextureSize = 16;

std::vector<Face> MoonFaces()
{
    std::vector<Face> faces;
    const Vec3 centre{0.0f, -kMoonDistance, 0.0f};
    for (int i = 0; i < kMoonSides; ++i) {
        const float a0 = static_cast<float>(2.0 * 3.14159265358979323846 * i / kMoonSides);
        const float a1 = static_cast<float>(2.0 * 3.14159265358979323846 * (i + 1) / kMoonSides);
        const Vec3 c0{kMoonRadius * std::cos(a0), -kMoonDistance, kMoonRadius * std::sin(a0)};
        const Vec3 c1{kMoonRadius * std::cos(a1), -kMoonDistance, kMoonRadius * std::sin(a1)};
        faces.push_back({{centre, c0, c1},
                         {{0.5f, 0.5f},
                          {0.5f + 0.5f * std::cos(a0), 0.5f - 0.5f * std::sin(a0)},
                          {0.5f + 0.5f * std::cos(a1), 0.5f - 0.5f * std::sin(a1)}}});
    }
    return faces;
}

// Pale cream with two grey seas.
std::vector<std::uint8_t> MoonPixels()
{
    std::vector<std::uint8_t> rows;
    for (std::uint32_t y = 0; y < kMoonTextureSize; ++y)
        for (std::uint32_t x = 0; x < kMoonTextureSize; ++x) {
            const auto near = [&](int cx, int cy, int r) {
                return (static_cast<int>(x) - cx) * (static_cast<int>(x) - cx) +
                           (static_cast<int>(y) - cy) * (static_cast<int>(y) - cy) <
                       r * r;
            };
            if (near(5, 6, 3) || near(10, 10, 2))
                rows.insert(rows.end(), {0xA8, 0xB4, 0xBC, 0xFF});
            else
                rows.insert(rows.end(), {0xD0, 0xEC, 0xF4, 0xFF}); // blue, green, red, alpha
        }
    return rows;
}

// The moon shines by itself: its texture as it is, neither lit by the sky nor fogged.
void AddMoonMaterial(clcachetest::ClientSetLayout& layout)
{
    auto* material = new Material();
    material->SetDID(kMoonObject.material);
    auto pass = std::make_unique<MaterialPass>();
    constexpr std::uint32_t kNoCulling = 1;
    pass->flagsA = 0;
    pass->cullMode = kNoCulling;
    auto stage = std::make_unique<LayerStage>();
    stage->textureId = kMoonObject.texture;
    constexpr std::uint32_t kSelectFirst = 2, kArgTexture = 2;
    stage->colorOp = kSelectFirst;
    stage->colorArg1 = kArgTexture;
    pass->stages.push_back(std::move(stage));
    material->passes.push_back(std::move(pass));
    PutFile(layout.generalFiles, ContentObjectFile(*material));
    material->Release();
}

void AddMoon(clcachetest::ClientSetLayout& layout)
{
    RenderMesh* mesh = MakeFacetedMesh(kMoonObject.mesh, kMoonObject.materialInstance, MoonFaces());
    AddObjectFiles(layout, kMoonObject, *mesh, MoonPixels());
    mesh->Release();
    AddMoonMaterial(layout);
}

// Up all day but for the two hours either side of noon; it climbs a little above the northern
// horizon and wanders from the north-east to the north-west.
SkyObjectDesc MoonObject()
{
    SkyObjectDesc moon;
    moon.key = 1;
    moon.object = kMoonObject.description;
    moon.windowStart = 0.55f;
    moon.windowEnd = 0.45f;
    moon.angleAStart = 120.0f;
    moon.angleAEnd = 240.0f;
    moon.angleBStart = 4.0f;
    moon.angleBEnd = 4.0f;
    moon.size = 1.0f;
    // No flare: an empty one, stored as such.
    moon.lensFlare = std::make_unique<LensFlareEffect>();
    return moon;
}

datfiletest::BuildFile DayOfSkies()
{
    auto* description = new SkyDescription();
    description->SetDID(kSkyOverTheDay);
    for (const SkyMoment& moment : kMoments) {
        description->keyframes.push_back(Keyframe(moment));
        if (moment.time == 0.5f) description->keyframes.back().state.d = kNoonLight;
    }
    description->skyObjects.push_back(MoonObject());
    // The transition time: a change to this sky fades in over six seconds.
    description->scale = 6.0f;
    datfiletest::BuildFile file = ContentObjectFile(*description);
    description->Release();
    return file;
}

// The noon light's description: a warm point light two metres above the player, typed by the
// data set's definitions of the light's properties.
datfiletest::BuildFile NoonLight()
{
    constexpr PropertyID kRange = 1022, kDiffuse = 1021, kDiffuseIntensity = 1264;
    auto* table = new MasterProperty(InvalidDID);
    table->AddDefinition(proptest::MakeDefinition(kRange, PropertyType::Float));
    table->AddDefinition(proptest::MakeDefinition(kDiffuse, PropertyType::Color));
    table->AddDefinition(proptest::MakeDefinition(kDiffuseIntensity, PropertyType::Waveform));
    MasterProperty::Install(table);
    EntityDesc desc;
    desc.SetDID(kNoonLight);
    desc.frame.origin = Vec3(0.0f, 0.0f, 2.0f);
    PropertyCollection own;
    PropertyValue range(kRange);
    range.SetFloat(kNoonLightRange);
    own.Set(range);
    PropertyValue diffuse(kDiffuse);
    diffuse.SetVector4(Color(1.0f, 0.92f, 0.8f, 1.0f));
    own.Set(diffuse);
    PropertyValue intensity(kDiffuseIntensity);
    intensity.SetWaveform(Waveform::WaveformConstant(0.9f));
    own.Set(intensity);
    desc.SetOwnProperties(own);
    datfiletest::BuildFile file = ContentObjectFile(desc);
    MasterProperty::ResetGlobal();
    table->Release();
    return file;
}

datfiletest::BuildFile SkyTable()
{
    auto* table = new SkyDesc();
    table->SetDID(kSkyTable);
    auto outdoor = std::make_shared<SkyWeightedChoice>();
    outdoor->entries.push_back({kSkyOverTheDay, 1.0f});
    outdoor->ComputeTotal();
    SkyLocalEntry entry;
    entry.localNameId = kOutdoorSkyKey;
    entry.dayGroup = outdoor;
    SkyDay day;
    day.id = kClearDay;
    day.weight = 1.0f;
    day.entries.push_back(entry);
    table->days.push_back(day);
    table->localDefault.push_back(entry);
    table->totalDayWeight = 1.0f;
    datfiletest::BuildFile file = ContentObjectFile(*table);
    table->Release();
    return file;
}

// The region's environment table: the sky and weather code of a clear sky, whose record keeps
// every value of the sky's own (each blend keeps the base value) and brings no weather.
datfiletest::BuildFile EnvironmentCodes()
{
    EnvironmentRecord clear;
    clear.key = kClearSkyCode;
    return ContentFile(kEnvironmentTable,
                       dbtest::WriteEnvironmentTable(kEnvironmentTable, 0, kSkyCodeLayer, {clear}, nullptr, kDataVersion));
}

// The region description of the landscape, now also naming its sky table, its environment
// table and its water.
datfiletest::BuildFile RegionWithSkyAndWater()
{
    auto* region = new Region();
    region->SetDID(integrationtest::regionterrain::kRegion);
    region->name = RefString("Flatlands");
    region->cellAttributeTable = integrationtest::regionterrain::kTerrainTable;
    region->descMaps[Region::kSkyDescSlot].Insert(0u, kSkyTable);
    region->descMaps[Region::kWaterDescSlot].Insert(0u, kWaterDesc);
    region->descMaps[Region::kEnvironmentSlot].Insert(0u, kEnvironmentTable);
    datfiletest::BuildFile file = ContentObjectFile(*region);
    region->Release();
    return file;
}

} // namespace

void AddContentSky(clcachetest::ClientSetLayout& layout)
{
    PutFile(layout.generalFiles, RegionWithSkyAndWater());
    PutFile(layout.generalFiles, EnvironmentCodes());
    PutFile(layout.generalFiles, SkyTable());
    PutFile(layout.generalFiles, DayOfSkies());
    PutFile(layout.gameLogicFiles, NoonLight());
    AddMoon(layout);
}

} // namespace testworld::content
