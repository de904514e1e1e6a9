/*
 * Answers the overhead display's questions about entities, camera, options, texts and scripts by
 * turning instance ids into entities at the time of each call. No entity pointer is kept between
 * calls; an id that finds nothing mostly yields a neutral answer such as false, 0 or an empty
 * text. The constructor installs the object as the shared overhead services and the destructor
 * takes it out again. Property changes travel the other way, from an entity through one Forwarder
 * per sink to that sink, so a sink has to stop its watching before it is destroyed. The scene half
 * combines entity positions with the world view's camera.
 */
#include "game/client/program/gameplay/ProgramOverheadDisplayServices.h"

#include "core/time/Clock.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/world/ProgramWorldPicking.h"
#include "game/client/records/plain/EntityTextRecord.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/access/EntityComponentAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/LocalPlayerFacts.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

constexpr PropertyID kOptionsProperty = 0x1000087A;
// The text before a marked name, in the overhead texts' table.
constexpr std::uint32_t kNamePrefixToken = 0x028EF4A7;
// The word filter's mode for chat text.
constexpr std::uint32_t kChatFilterMode = 8;
// The gain texts' string table and variables.
constexpr std::uint32_t kGainStringTable = 0x10000065, kValueVariable = 0x5A6195, kItemVariable = 0x59E45;
constexpr PropertyID kItemNameProperty = 0x354;

// The lookup most queries go through. It finds live entities only; code that must also reach a
// known entity that is not live yet calls GetEntityByInstanceID instead.
WorldEntity* LiveEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// Stricter than having a position: region and cell must be set and neither block coordinate may be
// 255. Block (254, 10) passes that test, block (255, 10) does not.
bool UsablePosition(const Position& at)
{
    std::int32_t x = 0, y = 0;
    return at.region != 0 && at.GetBlockXY(x, y) && x != 255 && y != 255 && at.cell != CellInvalid;
}

// An entity looks out from 0.9 of the height of its box above its frame origin.
void RaiseToEyes(InstanceID id, Position& at)
{
    constexpr float kEyeHeight = 0.9f;
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    float box[6] = {};
    // Elements 2 and 5 are the lowest and highest z. A box from 0 to 2 lifts the point by 1.8, and
    // so does one from -1 to 1, since the lift starts at the origin and not at the bottom of the
    // box. Without an entity or a box the position stays as it was.
    if (entity != nullptr && GetEntityPhysicsBox(entity, box)) at.frame.origin.z += kEyeHeight * (box[5] - box[2]);
}

// Callback for ListEntities; context must be the vector of ids passed along with it.
void CollectOverheadEntity(WorldEntity* entity, void* context)
{
    if (entity != nullptr) static_cast<std::vector<InstanceID>*>(context)->push_back(entity->instanceID);
}

std::u16string Shown(const StringInfo& text)
{
    // Held in a local so that the characters stay valid while they are copied.
    const RefWString shown = text.GetText(false);
    return std::u16string(shown.CStr(), shown.Length());
}

} // namespace

bool ProgramOverheadScene::HasValidPosition(InstanceID id)
{
    Position at;
    return GetEntityPositionByInstanceID(id, at) && UsablePosition(at);
}

bool ProgramOverheadScene::EntityBox(InstanceID id, bool, Vec3& min, Vec3& max)
{
    float box[6] = {};
    WorldEntity* entity = LiveEntity(id);
    // On failure min and max are left as the caller had them.
    if (entity == nullptr || !GetEntityPhysicsBox(entity, box)) return false;
    min = Vec3{box[0], box[1], box[2]};
    max = Vec3{box[3], box[4], box[5]};
    return true;
}

bool ProgramOverheadScene::Project(InstanceID id, const Vec3& point, float margin, float& x, float& y, float& depth)
{
    Position at;
    // Through the camera the world was drawn with: between frames the device holds no camera
    // of the world's (or no device is current).
    Vec3 out;
    // The position is looked up first, and the projection is skipped when there is none.
    const bool shown = GetEntityPositionByInstanceID(id, at) && ProjectThroughWorldViewCamera(at, point, margin, out);
    // Written whether or not the point is shown, so x, y and depth mean something only when the
    // result is true.
    x = out.x;
    y = out.y;
    depth = out.z;
    return shown;
}

