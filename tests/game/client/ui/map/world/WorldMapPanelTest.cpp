// The world map window: the catalogue and its area table, opening on the player's map, the
// instance map with its fog kept across a trip outside, the quest list's stored place, the
// legend's category filter, quest area tiles and the window's sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/map/notes/MapNoteManager.h"
#include "game/client/ui/map/world/UIElement_MapFog.h"
#include "game/client/ui/blocks/views/PixelRectElement.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "MapFogTestKit.h"

namespace worldmap_test {

using uitest::MakeDesc;
using P = WorldMapPanel;

constexpr InstanceID kPlayerId = 0x0200000000000001ull;
constexpr std::uint32_t kRegionMap = 0x10000900, kTownMap = 0x10000901, kCaveMap = 0x10000902;
constexpr std::uint32_t kTownArea = 7, kSharedArea = 9;
constexpr std::uint32_t kSizedImageClass = 0x1000015F;
// The region map shows quest points of categories 0x4 and 0x8.
constexpr std::uint32_t kQuestCategories = 0xC;

// The program's own class, whose framework setters do nothing: only the panel's pixel rectangle
// places a tile.
UIElement* MakeSizedImage(LayoutDesc* layout, const ElementDesc& desc) { return new PixelRectElement(layout, desc); }

// The window's layout: the root with its controls, one element per map, the markers and area
// pieces.
class MapRoot : public UIMainFramework {
public:
    explicit MapRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        if (layoutKey != P::kLayoutKey) return nullptr;
        if (id == P::kRoot) {
            UIElement* root = m_world.Build(MakeDesc(id, 14, 0, 0, 400, 300));
            if (root != nullptr && catalogue.IsBound()) root->SetProperty(catalogue);
            ElementDesc legend = MakeDesc(P::kLegendMenu, 4, 0, 0, 60, 20);
            if (withLegendPopup) {
                // The legend's pop-up (a frame of 6 around its list) and the entry every category is made from.
                ElementDesc popup = MakeDesc(kLegendPopup, 14, 0, 0, 80, 46);
                popup.AddChild(MakeDesc(kLegendList, UIElement_ListBox::kClassNumber, 0, 0, 80, 40));
                m_world.Layout()->AddElement(popup);
                m_world.Layout()->AddElement(MakeDesc(kLegendEntry, 16, 0, 0, 50, 10));
                for (auto [id, value] : {std::pair{menuprop::kPopupId, kLegendPopup}, std::pair{menuprop::kListId, kLegendList},
                                         std::pair{menuprop::kItemId, kLegendEntry}}) {
                    PropertyValue v(id);
                    v.SetEnum(value);
                    legend.properties.Insert(id, v);
                }
            }
            m_world.Build(legend, root);
            m_world.Build(MakeDesc(P::kMapSelector, 9, 0, 0, 60, 20), root);
            m_world.Build(MakeDesc(P::kSwitchButton, 9, 0, 0, 60, 20), root);
            m_world.Build(MakeDesc(P::kCoordinates, 16, 0, 0, 60, 20), root);
            UIElement* listPanel = m_world.Build(MakeDesc(P::kQuestListPanel, 14, 10, 10, 100, 80), root);
            if (withQuestControls) {
                m_world.Build(MakeDesc(P::kQuestToggle, 9, 0, 0, 20, 20), root);
                m_world.Build(MakeDesc(P::kQuestListFrame, 14, 0, 0, 100, 80), root);
                m_world.Build(MakeDesc(P::kQuestList, 7, 0, 0, 100, 80), listPanel);
            }
            return root;
        }
        if (id == P::kInstanceMap) {
            UIElement* map = m_world.Build(MakeDesc(id, 14, 0, 0, 256, 128));
            m_world.Build(MakeDesc(P::kImageHolder, 14, 0, 0, 256, 128), map);
            UIElement* container = m_world.Build(MakeDesc(P::kFogContainer, 14, 0, 0, 256, 128), map);
            m_world.Build(MakeDesc(P::kFogElement, UIElement_MapFog::kClassId, 0, 0, 256, 128), container);
            return map;
        }
        if (id == P::kQuestEntry) {
            UIElement* entry = m_world.Build(MakeDesc(id, 14, 0, 0, 100, 16));
            m_world.Build(MakeDesc(P::kQuestEntryName, 16, 0, 0, 100, 16), entry);
            return entry;
        }
        if (id == P::kAreaTile) {
            UIElement* tile = m_world.Build(MakeDesc(id, 14, 0, 0, 16, 16));
            m_world.Build(MakeDesc(0x777, kSizedImageClass, 0, 0, 16, 16), tile);
            return tile;
        }
        ++made[id];
        return m_world.Build(MakeDesc(id, 14, 0, 0, id == P::kPlayerMarker ? 10 : 300, id == P::kPlayerMarker ? 10 : 200));
    }
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    PropertyValue catalogue;
    std::map<UIElementID, int> made;
    // The quest toggle, list and frame, which most cases leave out.
    bool withQuestControls = false;
    // The legend's pop-up and entry, which most cases leave out.
    bool withLegendPopup = false;
    static constexpr UIElementID kLegendPopup = 0x7A01, kLegendList = 0x7A02, kLegendEntry = 0x7A03;

private:
    uitest::UIWorld& m_world;
};

