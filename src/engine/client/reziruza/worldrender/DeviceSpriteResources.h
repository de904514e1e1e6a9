// DeviceSpriteResources: the distant sprite painter's materials, buffers and draws over the
// program's render device. The base materials are the landscape's mapped materials (DID map
// 15, data type 81); an instance is a material instance of its base with the atlas textures on
// stages 3000 and 3011; the sprite constants go to the device's distant sprite configuration
// constant; batches are drawn from their vertex buffers at the painter's offset from the
// render origin, as point sprites or as indexed quads, once per pass of their material.
//
// Guarantees: every material handed out is released through ReleaseMaterial (instances and
// bases alike); without a current device nothing is drawn and the device answers are those of
// no device (class 0, no point sprites). Main thread only.
#pragma once

#include <array>

#include "engine/client/reziruza/worldrender/DistantSpritePainter.h"

class DeviceSpriteResources final : public DistantSpriteResources {
public:
    std::uint32_t GetHardwareClass() override;
    bool SupportsPointSprites() override;
    void* LoadBaseMaterial(std::uint32_t key) override;
    void ReleaseMaterial(void* material) override;
    void* CreateMaterialInstance(void* base, const DistantSpriteTexture* first,
                                 const DistantSpriteTexture* second) override;
    bool IsMaterialReady(void* material) override;
    float GetScreenHeight() override;
    float GetVerticalFieldOfView() override;
    void SetWorldOffset(const Vec3& offset) override;
    void SetSpriteConstants(float spriteScale, float sizeFactor, float cellWidth, float cellHeight) override;
    void DrawPoints(VertexBuffer& vertices, std::uint32_t count, void* material) override;
    void DrawQuads(VertexBuffer& vertices, IndexBuffer& indices, std::uint32_t count, void* material) override;

    void SetVerticalFieldOfView(float radians) override
    {
        if (radians > 0.0f) m_fieldOfView = radians;
    }
    // The constants of the last batch (sprite scale, size factor, cell width and height).
    const std::array<float, 4>& GetSpriteConstants() const { return m_constants; }
    std::uint32_t GetDrawCount() const { return m_draws; }

private:
    float m_fieldOfView = 65.0f * 0.017453292f;
    std::array<float, 4> m_constants{};
    Vec3 m_offset;
    std::uint32_t m_draws = 0;
};