OverheadViewport ProgramOverheadScene::Viewport()
{
    OverheadViewport viewport;
    const WorldViewCamera& camera = GetWorldViewCamera();
    // The size test also guards the division: a 1920 by 1080 view gives an aspect of about 1.78,
    // while a zero height keeps the viewport's defaults.
    if (camera.valid && camera.width > 0.0f && camera.height > 0.0f) {
        viewport.left = camera.left;
        viewport.top = camera.top;
        viewport.width = camera.width;
        viewport.height = camera.height;
        viewport.aspect = camera.width / camera.height;
    }
    return viewport;
}

bool ProgramOverheadScene::OverheadLabelScale(float& out)
{
    const UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return false;
    out = manager->GetFloatyTextScale();
    return true;
}

float ProgramOverheadScene::CameraDistance(InstanceID id)
{
    Position at;
    const Position& camera = GetWorldViewCamera().viewer;
    // 0 stands for an unknown distance too, so a caller cannot tell it from an entity right at the
    // camera.
    if (!GetEntityPositionByInstanceID(id, at) || !camera.IsValid() || !at.IsValid()) return 0.0f;
    return camera.DistanceTo(at);
}

bool ProgramOverheadScene::ViewerOffset(const OverheadViewerSpot& spot, InstanceID id, Vec3& out)
{
    Position viewer, at;
    WorldEntity* player = GetLocalPlayerEntity();
    // Of the spot only the valid flag is read; the offset starts at the local player's present
    // position and not at spot.point.
    if (!spot.valid || player == nullptr || !GetEntityPositionByInstanceID(player->instanceID, viewer) ||
        !GetEntityPositionByInstanceID(id, at) || !viewer.IsValid() || !at.IsValid())
        return false;
    out = viewer.VectorTo(at);
    return true;
}

// Checks the raw positions, lifts them to eye height, then tests the line between them. The order
// of the checks fixes the answer: bad positions are reported before closeness, and closeness
// before any collision test.
OverheadSightResult ProgramOverheadScene::CastSight(InstanceID viewer, InstanceID target, bool fromCamera)
{
    constexpr float kTooClose = 0.0002f;
    Position from, to;
    // With fromCamera set the viewer id is not used at all; the line starts at the camera's own
    // position.
    if (fromCamera) from = GetWorldViewCamera().viewer;
    const bool viewerValid = fromCamera ? UsablePosition(from)
                                        : GetEntityPositionByInstanceID(viewer, from) && UsablePosition(from);
    if (!viewerValid || !GetEntityPositionByInstanceID(target, to) || !UsablePosition(to))
        return OverheadSightResult::kInvalidPositions;
    // The camera is already the point that is looked from, so only an entity viewer is raised. The
    // target is raised in both cases.
    if (!fromCamera) RaiseToEyes(viewer, from);
    RaiseToEyes(target, to);
    // Measured between the eye points: two entities on one spot with eyes at 1.8 and 0.9 are 0.9
    // apart and go on to the line test.
    if (from.VectorTo(to).Length() < kTooClose) return OverheadSightResult::kTooClose;
    const WorldEntity* player = GetLocalPlayerEntity();
    const InstanceID playerId = player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
    // The ids handed over are the local player's and the target's, even when viewer is another
    // entity. Every outcome except kBlocked counts as clear.
    return TestSightLine(from, to, {playerId, target}) == SightLine::kBlocked ? OverheadSightResult::kBlocked
                                                                             : OverheadSightResult::kClear;
}

ProgramOverheadDisplayServices::ProgramOverheadDisplayServices()
{
    SetOverheadDisplayServices(this);
}

ProgramOverheadDisplayServices::~ProgramOverheadDisplayServices()
{
    // Clears the shared pointer only while it still names this object, so a successor that has
    // already installed itself stays in place.
    if (&GetOverheadDisplayServices() == this) SetOverheadDisplayServices(nullptr);
}

InstanceID ProgramOverheadDisplayServices::LocalPlayer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

Entity* ProgramOverheadDisplayServices::NoticeEntity(InstanceID id)
{
    // Not limited to live entities, so a notice can also name one that is known but not live yet.
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    return entity != nullptr ? AsNoticeEntity(entity) : nullptr;
}

InstanceID ProgramOverheadDisplayServices::IdOfEntity(Entity* entity)
{
    // The reverse of NoticeEntity: an id turned into a notice entity and back comes out the same.
    return entity != nullptr ? FromNoticeEntity(entity)->instanceID : kInvalidEntityInstanceID;
}

