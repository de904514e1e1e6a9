/*
 * Keeps at most one preview entity in the UI scene world and moves it along a timed placement. The
 * service request calls Refresh, which compares the id held by the player with the last one
 * applied and, on a change, drops the old preview and builds a new one through ShowEntity and
 * ShowModel. The view methods only alter m_viewPlacement; OnUpdateRequest carries the result to
 * the entity. The fallback image stands in when the watched id leads to no entity, and a still
 * image property heard from the source entity can replace its picture.
 */
#include "game/client/ui/items/preview/ModelPreviewElement.h"

#include <cmath>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/entity/watched/WatchedValueReads.h"
#include "game/client/ui/items/preview/PreviewSceneWorld.h"

namespace {

// Grows with each preview built and is not lowered by DropPreview, so it does not tell how many
// exist now.
std::uint32_t g_shown = 0;

// The entity's still image; invalid when it has none.
DID StillImageOf(WorldEntity* entity, PropertyID id)
{
    PropertyValue value(id);
    std::uint32_t did = InvalidDID;
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || !value.GetUInt(did)) return InvalidDID;
    return did;
}

constexpr PropertyID kHidden = 103, kPreviewFlag = 1370, kNoCollide = 277;

std::uint8_t NoPreviewCheck(InstanceID, InstanceID)
{
    return 0;
}

// Never null, because the setter swaps null for NoPreviewCheck; TestAgainst relies on this and
// calls it untested.
PreviewEntityCheck g_previewCheck = &NoPreviewCheck;

} // namespace

void SetPreviewEntityCheck(PreviewEntityCheck check)
{
    g_previewCheck = check != nullptr ? check : &NoPreviewCheck;
}

ModelPreviewElement::ModelPreviewElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Viewport(layout, desc)
{
    // Paired with the RemoveUpdateRequest in the destructor; this request is what drives Refresh
    // and the placement.
    AddUpdateRequest(kServiceKind);
}

ModelPreviewElement::~ModelPreviewElement()
{
    RemoveUpdateRequest(kServiceKind);
    // The source entity was given this element as a listener, so the registration has to go before
    // the element does.
    StopHearingStillImage();
    DropPreview();
}

void ModelPreviewElement::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kRefreshA:
    case kRefreshB:
    case kNamedPlayerProperty:
        // The base handles the value before Refresh runs, since Refresh reads layout properties
        // such as kNamedPlayerProperty back from the element.
        UIElement_Viewport::ApplyProperty(value);
        Refresh();
        return;
    default:
        UIElement_Viewport::ApplyProperty(value);
    }
}

// Polls instead of waiting for a change on the player; Refresh does little while the id stays the
// same. The entity is then put at the placement's value for the present time, but only when the
// element is on screen. The base sees every request, including this kind.
void ModelPreviewElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind == kServiceKind) {
        Refresh();
        if (UIEntityPort* entity = GetPreviewedEntity(); entity != nullptr && IsVisibleOnScreen())
            entity->PlaceAt(m_viewPlacement.ValueAt(GetUISceneWorld().Now()).frame);
    }
    UIElement_Viewport::OnUpdateRequest(kind, argument);
}

// A layout that lacks the property, or sets it false, always allows previews; the render option
// counts only when the property is true.
bool ModelPreviewElement::PreviewsAllowed() const
{
    bool obey = false;
    if (!GetBoolProperty(kObeyPortraitOption, obey) || !obey) return true;
    return RenderOptions().EnablePortraits;
}

void ModelPreviewElement::ShowFallback(bool shown)
{
    if (UIElement* image = FindDescendant(kFallbackImage)) image->SetVisible(shown);
}

