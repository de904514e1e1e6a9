// SceneLensFlarePort: how one flare reaches the scene in the program — the frame clock, the
// device's projection of a point to the screen, its occlusion queries (one RenderQuery per
// flare, made on first use), the flare textures from the database, and its screen quads drawn
// from memory in pre-transformed form with their texture and additive blend.
// The sky and lights keep one port per flare they draw, so each flare has its own query.
// Main thread only.
#pragma once

#include "engine/client/render/flare/LensFlareEffect.h"

class RenderQuery;
struct MaterialLayer;
class TexturePort;

class SceneLensFlarePort final : public LensFlareRenderPort {
public:
    SceneLensFlarePort() = default;
    SceneLensFlarePort(const SceneLensFlarePort&) = delete;
    SceneLensFlarePort& operator=(const SceneLensFlarePort&) = delete;
    ~SceneLensFlarePort() override;

    double Now() const override;
    bool QueriesEnabled() const override;
    bool Project(const Vec3& point, float& x, float& y, float& depth) override;
    float ScreenWidth() const override;
    float ScreenHeight() const override;
    float AspectRatio() const override;
    RenderTexture* LoadTexture(DID id) override;
    void DrawQuad(float x, float y, float depth, float halfWidth, float halfHeight, const std::array<float, 4>& colour,
                  RenderTexture* texture, bool depthTest, bool colourWrites) override;
    bool CreateQuery() override;
    void BeginQuery() override;
    void EndQuery() override;
    QueryAnswer PollQuery(std::uint64_t& visiblePixels) override;

    // The state a quad is drawn with: added to the screen by its alpha (source alpha, one),
    // the texture modulated by the quad colour (the colour alone without a texture), no
    // depth writes, no culling, and the depth test only when asked for.
    static MaterialLayer MakeQuadLayer(TexturePort* texture, bool depthTest);

private:
    RenderQuery* m_query = nullptr;
};

// A flare drawn from a shared description: the description's elements with a run-time state
// and a port of its own.
struct SceneLensFlare {
    LensFlareEffect effect;
    SceneLensFlarePort port;
};
