// LandscapeSceneObject: a block of terrain in a scene. Its flags come from the block's
// description word and its queries; it draws through the block.
#pragma once

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class LandscapeSceneObject : public SceneObject {
public:
    LandscapeSceneObject();
    ~LandscapeSceneObject() override;

    static LandscapeSceneObject* Create(LandscapeBlockPort* block, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    std::uint32_t GetBlendMode() const override;
    bool OwnerFlag(std::uint32_t number) const override;
    void PrepareToDraw(bool flag) override;
    void SetTint(float r, float g, float b, float a) override;
    void SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    void DrawForPass(std::uint32_t pass) override;
    bool DrawOccluder() override;
    const BoundingBox& GetLocalBounds() const override;
    void DrawSilhouette(const Vec3& viewPoint) override;
    void DrawDebug() override;
    bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour) override;

    // The level and draw mode of a block's placed records from the largest of their sizes;
    // only blocks whose owner's creation type classifies as 1 choose (others: level 0, mode 1).
    static void ChooseRecordLevel(const float* sizes, std::uint32_t count, bool classOne, std::uint32_t& level,
                                  std::uint32_t& mode);

    LandscapeBlockPort* block = nullptr;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    void GetTint(float (&rgba)[4]) const override
    {
        for (int i = 0; i < 4; ++i) rgba[i] = colour[i];
    }
    std::uint32_t drawParameters[2] = {0, 0};
    bool drawParameterFlag = false;
    // Whether the render settings allow the block's fade helper.
    static bool& FadeHelperAllowed();
};