bool ProgramOverheadDisplayServices::IsLive(InstanceID id)
{
    return LiveEntity(id) != nullptr;
}

void ProgramOverheadDisplayServices::ListEntities(std::vector<InstanceID>& out)
{
    EntityListenerHost& host = GetEntityListenerHost();
    // Ids are appended and nothing is cleared, so the caller passes an empty vector if it wants
    // just this listing. An unavailable host adds nothing.
    if (host.IsAvailable()) host.EnumerateEntities(&CollectOverheadEntity, &out);
}

bool ProgramOverheadDisplayServices::IsUsable(InstanceID id)
{
    WorldEntity* entity = LiveEntity(id);
    return entity != nullptr && !IsEntityUnusable(entity);
}

bool ProgramOverheadDisplayServices::IsOwnRoot(InstanceID id)
{
    WorldEntity* entity = LiveEntity(id);
    // False for an entity carried by another one, whose root is then the carrier, and for an id
    // that is not live.
    return entity != nullptr && GetRootEntity(entity) == entity;
}

bool ProgramOverheadDisplayServices::HasVisual(InstanceID id)
{
    WorldEntity* entity = LiveEntity(id);
    return entity != nullptr && GetEntityVisualDesc(entity) != nullptr;
}

bool ProgramOverheadDisplayServices::PhysicsFlag(InstanceID id)
{
    // A label floats over what stands in the world: the root the entity is carried by is placed.
    WorldEntity* entity = LiveEntity(id);
    WorldEntity* root = entity != nullptr ? GetRootEntity(entity) : nullptr;
    // Falls back to the entity itself when no root is found.
    return GetEntityPhysicsFlag(root != nullptr ? root : entity);
}

bool ProgramOverheadDisplayServices::Bool(InstanceID id, PropertyID property, bool fallback)
{
    return ReadEntityBool(LiveEntity(id), property, fallback);
}

std::uint32_t ProgramOverheadDisplayServices::Enum(InstanceID id, PropertyID property, std::uint32_t fallback)
{
    return ReadEntityEnum(LiveEntity(id), property, fallback);
}

std::uint32_t ProgramOverheadDisplayServices::Bits(InstanceID id, PropertyID property)
{
    WorldEntity* entity = LiveEntity(id);
    PropertyValue value;
    std::uint32_t bits = 0;
    // Three things have to hold before the bits count: a live entity, a stored value and a value
    // readable as a 32-bit field.
    if (entity != nullptr && EntityProperties::Inq(entity, property, value) && value.GetBitfield32(bits)) return bits;
    return 0;
}

InstanceID ProgramOverheadDisplayServices::Instance(InstanceID id, PropertyID property)
{
    return ReadEntityInstance(LiveEntity(id), property);
}

bool ProgramOverheadDisplayServices::HasValidDataId(InstanceID id, PropertyID property)
{
    // A stored id of 0 counts as no id, the same as a missing property.
    return ReadEntityDataId(LiveEntity(id), property) != 0;
}

std::uint32_t ProgramOverheadDisplayServices::TypeFlags(InstanceID id)
{
    return GetEntityTypeFlags(LiveEntity(id));
}

InstanceID ProgramOverheadDisplayServices::TargetOf(InstanceID id)
{
    InstanceID target = kInvalidEntityInstanceID;
    return GetEntityTargetId(target, LiveEntity(id));
}

bool ProgramOverheadDisplayServices::ShowsOverheadByType(InstanceID id)
{
    return IsNonPlayerOrFlagged(LiveEntity(id));
}

// A plate's name and title take the entity's name colour; its vitals take the vitals state.
std::uint32_t ProgramOverheadDisplayServices::RelationState(InstanceID id)
{
    return GetEntityNameColorCodeById(id);
}

std::uint32_t ProgramOverheadDisplayServices::VitalsState(InstanceID id, bool& flagged)
{
    // Cleared first, so the caller gets a definite value even if the call below leaves it alone.
    flagged = false;
    WorldEntity* entity = LiveEntity(id);
    // The leading colons are needed: inside this class the plain name finds the member
    // RelationState, which takes an id and hides the free function.
    return ::RelationState(entity, GetEntityTypeFlags(entity), flagged);
}

bool ProgramOverheadDisplayServices::PlayerOptions(std::uint32_t& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    // True only when the word was really read; the caller must not use out otherwise.
    return player != nullptr && EntityProperties::Inq(player, kOptionsProperty, value) && value.GetBitfield32(out);
}