class FakeServices : public WorldMapServices {
public:
    bool PlayerInstanceMap(std::uint32_t&, DID&) override { return false; }
    std::uint32_t AreaOfPosition(const Position&) override { return area; }
    bool PlayerPosition(Position& out) override
    {
        out = position;
        return true;
    }
    bool HasNoteManager() override { return true; }
    bool CategoryName(std::uint64_t value, std::u16string& out) override
    {
        auto found = categoryNames.find(value);
        if (found == categoryNames.end()) return false;
        out = found->second;
        return true;
    }
    std::map<std::uint64_t, std::u16string> categoryNames;
    std::vector<WorldMapNote> NotesForMap(std::uint32_t, std::uint32_t, DID, const Position&) override { return notes; }
    std::vector<WorldMapNote> notes;
    bool OutsidePosition(Position& out) override
    {
        out = position;
        return true;
    }
    bool PlayerPositionOnMap(DID map, Position& out) override
    {
        askedMaps.push_back(map);
        if (!routed) return false;
        out = routedPosition;
        return true;
    }
    std::vector<DID> askedMaps;
    bool routed = false;
    Position routedPosition;
    bool QuestLandblocks(std::uint32_t, std::vector<WorldMapAreaBlock>& out) override
    {
        out = blocks;
        return true;
    }
    void PlaySound(std::uint32_t key) override { sounds.push_back(key); }
    std::uint32_t ObjectOfPosition(const Position& at) override { return at.cell == attachedCell ? attachedObject : 0; }
    Position ObjectPosition(std::uint32_t object) override { return object == attachedObject ? objectPosition : Position(); }
    std::vector<WorldMapQuestPointRef> PointsInRange(std::int32_t, std::uint32_t x0, std::uint32_t x1, std::uint32_t y0,
                                                     std::uint32_t y1, std::int32_t) override
    {
        range = {x0, x1, y0, y1};
        return points;
    }
    bool PlaceOnMap(const Position&, std::uint32_t, const Position& at, std::uint32_t, Position& out) override
    {
        out = at;
        return true;
    }
    // The manager's quest points of notes: the point made for a note by its condition's number,
    // and the conditions that no longer hold.
    WorldMapQuestPointRef QuestPointOfNote(const MapNoteHolder& note, std::int32_t) override
    {
        const auto found = notePoints.find(note.Condition());
        return found != notePoints.end() ? found->second(note) : nullptr;
    }
    std::map<std::uint32_t, std::function<WorldMapQuestPointRef(const MapNoteHolder&)>> notePoints;
    void FlagRemovedQuestPoints(const std::vector<WorldMapQuestPointRef>& stored) override
    {
        for (const WorldMapQuestPointRef& point : stored)
            if (std::find(gone.begin(), gone.end(), point->quest) != gone.end()) point->removed = true;
    }
    std::vector<std::uint32_t> gone;
    void ConfigureMarker(std::uint32_t low, std::uint32_t, UIElement*) override { configured.push_back(low); }
    QuestPointRegistry& QuestPoints() override { return registry; }
    bool ShowMapMenu(const ContextMenu& menu) override
    {
        shownMenus.push_back(menu);
        return true;
    }
    std::vector<ContextMenu> shownMenus;
    bool QuestOverlayAllowed() override
    {
        ++overlayAsked;
        return overlayAllowed;
    }
    bool QuestOverlayOn() override { return overlayAllowed; }
    std::vector<std::uint32_t> TrackedQuests(bool wanted) override { return wanted ? std::vector<std::uint32_t>{} : quests; }
    std::vector<std::uint32_t> TrackedObjectQuests(bool wanted) override
    {
        return wanted ? std::vector<std::uint32_t>{} : objectQuests;
    }
    std::vector<std::uint32_t> objectQuests;
    bool QuestName(std::uint32_t quest, std::u16string& out) override
    {
        out = u"Quest " + std::u16string(1, static_cast<char16_t>(u'0' + quest % 10));
        return true;
    }
    bool TrackedObjectShowsQuests(std::uint32_t object) override { return object == objectShowingQuests; }
    int overlayAsked = 0;
    bool overlayAllowed = false;
    std::vector<std::uint32_t> quests;
    std::uint32_t objectShowingQuests = 0;
    bool ReferenceText(std::uint32_t reference, StringInfo& out) override
    {
        if (reference != referenceWithText) return false;
        out.SetLiteral(RefWString(u"Elder"), false);
        return true;
    }
    std::uint32_t referenceWithText = 0;
    // The registry's calls as words: 'B'egin, 'E'nd, 'A'dd and 'R'emove with the category low word,
    // 'F'ilter with the filter's low word.
    struct Registry : QuestPointRegistry {
        void BeginRefresh() override { calls.emplace_back('B', 0); }
        void EndRefresh() override { calls.emplace_back('E', 0); }
        void Add(UIElement*, std::uint32_t low, std::uint32_t, const float*, const WorldMapQuestPointRef&) override
        {
            calls.emplace_back('A', low);
        }
        void Remove(UIElement*, std::uint32_t low, std::uint32_t, const float*) override { calls.emplace_back('R', low); }
        void SetFilter(std::uint32_t low, std::uint32_t) override { calls.emplace_back('F', low); }
        std::vector<std::pair<char, std::uint32_t>> calls;
    } registry;
    std::uint32_t attachedCell = 0xFFFF, attachedObject = 0;
    Position objectPosition;
    std::vector<WorldMapQuestPointRef> points;
    std::vector<std::uint32_t> range, configured;
    std::uint32_t area = kTownArea;
    Position position;
    std::vector<WorldMapAreaBlock> blocks;
    std::vector<std::uint32_t> sounds;
};

PropertyValue Member(PropertyID id, std::uint32_t word)
{
    PropertyValue value(id);
    value.SetUInt(word);
    return value;
}
PropertyValue IntMember(PropertyID id, std::int32_t word)
{
    PropertyValue value(id);
    value.SetInt(word);
    return value;
}

// One map: its element, areas, flags and children, at 1 pixel a world unit from block (10, 10).
PropertyValue MapValue(std::uint32_t element, std::initializer_list<std::uint32_t> areas, std::uint32_t flags = 0,
                       std::initializer_list<PropertyValue> children = {}, std::int32_t originY = 0,
                       std::uint32_t categoryLow = 0)
{
    PropertyValue map(P::kCatalogueProperty);
    PropertyPayload* members = map.MakePayloadUnique();
    members->SetMember(MapDefinition::kImage, Member(MapDefinition::kImage, 0x41000001));
    PropertyValue scale(MapDefinition::kScale);
    scale.SetFloat(1.0f);
    members->SetMember(MapDefinition::kScale, scale);
    for (PropertyID id : {MapDefinition::kBlockX, MapDefinition::kBlockY}) members->SetMember(id, IntMember(id, 10));
    members->SetMember(MapDefinition::kOriginX, IntMember(MapDefinition::kOriginX, 0));
    members->SetMember(MapDefinition::kOriginY, IntMember(MapDefinition::kOriginY, originY));
    members->SetMember(MapDescription::kMapElement, Member(MapDescription::kMapElement, element));
    members->SetMember(MapDescription::kFlags, Member(MapDescription::kFlags, flags));
    if (categoryLow != 0) members->SetMember(MapDescription::kCategoryLow, Member(MapDescription::kCategoryLow, categoryLow));
    PropertyValue list(MapDescription::kAreas);
    PropertyPayload* entries = list.MakePayloadUnique();
    for (std::uint32_t area : areas) entries->Append(Member(MapDescription::kMapElement, area));
    members->SetMember(MapDescription::kAreas, list);
    if (children.size() != 0) {
        PropertyValue nested(P::kChildMaps);
        PropertyPayload* kids = nested.MakePayloadUnique();
        for (const PropertyValue& child : children) kids->Append(child);
        members->SetMember(P::kChildMaps, nested);
    }
    return map;
}

