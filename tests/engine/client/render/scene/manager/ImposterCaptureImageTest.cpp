// On the OpenGL runtime: a code-built mesh captured into an atlas cell lands in that cell only,
// the cell drawn as a card shows the capture at the card's place, and the atlas debug view
// shows the whole atlas faded over the scene.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../objects/SceneObjectDoubles.h"
#include "engine/client/render/scene/manager/ImposterManager.h"
#include "engine/client/render/scene/manager/ImposterRenderD3D9.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "platform/d9gl/GlTestDevice.h"

namespace {

using namespace qorin_test;

// A square of half size 0.4 in the x-z plane through the origin, in one colour.
class DeviceSquareMesh : public SceneMeshPort {
public:
    // The colour is stored in the vertices, so the square needs neither a texture nor a light. The
    // device is borrowed and must outlive the mesh.
    DeviceSquareMesh(IDirect3DDevice9* device, D3DCOLOR colour) : m_device(device)
    {
        struct Vertex {
            float x, y, z;
            D3DCOLOR colour;
        };
        // The corners are in triangle-strip order: the first three make one triangle, the last
        // three the other.
        const Vertex square[4] = {{-0.4f, 0.0f, -0.4f, colour},
                                  {0.4f, 0.0f, -0.4f, colour},
                                  {-0.4f, 0.0f, 0.4f, colour},
                                  {0.4f, 0.0f, 0.4f, colour}};
        m_device->CreateVertexBuffer(sizeof(square), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_buffer, nullptr);
        void* bytes = nullptr;
        m_buffer->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, square, sizeof(square));
        m_buffer->Unlock();
    }
    ~DeviceSquareMesh() override
    {
        // The pointer is still null if the buffer could not be created.
        if (m_buffer != nullptr) m_buffer->Release();
    }
    std::uint32_t LevelCount() const override { return 1; }
    float LevelThreshold(std::uint32_t) const override { return 1.0f; }
    std::uint32_t ChooseLevel(float) const override { return 0; }
    std::uint32_t MaterialFlags() const override { return 0x10000; }
    void Draw(const SceneMeshDraw&) override
    {
        // Colour and alpha are both taken from the vertex, whatever texture is bound. Alpha counts
        // here because the test also compares it in the atlas cell.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        m_device->SetFVF(kFvf);
        // The stride of 16 is three floats and one packed colour, 12 + 4 bytes. It must change
        // together with Vertex and kFvf.
        m_device->SetStreamSource(0, m_buffer, 0, 16);
        // Only accepted draws are counted, so a draw the device refuses shows up as a wrong count
        // in the test.
        if (m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2) == D3D_OK) ++draws;
    }
    int draws = 0;

private:
    // Describes the layout of Vertex: position first, then the diffuse colour.
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_buffer = nullptr;
};

class SquareEntity : public ImposterEntity {
public:
    // The component is a member and so already built when the body runs. The mesh is borrowed, and
    // several entities may share it.
    explicit SquareEntity(SceneMeshPort* mesh) { component.model.AddPart(mesh); }
    EntityRenderComponentPort* RenderComponent() override { return &component; }
    FakeRenderComponent component;
};

// Supplies the world objects that get captured. The entities it makes draw one shared mesh, which
// must outlive them.
class SquareService : public ImposterEntityServicePort {
public:
    explicit SquareService(SceneMeshPort* mesh) : m_mesh(mesh) {}
    // Starts nothing and answers -1, so the entity captured in this test comes from Create.
    std::int32_t CreateAsync(const ImposterCreationRecord&) override { return -1; }
    ImposterEntity* Create(const ImposterCreationRecord&) override
    {
        entities.push_back(std::make_unique<SquareEntity>(m_mesh));
        return entities.back().get();
    }
    // Owns what Create hands out as raw pointers; the unique_ptrs keep those addresses stable
    // while the vector grows.
    std::vector<std::unique_ptr<SquareEntity>> entities;

private:
    SceneMeshPort* m_mesh;
};

class ImposterCaptureImage : public GlDeviceTest {};

