#include "integration/support/world/TestWorldMapWindow.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/client/mapnote/MapNote.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kFramePicture = 0x410001E0, kMapPicture = 0x410001E1, kPlayerMarkerPicture = 0x410001E2,
              kLegendPicture = 0x410001E4, kLegendPopupPicture = 0x410001E5, kQuestListPicture = 0x410001E6,
              kQuestShownPicture = 0x410001E7, kQuestPlainPicture = 0x410001E8, kOutdoorPicture = 0x41001F00,
              kAreaPicture = 0x41001F01;
constexpr std::uint32_t kMapPanelType = 14, kMapTextType = 16, kMapButtonType = 9, kMapMenuType = 4, kMapListType = 7,
                        kMapFogType = 0x10000064;
constexpr UIElementID kMapLegend = 0x10000828, kMapSelector = 0x1000082A, kMapSwitch = 0x10003F02, kMapCoordinates = 0x10001DE9;
constexpr UIElementID kInstanceMapElement = 0x1000082D, kMapImageHolder = 0x1000082E, kMapFogContainer = 0x1000082F,
                      kMapFog = 0x10000847;
// The record's map: its description under 0x2CF, read as the map definitions are (the image,
// scale, origin block and pixel) with the fog flag of the window's own descriptions.
constexpr PropertyID kInstanceDescription = 0x2CF, kMapImage = 0x5E2, kMapScale = 0x2CD, kMapBlockX = 0xF9, kMapBlockY = 0x150,
                     kMapOriginX = 0x1E0, kMapOriginY = 0x229, kMapFlags = 0x10000855;
constexpr std::uint32_t kMapHasFog = 1;
// The map's origin: the player's block, its pixel placed so the player's spot (96, 96 into the
// block) falls on the map's centre, where the fog clears first.
constexpr std::int32_t kOriginBlockX = 3, kOriginBlockY = 4;
constexpr std::int32_t kOriginPixelX = WorldMapFrame::kMapSide / 2 - 96, kOriginPixelY = WorldMapFrame::kMapSide / 2 + 96;
// The window's catalogue of maps (on its root) and a map's own members beside the map definition's.
constexpr PropertyID kCatalogue = 0x1000014D, kCatalogueMapElement = 0x10000850, kCatalogueAreas = 0x10000851;
constexpr std::uint32_t kSizedPartType = 0x1000015F;

// The members of a map description: its picture, projection and flags.
PropertyPayload* MapMembers(PropertyValue& value, DID picture, float scale, std::int32_t blockX, std::int32_t blockY,
                            std::int32_t originX, std::int32_t originY, std::uint32_t flags)
{
    PropertyPayload* members = value.MakePayloadUnique();
    if (members == nullptr) return nullptr;
    const auto number = [](PropertyID id, std::uint32_t word) {
        PropertyValue member(id);
        member.SetUInt(word);
        return member;
    };
    const auto integer = [](PropertyID id, std::int32_t word) {
        PropertyValue member(id);
        member.SetInt(word);
        return member;
    };
    PropertyValue scaleMember(kMapScale);
    scaleMember.SetFloat(scale);
    members->SetMember(kMapImage, number(kMapImage, picture));
    members->SetMember(kMapScale, scaleMember);
    members->SetMember(kMapBlockX, integer(kMapBlockX, blockX));
    members->SetMember(kMapBlockY, integer(kMapBlockY, blockY));
    members->SetMember(kMapOriginX, integer(kMapOriginX, originX));
    members->SetMember(kMapOriginY, integer(kMapOriginY, originY));
    members->SetMember(kMapFlags, number(kMapFlags, flags));
    return members;
}

// The catalogue: the outdoor map, its element and the area it covers.
PropertyValue OutdoorCatalogue()
{
    using O = OutdoorMapPlace;
    PropertyValue catalogue(kCatalogue);
    PropertyPayload* members = MapMembers(catalogue, kOutdoorPicture, O::kScale, PlayerBlock().blockX,
                                          PlayerBlock().blockY, O::kOriginPixelX, O::kOriginPixelY, 0);
    EXPECT_NE(members, nullptr);
    if (members == nullptr) return catalogue;
    PropertyValue element(kCatalogueMapElement);
    element.SetUInt(O::kMap);
    members->SetMember(kCatalogueMapElement, element);
    PropertyValue areas(kCatalogueAreas);
    PropertyValue area(kCatalogueMapElement);
    area.SetUInt(scripts::kTestWorldArea);
    EXPECT_TRUE(areas.Append(area));
    members->SetMember(kCatalogueAreas, areas);
    return catalogue;
}

