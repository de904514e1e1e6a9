// The radar's note lists with 500 notes around the player: rebuilding them from the note store
// and placing every marker (pool, store query, parenting, routing, pixels and range) against
// placing the same notes again when their pixels did not change.
#include <benchmark/benchmark.h>

#include "RadarBenchScene.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

namespace radar_notes_bench {

using radar_bench::Place;

class NoteWorld final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return true; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

struct Scene {
    // The note store outlives the radar's scene, which reads it until the radar goes.
    NoteWorld noteWorld;
    std::unique_ptr<MapNoteManager> manager;
    radar_bench::RadarScene radarScene;
    gameuitest::GameUIElementWorld& ui = radarScene.ui;
    RadarElement* radar = nullptr;
    Scene()
    {
        // 500 notes over the nine landblocks around the player, every tenth one banded.
        std::vector<CMapNoteRow> rows(500);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].position = Place(static_cast<std::uint8_t>(9 + i % 3), static_cast<std::uint8_t>(19 + (i / 3) % 3),
                                     static_cast<float>((i * 13) % 190), static_cast<float>((i * 29) % 190));
            rows[i].kind = 2;
            if (i % 10 == 0) {
                rows[i].minimum = 20.0f;
                rows[i].maximum = 200.0f;
            }
        }
        manager = std::make_unique<MapNoteManager>(noteWorld, rows, std::vector<MapNoteWithProperties>{});
        radarScene.services.notes = manager.get();
        radarScene.BuildRadar(true);
        radar = radarScene.radar;
        if (radar == nullptr) return;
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
    state.counters["notes"] = static_cast<double>(scene.radar->GetNotes().size());
}

void UpdateNotesWithUnchangedPixels(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (scene.radar == nullptr) {
        state.SkipWithError("no radar");
        return;
    }
    scene.radar->RebuildNotes();
    for (auto _ : state)
        for (const RadarNoteRef& note : scene.radar->GetNotes())
            scene.radar->UpdateNote(*note);
    state.counters["notes"] = static_cast<double>(scene.radar->GetNotes().size());
}

} // namespace radar_notes_bench

BENCHMARK(radar_notes_bench::RebuildAndPlace500Notes);
BENCHMARK(radar_notes_bench::UpdateNotesWithUnchangedPixels);
