/*
 * Shows a copy of a world entity in a UI scene and keeps it in step with the entity the local
 * player's watched property names. The service step in OnUpdateRequest leads: Refresh compares the
 * watched id with the last applied one, a flagged source change causes a rebuild, and the copy is
 * then placed at the damped view placement. ShowEntity gathers properties and an appearance
 * record, and ShowModel drops the old copy, builds the new one and hands it to the scene. From
 * then on the element keeps just the copy's InstanceID and finds the entity again through the
 * scene at each use. The model services, the entity check and the shown count are shared by all
 * elements.
 */
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"

#include <cmath>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/objmaint/EntityPositionEvents.h"
#include "engine/client/render/ui/scene/UIScene.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"

namespace {

// Counts successful ShowModel calls, so a rebuild of the same source adds one again and dropping a
// preview takes nothing off.
std::uint32_t g_shown = 0;

// The entity's still image; invalid when it has none.
DID StillImageOf(WorldEntity* entity, PropertyID id)
{
    PropertyValue value(id);
    std::uint32_t did = InvalidDID;
    // A missing entity, a missing property and a value that is not an unsigned int all give the
    // same answer, so callers need to test for InvalidDID alone.
    if (entity == nullptr || !EntityProperties::Inq(entity, id, value) || !value.GetUInt(did)) return InvalidDID;
    return did;
}

// ShowModel writes all three to each preview entity: hidden as false, the other two as true.
// AttachItem also clears kHidden on the item it hangs. This is an entity property, distinct from
// the uiprop::kHidden of the element itself.
constexpr PropertyID kHidden = 103, kPreviewFlag = 1370, kNoCollide = 277;

std::uint8_t NoPreviewCheck(InstanceID, InstanceID)
{
    return 0;
}

// Never null: the setter turns null into the built-in check, which is why TestAgainst calls it
// without a test.
PreviewEntityCheck g_previewCheck = &NoPreviewCheck;

PreviewModelServices g_defaultModelServices;
// Not owned. The installed object must outlive every element that follows a source, because the
// element's destructor still calls Unwatch on it.
PreviewModelServices* g_modelServices = nullptr;

// A record's members when it is a nested collection; null otherwise.
const PropertyCollection* MembersOf(const PropertyValue* record)
{
    return record != nullptr ? record->GetSubCollection() : nullptr;
}

} // namespace

PreviewModelServices& GetPreviewModelServices()
{
    // Resolved anew at each call, so a change of services takes effect at once. A Watch made
    // through one object is ended through whichever is installed by then, so change them while no
    // element follows a source.
    return g_modelServices != nullptr ? *g_modelServices : g_defaultModelServices;
}

void SetPreviewModelServices(PreviewModelServices* services)
{
    g_modelServices = services;
}

void SetPreviewEntityCheck(PreviewEntityCheck check)
{
    g_previewCheck = check != nullptr ? check : &NoPreviewCheck;
}

bool PreviewEntityCheckIsBuiltIn()
{
    return g_previewCheck == &NoPreviewCheck;
}

ModelPreviewElement::ModelPreviewElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Viewport(layout, desc)
{
    // The first Refresh comes with the first service step or a refreshing property, not from the
    // constructor. The destructor withdraws this request.
    AddUpdateRequest(kServiceKind);
}

ModelPreviewElement::~ModelPreviewElement()
{
    // Each step takes the element out of something that would otherwise still call it. DropPreview
    // works here because it finds the scene through the base's scene id, and the base part is
    // destroyed only after this body.
    RemoveUpdateRequest(kServiceKind);
    StopHearingStillImage();
    StopFollowingSource();
    DropPreview();
}

void ModelPreviewElement::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kRefreshA:
    case kRefreshB:
    case kNamedPlayerProperty:
        // The base handles the value before Refresh runs, so that Refresh reads the new state and
        // not the one being replaced.
        UIElement_Viewport::ApplyProperty(value);
        Refresh();
        return;
    default:
        UIElement_Viewport::ApplyProperty(value);
    }
}