bool ProgramOverheadDisplayServices::RequestPlayerOptions(std::uint32_t options)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value(kOptionsProperty);
    // The whole word is replaced, not single bits. To switch on 0x2 while the options are 0x5, the
    // caller passes 0x7; passing 0x2 would ask for the other bits to be cleared.
    return player != nullptr && value.SetBitfield32(options) && RequestEntityPropertyChange(player, value);
}

void ProgramOverheadDisplayServices::SendOptionsToggled()
{
    // A named local, because the notice takes its address and it must last through the call.
    RefWString empty;
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kOptionsProperty), &empty, 0x1000, true);
}

std::u16string ProgramOverheadDisplayServices::NamePrefix()
{
    StringInfo text;
    text.SetTokenAndTable(kNamePrefixToken, kGainStringTable);
    // A text that cannot be resolved gives an empty prefix, so names are then shown without one.
    return text.Resolve(true, false) ? Shown(text) : std::u16string();
}

// Chat bubbles go through the same word filter as the chat panes, while the player keeps it on.
bool ProgramOverheadDisplayServices::ChatFilterOn()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player there is no setting to read, and the filter counts as off.
    return player != nullptr && IsTabooFilterEnabled(player);
}

std::u16string ProgramOverheadDisplayServices::FilterChat(const std::u16string& text)
{
    StringInfo filtered;
    filtered.SetLiteral(RefWString(text.c_str()), false);
    // The filter works on the StringInfo in place, so the result is read back from the same
    // object.
    ApplyTabooFilterToText(kChatFilterMode, &filtered);
    const RefWString shown = filtered.GetText(false);
    // A null result falls back to the unfiltered text, so a bubble is not lost.
    return shown.CStr() != nullptr ? std::u16string(shown.CStr()) : text;
}

// The player's floating text opacity setting caps every overhead label.
float ProgramOverheadDisplayServices::MaxOverheadOpacity()
{
    const UIElementManager* manager = GetUIElementManager();
    // Without a manager the cap is 1.0, which limits nothing.
    return manager != nullptr ? manager->GetFloatyTextOpacity() : 1.0f;
}

bool ProgramOverheadDisplayServices::OverheadsOnTop()
{
    const UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->GetFloatyTextOnTop();
}

UIElement* ProgramOverheadDisplayServices::HoveredElement()
{
    UIInputRouter* router = GetUIInputRouter();
    return router != nullptr ? router->GetHoveredElement() : nullptr;
}

bool ProgramOverheadDisplayServices::LocalAccountCheck()
{
    return LocalPlayerGate195C();
}

bool ProgramOverheadDisplayServices::ScriptShowsOverhead(InstanceID id)
{
    return InvokeEntityScript_0115_0004(LiveEntity(id));
}

InstanceID ProgramOverheadDisplayServices::ScriptRelatedEntity(InstanceID id)
{
    return InvokeEntityScript_00FE_002F(LiveEntity(id));
}

bool ProgramOverheadDisplayServices::ScriptIsFellow(InstanceID player, InstanceID id)
{
    // Only the player is turned into an entity. The other side goes to the script as an id, so it
    // need not be live here.
    return InvokeScript_019D_000B(LiveEntity(player), id);
}

bool ProgramOverheadDisplayServices::ScriptNameAndTitle(InstanceID id, std::u16string& name, std::u16string& title,
                                                        bool& flag)
{
    StringInfo nameText, titleText;
    const bool ran = InvokeScript_0199_0004(LiveEntity(id), nameText, titleText, flag) == RunStatus::Finished;
    // Both texts are copied out even when the script did not finish; the return value tells
    // whether they can be relied on.
    name = Shown(nameText);
    title = Shown(titleText);
    return ran;
}

bool ProgramOverheadDisplayServices::ScriptDisplayName(InstanceID id, std::u16string& name)
{
    StringInfo text;
    const bool ran = InvokeScript_0199_0002(LiveEntity(id), text) == RunStatus::Finished;
    name = Shown(text);
    return ran;
}

bool ProgramOverheadDisplayServices::ScriptViewerRanges(float& indoor, float& outdoor)
{
    return InvokeScript_01C4_0001(indoor, outdoor) == RunStatus::Finished;
}

double ProgramOverheadDisplayServices::FrameTime()
{
    return FrameTimeSeconds.load();
}