void MapPicture(ElementDesc& element, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
}

// The legend's head: a drop-down whose label reads "Legend" until a choice, over its pop-up of
// the categories; a choice closes the pop-up.
ElementDesc LegendMenu()
{
    using L = MapNotePlace;
    ElementDesc legend = Element(kMapLegend, kMapMenuType, L::kLegendX, L::kLegendY, L::kLegendWidth, L::kLegendHeight);
    MapPicture(legend, kLegendPicture);
    for (auto [id, part] : {std::pair{menuprop::kPopupId, L::kPopup}, std::pair{menuprop::kListId, L::kList},
                            std::pair{menuprop::kItemId, L::kItem}, std::pair{menuprop::kLabelId, L::kLegendLabel}}) {
        PropertyValue value(id);
        value.SetEnum(part);
        legend.properties.Set(value);
    }
    PropertyValue closes(menuprop::kCloseOnChoice);
    closes.SetBool(true);
    legend.properties.Set(closes);
    PropertyValue title(menuprop::kEmptyLabel);
    StringInfo text;
    text.SetLiteral(RefWString(L::kLegendTitle), false);
    title.SetStringInfo(text);
    legend.properties.Set(title);
    legend.AddChild(Element(L::kLegendLabel, kMapTextType, 4, 0, L::kLegendWidth - 8, L::kLegendHeight));
    return legend;
}

constexpr std::uint32_t kPopupSurfaceMode = 3;

// The legend's pop-up: a panel round the list of categories.
ElementDesc LegendPopup()
{
    using L = MapNotePlace;
    ElementDesc popup = Element(L::kPopup, kMapPanelType, 0, 0, L::kPopupWidth, L::kPopupHeight);
    MapPicture(popup, kLegendPopupPicture);
    // It stands on the screen by itself, over the window, so it draws on a surface of its own.
    popup.properties.SetEnum(uiprop::kObjectMode, kPopupSurfaceMode);
    // A press on a row chooses it.
    ElementDesc list = Element(L::kList, kMapListType, 2, 2, L::kPopupWidth - 4, L::kPopupHeight - 4);
    PropertyValue chooses(listprop::kSelectOnPress);
    chooses.SetBool(true);
    list.properties.Set(chooses);
    popup.AddChild(list);
    return popup;
}

} // namespace

void AddTestWorldMapWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = WorldMapFrame;
    for (auto [id, type] : {std::pair{kInstanceDescription, PropertyType::Struct}, std::pair{kMapImage, PropertyType::UInt32},
                            std::pair{kMapScale, PropertyType::Float}, std::pair{kMapBlockX, PropertyType::Int},
                            std::pair{kMapBlockY, PropertyType::Int}, std::pair{kMapOriginX, PropertyType::Int},
                            std::pair{kMapOriginY, PropertyType::Int}, std::pair{kMapFlags, PropertyType::UInt32},
                            std::pair{kCatalogue, PropertyType::Struct}, std::pair{kCatalogueMapElement, PropertyType::UInt32},
                            std::pair{kCatalogueAreas, PropertyType::Array}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The legend's drop-down parts, and its pop-up's surface and list.
    for (auto [id, type] : {std::pair{PropertyID{menuprop::kPopupId}, PropertyType::Enum},
                            std::pair{PropertyID{menuprop::kListId}, PropertyType::Enum},
                            std::pair{PropertyID{menuprop::kItemId}, PropertyType::Enum},
                            std::pair{PropertyID{menuprop::kLabelId}, PropertyType::Enum},
                            std::pair{PropertyID{menuprop::kCloseOnChoice}, PropertyType::Bool},
                            std::pair{PropertyID{menuprop::kEmptyLabel}, PropertyType::StringInfo},
                            std::pair{PropertyID{uiprop::kObjectMode}, PropertyType::Enum},
                            std::pair{PropertyID{listprop::kSelectOnPress}, PropertyType::Bool},
                            std::pair{PropertyID{buttonprop::kToggle}, PropertyType::Bool},
                            std::pair{PropertyID{uiprop::kActivateOnShow}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kWorldMapLayout);
    ElementDesc window = Element(F::kWindow, kMapPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    MapPicture(window, kFramePicture);
    window.properties.Set(OutdoorCatalogue());
    // A window the player opens comes in front of what is open, the plug-ins' windows too.
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(F::kTitle, kMapTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"World map");
    window.AddChild(title);
    window.AddChild(LegendMenu());
    ElementDesc selector = Element(kMapSelector, kMapButtonType, F::kWidth - 90, F::kHeight - 28, 80, 20);
    SetText(selector, u"Maps");
    window.AddChild(selector);
    window.AddChild(Element(kMapSwitch, kMapButtonType, F::kWidth - 180, F::kHeight - 28, 80, 20));
    window.AddChild(Element(kMapCoordinates, kMapTextType, 12, F::kHeight - 28, 120, 20));
    using Q = MapQuestListPlace;
    ElementDesc questPanel = Element(Q::kPanel, kMapPanelType, Q::kX, Q::kY, Q::kWidth, Q::kHeight);
    MapPicture(questPanel, kQuestListPicture);
    ElementDesc questFrame = Element(Q::kFrame, kMapPanelType, 0, 0, Q::kWidth, Q::kHeight);
    questFrame.AddChild(Element(Q::kList, kMapListType, 2, 1, Q::kWidth - 4, Q::kHeight - 2));
    questPanel.AddChild(questFrame);
    window.AddChild(questPanel);
    desc->AddElement(window);
    // A quest list entry: a toggle showing whether its quest's area is asked for, under the
    // quest's name.
    ElementDesc questEntry = Element(Q::kEntry, kMapButtonType, 0, 0, Q::kWidth - 4, Q::kHeight - 2);
    questEntry.properties.SetBool(buttonprop::kToggle, true);
    for (auto [state, picture] : {std::pair{StateID{7}, kQuestShownPicture}, std::pair{StateID{11}, kQuestPlainPicture}}) {
        StateDesc look;
        look.stateId = state;
        auto* image = new SetImageAction();
        image->image = picture;
        look.actions.push_back(image);
        questEntry.AddState(look);
    }
    questEntry.AddChild(Element(Q::kEntryName, kMapTextType, 2, 0, Q::kNameWidth, Q::kHeight - 2));
    desc->AddElement(questEntry);
    // The instance's map, made by the window when it shows the instance: its picture in the
    // holder and the fog over it.
    ElementDesc map = Element(kInstanceMapElement, kMapPanelType, F::kMapX, F::kMapY, F::kMapSide, F::kMapSide);
    map.AddChild(Element(kMapImageHolder, kMapPanelType, 0, 0, F::kMapSide, F::kMapSide));
    ElementDesc fogContainer = Element(kMapFogContainer, kMapPanelType, 0, 0, F::kMapSide, F::kMapSide);
    fogContainer.AddChild(Element(kMapFog, kMapFogType, 0, 0, F::kMapSide, F::kMapSide));
    map.AddChild(fogContainer);
    desc->AddElement(map);
    // The map of the player's area, which the window shows outside any instance, and the tile of a
    // quest's area: the window places it on the landblock by its sized part; the window has no
    // tile pictures, so the tile's face is its own magenta square.
    desc->AddElement(Element(OutdoorMapPlace::kMap, kMapPanelType, F::kMapX, F::kMapY, F::kMapSide, F::kMapSide));
    using O = OutdoorMapPlace;
    ElementDesc tile = Element(0x10001E01, kMapPanelType, 0, 0, O::kAreaSide, O::kAreaSide);
    tile.AddChild(Element(O::kAreaPart, kSizedPartType, 0, 0, 1, 1));
    ElementDesc face = Element(O::kAreaFace, kMapPanelType, 0, 0, O::kAreaSide, O::kAreaSide);
    MapPicture(face, kAreaPicture);
    tile.AddChild(face);
    desc->AddElement(tile);
    // The player's marker, which the window puts on the map it shows.
    ElementDesc playerMarker = Element(F::kPlayerMarker, kMapPanelType, 0, 0, F::kPlayerMarkerSide, F::kPlayerMarkerSide);
    MapPicture(playerMarker, kPlayerMarkerPicture);
    desc->AddElement(playerMarker);
    desc->AddElement(LegendPopup());
    desc->AddElement(Element(MapNotePlace::kItem, kMapTextType, 0, 0, MapNotePlace::kPopupWidth - 4, 18));
    // The radar makes its markers from the same layout key as this window (0x10000041), so the
    // one layout that key maps to holds the marker too: the same element marks the map's notes.
    ElementDesc marker = Element(RadarPlace::kMarker, kMapPanelType, 0, 0, RadarPlace::kMarkerSide, RadarPlace::kMarkerSide);
    MapPicture(marker, RadarPlace::kMarkerPicture);
    marker.AddChild(Element(RadarPlace::kMarkerTip, kMapPanelType, 0, 0, 1, 1));
    desc->AddElement(marker);
    datfiletest::BuildFile file;
    file.id = kWorldMapLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kFramePicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kMapPicture, F::kMapColour, F::kMapSide, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPlayerMarkerPicture, F::kPlayerMarkerColour, F::kPlayerMarkerSide, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kLegendPicture, MapNotePlace::kLegendColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kLegendPopupPicture, MapNotePlace::kPopupColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kQuestListPicture, MapQuestListPlace::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kQuestShownPicture, MapQuestListPlace::kShownColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kQuestPlainPicture, MapQuestListPlace::kPlainColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kOutdoorPicture, OutdoorMapPlace::kColour, F::kMapSide, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kAreaPicture, OutdoorMapPlace::kAreaColour, 32, dataVersion));

    PropertyValue value(kInstanceDescription);
    ASSERT_NE(MapMembers(value, kMapPicture, 1.0f, kOriginBlockX, kOriginBlockY, kOriginPixelX, kOriginPixelY, kMapHasFog),
              nullptr);
    PropertyCollection record;
    record.Set(value);
    datfiletest::BuildFile recordFile;
    recordFile.id = kInstanceRecord;
    recordFile.version = dataVersion;
    recordFile.bytes = proptest::WriteDBProperties(kInstanceRecord, record);
    layout.gameLogicFiles.push_back(std::move(recordFile));
    AddTestWorldMapNotes(layout, dataVersion);
}

void AddTestWorldMapNotes(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using N = MapNotePlace;
    // The camp west of the player's spot (96, 96 into its block), the shrine east of it, both of
    // the player's instance.
    static_assert(kMapNoteRowCount == 2);
    // A note's category list (none: it shows at every level) is an array.
    if (MasterProperty::Get()->FindDefinition(kMapNoteCategoriesProperty) == nullptr)
        AddMasterDefinitions(layout, {{kMapNoteCategoriesProperty, PropertyType::Array}});
    auto* rows = new MapNoteRowList(kMapNoteRows);
    for (auto [category, name, dx] : {std::tuple{N::kCampCategory, N::kCampName, -N::kOffset},
                                      std::tuple{N::kShrineCategory, N::kShrineName, N::kOffset}}) {
        CMapNoteRow row;
        row.position.SetOutside(PlayerBlock().region, PlayerBlock().blockX, PlayerBlock().blockY, 0);
        row.position.SetOffset(Vec3{96.0f + static_cast<float>(dx), 96.0f, 0.0f});
        row.dungeon = kInstanceRecord;
        row.kind = category;
        row.level = 1;
        row.description.SetLiteral(RefWString(name), false);
        rows->Append(row);
    }
    auto* plain = new MapNoteList(kMapNotePlain);
    MapNoteWithProperties note;
    note.position.SetOutside(PlayerBlock().region, PlayerBlock().blockX, PlayerBlock().blockY, 0);
    plain->Append(note);
    for (auto [object, key] : {std::pair<DBObject*, std::uint32_t>{rows, kMapNoteRowsKey},
                               std::pair<DBObject*, std::uint32_t>{plain, kMapNotePlainKey}}) {
        datfiletest::BuildFile file;
        file.id = object->GetDID();
        file.version = dataVersion;
        file.bytes = dbtest::WriteObject(*object, dataVersion);
        EXPECT_FALSE(file.bytes.empty());
        layout.generalFiles.push_back(std::move(file));
        layout.objectMapEntries.push_back({key, object->GetDID()});
        object->Release();
    }
    // The legend's names of the two categories.
    dbtest::EnumMapperContent categories;
    categories.names = {{N::kCampCategory, "Camp"}, {N::kShrineCategory, "Shrine"}};
    categories.texts = {{N::kCampCategory, N::kCampName}, {N::kShrineCategory, N::kShrineName}};
    datfiletest::BuildFile names;
    names.id = N::kCategoryEnumeration;
    names.version = dataVersion;
    names.bytes = dbtest::WriteEnumMapper(N::kCategoryEnumeration, categories);
    layout.generalFiles.push_back(std::move(names));
    layout.enumEntries.push_back({N::kCategoryEnumerationKey, N::kCategoryEnumeration});
}

} // namespace testworld
