// RenderDevice: the renderer's abstract device, the one object through which render code
// sets state, creates graphics resources, draws and presents.
//
// The base keeps the display settings, the hardware's feature flags, the capability and
// format block, the viewport with its shader constants, the bound targets, the render state
// record with the shader constant table, the noise table and the draws from user memory
// (through the active core's shared dynamic buffers, in chunks of at most 0xFFFF vertices).
// Every constructed device becomes the current one; Shutdown clears the pointer whichever
// device is current. The concrete devices (the built-in Direct3D 9 device, later the
// library-core device) fill in the rest. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/ObjectLighting.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/client/render/core/shader/ShaderConstantTable.h"

class VertexBuffer;
class IndexBuffer;
class QueryHandle;
class ShaderDataBlock;
class Shader;
class Surface;
struct ShaderProgram;
struct LibraryBufferDescription;
class LibraryBuffer;

// The per-draw states a material pass decides with its constants.
struct MaterialPassOutputs {
    std::uint8_t alphaTest = 0;
    std::uint8_t depthWrite = 0;
    std::uint32_t depthFunction = 4;
    std::uint32_t cullMode = 1;
    bool alphaToCoverage = false;
};

// The hardware's feature flags (filled by the concrete device from its capabilities).
struct RenderFeatureFlags {
    std::uint32_t maxTextureWidth = 0;
    std::uint32_t maxTextureHeight = 0;
    std::uint32_t simultaneousTextures = 0;
    std::uint32_t textureBlendStages = 0;
    std::uint32_t simultaneousRenderTargets = 0;
    std::uint32_t activeLights = 0;
    std::uint32_t userClipPlanes = 0;
    std::uint32_t maxAnisotropy = 1;
    bool alwaysTrue1 = true;
    bool alwaysTrue2 = true;
    bool dotProduct3 = false;
    bool bumpMapping = false;
    bool squareTexturesOnly = false;
    bool volumeTextures = false;
    bool cubeTextures = false;
    bool colorWriteMasks = false;
    bool shaderSupport1 = false;
    bool shaderSupport2 = false;
    std::uint32_t pixelShaderLevel = 0xFFFFFF; // none; 0 = 1.x, 1 = 2.x, 2 = 3.x
    bool nonPowerOfTwoTextures = false;
    bool largePointSprites = false;
    bool autoMipMaps = false;
    bool dynamicTextures = false;
    bool depthBias = false;
    bool slopeScaleDepthBias = false;
    bool blendOperations = false;
    bool twoSidedStencil = false;
    bool stretchFromTextures = false;
    bool filteredStretchFromTextures = false;
    bool scissorTest = false;
    bool further1 = false;
    bool further2 = true;
    bool further3 = false;
    std::uint32_t shaderTier = 0;
    std::uint32_t hardwareClass = 6;
    bool intel = true;
    bool hardwareVertexProcessing = false;
    bool occlusionQueries = false;
    bool colorByteOrderReversed = false;
    // Buffer placement: whether the device wants CPU-writable buffers and whether it allows
    // dynamic buffers in video memory.
    bool preferCpuWritableBuffers = false;
    bool dynamicBuffersInVideoMemory = true;
};

// The capability and format block, cleared at every reset to defaults.
struct RenderCapabilityBlock {
    bool stencil = false;
    bool backBufferAlpha = false;
    bool renderTargetTextures = false;
    bool a8Textures = false;
    bool alphaToCoverage = false;
    bool transparencySupersampling = false;
    std::array<std::uint8_t, 16> multisample{};
    std::uint32_t renderTargetFormat = 0;
    std::uint32_t depthFormat = 0;
    std::uint32_t opaqueFormat = 0;
    std::uint32_t translucentFormat = 0;
    std::uint32_t alphaFormat = 0;
    // The formats of the scene's off-screen resources: the readable linear depth, the
    // compute passes' output, the shadow maps' depth and the colour cubes that the lighting
    // shaders read. 0 where the device names none (its users then take the classic codes).
    std::uint32_t depthReadFormat = 0;
    std::uint32_t computeOutputFormat = 0;
    std::uint32_t shadowDepthFormat = 0;
    std::uint32_t opaqueCopy = 0;
    std::uint32_t translucentCopy = 0;
    std::uint32_t alphaCopy = 0;
    std::uint32_t cubeColourFormat = 0;
};