double ProgramOverheadDisplayServices::GameTime()
{
    const ClientPhysicsClock* clock = GetClientPhysicsClock();
    // Until the physics clock exists the frame time stands in, so a time taken before it appears
    // should not be compared with one taken after.
    return clock != nullptr ? clock->GetGameTime() : FrameTime();
}

void ProgramOverheadDisplayServices::SetBool(InstanceID id, PropertyID property, bool value)
{
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    PropertyValue stored(property);
    // The value takes its type from the property id, and a property that is not a Bool is left
    // untouched. The entity need not be live, unlike for the reading methods.
    if (entity != nullptr && stored.GetType() == PropertyType::Bool && stored.SetBool(value))
        EntityProperties::Set(entity, stored);
}

bool ProgramOverheadDisplayServices::Integer(InstanceID id, PropertyID property, std::int64_t& out)
{
    WorldEntity* entity = LiveEntity(id);
    PropertyValue value;
    if (entity == nullptr || !EntityProperties::Inq(entity, property, value)) return false;
    // Tries the 64-bit form first and then the 32-bit one, so callers need not know how a property
    // is stored. Widening keeps the sign: a stored -5 comes out as -5.
    if (value.GetInt64(out)) return true;
    std::int32_t narrow = 0;
    if (!value.GetInt(narrow)) return false;
    out = narrow;
    return true;
}

void ProgramOverheadDisplayServices::ScriptGainProperties(std::vector<PropertyID>& out)
{
    const List<std::uint32_t> listed = InvokeScript_0769_0011();
    // Appends to out, as ListEntities does.
    for (auto it = listed.Begin(); it != listed.End(); ++it) out.push_back(*it);
}

bool ProgramOverheadDisplayServices::GainText(std::uint32_t token, std::int64_t amount, std::u16string& out)
{
    StringInfo text;
    text.SetTokenAndTable(token, kGainStringTable);
    text.SetIntVariable(kValueVariable, amount);
    // The variable has to be set before this, since resolving is what builds the final text. On
    // failure out keeps its old value.
    if (!text.Resolve(true, false)) return false;
    out = Shown(text);
    return true;
}

bool ProgramOverheadDisplayServices::ItemText(std::uint32_t token, const std::u16string& item, std::int64_t count,
                                              std::u16string& out)
{
    StringInfo text;
    text.SetTokenAndTable(token, kGainStringTable);
    text.SetStringVariable(kItemVariable, RefWString(item.c_str()));
    // The count uses the same variable as the amount in GainText, so both kinds of text share one
    // placeholder for numbers.
    text.SetIntVariable(kValueVariable, count);
    if (!text.Resolve(true, false)) return false;
    out = Shown(text);
    return true;
}

bool ProgramOverheadDisplayServices::ItemName(const void* item, std::u16string& out)
{
    // The item notices name the item by its data id.
    const auto* id = static_cast<const DataID*>(item);
    StringInfo name;
    // Goes from data id to the name property in the database to resolved text; a failure at any
    // step returns false with out unchanged.
    if (id == nullptr || !InqDBPropertyStringInfo(id->did, kItemNameProperty, name) || !name.Resolve(true, false))
        return false;
    out = Shown(name);
    return true;
}

bool ProgramOverheadDisplayServices::NoticeText(const void* text, std::u16string& out)
{
    // Texts of the overhead notices travel as StringInfo objects.
    const auto* info = static_cast<const StringInfo*>(text);
    if (info == nullptr || !info->Resolve(true, false)) return false;
    out = Shown(*info);
    return true;
}

// The ready-made text notice carries the entity's text record (as the target panel reads the same
// notice): its text is shown; its look is the floating text's own (colour, time, scale).
bool ProgramOverheadDisplayServices::NoticeOverheadText(const void* object, OverheadText& out)
{
    const auto* record = static_cast<const EntityTextRecord*>(object);
    if (record == nullptr) return false;
    // Works on a copy, so the notice's record keeps its own text.
    StringInfo text = record->text;
    if (!text.Resolve(true, false)) return false;
    // Reset only after the text resolved. An unresolved text therefore leaves out alone, while one
    // that resolves to nothing returns false with out already cleared.
    out = OverheadText{};
    out.text = Shown(text);
    return !out.text.empty();
}

