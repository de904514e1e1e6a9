/*
 * Runs material preparation against the D3D9 material device, with one-pass materials whose shader
 * blobs are built in memory. The preparation tests set the fixture's LoadedDevice as the current
 * material device, call OnLoad and then look at the program left on the pass; the others ask the
 * installed device directly. The current material device and the createShaderProgram factory are
 * global, so whatever a test puts there has to be undone before the next one runs.
 */
#include <cstring>
#include <typeinfo>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/d3d9/D3D9MaterialDevice.h"
#include "engine/client/render/material/LayerStage.h"
#include "engine/client/render/material/Material.h"
#include "support/ShaderBlobs.h"

using namespace rendertest;
using testsupport::CtabConstant;

namespace d3d9materialdevicetest {

// The builder yields 32-bit tokens while the slice is sized in bytes, hence the factor 4: 10
// tokens need 40 bytes. Reserve has to come before the memcpy, which writes straight into the
// slice's storage.
BufferSlice Code(std::uint32_t version, const char* profile, const std::vector<CtabConstant>& constants)
{
    const auto tokens =
        testsupport::BuildShader(version, testsupport::BuildCtab("Qorin test", version, profile, constants));
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(tokens.size() * 4), BufferSlice::kReserveGrowByPolicy);
    std::memcpy(slice.GetData(), tokens.data(), tokens.size() * 4);
    return slice;
}

// Register set 3 is what ShaderMaterial passes for its sampler, and such an entry needs its own
// class, type and 1 by 1 shape. For another set those fields keep the defaults of CtabConstant.
CtabConstant Constant(const char* name, std::uint16_t reg, std::uint16_t count, std::uint16_t set = 0)
{
    CtabConstant c;
    c.name = name;
    c.registerSet = set;
    c.registerIndex = reg;
    c.registerCount = count;
    if (set == 3) {
        c.typeClass = 4;
        c.type = 12;
        c.rows = c.columns = 1;
    }
    return c;
}

// One pass with a stage "Diffuse" and a variant whose pixel shader samples it.
Material* ShaderMaterial(bool pixelNeedsUnknownSampler)
{
    // The caller owns the returned material and gives it up with Release, not delete.
    auto* material = new Material();
    auto pass = std::make_unique<MaterialPass>();
    auto stage = std::make_unique<LayerStage>();
    stage->name = "Diffuse";
    pass->stages.push_back(std::move(stage));
    ShaderVariant variant;
    variant.shaderLevel = 1;
    variant.codeBlob1 = Code(0xFFFE0300u, "vs_3_0", {Constant("c_ModelToClipMatrix", 0, 4)});
    // With the flag set, the pixel shader asks for Sampler_Bump while the pass has just the stage
    // "Diffuse". The vertex blob stays valid, so a failure can be put down to the pixel half.
    variant.codeBlob2 =
        Code(0xFFFF0300u, "ps_3_0", {Constant(pixelNeedsUnknownSampler ? "Sampler_Bump" : "Sampler_Diffuse", 0, 1, 3)});
    pass->variants.push_back(std::move(variant));
    material->passes.push_back(std::move(pass));
    return material;
}

// A program the device table hands out in place of its plain one; counts those still alive.
struct TableProgram final : ShaderProgram {
    TableProgram() { ++alive; }
    ~TableProgram() override { --alive; }
    static ShaderProgram* Make() { return new TableProgram(); }
    static ShaderProgram* Refuse() { return nullptr; }
    // Shared by all instances and expected to be 0 before a test starts; a program leaked earlier
    // would shift the exact counts checked below.
    static inline int alive = 0;
};

// The device's answers with the database cache's render-data switch on.
class LoadedDevice final : public D3D9MaterialDevice {
public:
    bool RenderDataLoaded() override { return true; }
};

} // namespace d3d9materialdevicetest
using namespace d3d9materialdevicetest;

class D3D9MaterialDeviceFixture : public RenderFixture {
protected:
    void SetUp() override { ASSERT_TRUE(StartEngine()); }
    // The device pointer must be reset here because loaded is a member of the fixture and dies
    // with it. A factory left in place would hand its programs to later tests. The removal also
    // runs after tests that installed nothing.
    void TearDown() override
    {
        RemoveD3D9MaterialDevice();
        SetMaterialDevice(nullptr);
        GetRenderResourceFactories().createShaderProgram = nullptr;
    }
    LoadedDevice loaded;
};

