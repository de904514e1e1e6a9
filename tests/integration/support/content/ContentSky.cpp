// The test world's sky: region 1's sky descriptor with one kind of day whose outdoor sky is a
// sky description keyed over the day: a dark blue night lit by a pale moon, an orange dawn and
// dusk and a blue noon, each with its own fog. Night stays lit enough to see the ground.
#include <memory>

#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SkyDesc.h"
#include "integration/support/FlatBlockSet.h"
#include "integration/support/content/ContentFiles.h"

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

datfiletest::BuildFile DayOfSkies()
{
    auto* description = new SkyDescription();
    description->SetDID(kSkyOverTheDay);
    for (const SkyMoment& moment : kMoments)
        description->keyframes.push_back(Keyframe(moment));
    datfiletest::BuildFile file = ContentObjectFile(*description);
    description->Release();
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

// The region description of the landscape, now also naming its sky table.
datfiletest::BuildFile RegionWithSky()
{
    auto* region = new Region();
    region->SetDID(integrationtest::regionterrain::kRegion);
    region->name = RefString("Flatlands");
    region->cellAttributeTable = integrationtest::regionterrain::kTerrainTable;
    region->descMaps[Region::kSkyDescSlot].Insert(0u, kSkyTable);
    datfiletest::BuildFile file = ContentObjectFile(*region);
    region->Release();
    return file;
}

} // namespace

void AddContentSky(clcachetest::ClientSetLayout& layout)
{
    PutFile(layout.generalFiles, RegionWithSky());
    PutFile(layout.generalFiles, SkyTable());
    PutFile(layout.generalFiles, DayOfSkies());
}

} // namespace testworld::content