struct RenderRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A colour or depth buffer of a device's swap chain bound as a target: counted references,
// a fixed size, and kept out of the resource registry, since the manager must never release
// a back buffer. The devices derive their own holders of the buffer from it.
class SwapChainTargetSurface : public SurfacePort, public GraphicsResource {
public:
    SwapChainTargetSurface(std::uint32_t width, std::uint32_t height);
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release() override;
    using GraphicsResource::Release;
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    std::uint32_t GetKind() const override { return GraphicsResource::Surface; }

protected:
    ~SwapChainTargetSurface() override = default;

private:
    std::uint32_t m_width, m_height;
    int m_references = 1;
};

class DeviceVertexArray;
class IndexArray;

class RenderDevice {
public:
    RenderDevice();
    virtual ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // ---- operations of the device table (the ones the engine and its neighbours call)
    virtual int GetCoreType() = 0;
    virtual bool Init(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit);
    virtual void Release();
    virtual std::uint32_t GetAvailableTextureMemory() = 0;
    virtual bool GetFreeTextureMemory(std::uint32_t& bytes)
    {
        bytes = 0;
        return false;
    }
    virtual bool IsTextureMemoryLow() { return false; }
    virtual bool SetRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth) = 0;
    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void SetFillMode(std::uint32_t mode) = 0;
    virtual void SetColorWriteMask(std::uint32_t mask) = 0;
    virtual bool DrawPrimitive(std::uint32_t primitiveType, VertexBuffer& buffer, std::uint32_t startVertex,
                               std::uint32_t primitiveCount) = 0;
    virtual bool DrawIndexedPrimitive(std::uint32_t primitiveType, VertexBuffer& vertices, std::uint32_t startVertex,
                                      std::uint32_t vertexCount, IndexBuffer& indices, std::uint32_t startIndex,
                                      std::uint32_t primitiveCount) = 0;
    virtual bool SetDisplayGamma(float gamma, float brightness, float contrast) = 0;
    virtual void UnbindTextures() = 0;
    virtual bool IsDirect3D10Or11() = 0;
    virtual SurfacePort* CreatePlainSurface();
    // Copies what was drawn into a render-target surface into a lockable surface of the same
    // size and format, so the CPU can read it; false where the device cannot.
    virtual bool CopyRenderTargetToSurface(SurfacePort& target, Surface& destination)
    {
        (void)target, (void)destination;
        return false;
    }
    virtual SurfacePort* CreateSurface() = 0;
    virtual TexturePort* CreateTexture() = 0;
    virtual IndexBuffer* CreateIndexBuffer() = 0;
    virtual VertexBuffer* CreateVertexBuffer() = 0;
    // A shader of this device's class (one share for the caller), or null when memory runs out.
    virtual Shader* CreateShader() = 0;
    // A program of this device's class with one reference for the caller (the plain pair of
    // shaders, which the caller deletes, unless the device links programs of its own), or null
    // when memory runs out.
    virtual ShaderProgram* CreateShaderProgram();
    // A vertex array that draws through this device (the caller deletes it).
    DeviceVertexArray* CreateDeviceVertexArray();
    // An index array that feeds this device's index buffers (the caller deletes it).
    IndexArray* CreateIndexArray();
    virtual bool SupportsQuery(std::uint32_t kind) = 0;
    // A query handle of the kind in handle (a different handle held there is released);
    // the result code of the device.
    virtual std::int32_t CreateQuery(QueryHandle*& handle, std::uint32_t kind)
    {
        (void)kind;
        handle = nullptr;
        return static_cast<std::int32_t>(0x80004005u);
    }
    // A buffer of the library core (the caller deletes it); null on devices without one.
    virtual LibraryBuffer* CreateLibraryBuffer(const LibraryBufferDescription& description) = 0;
    // Raw bytes for the compute stage of a library core (the caller deletes it); null on
    // devices without one.
    virtual ShaderDataBlock* CreateShaderDataBlock() = 0;
    // The constants the next compute runs read (copied; false on devices without a compute
    // stage, or when the device cannot hold them).
    virtual bool SetComputeConstants(const void* data, std::uint32_t size)
    {
        (void)data, (void)size;
        return false;
    }
    // Runs a data block over x × y × z groups (nothing on devices without a compute stage).
    virtual void RunShaderDataBlock(ShaderDataBlock& block, std::uint32_t x, std::uint32_t y, std::uint32_t z)
    {
        (void)block, (void)x, (void)y, (void)z;
    }
    // The monitor the device's adapter or swap chain is on: S_OK with it, or E_FAIL.
    virtual std::int32_t GetAdapterMonitor(std::uintptr_t& monitor)
    {
        monitor = 0;
        return static_cast<std::int32_t>(0x80004005u);
    }
    virtual bool ResetStateCache() { return false; }
    virtual void Present() {}
    // Flags: 1 colour target 0, 2 colour target 1, 4 stencil, 8 depth. The whole-target flag
    // clears past the viewport; zeroAlpha clears alpha to 0 whatever the colour says.
    virtual void Clear(std::uint32_t flags, const std::array<float, 4>& colour, float depth, std::uint32_t stencil,
                       bool wholeTarget, bool zeroAlpha)
    {
        (void)flags, (void)colour, (void)depth, (void)stencil, (void)wholeTarget, (void)zeroAlpha;
    }
    // ---- render states (Direct3D 9 numbering; the Direct3D 9 device sends them through its
    // state cache, the forwarding device records them)
    virtual void SetDepthBiasPreset(std::uint32_t index) { (void)index; }
    virtual void SetScissor(const RenderRect* rect) { (void)rect; }
    virtual void SetPointSprites(bool on) { (void)on; }
    virtual void SetPointSize(float size) { (void)size; }
    virtual void SetMultisampleAntialias(bool on) { (void)on; }
    virtual bool GetMultisampleAntialias() { return false; }
    virtual void SetCcwStencilZFail(std::uint32_t op) { (void)op; }
    virtual void SetCcwStencilFail(std::uint32_t op) { (void)op; }
    virtual void SetCcwStencilPass(std::uint32_t op) { (void)op; }
    virtual void SetCcwStencilFunc(std::uint32_t func) { (void)func; }
    virtual void SetStencilZFail(std::uint32_t op) { (void)op; }
    virtual void SetStencilEnable(bool on) { (void)on; }
    virtual bool GetStencilEnable() { return false; }
    virtual void SetStencilFail(std::uint32_t op) { (void)op; }
    virtual void SetStencilPass(std::uint32_t op) { (void)op; }
    virtual void SetStencilRef(std::uint8_t ref) { (void)ref; }
    virtual void SetStencilFunc(std::uint32_t func) { (void)func; }
    virtual void SetStencilMask(std::uint8_t mask) { (void)mask; }
    virtual void SetStencilWriteMask(std::uint8_t mask) { (void)mask; }
    virtual void SetTwoSidedStencil(bool on) { (void)on; }
    virtual void SetAlphaToCoverage(bool on) { (void)on; }
    virtual void SetTransparencySupersampling(bool on) { (void)on; }
    virtual void SetClipPlane(std::uint32_t index, const std::array<float, 4>& plane) { (void)index, (void)plane; }
    virtual void SetClipPlaneCount(std::uint32_t count) { (void)count; }
    virtual void SetVertexBuffer(VertexBuffer& buffer) { (void)buffer; }
    // Compute-stage bindings of a graphics-core library (up to eight; nothing on Direct3D 9).
    virtual void SetShaderInputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects)
    {
        (void)first, (void)count, (void)objects;
    }
    virtual void SetShaderInputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures)
    {
        (void)first, (void)count, (void)textures;
    }
    virtual void SetShaderOutputBuffers(std::uint32_t first, std::uint32_t count, void* const* objects)
    {
        (void)first, (void)count, (void)objects;
    }
    virtual void SetShaderOutputTextures(std::uint32_t first, std::uint32_t count, TexturePort* const* textures)
    {
        (void)first, (void)count, (void)textures;
    }
    virtual bool CheckDeviceLost() { return !m_deviceLost; }
    virtual bool IsRenderTargetVFlipped() { return false; }
    virtual bool Reset(const RenderDisplaySettings& settings, bool checkFit)
    {
        (void)settings, (void)checkFit;
        return false;
    }
    virtual void SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                             bool aspectFromSize);
    virtual void SetViewportRect(const RenderRect& rect, bool aspectFromSize);
    virtual void GetScreenRect(RenderRect& rect);

    // ---- material passes
    // Turns a material layer into device state: shaders and their constants (or the fixed
    // pipeline), blend, alpha, depth and cull states and the stage textures. False when a
    // stage texture cannot be bound.
    virtual bool ApplyMaterialPass(const MaterialDrawState* instance, const MaterialLayer& layer,
                                   const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset,
                                   bool flagF, double time)
    {
        (void)instance, (void)layer, (void)tint, (void)ambientOffset, (void)flagF, (void)time;
        return false;
    }
    // The texture a stage's slot names now, or null.
    virtual TexturePort* ResolveMaterialTexture(const MaterialStage& stage);
    void ApplyMaterialConstants(const MaterialDrawState* instance, const MaterialLayer& layer,
                                const std::array<float, 4>& tint, const std::array<float, 3>& ambientOffset, bool flagF,
                                double time, bool flagB, MaterialPassOutputs& out);
    void UpdateLightConstants();
    void ComposeTextureMatrices(const MaterialLayer& layer, double time);
    void SetSkinMatrices(const RenderMatrix* matrices, std::uint32_t count);
    void SetSkinMatricesIndexed(const RenderMatrix* matrices, std::uint32_t count, const std::uint8_t* indices,
                                std::size_t indexCount);
    void ResetSkinMatrices(std::uint32_t count);
    bool UseGpuSkinning(bool force);
    // A Direct3D 10/11 core, shadow maps asked for and a valid shadow reference position.
    bool AreShadowMapsActive();
    // Solid or wireframe fill, all colour channels, no occlusion drawing, no default layers.
    void ResetMaterialState();
    // The culling code's occluders: colour writes off, solid fill, the occlusion byte set and the
    // occlusion material's secondary or normal default layer (variant 0); the second argument is
    // not used.
    virtual void BeginOcclusionDraw(bool secondary, std::uint32_t unused);
    // The culling code's query geometry: identity world, colour writes off and the pass of the
    // occlusion-query material.
    virtual void BeginOcclusionQueryDraw();
    bool IsOcclusionDraw() const { return m_occlusionDraw; }
    void SetFlipCulling(bool flip) { m_flipCulling = flip; }
    // The reflection pass: while on, user clip plane 0 keeps only what lies on the mirror's
    // side of its plane (render space, kept where n · p + d >= 0); off releases the plane.
    void SetReflectionPass(bool on, const std::array<float, 4>& plane);
    bool IsReflectionPass() const { return m_reflectionPass; }
    void SetDepthOnlyPass(bool on) { m_depthOnlyPass = on; }
    void SetBlendOverride(std::uint32_t mode) { m_blendOverride = mode; }
    void SetDepthWriteOverride(std::uint32_t mode) { m_depthWriteOverride = mode; }
    std::uint32_t& DisplayColourWord() { return m_displayColourWord; }
    float* ConstantSlot(const char* name);

    // ---- debug text (statistics and visualisation read-outs) through the device's font
    // Replaces the debug font with a new one of font key 2, cells of 8 × 12; false (no font)
    // when none can be made.
    bool CreateDebugFont();
    void ReleaseDebugFont();
    // Makes the font on first use; nothing more when that fails.
    void BeginDebugText();
    // Fixed pitch.
    void DrawDebugText(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour);
    void DrawDebugTextScaled(float x, float y, float scale, const char* text, std::uint32_t colour,
                             std::uint32_t flags);
    void FlushDebugText();
    DebugTextFont* GetDebugFont() const { return m_debugFont; }
    std::uint32_t GetDebugCharWidth() const { return m_debugCharWidth; }
    std::uint32_t GetDebugLineHeight() const { return m_debugLineHeight; }
    // Whether materials are drawn by the fixed-function pipeline (no pixel shaders).
    bool IsFixedFunction() const { return m_features.pixelShaderLevel == 0xFFFFFF; }
    // Draws vertices from memory once per material pass (up to three): each layer is applied
    // and then drawn; false at once when a pass cannot be applied, else whether any pass drew.
    bool DrawMaterialFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount, const void* vertices,
                                std::uint32_t formatFlags, std::uint32_t stride, const MaterialDrawState* instance,
                                const std::vector<MaterialLayer>& layers, const std::array<float, 4>& tint,
                                double time);
    bool DrawIndexedMaterialFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount,
                                       const std::uint16_t* indices, const void* vertices, std::uint32_t vertexCount,
                                       std::uint32_t formatFlags, std::uint32_t stride,
                                       const MaterialDrawState* instance, const std::vector<MaterialLayer>& layers,
                                       const std::array<float, 4>& tint, double time);

    // ---- base operations
    void InitDefaults();
    void Shutdown();
    std::uint32_t PackColor(float r, float g, float b, float a) const;
    bool DrawFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount, const void* vertices,
                        std::uint32_t formatFlags, std::uint32_t stride);
    bool DrawIndexedFromMemory(std::uint32_t primitiveType, std::uint32_t primitiveCount, const std::uint16_t* indices,
                               const void* vertices, std::uint32_t vertexCount, std::uint32_t formatFlags,
                               std::uint32_t stride);
    const float* GetShaderConstantSource(std::uint32_t id);
    // The record of a constant name, or null.
    const ShaderConstantRecord* FindShaderConstant(const std::string& name) const;
    // The index of a constant group name, or -1.
    int FindConstantGroup(const std::string& name) const;

    std::uint32_t GetScreenWidth() const;
    std::uint32_t GetScreenHeight() const;
    float GetAspectRatio(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                         bool fromSize) const;
    float GetMipLodBias() const;
    std::int32_t GetAnisotropyLevel() const;
    void UpdateViewportConstants();
    void BindRenderTargets(SurfacePort* colour0, SurfacePort* colour1, SurfacePort* depth);
    bool BindRenderTargetTextures(TexturePort* texture0, TexturePort* texture1, SurfacePort* depth);
    void ReleaseRenderTargets();
    void UpdateDisplayAspect();

    // ---- transforms (device form) and the scene's shader parameters
    // Each setter leaves every derived matrix and the constants that carry them consistent
    // with the last world, view and projection.
    void SetWorldMatrix(const float* m);
    void SetViewMatrix(const float* m);
    void SetProjectionMatrix(const float* m);
    void UpdateWorldViewMatrix();
    void SetEyePosition(const std::array<float, 3>& eye);
    // Viewport size, half-texel offsets and the depth constants of the scene's near and far.
    void UpdateProjectionConstants() { UpdateViewportConstants(); }
    const DeviceTransformBlock& Transforms() const { return m_transforms; }
    void SetVertexAnimationVectors(const float* six);
    // A null matrix keeps the one set before.
    void SetShadowMapState(const void* texture, const float* matrix, const void* a, const void* b, const void* c);
    void SetPostTint(const float* four);
    void SetSunLight(const std::array<float, 3>& direction, const std::array<float, 3>& colourA,
                     const std::array<float, 3>& colourB);
    void SetSecondaryLight(const std::array<float, 3>& a, const std::array<float, 3>& b, const std::array<float, 3>& c,
                           float value, float range);
    // The drawn object's lights and the distance fog (ObjectLighting).
    void SetDistanceFog(const std::array<float, 4>& colour, float nearDistance, float farDistance)
    {
        m_objectLighting.SetDistanceFog(colour, nearDistance, farDistance);
    }
    void ResetObjectLights() { m_objectLighting.ResetObjectLights(); }
    // Forgets the bound light description and its object (the two current-light pointers)
    // before a key light is bound; the lights already added stay.
    void ClearCurrentLights() { m_objectLighting.ClearCurrentLights(); }
    void AddObjectLight(const platform::d9::D3DLIGHT9& light, float scale, bool extra)
    {
        m_objectLighting.AddObjectLight(light, scale, extra);
    }
    void SetObjectLighting(const platform::d9::D3DLIGHT9* light, const void* objectData,
                           const std::array<float, 16>* transform)
    {
        m_objectLighting.SetObjectLighting(light, objectData, transform);
    }
    const ObjectLighting& GetObjectLighting() const { return m_objectLighting; }
    // Whether a pass that asks for fog gets it; screen-space draws switch it off around themselves.
    bool IsFogEnabled() const { return m_fogEnabled; }
    void SetFogEnabled(bool on) { m_fogEnabled = on; }
    // Puts back lighting saved with GetObjectLighting (around a capture).
    void RestoreObjectLighting(const ObjectLighting& saved) { m_objectLighting = saved; }
    void SetPostSourceRect(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1, std::uint32_t width,
                           std::uint32_t height);
    void SetShadowTint(float r, float g, float b, float a);
    void SetShadowQuality(float level) { m_sceneParameters.shadowQuality = level; }
    void SetCubeFaceIndex(std::uint32_t face)
    {
        m_sceneParameters.cubeFaceIndex = {static_cast<float>(face), 0.0f, 0.0f, 0.0f};
    }
    void SetShadowFade(float start, float end, float factor, std::uint32_t cascades)
    {
        m_sceneParameters.shadowFade = {start, end, factor};
        m_sceneParameters.shadowCascades = cascades;
    }
    void SetShadowResolve(const std::array<float, 4>& offsetAndScale)
    {
        m_sceneParameters.shadowResolve = offsetAndScale;
    }
    void SetWashConstants(const std::array<float, 4>& colour, const std::array<float, 3>& complement)
    {
        m_sceneParameters.washColour = colour;
        m_sceneParameters.washComplement = complement;
    }
    void ClearShadowWords() { m_sceneParameters.shadowWords.fill(0); }
    // index 0 or 1; another index changes nothing.
    void SetLandscapePair(std::uint32_t index, float a, float b)
    {
        if (index < m_sceneParameters.landscapePairs.size()) m_sceneParameters.landscapePairs[index] = {a, b};
    }
    const DeviceSceneParameters& SceneParameters() const { return m_sceneParameters; }
    DeviceDrawFlags& DrawFlags() { return m_drawFlags; }
    const DeviceDrawFlags& DrawFlags() const { return m_drawFlags; }
    DeviceTextureStateCache& TextureStateCache() { return m_textureStateCache; }
    const DeviceTextureStateCache& TextureStateCache() const { return m_textureStateCache; }

    // ---- fields read by the engine, the options and the tests
    const RenderDisplaySettings& GetDisplaySettings() const { return m_settings; }
    const RenderCreationOptions& GetCreationOptions() const { return m_options; }
    RenderFeatureFlags& Features() { return m_features; }
    const RenderFeatureFlags& Features() const { return m_features; }
    RenderCapabilityBlock& Capabilities() { return m_caps; }
    const RenderCapabilityBlock& Capabilities() const { return m_caps; }
    std::uint32_t GetDefaultTextureFormat() const { return m_caps.opaqueFormat; }
    bool IsDeviceLost() const { return m_deviceLost; }
    void SetDeviceLost(bool lost) { m_deviceLost = lost; }
    // Set when a vertex array could not prepare its vertices for a draw.
    bool HasDrawFailed() const { return m_drawFailed; }
    void SetDrawFailed(bool failed) { m_drawFailed = failed; }
    bool IsDeviceReady() const { return m_deviceReady; }
    bool IsInFrame() const { return m_inFrame; }
    bool GetSkipPresent() const { return m_skipPresent; }
    void SetSkipPresent(bool skip) { m_skipPresent = skip; }
    std::uint32_t GetMultisampleLevel() const { return m_multisampleLevel; }
    std::uint32_t GetMultisampleQuality() const { return m_multisampleQuality; }
    void GetAppliedGamma(float& gamma, float& brightness, float& contrast) const
    {
        gamma = m_gamma, brightness = m_brightness, contrast = m_contrast;
    }
    const RenderRect& GetViewport() const { return m_viewport; }
    std::uint32_t GetTargetWidth() const { return m_targetWidth; }
    std::uint32_t GetTargetHeight() const { return m_targetHeight; }
    float GetDisplayAspect() const { return m_displayAspect; }
    float GetViewportAspect() const { return m_viewportAspect; }
    bool GetHalfPixel() const { return m_halfPixel; }
    void SetHalfPixel(bool halfPixel) { m_halfPixel = halfPixel; }
    SurfacePort* GetBackBuffer() const { return m_backBuffer; }
    SurfacePort* GetBackBufferDepth() const { return m_backBufferDepth; }
    SurfacePort* GetBoundColour0() const { return m_bound[0]; }
    // Colour 0, colour 1 and depth as bound now (null when none).
    SurfacePort* GetBoundTarget(std::uint32_t index) const { return index < m_bound.size() ? m_bound[index] : nullptr; }
    const std::vector<std::array<float, 4>>& GetNoiseTable() const { return m_noise; }
    RenderStateRecord& State() { return m_state; }
    MaterialConstantBlock& MaterialConstants() { return m_material; }
    bool IsWireframe() const { return m_wireframe; }
    const std::array<std::array<float, 3>, 16>& GetDepthBiasPresets() const { return m_depthBiasPresets; }
    // The scene projection's near and far distances (the scene sets them).
    static float sceneNear;
    static float sceneFar;

