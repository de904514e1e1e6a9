// The "Render." options, the six quality presets and the quality commands.
//
// Every option is a global value bound to one console variable named "Render." plus its
// member name; render code reads the globals directly, and the program changes them only
// through the console variable (the Set... helpers) so that the change callback and the
// saved preferences follow. The change callback re-matches the current quality level, tells
// the render-option listeners and raises the texture-filter-changed flag. A setter whose
// variable is not registered does nothing, so presets never fail part-way. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"

struct RenderOptionValues {
    bool HavePromptedForD3D10AtStartup = false;
    std::uint32_t D3DVersionPromptedForAtStartup = 0;
    float MeasuredFillRate = 0.0f;
    std::uint32_t GraphicsCore = 0;
    std::uint32_t TextureFiltering = 1;
    std::int32_t AnisotropicQuality = 4;
    std::uint32_t ShadowMapQuality = 0;
    std::uint32_t StencilShadows = 2;
    bool BlobShadows = true;
    bool EnvironmentStencilShadows = false;
    std::uint32_t TextureDetail = 3;
    std::uint32_t MaterialDetail = 1;
    std::uint32_t ModelDetail = 2;
    std::uint32_t SurfaceReflections = 1;
    std::uint32_t LandscapeShoreEffects = 2;
    std::uint32_t ObjectDrawDistance = 2;
    std::uint32_t LandscapeDrawDistance = 3;
    bool DistantImposters = true;
    std::uint32_t FrillDistance = 2;
    std::uint32_t LandscapeStaticObjectShadows = 2;
    std::uint32_t LandscapeLightingQuality = 0;
    bool FarLandscapeNormalMaps = false;
    bool AmbientOcclusion = true;
    bool VolumetricLight = true;
    std::uint32_t InteractiveWater = 1;
    float Gamma = 1.0f;
    float Brightness = 1.0f;
    float Contrast = 1.0f;
    float AmbientLightBoost = 0.0f;
    bool AllowGammaChanges = true;
    bool MultiPassLighting = true;
    bool VideoPostEffects = true;
    std::uint32_t AspectRatio = 0;
    std::uint32_t DisplayAdapter = 0;
    std::uint32_t MaxHardwareClass = 0;
    bool GPUSkinning = true;
    bool HighQualityLighting = false;
    float ShaderDebugScalar1 = 0.0f;
    float ShaderDebugScalar2 = 0.0f;
    float ShaderDebugScalar3 = 0.0f;
    float ShaderDebugScalar4 = 0.0f;
    bool ShadowMapHardwareAcceleration = false;
    bool NearFarSeamBlending = false;
    bool DialBackGraphics = false;
    float BloomIntensity = 1.0f;
    bool GlowMapping = true;
    bool OverbrightBloomFilter = false;
    std::uint32_t AtmosphericsDetail = 1;
    std::uint32_t BlurFilterQuality = 1;
    bool SpecularLighting = true;
    bool MeshCombining = true;
    float PlayerCrowdQuality = 1.0f;
    bool EnablePortraits = true;
    bool AlphaToCoverage = false;
    float MemoryUsage = 0.3f;
};

// The option globals.
RenderOptionValues& RenderOptions();
// Back to the defaults (tests).
void ResetRenderOptionsForTesting();

// ---- registration
void RegisterRenderCommands();
void RegisterRenderOptions();
void UnregisterRenderCommands();
// The number of options RegisterRenderOptions registers.
std::uint32_t RenderOptionCount();

// ---- presets and detection
void SetGraphicsQuality(int level);
void DetectGraphicsQuality();
float MeasureAndStoreFillRate(bool redetect);
// Whether presets 5 and 6 must stay at High texture detail (computed once and cached).
bool IsVeryHighTextureDetailUnavailable();
void ResetTextureDetailCheckForTesting();

// ---- quality matching and change callback
int MatchGraphicsQualityLevel();
void OnRenderOptionChanged(const RefString& name);
int& CurrentQualityLevel();
bool& TextureFilterChangedFlag();
bool& SafeGraphicsFlag();
void SetGraphicsSafeMode();

// A listener told of every changed quality option.
class RenderOptionListener {
public:
    virtual void OnRenderOptionChanged(const RefString& name) = 0;

protected:
    ~RenderOptionListener() = default;
};
std::vector<RenderOptionListener*>& RenderOptionListeners();
void RemoveRenderOptionListener(RenderOptionListener* listener);

// The device listeners, called after every device reset and resource reload.
using DeviceListener = bool (*)();
std::vector<DeviceListener>& DeviceListeners();
bool AddDeviceListener(DeviceListener listener);
void RemoveDeviceListener(DeviceListener listener);

// ---- setters through the console variables
void SetRenderOption(const char* name, bool value);
void SetRenderOption(const char* name, std::uint32_t value);
void SetRenderOption(const char* name, std::int32_t value);
void SetRenderOption(const char* name, float value);
// Reads a registered variable of that type; false when there is none.
bool GetRenderOption(const char* name, bool& value);
bool GetRenderOption(const char* name, std::uint32_t& value);
bool GetRenderOption(const char* name, std::int32_t& value);
bool GetRenderOption(const char* name, float& value);
