// ModelPreviewElement (0x10000038): a world entity drawn in a small scene of its own, turned
// and zoomed from a placement that moves smoothly towards its target. By default it previews
// the entity whose InstanceID the local player holds in 0x10005F25 (a layout may name another
// property of the player through 0x10000D15); the preview entity is built from that entity's
// description and properties by the installed UI scene world and dropped when the element
// previews something else or goes away. While the layout asks it to obey
// "Render.EnablePortraits" and that option is off, only the still image shows. Main thread.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;
class UIEntityPort;
class UIScene;
class WorldEntity;

class ModelPreviewElement;
class RefWString;

// What a preview uses of the render side's model of its entity and of the entity service's
// change watch (the program installs EntityPreviewModelServices): the appearance record an entity carries, the named nodes of the
// previewed model and what an appearance entry does to them, the model's measure a zoom backs
// off by, and the watch that tells an
// element that an entity it follows changed (the element refreshes). The default reads no
// records, finds no nodes and watches nothing.
class PreviewModelServices {
public:
    virtual ~PreviewModelServices() = default;
    virtual bool ReadAppearanceRecord(WorldEntity* entity, PropertyValue& out)
    {
        (void)entity, (void)out;
        return false;
    }
    // The node of the previewed model a name stands for; null when it has none.
    virtual void* FindNode(InstanceID previewed, const RefWString& name)
    {
        (void)previewed, (void)name;
        return nullptr;
    }
    virtual void ApplyToNode(void* node, const PropertyValue& element) { (void)node, (void)element; }
    virtual void PlaceNode(void* node, const Frame& frame) { (void)node, (void)frame; }
    // An appearance value for the entity the element asked for, on the previewed model.
    virtual void ApplyAppearanceValue(InstanceID previewed, InstanceID requested, std::uint32_t value)
    {
        (void)previewed, (void)requested, (void)value;
    }
    // The previewed model's extent and its two view factors, which a zoom backs off by; false
    // when the model cannot be measured (the zoom then leaves the view where it is).
    virtual bool MeasureModel(UIEntityPort& previewed, Vec3& extent, float& firstFactor, float& secondFactor)
    {
        (void)previewed;
        extent = Vec3();
        firstFactor = secondFactor = 0.0f;
        return false;
    }
    virtual void Watch(ModelPreviewElement& element, InstanceID entity) { (void)element, (void)entity; }
    virtual void Unwatch(ModelPreviewElement& element) { (void)element; }
};
PreviewModelServices& GetPreviewModelServices();
// Null restores the default.
void SetPreviewModelServices(PreviewModelServices* services);

// The entity services' check of one entity against another (no owner yet): asked with the
// previewed entity's id and the other's; the default answers nothing.
using PreviewEntityCheck = std::uint8_t (*)(InstanceID previewed, InstanceID other);
// Null restores the default.
void SetPreviewEntityCheck(PreviewEntityCheck check);
bool PreviewEntityCheckIsBuiltIn();

