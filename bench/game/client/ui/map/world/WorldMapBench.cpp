// The world map's hot paths, each beside its alternative in the same run:
//  - the fog's update as the player moves, over the largest fog a map picture may have
//    (4096 x 4096 pixels): the live reveal of the cell moved into, beside repainting the fog
//    from its whole saved mask (what a load does), and the reveal of a player standing still;
//  - the 300 note markers of a map placed on a map change: made anew from the layout (the
//    window's way), beside moving 300 markers kept from before to their pixels.
#include <benchmark/benchmark.h>

#include "core/serialize/ArchiveBlob.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "support/gameui/GameUITestKit.h"

namespace worldmap_bench {

using P = WorldMapPanel;
// Measures the world map's two costs that grow with the map: uncovering fog and placing note
// markers. The fog benchmarks drive a single fog element directly. The marker benchmarks build a
// whole panel on a stub framework and stub services, with a catalogue of one map and 300 notes.
// Setup order matters there: the catalogue, the notes and the services must be in place before the
// panel is created and told to show the map.
constexpr std::int32_t kLargestSide = 4096;
constexpr std::size_t kMarkers = 300;
constexpr std::uint32_t kBenchMap = 0x10000901;

UIElement* MakeFog(LayoutDesc* layout, const ElementDesc& desc) { return new UIElement_MapFog(layout, desc); }

// One fog element whose mask has the same size as its picture. The factory has to be registered
// first, because Build finds the class by its id.
struct FogBench {
    FogBench()
    {
        elements.World().Manager().RegisterElementFactory(UIElement_MapFog::kClassId, &MakeFog);
        UIElement* element =
            elements.World().Build(uitest::MakeDesc(0x847, UIElement_MapFog::kClassId, 0, 0, kLargestSide, kLargestSide));
        fog = static_cast<UIElement_MapFog*>(element->IsA(UIElement_MapFog::kClassId));
        fog->SetMaskSize(kLargestSide, kLargestSide);
    }
    gameuitest::GameUIElementWorld elements;
    // Owned by the element world, not by this struct.
    UIElement_MapFog* fog = nullptr;
};

// A walk across the map: each step moves into the next cell.
void Step(std::int32_t& x, std::int32_t& y)
{
    // Positions sit at 8, 24 and so on to 4,088, the middles of 16 pixel cells. The next step
    // would be 4,104, so x returns to 8 and y moves down a row. That makes 256 stops a row over
    // 256 rows, and the walk starts over after 65,536 steps.
    x += 16;
    if (x >= kLargestSide) {
        x = 8;
        y = (y + 16) % kLargestSide;
    }
}

void BM_FogRevealPerMove(benchmark::State& state)
{
    FogBench bench;
    std::int32_t x = 8, y = 8;
    for (auto _ : state) {
        // Stepping before revealing makes (24, 8) the first place uncovered. A run longer than
        // 65,536 passes goes over cells it has already revealed.
        Step(x, y);
        bench.fog->RevealAt(x, y);
        benchmark::ClobberMemory();
    }
}

void BM_FogRepaintFromMaskPerMove(benchmark::State& state)
{
    FogBench bench;
    // A fog a tenth explored, saved once: each move paints it all again from the mask.
    std::int32_t x = 8, y = 8;
    // 6,000 of the walk's 65,536 stops, a little over 23 rows.
    for (int i = 0; i < 6000; ++i) {
        Step(x, y);
        bench.fog->RevealAt(x, y);
    }
    ArchiveBlob blob;
    // Saved before timing starts, so the loop measures the load and repaint alone.
    bench.fog->SaveToBlob(blob);
    for (auto _ : state) {
        bench.fog->LoadFromBlob(blob);
        benchmark::ClobberMemory();
    }
}

void BM_FogRevealStandingStill(benchmark::State& state)
{
    FogBench bench;
    // The first reveal is done here, so each timed call repeats a place that is already clear.
    bench.fog->RevealAt(100, 100);
    for (auto _ : state) {
        bench.fog->RevealAt(100, 100);
        benchmark::ClobberMemory();
    }
}

// Builds the panel's elements straight from descriptions in place of a stored layout. Any layout
// key but the panel's own gives null.
class BenchRoot : public UIMainFramework {
public:
    explicit BenchRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        if (id == P::kRoot) {
            UIElement* root = m_world.Build(uitest::MakeDesc(id, 14, 0, 0, 800, 600));
            // The catalogue is copied to the root only while the root is being made, so it has to
            // be filled before the panel is created; a later change would not reach it.
            if (catalogue.IsBound()) root->SetProperty(catalogue);
            for (UIElementID control : {P::kMapSelector, P::kSwitchButton})
                m_world.Build(uitest::MakeDesc(control, 9, 0, 0, 60, 20), root);
            m_world.Build(uitest::MakeDesc(P::kLegendMenu, 4, 0, 0, 60, 20), root);
            m_world.Build(uitest::MakeDesc(P::kCoordinates, 16, 0, 0, 60, 20), root);
            return root;
        }
        // Note markers are 8 by 8, and any other element is 700 by 500. They are built without a
        // parent.
        return m_world.Build(uitest::MakeDesc(id, 14, 0, 0, id == P::kNoteMarker ? 8 : 700, id == P::kNoteMarker ? 8 : 500));
    }
    // Only clears the caller's pointer; nothing is freed here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    PropertyValue catalogue;

private:
    uitest::UIWorld& m_world;
};