class WorldMap : public fogtest::FogWorld {
protected:
    WorldMap()
    {
        gameuitest::AddGameUIProperties();
        if (MasterProperty* table = MasterProperty::Get()) {
            for (auto [id, type] :
                 {std::pair{P::kCatalogueProperty, PropertyType::Struct}, std::pair{P::kChildMaps, PropertyType::Array},
                  std::pair{MapDescription::kAreas, PropertyType::Array}, std::pair{MapDefinition::kImage, PropertyType::UInt32},
                  std::pair{MapDefinition::kScale, PropertyType::Float}, std::pair{MapDefinition::kBlockX, PropertyType::Int},
                  std::pair{MapDefinition::kBlockY, PropertyType::Int}, std::pair{MapDefinition::kOriginX, PropertyType::Int},
                  std::pair{MapDefinition::kOriginY, PropertyType::Int},
                  std::pair{MapDescription::kMapElement, PropertyType::UInt32},
                  std::pair{MapDescription::kFlags, PropertyType::UInt32},
                  std::pair{MapDescription::kCategoryLow, PropertyType::UInt32},
                  std::pair{PropertyID{0x1000050C}, PropertyType::StringInfo}, std::pair{P::kSelectorOpen, PropertyType::Bool},
                  std::pair{P::kRevealWholeMap, PropertyType::Bool},
                  std::pair{P::kCircleRadiusProperty, PropertyType::Float}, std::pair{P::kInstanceRecordProperty, PropertyType::Struct}})
                if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
        }
        elements.World().Manager().RegisterElementFactory(kSizedImageClass, &MakeSizedImage);
        SetWorldMapServices(&services);
        root.catalogue = MapValue(kRegionMap, {kSharedArea}, 0,
                                  {MapValue(kTownMap, {kTownArea, kSharedArea}), MapValue(kCaveMap, {}, MapDescription::kCloseOnUp)},
                                  0, kQuestCategories);
        root.SetState(true);
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
        services.position.region = 1;
        services.position.blockX = 10;
        services.position.blockY = 10;
        services.position.cell = 0;
        services.position.SetOffset(Vec3{20.0f, 150.0f, 0.0f});
    }
    ~WorldMap() override { SetWorldMapServices(nullptr); }
    NoticeTestSources sources;
    std::unique_ptr<WorldMapPanel> Make()
    {
        std::unique_ptr<WorldMapPanel> panel;
        EXPECT_EQ(WorldMapPanel::CreateWorldMapPanel(&root, panel), P::kRoot);
        return panel;
    }
    gameuitest::GameUIEntityWorld entities;
    MapRoot root{elements.World()};
    FakeServices services;
    WorldEntity* player = nullptr;
};

TEST_F(WorldMap, theCatalogueShouldHoldEveryNestedMapAndTheFirstMapOfAnAreaShouldWin)
{
    auto panel = Make();
    ASSERT_NE(panel->GetRoot(), nullptr);
    EXPECT_EQ(WorldMapPanel::GetInstance(), panel.get());
    EXPECT_EQ(panel->GetCatalogueSize(), 3u);
    EXPECT_EQ(panel->MapForArea(kTownArea), kTownMap);
    EXPECT_EQ(panel->MapForArea(kSharedArea), kRegionMap);
    EXPECT_EQ(panel->MapForArea(12345), P::kDefaultMap);
    EXPECT_TRUE(panel->IsMapOrAncestor(kRegionMap, kTownMap));
    EXPECT_FALSE(panel->IsMapOrAncestor(kTownMap, kRegionMap));
    EXPECT_FALSE(panel->IsMapOrAncestor(0, kTownMap));
    EXPECT_FALSE(panel->GetRoot()->IsVisible());
    panel.reset();
    EXPECT_EQ(WorldMapPanel::GetInstance(), nullptr);
}

TEST_F(WorldMap, theOpenNoticeShouldShowThePlayersMapOnceAndTheCloseNoticeShouldHideIt)
{
    auto panel = Make();
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    EXPECT_TRUE(panel->IsShown());
    ASSERT_NE(panel->GetView().mapElement, nullptr);
    EXPECT_EQ(panel->GetView().mapElement->GetElementID(), kTownMap);
    EXPECT_NE(panel->GetView().playerMarker, nullptr);
    EXPECT_EQ(services.sounds, std::vector<std::uint32_t>{P::kOpenSound});
    // Open already: nothing is made again, no sound.
    const int madeBefore = root.made[kTownMap];
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    EXPECT_EQ(root.made[kTownMap], madeBefore);
    EXPECT_EQ(services.sounds.size(), 1u);
    // Another window's notice leaves it; its own (or 0) closes it, with the closing sound once.
    ECM_Game06::SendNotice_1000004D(0x12345, 0);
    EXPECT_TRUE(panel->IsShown());
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(services.sounds, (std::vector<std::uint32_t>{P::kOpenSound, P::kCloseSound}));
    panel->SetState(false);
    EXPECT_EQ(services.sounds.size(), 2u);
}

// The player's place on a shown outdoor map is the one the note store's links carry it to (the
// way out of an instance); without a route it is the player's own position.
TEST_F(WorldMap, thePlayersMapPositionIsCarriedOntoTheShownMapThroughItsLinks)
{
    auto panel = Make();
    EXPECT_EQ(panel->GetPlayerMapPosition().blockX, 10) << "no map shown: the player's own position";
    EXPECT_TRUE(services.askedMaps.empty());
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    services.askedMaps.clear();
    EXPECT_EQ(panel->GetPlayerMapPosition().blockX, 10) << "no route: the player's own position";
    ASSERT_FALSE(services.askedMaps.empty());
    EXPECT_EQ(services.askedMaps.back(), InvalidDID) << "an outdoor map is the outside world's";
    services.routed = true;
    services.routedPosition = services.position;
    services.routedPosition.blockX = 12;
    EXPECT_EQ(panel->GetPlayerMapPosition().blockX, 12);
}

TEST_F(WorldMap, selectingTheShownMapShouldCreateNothingAndAMissingMapShouldStillShowItsElement)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kTownMap));
    const int made = root.made[kTownMap];
    EXPECT_TRUE(panel->SelectMap(kTownMap));
    EXPECT_EQ(root.made[kTownMap], made);
    EXPECT_FALSE(panel->SelectMap(0x10000999));
    ASSERT_NE(panel->GetView().mapElement, nullptr);
    EXPECT_EQ(panel->GetView().mapElement->GetElementID(), 0x10000999u);
    EXPECT_TRUE(panel->GetView().mapElement->IsVisible());
}

// A selected map's window hears every pointer move: the new map, its markers and the rest of the
// window all take the flag.
TEST_F(WorldMap, aSelectedMapShouldLeaveEveryElementOfTheWindowHearingThePointersMoves)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kTownMap));
    ASSERT_NE(panel->GetView().mapElement, nullptr);
    std::vector<UIElement*> pending{panel->GetView().mapElement->GetParent()};
    std::size_t seen = 0;
    while (!pending.empty()) {
        UIElement* element = pending.back();
        pending.pop_back();
        ++seen;
        EXPECT_NE(element->GetFlags1() & UIElement::kF1AlwaysPointerMoves, 0u) << std::hex << element->GetElementID();
        for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            pending.push_back(child);
    }
    EXPECT_GT(seen, 2u);
}