// Combines the element's own hidden state with its parent's. With hidden false and a parent off
// screen, wanted is false and the element is marked as hidden with its parent; with hidden true
// the mark stays off, so a parent that shows later does not bring it back. An element without a
// parent counts as having a shown one.
void ModelPreviewElement::SetVisibleFromState(bool hidden)
{
    const UIElement* parent = GetParent();
    const bool parentShown = parent == nullptr || parent->IsVisibleOnScreen();
    const bool wanted = !hidden && parentShown;
    if (wanted != IsVisible()) SetVisible(wanted);
    // Must come after SetVisible, which clears this flag; set earlier, it would be lost and the
    // service step would not show the element again.
    m_hiddenWithParent = !hidden && !parentShown;
}

void ModelPreviewElement::SetVisible(bool visible)
{
    // Whoever sets the visibility directly decides it: the parent rule no longer brings it back.
    m_hiddenWithParent = false;
    UIElement_Viewport::SetVisible(visible);
}

void ModelPreviewElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    // Passes the element's current hidden property, so an element that was told to hide in the
    // meantime stays hidden when its parent returns.
    if (kind == kServiceKind && m_hiddenWithParent && GetParent() != nullptr && GetParent()->IsVisibleOnScreen())
        SetVisibleFromState(IsPropertyTrue(uiprop::kHidden));
    if (kind == kServiceKind) {
        // The view draws straight onto the screen, so its render object follows the element's
        // place there even when an ancestor moved without its surfaces hearing of it.
        if (GetUISurface() != nullptr) SyncSurfacePosition();
        // Refresh goes before the rebuild because it can end the bind or move it to another
        // entity; the rebuild then uses whatever source is bound afterwards. The previewed entity
        // is looked up last, since both steps may replace it.
        Refresh();
        if (m_sourceChanged) RebuildFromSource();
        if (UIEntityPort* entity = GetPreviewedEntity(); entity != nullptr && IsVisibleOnScreen())
            entity->PlaceAt(m_viewPlacement.ValueAt(GetUISceneWorld().Now()).frame);
    }
    // Every kind is passed on to the base, the element's own service kind included.
    UIElement_Viewport::OnUpdateRequest(kind, argument);
}

bool ModelPreviewElement::PreviewsAllowed() const
{
    bool obey = false;
    // A layout that lacks the property, or holds false in it, allows previews whatever the option
    // says. The option decides only when the property is present and true.
    if (!GetBoolProperty(kObeyPortraitOption, obey) || !obey) return true;
    return RenderOptions().EnablePortraits;
}

void ModelPreviewElement::ShowFallback(bool shown)
{
    if (UIElement* image = FindDescendant(kFallbackImage)) image->SetVisible(shown);
}

