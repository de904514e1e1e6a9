// PathDisplayLink: the game sub-component of an entity that carries paths (script classes 3725
// and 4026), linking its path properties with the path render object its render component
// attaches.
//
// The render object gets the converted path list with the selected index, follows every
// path-advance event appended to the entity's event list (the points named by the event move
// from the entity's path to the render object), mirrors the visibility flag, and shows a path
// up to a progress on request (game callback 0x1000000C). Only events appended beyond the old
// list's length count, so re-sending a list of the same length moves nothing.
//
// The entity's notice 0x100004A5 hands the paths again. At the entity's construction the link
// asks its render component for a path render object (link type 256) and joins the component's
// links, so it hears when that object is attached and detached. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/entity/component/render/PathRenderObject.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

// {2F1E21D1-DD67-4C66-8389-6F008F916E3B}
inline constexpr CLSID CLSID_PathDisplayLink = MakeGuid(0x2F1E21D1, 0xDD67, 0x4C66, 0x8389, 0x6F008F916E3Bull);
inline constexpr std::uint32_t kPathProgressCallback = 0x1000000C;
// One applied path-advance event.
struct PathAdvance {
    ConvertedPath path;
    std::uint32_t option = 0;
    bool hasLabel = false;
    StringInfo label;
};

// The path list (0x100055C5) into paths, one per bag; false when it is no list or any bag fails
// (the others are still converted).
bool ConvertPathList(const PropertyValue& list, std::vector<ConvertedPath>& paths);
// The events of newEvents beyond oldEvents' count applied to the path list: the points they
// name move out of the list's records into the advances (one per event that matched a path).
// The list is changed in place.
void ApplyPathAdvanceEvents(const PropertyValue& oldEvents, const PropertyValue& newEvents, PropertyValue& pathList,
                            std::vector<PathAdvance>& advances);
// The first trunc(progress × n) points of the path with the id; false when no record has it.
bool BuildPathAtProgress(const PropertyValue& pathList, DID pathId, float progress, ConvertedPath& out);

struct PathProgressRequest {
    DID pathId = InvalidDID;
    float progress = 1.0f;
    std::uint32_t mode = 0;
};
// False for a missing or invalid path id, a progress outside [0, 1] or a missing or zero mode.
bool ReadPathProgressRequest(const PropertyCollection& request, PathProgressRequest& out);

class PathDisplayLink final : public EntityComponentBase, public PropertyObserver, public ECM_Game40 {
public:
    PathDisplayLink() = default;

    const GUID* GetClassID() override { return &CLSID_PathDisplayLink; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return 0; }
    void SetEntity(WorldEntity* entity) override;
    void ClearEntity(WorldEntity* entity) override;
    // Asks the render component for a path render object and joins its links (attaching at once
    // when the object is there already); subscribes to the entity's notices 0x100004A5 (the paths
    // changed) and 0x100004DF.
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void RecvNotice_100004A5(Entity* about) override { OnPathsChanged(reinterpret_cast<WorldEntity*>(about)); }
    void RecvNotice_100004DF(Entity*) override {}

    // Ignored unless the object is there and of link type 256.
    void AttachRenderObject(PathRenderTarget* target);
    void DetachRenderObject() { m_target = nullptr; }
    PathRenderTarget* GetRenderObject() const noexcept { return m_target; }
    // Game notice 0x100004A5 about the entity: the paths are handed again.
    void OnPathsChanged(WorldEntity* about);

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Shows the entity's path as the request asks; flags loses bit 0x8 when the request is sound.
    static bool ShowPathProgress(WorldEntity* entity, const PropertyCollection& request, void* scriptObject,
                                 std::uint32_t& flags);

    // The id under which the link joins the render component's links.
    static constexpr std::uint32_t kRenderLinkId = kPathRenderLinkType;

private:
    // What the render component tells: its render object came and went.
    class RenderLink final : public RenderAttachListener {
    public:
        explicit RenderLink(PathDisplayLink& owner) : m_owner(owner) {}
        void OnRenderObjectAttached(RenderObjectLink& object) override
        {
            m_owner.AttachRenderObject(dynamic_cast<PathRenderTarget*>(&object));
        }
        void OnRenderObjectDetached() override { m_owner.DetachRenderObject(); }

    private:
        PathDisplayLink& m_owner;
    };

    ~PathDisplayLink() override = default;
    // False when the paths do not read or convert (nothing is handed then).
    bool HandPaths();
    void ApplyEvents(const PropertyValue& oldEvents, const PropertyValue& newEvents, bool display);
    bool Show(const PathProgressRequest& request, void* scriptObject);

    PathRenderTarget* m_target = nullptr;
    RenderLink m_renderLink{*this};
};

// Files the sub-component maker with the managed game component and callback 0x1000000C.
void RegisterPathDisplayLink();
