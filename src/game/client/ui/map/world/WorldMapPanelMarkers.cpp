// The world map panel's markers: map notes, quest points, and quest areas drawn as landblock
// tiles, circles and points.
#include <cmath>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/position/CoordinateText.h"
#include "core/log/LogSystem.h"
#include "game/client/ui/blocks/views/PixelRectElement.h"
#include "game/client/ui/map/world/WorldMapPanel.h"
#include "game/client/ui/map/world/WorldMapServices.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kImageDrawMode = 4;
// The opacity swings between 0.1 and 0.7 around 0.4. With a frequency of 6, one swing takes about
// 1.05 units of the time handed to PulseHighlight.
constexpr float kPulseBase = 0.4f, kPulseAmplitude = 0.3f, kPulseFrequency = 6.0f;
constexpr double kPulseFold = 3600.0;
constexpr std::uint32_t kTooltipTable = 0x1000003E, kTooltipToken = 0x0B0C5A53, kTooltipName = 0x0CE92D54,
                        kTooltipFirst = 0x050F3B05, kTooltipSecond = 0x050F4F05, kReferenceToken = 0x0DDC06F5,
                        kReferenceName = 0x04D94125, kReferenceText = 0x09325495;
constexpr std::uint32_t kReferenceHigh = 0x40000;
constexpr PropertyID kMarkerTooltip = 0x1000050C, kLabelTooltip = 0x100010E7;

// The text is passed as an argument and not as the format, so a percent sign in a name stays an
// ordinary character.
StringInfo Literal(const std::u16string& text)
{
    StringInfo info;
    info.SetLiteral(RefWString::FromFormat(u"%s", text.c_str()), false);
    return info;
}

