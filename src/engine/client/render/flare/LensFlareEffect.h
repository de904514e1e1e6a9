// LensFlareEffect: a row of textured screen sprites laid along the line from a bright light's
// screen point through the screen centre. It holds the flare's description (its elements and
// timing) and its run-time state: the intensity, which rises while the light is seen and falls
// while it is hidden, and the occlusion query that measures how much of the light shows.
// Sky objects embed one (SkyLensFlare); point lights and the sky draw it through the narrow
// LensFlareRenderPort, which owns projection, quad drawing and the query. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/database/DataID.h"

class Archive;
class DataIDSet;
class RenderTexture;

struct LensFlareElement {
    LensFlareElement() = default;
    LensFlareElement(const LensFlareElement& other);
    LensFlareElement& operator=(const LensFlareElement& other);
    ~LensFlareElement();
    void ReleaseTexture();

    // 0 at the light, 1 at the screen centre, 2 mirrored.
    float position = 0.0f;
    DID textureId = InvalidDID;
    // A fraction of the screen.
    float size = 1.0f;
    RenderTexture* texture = nullptr;
};

// What drawing a flare needs of the scene's 2D drawing and of the device's occlusion queries.
class LensFlareRenderPort {
public:
    enum class QueryAnswer { NotReady, Ready, Failed, Lost };
    virtual ~LensFlareRenderPort() = default;
    virtual double Now() const = 0;
    virtual bool QueriesEnabled() const = 0;
    // The point (relative to the render origin) in normalised screen coordinates; false when
    // it is off the screen.
    virtual bool Project(const Vec3& point, float& x, float& y, float& depth) = 0;
    virtual float ScreenWidth() const = 0;
    virtual float ScreenHeight() const = 0;
    virtual float AspectRatio() const = 0;
    // A texture (data type 10) with one reference for the caller; null when it cannot be had.
    virtual RenderTexture* LoadTexture(DID id) = 0;
    // An additive quad (source alpha, one) at the screen point; colour writes off for the
    // occlusion measure.
    virtual void DrawQuad(float x, float y, float depth, float halfWidth, float halfHeight,
                          const std::array<float, 4>& colour, RenderTexture* texture, bool depthTest,
                          bool colourWrites) = 0;
    virtual bool CreateQuery() = 0;
    virtual void BeginQuery() = 0;
    virtual void EndQuery() = 0;
    virtual QueryAnswer PollQuery(std::uint64_t& visiblePixels) = 0;
};

class LensFlareEffect final : public SkyLensFlare {
public:
    static constexpr std::uint32_t kVersionTag = 0x4C464554;
    static constexpr float kMinimumSize = 0.0002f;

    LensFlareEffect() = default;
    LensFlareEffect(const LensFlareEffect& other) { Assign(other); }
    LensFlareEffect& operator=(const LensFlareEffect& other)
    {
        if (this != &other) Assign(other);
        return *this;
    }
    ~LensFlareEffect() override { Reset(); }

    // Refused once the flare has elements.
    bool SetParameters(float maximumIntensity, float fadeRate, bool useOcclusionQuery, float querySize);
    // Accepted when its size is above 0.0002, it names a texture and carries none yet.
    bool AddElement(const LensFlareElement& element);
    void Assign(const LensFlareEffect& description);
    void Reset();
    // Draws the flare for a light at the position (relative to the render origin) with the
    // colour; a far light (the sun, the moon) is drawn only with occlusion and high enough.
    void Render(LensFlareRenderPort& port, const Vec3& lightPosition, const std::array<float, 4>& colour,
                bool farLight);

    // SkyLensFlare.
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) const override;
    bool IsDefined() const override { return !elements.empty(); }
    std::unique_ptr<SkyLensFlare> Clone() const override { return std::make_unique<LensFlareEffect>(*this); }

    float fadeRate = 1.0f;
    float maximumIntensity = 1.0f;
    std::vector<LensFlareElement> elements;
    bool useOcclusionQuery = true;
    float querySize = 0.06f;
    float intensity = 0.0f;
    double lastDrawTime = 0.0;
    bool hasQuery = false;
    bool queryPending = false;
    std::uint64_t visiblePixels = 0;
};

// Start-up: sky objects embed lens flare effects.
void InstallLensFlareFactory();
// What the flares of this process have done: made by the factory, read with elements, drawn,
// and element textures asked for that could not be had.
struct LensFlareCounts {
    std::uint64_t made = 0;
    std::uint64_t defined = 0;
    std::uint64_t drawn = 0;
    std::uint64_t missingTextures = 0;
};
LensFlareCounts GetLensFlareCounts() noexcept;