// Fails in two stages. A refusal by the option or a missing model returns before DropPreview and
// leaves the earlier preview standing; a missing scene or description, or an entity that cannot be
// created or placed, returns after it and leaves none.
bool ModelPreviewElement::ShowModel(InstanceID source, DID description, const PropertyValue* appearance,
                                    const PropertyCollection& properties, const PropertyCollection* extra,
                                    const PropertyValue* record, bool bind)
{
    if (!PreviewsAllowed()) return false;
    ShowFallback(false);
    // The element's own scene unless the record names a model of its own.
    DID model = GetSceneId();
    if (const PropertyCollection* members = MembersOf(record)) {
        PropertyValue named(kRecordModel);
        std::uint32_t did = InvalidDID;
        if (members->Get(kRecordModel, named) && named.GetType() == PropertyType::UInt32 && named.GetUInt(did) &&
            did != InvalidDID)
            model = did;
    }
    if (model == InvalidDID) return false;
    // Must come before the scene id changes: DropPreview looks for the old entity in the scene
    // that GetScene names at that moment, and with the new id it would search the wrong scene and
    // leave the old entity behind.
    DropPreview();
    SetDataIDProperty(kScene, DataID(model));
    // A scene that could not load when the element named it (no scene world yet) is loaded
    // now; the element's hold on its scene id stands for the registry's reference.
    UIScene* scene = GetScene();
    // The comparison confirms that the property really took the id, since the hold on the scene
    // depends on it.
    if (scene == nullptr && GetSceneId() == model) scene = GetOrCreateUIScene(model);
    if (scene == nullptr || description == InvalidDID) return false;
    // The preview wears what the source wears and looks as it looks; its other properties
    // (place, target, movement) stay the source's own.
    PropertyCollection shown;
    for (std::uint32_t group : {kWornGroup, kLookGroup}) {
        Buffer<PropertyValue> values;
        properties.FindAll(group, values, false);
        for (const PropertyValue& value : values) shown.Set(value);
    }
    // Written after the two groups, so an extra value stands where a group holds the same
    // property.
    if (extra != nullptr)
        for (auto it = extra->GetMap().Begin(); it != extra->GetMap().End(); ++it) shown.Set(it->key, it->value);
    UISceneWorld& world = GetUISceneWorld();
    // The copy gets a local InstanceID of its own, so m_previewedId and m_shownSource differ and a
    // lookup by the source's id does not lead to the preview.
    UIEntityPort* entity = world.CreateEntity(description, shown, world.NewLocalInstanceID());
    if (entity == nullptr) return false;
    // A preview is drawn at its plain size unless the layout keeps the description's own; the
    // scale is only written when it is off (1, 1, 1), so its listeners hear nothing otherwise.
    bool keepScale = false;
    // An absent property counts as false, so the plain size is the default. An entity from a scene
    // world that does not use PreviewEntityPort keeps its scale.
    if (!GetBoolProperty(kKeepScale, keepScale) || !keepScale)
        if (auto* port = dynamic_cast<PreviewEntityPort*>(entity)) entityops::SetEntityScale(port->GetEntity(), Vec3{1.0f, 1.0f, 1.0f});
    // The entity stands at the identity of its scene: that is where the view starts and what
    // zooming and a reset measure from.
    m_viewPlacement.halfLife = kTransition;
    m_basePlacement = Position();
    m_viewPlacement.Set(m_basePlacement, world.Now());
    PropertyValue hidden(kHidden), flag(kPreviewFlag), noCollide(kNoCollide);
    hidden.SetBool(false);
    flag.SetBool(true);
    noCollide.SetBool(true);
    entity->SetProperty(hidden);
    entity->SetProperty(flag);
    entity->SetProperty(noCollide);
    const InstanceID id = entity->GetInstanceID();
    // The scene holds the entity from here on and hands it back when it drops it.
    if (!scene->CreateEntityObject(entity, Frame())) {
        // The scene did not take the entity, so it still belongs to this method and has to be
        // destroyed here.
        world.DestroyEntity(entity);
        return false;
    }
    // Set before the appearance is applied, because ApplyAppearance reaches the model's nodes
    // through this id.
    m_previewedId = id;
    m_shownSource = source;
    if (const PropertyCollection* members = MembersOf(appearance); members != nullptr && !members->IsEmpty())
        ApplyAppearance(*appearance);
    // Without bind an existing follow is left untouched, which RebuildFromSource relies on. With
    // bind and a source that is no longer live, the earlier follow ends as well.
    if (bind) {
        if (WorldEntity* followed = GetLiveEntityByInstanceID(source))
            FollowSource(*followed);
        else
            StopFollowingSource();
    }
    ++g_shown;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ModelPreviewElement: element 0x%08X shows the model of entity 0x%016llX (description 0x%08X)\n",
                     GetElementID(), static_cast<unsigned long long>(source), description);
    return true;
}

