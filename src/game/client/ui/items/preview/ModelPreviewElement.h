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
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;
class UIEntityPort;
class WorldEntity;

// The entity services' check of one entity against another (no owner yet): asked with the
// previewed entity's id and the other's; the default answers nothing.
using PreviewEntityCheck = std::uint8_t (*)(InstanceID previewed, InstanceID other);
// Null restores the default.
void SetPreviewEntityCheck(PreviewEntityCheck check);

class ModelPreviewElement : public UIElement_Viewport, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000038;
    static constexpr PropertyID kWatchedPlayerProperty = 0x10005F25, kNamedPlayerProperty = 0x10000D15;
    static constexpr PropertyID kObeyPortraitOption = 0x100015C3, kKeepScale = 0x10004158;
    static constexpr PropertyID kRefreshA = 0x100007B9, kRefreshB = 0x100012B6, kAttachKind = 0x100027E7,
                                kModelScale = 827;
    static constexpr std::uint32_t kWornGroup = 0x10000092, kLookGroup = 0x45;
    static constexpr UIElementID kFallbackImage = 0x10000B5D;
    static constexpr PropertyID kStillImage = 0x672;
    static constexpr std::uint32_t kServiceKind = 7;
    static constexpr float kTransition = 0.15f;

    ModelPreviewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ModelPreviewElement() override;

    void ApplyProperty(const PropertyValue& value) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    // Builds the preview entity of a description with the source's worn and look properties
    // (groups 0x10000092 and 0x45) and then every extra property; false when the option keeps
    // previews off, the description is invalid or no entity results.
    bool ShowModel(InstanceID source, DID description, const PropertyCollection& properties,
                   const PropertyCollection* extra = nullptr);
    // The same from a world entity's own description and properties; nothing for null.
    bool ShowEntity(WorldEntity* entity);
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

    // The view moves towards the previewed entity's frame (a null entity does nothing).
    void FocusOn(const Position* position);
    // Turns the previewed entity to a heading in degrees; answers whether it is already there.
    bool TurnTo(float heading);
    void SetHeadingNow(float heading);
    // t = 0 views from the full extent distance, t = 1 from the reference point; h lowers the view.
    void Zoom(float t, float h);
    void ZoomTo(float t) { Zoom(t, 0.0f); }
    void ResetView();

    // What the render side knows of the shown model: its extent and two view factors.
    void SetModelMetrics(const Vec3& extent, float firstFactor, float secondFactor);
    void SetBasePlacement(const Position& base) { m_basePlacement = base; }
    TimedPosition& GetViewPlacement() { return m_viewPlacement; }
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

    InstanceID m_requestedId = kInvalidEntityInstanceID;
    InstanceID m_lastAppliedId = kInvalidEntityInstanceID;
    InstanceID m_previewedId = kInvalidEntityInstanceID;
    InstanceID m_shownSource = kInvalidEntityInstanceID;
    InstanceID m_stillSource = kInvalidEntityInstanceID;
    UIEntityPort* m_entity = nullptr;
    TimedPosition m_viewPlacement;
    Position m_basePlacement;
    Vec3 m_extent{0.0f, 0.0f, 0.0f};
    float m_viewFactors[2] = {1.0f, 1.0f};
    bool m_disabled = false;
};
