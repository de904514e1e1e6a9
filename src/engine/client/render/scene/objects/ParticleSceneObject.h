// ParticleSceneObject: a particle system in a scene, bounded by the system's box (a 5-unit
// cube when the system has none) and faded with its parent where the system asks for it.
#pragma once

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class ParticleSceneObject : public SceneObject {
public:
    ParticleSceneObject();
    ~ParticleSceneObject() override;

    // Adds flag 0x800 to the given flags.
    static ParticleSceneObject* Create(ParticleSystemPort* system, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    void PrepareToDraw(bool flag) override;
    // Prepared every frame, and faded by nothing the camera's distance decides.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::None; }
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }
    bool GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const override;

    ParticleSystemPort* system = nullptr;
    BoundingBox bounds{Vec3{0.0f, 0.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f}};
    float fade = 1.0f;
    float opacity = 1.0f;
};

// The global frame counter handed to particle draws.
std::uint32_t& SceneParticleFrameCounter();
