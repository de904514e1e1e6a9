// A graphics-core library for the device tests: it records the calls it gets as text,
// hands out numbered handles, keeps the bytes of the buffers it makes and answers shader
// reflection from a table the test fills.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/corelib/CoreDeviceInterface.h"

namespace corelibtest {

// A graphics-core library that records its calls and hands out numbered handles.
class RecordingLibrary final : public CoreDeviceInterface {
public:
    int GetLibraryType() override { return type; }
    // Only the count goes up: the handle is not noted, and its entries in memory, surfaces and
    // shaderCode stay, so a test can still look at an object after the device has let go of it.
    void ReleaseObject(void*) override { ++released; }
    std::int32_t CreateBlendState(const CoreBlendDesc& desc, void** state) override
    {
        // The three state creators keep the whole descriptor, so a test that finds one entry after
        // two passes knows the device reused its cached state instead of asking again.
        blends.push_back(desc);
        return Make(state);
    }
    std::int32_t CreateDepthStencilState(const CoreDepthStencilDesc& desc, void** state) override
    {
        depths.push_back(desc);
        return Make(state);
    }
    std::int32_t CreateRasterizerState(const CoreRasterizerDesc& desc, void** state) override
    {
        rasterizers.push_back(desc);
        return Make(state);
    }
    std::int32_t CreateBuffer(const CoreBufferDesc& desc, const void* initial, void** buffer) override
    {
        // The descriptor is kept before the answer is chosen, so a refused creation still shows up
        // in buffers. initialData grows only on success, so the two lists run in step only while
        // no creation is refused.
        buffers.push_back(desc);
        if (bufferAnswer < 0) return bufferAnswer;
        const std::int32_t result = Make(buffer);
        // Make has to run first, because the new handle is the key under which the bytes are kept.
        // The bytes start as zeros, and initial data, if given, then overwrites all desc.size of
        // them.
        auto& bytes = memory[*buffer];
        bytes.assign(desc.size, 0);
        if (initial != nullptr) std::memcpy(bytes.data(), initial, desc.size);
        initialData.push_back(initial != nullptr);
        return result;
    }
    std::int32_t MapBuffer(void* buffer, std::uint32_t offset, std::uint32_t size, std::uint32_t lockType,
                           void** data) override
    {
        // The call is logged before the offset is checked, so a refused map leaves a line too.
        log.push_back("MapBuffer(" + Handle(buffer) + ", " + std::to_string(offset) + ", " + std::to_string(size) +
                      ", " + std::to_string(lockType) + ")");
        // The vector sits in a map node, so the pointer handed out stays good while other buffers
        // are created. A handle the library never made gets an empty entry here, and then any
        // offset above 0 is refused.
        auto& bytes = memory[buffer];
        if (offset > bytes.size()) return -1;
        *data = bytes.data() + offset;
        return 0;
    }
    void UnmapBuffer(void* buffer) override { log.push_back("UnmapBuffer(" + Handle(buffer) + ")"); }
    std::int32_t CreateShader(std::uint32_t type, const void* code, std::uint32_t size, void** shader) override
    {
        // The code is taken as size characters and needs no terminating zero. Tests can therefore
        // pass readable text as shader code and find the same text in the log.
        const std::string text(static_cast<const char*>(code), size);
        log.push_back("CreateShader(" + std::to_string(type) + ", " + text + ")");
        // A refused shader is logged but takes no number, so the handles of later objects do not
        // shift.
        if (refusedCode == text) return -1;
        const std::int32_t result = Make(shader);
        shaderCode[*shader] = text;
        return result;
    }
    std::int32_t ReflectShader(void* shader, CoreShaderReflection& reflection) override
    {
        // The lookup takes two steps, from the handle to the code kept by CreateShader and from
        // the code to the reflection in the test's table. Two shaders made from equal code
        // therefore reflect the same, and code without a table entry answers -1.
        const auto found = reflections.find(shaderCode[shader]);
        if (found == reflections.end()) return -1;
        reflection = found->second;
        return 0;
    }
    std::int32_t CreateShaderProgram(void* const* shaders, std::uint32_t count, void** program) override
    {
        // Handles are parted by single spaces: shaders 3 and 4 give "CreateShaderProgram(3 4)".
        std::string text = "CreateShaderProgram(";
        for (std::uint32_t i = 0; i < count; ++i)
            text += (i != 0 ? " " : "") + Handle(shaders[i]);
        log.push_back(text + ")");
        return Make(program);
    }
    std::int32_t CreateSharedResource(void* buffer, void** shared) override
    {
        log.push_back("CreateSharedResource(" + Handle(buffer) + ")");
        return Make(shared);
    }
    void RunDataBlock(void* shared, void* buffer, std::uint32_t x, std::uint32_t y, std::uint32_t z) override
    {
        log.push_back("RunDataBlock(" + Handle(shared) + ", " + Handle(buffer) + ", " + std::to_string(x) + ", " +
                      std::to_string(y) + ", " + std::to_string(z) + ")");
    }
    std::int32_t GetSwapChainMonitor(std::int32_t swapChain, std::uintptr_t& monitor) override
    {
        monitor = monitorAnswer;
        monitorSwapChain = swapChain;
        // A monitor of 0 doubles as the failure case: the call then answers -1, though the swap
        // chain number has been noted by then.
        return monitorAnswer != 0 ? 0 : -1;
    }
    std::uintptr_t GetAdapterMonitor() override { return monitorAnswer; }
    void Release() override { ++interfaceReleases; }
    const char* GetAdapterName() override { return adapterName.c_str(); }
    void GetDisplayModes(std::vector<std::array<std::uint32_t, 4>>& modes) override { modes = displayModes; }
    void AddRefObject(void*) override { ++addRefs; }
    std::int32_t CreateSamplerState(const CoreSamplerDesc& desc, void** sampler) override
    {
        // The filter is noted even when refuseSamplers makes the call fail, so the list counts
        // attempts, not samplers made.
        samplerFilters.push_back(desc.filter);
        if (refuseSamplers) return -1;
        return Make(sampler);
    }
    std::int32_t CreateSurface(const CoreTextureDesc& desc, void** surface) override
    {
        log.push_back("CreateSurface(" + Describe(desc) + ")");
        const std::int32_t result = Make(surface);
        // The descriptor is stored under the new handle, where DescribeSurface finds the size and
        // format again.
        surfaces[*surface] = desc;
        return result;
    }
    std::int32_t CreateTexture(const CoreTextureDesc& desc, const void* initial, std::uint32_t pitch,
                               void** texture) override
    {
        // The pitch is logged only along with initial data, as in ", data/256"; without data that
        // part is missing from the line.
        log.push_back("CreateTexture(" + Describe(desc) +
                      (initial != nullptr ? ", data/" + std::to_string(pitch) : "") + ")");
        // Counts down one failure per call: with textureFailures at 2 the first two calls answer
        // -1 and the third makes a texture. This lets a test follow a caller that tries again.
        // Failed calls are logged but use up no handle.
        if (textureFailures > 0) {
            --textureFailures;
            return -1;
        }
        const std::int32_t result = Make(texture);
        surfaces[*texture] = desc;
        return result;
    }
    std::int32_t DescribeSurface(void* surface, std::uint32_t& width, std::uint32_t& height,
                                 std::uint32_t& format) override
    {
        // find is used instead of operator[], so asking about an unknown handle answers -1 and
        // leaves no empty descriptor behind.
        const auto found = surfaces.find(surface);
        if (found == surfaces.end()) return -1;
        width = found->second.width, height = found->second.height, format = found->second.format;
        return 0;
    }
    std::int32_t MapSurface(void* surface, const std::array<std::int32_t, 4>* rect, std::uint32_t lockType, void** bits,
                            std::int32_t& pitch) override
    {
        log.push_back("MapSurface(" + Handle(surface) + (rect != nullptr ? ", rect" : "") + ", " +
                      std::to_string(lockType) + ")");
        auto& bytes = memory[surface];
        // Each mapped surface gets the same 4096 bytes whatever its descriptor says, which at a
        // pitch of 64 makes 64 rows. The resize changes nothing on a later map, so what was
        // written earlier is still there and at the same address.
        bytes.resize(4096);
        *bits = bytes.data();
        pitch = 64;
        return 0;
    }
    void UnmapSurface(void* surface) override { log.push_back("UnmapSurface(" + Handle(surface) + ")"); }
    std::int32_t GetTextureLevel(void* texture, std::uint32_t face, std::uint32_t level, void** surface) override
    {
        log.push_back("GetTextureLevel(" + Handle(texture) + ", " + std::to_string(face) + ", " +
                      std::to_string(level) + ")");
        // This is a copy, so shrinking it leaves the texture's own descriptor alone.
        CoreTextureDesc desc = surfaces[texture];
        // Each level halves both sides: a 256x128 texture gives 64x32 at level 2. A level counts
        // as a surface with a single level of its own.
        desc.width >>= level, desc.height >>= level, desc.levels = 1;
        // Each request makes a new handle, even for a level that was asked for before, and that
        // handle works with DescribeSurface.
        const std::int32_t result = Make(surface);
        surfaces[*surface] = desc;
        return result;
    }
    std::int32_t UpdateTexture(void* texture, const void*, std::uint32_t pitch, std::uint32_t subresource) override
    {
        log.push_back("UpdateTexture(" + Handle(texture) + ", " + std::to_string(pitch) + ", " +
                      std::to_string(subresource) + ")");
        return 0;
    }
    std::int32_t GenerateMips(void* texture) override
    {
        log.push_back("GenerateMips(" + Handle(texture) + ")");
        return 0;
    }
    std::int32_t UpdateBuffer(void*, const void*, std::uint32_t offset, std::uint32_t size) override
    {
        // Only the range is kept. The bytes are not written into memory, so a test cannot read an
        // update back from there.
        updates.push_back({offset, size});
        return 0;
    }
    std::int32_t CreateInputLayout(void** layout, const CoreVertexElement*, std::uint32_t count, std::uint32_t,
                                   const void*) override
    {
        // Only the element count is kept; the length of this list tells how many layouts the
        // device has created.
        layoutElementCounts.push_back(count);
        return Make(layout);
    }
    void SetBlendState(void*, const std::array<float, 4>&, std::uint32_t) override { log.push_back("SetBlendState"); }
    void SetDepthStencilState(void*, std::uint32_t reference) override
    {
        log.push_back("SetDepthStencilState(" + std::to_string(reference) + ")");
    }
    void SetRasterizerState(void*) override { log.push_back("SetRasterizerState"); }
    // The state setters log little more than their name; of this one's arguments just the switch
    // is logged and the reference value is dropped.
    void SetAlphaTest(bool on, float) override { log.push_back(on ? "SetAlphaTest(1)" : "SetAlphaTest(0)"); }
    void SetScissorRect(const std::array<std::int32_t, 4>&) override { log.push_back("SetScissorRect"); }
    bool SetGammaRamp(std::int32_t, bool, float g, float, float) override
    {
        // The value is noted before the answer, so gamma shows what was asked for even when
        // gammaAnswer refuses it.
        gamma = g;
        return gammaAnswer;
    }
    void BindShaderProgram(void* program, void* const* vertexBuffers, std::uint32_t vertexCount,
                           void* const* pixelBuffers, std::uint32_t pixelCount, void* const* samplers,
                           std::uint32_t samplerCount, void* const* textures, std::uint32_t textureCount) override
    {
        std::string text = "BindShaderProgram(" + Handle(program);
        // The four groups share one loop, which works because each tuple deduces to the same type;
        // a group with another pointer or count type would not compile in this list. An empty
        // group still prints its name, as in "BindShaderProgram(5; vs: 1 2; ps:; samplers:;
        // textures: 9)".
        for (const auto& [name, list, count] :
             {std::tuple{"vs", vertexBuffers, vertexCount}, std::tuple{"ps", pixelBuffers, pixelCount},
              std::tuple{"samplers", samplers, samplerCount}, std::tuple{"textures", textures, textureCount}}) {
            text += std::string("; ") + name + ":";
            for (std::uint32_t i = 0; i < count; ++i)
                text += " " + Handle(list[i]);
        }
        log.push_back(text + ")");
    }
    void SetVertexInput(std::uint32_t topology, void*, std::uint32_t, void*, std::uint32_t stride, std::uint32_t offset,
                        void* indexBuffer) override
    {
        // The index buffer's handle is added only if there is one, so a plain draw gives
        // "SetVertexInput(4, 12, 0)" for topology, stride and offset.
        log.push_back("SetVertexInput(" + std::to_string(topology) + ", " + std::to_string(stride) + ", " +
                      std::to_string(offset) + (indexBuffer != nullptr ? ", " + Handle(indexBuffer) : "") + ")");
    }
    void Draw(std::uint32_t vertices, std::uint32_t primitives) override
    {
        log.push_back("Draw(" + std::to_string(vertices) + ", " + std::to_string(primitives) + ")");
    }
    void DrawIndexed(std::uint32_t indices, std::uint32_t start, std::uint32_t minimum, std::uint32_t vertices,
                     std::uint32_t primitives) override
    {
        log.push_back("DrawIndexed(" + std::to_string(indices) + ", " + std::to_string(start) + ", " +
                      std::to_string(minimum) + ", " + std::to_string(vertices) + ", " + std::to_string(primitives) +
                      ")");
    }
    std::int32_t Clear(std::uint32_t flags, const std::array<float, 4>&, float, std::uint32_t) override
    {
        log.push_back("Clear(" + std::to_string(flags) + ")");
        return 0;
    }

