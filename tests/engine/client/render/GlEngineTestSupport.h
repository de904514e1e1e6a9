// The render engine started over the OpenGL runtime ("d3d9.dll" handed from the null runtime
// to the OpenGL one on the shared hidden context, as the client does with a display), for
// image tests that draw through the engine's own device. Skips and fails as the OpenGL device
// tests do: a fixture's SetUp calls GlEngineFixture::SetUp and returns when it was skipped or
// failed.
#pragma once

#include <string>
#include <vector>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9gl/GlTestDevice.h"

namespace rendertest {

class GlEngineFixture : public RenderFixture {
protected:
    static constexpr std::uint32_t kSize = qorin_test::GlTestContext::kSize;

    void SetUp() override
    {
        qorin_test::GlTestContext gl = qorin_test::GlTestContext::Get();
        if (!gl.context) {
            if (gl.mustFail) FAIL() << gl.reason;
            GTEST_SKIP() << gl.reason;
        }
        platform::UnregisterModule("d3d9.dll");
        std::string error;
        ASSERT_TRUE(platform::d9gl::RegisterGlD3D9Module(gl.context, {}, &error)) << error;
        ASSERT_TRUE(StartEngine(Windowed(kSize, kSize)));
        device = dynamic_cast<RenderDeviceD3D9*>(GetCurrentRenderDevice());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(platform::d9gl::GetGlDeviceStats(device->GetDevice()), nullptr) << "not the OpenGL runtime";
    }

    // Identity world, view and projection: positions are clip coordinates.
    void IdentityTransforms()
    {
        const RenderMatrix identity = IdentityRenderMatrix();
        device->SetWorldMatrix(identity.data());
        device->SetViewMatrix(identity.data());
        device->SetProjectionMatrix(identity.data());
    }

    // The back buffer, top row first, as A8R8G8B8.
    std::vector<platform::d9::D3DCOLOR> ReadBack() { return qorin_test::ReadBackBuffer(device->GetDevice()); }

    RenderDeviceD3D9* device = nullptr;
};

} // namespace rendertest