class BenchServices : public WorldMapServices {
public:
    bool PlayerInstanceMap(std::uint32_t&, DID&) override { return false; }
    bool HasNoteManager() override { return true; }
    // Ignores which map is asked for and returns the full list by value, so each request pays for
    // a copy of all the notes.
    std::vector<WorldMapNote> NotesForMap(std::uint32_t, std::uint32_t, DID, const Position&) override { return notes; }
    std::vector<WorldMapNote> notes;
};

PropertyValue Number(PropertyID id, std::uint32_t word)
{
    PropertyValue value(id);
    value.SetUInt(word);
    return value;
}

// A panel showing one map with 300 notes. The constructor works from the bottom up: property
// types, the map's catalogue entry, notes, services, then the panel.
struct MarkerBench {
    MarkerBench()
    {
        gameuitest::AddGameUIProperties();
        // Adds only the ids that are not yet defined, and skips the step if there is no master
        // table.
        if (MasterProperty* table = MasterProperty::Get())
            for (auto [id, type] :
                 {std::pair{P::kCatalogueProperty, PropertyType::Struct}, std::pair{MapDefinition::kImage, PropertyType::UInt32},
                  std::pair{MapDefinition::kScale, PropertyType::Float}, std::pair{MapDefinition::kBlockX, PropertyType::Int},
                  std::pair{MapDefinition::kBlockY, PropertyType::Int}, std::pair{MapDefinition::kOriginX, PropertyType::Int},
                  std::pair{MapDefinition::kOriginY, PropertyType::Int},
                  std::pair{MapDescription::kMapElement, PropertyType::UInt32}})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        PropertyValue map(P::kCatalogueProperty);
        PropertyPayload* members = map.MakePayloadUnique();
        members->SetMember(MapDefinition::kImage, Number(MapDefinition::kImage, 0x41000001));
        PropertyValue scale(MapDefinition::kScale);
        scale.SetFloat(1.0f);
        members->SetMember(MapDefinition::kScale, scale);
        for (PropertyID id : {MapDefinition::kBlockX, MapDefinition::kBlockY, MapDefinition::kOriginX}) {
            PropertyValue value(id);
            // One loop serves three members: both block coordinates become 10 and the x origin 0.
            value.SetInt(id == MapDefinition::kOriginX ? 0 : 10);
            members->SetMember(id, value);
        }
        PropertyValue originY(MapDefinition::kOriginY);
        originY.SetInt(500);
        members->SetMember(MapDefinition::kOriginY, originY);
        // The same id is passed to SelectMap below, which is how the panel's choice meets this
        // catalogue entry.
        members->SetMember(MapDescription::kMapElement, Number(MapDescription::kMapElement, kBenchMap));
        root.catalogue = map;
        root.SetState(true);
        for (std::size_t i = 0; i < kMarkers; ++i) {
            WorldMapNote note;
            // Keys run from 1 to 300, so each is unique and none is zero.
            note.key = i + 1;
            note.low = 0x4;
            note.position.region = 1;
            // Blocks run from 10 to 13 in x and from 10 to 12 in y. Note i = 205 lands in block
            // (11, 12) at offset (55, 85).
            note.position.blockX = static_cast<std::uint8_t>(10 + i % 4);
            note.position.blockY = static_cast<std::uint8_t>(10 + i / 100);
            note.position.cell = 0;
            note.position.SetOffset(Vec3{static_cast<float>(i % 150), static_cast<float>((i * 7) % 150), 0.0f});
            services.notes.push_back(note);
        }
        // Set before the panel exists, so the panel finds the notes from its first request on.
        SetWorldMapServices(&services);
        WorldMapPanel::CreateWorldMapPanel(&root, panel);
        // All bits of both mask words are on, so the 0x4 bit that the notes carry is let through.
        panel->SetFilterMask(0xFFFFFFFF, 0xFFFFFFFF);
        panel->SelectMap(kBenchMap);
    }
    ~MarkerBench()
    {
        // The panel has to go while the services are still installed. Left to member destruction,
        // it would go after the pointer below had been cleared.
        panel.reset();
        SetWorldMapServices(nullptr);
    }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    // Keeps a reference to the element world, which therefore has to be declared above it.
    BenchRoot root{elements.World()};
    BenchServices services;
    std::unique_ptr<WorldMapPanel> panel;
};