TEST_F(ImposterCaptureImage, aCapturedMeshFillsItsCellAndDrawsAsACardAndInTheAtlasView)
{
    constexpr D3DCOLOR kGreen = 0xFF00FF00;
    DeviceSquareMesh mesh(m_device, kGreen);
    SquareService service(&mesh);
    ImposterRenderD3D9 port(m_device);
    ImposterManager* manager = nullptr;
    ASSERT_EQ(ImposterManager::Create(manager), 0);
    manager->SetRenderPort(&port);
    manager->SetEntityService(&service);
    manager->debugCapture = true; // the cell's background shows as (1, 0, 0, 0.2)

    ImposterSourceDescriptor descriptor;
    descriptor.id = 0x40001;
    // Two instances are made so that the second lands in column 1, with an atlas cell on either
    // side that must stay empty.
    manager->AllocateInstances(manager->instances, descriptor, 2, nullptr, false, nullptr, &manager->pending);
    manager->pendingLevel = 1; // 128-pixel cells, 8 to a row
    manager->AssignPending();
    ImposterInstance& instance = manager->instances[1];
    ASSERT_NE(instance.source, nullptr);
    ImposterData& data = *instance.source;
    ASSERT_EQ(data.level, 1);
    ASSERT_EQ(data.row, 0u);
    ASSERT_EQ(data.column, 1u);
    ASSERT_NE(data.texture, nullptr);
    ImposterSlot* slot = manager->FindSlot(instance);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->captured, nullptr);
    // The cull stamps are global, so they are reset to keep values of earlier tests out of the
    // visibility decision.
    GetSceneCullStamps() = SceneCullStamps{};
    GetSceneCullStamps().visibility = 1;
    // Run before drawing because it sets willDraw, which the next line makes sure of.
    slot->captured->PrepareToDraw(true);
    ASSERT_TRUE(slot->captured->willDraw);

    // Without lighting the vertex colours arrive unchanged, and without culling or a depth test
    // the square and the card show whichever way they face.
    Lighting(false);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    // Instance 0 is left out of the queue although it has a cell of its own; that cell serves as
    // the untouched neighbour below.
    manager->captureList.Add(&instance);
    // Zeroed after the setup so that the count covers this one capture.
    port.captureCalls = 0;
    // The point lies on the y axis, straight in front of the square in the x-z plane, so the
    // square is seen face on.
    manager->DrawQueued(0, Vec3{0.0f, -10.0f, 0.0f});
    EXPECT_EQ(mesh.draws, 1);
    EXPECT_EQ(port.captures, 1u);
    // Device calls of the capture itself (atlas binding, cell, camera, world), besides the draw.
    RecordProperty("device_calls_per_capture", static_cast<int>(port.captureCalls));
    EXPECT_EQ(port.captureCalls, 13u);

    IDirect3DSurface9* atlas = nullptr;
    ASSERT_EQ(ImposterRenderD3D9::TextureOf(*data.texture)->GetSurfaceLevel(0, &atlas), D3D_OK);
    const std::vector<D3DCOLOR> cells = ReadSurface(atlas);
    // GetSurfaceLevel added a reference, which has to be given back once the pixels are copied.
    atlas->Release();
    // The atlas is 1024 texels wide, so texel (x, y) is entry y * 1024 + x.
    auto cell = [&cells](UINT x, UINT y) { return cells[std::size_t{y} * 1024 + x]; };
    // Column 1 starts at texel 128, and 64 more is its centre, inside the square. Four texels from
    // the corner lies outside it and shows the debug background: alpha 0.2 * 255 = 51, which is
    // 0x33.
    EXPECT_TRUE(Near(cell(128 + 64, 64), kGreen, 3, true));
    EXPECT_TRUE(Near(cell(128 + 4, 4), 0x33FF0000, 3, true));
    EXPECT_TRUE(Near(cell(64, 64), 0x00000000, 3, true)); // the neighbouring cell is untouched
    EXPECT_TRUE(Near(cell(256 + 64, 64), 0x00000000, 3, true));

    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // The four numbers are edges, not a width and height: the card covers 16 to 48 both ways, so
    // (32, 32) is its centre, (17, 17) its corner and (52, 40) already outside.
    ASSERT_TRUE(port.DrawCard(data, 16.0f, 16.0f, 48.0f, 48.0f));
    m_device->EndScene();
    const std::vector<D3DCOLOR> screen = ReadBack();
    EXPECT_TRUE(Near(At(screen, 32, 32), 0x00FF00));
    // The background comes out in full red although its captured alpha is 0.2.
    EXPECT_TRUE(Near(At(screen, 17, 17), 0xFF0000));
    EXPECT_TRUE(Near(At(screen, 8, 8), 0x000000));
    EXPECT_TRUE(Near(At(screen, 52, 40), 0x000000));

    // The atlas debug view: the whole 1024-pixel atlas shrunk to 64 pixels, at 0.85 over black.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    port.DrawDebugTexture(*data.texture, 0.0f, 0.0f, 64.0f);
    m_device->EndScene();
    const std::vector<D3DCOLOR> view = ReadBack();
    // At 16 texels to a pixel a cell of 128 is 8 pixels wide, so column 1 covers x 8..16 with its
    // centre at (12, 4). Green at 0.85 over black is 0.85 * 255, about 217 or 0xD9. The other two
    // points are the centres of columns 0 and 2.
    EXPECT_TRUE(Near(At(view, 12, 4), 0x00D900)) << "the captured cell, second in the first row";
    EXPECT_TRUE(Near(At(view, 4, 4), 0x000000));
    EXPECT_TRUE(Near(At(view, 20, 4), 0x000000));

    // Both steps run while the port, the service and the mesh, all locals above, still exist.
    manager->Reset();
    delete manager;
}

} // namespace