// Gives null for a null marker, for one without a label and for a label that is not a text
// element, so callers test only the result.
UIElement_Text* MarkerLabel(UIElement* marker)
{
    UIElement* label = marker != nullptr ? FindChildElement(marker, WorldMapPanel::kMarkerLabel) : nullptr;
    return label != nullptr ? static_cast<UIElement_Text*>(label->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// The class answers no class number, so it is known by its type.
PixelRectElement* SizedPart(UIElement* element)
{
    // Searches depth first and returns the first match below the element. The element itself is
    // not tested, and it must not be null.
    for (UIElement* child = element->GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (auto* part = dynamic_cast<PixelRectElement*>(child)) return part;
        if (PixelRectElement* below = SizedPart(child)) return below;
    }
    return nullptr;
}

// The cell decides once region and block are usable: cell 0x100 counts as inside, while 0 and
// 0xFFFF do not. BuildQuestArea uses this to find positions that must first be moved outside.
bool InsidePosition(const Position& position)
{
    return position.region != 0 && position.blockX != 0xFF && position.blockY != 0xFF && position.cell != 0xFFFF &&
           position.cell != 0;
}

} // namespace

// ---------------------------------------------------------------- note markers

void WorldMapPanel::CreateNoteMarkers()
{
    // Adds markers without removing earlier ones from m_view.noteMarkers. RefreshMarkers and
    // OnNotesReset therefore call DestroyNoteMarkers first; otherwise every note would be drawn
    // twice.
    WorldMapServices& services = GetWorldMapServices();
    if (!m_view.active || !services.HasNoteManager()) return;
    m_noteGroups.ClearGroups();
    // The filter is set before the loop adds icons, and the group texts are built after it, when
    // the groups have all their members.
    m_noteGroups.SetTypeFilter(m_filterLow, m_filterHigh);
    for (const WorldMapNote& note : services.NotesForMap(ShownMapId(), m_view.shown.instance, m_view.shown.record,
                                                               m_lastPlayerPosition))
        if (note.position.IsValid()) CreateNoteMarker(note, note.position);
    m_noteGroups.BuildGroupTexts();
}

// Returns false if the layout gives no element or the position does not project onto the map, and
// in both cases nothing is recorded.
bool WorldMapPanel::CreateNoteMarker(const WorldMapNote& note, const Position& position)
{
    MapMarkerRecord record;
    record.key = note.key;
    record.low = note.low;
    record.high = note.high;
    UIElement* element = CreateElementFromMappedLayout(m_layoutKey, kNoteMarker);
    if (element == nullptr) return false;
    GetWorldMapServices().ConfigureMarker(note.low, note.high, element);
    AttachToMap(element);
    // Two categories get a lower draw order than other notes, by 2 and by 1, which also keeps them
    // apart from each other.
    if (note.low == 0x8000000 && note.high == 0) element->SetDrawOrder(element->GetDrawOrder() - 2);
    if (note.low == 0 && note.high == 4) element->SetDrawOrder(element->GetDrawOrder() - 1);
    if (!note.label.empty())
        if (UIElement* label = FindChildElement(element, kMarkerLabel))
            if (auto* text = static_cast<UIElement_Text*>(label->IsA(UIElement_Text::kClassNumber)))
                text->SetLiteralText(RefWString::FromFormat(u"%s", note.label.c_str()));
    element->SetVisible(IsCategoryShown(note.low, note.high));
    std::int32_t x = 0, y = 0;
    if (!m_view.shown.Project(position, x, y)) {
        element->DestroyLater();
        return false;
    }
    // Centres the marker on the projected point: at x 100 with a width of 25, half the width is
    // cut from 12.5 to 12 and the left edge lands at 88.
    element->SetPosition(x - static_cast<std::int32_t>(element->GetWidth() * 0.5),
                         y - static_cast<std::int32_t>(element->GetHeight() * 0.5));
    // Recorded only after the projection has succeeded, so the list never holds an element already
    // given up above.
    record.element = element;
    m_view.noteMarkers.push_back(record);
    // The group receives the projected point itself and not the marker's corner.
    m_noteGroups.AddIcon(element, note.low, note.high, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                         nullptr);
    return true;
}

// The groups are cleared first because AddIcon gave them pointers to the elements destroyed next.
void WorldMapPanel::DestroyNoteMarkers()
{
    if (!m_view.active) return;
    m_noteGroups.ClearGroups();
    for (MapMarkerRecord& record : m_view.noteMarkers)
        if (record.element != nullptr) record.element->DestroyLater();
    m_view.noteMarkers.clear();
}

// Moves the quest points in place but makes the note markers anew. Both happen between
// BeginRefresh and EndRefresh, so a return added in between would leave the registry's refresh
// open.
void WorldMapPanel::RefreshMarkers()
{
    if (!m_view.active) return;
    QuestPointRegistry& registry = GetWorldMapServices().QuestPoints();
    registry.BeginRefresh();
    // A copy: a point's update may reach the manager, which may change the list.
    const std::vector<WorldMapQuestPointRef> points = m_view.questPoints;
    for (const WorldMapQuestPointRef& point : points)
        if (point->marker != nullptr) UpdateQuestPointMarker(point);
    DestroyNoteMarkers();
    CreateNoteMarkers();
    registry.EndRefresh();
}

// Rebuilds the notes alone; quest points keep their markers.
void WorldMapPanel::OnNotesReset()
{
    if (!m_view.active || !m_view.shown.loaded) return;
    DestroyNoteMarkers();
    CreateNoteMarkers();
}

// ---------------------------------------------------------------- quest points

std::int32_t WorldMapPanel::PlayerLevel() const
{
    // The level is read as an enum word. Without a player or a readable property it is 0, and the
    // point queries then run with level 0.
    PropertyValue value;
    std::uint32_t word = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && EntityProperties::Inq(player, kLevelProperty, value) && value.GetEnum(word)
               ? static_cast<std::int32_t>(word)
               : 0;
}

// Gathers candidates from one of two sources, the shown instance or the range of blocks in view,
// and passes on those that match the map's categories and belong to it. With neither an instance
// nor a map element there are no candidates.
void WorldMapPanel::PlaceQuestPoints()
{
    if (!m_view.active) return;
    WorldMapServices& services = GetWorldMapServices();
    const std::int32_t level = PlayerLevel();
    std::vector<WorldMapQuestPointRef> points;
    if (m_view.shown.instance != 0) {
        points = services.PointsOfInstance(m_view.shown.instance, level);
    } else if (m_view.mapElement != nullptr) {
        std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        m_view.shown.VisibleBlockRange(m_view.mapElement->GetWidth(), m_view.mapElement->GetHeight(), x0, x1, y0, y1);
        // The projection's region goes first, and the map's own region id fills in when that is 0.
        const std::int32_t region =
            m_view.shown.projection.region != 0 ? m_view.shown.projection.region : static_cast<std::int32_t>(m_view.shown.regionId);
        points = services.PointsInRange(region, static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(x1),
                                        static_cast<std::uint32_t>(y0), static_cast<std::uint32_t>(y1), level);
    }
    // The same rule as in BuildLegend: the instance map takes every category, so its points match
    // its legend.
    const bool everything = ShownMapId() == kInstanceMap;
    const std::uint32_t maskLow = everything ? ~0u : m_view.shown.categoryLow;
    const std::uint32_t maskHigh = everything ? ~0u : m_view.shown.categoryHigh;
    for (const WorldMapQuestPointRef& point : points) {
        if (point == nullptr || ((point->low & maskLow) | (point->high & maskHigh)) == 0) continue;
        // These points were asked for by instance, so they need no test of which map they lie on.
        if (m_view.shown.instance != 0) {
            AddQuestPoint(point);
            continue;
        }
        // A point with an area is placed by that area, and one without by its position. It is
        // added if that map is the shown one or IsMapOrAncestor accepts the pair.
        const std::uint32_t map = point->area == 0 ? MapForPosition(point->position) : MapForArea(point->area);
        if (map == ShownMapId() || IsMapOrAncestor(ShownMapId(), map)) AddQuestPoint(point);
    }
}

// Makes the marker, stores the point, applies its note and then places it. A point is kept even if
// it gets no marker, and the result is still true; only an inactive view or a null point gives
// false.
bool WorldMapPanel::AddQuestPoint(const WorldMapQuestPointRef& point)
{
    if (!m_view.active || point == nullptr) return false;
    if (CreateQuestPointMarker(*point)) AttachToMap(point->marker);
    m_view.AddQuestPoint(point);
    // Comes after the point is stored, because OnQuestPointNoteChanged looks the quest up among
    // the view's points.
    if (point->quest != 0) OnQuestPointNoteChanged(point->quest, point->name);
    UpdateQuestPointMarker(point);
    return true;
}

// Makes and configures the marker but does not attach it to the map; AddQuestPoint does that when
// this returns true. A point with no category bits gets no marker.
bool WorldMapPanel::CreateQuestPointMarker(WorldMapQuestPoint& point)
{
    if (!m_view.active || (point.low == 0 && point.high == 0)) return false;
    UIElement* marker = CreateElementFromMappedLayout(m_layoutKey, kNoteMarker);
    if (marker == nullptr) return false;
    GetWorldMapServices().ConfigureMarker(point.low, point.high, marker);
    point.marker = marker;
    point.Refresh();
    return true;
}

// Places the point for the player's last position, renews its tooltip and its entry in the
// registry, then applies the filter. A null point, or services without a note manager, leave
// everything as it was.
void WorldMapPanel::UpdateQuestPointMarker(const WorldMapQuestPointRef& point)
{
    WorldMapServices& services = GetWorldMapServices();
    if (point == nullptr || !services.HasNoteManager()) return;
    Position placed;
    if (services.PlaceOnMap(m_lastPlayerPosition, point->area, point->position, m_view.shown.instance, placed)) {
        // The old radii are copied before PlaceMarker can change them, since the registry needs
        // the values the marker was added with to remove it.
        const bool hadRadii = point->hasRadii;
        const float oldRadii[2] = {point->radii[0], point->radii[1]};
        std::int32_t x = 0, y = 0;
        if (m_view.shown.Project(placed, x, y)) {
            point->PlaceMarker(x, y);
            SetMarkerTooltip(*point, placed);
        }
        QuestPointRegistry& registry = services.QuestPoints();
        // Removing before adding keeps one registry entry for each marker, however often the point
        // is moved.
        if (hadRadii) registry.Remove(point->marker, point->low, point->high, oldRadii);
        if (point->hasRadii) registry.Add(point->marker, point->low, point->high, point->radii, point);
    }
    // Stands outside the placing branch, so the filter still takes effect for a point that could
    // not be placed.
    if (point->marker != nullptr) point->marker->SetVisible(IsCategoryShown(point->low, point->high));
}

// Fills one text pattern with the name and two coordinate parts. If the position has no
// coordinates, both parts become question marks and the name is still shown.
StringInfo WorldMapPanel::BuildMarkerTooltip(const WorldMapQuestPoint& point, const Position& position) const
{
    StringInfo first, second;
    if (!PositionToCoordinateText(position, first, second)) {
        first.SetLiteral(RefWString::FromFormat(u"?"), false);
        second.SetLiteral(RefWString::FromFormat(u"?"), false);
    }
    StringInfo name = Literal(point.name);
    StringInfo reference;
    // Only the category with high 0x40000 and low 0 gets a reference text joined to its name. If
    // that text cannot be had, the plain name stays.
    if (point.low == 0 && point.high == kReferenceHigh && GetWorldMapServices().ReferenceText(point.reference, reference)) {
        StringInfo combined;
        combined.SetTokenAndTable(kReferenceToken, kTooltipTable);
        combined.SetVariableStringInfo(kReferenceName, name);
        combined.SetVariableStringInfo(kReferenceText, reference);
        name = combined;
    }
    StringInfo tooltip;
    tooltip.SetTokenAndTable(kTooltipToken, kTooltipTable);
    tooltip.SetVariableStringInfo(kTooltipName, name);
    tooltip.SetVariableStringInfo(kTooltipFirst, first);
    tooltip.SetVariableStringInfo(kTooltipSecond, second);
    return tooltip;
}

// Puts the same tooltip on the marker and on its label; the label also takes it as its visible
// text.
void WorldMapPanel::SetMarkerTooltip(WorldMapQuestPoint& point, const Position& position)
{
    if (point.marker == nullptr) return;
    const StringInfo tooltip = BuildMarkerTooltip(point, position);
    point.marker->SetStringInfoProperty(kMarkerTooltip, tooltip);
    if (UIElement_Text* label = MarkerLabel(point.marker)) {
        label->SetTextContent(tooltip);
        label->SetStringInfoProperty(kLabelTooltip, tooltip);
    }
}

// Gives a quest's point a new text. An unknown quest is ignored, and when ApplyNote returns false
// neither the marker nor the label is touched.
void WorldMapPanel::OnQuestPointNoteChanged(std::uint32_t quest, const std::u16string& text)
{
    auto found = m_view.questPointsById.find(quest);
    if (found == m_view.questPointsById.end()) return;
    // Copied out of the map, so the steps below do not depend on the iterator staying valid.
    const WorldMapQuestPointRef point = found->second;
    if (!point->ApplyNote(text)) return;
    UpdateQuestPointMarker(point);
    // Has to follow the update, because SetMarkerTooltip writes the full tooltip into this same
    // label. In this order the plain text is what remains.
    if (UIElement_Text* label = MarkerLabel(point->marker)) label->SetTextContent(Literal(text));
}

void WorldMapPanel::RefreshAllQuestPoints()
{
    for (const WorldMapQuestPointRef& point : m_view.questPoints) point->Refresh();
}

// Accepts a point only if its block is in view, with both ends included: for a range of 10 to 20,
// block 20 is added and 21 is not. A null point is ignored, so OnNoteConditionChanged can pass its
// result on unchecked.
void WorldMapPanel::OnQuestPointAdded(const WorldMapQuestPointRef& point)
{
    if (!m_view.active || m_view.mapElement == nullptr || point == nullptr) return;
    std::int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    m_view.shown.VisibleBlockRange(m_view.mapElement->GetWidth(), m_view.mapElement->GetHeight(), x0, x1, y0, y1);
    const std::int32_t bx = point->position.blockX, by = point->position.blockY;
    if (bx >= x0 && bx <= x1 && by >= y0 && by <= y1) AddQuestPoint(point);
}

void WorldMapPanel::OnNoteConditionChanged(const MapNoteHolder& note)
{
    // A point already on the map (a recheck tells every shown note again) only moves.
    for (const WorldMapQuestPointRef& stored : m_view.questPoints)
        if (stored->StandsFor(note)) {
            UpdateQuestPointMarker(stored);
            // Leaves at the first match, so the loop does not go on over a list the update may
            // have changed, and the point is not added a second time.
            return;
        }
    OnQuestPointAdded(GetWorldMapServices().QuestPointOfNote(note, PlayerLevel()));
}

// Works in two steps: the services mark the points that no longer hold, then OnQuestPointsRemoved
// takes out the marked ones.
void WorldMapPanel::OnAllConditionsChanged()
{
    GetWorldMapServices().FlagRemovedQuestPoints(m_view.questPoints);
    OnQuestPointsRemoved();
}

// Only the quest id and the name are used from this point; the text goes to the stored point with
// the same quest.
void WorldMapPanel::OnNoteWatchedPropertyChanged(const MapNoteHolder& note)
{
    const WorldMapQuestPointRef point = GetWorldMapServices().QuestPointOfNote(note, PlayerLevel());
    if (point != nullptr && point->quest != 0) OnQuestPointNoteChanged(point->quest, point->name);
}

void WorldMapPanel::OnQuestPointsRemoved()
{
    QuestPointRegistry& registry = GetWorldMapServices().QuestPoints();
    // Runs from the back so that erasing moves only entries already visited: taking out index 3 of
    // five moves index 4 down to 3, and the next step looks at 2.
    for (std::size_t i = m_view.questPoints.size(); i-- > 0;) {
        // A copy, because the vector's own reference is gone after the erase while the point is
        // still needed below.
        const WorldMapQuestPointRef point = m_view.questPoints[i];
        if (!point->removed) continue;
        if (point->marker != nullptr) point->marker->DestroyLater();
        m_view.questPoints.erase(m_view.questPoints.begin() + static_cast<std::ptrdiff_t>(i));
        auto indexed = m_view.questPointsById.find(point->quest);
        // The entry is dropped only if it stands for this very point, as another point of the same
        // quest may hold it.
        if (indexed != m_view.questPointsById.end() && indexed->second == point) m_view.questPointsById.erase(indexed);
        if (point->hasRadii) registry.Remove(point->marker, point->low, point->high, point->radii);
        // Cleared last, since the registry identifies its entry by the marker.
        point->marker = nullptr;
    }
}

// ---------------------------------------------------------------- quest areas

float WorldMapPanel::RootOpacity() const
{
    // Falls back to 1, also when the read fails, so a failed call cannot leave another value in
    // place.
    float opacity = 1.0f;
    if (m_root == nullptr || !m_root->GetFloatProperty(kOpacityProperty, opacity)) opacity = 1.0f;
    return opacity;
}

// Gives a new area element its state and tint. A highlighted one moves 10 down in draw order and
// gets no opacity here, as PulseHighlight keeps writing that. ClearHighlight adds the same 10
// back, so the numbers must change together.
void WorldMapPanel::StyleAreaElement(UIElement* element, std::uint32_t state, std::uint32_t quest)
{
    element->SetState(state);
    if (state == kShownState)
        element->SetDrawOrder(element->GetDrawOrder() - 10);
    else
        element->SetFloatProperty(0xC0, RootOpacity());
    // Only quests with a tracked slot are tinted, with the colour the player's property for that
    // slot holds. Others keep the look of their layout.
    auto slot = m_questSlot.find(quest);
    if (slot == m_questSlot.end()) return;
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue colour;
    Color tint;
    if (player != nullptr && EntityProperties::Inq(player, slot->second, colour) &&
        colour.GetType() == PropertyType::Color && colour.GetVector4(tint))
        element->SetVector4Property(kAreaTintProperty, tint);
}

// Draws a quest's area anew, at most once for each landblock. It does nothing on instance maps.
void WorldMapPanel::BuildQuestArea(std::uint32_t quest)
{
    if (!m_view.active || m_view.shown.instance != 0 || m_view.mapElement == nullptr) return;
    // Removes the old elements first, so calling this twice does not stack two areas.
    m_view.RemoveQuestArea(quest);
    std::vector<WorldMapAreaBlock> blocks;
    if (!GetWorldMapServices().QuestLandblocks(quest, blocks)) return;
    // The entry is made even if nothing gets drawn afterwards. RebuildQuestAreas then counts the
    // quest as built, whereas a failed block query above leaves no entry and is tried again next
    // time.
    MapAreaSet& set = m_view.questAreas[quest];
    std::size_t drawn = 0;
    for (const WorldMapAreaBlock& block : blocks) {
        // An inside position is drawn where the object attached to it stands outside; one that
        // stays inside has no landblock of its own on an outside map.
        Position position = block.position;
        if (InsidePosition(position)) position = ResolveAreaPosition(position);
        if (InsidePosition(position)) continue;
        if (set.count({position.blockX, position.blockY}) != 0) continue;
        std::int32_t x = 0, y = 0;
        if (!m_view.shown.Project(position, x, y)) continue;
        // The far edges are outside: on a map 800 wide, x 799 is drawn and 800 is skipped.
        if (x < 0 || y < 0 || x >= m_view.mapElement->GetWidth() || y >= m_view.mapElement->GetHeight()) continue;
        CreateAreaMarker(quest, block.radius, position, blocks, set);
        // CreateAreaMarker returns nothing, so success is seen from the block now being in the
        // set.
        if (set.count({position.blockX, position.blockY}) != 0) ++drawn;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: quest 0x%08X's area drawn on %zu of %zu landblocks\n",
                     quest, drawn, blocks.size());
}

// Hands the given position back if it has no object or the object has no valid place, so the
// caller has to test the result again.
Position WorldMapPanel::ResolveAreaPosition(const Position& position) const
{
    WorldMapServices& services = GetWorldMapServices();
    const std::uint32_t object = services.ObjectOfPosition(position);
    if (object == 0) return position;
    const Position placed = services.ObjectPosition(object);
    return placed.IsValid() ? placed : position;
}

// The radius chooses the form: below 0 a landblock tile, above 0 a circle, and exactly 0 a point.
// An element enters the set only when it could be made, which BuildQuestArea relies on for its
// count.
void WorldMapPanel::CreateAreaMarker(std::uint32_t quest, float radius, const Position& position,
                                     const std::vector<WorldMapAreaBlock>& blocks, MapAreaSet& set)
{
    const std::uint32_t state = quest == m_highlighted ? kShownState : kPlainState;
    const std::pair<std::uint8_t, std::uint8_t> block{position.blockX, position.blockY};
    UIElement* made = nullptr;
    if (radius < 0.0f) {
        // Looks in the quest's whole block list and not in the set, so the picture does not depend
        // on which neighbours have been drawn already.
        auto has = [&](int dx, int dy) {
            const auto bx = static_cast<std::uint8_t>(position.blockX + dx);
            const auto by = static_cast<std::uint8_t>(position.blockY + dy);
            for (const WorldMapAreaBlock& other : blocks)
                if (other.position.blockX == bx && other.position.blockY == by) return true;
            return false;
        };
        // Each of the eight neighbours gives one bit, and the sum selects the tile picture. With
        // neighbours only at (0, 1) and (1, 0) the index is 2 + 8 = 10.
        const std::uint32_t index = (has(-1, 1) ? 1u : 0u) | (has(0, 1) ? 2u : 0u) | (has(1, 1) ? 4u : 0u) |
                                    (has(1, 0) ? 8u : 0u) | (has(1, -1) ? 16u : 0u) | (has(0, -1) ? 32u : 0u) |
                                    (has(-1, -1) ? 64u : 0u) | (has(-1, 0) ? 128u : 0u);
        const DID image = index < m_tileImages.size() ? m_tileImages[index] : InvalidDID;
        UIElement* tile = CreateElementFromMappedLayout(m_layoutKey, kAreaTile);
        if (tile == nullptr) return;
        tile->SetParent(m_view.mapElement);
        PixelRectElement* part = SizedPart(tile);
        // Tiles are placed through this part, so one without it is useless and is given up before
        // it enters the set.
        if (part == nullptr) {
            tile->DestroyLater();
            return;
        }
        tile->SetImageWithMode(image, kImageDrawMode);
        PlaceCellElement(position, part, 0);
        set[block].position = position;
        set[block].elements.push_back(tile);
        StyleAreaElement(tile, state, quest);
                // If the block beside is not in the area but one diagonal to it is, an extra piece
                // in that column joins the two. For blocks (10, 10) and (11, 11), the first adds
                // picture 1 in column 1 and the second adds picture 2 in column 255.
                if ((index & 8u) == 0) {
            if ((index & 4u) != 0) CreateEdgePiece(m_edgeImages[1], state, position, 1, set, quest);
            if ((index & 16u) != 0) CreateEdgePiece(m_edgeImages[3], state, position, 1, set, quest);
        }
        if ((index & 128u) == 0) {
            // Column 255 is minus one held in a byte, the column on the lower side of the block.
            if ((index & 1u) != 0) CreateEdgePiece(m_edgeImages[0], state, position, 255, set, quest);
            if ((index & 64u) != 0) CreateEdgePiece(m_edgeImages[2], state, position, 255, set, quest);
        }
        return;
    }
    std::int32_t x = 0, y = 0;
    if (!m_view.shown.Project(position, x, y)) return;
    if (radius > 0.0f) {
        made = CreateElementFromMappedLayout(m_layoutKey, kAreaCircle);
        if (made == nullptr) return;
        made->SetParent(m_view.mapElement);
        // The world radius becomes map units through the current scale: 0.5 times 30 times 2 gives
        // 30.
        const auto diameter = static_cast<std::int32_t>(m_view.shown.Scale() * radius * 2.0f);
        // Stored on the element so that RescaleAreaMarkers can work out the diameter again at
        // another scale.
        made->SetFloatProperty(kCircleRadiusProperty, radius);
        made->SetSize(diameter, diameter);
        made->SetPosition(x - diameter / 2, y - diameter / 2);
    } else {
        made = CreateElementFromMappedLayout(m_layoutKey, kAreaPoint);
        if (made == nullptr) return;
        made->SetParent(m_view.mapElement);
        made->SetPosition(x - made->GetWidth() / 2, y - made->GetHeight() / 2);
    }
    set[block].position = position;
    set[block].elements.push_back(made);
    StyleAreaElement(made, state, quest);
}

// Makes a joining piece that lies in a neighbouring column. It may return null, which the callers
// accept, since the area works without the piece.
UIElement* WorldMapPanel::CreateEdgePiece(DID image, std::uint32_t state, const Position& position,
                                          std::uint8_t column, MapAreaSet& set, std::uint32_t quest)
{
    UIElement* piece = CreateElementFromMappedLayout(m_layoutKey, kAreaTile);
    if (piece == nullptr) return nullptr;
    piece->SetParent(m_view.mapElement);
    PixelRectElement* part = SizedPart(piece);
    if (part == nullptr) {
        piece->DestroyLater();
        return nullptr;
    }
    piece->SetImageWithMode(image, kImageDrawMode);
    // Remembered on the part, because RescaleAreaMarkers has to put the piece back into the same
    // column.
    part->SetIntProperty(kTileOffsetProperty, column);
    PlaceCellElement(position, part, column);
    // Filed under the block that asked for it, not the one it covers, so it is highlighted, pulsed
    // and rescaled with that block's tile.
    MapAreaBlock& area = set[{position.blockX, position.blockY}];
    area.position = position;
    area.elements.push_back(piece);
    StyleAreaElement(piece, state, quest);
    return piece;
}

// Compares the quests that should show with the areas that exist, removes the surplus and builds
// what is lacking. With the overlay off or quests not allowed the wanted list stays empty, so
// every area goes.
void WorldMapPanel::RebuildQuestAreas()
{
    if (!m_view.active) return;
    WorldMapServices& services = GetWorldMapServices();
    std::vector<std::uint32_t> wanted, colours;
    if (services.QuestOverlayOn() && QuestViewsAllowed()) {
        const bool ofObject = TracksQuestObject();
        wanted = ofObject ? services.TrackedObjectQuests(true) : services.TrackedQuests(true);
        colours = ofObject ? services.TrackedObjectQuests(false) : services.TrackedQuests(false);
    }
    // Collected first, because removing an area while walking the same map would break the loop.
    std::vector<std::uint32_t> gone;
    for (const auto& [quest, set] : m_view.questAreas)
        if (std::find(wanted.begin(), wanted.end(), quest) == wanted.end()) gone.push_back(quest);
    for (std::uint32_t quest : gone) m_view.RemoveQuestArea(quest);
    m_questSlot.clear();
    m_slotQuest.clear();
    // The place in the tracked list decides the slot: the first quest takes the first slot, and
    // quests beyond the last slot get none. This must come before the building below, which reads
    // the slots for the tint.
    for (std::size_t i = 0; i < colours.size() && i < std::size(kTrackedSlots); ++i)
        m_questSlot.emplace(colours[i], kTrackedSlots[i]);
    for (std::uint32_t quest : wanted) {
        if (auto slot = m_questSlot.find(quest); slot != m_questSlot.end()) m_slotQuest[slot->second] = quest;
        if (m_view.questAreas.count(quest) == 0) BuildQuestArea(quest);
    }
}

// Takes the row's state as the new one: a row in the shown state has its area built, and one in
// the other state has it removed. The services are told in both cases.
void WorldMapPanel::OnQuestListEntry(UIElement* entry)
{
    if (entry == nullptr) return;
    DataID quest;
    const std::uint32_t id = entry->GetDataIDProperty(kQuestIdProperty, quest) ? quest.did : 0;
    const bool shown = entry->GetState() == kShownState;
    if (shown)
        BuildQuestArea(id);
    else if (m_view.active)
        m_view.RemoveQuestArea(id);
    GetWorldMapServices().ReportQuestArea(id, shown);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "World map: quest 0x%08X's area %s\n", id,
                     shown ? "asked for" : "taken away");
}

