// CullCamera: one library camera for one scene view, with the cell it stands in and the last
// frustum, parameters and camera-to-cell matrix handed over, so that the library hears only
// of changes (and, every ten seconds, a periodic parameters call). Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/render/cull/VisibilityCell.h"

class CullSystem;

class CullCamera final : public CullCounted {
public:
    static HRESULT Create(CullCamera*& out);
    bool Reset();

    void SetCell(VisibilityCell* cell);
    void SetCameraToCell(const Matrix4& matrix);
    // Viewport in pixels, frustum extent at the near plane, near and far distances.
    void SetView(std::uint32_t viewportWidth, std::uint32_t viewportHeight, float frustumWidth, float frustumHeight,
                 float nearDistance, float farDistance, bool orthographic, bool occlusionWanted);

    viskit::Camera* GetLibraryCamera() const { return m_camera; }
    VisibilityCell* GetCell() const { return m_cell; }
    const Matrix4& GetCameraToCell() const { return m_cameraToCell; }
    std::uint32_t LastFlags() const { return m_lastFlags; }
    float LastScale() const { return m_lastScale[0]; }

private:
    CullCamera() = default;
    ~CullCamera() override;

    viskit::Camera* m_camera = nullptr;
    VisibilityCell* m_cell = nullptr;
    std::uint32_t m_lastFlags = 0xFFFFFFFFu;
    std::uint32_t m_lastWidth = 0;
    std::uint32_t m_lastHeight = 0;
    float m_lastScale[2] = {1.0f, 1.0f};
    float m_lastFrustum[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // width, height, near, far
    Matrix4 m_cameraToCell = DefaultCullMatrix();
    double m_lastRefresh = 0.0;
};

// The clock SetView measures its ten seconds with (seconds; the client clock by default).
void SetCullCameraClock(double (*clock)());