bool ModelPreviewElement::ShowModel(InstanceID source, DID description, const PropertyCollection& properties,
                                    const PropertyCollection* extra)
{
    // This refusal and the one for an invalid description come before DropPreview, so an existing
    // preview survives them. It does not survive a failed CreateEntity: by then the old one is
    // gone.
    if (!PreviewsAllowed()) return false;
    ShowFallback(false);
    if (description == InvalidDID) return false;
    DropPreview();
    // The preview wears what the source wears and looks as it looks; its other properties
    // (place, target, movement) stay the source's own.
    PropertyCollection shown;
    for (std::uint32_t group : {kWornGroup, kLookGroup}) {
        Buffer<PropertyValue> values;
        properties.FindAll(group, values, false);
        for (const PropertyValue& value : values) shown.Set(value);
    }
    if (extra != nullptr)
        for (auto it = extra->GetMap().Begin(); it != extra->GetMap().End(); ++it) shown.Set(it->key, it->value);
    UISceneWorld& world = GetUISceneWorld();
    // The preview gets a new local id of its own rather than the source's; m_previewedId holds
    // this id and m_shownSource the source's.
    UIEntityPort* entity = world.CreateEntity(description, shown, world.NewLocalInstanceID());
    if (entity == nullptr) return false;
    m_entity = entity;
    // A preview is drawn at its plain size unless the layout keeps the description's own; the
    // scale is only written when it is off (1, 1, 1), so its listeners hear nothing otherwise.
    bool keepScale = false;
    if (!GetBoolProperty(kKeepScale, keepScale) || !keepScale)
        if (auto* port = dynamic_cast<PreviewEntityPort*>(entity)) entityops::SetEntityScale(port->GetEntity(), Vec3{1.0f, 1.0f, 1.0f});
    m_viewPlacement.halfLife = kTransition;
    m_viewPlacement.Set(Position(), world.Now());
    PropertyValue hidden(kHidden), flag(kPreviewFlag), noCollide(kNoCollide);
    hidden.SetBool(false);
    flag.SetBool(true);
    noCollide.SetBool(true);
    // Written after creation, so these three values do not depend on what the copied groups or the
    // extra properties contained.
    entity->SetProperty(hidden);
    entity->SetProperty(flag);
    entity->SetProperty(noCollide);
    m_previewedId = entity->GetInstanceID();
    m_shownSource = source;
    entity->PlaceAt(Frame());
    ++g_shown;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ModelPreviewElement: element 0x%08X shows the model of entity 0x%016llX (description 0x%08X)\n",
                     GetElementID(), static_cast<unsigned long long>(source), description);
    return true;
}

bool ModelPreviewElement::ShowEntity(WorldEntity* entity)
{
    if (entity == nullptr || !PreviewsAllowed() || entity->GetDataID() == InvalidDID) return false;
    PropertyCollection properties;
    EntityProperties::CollectFirstSource(entity, properties);
    return ShowModel(entity->instanceID, entity->GetDataID(), properties);
}

// Clears the pointer and both ids together, because FindPreviewedEntity needs pointer and id to
// agree. With no preview it only resets the fields.
void ModelPreviewElement::DropPreview()
{
    if (m_entity != nullptr) GetUISceneWorld().DestroyEntity(m_entity);
    m_entity = nullptr;
    m_previewedId = kInvalidEntityInstanceID;
    m_shownSource = kInvalidEntityInstanceID;
}

// Reads an instance id from one of the player's properties. A layout value of 0 counts as no name,
// so kWatchedPlayerProperty is used. Without a player or a readable id the result is the invalid
// id, and Refresh clears the preview when it sees that change.
InstanceID ModelPreviewElement::WatchedEntityId() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return kInvalidEntityInstanceID;
    std::uint32_t named = 0;
    PropertyID property = kWatchedPlayerProperty;
    if (GetEnumProperty(kNamedPlayerProperty, named) && named != 0) property = named;
    PropertyValue value;
    std::uint64_t id = 0;
    if (EntityProperties::Inq(player, property, value) && value.GetInstanceID(id)) return id;
    return kInvalidEntityInstanceID;
}