    // Sets a single flag and leaves the rest as the caller passed them.
    void GetFeatureFlags(RenderFeatureFlags& flags) override { flags.cubeTextures = true; }
    std::int32_t ChooseFormats(std::uint32_t, std::uint32_t, std::uint32_t, bool windowed, std::uint32_t& display,
                               std::uint32_t& backBuffer, std::uint32_t& depth, std::uint32_t& third) override
    {
        log.push_back(windowed ? "ChooseFormats(windowed)" : "ChooseFormats(full)");
        // Four different numbers, so that a test notices when the device puts a format into the
        // wrong field of the swap chain descriptor.
        display = 1, backBuffer = 2, depth = 3, third = 4;
        return 0;
    }
    std::int32_t GetTextureFormats(std::uint32_t, std::array<std::uint32_t, 5>& formats) override
    {
        // The last two: R32 float for the readable depth and the compute output.
        formats = {10, 11, 12, 18, 18};
        return 0;
    }
    std::int32_t GetTargetFormats(std::uint32_t, std::array<std::uint32_t, 3>& formats) override
    {
        // Then R32 typeless for the shadow depth and A16B16G16R16 float for the colour cubes.
        formats = {20, 17, 11};
        return 0;
    }
    std::int32_t GetMultisampleSupport(std::uint32_t, bool, std::array<std::uint8_t, 16>& table) override
    {
        // The support table comes from the test, so it decides which multisample levels the device
        // may grant.
        table = multisample;
        return 0;
    }
    std::int32_t CreateSwapChain(const CoreSwapChainDesc& desc, bool&, std::int32_t& swapChain) override
    {
        swapChains.push_back(desc);
        // The number is the count of descriptors so far, so the first swap chain is 1 and one made
        // after a reset is 2. Destroying does not lower it. The descriptor and the number are
        // there even when swapChainAnswer reports a failure.
        swapChain = static_cast<std::int32_t>(swapChains.size());
        return swapChainAnswer;
    }
    void DestroySwapChain(std::int32_t swapChain) override
    {
        log.push_back("DestroySwapChain(" + std::to_string(swapChain) + ")");
    }
    std::int32_t GetBackBuffer(std::int32_t, void** view, std::uint32_t& width, std::uint32_t& height) override
    {
        // The size is taken from the newest swap chain, whichever number was asked for. At least
        // one must have been created before, since back() on an empty vector is undefined.
        width = swapChains.back().width, height = swapChains.back().height;
        return Make(view);
    }
    std::int32_t GetDepthBuffer(std::int32_t, void** view, std::uint32_t& width, std::uint32_t& height) override
    {
        width = swapChains.back().width, height = swapChains.back().height;
        return Make(view);
    }
    bool IsPresentReady(std::int32_t) override { return presentReady; }
    void CheckPresent(std::int32_t, bool& present, bool& lost) override
    {
        // These two answers are independent of presentReady, so a test can combine all three
        // freely.
        present = checkPresent;
        lost = checkLost;
    }
    void Present(std::int32_t swapChain) override { log.push_back("Present(" + std::to_string(swapChain) + ")"); }
    void SetViewports(const CoreViewport* viewports, std::uint32_t count) override
    {
        // Writes one line for each viewport, with its size but not its position; a count of 0
        // writes nothing.
        for (std::uint32_t i = 0; i < count; ++i)
            log.push_back("SetViewports(" + std::to_string(viewports[i].width) + "x" +
                          std::to_string(viewports[i].height) + ")");
    }
    std::int32_t SetRenderTargets(void* const* views, std::uint32_t count, void* depth) override
    {
        // Colour views come first and the depth view last; an unbound one reads 0.
        std::string text = "SetRenderTargets(";
        for (std::uint32_t i = 0; i < count; ++i)
            text += std::to_string(reinterpret_cast<std::uintptr_t>(views[i])) + ", ";
        log.push_back(text + std::to_string(reinterpret_cast<std::uintptr_t>(depth)) + ")");
        return 0;
    }
    void GetClientRect(RenderRect& rect, std::int32_t) override { rect = RenderRect{10, 20, 300, 200}; }