TEST_F(WorldMap, goingUpShouldSelectTheParentAndCloseAtTheTopOrOnACloseOnUpMap)
{
    auto panel = Make();
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), static_cast<std::int32_t>(kTownMap));
    ASSERT_TRUE(panel->IsShown());
    panel->NavigateUp();
    EXPECT_EQ(panel->GetView().mapElement->GetElementID(), kRegionMap);
    panel->NavigateUp();
    EXPECT_FALSE(panel->IsShown());
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), static_cast<std::int32_t>(kCaveMap));
    ASSERT_TRUE(panel->IsShown());
    panel->NavigateUp();
    EXPECT_FALSE(panel->IsShown());
}

// The stored fractions are the console's: whatever they hold, the list is placed inside the
// window (the list's own size kept clear of the far edges).
struct Fractions {
    float x, y;
    std::int32_t left, top;
};
class QuestListPlace : public WorldMap, public ::testing::WithParamInterface<Fractions> {};

TEST_P(QuestListPlace, openingShouldPlaceTheQuestListInsideTheWindow)
{
    auto panel = Make();
    panel->SetQuestListFractions(GetParam().x, GetParam().y);
    panel->SetState(true);
    UIElement* list = panel->GetRoot()->FindChild(P::kQuestListPanel);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLayoutRect().left, GetParam().left);
    EXPECT_EQ(list->GetLayoutRect().top, GetParam().top);
}

INSTANTIATE_TEST_SUITE_P(WorldMap, QuestListPlace,
                         ::testing::Values(Fractions{-1.0f, -1.0f, 10, 10}, Fractions{0.5f, 0.5f, 200, 150},
                                           Fractions{5.0f, 7.0f, 300, 220}, Fractions{0.25f, -3.0f, 100, 0},
                                           Fractions{std::numeric_limits<float>::infinity(),
                                                     std::numeric_limits<float>::quiet_NaN(), 0, 0}));

TEST_F(WorldMap, closingShouldRecordTheQuestListPlaceForTheNextOpening)
{
    auto panel = Make();
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), static_cast<std::int32_t>(kTownMap));
    UIElement* list = panel->GetRoot()->FindChild(P::kQuestListPanel);
    list->SetPosition(100, 60);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FLOAT_EQ(panel->GetQuestListX(), 0.25f);
    EXPECT_FLOAT_EQ(panel->GetQuestListY(), 0.2f);
    list->SetPosition(0, 0);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), static_cast<std::int32_t>(kTownMap));
    EXPECT_EQ(list->GetLayoutRect().left, 100);
    EXPECT_EQ(list->GetLayoutRect().top, 60);
}

struct CategoryCase {
    std::uint32_t maskLow, maskHigh, low, high;
    bool shown;
};
class CategoryShown : public WorldMap, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryShown, theFilterMaskShouldDecideWhichCategoriesShow)
{
    auto panel = Make();
    panel->SetFilterMask(GetParam().maskLow, GetParam().maskHigh);
    EXPECT_EQ(panel->IsCategoryShown(GetParam().low, GetParam().high), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(WorldMap, CategoryShown,
                         ::testing::Values(CategoryCase{0x4, 0, 0x4, 0, true}, CategoryCase{0x4, 0, 0x8, 0, false},
                                           CategoryCase{0, 0x10, 0, 0x10, true},
                                           // (1, 0) shows only while bit 1 is on too.
                                           CategoryCase{0x1, 0, 0x1, 0, false}, CategoryCase{0x3, 0, 0x1, 0, true}));

TEST_F(WorldMap, theLegendsEntriesTakeTheWidestEntrysWidthAndItsPopUpTheirHeight)
{
    if (MasterProperty* table = MasterProperty::Get())
        for (auto [id, type] : {std::pair{PropertyID{menuprop::kPopupId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kListId}, PropertyType::Enum},
                                std::pair{PropertyID{menuprop::kItemId}, PropertyType::Enum},
                                std::pair{PropertyID{uiprop::kMaxHeight}, PropertyType::Int}})
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    root.withLegendPopup = true;
    root.catalogue = MapValue(kRegionMap, {kSharedArea}, 0, {MapValue(kTownMap, {kTownArea, kSharedArea}, 0, {}, 0, kQuestCategories)});
    services.categoryNames = {{0x4, u"Camps"}, {0x8, u"Shrines of the far northern coast"}};
    auto panel = Make();
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    auto* legend = static_cast<UIElement_Menu*>(panel->GetRoot()->FindDescendant(P::kLegendMenu)->IsA(UIElement_Menu::kClassNumber));
    ASSERT_NE(legend, nullptr);
    ASSERT_NE(legend->GetPopup(), nullptr);
    ASSERT_EQ(legend->GetItemCount(), 4) << "all, none and the two named categories";
    std::int32_t widest = 0, heights = 0;
    for (std::int32_t i = 0; i < legend->GetItemCount(); ++i) {
        widest = std::max(widest, legend->GetItem(i)->GetWidth());
        heights += legend->GetItem(i)->GetHeight();
    }
    for (std::int32_t i = 0; i < legend->GetItemCount(); ++i)
        EXPECT_EQ(legend->GetItem(i)->GetWidth(), widest) << i;
    EXPECT_EQ(legend->GetPopup()->GetHeight(), 6 + heights) << "the frame around the list and every entry";
    std::int32_t most = 0;
    EXPECT_TRUE(legend->GetPopup()->GetIntProperty(uiprop::kMaxHeight, most));
    EXPECT_EQ(most, 6 + heights);
    EXPECT_EQ(legend->GetPopup()->GetDrawOrder(), legend->GetDrawOrder());
    // Built again for the next map, the pop-up is measured anew, not grown on the old one.
    ECM_Game06::SendNotice_1000004D(0, 0);
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    EXPECT_EQ(legend->GetPopup()->GetHeight(), 6 + heights);
}

TEST_F(WorldMap, theInstanceMapShouldLayItsFogAndKeepItAcrossATripOutside)
{
    auto panel = Make();
    // The region notice's record describes the instance's map with fog.
    // The player stands 20 units east and 5 north of the map's origin block corner.
    services.position.SetOffset(Vec3{20.0f, 5.0f, 0.0f});
    PropertyValue description = MapValue(P::kInstanceMap, {}, MapDescription::kHasFog, {}, 25);
    PropertyValue held(P::kInstanceRecordProperty);
    PropertyPayload* members = held.MakePayloadUnique();
    for (PropertyID id : {MapDefinition::kImage, MapDefinition::kScale, MapDefinition::kBlockX, MapDefinition::kBlockY,
                          MapDefinition::kOriginX, MapDefinition::kOriginY, MapDescription::kFlags}) {
        PropertyValue member;
        description.GetSubCollection()->Get(id, member);
        members->SetMember(id, member);
    }
    PropertyCollection record;
    record.Set(held);
    entities.PutDataObject(0x79000077, record);
    ECM_Game60::SendNotice_100001D8(0x55, static_cast<std::int32_t>(0x79000077));
    ASSERT_EQ(panel->GetInstanceMapId(), 0x55u);
    ASSERT_TRUE(panel->GetInstanceMap().loaded);
    ASSERT_NE(panel->GetFog(), nullptr);
    // The fog takes the size of the map's picture as its holder shows it.
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(panel->GetView().mapElement->FindChild(P::kImageHolder)->GetImageSize(width, height));
    EXPECT_EQ(panel->GetFog()->GetMaskWidth(), static_cast<std::int32_t>(width));
    EXPECT_EQ(panel->GetFog()->GetMaskHeight(), static_cast<std::int32_t>(height));
    EXPECT_EQ(panel->GetFog()->GetExploredCellCount(), 1u) << "the player's place is explored";
    // Up and out: the fog goes into a pending blob, and comes back with the instance map.
    ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(P::kRoot), 0);
    ASSERT_TRUE(panel->IsShown());
    panel->GetFog()->RevealAt(1, 1);
    ASSERT_EQ(panel->GetFog()->GetExploredCellCount(), 2u);
    panel->NavigateUp();
    EXPECT_EQ(panel->GetView().mapElement->GetElementID(), kTownMap);
    ASSERT_NE(panel->GetPendingFog(), nullptr);
    EXPECT_EQ(panel->GetFog(), nullptr);
    ASSERT_TRUE(panel->SelectMap(P::kInstanceMap));
    // The image holder ends at its layout's size, its scale kept as the instance image's.
    UIElement* holder = panel->GetView().mapElement->FindChild(P::kImageHolder);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetWidth(), 256);
    EXPECT_EQ(holder->GetHeight(), 128);
    EXPECT_EQ(panel->GetInstanceImageScale()[0], holder->GetUIScale()[0]);
    ASSERT_NE(panel->GetFog(), nullptr);
    EXPECT_EQ(panel->GetPendingFog(), nullptr);
    EXPECT_EQ(panel->GetFog()->GetExploredCellCount(), 2u);
    // The whole map revealed by the player's property.
    gameuitest::GameUIEntityWorld::SetBool(player, P::kRevealWholeMap, true);
    PropertyValue reveal(P::kRevealWholeMap);
    reveal.SetBool(true);
    panel->OnRevealWholeMapChanged(reveal);
    EXPECT_EQ(panel->GetFog()->GetExploredCellCount(), panel->GetFog()->GetCellCount());
    // A region change drops the instance map and any pending fog.
    ECM_Game60::SendNotice_100001D8(0, 0);
    EXPECT_EQ(panel->GetInstanceMapId(), 0u);
    EXPECT_FALSE(panel->GetInstanceMap().loaded);
}

