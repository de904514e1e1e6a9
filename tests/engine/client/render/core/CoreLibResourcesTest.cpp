/*
 * Drives RenderDeviceCoreLib against a recording implementation of the library interface and
 * judges it by what that interface saw: buffer descriptions, memory contents, updates and one log
 * line per call. Library objects are numbered in the order they are made, so many expected strings
 * depend on the creation order inside the test. CoreLibPrograms builds on the same fixture with
 * prepared shader reflections, in which a short text such as "vs" serves as the shader code and
 * selects what the shader declares. The last test starts a whole library core through a fake
 * module, which needs process-wide state that it puts back at the end.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "RecordingCoreLibrary.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/corelib/CoreLibBuffers.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "support/FakeModule.h"

using namespace rendertest;
using namespace corelibtest;

// The memory statistics are reached through static calls and outlive a test, so they are cleared
// on both sides of it. That lets a test compare absolute figures, such as 12 bytes for one index
// buffer, instead of differences.
class CoreLibResources : public RenderFixture {
protected:
    CoreLibResources() { GraphicsMemoryStats::Clear(); }
    ~CoreLibResources() override { GraphicsMemoryStats::Clear(); }

    // Swapping with an empty vector hands over the lines and leaves the library's log empty, so
    // the next comparison sees only the calls made since this one.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(library.log);
        return log;
    }

    // The device keeps working through this object by pointer. Members are destroyed in reverse
    // order, so declaring the library first keeps it alive until the device has let go of its
    // resources.
    RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device = std::make_unique<RenderDeviceCoreLib>(&library);
};

// ---------------------------------------------------------------- index buffers

TEST_F(CoreLibResources, aStaticIndexBufferShouldBeMadeWithItsIndicesAsInitialData)
{
    std::unique_ptr<IndexBuffer> buffer(device->CreateIndexBuffer());
    ASSERT_TRUE(buffer->Init(6, IndexBuffer::kStatic));
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    // Starts at a value Fill cannot answer for an empty buffer, so the check for 0 proves that
    // Fill wrote it.
    std::uint32_t start = 99;
    ASSERT_TRUE(buffer->Fill(6, indices, false, &start));
    EXPECT_EQ(start, 0u);
    ASSERT_EQ(library.buffers.size(), 1u);
    // Six 16-bit indices take 6 * 2 = 12 bytes, and the memory statistics below count the same
    // figure.
    EXPECT_EQ(library.buffers[0].size, 12u);
    EXPECT_EQ(library.buffers[0].usage, 1u); // immutable: made from its source
    EXPECT_EQ(library.buffers[0].bind, 2u);
    EXPECT_EQ(std::memcmp(library.memory.begin()->second.data(), indices, sizeof indices), 0);
    EXPECT_TRUE(buffer->IsFilledStatic());
    EXPECT_FALSE(buffer->HasKeptSource());
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoIndexBuffers).current, 12u);
    // Destroying the wrapper has to do two things: release the library object and take its 12
    // bytes off the statistics.
    buffer.reset();
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoIndexBuffers).current, 0u);
    EXPECT_EQ(library.released, 1);
}

// A dynamic buffer hands out its room front to back as a ring. A fill that would run past the end
// starts again at 0 and raises the wrap count, which tells holders of older offsets that their
// data may be overwritten.
TEST_F(CoreLibResources, aDynamicIndexBufferShouldAppendThroughUpdatesAndRestartWhenFull)
{
    std::unique_ptr<IndexBuffer> buffer(device->CreateIndexBuffer());
    ASSERT_TRUE(buffer->Init(100, IndexBuffer::kDynamic));
    std::vector<std::uint16_t> indices(60, 7);
    std::uint32_t first = 0, second = 0;
    ASSERT_TRUE(buffer->Fill(60, indices.data(), false, &first));
    // Read after the first fill, so the test depends only on the one restart the second fill
    // causes.
    const std::uint32_t wraps = buffer->GetWrapCount();
    ASSERT_TRUE(buffer->Fill(60, indices.data(), false, &second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u); // 60 + 60 does not fit: the ring restarted
    EXPECT_EQ(buffer->GetWrapCount(), wraps + 1);
    EXPECT_EQ(library.buffers[0].usage, 4u);
    EXPECT_EQ(library.buffers[0].cpuAccess, 1u);
    // Each pair is a byte offset and a byte size: 60 indices * 2 bytes = 120, both times written
    // at offset 0.
    EXPECT_EQ(library.updates, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 120}, {0, 120}}));
    // More than the whole capacity can never fit, not even after a restart. The source holds only
    // 60 indices, so the refusal must also come before anything is read from it.
    EXPECT_FALSE(buffer->Fill(101, indices.data(), false, nullptr));
    // A dynamic buffer made without data has nothing to bring back.
    EXPECT_TRUE(static_cast<CoreLibIndexBuffer*>(buffer.get())->LostContents());
}

TEST_F(CoreLibResources, buffersShouldRefuseUnknownLockTypesAndMapTheOthers)
{
    std::unique_ptr<IndexBuffer> indices(device->CreateIndexBuffer());
    ASSERT_TRUE(indices->Init(8, IndexBuffer::kStatic));
    void* data = nullptr;
    // The code is E_INVALIDARG. The lock type is checked before the library object is made, which
    // is why the buffer list is still empty after Init and this call.
    EXPECT_EQ(indices->Lock(0, 0, 32, data), static_cast<std::int32_t>(0x80070057u));
    EXPECT_TRUE(library.buffers.empty());
    // This first accepted lock is what creates the library object; 16 bytes cover all eight 16-bit
    // indices.
    EXPECT_EQ(indices->Lock(0, 16, kLockNoOverwrite, data), 0);
    EXPECT_NE(data, nullptr);
    indices->Unlock();
    std::unique_ptr<VertexBuffer> vertices(device->CreateVertexBuffer());
    ASSERT_TRUE(vertices->Init(4, 0x2, VertexBuffer::kStatic));
    EXPECT_EQ(vertices->Lock(0, 0, 3, data), static_cast<std::int32_t>(0x80070057u));
    // Format 0x2 is a bare position of three floats, 12 bytes, so this range is exactly the second
    // of the four vertices.
    EXPECT_EQ(vertices->Lock(12, 12, kLockWrite, data), 0);
    vertices->Unlock();
    // The fields are buffer number, byte offset, byte size and map type. The refused locks left no
    // line and used up no number, so the index buffer is 1 and the vertex buffer 2.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"MapBuffer(1, 0, 16, 16)", "UnmapBuffer(1)",
                                                   "MapBuffer(2, 12, 12, 2)", "UnmapBuffer(2)"}));
}

TEST_F(CoreLibResources, aSystemMemoryBufferShouldKeepItsObjectUnlessForced)
{
    std::unique_ptr<IndexBuffer> buffer(device->CreateIndexBuffer());
    ASSERT_TRUE(buffer->Init(4, IndexBuffer::kSystemMemory));
    void* data = nullptr;
    // The lock is needed before the checks below, since the library object does not exist until
    // the buffer is first used.
    ASSERT_EQ(buffer->Lock(0, 0, kLockDiscard, data), 0);
    buffer->Unlock();
    EXPECT_EQ(library.buffers[0].usage, 8u);
    EXPECT_EQ(library.buffers[0].cpuAccess, 3u);
    // Four indices make 8 bytes, counted under system memory and not under video memory.
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::SystemIndexBuffers).current, 8u);
    // The first flag is the force. Without it the call answers false and the object stays usable;
    // with it the object goes and its bytes leave the statistics.
    EXPECT_FALSE(buffer->Release(false, true));
    EXPECT_TRUE(buffer->HasDeviceObject());
    EXPECT_TRUE(buffer->Release(true, false));
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::SystemIndexBuffers).current, 0u);
}

TEST_F(CoreLibResources, anIndexedDrawShouldBindBothBuffersAndDrawFromTheBaseVertex)
{
    std::unique_ptr<VertexBuffer> vertices(device->CreateVertexBuffer());
    std::unique_ptr<IndexBuffer> indices(device->CreateIndexBuffer());
    ASSERT_TRUE(vertices->Init(16, 0x2, VertexBuffer::kDynamic));
    ASSERT_TRUE(indices->Init(12, IndexBuffer::kDynamic));
    // Built directly and not by the device, so it has indices on the processor side but nothing
    // the library could bind.
    IndexBuffer plain;
    ASSERT_TRUE(plain.Init(12, 0));
    CoreVertexShader shader{"POSITION", -1};
    EXPECT_FALSE(device->DrawIndexedPrimitive(4, *vertices, 0, 4, *indices, 0, 2)); // no vertex shader
    device->SetCurrentVertexShader(&shader);
    // Type 4 is a triangle list, so two primitives read 2 * 3 = 6 indices, beginning at index 3.
    // Both figures lead the DrawIndexed line below.
    ASSERT_TRUE(device->DrawIndexedPrimitive(4, *vertices, 2, 4, *indices, 3, 2));
    // A refused draw must send nothing. The log compared below covers all three draws and still
    // holds only the lines of the accepted one.
    EXPECT_FALSE(device->DrawIndexedPrimitive(4, *vertices, 2, 4, plain, 3, 2)); // no library object
    // The index buffer's object (1) is made first, then the vertices' (2) and the layout (3).
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetVertexInput(4, 12, 24, 1)", "DrawIndexed(6, 3, 0, 4, 2)"}));
    // Also keeps the device from holding a pointer to the local shader once the test returns. With
    // library type 7 the missing vertex shader no longer stops a draw.
    device->SetCurrentVertexShader(nullptr);
    library.type = 7;
    EXPECT_TRUE(device->DrawIndexedPrimitive(4, *vertices, 0, 4, *indices, 0, 2));
}

// ---------------------------------------------------------------- shaders and programs

namespace corelibresourcestest {

// Each variable is a name, a byte offset and a byte size. The float ends at 4, the float3 at 16
// and the matrix at 80, so there are no gaps. Vertex and pixel shaders declare the identical
// group, which is what allows a program to share one binding between them.
CoreShaderConstantBuffer Globals()
{
    return {"ShaderGlobals", {{"c_Time", 0, 4}, {"c_WorldSpaceEyeOrigin", 4, 12}, {"c_ModelToClipMatrix", 16, 64}}};
}

// The lengths come from strlen, so the terminating zero is not part of the code and the bytes
// match the reflection names exactly.
ShaderProgramDescription Description(const char* vertex, const char* pixel)
{
    ShaderProgramDescription description;
    description.version = 3;
    description.vertexCode = BufferSlice(vertex, static_cast<std::uint32_t>(std::strlen(vertex))).Clone();
    description.pixelCode = BufferSlice(pixel, static_cast<std::uint32_t>(std::strlen(pixel))).Clone();
    return description;
}

} // namespace corelibresourcestest
using namespace corelibresourcestest;

// Adds to the device what a program needs: reflections for the code texts, the constant buffer
// pools, the material's sampler names and the identifiers of its own constants.
class CoreLibPrograms : public CoreLibResources {
protected:
    CoreLibPrograms()
    {
        // A reflection lists the constant buffers, the sampler names and the input signature. The
        // variable "nowhere" is known neither to the device nor to the material, and the layout
        // checks rely on that.
        library.reflections["vs"] = {
            {Globals(), {"VSConstants", {{"c_Time", 0, 4}, {"gloss", 16, 16}, {"nowhere", 32, 16}}}}, {}, "POSITION"};
        library.reflections["ps"] = {
            {Globals(), {"MaterialShaderConstants", {{"gloss", 0, 16}}}}, {"Sampler_Diffuse", "Normal"}, ""};
        library.reflections["ps-unfed"] = {{}, {"Sampler_Diffuse", "Gloss"}, ""};
        library.reflections["ps-unknown-buffer"] = {{{"NoSuchGroup", {{"gloss", 0, 16}}}}, {}, ""};
        // The globals of a program live in a pooled buffer, so the pools have to exist before the
        // first Make. They also take the first object numbers, which fixes the numbers expected
        // for shaders and buffers made later.
        device->CreateConstantBufferPools();
        library.log.clear();
    }
    // Runs before the members of the base fixture are destroyed, so the program and the current
    // vertex shader are let go while the device and the library still exist.
    ~CoreLibPrograms() override
    {
        if (program != nullptr) program->ReleaseReference();
        device->SetCurrentVertexShader(nullptr);
    }

    // Lets the previous program go first, so a test can call this repeatedly. The new program is
    // stored before Create runs, so it can be inspected after a failure and is still released by
    // the destructor.
    bool Make(const char* vertex, const char* pixel)
    {
        if (program != nullptr) program->ReleaseReference();
        program = device->CreateShaderProgram();
        return program->Create(Description(vertex, pixel), materialSamplers, locals);
    }

    // The position in this list is the material sampler's number: diffuse 0, normal 1, spec 2.
    std::vector<std::string> materialSamplers{"diffuse", "normal", "spec"};
    // Maps a constant name to the identifier under which the material's property callback is asked
    // for its value.
    ShaderLocalConstantNames locals{{"gloss", 3}};
    CoreLibShaderProgram* program = nullptr;
};

TEST_F(CoreLibPrograms, aProgramShouldShareItsGlobalsAndMapThePixelSamplersByName)
{
    ASSERT_TRUE(Make("vs", "ps"));
    auto* vertex = static_cast<CoreLibShader*>(program->vertex);
    auto* pixel = static_cast<CoreLibShader*>(program->pixel);
    ASSERT_EQ(vertex->GetBindings().size(), 2u);
    ASSERT_EQ(pixel->GetBindings().size(), 2u);
    // Compares the binding pointers and not their contents: both shaders must use the very same
    // globals, so one refresh serves both.
    EXPECT_EQ(vertex->GetBindings()[0], pixel->GetBindings()[0]);
    EXPECT_EQ(program->GetGlobalsBinding(), vertex->GetBindings()[0]);
    EXPECT_EQ(program->GetMaterialBinding(), pixel->GetBindings()[1]);
    // A float, a float3 and a 4x4 matrix: offsets 0, 4 and 16 in 80 bytes, the smallest pooled
    // buffer that holds them has 128.
    const ShaderConstantLayout& globals = program->GetGlobalsBinding()->Layout();
    EXPECT_EQ(globals.size, 80u);
    ASSERT_EQ(globals.entries.size(), 3u);
    EXPECT_EQ(globals.entries[1].offset, 4u);
    EXPECT_EQ(globals.entries[2].offset, 16u);
    EXPECT_EQ(program->GetGlobalsBinding()->Handle(), reinterpret_cast<void*>(4));
    // A variable neither the device nor the material knows has no entry.
    const ShaderConstantLayout& own = vertex->GetBindings()[1]->Layout();
    EXPECT_EQ(own.type, 9u);
    // Three variables were declared but only c_Time and gloss have an entry. The first is filled
    // by the device, the second by the material under identifier 3.
    ASSERT_EQ(own.entries.size(), 2u);
    EXPECT_TRUE(own.entries[0].fromDevice);
    EXPECT_FALSE(own.entries[1].fromDevice);
    EXPECT_EQ(own.entries[1].id, 3u);
    // gloss ends at 16 + 16 = 32. The dropped variable at offset 32 adds nothing to the size.
    EXPECT_EQ(own.size, 32u);
    // One entry per material sampler, giving the shader slot it feeds, with -1 for spec, which the
    // shader does not read. The map below goes the other way, with one entry per shader slot.
    // "Sampler_Diffuse" finds "diffuse", so neither the prefix nor the letter case counts.
    EXPECT_EQ(pixel->GetMaterialSamplerMap(), (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(pixel->GetShaderSlotMap(), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(vertex->inputSignature, "POSITION");
}

// Each failing case pairs a vertex shader that can be made with a pixel shader that cannot, so
// Create always has a finished half to drop.
TEST_F(CoreLibPrograms, aProgramShouldFailWhenAShaderCannotBeMade)
{
    EXPECT_FALSE(Make("vs", "ps-unfed"));          // a shader sampler no material sampler feeds
    EXPECT_FALSE(Make("vs", "ps-unknown-buffer")); // a buffer without a registered group
    // The same pair succeeds in the test above, so only the library's refusal can make this one
    // fail.
    library.refusedCode = "ps";
    EXPECT_FALSE(Make("vs", "ps"));      // the library refuses the code
    EXPECT_EQ(program->vertex, nullptr); // what was made is let go
    EXPECT_EQ(program->pixel, nullptr);
}

TEST_F(CoreLibPrograms, aMaterialPassShouldLinkRefreshAndBindTheProgram)
{
    ASSERT_TRUE(Make("vs", "ps"));
    const float gloss[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    MaterialDrawState instance;
    instance.program = program;
    // Answers for identifier 3 alone, the one given to gloss, and null for everything else.
    instance.property = [&gloss](std::uint32_t id, double) -> const float* { return id == 3 ? gloss : nullptr; };
    MaterialLayer layer;
    layer.stages.resize(2);
    // Recognisable numbers in place of real sampler objects: 0x51 and 0x52 appear in the bind line
    // as 81 and 82.
    layer.stages[0].coreSampler = reinterpret_cast<void*>(std::uintptr_t{0x51});
    layer.stages[1].coreSampler = reinterpret_cast<void*>(std::uintptr_t{0x52});
    // Drops the lines of shader creation. The link is put off until the first pass, so it is then
    // the first line left.
    library.log.clear();
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const std::vector<std::string> log = TakeLog();
    // After the 16 pooled buffers: vertex shader 17 with its own buffer 18, pixel shader 19
    // with the material buffer 20; the link makes program 21. The globals live in pooled
    // buffer 4 (128 bytes).
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0], "CreateShaderProgram(17 19)");
    const auto bind = std::find_if(log.begin(), log.end(),
                                   [](const std::string& line) { return line.rfind("BindShaderProgram", 0) == 0; });
    ASSERT_NE(bind, log.end());
    EXPECT_EQ(*bind, "BindShaderProgram(21; vs: 4 18; ps: 4 20; samplers: 81 82 0; textures: 0 0 0)");
    // The material value reached the pixel shader's material buffer.
    void* materialBuffer = program->GetMaterialBinding()->Handle();
    // The property callback was asked during the pass, so its four floats must already be in the
    // buffer that the pass bound.
    EXPECT_EQ(std::memcmp(library.memory[materialBuffer].data(), gloss, sizeof gloss), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "MapBuffer(20, 0, 16, 8)"), log.end());
    // The vertex shader now serves the draws; a second pass does not link again.
    EXPECT_EQ(device->GetCurrentVertexShader(),
              static_cast<CoreVertexShader*>(static_cast<CoreLibShader*>(program->vertex)));
    // The log was emptied by TakeLog above, so the count below covers this second pass alone.
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    EXPECT_EQ(std::count_if(library.log.begin(), library.log.end(),
                            [](const std::string& line) { return line.rfind("CreateShaderProgram", 0) == 0; }),
              0);
    // Committing between draws sends the rasteriser state and refreshes the program's globals.
    library.log.clear();
    device->CommitVertexConstants();
    // The globals are mapped for the 80 bytes of their layout, not for the 128 bytes of the pooled
    // buffer.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetRasterizerState", "MapBuffer(4, 0, 80, 8)", "UnmapBuffer(4)"}));
    // A pass without a program lets the vertex shader go.
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    EXPECT_EQ(device->GetCurrentVertexShader(), nullptr);
}

// A material value is one register: a shader that gives it a matrix's room gets that register
// and nothing read beyond it.
TEST_F(CoreLibPrograms, aMaterialValueShouldFillOneRegisterOfAWiderSlot)
{
    // Declares 64 bytes for gloss, while a material value supplies four floats, 16 bytes.
    library.reflections["ps-wide"] = {
        {Globals(), {"MaterialShaderConstants", {{"gloss", 0, 64}}}}, {"Sampler_Diffuse", "Normal"}, ""};
    ASSERT_TRUE(Make("vs", "ps-wide"));
    // The first four floats are the value and the twelve after it are 9. Reading past the value
    // would therefore leave non-zero bytes in the buffer.
    float source[16];
    std::fill(std::begin(source), std::end(source), 9.0f);
    const float gloss[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::copy(std::begin(gloss), std::end(gloss), source);
    MaterialDrawState instance;
    instance.program = program;
    instance.property = [&source](std::uint32_t id, double) -> const float* { return id == 3 ? source : nullptr; };
    MaterialLayer layer;
    layer.stages.resize(2);
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const std::vector<std::uint8_t>& bytes = library.memory[program->GetMaterialBinding()->Handle()];
    ASSERT_GE(bytes.size(), 64u);
    EXPECT_EQ(std::memcmp(bytes.data(), gloss, sizeof gloss), 0);
    // Bytes 16 to 63 belong to the slot but not to the value, so they have to be zero.
    EXPECT_TRUE(std::all_of(bytes.begin() + 16, bytes.begin() + 64, [](std::uint8_t b) { return b == 0; }));
}

TEST_F(CoreLibPrograms, theCurrentVertexShaderShouldOutliveItsProgram)
{
    ASSERT_TRUE(Make("vs", "ps"));
    MaterialDrawState instance;
    instance.program = program;
    MaterialLayer layer;
    layer.stages.resize(2);
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    // Gives up the test's reference while the program's vertex shader is still current. The
    // pointer is then cleared, or the fixture's destructor would release the program a second
    // time.
    program->ReleaseReference();
    program = nullptr;
    std::unique_ptr<VertexBuffer> vertices(device->CreateVertexBuffer());
    ASSERT_TRUE(vertices->Init(8, 0x2, VertexBuffer::kDynamic));
    // A draw without a vertex shader is refused, so success shows that the device holds a share of
    // its own in the current one.
    EXPECT_TRUE(device->DrawPrimitive(4, *vertices, 0, 1));
}

// The shader factories are operations of the device table: through the base the library device
// makes its own classes, and the plain base program is the pair of shaders.
TEST_F(CoreLibResources, theDeviceTableShouldMakeTheLibrarysShadersAndPrograms)
{
    // Calling through the base type makes the virtual table choose, as it does for code that knows
    // only RenderDevice.
    RenderDevice& table = *device;
    Shader* shader = table.CreateShader();
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(dynamic_cast<CoreLibShader*>(shader), nullptr);
    // Shaders are shared by count, so the test returns its share instead of deleting the object.
    shader->ReleaseShare();
    ShaderProgram* program = table.CreateShaderProgram();
    auto* library = dynamic_cast<CoreLibShaderProgram*>(program);
    ASSERT_NE(library, nullptr);
    library->ReleaseReference();
    // The qualified name switches virtual dispatch off, so the base implementation runs on the
    // same device object.
    std::unique_ptr<ShaderProgram> plain(table.RenderDevice::CreateShaderProgram());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<CoreLibShaderProgram*>(plain.get()), nullptr);
    EXPECT_EQ(plain->vertex, nullptr);
    EXPECT_EQ(plain->pixel, nullptr);
}

TEST_F(CoreLibResources, aLibraryBufferShouldBeDescribedInTheLibrarysTerms)
{
    LibraryBufferDescription description;
    description.size = 256;
    // Each field is given bits that do not pass unchanged, so a plain copy of the description
    // would fail: usage 0x14 arrives as 4, bind 6 as 0x88, access 7 as 3 and misc 3 as 1.
    description.usage = 0x14; // only bits 0-3 pass
    description.bind = 2 | 4;
    description.cpuAccess = 7;
    description.misc = 3;
    std::unique_ptr<LibraryBuffer> buffer(device->CreateLibraryBuffer(description));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(library.buffers.size(), 1u);
    const CoreBufferDesc& made = library.buffers[0];
    EXPECT_EQ(made.size, 256u);
    EXPECT_EQ(made.usage, 4u);
    EXPECT_EQ(made.bind, 0x88u);
    EXPECT_EQ(made.cpuAccess, 3u);
    EXPECT_EQ(made.reserved[0], 1u);
    buffer.reset();
    EXPECT_EQ(library.released, 1);
    // When the library refuses the buffer, the caller gets null and not a wrapper around nothing.
    library.bufferAnswer = -1;
    EXPECT_EQ(device->CreateLibraryBuffer(description), nullptr);
}

// ---------------------------------------------------------------- data blocks and monitors

TEST_F(CoreLibResources, aDataBlockShouldUploadOnceInWholeRowsAndRunThroughItsSecondObject)
{
    ShaderDataBlock* made = device->CreateShaderDataBlock();
    auto* block = dynamic_cast<CoreLibShaderDataBlock*>(made);
    ASSERT_NE(block, nullptr);
    // Nineteen characters and the terminating zero make 20 bytes, deliberately not a whole number
    // of rows; the buffer is rounded up to 32.
    const char bytes[20] = "twenty bytes of it.";
    block->SetData(BufferSlice(bytes, sizeof bytes).Clone());
    device->RunShaderDataBlock(*block, 8, 4, 1);
    // The second run repeats neither the upload nor the creation of the second object, so it adds
    // only its own run line to the log.
    device->RunShaderDataBlock(*block, 8, 4, 1);
    ASSERT_EQ(library.buffers.size(), 1u);
    EXPECT_EQ(library.buffers[0].size, 32u);
    EXPECT_EQ(std::memcmp(library.memory.begin()->second.data(), bytes, sizeof bytes), 0);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"MapBuffer(1, 0, 32, 8)", "UnmapBuffer(1)", "CreateSharedResource(1)",
                                        "RunDataBlock(2, 1, 8, 4, 1)", "RunDataBlock(2, 1, 8, 4, 1)"}));
    made->Release();
    EXPECT_EQ(library.released, 2); // the buffer and the second object
    // A block that never received data has no handle, and a file that cannot be opened makes the
    // load answer false.
    auto* empty = new CoreLibShaderDataBlock(&library);
    EXPECT_EQ(empty->GetHandle(), nullptr);
    EXPECT_FALSE(empty->LoadFromFile("/nonexistent/block.bin"));
    empty->Release();
}

// Compute constants go into one constant buffer per size, made with the first block and
// rewritten after, and bound for the compute stage each time.
TEST_F(CoreLibResources, computeConstantsShouldReuseOneBufferPerSizeAndBindItEachTime)
{
    // Seven floats are 28 bytes, which need two registers of 16 and so a buffer of 32.
    const float first[7] = {1, 2, 3, 4, 5, 6, 7};
    const float second[7] = {7, 6, 5, 4, 3, 2, 1};
    ASSERT_TRUE(device->SetComputeConstants(first, sizeof first));
    ASSERT_TRUE(device->SetComputeConstants(second, sizeof second));
    ASSERT_EQ(library.buffers.size(), 1u);
    EXPECT_EQ(library.buffers[0].size, 32u); // whole 16-byte registers
    EXPECT_EQ(library.buffers[0].bind, 4u);
    // Still the first block: the second arrives as an update, which the recording library lists
    // without applying it to this memory. The update carries the 28 bytes given, not the rounded
    // 32.
    EXPECT_EQ(std::memcmp(library.memory.begin()->second.data(), first, sizeof first), 0);
    ASSERT_EQ(library.updates.size(), 1u);
    EXPECT_EQ(library.updates[0].second, 28u);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SetComputeConstantBuffer(1)", "SetComputeConstantBuffer(1)"}));

    EXPECT_FALSE(device->SetComputeConstants(nullptr, 28));
    EXPECT_FALSE(device->SetComputeConstants(first, 0));
    library.bufferAnswer = -1;
    // 12 bytes round up to a size that has no buffer yet, so one must be created and the refusal
    // is reached. The 32-byte buffer made earlier would not show this.
    EXPECT_FALSE(device->SetComputeConstants(first, 12)); // a refused buffer binds nothing
    EXPECT_TRUE(TakeLog().empty());
    // The device owns the buffers it keeps per size and releases them when it is destroyed.
    device.reset();
    EXPECT_EQ(library.released, 1);
}

TEST_F(CoreLibResources, theAdapterMonitorShouldComeFromTheLibrary)
{
    // Starts non-zero so that the failing call can be seen to reset it to 0.
    std::uintptr_t monitor = 1;
    EXPECT_EQ(device->GetAdapterMonitor(monitor), static_cast<std::int32_t>(E_FAIL));
    EXPECT_EQ(monitor, 0u);
    library.monitorAnswer = 0x3344;
    EXPECT_EQ(device->GetAdapterMonitor(monitor), S_OK);
    EXPECT_EQ(monitor, 0x3344u);
    EXPECT_EQ(library.monitorSwapChain, device->GetSwapChain());

    // Until it is given a device interface the core has nothing to ask, so it answers 0 or null
    // instead of failing harder.
    GraphicsCoreLib core;
    EXPECT_EQ(core.GetType(), 0);
    EXPECT_EQ(core.GetAdapterMonitor(), 0u);
    EXPECT_EQ(core.CreateDevice(), nullptr);
    core.SetDeviceInterface(&library);
    EXPECT_EQ(core.GetType(), 5);
    EXPECT_EQ(core.GetAdapterMonitor(), 0x3344u);
    std::unique_ptr<RenderDevice> made(core.CreateDevice());
    ASSERT_NE(dynamic_cast<RenderDeviceCoreLib*>(made.get()), nullptr);
    EXPECT_EQ(made->GetCoreType(), 5);
}

// ---------------------------------------------------------------- the library core's start

namespace corelibresourcestest {

// A library module whose factory hands out one recording interface.
struct LibraryModule final : GraphicsCoreFactory {
    // Copies the parameters for the test to inspect and hands out the interface even when the
    // answer is a failure. The caller must therefore go by the returned code and not by the
    // pointer.
    std::int32_t CreateDeviceInterface(const CoreDeviceParameters& p, bool&, CoreDeviceInterface*& out) override
    {
        parameters = p;
        out = &library;
        return answer;
    }
    RecordingLibrary library;
    CoreDeviceParameters parameters;
    std::int32_t answer = 0;
    std::uint32_t version = 0;
};
// The exported function is a plain function pointer without any context argument, so it can reach
// the test's module only through a global.
LibraryModule* g_module = nullptr;

// Records the version the loader announces, hands out the factory, and answers 1 only if the
// loader also passed a place for the word.
std::uint8_t Exchange(std::uint32_t version, std::uint32_t* word, GraphicsCoreFactory** factory)
{
    g_module->version = version;
    *factory = g_module;
    return word != nullptr ? 1 : 0;
}

} // namespace corelibresourcestest

TEST_F(CoreLibResources, aLibraryCoreShouldStartOnTheInterfaceItsLibraryHandsOut)
{
    LibraryModule module;
    module.library.displayModes = {{1024, 768, 2, 60}, {800, 600, 13, 60}, {640, 480, 28, 75}};
    g_module = &module;
    // Registers a module under the name the loader looks for, with the one export it needs.
    // g_module is set before this, so the export can be called as soon as it is found.
    testsupport::FakeModule fake("D3D11GraphicsCore.dll", {{"GraphicsCoreDLLInterface_ExchangeData", &Exchange}});
    ASSERT_TRUE(fake.Registered());
    // The option counts adapters from one while the library counts from zero, so 2 reaches the
    // factory as 1.
    RenderOptions().DisplayAdapter = 2;
    GraphicsCoreLib core;
    GraphicsCoreStartup record;
    record.type = 5;
    record.forceD3D11 = true;
    ASSERT_TRUE(core.Startup(record));
    EXPECT_EQ(module.version, 12u);
    EXPECT_EQ(module.parameters.adapter, 1);
    EXPECT_EQ(module.parameters.forceD3D11, 1);
    EXPECT_EQ(core.GetType(), 5);
    EXPECT_EQ(core.GetAdapterName(), "Recording Adapter");
    // Core format 13 has no counterpart: that mode is left out.
    ASSERT_EQ(core.GetDisplayModes().size(), 2u);
    EXPECT_EQ(core.GetDisplayModes()[0].format, 21u);
    EXPECT_EQ(core.GetDisplayModes()[1].format, 22u); // core 28 is X8R8G8B8
    std::unique_ptr<RenderDevice> made(core.CreateDevice());
    EXPECT_NE(dynamic_cast<RenderDeviceCoreLib*>(made.get()), nullptr);
    // The device works through the interface that Shutdown releases, so it has to go first.
    made.reset();
    core.Shutdown();
    EXPECT_EQ(module.library.interfaceReleases, 1);
    EXPECT_EQ(core.GetType(), 0);
    // A factory that refuses fails the start.
    module.answer = -1;
    EXPECT_FALSE(core.Startup(record));
    core.Shutdown();
    // Everything from here on is process-wide and would leak into later tests. g_module in
    // particular points at a local object that is about to end.
    UnloadGraphicsCore();
    RenderOptions().DisplayAdapter = 0;
    g_module = nullptr;
}
