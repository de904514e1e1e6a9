#include "engine/client/render/material/CoreLibMaterialDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../core/RecordingCoreLibrary.h"
#include "engine/client/render/core/corelib/CoreLibShader.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/material/Material.h"

namespace {

BufferSlice CoreLibShaderCode(const char* text)
{
    // The length leaves out the terminating zero, so the bytes equal the short names used for the
    // library's reflections and refused code.
    return BufferSlice(text, static_cast<std::uint32_t>(std::strlen(text))).Clone();
}

class CoreLibMaterials : public testing::Test {
protected:
    CoreLibMaterials()
    {
        library.reflections["vs"] = {{}, {}, "POSITION"};
        library.reflections["ps"] = {{}, {}, ""};
    }
    ~CoreLibMaterials() override { RemoveCoreLibMaterialDevice(); }

    // Declared before the device, which keeps a pointer to it, so it is destroyed after the
    // device.
    corelibtest::RecordingLibrary library;
    std::unique_ptr<RenderDeviceCoreLib> device = std::make_unique<RenderDeviceCoreLib>(&library);
};

TEST_F(CoreLibMaterials, shouldInstallOnlyOverALibraryDevice)
{
    ASSERT_TRUE(InstallCoreLibMaterialDevice());
    EXPECT_EQ(GetMaterialDevice().ShaderLevelLimit(), 0xFFFFFFFEu);
    RemoveCoreLibMaterialDevice();
    // GetMaterialDevice still returns a device after the removal, only not one of this type.
    EXPECT_EQ(dynamic_cast<CoreLibMaterialDevice*>(&GetMaterialDevice()), nullptr);
}

TEST_F(CoreLibMaterials, aVariantShouldBecomeALibraryProgramOfItsStages)
{
    ASSERT_TRUE(InstallCoreLibMaterialDevice());
    MaterialShaderProgram* program = GetMaterialDevice().CreateShaderProgram();
    ASSERT_NE(program, nullptr);
    ShaderVariant variant;
    variant.shaderLevel = 2;
    variant.codeBlob1 = CoreLibShaderCode("vs");
    variant.codeBlob2 = CoreLibShaderCode("ps");
    variant.codeBlob3 = CoreLibShaderCode("gs"); // no third blob on the pass: not made
    MaterialPass pass;
    ASSERT_TRUE(program->Init(variant, pass, {}));
    auto* made = dynamic_cast<CoreLibShaderProgram*>(program->DeviceProgram());
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->vertex, nullptr);
    EXPECT_NE(made->pixel, nullptr);
    EXPECT_EQ(made->GetGeometryShader(), nullptr);
    // The version comes from the variant's shader level.
    EXPECT_EQ(made->vertex->GetVersion(), 2u);
    // Code the library refuses leaves the program without shaders.
    library.refusedCode = "ps";
    // A failed second Init also drops the shaders of the first, so the earlier device program must
    // not be used from here on.
    EXPECT_FALSE(program->Init(variant, pass, {}));
    EXPECT_EQ(program->DeviceProgram(), nullptr);
    program->Release();
}

TEST_F(CoreLibMaterials, samplerStatesShouldCarryTheLibrarysObject)
{
    ASSERT_TRUE(InstallCoreLibMaterialDevice());
    MaterialSamplerDescription description;
    description.filter = 0x15;
    MaterialSamplerState* state = nullptr;
    ASSERT_EQ(GetMaterialDevice().CreateSamplerState(description, state), S_OK);
    EXPECT_EQ(state->coreSampler, reinterpret_cast<void*>(std::uintptr_t{1}));
    EXPECT_EQ(library.samplerFilters, std::vector<std::uint32_t>{0x15});
    state->Release();
    // Releasing the state gives the library's sampler object back as well.
    EXPECT_EQ(library.released, 1);
    library.refuseSamplers = true;
    // A refused sampler is not an error: the state is still created with its description, only
    // without a library object.
    ASSERT_EQ(GetMaterialDevice().CreateSamplerState(description, state), S_OK);
    EXPECT_EQ(state->coreSampler, nullptr);
    EXPECT_EQ(state->description.filter, 0x15u);
    state->Release();
}

} // namespace