    std::uint32_t GetAvailableTextureMemory() override { return 1u << 28; }
    void BeginFrame() override { log.push_back("BeginFrame"); }
    void EndFrame() override { log.push_back("EndFrame"); }
    // A missing scratch pointer is logged as "?", which makes any comparison with the expected
    // "FinishFrame" fail.
    void FinishFrame(std::uint32_t* scratch) override { log.push_back(scratch != nullptr ? "FinishFrame" : "?"); }
    void UnbindTextures() override { log.push_back("UnbindTextures"); }
    bool SupportsQuery(std::uint32_t kind) override { return kind == 4; }
    // True means that the device is still usable, so the answer is the reverse of lostDevice.
    bool CheckDeviceLost() override { return !lostDevice; }
    bool IsRenderTargetVFlipped() override { return true; }
    void SetComputeConstantBuffer(void* buffer) override
    {
        log.push_back("SetComputeConstantBuffer(" + Handle(buffer) + ")");
    }
    void SetShaderInputBuffers(std::uint32_t first, std::uint32_t count, void* const* handles) override
    {
        // The four binding calls go through one helper and differ only in the name they log, so
        // their lines have the same form.
        Bindings("SetShaderInputBuffers", first, count, handles);
    }
    void SetShaderInputTextures(std::uint32_t first, std::uint32_t count, void* const* handles) override
    {
        Bindings("SetShaderInputTextures", first, count, handles);
    }
    void SetShaderOutputBuffers(std::uint32_t first, std::uint32_t count, void* const* handles) override
    {
        Bindings("SetShaderOutputBuffers", first, count, handles);
    }
    void SetShaderOutputTextures(std::uint32_t first, std::uint32_t count, void* const* handles) override
    {
        Bindings("SetShaderOutputTextures", first, count, handles);
    }
    bool CaptureBackBuffer(std::int32_t swapChain, void** surface) override
    {
        // The return value and the surface are set apart from each other, so a test can have a
        // capture that fails and still hands back a surface that must be released. The surface is
        // the fixed handle 0xC0 and not one from Make.
        log.push_back("CaptureBackBuffer(" + std::to_string(swapChain) + ")");
        *surface = captureHandsSurface ? reinterpret_cast<void*>(std::uintptr_t{0xC0}) : nullptr;
        return captureAnswer;
    }
    std::int32_t CopyFromTarget(void* to, void* from) override { return Copy("CopyFromTarget", to, from); }
    std::int32_t CopyFromTexture(void* to, void* from) override { return Copy("CopyFromTexture", to, from); }
    std::int32_t CopyWhole(void* to, void* from) override { return Copy("CopyWhole", to, from); }
    std::int32_t CopyRect(void* to, void* from, std::int32_t sx, std::int32_t sy, std::int32_t w, std::int32_t h,
                          std::int32_t dx, std::int32_t dy) override
    {
        // The destination comes first, then the source, the source corner, the size and the
        // destination corner: "CopyRect(9, 7, 10, 20, 100, 50, 5, 5)".
        std::string text = "CopyRect(" + Handle(to) + ", " + Handle(from);
        for (std::int32_t v : {sx, sy, w, h, dx, dy})
            text += ", " + std::to_string(v);
        log.push_back(text + ")");
        return copyAnswer;
    }