protected:
    // Hands the transform block's current matrices to the render state record.
    void PublishTransforms(bool world, bool view, bool projection);

    RenderDisplaySettings m_settings;
    RenderCreationOptions m_options;
    RenderFeatureFlags m_features;
    RenderCapabilityBlock m_caps;
    bool m_halfPixel = false;
    RenderRect m_viewport;
    std::uint32_t m_targetWidth = 0;
    std::uint32_t m_targetHeight = 0;
    float m_displayAspect = 1.0f;
    float m_viewportAspect = 1.0f;
    bool m_inFrame = false;
    bool m_deviceLost = false;
    bool m_drawFailed = false;
    SurfacePort* m_backBuffer = nullptr;
    SurfacePort* m_backBufferDepth = nullptr;
    std::array<SurfacePort*, 3> m_bound{}; // colour 0, colour 1, depth
    std::uint32_t m_multisampleLevel = 0;
    std::uint32_t m_multisampleQuality = 0;
    bool m_wireframe = false;
    bool m_flipCulling = false;
    bool m_depthOnlyPass = false;
    bool m_reflectionPass = false;
    bool m_occlusionDraw = false;
    RenderStateRecord m_state;
    MaterialConstantBlock m_material;
    DeviceTransformBlock m_transforms;
    DeviceSceneParameters m_sceneParameters;
    DeviceDrawFlags m_drawFlags;
    DeviceTextureStateCache m_textureStateCache;
    std::array<std::array<float, 3>, 16> m_depthBiasPresets{};
    bool m_skipPresent = false;
    float m_gamma = 1.0f;
    float m_brightness = 1.0f;
    float m_contrast = 1.0f;
    std::vector<std::array<float, 4>> m_noise;
    std::unordered_map<std::string, const ShaderConstantRecord*> m_constantNames;
    std::unordered_map<std::string, int> m_constantGroups;
    bool m_deviceReady = false;
    std::uint32_t m_depthWriteOverride = 0;
    std::uint32_t m_blendOverride = 0;
    std::uint32_t m_displayColourWord = 0xFFFFFF;
    DebugTextFont* m_debugFont = nullptr;
    std::uint32_t m_debugCharWidth = 0;
    std::uint32_t m_debugLineHeight = 0;
    ObjectLighting m_objectLighting;
    bool m_fogEnabled = true;
};

// The current device (null when none), the device frame counter (1 at start, one more per
// presented frame) and the deferred-upload switch.
RenderDevice* GetCurrentRenderDevice();
std::uint32_t& DeviceFrameCounter();
bool& DeferredUploadSwitch();
