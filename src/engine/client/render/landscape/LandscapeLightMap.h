// Landscape light maps: clearing a block's light map, rendering the block from straight
// above once per light into a shared off-screen target and adding each result into the light
// map, and the top-down render of a list of landscape meshes that does it.
//
// The device and scene calls go through LandscapeTopDownDevice, which the scene renderer
// installs; without one nothing is rendered and the light maps keep what they hold. A light
// that cannot be rendered is skipped: the first light that is rendered clears the light map
// before adding to it, later ones only add. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/math/Color.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/position/Position.h"

class LandscapeMesh;
class Material;
class Surface;

// A light handed to the top-down render; the device knows what it is.
struct LandscapeLight {
    std::uint32_t kind = 0;
    const void* object = nullptr;
};

// The scene render parameters the top-down render reads (the scene renderer owns the rest
// of its record).
struct LightMapRenderParams {
    bool clearColour = true;             // field 8
    bool clearDepthStencil = true;       // field 9
    Color upperAmbient{0, 0, 0, 1};      // field 25
    Color lowerAmbient{0, 0, 0, 1};      // field 26
    bool fogGiven = false;               // field 35
    Color fogColour{1, 1, 1, 1};         // field 36
    float fogStart = 10000.0f;           // field 37
    float fogEnd = 20000.0f;             // field 38
};

// One mesh of a top-down render and where it lies.
struct TopDownEntry {
    Position location;
    LandscapeMesh* mesh = nullptr;
};

class LandscapeTopDownDevice {
public:
    virtual ~LandscapeTopDownDevice() = default;
    // The shared off-screen target (width, height at most 1024 and the screen's).
    virtual void* CreateTarget(std::uint32_t width, std::uint32_t height) = 0;
    virtual void ReleaseTarget(void* target) = 0;
    virtual void ScreenSize(std::uint32_t& width, std::uint32_t& height) = 0;
    // Rendering into a target (a light map's surface or the shared target); false when it
    // cannot start.
    virtual bool BeginRenderTo(void* colourTarget, void* depthTarget) = 0;
    virtual bool BeginRenderToSurface(Surface& surface) = 0;
    virtual void EndRender() = 0;
    virtual void BeginScene() = 0;
    virtual void RestoreSceneTargets() = 0;
    virtual bool FlipSwitch() = 0;
    virtual void SetCullMode(std::uint32_t mode) = 0;
    // Mask: 1 colour, 4 stencil, 8 depth.
    virtual void Clear(std::uint32_t mask, const Color& colour, float depth, std::uint32_t stencil) = 0;
    virtual void SetOrthographicCamera(const BoundingBox& box, float nearHeight, float farHeight) = 0;
    virtual void SetColourWriteMask(std::uint32_t mask) = 0;
    virtual void ResetProjector() = 0;
    virtual void SetAmbient(const Color& average, const Color& halfDifference) = 0;
    virtual void SetFog(const Color& colour, float start, float end) = 0;
    virtual void ClearLights() = 0;
    virtual void SetMainLight(const LandscapeLight& light) = 0;
    virtual void AddLight(const LandscapeLight& light, float intensityScale) = 0;
    // Render origin at the scene's reference position and a world translation.
    virtual void SetWorldTranslation(const Vec3& offset) = 0;
    virtual void SetReverseCulling(bool on) = 0;
    virtual void Resolve(void* target) = 0;
    // A full-surface quad of the target's texture (null: untextured black).
    virtual void DrawFullSurfaceQuad(void* texture, std::uint32_t sourceBlend, std::uint32_t destinationBlend) = 0;
    // The light map's own render target (when it is one).
    virtual bool ClearRenderTargetLightMap(LandscapeMesh& mesh) = 0;
};
void SetLandscapeTopDownDevice(LandscapeTopDownDevice* device);
LandscapeTopDownDevice* GetLandscapeTopDownDevice();

void ClearLightMap(LandscapeMesh& mesh);
void UpdateLightMap(LandscapeMesh& mesh, Surface& surface);
bool RenderLightsIntoLightMap(LandscapeMesh& mesh, const Position& blockLocation, const Position& originLocation,
                              bool drawOption, const std::vector<LandscapeLight>& lights, Surface* lightMapSurface);
bool RenderTopDown(const LightMapRenderParams& params, const LandscapeLight* lights, std::uint32_t lightCount,
                   const LandscapeLight* mainLight, std::uint32_t passKind, Material* overrideMaterial,
                   const BoundingBox& box, const Position& origin, bool drawOption, void* colourTarget,
                   void* depthTarget, const std::vector<TopDownEntry>& meshes);
bool AccumulateIntoLightMap(void* target, Surface* lightMapSurface, bool clearFirst);
void ReleaseLightMapTarget();

void NormalizeBox(BoundingBox& box);
void OffsetBox(BoundingBox& box, const Vec3& offset);
// Identity with the position in the fourth row.
std::array<float, 16> MakeTranslationMatrix(const Vec3& position);
// Fills a light-map surface with opaque black; false when it cannot be locked.
bool FillLightMapBlack(Surface& surface);
