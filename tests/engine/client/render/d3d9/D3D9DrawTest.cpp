/*
 * Tests the Direct3D 9 device, its buffers, gamma handling and queries on a null device that logs
 * the calls it receives. Most tests act through the engine's device and then compare the logged
 * calls, the buffer descriptions or the memory counters with exact values. Faults and query
 * answers are set on the null device beforehand, which lets the tests play through device loss.
 * DrawFixture starts the engine and empties the log first, so start-up calls do not count.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/core/GraphicsMemoryStats.h"
#include "engine/client/render/core/RenderQuery.h"
#include "engine/client/render/d3d9/D3D9Buffers.h"
#include "platform/window/NullWindowSystem.h"

using namespace rendertest;
using namespace platform::d9;

class DrawFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        device = GetCurrentD3D9Device();
        ASSERT_NE(device, nullptr);
        // Starting the engine makes device calls of its own, which would upset the tests that
        // compare exact call lists.
        ClearCallLog();
    }
    RenderDeviceD3D9* device = nullptr;
};

namespace d3d9drawtest {

struct D3D9ElementCase {
    std::uint32_t flags;
    std::vector<std::array<int, 3>> elements; // offset, type, usage | index << 8
};

// Flattens the element list into triples that compare directly. The usage index goes above the
// usage: colour (10) with index 1 becomes 10 | 256. The end marker has stream 0xFF and is given
// offset -1.
std::vector<std::array<int, 3>> Elements(std::uint32_t flags)
{
    std::vector<D3DVERTEXELEMENT9> list;
    BuildVertexElements(BuildVertexFormat(flags), list);
    std::vector<std::array<int, 3>> out;
    for (const D3DVERTEXELEMENT9& e : list)
        out.push_back({e.Stream == 0xFF ? -1 : static_cast<int>(e.Offset), e.Type, e.Usage | (e.UsageIndex << 8)});
    return out;
}

} // namespace d3d9drawtest
using namespace d3d9drawtest;

class VertexElements : public ::testing::TestWithParam<D3D9ElementCase> {};

TEST_P(VertexElements, shouldListThePartsOfTheFormat)
{
    EXPECT_EQ(Elements(GetParam().flags), GetParam().elements);
}

// Offsets are running sums of the part sizes. In the first case the position takes 12 bytes, each
// colour 4 and each texture set 8, giving 0, 12, 16, 20 and 28. The case 0x40000002 shows that the
// float position wins over the packed one when both flags are set.
INSTANTIATE_TEST_SUITE_P(
    D3D9Draw, VertexElements,
    ::testing::Values(
        // position, colour 0, colour 1, texture sets 0 and 1, end
        D3D9ElementCase{0x2 | 0x40 | 0x80 | 0x200,
                        {{0, 2, 0}, {12, 4, 10}, {16, 4, 10 | 256}, {20, 1, 5}, {28, 1, 5 | 256}, {-1, 17, 0}}},
        // specular without diffuse keeps usage index 0
        D3D9ElementCase{0x2 | 0x80, {{0, 2, 0}, {12, 4, 10}, {-1, 17, 0}}},
        D3D9ElementCase{0x40000000, {{0, 6, 0}, {-1, 17, 0}}}, D3D9ElementCase{0x40000002, {{0, 2, 0}, {-1, 17, 0}}},
        // packed blend data: indices then weights
        D3D9ElementCase{0x2 | 0x48000, {{0, 2, 0}, {12, 5, 2}, {16, 8, 1}, {-1, 17, 0}}}));

TEST_F(DrawFixture, declarationsShouldBeMadeOncePerFlagWord)
{
    VertexFormat format = BuildVertexFormat(0x2 | 0x10 | 0x10000000);
    device->SetVertexFormat(format);
    // The repeated format still sends SetVertexDeclaration, but with the same declaration as
    // before: two calls, one object.
    device->SetVertexFormat(format);
    const auto sets = CallsNamed("SetVertexDeclaration");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0], sets[1]);
    EXPECT_NE(sets[0], "SetVertexDeclaration(0)");
    EXPECT_EQ(device->GetDeclarationCount(), 1u);
    ClearCallLog();
    device->SetVertexFormat(BuildVertexFormat(0x2 | 0x40));
    // 0x2 | 0x40 is 66 and is a plain FVF code, so the format goes through SetFVF and needs no
    // declaration.
    EXPECT_EQ(CallsNamed("SetFVF"), std::vector<std::string>{"SetFVF(66)"});
}

struct LockCase {
    std::uint32_t lockType;
    bool direct3dDynamic;
    bool known;
    std::uint32_t flags;
};

class D3D9BufferLocks : public ::testing::TestWithParam<LockCase> {};

// The flags are compared only for known lock types; for an unknown one the return value is the
// whole answer.
TEST_P(D3D9BufferLocks, shouldTranslateTheLockType)
{
    std::uint32_t flags = 0;
    EXPECT_EQ(D3D9LockFlags(GetParam().lockType, GetParam().direct3dDynamic, flags), GetParam().known);
    if (GetParam().known) {
        EXPECT_EQ(flags, GetParam().flags);
    }
}

// 0x800 is D3DLOCK_NOSYSLOCK and is present for every known type. No-overwrite adds 0x1000 and
// discard adds 0x2000, but only for a dynamic buffer, since Direct3D 9 allows both flags only
// there. So kLockDiscard gives 0x2800 on a dynamic buffer and plain 0x800 otherwise.
INSTANTIATE_TEST_SUITE_P(D3D9Buffers, D3D9BufferLocks,
                         ::testing::Values(LockCase{kLockNoOverwrite, false, true, 0x800},
                                           LockCase{kLockNoOverwrite, true, true, 0x1800},
                                           LockCase{kLockDiscard, true, true, 0x2800},
                                           LockCase{kLockDiscard, false, true, 0x800},
                                           LockCase{kLockReadOnly, false, true, 0x810},
                                           LockCase{kLockReadWrite, true, true, 0x800}, LockCase{32, true, false, 0}));

TEST_F(DrawFixture, lockType32ShouldGiveInvalidArgAndNoPointer)
{
    D3D9VertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(16, 0x2, VertexBuffer::kStatic));
    // Starts as a non-null pointer, so that the check for null proves Lock cleared it. The code
    // expected from Lock is E_INVALIDARG.
    void* data = &buffer;
    EXPECT_EQ(buffer.Lock(0, 12, 32, data), static_cast<std::int32_t>(0x80070057u));
    EXPECT_EQ(data, nullptr);
}

TEST_F(DrawFixture, aPointSizeFormatShouldMakeAPointsBuffer)
{
    D3D9VertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(4, 0x2 | 0x20, VertexBuffer::kStatic));
    ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
    // The caller asked for a static buffer only; the points bit is added because of the format.
    EXPECT_NE(buffer.GetUsage() & VertexBuffer::kPoints, 0u);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer.GetDeviceBuffer()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Usage, D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS);
    // A position of 12 bytes and a point size of 4 make 16 bytes a vertex, times 4 vertices.
    EXPECT_EQ(desc.Size, 64u);
    EXPECT_EQ(desc.FVF, 0x22u);
}

TEST_F(DrawFixture, threeByteIndicesShouldNotBeCreated)
{
    D3D9IndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(6, 0));
    // Direct3D 9 has index formats of 2 and 4 bytes only, so no device buffer can exist for 3.
    buffer.SetIndexSize(3);
    EXPECT_EQ(buffer.GetDeviceBuffer(), nullptr);
}

TEST_F(DrawFixture, aStaticBufferWithAKeptSourceShouldComeBackAfterALoss)
{
    const std::uint64_t videoBefore = GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoVertexBuffers).current;
    D3D9VertexBuffer buffer;
    ASSERT_TRUE(buffer.Init(3, 0x2, VertexBuffer::kStatic));
    const float vertices[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    VertexFillRequest request;
    request.count = 3;
    request.source = vertices;
    request.sourceFormat = BuildVertexFormat(0x2);
    // Keeping the source is what allows the buffer to fill itself again after the release below.
    request.keep = true;
    ASSERT_TRUE(buffer.Fill(request));
    // Three vertices of 12 bytes each are 36 bytes of video memory.
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoVertexBuffers).current, videoBefore + 36);
    EXPECT_TRUE(buffer.Release(true, false));
    // Read before GetDeviceBuffer is called, because that call makes the buffer again and its
    // memory would count once more.
    EXPECT_EQ(GraphicsMemoryStats::Get(GraphicsMemoryStats::VideoVertexBuffers).current, videoBefore);
    ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
    EXPECT_FALSE(buffer.contentsLost);
    void* data = nullptr;
    ASSERT_EQ(buffer.Lock(0, 0, kLockReadOnly, data), 0);
    // Reads the new device buffer back: the vertices are there without a second Fill by the test.
    EXPECT_EQ(std::memcmp(data, vertices, sizeof(vertices)), 0);
    buffer.Unlock();

    D3D9VertexBuffer dynamic;
    ASSERT_TRUE(dynamic.Init(3, 0x2, VertexBuffer::kDynamic));
    request.keep = true;
    ASSERT_TRUE(dynamic.Fill(request));
    dynamic.Release(true, false);
    ASSERT_NE(dynamic.GetDeviceBuffer(), nullptr);
    EXPECT_TRUE(dynamic.contentsLost); // a dynamic buffer is refilled by its owner
}

TEST_F(DrawFixture, aDeviceResetShouldReleaseADynamicBufferWaitingForItsContents)
{
    // Made but not yet written, the buffer waits for its owner's contents while it holds a
    // default-pool buffer; the device refuses a reset while any such buffer is alive.
    D3D9VertexBuffer dynamic;
    ASSERT_TRUE(dynamic.Init(3, 0x2, VertexBuffer::kDynamic));
    ASSERT_NE(dynamic.GetDeviceBuffer(), nullptr);
    ASSERT_TRUE(dynamic.contentsLost);
    RenderDisplaySettings settings = device->GetDisplaySettings();
    // Passes the current settings unchanged, so the only obstacle to the reset is the buffer still
    // alive.
    EXPECT_TRUE(device->Reset(settings, false));
    // After the reset the buffer is available again when asked for, without another Init.
    EXPECT_NE(dynamic.GetDeviceBuffer(), nullptr);
}

TEST_F(DrawFixture, softwareVertexProcessingShouldPutBuffersInTheSystemPool)
{
    // Must be changed before Init, as usage and pool are chosen when the device buffer is made.
    device->Features().hardwareVertexProcessing = false;
    D3D9IndexBuffer buffer;
    ASSERT_TRUE(buffer.Init(6, 0));
    ASSERT_NE(buffer.GetDeviceBuffer(), nullptr);
    D3DINDEXBUFFER_DESC desc;
    ASSERT_EQ(buffer.GetDeviceBuffer()->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Usage, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING);
    EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
}

// Both draws copy their vertices into one shared buffer, the second behind the first. One triangle
// is 3 vertices, so the second draw starts at vertex 3, and the stream source need not be set
// again.
TEST_F(DrawFixture, drawsShouldBindTheStreamOnlyWhenItChanges)
{
    std::vector<float> vertices(9, 0.0f);
    ASSERT_TRUE(device->DrawFromMemory(4, 1, vertices.data(), 0x2, 12));
    ASSERT_TRUE(device->DrawFromMemory(4, 1, vertices.data(), 0x2, 12));
    EXPECT_EQ(CallsNamed("SetStreamSource").size(), 1u);
    EXPECT_EQ(CallsNamed("DrawPrimitive"),
              (std::vector<std::string>{"DrawPrimitive(4, 0, 1)", "DrawPrimitive(4, 3, 1)"}));
}

// Bit 4 is stencil and bit 1 is colour. Without a stencil buffer the stencil bit is dropped, which
// leaves nothing to clear and no call to send.
TEST_F(DrawFixture, aStencilOnlyClearWithoutStencilShouldSendNothing)
{
    device->Capabilities().stencil = false;
    device->Clear(4, {0, 0, 0, 0}, 1.0f, 0, false, false);
    EXPECT_TRUE(CallsNamed("Clear").empty());
    device->Capabilities().stencil = true;
    device->Clear(4 | 1, {1.0f, 0.5f, 0.0f, 1.0f}, 1.0f, 3, false, true);
    // The flags are 4 | 1 = 5. The colour is packed as ARGB and truncated: 0.5 * 255 = 127.5
    // becomes 0x7F. The depth is logged as the bits of 1.0f, 0x3F800000.
    EXPECT_EQ(CallsNamed("Clear"), std::vector<std::string>{"Clear(0, 5, " + std::to_string(0x00FF7F00u) + ", " +
                                                            std::to_string(0x3F800000u) + ", 3)"});
}

// Direct3D clears only inside the viewport, so a whole-target clear has to widen it first and put
// it back afterwards. Those are the two SetViewport calls.
TEST_F(DrawFixture, aWholeTargetClearShouldKeepTheCallersViewport)
{
    device->SetViewport(10, 20, 100, 50, true);
    const float aspect = device->GetViewportAspect();
    ClearCallLog();
    device->Clear(1, {0, 0, 0, 1}, 1.0f, 0, true, false);
    EXPECT_EQ(CallsNamed("SetViewport").size(), 2u);
    EXPECT_EQ(device->GetViewport().x, 10);
    EXPECT_EQ(device->GetViewport().width, 100u);
    EXPECT_EQ(device->GetViewportAspect(), aspect);
}

TEST_F(DrawFixture, aSecondColourTargetShouldFail)
{
    SurfacePort* back = device->GetBackBuffer();
    EXPECT_FALSE(device->SetRenderTargets(back, back, nullptr));
    // A missing first colour target fails as well. Both refusals come before any device call, so
    // the current target stays bound.
    EXPECT_FALSE(device->SetRenderTargets(nullptr, nullptr, nullptr));
    EXPECT_TRUE(CallsNamed("SetRenderTarget").empty());
    EXPECT_TRUE(device->SetRenderTargets(back, nullptr, nullptr));
}

TEST_F(DrawFixture, textureMemoryShouldBeLowBelow32MiBFree)
{
    RenderDeviceD3D9* d = device;
    const std::uint32_t available = d->GetAvailableTextureMemory();
    // Guards the subtraction below: with less than 30 MiB available the unsigned result would
    // wrap.
    ASSERT_GT(available, 100u << 20);
    GraphicsMemoryStats::Clear();
    // Books all but 30 MiB as textures in use. Free memory is what is available less what is
    // booked, and 30 MiB is under the 32 MiB limit.
    GraphicsMemoryStats::Add(GraphicsMemoryStats::VideoTextures, available - (30u << 20));
    std::uint32_t free = 0;
    ASSERT_TRUE(d->GetFreeTextureMemory(free));
    EXPECT_EQ(free, 30u << 20);
    EXPECT_TRUE(d->IsTextureMemoryLow());
    GraphicsMemoryStats::Clear();
    EXPECT_FALSE(d->IsTextureMemoryLow());
}

// ---------------------------------------------------------------- gamma

TEST(GammaRamp, brightnessShouldOffsetAndClampTheRamp)
{
    D3DGAMMARAMP ramp;
    RenderDeviceD3D9::BuildGammaRamp(1.0f, 1.0f, 1.0f, ramp);
    // With neutral settings entry i is i * 256.
    EXPECT_EQ(ramp.red[5], 5 * 256);
    RenderDeviceD3D9::BuildGammaRamp(1.0f, 1.5f, 1.0f, ramp);
    EXPECT_EQ(ramp.red[0], 32768);
    // Brightness 1.5 adds half the range, 32768, to each entry. Entry 127 gives 65280 and still
    // fits; entry 128 would be 65536 and is held at 65535.
    EXPECT_EQ(ramp.green[127], 32768 + 127 * 256);
    EXPECT_EQ(ramp.blue[128], 65535);
    RenderDeviceD3D9::BuildGammaRamp(1.0f, 0.5f, 1.0f, ramp);
    EXPECT_EQ(ramp.red[128], 0);
    // Brightness 0.5 subtracts 32768 instead: entry 128 lands exactly on 0 and entry 255 is 65280
    // - 32768 = 32512.
    EXPECT_EQ(ramp.red[255], 32512);
}

namespace d3d9drawtest {
// A display that keeps only the high byte of the red entries, so a ramp read back can differ from
// the one written.
class RoundingDisplay final : public GammaDisplay {
public:
    bool Available() override { return true; }
    void Read(D3DGAMMARAMP& ramp) override { ramp = stored; }
    void Write(const D3DGAMMARAMP& ramp) override
    {
        stored = ramp;
        for (WORD& w : stored.red)
            w &= 0xFF00;
        ++writes;
    }
    D3DGAMMARAMP stored;
    int writes = 0;
};
} // namespace d3d9drawtest
using namespace d3d9drawtest;

TEST_F(DrawFixture, gammaShouldBeClampedButRememberedAsPassed)
{
    ASSERT_TRUE(device->SetDisplayGamma(10.0f, 1.0f, 1.0f));
    float g = 0, b = 0, c = 0;
    device->GetAppliedGamma(g, b, c);
    // The value comes back as the caller passed it, not as a limited one, so a settings screen
    // would show what was chosen.
    EXPECT_EQ(g, 10.0f);
}

TEST_F(DrawFixture, aDisplayThatRoundsTheRampShouldFailAndBeRestoredAtRelease)
{
    RoundingDisplay display;
    SetGammaDisplay(&display);
    EXPECT_FALSE(device->SetDisplayGamma(1.3f, 1.0f, 1.0f));
    // The set failed, but the display was written to, so the change still has to be remembered for
    // the release to undo.
    EXPECT_TRUE(device->HasGammaChanged());
    device->Release();
    // One write for the attempt and one that puts the first ramp back.
    EXPECT_EQ(display.writes, 2);
    // The display is a local object, so it has to be unregistered before the test returns.
    SetGammaDisplay(nullptr);
}

TEST_F(DrawFixture, gammaChangesThatAreNotAllowedShouldWriteNothing)
{
    SetRenderOption("Render.AllowGammaChanges", false);
    ClearCallLog();
    // The option is checked before the display is touched: the call fails and the log holds no
    // ramp.
    EXPECT_FALSE(device->SetDisplayGamma(2.0f, 1.0f, 1.0f));
    EXPECT_TRUE(CallsNamed("SetGammaRamp").empty());
}

// ---------------------------------------------------------------- queries

TEST_F(DrawFixture, elapsedTicksShouldBeTheWrappedDifferenceOfTheTwoTimestamps)
{
    ASSERT_TRUE(device->SupportsQuery(5));
    EXPECT_FALSE(device->SupportsQuery(3));
    QueryHandle* handle = nullptr;
    ASSERT_EQ(device->CreateQuery(handle, 5), 0);
    // Begin and End each take a timestamp and the answer is their difference. The fake clock moves
    // 250 ns in between, which the null device counts as 250 ticks.
    handle->Begin();
    clock.AdvanceNanoseconds(250);
    handle->End();
    std::uint64_t value = 0;
    bool lost = false;
    EXPECT_EQ(handle->GetValue(value, lost, true), 0);
    EXPECT_EQ(value, 250u);
    handle->Release();
}

TEST_F(DrawFixture, queryKindsShouldReadTheirAnswers)
{
    // The largest 32-bit count shows whether the answer is widened as unsigned; a signed widening
    // would fill the upper half with ones.
    GetNullConfig().queries.occlusionPixels = 0xFFFFFFFFu;
    GetNullConfig().queries.disjoint = TRUE;
    GetNullConfig().queries.timestampFrequency = 12345;
    QueryHandle* occlusion = nullptr;
    QueryHandle* frame = nullptr;
    QueryHandle* none = nullptr;
    device->CreateQuery(occlusion, 0);
    device->CreateQuery(frame, 4);
    device->CreateQuery(none, 6);
    for (QueryHandle* h : {occlusion, frame, none}) {
        h->Begin();
        h->End();
    }
    std::uint64_t value = 0;
    bool flag = false, lost = false;
    EXPECT_EQ(occlusion->GetData(value, flag, lost, true), 0);
    EXPECT_EQ(value, 0x00000000FFFFFFFFull);
    EXPECT_EQ(frame->GetData(value, flag, lost, true), 0);
    // Kind 4 gives two answers: the flag says whether the timestamps were disjoint, and the value
    // is the timestamp frequency.
    EXPECT_TRUE(flag);
    EXPECT_EQ(value, 12345u);
    // Kind 6 can be created, begun and ended but has no answer to read, so it gives E_FAIL.
    EXPECT_EQ(none->GetData(value, flag, lost, true), static_cast<std::int32_t>(0x80004005u));
    GetNullFaults().queriesLost = true;
    EXPECT_EQ(occlusion->GetData(value, flag, lost, true), D3DERR_DEVICELOST);
    EXPECT_TRUE(lost);
    for (QueryHandle* h : {occlusion, frame, none})
        h->Release();
}

TEST_F(DrawFixture, aRenderQueryShouldMakeANewHandleAfterALoss)
{
    RenderQuery query;
    query.SetType(0);
    QueryHandle* first = query.GetHandle();
    ASSERT_NE(first, nullptr);
    query.Begin();
    query.End();
    GetNullFaults().queriesLost = true;
    std::uint64_t value = 0;
    bool flag = false, lost = false;
    query.GetData(value, flag, lost, true);
    // The loss is reported twice: to the caller through lost, and in the query's own contentsLost,
    // which lasts until a new handle is made.
    EXPECT_TRUE(lost);
    EXPECT_TRUE(query.contentsLost);
    // The fault is cleared before GetHandle so that the device counts as recovered when the query
    // asks for its new handle.
    GetNullFaults().queriesLost = false;
    EXPECT_NE(query.GetHandle(), nullptr);
    EXPECT_FALSE(query.contentsLost);
}

// Uses RenderFixture directly because DrawFixture would already have started the engine, and this
// test needs its own window in the settings.
TEST_F(RenderFixture, aWindowedDeviceShouldReportItsWindowsClientAreaOnTheScreen)
{
    platform::NullWindowSystem windows;
    // Has to come before the engine starts, and is undone at the end because the window system is
    // a local object.
    platform::SetWindowSystem(&windows);
    platform::WindowCreateParams params;
    params.x = 100;
    params.y = 50;
    params.width = 640;
    params.height = 480;
    RenderDisplaySettings settings = Windowed(640, 480);
    settings.window = windows.CreateWindow(params);
    ASSERT_TRUE(StartEngine(settings));
    RenderRect rect;
    GetCurrentD3D9Device()->GetScreenRect(rect);
    EXPECT_EQ(rect.x, 100);
    EXPECT_EQ(rect.y, 50);
    EXPECT_EQ(rect.width, 640u);
    EXPECT_EQ(rect.height, 480u);
    // A window the window system does not know: the target's own rectangle.
    windows.DestroyWindow(settings.window);
    GetCurrentD3D9Device()->GetScreenRect(rect);
    // The fallback rectangle starts at 0 and takes its width from the render target, not from the
    // destroyed window at 100.
    EXPECT_EQ(rect.x, 0);
    EXPECT_EQ(rect.width, 640u);
    platform::SetWindowSystem(nullptr);
}