void ModelPreviewElement::Refresh()
{
    if (!PreviewsAllowed()) {
        m_disabled = true;
        ShowFallback(true);
        return;
    }
    bool rebuild = false;
    // Coming back from the disabled state forces a rebuild, since the watched id may be the same
    // as before and the comparison below would then skip it.
    if (m_disabled) {
        m_disabled = false;
        rebuild = true;
    }
    m_requestedId = WatchedEntityId();
    if (m_requestedId != m_lastAppliedId || rebuild) {
        DropPreview();
        // Dropped before another entity is heard, so the element listens to one source at a time.
        StopHearingStillImage();
        ShowFallback(true);
        m_lastAppliedId = m_requestedId;
        if (m_requestedId == kInvalidEntityInstanceID) return;
        WorldEntity* entity = GetEntityByInstanceID(m_requestedId);
        if (entity == nullptr) return;
        ShowEntity(entity);
        // Comes after ShowEntity, because ShowModel hides the fallback and SetStillImage shows it
        // again. An entity with a still image therefore shows that image even when its model was
        // built.
        const DID still = StillImageOf(entity, kStillImage);
        if (still != InvalidDID) {
            SetStillImage(still);
            EntityProperties::AddListener(entity, kStillImage, this, false);
            m_stillSource = entity->instanceID;
        }
    }
}

void ModelPreviewElement::SetStillImage(DID image)
{
    if (UIElement* fallback = FindDescendant(kFallbackImage)) {
        fallback->SetImage(image);
        fallback->SetVisible(true);
    }
}

// Looks the entity up again by id, as it may have gone since the listener was added; in that case
// only the id is forgotten.
void ModelPreviewElement::StopHearingStillImage()
{
    if (m_stillSource == kInvalidEntityInstanceID) return;
    if (WorldEntity* entity = GetEntityByInstanceID(m_stillSource)) EntityProperties::RemoveAllListeners(entity, this);
    m_stillSource = kInvalidEntityInstanceID;
}

// OnPropertyChanged does not use the old value, so the new one fills both places.
void ModelPreviewElement::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    OnPropertyChanged(owner, value, value);
}

void ModelPreviewElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != kStillImage) return;
    // The entity's own image first; the changed value when the entity holds none.
    DID image = StillImageOf(static_cast<WorldEntity*>(owner), kStillImage);
    std::uint32_t given = InvalidDID;
    if (image == InvalidDID && newValue.GetUInt(given)) image = given;
    // With no image from either the entity or the value, the fallback keeps its present picture.
    if (image != InvalidDID) SetStillImage(image);
}

UIEntityPort* ModelPreviewElement::FindPreviewedEntity(InstanceID id) const
{
    if (id == kInvalidEntityInstanceID || m_entity == nullptr || m_entity->GetInstanceID() != id) return nullptr;
    return m_entity;
}

// Writes straight into the existing preview entity, without rebuilding it. Only values the player
// has are written, so a property found on the preview alone is not touched.
void ModelPreviewElement::CopyPlayerProperties()
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* previewed = GetPreviewedWorldEntity();
    if (player == nullptr || previewed == nullptr) return;
    PropertyCollection properties;
    EntityProperties::CollectFirstSource(player, properties);
    for (std::uint32_t group : {kWornGroup, kLookGroup}) {
        Buffer<PropertyValue> values;
        properties.FindAll(group, values, false);
        for (const PropertyValue& value : values) EntityProperties::Set(previewed, value);
    }
}

WorldEntity* ModelPreviewElement::GetPreviewedWorldEntity() const
{
    // A dynamic_cast of a null pointer gives null, so having no preview and having one of another
    // port type both end in null.
    auto* port = dynamic_cast<PreviewEntityPort*>(GetPreviewedEntity());
    return port != nullptr ? port->GetEntity() : nullptr;
}

bool ModelPreviewElement::TestAgainst(WorldEntity* other)
{
    if (other == nullptr || GetPreviewedEntity() == nullptr) return false;
    g_previewCheck(m_previewedId, other->instanceID);
    return true;
}

bool ModelPreviewElement::NotifyScriptA(WorldEntity* other)
{
    WorldEntity* previewed = GetPreviewedWorldEntity();
    if (previewed == nullptr) return false;
    InvokeEntityScript_0174_000D(previewed, other);
    return true;
}