// The collected properties and the appearance record live on this stack frame; ShowModel uses them
// during the call and keeps no pointer to them. A failed read passes null, which skips the
// appearance step.
bool ModelPreviewElement::ShowEntity(WorldEntity* entity, const PropertyValue* record, bool bind)
{
    if (entity == nullptr || !PreviewsAllowed() || entity->GetDataID() == InvalidDID) return false;
    PropertyCollection properties;
    EntityProperties::CollectFirstSource(entity, properties);
    PropertyValue appearance;
    const bool hasAppearance = GetPreviewModelServices().ReadAppearanceRecord(entity, appearance);
    return ShowModel(entity->instanceID, entity->GetDataID(), hasAppearance ? &appearance : nullptr, properties,
                     nullptr, record, bind);
}

UIScene* ModelPreviewElement::GetScene() const
{
    // Only looks the scene up and does not load it; loading happens in ShowModel.
    return GetSceneId() != InvalidDID ? FindUIScene(GetSceneId()) : nullptr;
}

// Applies the record's own entries first, then those of its table, then the single value. Each
// part is optional, and a part that is missing or unreadable does not stop the next.
void ModelPreviewElement::ApplyAppearance(const PropertyValue& record)
{
    const PropertyCollection* members = record.GetSubCollection();
    if (members == nullptr) return;
    PropertyValue entries;
    if (members->Get(kAppearanceEntries, entries)) ApplyAppearanceEntries(entries);
    PropertyValue table;
    std::uint32_t tableId = InvalidDID;
    if (members->Get(kAppearanceTable, table) && table.GetUInt(tableId) && tableId != InvalidDID)
        if (DBProperties* object = GetDBObjectAs<DBProperties>(tableId)) {
            PropertyValue more;
            if (object->Get(kAppearanceEntries, more)) ApplyAppearanceEntries(more);
            // Gives back the reference taken by GetDBObjectAs, once the entries have been applied.
            object->Release();
        }
    PropertyValue value;
    std::uint32_t word = 0;
    // A value of zero means there is nothing to apply. m_requestedId is the id Refresh read from
    // the player, which need not be m_shownSource when ShowEntity was called directly.
    if (members->Get(kAppearanceValue, value) && ReadEnumeratedWord(value, word) && word != 0)
        GetPreviewModelServices().ApplyAppearanceValue(m_previewedId, m_requestedId, word);
}

void ModelPreviewElement::ApplyAppearanceEntries(const PropertyValue& entries)
{
    PreviewModelServices& services = GetPreviewModelServices();
    std::uint32_t count = 0;
    if (!entries.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, nameValue;
        StringInfo name;
        // A bad entry is skipped on its own, so the entries after it still apply. Within an entry
        // the elements come before the placement, and either may be absent.
        if (!entries.GetArrayElement(i, entry)) continue;
        const PropertyCollection* fields = entry.GetSubCollection();
        if (fields == nullptr || !fields->Get(kEntryNode, nameValue) || !nameValue.GetStringInfo(name)) continue;
        void* node = services.FindNode(m_previewedId, name.GetText(false));
        if (node == nullptr) continue;
        PropertyValue elements;
        std::uint32_t elementCount = 0;
        if (fields->Get(kEntryElements, elements) && elements.GetArraySize(elementCount))
            for (std::uint32_t e = 0; e < elementCount; ++e) {
                PropertyValue element;
                if (elements.GetArrayElement(e, element)) services.ApplyToNode(node, element);
            }
        PropertyValue placeValue;
        Position place;
        // A position that cannot be read leaves the node where it is.
        if (fields->Get(kEntryPlace, placeValue) && placeValue.GetType() == PropertyType::Position &&
            placeValue.GetPosition(place))
            services.PlaceNode(node, place.frame);
    }
}