TEST_F(WorldMap, aSingleLandblockAreaShouldGetOneTileAndANorthEastNeighbourAnEdgePiece)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    Position block = services.position;
    block.SetOffset(Vec3{0.0f, 0.0f, 0.0f});
    block.blockX = 10;
    block.blockY = 9;
    services.blocks = {{block, -1.0f}};
    panel->BuildQuestArea(5);
    ASSERT_EQ(panel->GetView().AreaElementCount(), 1u);
    // The tile's sized part covers the block, one map pixel a unit, north up: block (10, 9)
    // lies a block south of the origin block's corner.
    const auto partRect = [&](std::size_t index) {
        UIElement* tile = panel->GetView().questAreas.at(5).at({10, 9}).elements.at(index);
        for (UIElement* child = tile->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            if (auto* part = dynamic_cast<PixelRectElement*>(child)) return part->GetPixelRect();
        return IntRect{};
    };
    EXPECT_EQ(partRect(0), (IntRect{0, 0, 159, 159}));
    // North-east (x + 1, y + 1) in the set, east (x + 1, y) not: an edge piece beside the tile,
    // and the north-east block's own tile with its piece toward the south-west.
    Position northEast = block;
    northEast.blockX = 11;
    northEast.blockY = 10;
    services.blocks = {{block, -1.0f}, {northEast, -1.0f}};
    panel->BuildQuestArea(5);
    EXPECT_EQ(panel->GetView().AreaElementCount(), 4u);
    // The edge piece stands one column east of the tile.
    EXPECT_EQ(partRect(1), (IntRect{160, 0, 319, 159}));
    // Highlighting twice lowers the draw order once.
    UIElement* first = panel->GetView().questAreas.at(5).begin()->second.elements.front();
    const std::int32_t order = first->GetDrawOrder();
    panel->HighlightQuest(5);
    panel->HighlightQuest(5);
    EXPECT_EQ(first->GetDrawOrder(), order - 10);
    panel->ClearHighlight();
    EXPECT_EQ(first->GetDrawOrder(), order);
}

WorldMapQuestPointRef QuestPoint(std::uint32_t quest, std::uint32_t low, std::uint32_t area, bool radii = false)
{
    auto point = std::make_shared<WorldMapQuestPoint>();
    point->quest = quest;
    point->low = low;
    point->area = area;
    point->position.region = 1;
    point->position.blockX = 10;
    point->position.blockY = 10;
    point->position.SetOffset(Vec3{40.0f, 30.0f, 0.0f});
    point->hasRadii = radii;
    point->name = u"Well";
    return point;
}

