// ParticleSystemHandle: what effect owners hold instead of a particle system — one reference
// to a system of either kind, the effect's position with the anchor that follows it across
// cells, scale, colour and an optional scene node. Handles live in the process-wide handle
// list, which the scene sweeps every frame to delete those whose systems have finished.
// ParticleCreationRequest is the object that asked for a handle and receives it.
//
// Removal from the list moves the last entry into the hole, so sweeps re-examine the slot
// they just emptied. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/object/Interface.h"
#include "engine/shared/position/Position.h"

class ParticleSystem;
class Scene;

// The scene-graph node a handle may be attached to.
class ParticleSceneNode {
public:
    virtual ~ParticleSceneNode() = default;
    virtual Scene* GetScene() const = 0;
    // Copies the matrix and marks the node and its children dirty.
    virtual void SetTransform(const float* matrix) = 0;
    virtual void MarkDirty() = 0;
    virtual void RemoveFromScene() = 0;
    // Whether the node was found visible in the current view.
    virtual bool IsVisibleInCurrentView() const = 0;
};

class ParticleSystemHandle {
public:
    ParticleSystemHandle() = default;
    ParticleSystemHandle(const ParticleSystemHandle&) = delete;
    ParticleSystemHandle& operator=(const ParticleSystemHandle&) = delete;
    ~ParticleSystemHandle() { Destroy(); }

    void SetScale(const std::array<float, 3>& s) { scale = s; }
    // Null: the system forgets its tracked placements. Otherwise the system joins the node's scene.
    void SetSceneNode(ParticleSceneNode* n);
    void GetTransform(float* matrix) const;
    void SetNodeTransform(const float* matrix);
    void SetPosition(const Position& position);
    // Releases the system.
    void Destroy();

    std::uintptr_t creationTicket = 0;
    ParticleSystem* system = nullptr;
    bool anchorSet = false;
    Position anchor;
    Position current;
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    ParticleSceneNode* node = nullptr;
};

// The process-wide handle list.
std::vector<ParticleSystemHandle*>& GetParticleHandleList();
// Appends a handle holding one reference to system (the creation path of the effects code).
ParticleSystemHandle* CreateParticleSystemHandle(ParticleSystem* system, std::uintptr_t ticket);
void DestroyEffectHandle(std::size_t index);
void DestroyEffectHandlesOfScene(const Scene* scene);
// Destroys every handle whose system stopped more than 6 s ago or whose emitters are done.
void DestroyFinishedEffectHandles(double now);

// The scene's per-frame particle work: the materials of systems drawn this frame, then the
// sweep of finished handles.
void ParticleFrameStep(std::uint32_t frameCounter, double now);
// Shutdown: destroys every handle (releasing its system) and empties the registries.
void ShutdownParticleRegistries();

class ParticleCreationRequest : public IUnknown {
public:
    // {6EE409BE-7C04-4A8F-BF49-89C90D7B17EE}
    static constexpr IID InterfaceId = MakeGuid(0x6EE409BE, 0x7C04, 0x4A8F, 0xBF49, 0x89C90D7B17EEull);

    ParticleCreationRequest() = default;
    // The two identifiers resolve to the request; a miss leaves out untouched.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;
    // Keeps the handle while the request is wanted; otherwise destroys it.
    void OnCreated(ParticleSystemHandle* handle);

    bool done = false;
    bool abandoned = false;
    ParticleSystemHandle* handle = nullptr;

protected:
    ~ParticleCreationRequest() override = default;

private:
    std::uint32_t m_references = 1;
};