bool ModelPreviewElement::NotifyScriptB(WorldEntity* other)
{
    WorldEntity* previewed = GetPreviewedWorldEntity();
    if (previewed == nullptr) return false;
    InvokeEntityScript_0174_000E(previewed, other);
    return true;
}

// The item's own kAttachKind comes first; the script is asked for the record's kind only when that
// is absent or unreadable. The hidden property is cleared on the very item passed in.
bool ModelPreviewElement::AttachItem(WorldEntity* item, std::int32_t record)
{
    WorldEntity* previewed = GetPreviewedWorldEntity();
    if (item == nullptr || previewed == nullptr) return false;
    PropertyValue kindValue(kAttachKind);
    std::uint32_t kind = 0;
    if (!EntityProperties::Inq(item, kAttachKind, kindValue) || !ReadEnumeratedWord(kindValue, kind))
        kind = InvokeScript_0170_0120(record);
    PropertyValue hidden(kHidden);
    hidden.SetBool(false);
    EntityProperties::Set(item, hidden);
    AttachChildAtFrame(previewed, item, kind, Frame(), false);
    return true;
}

void ModelPreviewElement::FocusOn(const Position* position)
{
    // A focus without an entity keeps the view where it is rather than reading nothing.
    if (position == nullptr) return;
    m_viewPlacement.halfLife = kTransition;
    m_viewPlacement.Set(*position, GetUISceneWorld().Now());
}

// Copies the current target and changes only its heading, so a turn during a zoom keeps the zoom's
// offset. False means either that there is no preview or that the placement has not reached its
// target.
bool ModelPreviewElement::TurnTo(float heading)
{
    if (GetPreviewedEntity() == nullptr) return false;
    const double now = GetUISceneWorld().Now();
    Position target = m_viewPlacement.target;
    target.frame.SetHeading(Heading(heading));
    m_viewPlacement.SetTarget(target, now);
    return m_viewPlacement.reached;
}

// Makes the same change as TurnTo, but hands it to the placement with Set instead of SetTarget.
void ModelPreviewElement::SetHeadingNow(float heading)
{
    if (GetPreviewedEntity() == nullptr) return;
    Position target = m_viewPlacement.target;
    target.frame.SetHeading(Heading(heading));
    m_viewPlacement.Set(target, GetUISceneWorld().Now());
}

// Moves the view back along the two factors by a share of the model's horizontal diagonal. With an
// extent of 3 by 4, factors 1 and 1, t = 0.25 and h = 2, r is 5, d is 3.75 and the offset is
// (-3.75, -3.75, -2). At t = 1, d is 0 whatever the extent.
void ModelPreviewElement::Zoom(float t, float h)
{
    if (GetPreviewedEntity() == nullptr) return;
    const float r = std::sqrt(m_extent.x * m_extent.x + m_extent.y * m_extent.y);
    const float d = (1.0f - t) * r;
    const float u = d * m_viewFactors[0], v = d * m_viewFactors[1];
    // Starts from the base placement and not from the current target, so repeated zooms do not add
    // up.
    Position target = m_basePlacement;
    target.SetOffset(Vec3(-u, -v, -h));
    m_viewPlacement.SetTarget(target, GetUISceneWorld().Now());
}

// Needs no previewed entity, unlike Zoom and the turning methods.
void ModelPreviewElement::ResetView()
{
    Position base = m_basePlacement;
    base.SetOffset(Vec3(0.0f, 0.0f, 0.0f));
    m_viewPlacement.Set(base, GetUISceneWorld().Now());
}

// Stored for the next Zoom; a view already set is not recomputed. Until this is called the extent
// is zero, so t has no effect and only h moves the view.
void ModelPreviewElement::SetModelMetrics(const Vec3& extent, float firstFactor, float secondFactor)
{
    m_extent = extent;
    m_viewFactors[0] = firstFactor;
    m_viewFactors[1] = secondFactor;
}

std::uint32_t ModelPreviewElement::GetShownCount()
{
    return g_shown;
}