TEST_F(WorldMap, questPointsOfTheShownMapsCategoriesAndAreasShouldGetMarkersAndRadiiShouldBeRegistered)
{
    auto panel = Make();
    // Shown: a category of the map on one of its areas (with radii), one on an area of another
    // map below it, one on no area (placed by its position). Left out: a category the map does not
    // show, and one on an area that belongs to a map elsewhere.
    services.area = kSharedArea;
    services.points = {QuestPoint(1, 0x4, kSharedArea, true), QuestPoint(2, 0x8, kTownArea), QuestPoint(3, 0x4, 0),
                       QuestPoint(4, 0x10, kSharedArea), QuestPoint(5, 0x4, 12345)};
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    ASSERT_EQ(panel->GetView().questPoints.size(), 3u);
    EXPECT_EQ(services.range.size(), 4u) << "asked for the blocks the map element shows";
    EXPECT_EQ(services.configured, (std::vector<std::uint32_t>{0x4, 0x8, 0x4}));
    const WorldMapQuestPointRef& first = panel->GetView().questPoints[0];
    ASSERT_NE(first->marker, nullptr);
    EXPECT_EQ(first->marker->GetParent(), panel->GetView().mapElement);
    // 40 east and 30 north of the map's origin block corner at 1 pixel a unit, marker centred.
    EXPECT_EQ(first->marker->GetLayoutRect().left, 40 - first->marker->GetWidth() / 2);
    EXPECT_EQ(first->marker->GetLayoutRect().top, -30 - first->marker->GetHeight() / 2);
    StringInfo tooltip;
    EXPECT_TRUE(first->marker->GetStringInfoProperty(0x1000050C, tooltip));
    // The filter decides which markers show.
    EXPECT_FALSE(first->marker->IsVisible()) << "the player's filter shows nothing";
    panel->SetFilterMask(0x4, 0);
    panel->RefreshMarkers();
    EXPECT_TRUE(first->marker->IsVisible());
    EXPECT_FALSE(panel->GetView().questPoints[1]->marker->IsVisible());
    EXPECT_EQ(panel->GetView().questPointsById.count(2), 1u);
    // The registry: only the point with radii, unregistered and registered again on each update.
    const auto& calls = services.registry.calls;
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::pair{'E', 0u}));
    EXPECT_EQ(calls[calls.size() - 2], (std::pair{'A', 0x4u}));
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const auto& call) { return call.second == 0x8; }), 0);
    services.registry.calls.clear();
    panel->RefreshMarkers();
    EXPECT_EQ(services.registry.calls, (std::vector<std::pair<char, std::uint32_t>>{{'B', 0}, {'R', 0x4}, {'A', 0x4}, {'E', 0}}));
    // The manager flags the first point removed: its marker goes and it is unregistered.
    services.registry.calls.clear();
    first->removed = true;
    panel->OnQuestPointsRemoved();
    EXPECT_EQ(panel->GetView().questPoints.size(), 2u);
    EXPECT_EQ(panel->GetView().questPointsById.count(1), 0u);
    EXPECT_EQ(services.registry.calls, (std::vector<std::pair<char, std::uint32_t>>{{'R', 0x4}}));
    // A point the manager adds later inside the shown blocks is placed; another map drops them all.
    panel->OnQuestPointAdded(QuestPoint(6, 0x4, kSharedArea));
    EXPECT_EQ(panel->GetView().questPoints.size(), 3u);
    const WorldMapQuestPointRef kept = panel->GetView().questPoints.front();
    ASSERT_TRUE(panel->SelectMap(kTownMap));
    EXPECT_TRUE(panel->GetView().questPoints.empty());
    EXPECT_EQ(kept->marker, nullptr) << "the manager's record names no marker of the map that went";
}

// Notes on one spot stack: one of them shows; a note of a category the filter hides shows never.
TEST_F(WorldMap, notesStackedOnOneSpotShowOneMarkerAndTheFilterHidesTheirCategory)
{
    auto panel = Make();
    auto note = [this](std::uint64_t key, std::uint32_t low, float east) {
        WorldMapNote made;
        made.key = key;
        made.low = low;
        made.position = services.position;
        made.position.SetOffset(Vec3{east, 150.0f, 0.0f});
        return made;
    };
    services.notes = {note(1, 0x4, 20.0f), note(2, 0x4, 20.0f), note(3, 0x4, 60.0f), note(4, 0x8, 20.0f)};
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    panel->SetFilterMask(0x4, 0);
    panel->RefreshMarkers();
    const auto& markers = panel->GetView().noteMarkers;
    ASSERT_EQ(markers.size(), 4u);
    const auto shown = std::count_if(markers.begin(), markers.end(),
                                     [](const auto& record) { return record.element->IsVisible(); });
    EXPECT_EQ(shown, 2) << "one of the two stacked notes and the one elsewhere";
    EXPECT_FALSE(markers[3].element->IsVisible()) << "its category is filtered out";
}

// A quest point's tooltip: its name (with the scripts' text of its reference for the words
// (0, 0x40000) when they give one) and two coordinate texts, "?" where the position has none.
struct TooltipCase {
    std::uint32_t low, high, reference;
    bool withReference;
};
class MarkerTooltip : public WorldMap, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(MarkerTooltip, theTooltipShouldNameThePointAndItsReferenceOnlyForItsOwnWords)
{
    auto panel = Make();
    services.referenceWithText = 9;
    WorldMapQuestPoint point;
    point.low = GetParam().low;
    point.high = GetParam().high;
    point.reference = GetParam().reference;
    point.name = u"Well";
    const StringInfo tooltip = panel->BuildMarkerTooltip(point, Position());
    EXPECT_EQ(tooltip.GetToken(), 0x0B0C5A53u);
    const auto* name = dynamic_cast<const NestedStringVariable*>(tooltip.FindVariable(0x0CE92D54));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->value.GetToken() == 0x0DDC06F5u, GetParam().withReference);
    EXPECT_EQ(name->value.IsLiteral(), !GetParam().withReference);
    for (std::uint32_t coordinate : {0x050F3B05u, 0x050F4F05u}) {
        const auto* text = dynamic_cast<const NestedStringVariable*>(tooltip.FindVariable(coordinate));
        ASSERT_NE(text, nullptr);
        RefWString shown;
        text->value.GetLiteralText(shown, false);
        EXPECT_EQ(std::u16string(shown.CStr(), shown.Length()), u"?");
    }
}

INSTANTIATE_TEST_SUITE_P(WorldMap, MarkerTooltip,
                         ::testing::Values(TooltipCase{0, 0x40000, 9, true}, TooltipCase{0, 0x40000, 8, false},
                                           TooltipCase{4, 0, 9, false}, TooltipCase{0, 0x40001, 9, false}));

TEST_F(WorldMap, theMapMenuShouldOpenBelowTheSelectorAndOfferNoRegionWithoutAName)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kTownMap));
    UIElement* selector = panel->GetRoot()->FindChild(P::kMapSelector);
    ASSERT_NE(selector, nullptr);
    selector->SetPosition(40, 250);
    panel->ShowMapMenu();
    ASSERT_EQ(services.shownMenus.size(), 1u);
    const ContextMenu& menu = services.shownMenus.front();
    // The test's maps have no names and no region names are known: no submenu.
    EXPECT_TRUE(menu.items.empty());
    EXPECT_EQ(menu.x, selector->GetScreenX());
    EXPECT_EQ(menu.y, selector->GetScreenBottom() + 3);
    EXPECT_EQ(menu.owner, selector) << "the choice goes back to the selector";
    EXPECT_EQ(menu.windowElementId, 0x10001CFAu);
}

