// The radar's frame update with 200 tracked markers when nothing moved (each marker skipped by
// its stored position) against every entity moved (each marker converted, moved and range-tested).
#include <benchmark/benchmark.h>

#include <map>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/elements31/radar/RadarElement.h"
#include "support/gameui/GameUITestKit.h"

namespace radar_frame_bench {

// Builds an outdoor position in region 1. The block pair picks the landblock and the float pair is
// the offset inside it; height is fixed at zero, so distances in this scene come from x and y
// alone.
Position Place(std::uint8_t x, std::uint8_t y, float ox, float oy)
{
    Position p;
    p.region = 1;
    p.blockX = x;
    p.blockY = y;
    p.cell = CellOutside;
    p.SetOffset(Vec3{ox, oy, 0.0f});
    return p;
}

// Answers the radar's questions from plain members, so a timed frame does a map lookup per entity
// and no real world work. The player stays at offset (80, 80) of block (10, 20) throughout; what
// moves is the entities map, which the second benchmark writes directly.
class BenchWorld final : public RadarServices {
public:
    bool HasLocalPlayer() override { return true; }
    bool GetPlayerPosition(Position& out) override
    {
        out = player;
        return true;
    }
    // An id that is not in the map gives false and leaves the output untouched.
    bool GetEntityPosition(std::uint64_t id, Position& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second;
        return true;
    }
    // Hands out request numbers from 1 upward, because the counter is raised before it is
    // returned. The scene passes the radar's pending number back through OnLandblocksLoaded to
    // finish the request.
    std::uint32_t RequestLandblocks(RadarElement&, const std::vector<CellLocation>&) override { return ++requests; }
    bool GetLandblockRecord(const CellLocation& at, LandblockMapRecord& out) override
    {
        // The image differs by column only: block 10 gives 0x0600000A in whatever row it lies.
        out.image = 0x06000000u + at.blockX;
        out.scale = 0.4f;
        return true;
    }
    // The tile key yields one bare 64 by 64 element. Any other key is treated as a marker: an 8 by
    // 8 element holding a kMarkerChild of the same size.
    UIElement* CreateFromMappedLayout(UIElement* parent, std::uint32_t key, std::uint32_t id) override
    {
        if (key == RadarElement::kTileLayoutKey) return world->Build(uitest::MakeDesc(id, 14, 0, 0, 64, 64), parent);
        ElementDesc marker = uitest::MakeDesc(id, 14, 0, 0, 8, 8);
        marker.AddChild(uitest::MakeDesc(RadarElement::kMarkerChild, 14, 0, 0, 8, 8));
        return world->Build(marker, parent);
    }
    // Must be set before the radar asks for a tile or marker, since CreateFromMappedLayout uses it
    // without a test. Scene fills it before it registers the services.
    uitest::UIWorld* world = nullptr;
    Position player = Place(10, 20, 80, 80);
    std::map<std::uint64_t, Position> entities;
    std::uint32_t requests = 0;
};

struct Scene {
    // The services outlive the element world: the radar tells them when it goes.
    BenchWorld services;
    gameuitest::GameUIElementWorld ui;
    RadarElement* radar = nullptr;
    // The order matters: factories and property definitions first, then the services, then the
    // radar built from its description, and the entities last. If the build gives no RadarElement
    // the constructor stops early and leaves radar null, which both benchmarks test for.
    Scene()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // Ids already in the property table are left alone, because the table is shared through
        // MasterProperty::Get() and another scene may have defined them.
        for (auto [id, type] : {std::pair{RadarElement::kRangeRadius, PropertyType::Int},
                                std::pair{RadarElement::kAllowedNoteTypes, PropertyType::Bitfield64},
                                std::pair{RadarElement::kMarkerEntity, PropertyType::InstanceID},
                                std::pair{RadarElement::kMarkerHighlight, PropertyType::Bool},
                                std::pair{PropertyID{0x203}, PropertyType::Enum}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        services.world = &ui.World();
        SetRadarServices(&services);
        ElementDesc desc = uitest::MakeDesc(0x7E00, RadarElement::kClassId, 0, 0, 128, 128);
        PropertyValue radius(RadarElement::kRangeRadius);
        radius.SetInt(60);
        desc.properties.Insert(RadarElement::kRangeRadius, radius);
        PropertyValue mask(RadarElement::kAllowedNoteTypes);
        // All 64 bits are set, so the mask rules out no note type.
        mask.SetBitfield64(~std::uint64_t{0});
        desc.properties.Insert(RadarElement::kAllowedNoteTypes, mask);
        // The tile grid is 192 wide, room for three 64-wide tiles in each direction; the other
        // children match the radar's own 128.
        for (UIElementID child : {RadarElement::kCanvas, RadarElement::kDungeonMap, RadarElement::kTileGrid,
                                  RadarElement::kPlayerArrow, RadarElement::kZoneLabel, RadarElement::kCoordinatesLabel})
            desc.AddChild(uitest::MakeDesc(child, 14, 0, 0, child == RadarElement::kTileGrid ? 192 : 128,
                                           child == RadarElement::kTileGrid ? 192 : 128));
        radar = dynamic_cast<RadarElement*>(ui.World().Build(desc));
        if (radar == nullptr) return;
        radar->SetVisible(true);
        radar->OnSessionAttached();
        radar->OnLandblocksLoaded(radar->GetPendingRequest());
        for (std::uint64_t id = 1; id <= 200; ++id) {
            // All 200 start in the player's block. Id 30 lands at (30, 50), as 210 % 160 is 50.
            // Offsets repeat after 160 ids, so id 161 shares (1, 7) with id 1 and 40 places hold
            // two entities.
            services.entities[id] = Place(10, 20, static_cast<float>(id % 160), static_cast<float>((id * 7) % 160));
            // The position is stored first, so a lookup made while the radar takes in the entity
            // already finds it.
            radar->OnEntityKind(id, 4);
        }
        // An untimed frame places the markers once, so the nothing-moved benchmark does not pay
        // for first placement.
        radar->FrameUpdate();
    }
};

// One scene for the process: the element manager is process-wide, so the scene is made once
// and left to the process's end.
Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// Leaves the entities map alone, so each pass meets the positions of the frame before it.
void FrameUpdateNothingMoved(benchmark::State& state)
{
    Scene& scene = TheScene();
    // SkipWithError only marks the run as failed; the return is what keeps the null radar from
    // being used.
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    for (auto _ : state)
        scene.radar->FrameUpdate();
}

void FrameUpdateEveryEntityMoved(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    float step = 0.0f;
    for (auto _ : state) {
        // Runs 1, 2, up to 101, then 0 and round again, since the reset waits for a value above
        // 100. Neighbouring passes in a run therefore differ, and no entity keeps its offset from
        // one frame to the next.
        step = step > 100.0f ? 0.0f : step + 1.0f;
        // Id 60 at step 1 goes to (11, 21). As the step grows, the whole group slides diagonally
        // past the player at (80, 80). Writing the 200 offsets is inside the timed loop, so the
        // result includes that small cost.
        for (auto& [id, at] : scene.services.entities)
            at.SetOffset(Vec3{static_cast<float>(id % 50) + step, static_cast<float>((id * 7) % 50) + step, 0.0f});
        scene.radar->FrameUpdate();
    }
}

} // namespace radar_frame_bench

BENCHMARK(radar_frame_bench::FrameUpdateNothingMoved);
BENCHMARK(radar_frame_bench::FrameUpdateEveryEntityMoved);
