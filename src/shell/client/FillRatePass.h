// The full-screen pass the fill-rate measurement draws: the benchmark material (mapped key 45 of
// the material map) over a quad that covers the whole target, with identity world and view
// transforms. The shell installs it while the shared render objects are set up around the
// measurement, so the measurement has nothing to draw at any other time.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/MachineMeasurement.h"
#include "engine/client/render/core/MaterialPorts.h"

class FillRatePass final : public FullScreenPass {
public:
    static constexpr std::uint32_t kBenchmarkMaterialKey = 45;

    FillRatePass();
    ~FillRatePass() override;

    // False when the material is missing, is not a material, or has no layer to draw.
    bool Prepare() override;
    void Draw() override;
    void Finish() override;

    // The quad's corners: position, colour, two texture-coordinate pairs.
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
        float u0, v0, u1, v1;
    };
    const std::array<Vertex, 4>& Quad() const { return m_quad; }

private:
    std::unique_ptr<BoundMaterial> m_material;
    std::vector<MaterialLayer> m_layers;
    const MaterialDrawState* m_instance = nullptr;
    std::array<Vertex, 4> m_quad{};
    RenderMatrix m_world{};
    RenderMatrix m_view{};
    double m_time = 0.0;
    bool m_transformsSet = false;
};

// Installs a pass as the measurement's full-screen pass, and takes it away.
void InstallFillRatePass();
void RemoveFillRatePass();