void ModelPreviewElement::ShowAtSceneSlot(std::uint32_t index)
{
    UIScene* scene = GetScene();
    UIEntityPort* previewed = GetPreviewedEntity();
    // The scene's list can be shorter than the layout expects, so an index equal to its size or
    // above does nothing. A slot that is empty or holds something other than an entity is also
    // ignored.
    if (scene == nullptr || previewed == nullptr || index >= scene->GetObjects().size()) return;
    UISceneObject* slot = scene->GetObjects()[index];
    UISceneEntity* standing = slot != nullptr ? slot->AsEntity() : nullptr;
    if (standing == nullptr || standing->GetEntity() == nullptr) return;
    Position place;
    place.frame = slot->GetFrame();
    // The entity, its scene object and the view placement all have to agree. Without FocusOn the
    // next service step would put the entity back at the old view placement.
    previewed->PlaceAt(place.frame);
    if (UISceneObject* own = scene->FindObjectByInstanceID(m_previewedId)) own->SetFrame(place.frame);
    FocusOn(&place);
}

void ModelPreviewElement::FollowSource(WorldEntity& entity)
{
    // Ends any earlier follow first, so the element holds one subscription and one watch at a
    // time. m_boundSource is set last because it is what StopFollowingSource uses to undo both.
    StopFollowingSource();
    ECM_Physics::SubscribeToSource(AsNoticeEntity(&entity), ECM_Physics::kId_0000001F, this);
    GetPreviewModelServices().Watch(*this, entity.instanceID);
    m_boundSource = entity.instanceID;
}

void ModelPreviewElement::StopFollowingSource()
{
    // The invalid id marks that nothing is followed, which makes repeated calls harmless. If the
    // entity is already gone there is nothing to unsubscribe from, but the watch is still ended.
    if (m_boundSource == kInvalidEntityInstanceID) return;
    if (WorldEntity* followed = GetEntityByInstanceID(m_boundSource))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(followed), ECM_Physics::kId_0000001F, this);
    GetPreviewModelServices().Unwatch(*this);
    m_boundSource = kInvalidEntityInstanceID;
}

void ModelPreviewElement::OnSourceChanged(InstanceID source)
{
    // The first test is needed because an unbound element also holds the invalid id, and the
    // comparison alone would match it.
    if (source != kInvalidEntityInstanceID && source == m_boundSource) m_sourceChanged = true;
}

bool ModelPreviewElement::RebuildFromSource()
{
    // Cleared before building, so a failed rebuild is not tried again at each step, and a change
    // heard during the build stays flagged for the next one.
    m_sourceChanged = false;
    WorldEntity* source = m_boundSource != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(m_boundSource) : nullptr;
    if (source == nullptr) return false;
    // The new preview entity stands where the old one stood: the view keeps its turn and zoom.
    const TimedPosition kept = m_viewPlacement;
    // Passing no record keeps the scene the element has now, including one an earlier record
    // chose. ShowModel resets the view placement to the identity, hence the copy taken before and
    // put back after.
    if (!ShowEntity(source, nullptr, false)) return false;
    m_viewPlacement = kept;
    return true;
}

void ModelPreviewElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    if (entity != nullptr && entity->instanceID == m_boundSource) StopFollowingSource();
}

void ModelPreviewElement::DropPreview()
{
    // RemoveObject hands the object back to the caller, so it is deleted here, and the entity it
    // holds goes with it. The ids are cleared even when the scene is no longer found.
    if (UIScene* scene = GetScene(); scene != nullptr && m_previewedId != kInvalidEntityInstanceID)
        if (UISceneObject* object = scene->FindObjectByInstanceID(m_previewedId)) delete scene->RemoveObject(object);
    m_previewedId = kInvalidEntityInstanceID;
    m_shownSource = kInvalidEntityInstanceID;
}