TEST_F(D3D9MaterialDeviceFixture, aShaderVariantShouldPrepareOnTheDevice)
{
    EXPECT_EQ(GetMaterialDevice().CreateShaderProgram(), nullptr); // the defaults make none
    ASSERT_TRUE(InstallD3D9MaterialDevice());
    MaterialDevice& device = GetMaterialDevice();
    MaterialShaderProgram* made = device.CreateShaderProgram();
    ASSERT_NE(made, nullptr);
    made->Release();
    EXPECT_EQ(device.CoreKind(), 1u);
    EXPECT_EQ(device.ShaderLevel(), GetCurrentD3D9Device()->Features().shaderTier);
    EXPECT_EQ(device.ShaderLevelLimit(), GetCurrentD3D9Device()->Features().pixelShaderLevel);
    // 0xFFFFFF is the limit the default device reports, so a different value shows that the answer
    // comes from the D3D9 device.
    ASSERT_NE(device.ShaderLevelLimit(), 0xFFFFFFu);

    SetMaterialDevice(&loaded);
    Material* material = ShaderMaterial(false);
    ASSERT_TRUE(material->OnLoad());
    ASSERT_EQ(material->passes.size(), 1u);
    MaterialShaderProgram* program = material->passes[0]->shaderProgram;
    ASSERT_NE(program, nullptr);
    ASSERT_NE(program->DeviceProgram(), nullptr);
    ASSERT_NE(program->DeviceProgram()->vertex, nullptr);
    ASSERT_NE(program->DeviceProgram()->pixel, nullptr);
    // The map has one entry for the pass's single stage, and that stage feeds sampler register 0.
    EXPECT_EQ(program->DeviceProgram()->pixel->GetMaterialSamplerMap(), std::vector<std::int32_t>{0});
    material->Release();
}

// A pass's program object is the one the device table makes; when the table makes none, the
// pass has no program and the preparation fails.
TEST_F(D3D9MaterialDeviceFixture, aPassProgramShouldBeTheDeviceTablesProgram)
{
    SetMaterialDevice(&loaded);
    Material* plain = ShaderMaterial(false);
    ASSERT_TRUE(plain->OnLoad());
    ShaderProgram* made = plain->passes[0]->shaderProgram->DeviceProgram();
    ASSERT_NE(made, nullptr);
    // Compares the exact type, because a dynamic_cast to ShaderProgram would also accept a class
    // derived from it, such as TableProgram.
    EXPECT_EQ(typeid(*made), typeid(ShaderProgram));
    plain->Release();

    // Has to be set before OnLoad, which is when the pass's program is made.
    GetRenderResourceFactories().createShaderProgram = &TableProgram::Make;
    Material* material = ShaderMaterial(false);
    ASSERT_TRUE(material->OnLoad());
    made = material->passes[0]->shaderProgram->DeviceProgram();
    ASSERT_NE(dynamic_cast<TableProgram*>(made), nullptr);
    EXPECT_NE(made->vertex, nullptr);
    EXPECT_NE(made->pixel, nullptr);
    EXPECT_EQ(TableProgram::alive, 1);
    material->Release();
    EXPECT_EQ(TableProgram::alive, 0) << "the pass's program gives the table's object back";

    GetRenderResourceFactories().createShaderProgram = &TableProgram::Refuse;
    EXPECT_EQ(loaded.CreateShaderProgram(), nullptr);
    Material* refused = ShaderMaterial(false);
    EXPECT_FALSE(refused->OnLoad());
    // Here not even the program object exists, unlike a refused shader, which leaves a program
    // whose pixel pointer is null.
    EXPECT_EQ(refused->passes[0]->shaderProgram, nullptr);
    refused->Release();
}

TEST_F(D3D9MaterialDeviceFixture, removingShouldRestoreTheDefaults)
{
    ASSERT_TRUE(InstallD3D9MaterialDevice());
    RemoveD3D9MaterialDevice();
    EXPECT_EQ(GetMaterialDevice().CreateShaderProgram(), nullptr);
    EXPECT_EQ(GetMaterialDevice().ShaderLevelLimit(), 0xFFFFFFu);
}

TEST_F(D3D9MaterialDeviceFixture, aVariantTheDeviceRefusesShouldFailPreparation)
{
    SetMaterialDevice(&loaded);
    Material* unfed = ShaderMaterial(true); // the pixel shader samples nothing the pass has
    EXPECT_FALSE(unfed->OnLoad());
    ASSERT_NE(unfed->passes[0]->shaderProgram, nullptr);
    EXPECT_EQ(unfed->passes[0]->shaderProgram->DeviceProgram()->pixel, nullptr);
    unfed->Release();

    Material* junk = ShaderMaterial(false);
    const std::uint8_t bytes[] = {1, 2, 3};
    // Three bytes do not fill even one 4-byte token. The blob is swapped before OnLoad, as that
    // call creates the shaders.
    junk->passes[0]->variants[0].codeBlob1 = BufferSlice(bytes, sizeof(bytes));
    EXPECT_FALSE(junk->OnLoad());
    junk->Release();
}

TEST_F(D3D9MaterialDeviceFixture, samplerStatesShouldKeepTheirDescription)
{
    ASSERT_TRUE(InstallD3D9MaterialDevice());
    MaterialSamplerDescription description;
    // Three different values, so that a field copied into the wrong place would show up.
    description.filter = 0x55;
    description.addressU = 3;
    description.maxAnisotropy = 8;
    MaterialSamplerState* state = nullptr;
    ASSERT_EQ(GetMaterialDevice().CreateSamplerState(description, state), S_OK);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->description.filter, 0x55u);
    EXPECT_EQ(state->description.addressU, 3u);
    EXPECT_EQ(state->description.maxAnisotropy, 8u);
    state->Release();
}