OverheadViewerSpot ProgramOverheadDisplayServices::ViewerSpot(InstanceID player)
{
    OverheadViewerSpot spot;
    Position at;
    if (!GetEntityPositionByInstanceID(player, at)) return spot;
    // The other fields are filled in even when the position is not valid, so valid has to be read
    // first. An unknown player returns the default spot.
    spot.valid = at.IsValid();
    spot.outdoors = at.IsOutside();
    spot.cell = at.cell;
    spot.point = at.frame.origin;
    return spot;
}

void ProgramOverheadDisplayServices::Forwarder::Forward(void* owner, const PropertyValue& value)
{
    const auto* entity = static_cast<const WorldEntity*>(owner);
    // The sink learns which entity and property changed but not the value, and has to read that
    // itself.
    if (entity != nullptr) m_sink->OnPropertyChanged(entity->instanceID, value.GetPropertyID());
}

void ProgramOverheadDisplayServices::WatchProperties(OverheadPropertySink* sink, InstanceID id,
                                                     const std::vector<PropertyID>& properties)
{
    // A known entity that is not live yet (the local player as its session starts) is heard as
    // well: its values may arrive before it is.
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    if (sink == nullptr || entity == nullptr) return;
    // Creates an empty slot on the first call for a sink and finds the existing forwarder later.
    // The reference stays good, as map entries do not move.
    auto& forwarder = m_forwarders[sink];
    if (forwarder == nullptr) forwarder = std::make_unique<Forwarder>(sink);
    // Skips properties already listened to, so calls may overlap: {A, B} followed by {B, C} leaves
    // one listener each for A, B and C.
    for (PropertyID property : properties)
        if (!EntityProperties::IsListening(entity, forwarder.get(), property))
            EntityProperties::AddListener(entity, property, forwarder.get(), false);
    // Remembered so that StopWatchingAll can find the entity again; a repeated id changes nothing.
    forwarder->watched.insert(id);
}

void ProgramOverheadDisplayServices::StopWatching(OverheadPropertySink* sink, InstanceID id)
{
    const auto it = m_forwarders.find(sink);
    if (it == m_forwarders.end()) return;
    // Any entity still known, live or not, lets go of the observer.
    if (WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr)
        EntityProperties::RemoveAllListeners(entity, it->second.get());
    // The forwarder stays in the map even with no ids left and serves the sink's next watch.
    it->second->watched.erase(id);
}

void ProgramOverheadDisplayServices::StopWatchingAll(OverheadPropertySink* sink)
{
    const auto it = m_forwarders.find(sink);
    if (it == m_forwarders.end()) return;
    // Every entity must let go before the erase below, which destroys the observer they point to.
    // Ids whose entity is gone are passed over.
    for (InstanceID id : it->second->watched)
        if (WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr)
            EntityProperties::RemoveAllListeners(entity, it->second.get());
    m_forwarders.erase(it);
}

void ProgramOverheadDisplayServices::EntityClick(InstanceID id, std::uintptr_t action)
{
    // Only the low 32 bits of action are passed on.
    GetWorldViewServices().WorldClick(static_cast<std::uint32_t>(action), id);
}

float ProgramOverheadDisplayServices::HoverRange()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    float range = 0.0f;
    // Read anew on each call, so a changed range applies at once. Without a player or a float
    // value the range is 0.
    if (player != nullptr && EntityProperties::Inq(player, 0x10001B73, value) && value.GetFloat(range)) return range;
    return 0.0f;
}

float ProgramOverheadDisplayServices::DistanceToPlayer(InstanceID id)
{
    return GetDistanceToLocalPlayer(id);
}

void ProgramOverheadDisplayServices::ScriptHoverBegin(InstanceID id, bool outOfRange)
{
    InvokeScript_0115_0001(id, outOfRange ? 1 : 0);
}

void ProgramOverheadDisplayServices::ScriptHoverRange(bool outOfRange)
{
    InvokeScript_0115_0002(1, outOfRange ? 1 : 0);
}

void ProgramOverheadDisplayServices::ScriptHoverEnd(InstanceID id)
{
    InvokeScript_0115_0003(id);
}

void ProgramOverheadDisplayServices::StopWatchingProperties(OverheadPropertySink* sink, InstanceID id,
                                                            const std::vector<PropertyID>& properties)
{
    const auto it = m_forwarders.find(sink);
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    if (it == m_forwarders.end() || entity == nullptr) return;
    // The id stays in the watched set, because listeners for other properties may remain and
    // StopWatchingAll still has to reach them.
    for (PropertyID property : properties) EntityProperties::RemoveListener(entity, property, it->second.get());
}
