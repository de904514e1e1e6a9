// The overhead display's neighbours as the program has them: entities through the entity
// service and their property stores, the local player's options, the game scripts through their
// stubs, the gain and item texts through the string tables, and a scene over the world view's
// camera and the entities' physics boxes. The collision query between eye points is not wired
// yet: two valid positions count as in sight. Chat bubbles pass the chat panes' word filter and
// labels are capped by the floating text opacity setting; no notice object carries a ready-made
// floating text yet.
#pragma once

#include <map>
#include <memory>
#include <set>

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/overhead/OverheadDisplayServices.h"

// Holds no data of its own. Each answer is read at the time of the call, so two calls can differ
// if an entity or the camera moved in between.
class ProgramOverheadScene final : public OverheadScene {
public:
    bool HasValidPosition(InstanceID id) override;
    bool EntityBox(InstanceID id, bool headBox, Vec3& min, Vec3& max) override;
    bool Project(InstanceID id, const Vec3& point, float margin, float& x, float& y, float& depth) override;
    OverheadViewport Viewport() override;
    bool OverheadLabelScale(float& out) override;
    float CameraDistance(InstanceID id) override;
    bool ViewerOffset(const OverheadViewerSpot& spot, InstanceID id, Vec3& out) override;
    OverheadSightResult CastSight(InstanceID viewer, InstanceID target, bool fromCamera) override;
};

class ProgramOverheadDisplayServices final : public OverheadDisplayServices {
public:
    ProgramOverheadDisplayServices();
    ~ProgramOverheadDisplayServices() override;
    // The constructor gives out this object's address and the forwarders have a single owner, so a
    // copy could not take its place.
    ProgramOverheadDisplayServices(const ProgramOverheadDisplayServices&) = delete;
    ProgramOverheadDisplayServices& operator=(const ProgramOverheadDisplayServices&) = delete;

    InstanceID LocalPlayer() override;
    Entity* NoticeEntity(InstanceID id) override;
    InstanceID IdOfEntity(Entity* entity) override;
    // Live is narrower than known: NoticeEntity, SetBool and the watch methods also accept an
    // entity that is not live yet.
    bool IsLive(InstanceID id) override;
    void ListEntities(std::vector<InstanceID>& out) override;
    bool IsUsable(InstanceID id) override;
    bool IsOwnRoot(InstanceID id) override;
    bool HasVisual(InstanceID id) override;
    bool PhysicsFlag(InstanceID id) override;
    bool Bool(InstanceID id, PropertyID property, bool fallback) override;
    std::uint32_t Enum(InstanceID id, PropertyID property, std::uint32_t fallback) override;
    // Takes no fallback, unlike Bool and Enum: 0 means either no bit set or a value that could not
    // be read.
    std::uint32_t Bits(InstanceID id, PropertyID property) override;
    InstanceID Instance(InstanceID id, PropertyID property) override;
    bool HasValidDataId(InstanceID id, PropertyID property) override;
    std::uint32_t TypeFlags(InstanceID id) override;
    InstanceID TargetOf(InstanceID id) override;
    bool ShowsOverheadByType(InstanceID id) override;
    std::uint32_t RelationState(InstanceID id) override;
    std::uint32_t VitalsState(InstanceID id, bool& flagged) override;
    bool PlayerOptions(std::uint32_t& out) override;
    // True means the request was made. PlayerOptions keeps giving what the property store holds,
    // so a caller should wait for the change to show there.
    bool RequestPlayerOptions(std::uint32_t options) override;
    void SendOptionsToggled() override;
    std::u16string NamePrefix() override;
    UIElement* HoveredElement() override;
    bool ChatFilterOn() override;
    std::u16string FilterChat(const std::u16string& text) override;
    float MaxOverheadOpacity() override;
    bool OverheadsOnTop() override;
    bool LocalAccountCheck() override;
    bool ScriptShowsOverhead(InstanceID id) override;
    InstanceID ScriptRelatedEntity(InstanceID id) override;
    bool ScriptIsFellow(InstanceID player, InstanceID id) override;
    // Name and title are overwritten in either case; false says the script did not finish.
    bool ScriptNameAndTitle(InstanceID id, std::u16string& name, std::u16string& title, bool& flag) override;
    bool ScriptDisplayName(InstanceID id, std::u16string& name) override;
    bool ScriptViewerRanges(float& indoor, float& outdoor) override;
    void SetBool(InstanceID id, PropertyID property, bool value) override;
    bool Integer(InstanceID id, PropertyID property, std::int64_t& out) override;
    void ScriptGainProperties(std::vector<PropertyID>& out) override;
    bool GainText(std::uint32_t token, std::int64_t amount, std::u16string& out) override;
    bool ItemText(std::uint32_t token, const std::u16string& item, std::int64_t count, std::u16string& out) override;
    // The void pointers of the notice methods are cast without a check. NoticeText needs a
    // StringInfo, NoticeOverheadText an EntityTextRecord and ItemName a DataID; null is accepted
    // and returns false.
    bool NoticeText(const void* text, std::u16string& out) override;
    bool NoticeOverheadText(const void* object, OverheadText& out) override;
    bool ItemName(const void* item, std::u16string& out) override;
    double FrameTime() override;
    double GameTime() override;
    OverheadViewerSpot ViewerSpot(InstanceID player) override;
    // The scene is a member, so the reference lasts as long as this object.
    OverheadScene& Scene() override { return m_scene; }
    void EntityClick(InstanceID id, std::uintptr_t action) override;
    float HoverRange() override;
    float DistanceToPlayer(InstanceID id) override;
    void ScriptHoverBegin(InstanceID id, bool outOfRange) override;
    void ScriptHoverRange(bool outOfRange) override;
    void ScriptHoverEnd(InstanceID id) override;
    // Watching adds up over calls for the same sink and entity. StopWatching ends it for one
    // entity, StopWatchingProperties for some properties of it, and StopWatchingAll for everything
    // the sink asked for.
    void WatchProperties(OverheadPropertySink* sink, InstanceID id, const std::vector<PropertyID>& properties) override;
    void StopWatching(OverheadPropertySink* sink, InstanceID id) override;
    // To be called before a sink is destroyed, since its forwarder keeps a plain pointer to it.
    void StopWatchingAll(OverheadPropertySink* sink) override;
    void StopWatchingProperties(OverheadPropertySink* sink, InstanceID id,
                                const std::vector<PropertyID>& properties) override;

private:
    // One observer per sink, so a change reaches the handler that asked for it.
    class Forwarder final : public PropertyObserver {
    public:
        explicit Forwarder(OverheadPropertySink* sink) : m_sink(sink) {}
        // All three events end in the same call, so a sink cannot tell a removed property from a
        // changed one without reading it.
        void OnPropertyAdded(void* owner, const PropertyValue& value) override { Forward(owner, value); }
        void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
        {
            Forward(owner, value);
        }
        void OnPropertyRemoved(void* owner, const PropertyValue& value) override { Forward(owner, value); }
        // Ids given to WatchProperties and not yet to StopWatching. An entity may disappear while
        // its id is still in here, so each one is looked up again before use.
        std::set<InstanceID> watched;

    private:
        void Forward(void* owner, const PropertyValue& value);
        // Not owned, and used without a null test; WatchProperties turns a null sink away before a
        // forwarder is made.
        OverheadPropertySink* m_sink;
    };

    ProgramOverheadScene m_scene;
    // Keyed by the sink's address. Entities hold the plain address of a Forwarder as their
    // listener, so an entry may be erased only after its listeners have been removed.
    std::map<OverheadPropertySink*, std::unique_ptr<Forwarder>> m_forwarders;
};