// A zoom places a tile again where it was drawn, from its landblock's own place (here 40 east and
// 20 north into the block), and resizes a circle where it stands.
TEST_F(WorldMap, aRescaleShouldPlaceTilesWhereTheyWereDrawnAndOnlyResizeCircles)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    Position tilePlace = services.position;
    tilePlace.blockY = 9;
    tilePlace.SetOffset(Vec3{40.0f, 20.0f, 0.0f});
    Position circlePlace = services.position;
    circlePlace.blockX = 11;
    circlePlace.blockY = 9;
    services.blocks = {{tilePlace, -1.0f}, {circlePlace, 10.0f}};
    panel->BuildQuestArea(5);
    ASSERT_EQ(panel->GetView().AreaElementCount(), 2u);
    UIElement* tile = panel->GetView().questAreas.at(5).at({10, 9}).elements.at(0);
    UIElement* circle = panel->GetView().questAreas.at(5).at({11, 9}).elements.at(0);
    PixelRectElement* part = nullptr;
    for (UIElement* child = tile->GetFirstChild(); child != nullptr && part == nullptr; child = child->GetNextSibling())
        part = dynamic_cast<PixelRectElement*>(child);
    ASSERT_NE(part, nullptr);
    const IntRect drawn = part->GetPixelRect();
    EXPECT_EQ(drawn, (IntRect{40, -20, 199, 139}));
    const std::int32_t circleX = circle->GetLayoutRect().left;
    circle->SetSize(3, 3);
    part->SetPixelRect(0, 0, 1, 1);
    panel->RescaleAreaMarkers();
    EXPECT_EQ(part->GetPixelRect(), drawn);
    EXPECT_EQ(circle->GetWidth(), 20);
    EXPECT_EQ(circle->GetLayoutRect().left, circleX);
}

TEST_F(WorldMap, aLandblockInsideABuildingShouldBeDrawnWhereItsObjectStandsOutsideOrBeSkipped)
{
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    Position inside = services.position;
    inside.cell = 0x100;
    services.blocks = {{inside, -1.0f}};
    // No object attached: the block stays inside and is skipped.
    panel->BuildQuestArea(5);
    EXPECT_EQ(panel->GetView().AreaElementCount(), 0u);
    services.attachedCell = 0x100;
    services.attachedObject = 77;
    services.objectPosition = services.position;
    services.objectPosition.blockY = 9;
    panel->BuildQuestArea(5);
    ASSERT_EQ(panel->GetView().AreaElementCount(), 1u);
    EXPECT_EQ(panel->GetView().questAreas.at(5).begin()->first, (std::pair<std::uint8_t, std::uint8_t>{10, 9}));
    EXPECT_EQ(panel->ResolveAreaPosition(services.position).blockY, 10) << "an unattached position stays";
}

// The program's own answers go to the game scripts: the switch gate answers what its script
// says, the quest area report and the landblock query reach theirs, and a script that cannot
// run gives no instance map and no landblocks.
TEST(WorldMapScripts, theDefaultServicesShouldAskTheGameScripts)
{
    WorldMapServices services;
    gameuitest::ScriptAnswersById scripts;
    EXPECT_FALSE(services.SwitchAllowed());
    scripts.Answer(0x0125003B, 1);
    EXPECT_TRUE(services.SwitchAllowed());
    services.ReportQuestArea(5, true);
    std::vector<WorldMapAreaBlock> blocks(1);
    EXPECT_FALSE(services.QuestLandblocks(5, blocks));
    EXPECT_TRUE(blocks.empty());
    std::uint32_t id = 7;
    DID record = 9;
    EXPECT_FALSE(services.PlayerInstanceMap(id, record)) << "no local player";
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(record, InvalidDID);
    for (std::uint32_t call : {0x0125003Bu, 0x011F0080u, 0x011F007Du})
        EXPECT_NE(std::find(scripts.called.begin(), scripts.called.end(), call), scripts.called.end()) << std::hex << call;
}

// The client's note store as the program makes it: no player, no conditions, no watch lists.
class QuietNoteServices final : public MapNoteServices {
public:
    std::uint64_t GetLocalPlayer() override { return 0; }
    bool IsConditionMet(std::uint32_t) override { return false; }
    std::vector<PropertyID> GetWatchedProperties(const CMapNoteRow&) override { return {}; }
    void AttachToPlayer(std::uint64_t, const std::vector<PropertyID>&) override {}
    void DetachFromPlayer(std::uint64_t) override {}
    bool GetPlayerPosition(Position&) override { return false; }
    DID GetPlayerMap() override { return InvalidDID; }
};

// The window listens to the note store from its binding on (or from the log-on, when the store
// came later): a server marker that comes or goes and a note condition that turns make the shown
// notes anew; a window that went leaves the store's lists.
TEST_F(WorldMap, theNoteStoresChangesShouldMakeTheShownNotesAnewUntilTheWindowGoes)
{
    QuietNoteServices noteServices;
    auto early = Make();
    EXPECT_EQ(early->GetObservedNotes(), nullptr) << "no store yet";
    auto store = std::make_unique<MapNoteManager>(noteServices, std::vector<CMapNoteRow>{},
                                                  std::vector<MapNoteWithProperties>{});
    early->RecvNotice_LoginFinished();
    EXPECT_EQ(early->GetObservedNotes(), store.get()) << "the store that came with the player";
    early.reset();

    auto panel = Make();
    ASSERT_EQ(panel->GetObservedNotes(), store.get());
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    WorldMapNote note;
    note.key = 1;
    note.low = 0x4;
    note.position = services.position;
    services.notes = {note};
    const std::size_t before = root.made[P::kNoteMarker];
    store->AddMarker(5, "camp", services.position, InvalidDID, 0x4, 0);
    EXPECT_EQ(root.made[P::kNoteMarker], before + 1) << "a new marker remade the notes";
    ASSERT_EQ(panel->GetView().noteMarkers.size(), 1u);
    store->RemoveMarker(5);
    EXPECT_EQ(root.made[P::kNoteMarker], before + 2);
    EXPECT_EQ(panel->GetView().noteMarkers.size(), 1u) << "the old markers went with each remake";
    store->OnAllConditionsChanged();
    store->OnEntityState(7, 1);
    EXPECT_EQ(root.made[P::kNoteMarker], before + 2) << "conditions and entity states are not the note markers'";
    panel.reset();
    store->AddMarker(6, "well", services.position, InvalidDID, 0x4, 0);
    EXPECT_EQ(root.made[P::kNoteMarker], before + 2) << "a window that went hears nothing";
    // A store that goes first leaves a window that still names it harmless.
    auto last = Make();
    store.reset();
    last.reset();
}