// Restores the quest highlighted before, then raises the new one. Asking for the same quest again
// changes nothing, so the draw order is not lowered twice, and quest 0 simply clears.
void WorldMapPanel::HighlightQuest(std::uint32_t quest)
{
    if (quest == m_highlighted) return;
    ClearHighlight();
    auto found = m_view.questAreas.find(quest);
    if (found != m_view.questAreas.end())
        for (auto& [block, area] : found->second)
            for (UIElement* element : area.elements) {
                element->SetState(kShownState);
                element->SetDrawOrder(element->GetDrawOrder() - 10);
            }
    // Set even if the quest has no area yet; CreateAreaMarker compares with it, so an area built
    // later starts out highlighted.
    m_highlighted = quest;
}

// Undoes the highlight step by step. The opacity has to be written too, as the last pulse may have
// left any value between 0.1 and 0.7.
void WorldMapPanel::ClearHighlight()
{
    if (m_highlighted == 0) return;
    auto found = m_view.questAreas.find(m_highlighted);
    if (found != m_view.questAreas.end())
        for (auto& [block, area] : found->second)
            for (UIElement* element : area.elements) {
                element->SetState(kPlainState);
                element->SetDrawOrder(element->GetDrawOrder() + 10);
                element->SetFloatProperty(0xC0, RootOpacity());
            }
    m_highlighted = 0;
}

