// The radar benchmarks' world: a player in landblock (10, 20), tiles and markers built as plain
// elements, entities and a note store the benchmark fills, and one radar of the game's class.
#pragma once

#include <map>
#include <memory>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/map/radar/RadarElement.h"
#include "support/gameui/GameUITestKit.h"

namespace radar_bench {

// Sets up one working radar with in-memory answers to what it asks of the game. The scene
// registers the element factories and property types, installs the services, and only then can
// BuildRadar make the element. Landblock loading has two halves: the services hand out a request
// number and the scene reports that request as loaded. Benchmarks change the player, entities and
// notes directly in the services.
inline Position Place(std::uint8_t x, std::uint8_t y, float ox, float oy)
{
    Position p;
    p.region = 1;
    p.blockX = x;
    p.blockY = y;
    p.cell = CellOutside;
    p.SetOffset(Vec3{ox, oy, 0.0f});
    return p;
}

class BenchWorld final : public RadarServices {
public:
    bool HasLocalPlayer() override { return true; }
    bool GetPlayerPosition(Position& out) override
    {
        out = player;
        return true;
    }
    // An id missing from the map returns false and leaves the output untouched, so a marker's
    // entity has to be entered here before its position can be read.
    bool GetEntityPosition(std::uint64_t id, Position& out) override
    {
        auto it = entities.find(id);
        if (it == entities.end()) return false;
        out = it->second;
        return true;
    }
    // Loads nothing and calls nothing back; it only numbers the request, starting at 1. BuildRadar
    // completes it.
    std::uint32_t RequestLandblocks(RadarElement&, const std::vector<CellLocation>&) override { return ++requests; }
    bool GetLandblockRecord(const CellLocation& at, LandblockMapRecord& out) override
    {
        // The image depends on the block's x alone: x = 10 gives 0x0600000A for each y.
        out.image = 0x06000000u + at.blockX;
        out.scale = 0.4f;
        return true;
    }
    MapNoteManager* GetMapNoteManager() override { return notes; }
    UIElement* CreateFromMappedLayout(UIElement* parent, std::uint32_t key, std::uint32_t id) override
    {
        // Tiles are 64 pixels square. Other keys get an 8 by 8 marker with its inner child.
        if (key == RadarElement::kTileLayoutKey) return world->Build(uitest::MakeDesc(id, 14, 0, 0, 64, 64), parent);
        ElementDesc marker = uitest::MakeDesc(id, 14, 0, 0, 8, 8);
        marker.AddChild(uitest::MakeDesc(RadarElement::kMarkerChild, 14, 0, 0, 8, 8));
        return world->Build(marker, parent);
    }
    // Borrowed, and dereferenced without a check when an element is made, so the scene sets it
    // before any radar is built.
    uitest::UIWorld* world = nullptr;
    Position player = Place(10, 20, 80, 80);
    std::map<std::uint64_t, Position> entities;
    std::uint32_t requests = 0;
    MapNoteManager* notes = nullptr;
};

// The radar's scene. The services outlive the element world: the radar tells them when it goes.
struct RadarScene {
    // Members are destroyed in reverse order, so standing before the element world is what keeps
    // the services alive for the radar's last calls.
    BenchWorld services;
    gameuitest::GameUIElementWorld ui;
    // Not owned: the element belongs to the world in ui. It stays null until BuildRadar succeeds.
    RadarElement* radar = nullptr;

    RadarScene()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        // Ids already in the table keep their definition; only the absent ones are added.
        for (auto [id, type] : {std::pair{RadarElement::kRangeRadius, PropertyType::Int},
                                std::pair{RadarElement::kAllowedNoteTypes, PropertyType::Bitfield64},
                                std::pair{RadarElement::kMarkerEntity, PropertyType::InstanceID},
                                std::pair{RadarElement::kMarkerHighlight, PropertyType::Bool},
                                std::pair{PropertyID{0x203}, PropertyType::Enum},
                                std::pair{kMapNoteCategoriesProperty, PropertyType::Array}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        services.world = &ui.World();
        SetRadarServices(&services);
    }

    // Builds the radar, every note type allowed, and lets it load the landblocks around the
    // player; with the area panel its note lists have their parent.
    void BuildRadar(bool withAreaPanel)
    {
        ElementDesc desc = uitest::MakeDesc(0x7E00, RadarElement::kClassId, 0, 0, 128, 128);
        PropertyValue radius(RadarElement::kRangeRadius);
        radius.SetInt(60);
        desc.properties.Insert(RadarElement::kRangeRadius, radius);
        PropertyValue mask(RadarElement::kAllowedNoteTypes);
        // All 64 bits set, so no note type is masked out.
        mask.SetBitfield64(~std::uint64_t{0});
        desc.properties.Insert(RadarElement::kAllowedNoteTypes, mask);
        for (UIElementID child : {RadarElement::kCanvas, RadarElement::kDungeonMap, RadarElement::kTileGrid,
                                  RadarElement::kPlayerArrow, RadarElement::kZoneLabel, RadarElement::kCoordinatesLabel,
                                  RadarElement::kAreaPanel}) {
            if (child == RadarElement::kAreaPanel && !withAreaPanel) continue;
            // The grid takes three 64 pixel tiles a side, 192 in all, and so is larger than the
            // 128 pixel radar around it.
            const int size = child == RadarElement::kTileGrid ? 192 : 128;
            desc.AddChild(uitest::MakeDesc(child, 14, 0, 0, size, size));
        }
        radar = dynamic_cast<RadarElement*>(ui.World().Build(desc));
        // The cast gives null if the factory made some other class. Callers have to test radar
        // before using it.
        if (radar == nullptr) return;
        radar->SetVisible(true);
        radar->OnSessionAttached();
        // Passes back the number the radar is waiting for, which finishes the load at once without
        // a real loader.
        radar->OnLandblocksLoaded(radar->GetPendingRequest());
    }
};

} // namespace radar_bench