    // The library kind the device sees; the tests change it to check which kinds the device
    // accepts.
    int type = 5;
    // Entries 0 and 2 are set and the other fourteen are 0. The start tests rely on this: level 2
    // is granted and level 1 is not.
    std::array<std::uint8_t, 16> multisample{1, 0, 1};
    std::int32_t swapChainAnswer = 0;
    std::vector<CoreSwapChainDesc> swapChains;
    bool presentReady = true, checkPresent = true, checkLost = false;
    bool gammaAnswer = true;
    float gamma = 0;
    int released = 0;
    std::vector<CoreBlendDesc> blends;
    std::vector<CoreDepthStencilDesc> depths;
    std::vector<CoreRasterizerDesc> rasterizers;
    std::vector<CoreBufferDesc> buffers;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> updates;
    std::vector<std::uint32_t> layoutElementCounts;
    // The calls in the order they came. Tests clear it after their setup, so that an exact
    // comparison sees only the calls under test.
    std::vector<std::string> log;
    bool lostDevice = false;
    bool captureAnswer = true, captureHandsSurface = true;
    std::int32_t copyAnswer = 0;
    std::int32_t bufferAnswer = 0;
    std::uintptr_t monitorAnswer = 0;
    std::int32_t monitorSwapChain = 0;
    int addRefs = 0;
    int interfaceReleases = 0;
    std::string adapterName = "Recording Adapter";
    std::vector<std::array<std::uint32_t, 4>> displayModes;
    std::vector<std::uint32_t> samplerFilters;
    bool refuseSamplers = false;
    int textureFailures = 0;
    // Surfaces and textures the library made (and the screenshot a test hands it), by handle.
    std::map<void*, CoreTextureDesc> surfaces;
    // Bytes of every buffer the library made, by handle.
    std::map<void*, std::vector<std::uint8_t>> memory;
    std::vector<bool> initialData;
    // What a shader of the given code reflects; code that is refused.
    std::map<std::string, CoreShaderReflection> reflections;
    std::map<void*, std::string> shaderCode;
    std::string refusedCode;