// The layout's enum value is itself a property id: if it holds P, the player's property P is read
// for the InstanceID. When it is absent or zero, kWatchedPlayerProperty is read instead.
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
    // Coming back from the disabled state has to rebuild even for an unchanged id; the id
    // comparison alone would leave the fallback showing.
    if (m_disabled) {
        m_disabled = false;
        rebuild = true;
    }
    m_requestedId = WatchedEntityId();
    // Refresh runs at each service step, so this comparison is what keeps the entity from being
    // rebuilt every time.
    if (m_requestedId != m_lastAppliedId || rebuild) {
        DropPreview();
        StopHearingStillImage();
        StopFollowingSource();
        ShowFallback(true);
        // Recorded before the lookup, so an entity that is not found is not looked up again here
        // at each following step with the same id.
        m_lastAppliedId = m_requestedId;
        if (m_requestedId == kInvalidEntityInstanceID) return;
        WorldEntity* entity = GetEntityByInstanceID(m_requestedId);
        if (entity == nullptr) return;
        ShowEntity(entity);
        const DID still = StillImageOf(entity, kStillImage);
        if (still != InvalidDID) {
            // Comes after ShowEntity because ShowModel hides the fallback image; SetStillImage
            // shows it again with the entity's own picture.
            SetStillImage(still);
            // The pictured entity is followed as a bound one is: its going ends the watch, and the
            // render service hears of it.
            FollowSource(*entity);
            EntityProperties::AddListener(entity, kStillImage, this, false);
            m_stillSource = entity->instanceID;
        }
    }
    // The scene's camera: the default role, or the entity's value of the named property.
    WorldEntity* shown = m_requestedId != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_requestedId) : nullptr;
    // Example: with no named property the role is 0x1000001E; if the layout names P and the shown
    // entity holds the enum 5 in P, the role is 5. A value of another type keeps the default. The
    // same layout property also selects the watched entity in WatchedEntityId, but there P is read
    // from the player.
    std::uint32_t role = kDefaultCameraRole, named = 0;
    if (shown != nullptr && GetEnumProperty(kNamedPlayerProperty, named) && named != 0) {
        PropertyValue value(named);
        std::uint32_t word = 0;
        if (EntityProperties::Inq(shown, named, value) && value.GetType() == PropertyType::Enum && value.GetEnum(word))
            role = word;
    }
    if (shown != nullptr) SetEnumProperty(kCameraRole, role);
}

void ModelPreviewElement::SetStillImage(DID image)
{
    if (UIElement* fallback = FindDescendant(kFallbackImage)) {
        fallback->SetImage(image);
        fallback->SetVisible(true);
    }
}

void ModelPreviewElement::StopHearingStillImage()
{
    if (m_stillSource == kInvalidEntityInstanceID) return;
    // Removes all of this element's listeners on the entity, not just the one for the still image.
    // An entity that is gone needs no removal, only the id is cleared.
    if (WorldEntity* entity = GetEntityByInstanceID(m_stillSource)) EntityProperties::RemoveAllListeners(entity, this);
    m_stillSource = kInvalidEntityInstanceID;
}

void ModelPreviewElement::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    // There is no old value to pass, and OnPropertyChanged ignores that argument, so the new one
    // stands in for both.
    OnPropertyChanged(owner, value, value);
}

void ModelPreviewElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != kStillImage) return;
    // The entity's own image first; the changed value when the entity holds none.
    DID image = StillImageOf(static_cast<WorldEntity*>(owner), kStillImage);
    std::uint32_t given = InvalidDID;
    if (image == InvalidDID && newValue.GetUInt(given)) image = given;
    if (image != InvalidDID) SetStillImage(image);
}

