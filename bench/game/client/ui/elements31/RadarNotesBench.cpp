// The radar's note lists with 500 notes around the player: rebuilding them from the note store
// and placing every marker (pool, store query, parenting, routing, pixels and range) against
// placing the same notes again when their pixels did not change.
#include <benchmark/benchmark.h>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/elements31/radar/RadarElement.h"
#include "support/gameui/GameUITestKit.h"

namespace radar_notes_bench {

// Same outdoor position as in the frame benchmark, region 1 and height zero, but used here across
// nine landblocks rather than one.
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

// The note manager's view of a world with no player: id 0, no position and no map. Each condition
// counts as met, so a condition does not hold a note back, and the lists measured depend on the
// rows and the radar alone.
class NoteWorld final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return true; }
    // With nothing to watch, property changes play no part in the timing, and the attach and
    // detach calls can stay empty.
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    // Returns false without writing the output. The radar does not depend on this answer for its
    // centre: it asks BenchWorld below, which does have a player.
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

// The radar's side of the scene: a still player at (80, 80) in block (10, 20), a landblock record
// for each request, and the note manager. Because the player does not move, a note placed twice
// should come out on the same pixels.
class BenchWorld final : public RadarServices {
public:
    bool HasLocalPlayer() override { return true; }
    bool GetPlayerPosition(Position& out) override
    {
        out = player;
        return true;
    }
    // Numbers start at 1 and rise with each request; the constructor answers the pending one by
    // number.
    std::uint32_t RequestLandblocks(RadarElement&, const std::vector<CellLocation>&) override { return ++requests; }
    bool GetLandblockRecord(const CellLocation& at, LandblockMapRecord& out) override
    {
        out.image = 0x06000000u + at.blockX;
        out.scale = 0.4f;
        return true;
    }
    MapNoteManager* GetMapNoteManager() override { return notes; }
    // Builds the tile as a single element and anything else as a marker with one child. Markers
    // made for notes pass through here, so their building cost is part of a rebuild whenever the
    // radar needs new ones.
    UIElement* CreateFromMappedLayout(UIElement* parent, std::uint32_t key, std::uint32_t id) override
    {
        if (key == RadarElement::kTileLayoutKey) return world->Build(uitest::MakeDesc(id, 14, 0, 0, 64, 64), parent);
        ElementDesc marker = uitest::MakeDesc(id, 14, 0, 0, 8, 8);
        marker.AddChild(uitest::MakeDesc(RadarElement::kMarkerChild, 14, 0, 0, 8, 8));
        return world->Build(marker, parent);
    }
    uitest::UIWorld* world = nullptr;
    Position player = Place(10, 20, 80, 80);
    std::uint32_t requests = 0;
    // Borrowed from Scene::manager, which owns it; null until the scene has made the manager.
    MapNoteManager* notes = nullptr;
};

