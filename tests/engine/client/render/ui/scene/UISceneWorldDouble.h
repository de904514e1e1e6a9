// A UI scene world whose entities, lights, cameras and render scene record what happens to
// them; the scene render records its parameters and runs the scene's after-drawing step.
#pragma once

#include <string>
#include <vector>

#include "engine/client/render/ui/scene/UIScene.h"

namespace uiscenetest {

// Install it with SetUISceneWorld before making scenes. The create calls return new ports that the
// receiver has to free, and entities and render scenes keep a reference back to this object, so it
// must outlive them. Tests set some fields to steer its answers and read the others as counters
// and logs in call order.
class WorldDouble final : public UISceneWorld {
public:
    class Entity final : public UIEntityPort {
    public:
        Entity(WorldDouble& world, InstanceID id) : m_world(world), m_id(id) {}
        // Counts a freed port whichever way it went, through its owner or through ForgetEntity.
        ~Entity() override { ++m_world.entitiesGone; }
        InstanceID GetInstanceID() const override { return m_id; }
        void PlaceAt(const Frame& frame) override { placed = frame; }
        void SetFlag(std::uint32_t flag) override { flags |= flag; }
        bool SetProperty(const PropertyValue&) override { return true; }
        // The port doubles as its own render object, since only the pointer's identity is
        // recorded.
        void* GetRenderObject() override { return this; }
        Frame placed;
        std::uint32_t flags = 0;

    private:
        WorldDouble& m_world;
        InstanceID m_id;
    };
    class Light final : public UILightPort {
    public:
        void ApplyProperties(const PropertyCollection&) override {}
        void SetPosition(const Vec3& origin) override { position = origin; }
        bool SetProperty(const PropertyValue&) override { return true; }
        Vec3 position;
    };
    class Camera final : public UICameraPort {
    public:
        void ApplyProperties(const PropertyCollection&) override {}
        void SetTransform(const Frame&) override {}
        bool SetProperty(const PropertyValue&) override { return false; }
    };
    class Scene final : public UIRenderScenePort {
    public:
        explicit Scene(WorldDouble& world) : m_world(world) {}
        void AddObject(void* o, std::uint32_t kind, std::uint32_t) override { m_world.members.push_back({o, kind}); }
        // Only counts. The entry in members stays, so that list is a history of additions and not
        // the current content.
        void RemoveObject(void* o) override { ++m_world.removals, (void)o; }
        // Takes no notice of its first two arguments and replaces the output with the list the
        // test prepared, which leaves the filtering to the caller.
        void Gather(const std::array<std::uint32_t, 4>&, std::uint8_t,
                    std::vector<std::pair<std::uint32_t, InstanceID>>& out) override
        {
            out = m_world.gathered;
        }

    private:
        WorldDouble& m_world;
    };

    UIEntityPort* CreateEntity(DID, const PropertyCollection&, InstanceID id) override { return new Entity(*this, id); }
    // Deletes the port, so entitiesGone rises together with entitiesForgotten and the pointer is
    // dead afterwards.
    void ForgetEntity(UIEntityPort* entity) override
    {
        ++entitiesForgotten;
        delete entity;
    }
    void WatchEntity(UIScene&, InstanceID id, bool watch) override { watches.push_back({id, watch}); }
    UILightPort* CreateLight() override { return new Light(); }
    UICameraPort* CreateCamera() override { return new Camera(); }
    UIRenderScenePort* CreateRenderScene() override { return new Scene(*this); }
    std::int32_t RoleOfName(const RefString& name) override
    {
        // Two names have a role; any other gets 0, which the scene treats as no role.
        if (name == RefString("Camera")) return 5;
        if (name == RefString("Hero")) return 6;
        return 0;
    }
    double Now() override { return now; }
    // Copies the parameters into the log, then runs AfterDrawing; without that call a waiting pick
    // query would get no answer.
    void RenderScene(UIRenderScenePort&, UICameraPort&, const UISceneRenderParams& params, UIScene& scene) override
    {
        renders.push_back(params);
        scene.AfterDrawing();
    }

    void BeginSceneRender(bool full) override { brackets.push_back(full ? "begin full" : "begin"); }
    void EndSceneRender() override { brackets.push_back("end"); }
    bool ShadowsAvailable() override { return shadowsAvailable; }
    bool WorldShadowsAllowed() override { return worldShadows; }

    // The clock moves only when a test changes it, so glide positions can be worked out by hand.
    double now = 10.0;
    bool shadowsAvailable = false;
    bool worldShadows = false;
    int entitiesGone = 0;
    int entitiesForgotten = 0; // freed without being handed back
    int removals = 0;
    std::vector<std::pair<void*, std::uint32_t>> members;
    std::vector<std::pair<InstanceID, bool>> watches;
    std::vector<std::pair<std::uint32_t, InstanceID>> gathered;
    std::vector<UISceneRenderParams> renders;
    std::vector<std::string> brackets;
};

} // namespace uiscenetest