void WorldMapPanel::PulseHighlight(double now)
{
    if (m_highlighted == 0) return;
    auto found = m_view.questAreas.find(m_highlighted);
    if (found == m_view.questAreas.end()) return;
    // Folding the time keeps the sine's argument small, so a long running clock does not cost it
    // precision. At time 0 the opacity is 0.4, and at about 0.26 it reaches 0.7.
    const double t = std::fmod(now, kPulseFold);
    const auto opacity = static_cast<float>(kPulseBase + kPulseAmplitude * std::sin(kPulseFrequency * t));
    for (auto& [block, area] : found->second)
        for (UIElement* element : area.elements) element->SetFloatProperty(0xC0, opacity);
}

// Fits existing area elements to a new scale without making them again. The element id tells tiles
// from circles, and points keep their size.
void WorldMapPanel::RescaleAreaMarkers()
{
    for (auto& [quest, set] : m_view.questAreas)
        for (auto& [block, area] : set)
            for (UIElement* element : area.elements) {
                if (element->GetElementID() == kAreaTile) {
                    PixelRectElement* part = SizedPart(element);
                    if (part == nullptr) continue;
                    std::int32_t column = 0;
                    // Only joining pieces store a column, so a tile without one belongs to its own
                    // block, column 0.
                    if (!part->GetIntProperty(kTileOffsetProperty, column)) column = 0;
                    PlaceCellElement(area.position, part, static_cast<std::uint8_t>(column));
                } else if (element->GetElementID() == kAreaCircle) {
                    float radius = 0.0f;
                    element->GetFloatProperty(kCircleRadiusProperty, radius);
                    // Must stay the same formula as in CreateAreaMarker, or circles would change
                    // size on the first rescale.
                    const auto diameter = static_cast<std::int32_t>(m_view.shown.Scale() * radius * 2.0f);
                    element->SetSize(diameter, diameter);
                }
            }
}