class ModelPreviewElement : public UIElement_Viewport, public PropertyObserver, public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000038;
    static constexpr PropertyID kWatchedPlayerProperty = 0x10005F25, kNamedPlayerProperty = 0x10000D15;
    static constexpr PropertyID kObeyPortraitOption = 0x100015C3, kKeepScale = 0x10004158;
    static constexpr PropertyID kRefreshA = 0x100007B9, kRefreshB = 0x100012B6, kAttachKind = 0x100027E7,
                                kModelScale = 827;
    static constexpr std::uint32_t kWornGroup = 0x10000092, kLookGroup = 0x45;
    static constexpr UIElementID kFallbackImage = 0x10000B5D;
    static constexpr PropertyID kStillImage = 0x672;
    // The view's camera role (the viewport's 762): the default one, or the value the entity
    // holds in the property the layout names.
    static constexpr PropertyID kCameraRole = 0x2FA;
    static constexpr std::uint32_t kDefaultCameraRole = 0x1000001E;
    static constexpr std::uint32_t kServiceKind = 7;
    // The record's model (a scene description), the appearance record's entries, its table of
    // entries (a property collection object), its value, and an entry's node name, elements
    // and node position.
    static constexpr PropertyID kRecordModel = 0x365, kAppearanceEntries = 0x49E, kAppearanceTable = 0x589,
                                kAppearanceValue = 0x194, kEntryNode = 0x354, kEntryElements = 0x4B,
                                kEntryPlace = 0x627;
    static constexpr float kTransition = 0.15f;

    ModelPreviewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ModelPreviewElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    // The view draws straight onto the screen, so it is also hidden while its parent is not shown
    // on screen; one hidden for that shows again at the service step after the parent shows
    // (showing a parent reaches only its visible children). Visibility is set only on a change.
    void SetVisibleFromState(bool hidden) override;
    void SetVisible(bool visible) override;
    bool IsHiddenWithParent() const { return m_hiddenWithParent; }

    // Builds the preview entity of a description with the source's worn and look properties
    // (groups 0x10000092 and 0x45) and then every extra property, in the scene of the model
    // (the element's scene, or the record's model 0x365, which becomes the element's scene);
    // applies the appearance record when it has members; with `bind` follows the source entity.
    // False when the option keeps previews off, there is no model, scene or description, or no
    // entity results.
    bool ShowModel(InstanceID source, DID description, const PropertyValue* appearance,
                   const PropertyCollection& properties, const PropertyCollection* extra, const PropertyValue* record,
                   bool bind);
    bool ShowModel(InstanceID source, DID description, const PropertyCollection& properties,
                   const PropertyCollection* extra = nullptr)
    {
        return ShowModel(source, description, nullptr, properties, extra, nullptr, false);
    }
    // The same from a world entity's own description, properties and appearance; nothing for null.
    bool ShowEntity(WorldEntity* entity, const PropertyValue* record = nullptr, bool bind = false);
    // An appearance record (entries naming model nodes, a table of more, a value) on the previewed
    // model; entries whose node the model lacks are skipped.
    void ApplyAppearance(const PropertyValue& record);
    // Moves the previewed entity to where the scene's object of that index stands and looks there.
    void ShowAtSceneSlot(std::uint32_t index);
    // The scene the element shows (its scene property); null when none is loaded.
    UIScene* GetScene() const;
    // The source entity left the world: it is followed no longer.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // Drops the preview entity (the view shows nothing).
    void DropPreview();
    // Follows the watched player property: rebuilds the preview when the entity changed. An
    // entity with a still image (0x672) shows it in the fallback image and is heard for it.
    void Refresh();
    // The watched entity's still image changed.
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    InstanceID GetStillImageSource() const { return m_stillSource; }

    // The preview entity of an InstanceID; null for the invalid one or any other.
    UIEntityPort* FindPreviewedEntity(InstanceID id) const;
    UIEntityPort* GetPreviewedEntity() const { return FindPreviewedEntity(m_previewedId); }
    // The world entity behind the preview, when the scene world built one; null otherwise.
    WorldEntity* GetPreviewedWorldEntity() const;

    // The preview wears what the player wears: the player's values of the worn and look groups.
    void CopyPlayerProperties();
    // The previewed entity's scripts hear that it wears (A) or takes off (B) another entity;
    // false without a previewed entity.
    bool NotifyScriptA(WorldEntity* other);
    bool NotifyScriptB(WorldEntity* other);
    // Hangs an item entity on the previewed entity (a held item), at the attachment kind the
    // item names (0x100027E7) or the scripts give for its record; false without either entity.
    bool AttachItem(WorldEntity* item, std::int32_t record);
    // The previewed entity is checked against the other; true once asked (the check's own
    // answer is not used), false for a null entity or without a previewed entity.
    bool TestAgainst(WorldEntity* other);
    InstanceID GetPreviewedId() const { return m_previewedId; }
    InstanceID GetShownSource() const { return m_shownSource; }
    // The source the element follows for changes (the bind flag); invalid when none.
    InstanceID GetBoundSource() const { return m_boundSource; }
    // The watch heard the bound source change: the preview is built again from it at the next
    // service step (a burst of changes rebuilds once). Another entity's change is ignored.
    void OnSourceChanged(InstanceID source);
    bool IsRebuildPending() const { return m_sourceChanged; }
    // Builds the preview again from the bound source, keeping the bind; false without one.
    bool RebuildFromSource();

    // The view moves towards the previewed entity's frame (a null entity does nothing).
    void FocusOn(const Position* position);
    // Turns the previewed entity to a heading in degrees; answers whether it is already there.
    bool TurnTo(float heading);
    void SetHeadingNow(float heading);
    // t = 0 views from the full extent distance of the previewed model (as the preview services
    // measure it), t = 1 from the reference point; h lowers the view. Nothing for a model that
    // cannot be measured.
    void Zoom(float t, float h);
    void ZoomTo(float t) { Zoom(t, 0.0f); }
    void ResetView();

    TimedPosition& GetViewPlacement() { return m_viewPlacement; }
    // The reference placement of the view: where the previewed entity stood when it was shown.
    const Position& GetBasePlacement() const { return m_basePlacement; }
    bool IsDisabled() const { return m_disabled; }

    // Preview entities all elements made (the program's run reports it).
    static std::uint32_t GetShownCount();

private:
    bool PreviewsAllowed() const;
    void SetStillImage(DID image);
    void StopHearingStillImage();
    void ShowFallback(bool shown);
    InstanceID WatchedEntityId() const;
    void ApplyAppearanceEntries(const PropertyValue& entries);
    void FollowSource(WorldEntity& entity);
    void StopFollowingSource();

    InstanceID m_requestedId = kInvalidEntityInstanceID;
    InstanceID m_lastAppliedId = kInvalidEntityInstanceID;
    InstanceID m_previewedId = kInvalidEntityInstanceID;
    InstanceID m_shownSource = kInvalidEntityInstanceID;
    InstanceID m_stillSource = kInvalidEntityInstanceID;
    InstanceID m_boundSource = kInvalidEntityInstanceID;
    TimedPosition m_viewPlacement;
    Position m_basePlacement;
    bool m_disabled = false;
    bool m_sourceChanged = false;
    bool m_hiddenWithParent = false;
};
