#include <cstring>

#include "GlTestDevice.h"

using namespace qorin_test;

namespace {

TEST_F(GlDeviceTest, clearShouldFillTheBackBuffer)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 10, 200, 30), 1.0f, 0),
              D3D_OK);
    const auto pixels = ReadBack();
    EXPECT_TRUE(Near(At(pixels, 0, 0), D3DCOLOR_ARGB(255, 10, 200, 30)));
    EXPECT_TRUE(Near(At(pixels, 63, 63), D3DCOLOR_ARGB(255, 10, 200, 30)));
}

} // namespace