UIEntityPort* ModelPreviewElement::FindPreviewedEntity(InstanceID id) const
{
    if (id == kInvalidEntityInstanceID) return nullptr;
    UIScene* scene = GetScene();
    // The id is searched among all objects of the scene and not compared with m_previewedId, so an
    // entity the scene placed itself can be found too.
    UISceneObject* object = scene != nullptr ? scene->FindObjectByInstanceID(id) : nullptr;
    UISceneEntity* entity = object != nullptr ? object->AsEntity() : nullptr;
    return entity != nullptr ? entity->GetEntity() : nullptr;
}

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
        // Writes straight to the existing preview without rebuilding it. Only values the player
        // holds are written; a property that the preview has and the player lacks stays as it is.
        for (const PropertyValue& value : values) EntityProperties::Set(previewed, value);
    }
}

WorldEntity* ModelPreviewElement::GetPreviewedWorldEntity() const
{
    // The cast gives null both for a missing preview and for an entity of another kind, so one
    // test covers the two.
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
    // Only the previewed entity is tested; the other one is passed to the script as given, null
    // included. NotifyScriptB works the same way.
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

bool ModelPreviewElement::AttachItem(WorldEntity* item, std::int32_t record)
{
    WorldEntity* previewed = GetPreviewedWorldEntity();
    if (item == nullptr || previewed == nullptr) return false;
    PropertyValue kindValue(kAttachKind);
    std::uint32_t kind = 0;
    // The item's own attachment kind wins, and the script is asked only when the item holds none
    // or it cannot be read.
    if (!EntityProperties::Inq(item, kAttachKind, kindValue) || !ReadEnumeratedWord(kindValue, kind))
        kind = InvokeScript_0170_0120(record);
    PropertyValue hidden(kHidden);
    hidden.SetBool(false);
    // Changes the item itself, not a copy, so it becomes visible wherever it is drawn.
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

bool ModelPreviewElement::TurnTo(float heading)
{
    if (GetPreviewedEntity() == nullptr) return false;
    const double now = GetUISceneWorld().Now();
    // Starts from the target and not from the current value, so a turn made during a zoom keeps
    // the zoom's destination. Calling it again with the same heading tells when the turn is done.
    Position target = m_viewPlacement.target;
    target.frame.SetHeading(Heading(heading));
    m_viewPlacement.SetTarget(target, now);
    return m_viewPlacement.reached;
}

void ModelPreviewElement::SetHeadingNow(float heading)
{
    if (GetPreviewedEntity() == nullptr) return;
    Position target = m_viewPlacement.target;
    target.frame.SetHeading(Heading(heading));
    m_viewPlacement.Set(target, GetUISceneWorld().Now());
}

// Backs off by the horizontal size alone; extent.z is not used. Example: extent (3, 4, z) gives r
// = 5, t = 0.5 gives d = 2.5, factors 0.6 and 0.8 give u = 1.5 and v = 2, and with h = 0.5 the
// offset is (-1.5, -2, -0.5). t is not clamped: above 1, d turns negative and the horizontal
// offset changes sign.
void ModelPreviewElement::Zoom(float t, float h)
{
    UIEntityPort* previewed = GetPreviewedEntity();
    Vec3 extent;
    float first = 0.0f, second = 0.0f;
    if (previewed == nullptr || !GetPreviewModelServices().MeasureModel(*previewed, extent, first, second)) return;
    const float r = std::sqrt(extent.x * extent.x + extent.y * extent.y);
    const float d = (1.0f - t) * r;
    const float u = d * first, v = d * second;
    // Measured from the base each time, so repeated zooms do not add up. The target also takes the
    // base's heading, so a turn has to be asked for again after a zoom.
    Position target = m_basePlacement;
    target.SetOffset(Vec3(-u, -v, -h));
    m_viewPlacement.SetTarget(target, GetUISceneWorld().Now());
}

void ModelPreviewElement::ResetView()
{
    // Goes back to the base's heading with a zero offset, which undoes both a turn and a zoom.
    Position base = m_basePlacement;
    base.SetOffset(Vec3(0.0f, 0.0f, 0.0f));
    m_viewPlacement.Set(base, GetUISceneWorld().Now());
}

std::uint32_t ModelPreviewElement::GetShownCount()
{
    return g_shown;
}