// Members are destroyed in reverse order, so the elements would go first, then the manager, then
// the noteWorld it was given, and the services last. Keep noteWorld above manager: the manager
// receives it by reference.
struct Scene {
    // The services outlive the element world: the radar tells them when it goes.
    BenchWorld services;
    NoteWorld noteWorld;
    std::unique_ptr<MapNoteManager> manager;
    gameuitest::GameUIElementWorld ui;
    RadarElement* radar = nullptr;
    // The rows must be complete before the manager is made from them, and the manager and element
    // world must be in the services before the radar is built. After that the radar is shown,
    // attached, given its landblocks and refreshed, so the benchmarks start from a settled state.
    Scene()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        for (auto [id, type] : {std::pair{RadarElement::kRangeRadius, PropertyType::Int},
                                std::pair{RadarElement::kAllowedNoteTypes, PropertyType::Bitfield64},
                                std::pair{RadarElement::kMarkerEntity, PropertyType::InstanceID},
                                std::pair{RadarElement::kMarkerHighlight, PropertyType::Bool},
                                std::pair{PropertyID{0x203}, PropertyType::Enum},
                                std::pair{kMapNoteCategoriesProperty, PropertyType::Array}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // 500 notes over the nine landblocks around the player, every tenth one banded.
        std::vector<CMapNoteRow> rows(500);
        // The column comes from i % 3 and the row from i / 3 % 3, so nine notes in a row cover the
        // nine blocks once. Note 4 goes to block (10, 20), the player's own, at offset (52, 116).
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Blocks repeat every 9 notes and offsets every 190, which first coincide after 1710,
            // so no two of the 500 notes share a spot.
            rows[i].position = Place(static_cast<std::uint8_t>(9 + i % 3), static_cast<std::uint8_t>(19 + (i / 3) % 3),
                                     static_cast<float>((i * 13) % 190), static_cast<float>((i * 29) % 190));
            rows[i].kind = 2;
            // Gives 50 rows (0, 10, up to 490) a band from 20 to 200; the rest keep the row's
            // default limits.
            if (i % 10 == 0) {
                rows[i].minimum = 20.0f;
                rows[i].maximum = 200.0f;
            }
        }
        // The second list, notes that carry properties, is empty: the 500 plain rows are the whole
        // store.
        manager = std::make_unique<MapNoteManager>(noteWorld, rows, std::vector<MapNoteWithProperties>{});
        services.notes = manager.get();
        services.world = &ui.World();
        SetRadarServices(&services);
        ElementDesc desc = uitest::MakeDesc(0x7E00, RadarElement::kClassId, 0, 0, 128, 128);
        PropertyValue radius(RadarElement::kRangeRadius);
        radius.SetInt(60);
        desc.properties.Insert(RadarElement::kRangeRadius, radius);
        PropertyValue mask(RadarElement::kAllowedNoteTypes);
        // A mask of all ones, so the kind given to the rows is not what filters them.
        mask.SetBitfield64(~std::uint64_t{0});
        desc.properties.Insert(RadarElement::kAllowedNoteTypes, mask);
        for (UIElementID child : {RadarElement::kCanvas, RadarElement::kDungeonMap, RadarElement::kTileGrid,
                                  RadarElement::kPlayerArrow, RadarElement::kZoneLabel, RadarElement::kCoordinatesLabel,
                                  RadarElement::kAreaPanel})
            desc.AddChild(uitest::MakeDesc(child, 14, 0, 0, child == RadarElement::kTileGrid ? 192 : 128,
                                           child == RadarElement::kTileGrid ? 192 : 128));
        // A failed cast leaves radar null and ends the constructor; the benchmarks then report an
        // error instead of running.
        radar = dynamic_cast<RadarElement*>(ui.World().Build(desc));
        if (radar == nullptr) return;
        radar->SetVisible(true);
        radar->OnSessionAttached();
        radar->OnLandblocksLoaded(radar->GetPendingRequest());
        // Sent before Refresh, so the refresh already works under the show-all setting and the
        // timed calls do not include the switch.
        radar->OnCommand(RadarElement::kCommandShowAll);
        radar->Refresh();
    }
};

// One scene for the process: the element manager is process-wide, so the scene is made once
// and left to the process's end.
Scene& TheScene()
{
    static Scene* scene = new Scene;
    return *scene;
}

// One pass is a whole rebuild plus the manager's update. Running the update in the loop also keeps
// elements due for removal from piling up from pass to pass.
void RebuildAndPlace500Notes(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    for (auto _ : state) {
        scene.radar->RebuildNotes();
        // Markers past the pool's 64 go at the next frame's update: part of a rebuild's cost.
        scene.ui.World().Manager().Update();
    }
    // Reports how many notes the list really held, which need not be all 500; divide the time by
    // this, not by the row count.
    state.counters["notes"] = static_cast<double>(scene.radar->GetNotes().size());
}

void UpdateNotesWithUnchangedPixels(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    // This untimed rebuild puts the markers in place, so the loop below finds each note with its
    // pixels already set.
    scene.radar->RebuildNotes();
    // A pass walks the full list once, so the reported time is for all listed notes together.
    // UpdateNote is called while the list is being iterated, which relies on it not adding or
    // removing notes.
    for (auto _ : state)
        for (const RadarNoteRef& note : scene.radar->GetNotes())
            scene.radar->UpdateNote(*note);
    state.counters["notes"] = static_cast<double>(scene.radar->GetNotes().size());
}

} // namespace radar_notes_bench

BENCHMARK(radar_notes_bench::RebuildAndPlace500Notes);
BENCHMARK(radar_notes_bench::UpdateNotesWithUnchangedPixels);