    // Handles are printed as plain decimal numbers, so a null handle reads "0".
    static std::string Handle(void* handle) { return std::to_string(reinterpret_cast<std::uintptr_t>(handle)); }
    static std::string Describe(const CoreTextureDesc& d)
    {
        std::string text = std::to_string(d.width) + "x" + std::to_string(d.height) + ", " + std::to_string(d.levels) +
                           "/" + std::to_string(d.layers) + ", format " + std::to_string(d.format) + ", usage " +
                           std::to_string(d.usage) + ", bind " + std::to_string(d.bind) + ", cpu " +
                           std::to_string(d.cpuAccess);
        // Samples, mips and cube are added only when set, which keeps the expected text of a plain
        // texture short.
        if (d.sampleCount != 0) text += ", samples " + std::to_string(d.sampleCount);
        if (d.generateMips) text += ", mips";
        if (d.cube) text += ", cube";
        return text;
    }

private:
    std::int32_t Copy(const char* name, void* to, void* from)
    {
        // Logs the copy before it answers, so a copy that fails through copyAnswer still leaves
        // its line.
        log.push_back(std::string(name) + "(" + Handle(to) + ", " + Handle(from) + ")");
        return copyAnswer;
    }
    void Bindings(const char* name, std::uint32_t first, std::uint32_t count, void* const* handles)
    {
        // The first slot stands before the colon and the handles after it, as in
        // "SetShaderInputTextures(0: 42 0)".
        std::string text = std::string(name) + "(" + std::to_string(first) + ":";
        for (std::uint32_t i = 0; i < count; ++i)
            text += " " + Handle(handles[i]);
        log.push_back(text + ")");
    }
    // Hands out 1, 2, 3 and so on from one counter for all kinds of object, never 0, so a made
    // object always differs from null. The numbers are not addresses and must not be dereferenced.
    // Tests that expect a certain handle depend on how many objects were made before it.
    std::int32_t Make(void** out)
    {
        *out = reinterpret_cast<void*>(static_cast<std::uintptr_t>(++m_next));
        return 0;
    }
    std::uintptr_t m_next = 0;
};

} // namespace corelibtest