// A note whose condition turns is a quest point the manager hands the window: placed when it
// lies in the shown blocks, once however often it is told; when all conditions turn, the points
// the manager flags removed go. Entity states leave the window alone.
TEST_F(WorldMap, aNotesConditionBringsItsQuestPointAndAllConditionsTakeTheFlaggedOnesOff)
{
    QuietNoteServices noteServices;
    CMapNoteRow inside, outside, neverHolds;
    inside.extra = 1;
    outside.extra = 2;
    neverHolds.extra = 3;
    auto store = std::make_unique<MapNoteManager>(noteServices, std::vector<CMapNoteRow>{inside, outside, neverHolds},
                                                  std::vector<MapNoteWithProperties>{});
    auto panel = Make();
    ASSERT_EQ(panel->GetObservedNotes(), store.get());
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    ASSERT_TRUE(panel->GetView().questPoints.empty());
    struct Made final : WorldMapQuestPoint {
        const MapNoteHolder* from = nullptr;
        bool StandsFor(const MapNoteHolder& note) const override { return &note == from; }
    };
    const auto pointAt = [](std::uint32_t quest, std::uint8_t block) {
        return [quest, block](const MapNoteHolder& note) -> WorldMapQuestPointRef {
            auto point = std::make_shared<Made>();
            point->from = &note;
            point->quest = quest;
            point->low = 0x4;
            point->area = kSharedArea;
            point->position.region = 1;
            point->position.blockX = block;
            point->position.blockY = block;
            point->position.SetOffset(Vec3{40.0f, 30.0f, 0.0f});
            return point;
        };
    };
    services.notePoints[1] = pointAt(11, 10);
    services.notePoints[2] = pointAt(12, 200);
    struct Case {
        const char* what;
        std::uint32_t condition;
        std::size_t pointsAfter;
    };
    const Case cases[] = {
        {"a point in the shown blocks comes", 1, 1},
        {"told again, it stays one", 1, 1},
        {"a point outside the shown blocks stays off", 2, 1},
        {"a note the manager makes no point for adds nothing", 3, 1},
    };
    for (const Case& c : cases) {
        store->OnConditionChanged(c.condition);
        EXPECT_EQ(panel->GetView().questPoints.size(), c.pointsAfter) << c.what;
    }
    const WorldMapQuestPointRef shown = panel->GetView().questPoints.front();
    ASSERT_NE(shown->marker, nullptr);
    EXPECT_EQ(shown->marker->GetParent(), panel->GetView().mapElement);
    EXPECT_EQ(panel->GetView().questPointsById.count(11), 1u);
    store->OnEntityState(7, 1);
    EXPECT_EQ(panel->GetView().questPoints.size(), 1u) << "an entity's state is not the window's";
    store->OnAllConditionsChanged();
    EXPECT_EQ(panel->GetView().questPoints.size(), 1u) << "nothing flagged, nothing goes";
    services.gone = {11};
    store->OnAllConditionsChanged();
    EXPECT_TRUE(panel->GetView().questPoints.empty());
    EXPECT_EQ(panel->GetView().questPointsById.count(11), 0u);
    EXPECT_EQ(shown->marker, nullptr);
    panel.reset();
    store.reset();
}

// The world's quest view switch (0x10002C0D) refreshes the quest views as the player's own do.
TEST_F(WorldMap, theWorldsQuestViewSwitchShouldRefreshTheQuestViews)
{
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    if (table->FindDefinition(P::kWorldQuestView) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(P::kWorldQuestView, PropertyType::Bool));
    // A property of the world's own source.
    table->FindDefinition(P::kWorldQuestView)->sourceKind = 3;
    root.withQuestControls = true;
    {
        auto panel = Make();
        ASSERT_TRUE(panel->SelectMap(kRegionMap));
        const int before = services.overlayAsked;
        PropertyValue on(P::kWorldQuestView);
        on.SetBool(true);
        ASSERT_TRUE(WorldProperties::Set(on));
        EXPECT_GT(services.overlayAsked, before) << "the quest views were asked again";
        const int changed = services.overlayAsked;
        ASSERT_TRUE(WorldProperties::Remove(P::kWorldQuestView));
        EXPECT_GT(services.overlayAsked, changed) << "the removal refreshes too";
    }
    const int gone = services.overlayAsked;
    PropertyValue off(P::kWorldQuestView);
    off.SetBool(false);
    ASSERT_TRUE(WorldProperties::Set(off));
    EXPECT_EQ(services.overlayAsked, gone) << "a window that went stopped listening";
    ShutdownClientWorldPropertySource();
}

// The quest toggle asks the game for the overlay and tells the option readers; a tracked object
// that does not show quests keeps the quest views off; the filled quest list carries flag 0x2000
// through its whole subtree.
TEST_F(WorldMap, theQuestToggleAnnouncesItsOptionAndATrackedObjectGatesTheQuestViews)
{
    root.withQuestControls = true;
    services.overlayAllowed = true;
    services.quests = {3, 4};
    auto panel = Make();
    ASSERT_TRUE(panel->SelectMap(kRegionMap));
    EXPECT_TRUE(panel->QuestViewsAllowed());
    panel->FillQuestList();
    UIElement* list = panel->GetRoot()->FindDescendant(P::kQuestList);
    ASSERT_NE(list, nullptr);
    int entries = 0, flagged = 0;
    for (UIElement* entry = list->GetFirstChild(); entry != nullptr; entry = entry->GetNextSibling()) {
        ++entries;
        flagged += (entry->GetFlags1() & P::kSubtreeFlag) != 0;
        for (UIElement* part = entry->GetFirstChild(); part != nullptr; part = part->GetNextSibling())
            EXPECT_NE(part->GetFlags1() & P::kSubtreeFlag, 0u) << "below the entries too";
    }
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(flagged, 2);
    EXPECT_NE(list->GetFlags1() & P::kSubtreeFlag, 0u);

    struct Heard final : ECM_Game15 {
        void RecvNotice_10000218(std::int32_t property, NoticeObject*, std::int32_t, bool) override
        {
            properties.push_back(property);
        }
        std::vector<std::int32_t> properties;
    } heard;
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, &heard);
    UIElement* toggle = panel->GetRoot()->FindDescendant(P::kQuestToggle);
    ASSERT_NE(toggle, nullptr);
    UIMessage click;
    click.type = 53;
    click.target = toggle;
    click.targetId = P::kQuestToggle;
    panel->HandleMessage(click);
    EXPECT_EQ(heard.properties, (std::vector<std::int32_t>{static_cast<std::int32_t>(P::kQuestOverlay)}));

    panel->RecvNotice_10000210(nullptr, 77);
    EXPECT_FALSE(panel->QuestViewsAllowed()) << "object 77 does not show quests";
    panel->HandleMessage(click);
    EXPECT_EQ(heard.properties.size(), 1u) << "no overlay request while the views are off";
    services.objectShowingQuests = 77;
    EXPECT_TRUE(panel->QuestViewsAllowed());
    // A tracked object that shows quests lists its own.
    services.objectQuests = {5};
    panel->FillQuestList();
    int objectEntries = 0;
    for (UIElement* entry = list->GetFirstChild(); entry != nullptr; entry = entry->GetNextSibling()) ++objectEntries;
    EXPECT_EQ(objectEntries, 1) << "the tracked object's one quest, not the player's two";
    services.objectShowingQuests = 0;
    panel->RecvNotice_10000125(nullptr);
    EXPECT_TRUE(panel->QuestViewsAllowed()) << "no object tracked: the game UI decides alone";
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000218, &heard);
}

} // namespace worldmap_test
