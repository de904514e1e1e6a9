// CellSceneObject: an interior environment cell in a scene. Its flags come from the cell's
// description; it fades linearly with distance and draws the cell geometry at the level the
// geometry chose.
#pragma once

#include "core/object/Interface.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class CellSceneObject : public SceneObject {
public:
    CellSceneObject();
    ~CellSceneObject() override;

    static CellSceneObject* Create(EnvironmentCellPort* cell, std::uint32_t flags);

    bool Initialize() override;
    void AttachToScene(Scene* scene, bool flag) override;
    void DetachFromScene() override;
    void GetPosition(Position& out) const override;
    const Position* GetPositionPointer() const override;
    void UpdateTransform(const CellLocation& renderOrigin) override;
    void UpdateTransformForced(const CellLocation& renderOrigin) override;
    void UpdateFade() override;
    // The fade, and the level the preparation chooses by it, follow the distance itself.
    DistanceReading ReadsViewDistance() const override { return DistanceReading::Value; }
    std::uint32_t OwnerFlags(std::uint32_t wanted) const override;
    void PrepareToDraw(bool flag) override;
    void SetTint(float r, float g, float b, float a) override;
    void SetDrawParameters(std::uint32_t a, std::uint32_t b, std::uint32_t c) override;
    void Draw(std::uint32_t lightingCode, std::uint32_t pass) override;
    void DrawForPass(std::uint32_t pass) override;
    bool DrawOccluder() override;
    const BoundingBox& GetLocalBounds() const override { return bounds; }
    void DrawSilhouette(const Vec3& viewPoint) override;
    void DrawDebug() override;
    bool CollectShadowVolumes(const Vec3& lightPosition, float range, const float* colour) override;
    bool GetShadowCasterMeshes(Buffer<const ShadowEdgeMeshView*>& meshes, Vec3& scale, float& reach) const override;
    bool GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const override;
    bool PickMesh(const Ray& ray, float& fraction, std::uint32_t& part) override;
    void ProjectVertices(const BoundingBox& box, const Position& position, Buffer<float>& vertices) override;

    EnvironmentCellPort* cell = nullptr;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    void GetTint(float (&rgba)[4]) const override
    {
        for (int i = 0; i < 4; ++i) rgba[i] = colour[i];
    }
    std::uint32_t drawParameters[2] = {0, 0};
    BoundingBox bounds;
    bool drawParameterFlag = false;
    float fade = 1.0f;
    std::int32_t levels[2] = {0, 0};

    // The cell's second interface: asked for a script-run callback, the persistence interface
    // or the base interface, it answers with itself. It lives as long as the cell object and
    // counts no references.
    class SecondInterface final : public IUnknown {
    public:
        // {3319E4BF-E77D-40E3-A14C-B859CA7F4FC8}
        static constexpr IID kScriptRunCallbackId =
            MakeGuid(0x3319E4BF, 0xE77D, 0x40E3, 0xA14C, 0xB859CA7F4FC8ull);
        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return 1; }
        std::uint32_t Release() override { return 1; }
    };
    IUnknown& GetSecondInterface() { return m_second; }

private:
    SecondInterface m_second;
};