void BM_MapChangePlacesThreeHundredMarkersAnew(benchmark::State& state)
{
    MarkerBench bench;
    for (auto _ : state) {
        bench.panel->RefreshMarkers();
        // Inside the timed loop, so work that a refresh leaves for the next frame counts as part
        // of the map change.
        bench.elements.World().Manager().Update();
        benchmark::ClobberMemory();
    }
    state.counters["markers"] = static_cast<double>(bench.panel->GetView().noteMarkers.size());
}

void BM_MapChangeMovesThreeHundredKeptMarkers(benchmark::State& state)
{
    MarkerBench bench;
    bench.panel->RefreshMarkers();
    // The records are copied but their elements still belong to the panel. Refreshing the markers
    // after this point could leave these pointers stale, so the loop only moves them.
    const std::vector<MapMarkerRecord> kept = bench.panel->GetView().noteMarkers;
    const MapDescription& shown = bench.panel->GetView().shown;
    for (auto _ : state) {
        // Marker i is paired with note i, which relies on the panel making one marker per note and
        // in the notes' order.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            std::int32_t x = 0, y = 0;
            // A position that doesn't project leaves its marker where it was. Otherwise the marker
            // is centred on the pixel: 8 wide and projected to x = 100, it is placed at 96.
            if (shown.Project(bench.services.notes[i].position, x, y))
                kept[i].element->SetPosition(x - kept[i].element->GetWidth() / 2, y - kept[i].element->GetHeight() / 2);
        }
        benchmark::ClobberMemory();
    }
    state.counters["markers"] = static_cast<double>(kept.size());
}

BENCHMARK(BM_FogRevealPerMove);
BENCHMARK(BM_FogRepaintFromMaskPerMove);
BENCHMARK(BM_FogRevealStandingStill);
BENCHMARK(BM_MapChangePlacesThreeHundredMarkersAnew);
BENCHMARK(BM_MapChangeMovesThreeHundredKeptMarkers);

} // namespace worldmap_bench
