/*
 * Translates a Direct3D 9 format into the OpenGL storage, upload layout and channel swizzle that
 * hold the same pixels. The packed upload types match Direct3D's bit order, so CPU pixels go up
 * without conversion. The answer does not depend on the driver: S3TC formats are reported even
 * where the driver lacks them, and the caller has to check that.
 */
#include "platform/d9gl/GlFormats.h"

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
// The guard tests the DXT1 name alone and takes the three to be defined together.
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace platform::d9gl {

using namespace platform::d9;

bool GetGlFormat(D3DFORMAT format, GlFormat& f)
{
    // Clears what a reused `f` held; an unknown format leaves these defaults behind.
    f = GlFormat{};
    auto set = [&f](GLenum internal, GLenum fmt, GLenum type) {
        f.internalFormat = internal;
        f.format = fmt;
        f.type = type;
    };
    // Applies when a texture is sampled; drawing into it and reading it back see the stored
    // channels.
    auto swizzle = [&f](GLint r, GLint g, GLint b, GLint a) {
        f.swizzle[0] = r;
        f.swizzle[1] = g;
        f.swizzle[2] = b;
        f.swizzle[3] = a;
    };
    switch (format) {
    case D3DFMT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV); break;
    case D3DFMT_X8R8G8B8:
        set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
        swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
    case D3DFMT_X8B8G8R8:
        set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
        swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    // Stores no alpha, so sampling gives 1 without a swizzle.
    case D3DFMT_R5G6B5: set(GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
    case D3DFMT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
    case D3DFMT_X1R5G5B5:
        set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
        swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
    case D3DFMT_X4R4G4B4:
        set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
        swizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
        break;
    case D3DFMT_A2R10G10B10: set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    case D3DFMT_A2B10G10R10: set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
    case D3DFMT_G16R16: set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT); break;
    case D3DFMT_A16B16G16R16: set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT); break;
    case D3DFMT_A8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        swizzle(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        break;
    case D3DFMT_L8:
        set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
        swizzle(GL_RED, GL_RED, GL_RED, GL_ONE);
        break;
    // Luminance is the low byte and lands in red, alpha the high byte in green: 0x80FF samples as
    // white with alpha of about 0.5.
    case D3DFMT_A8L8:
        set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
        swizzle(GL_RED, GL_RED, GL_RED, GL_GREEN);
        break;
    case D3DFMT_V8U8: set(GL_RG8_SNORM, GL_RG, GL_BYTE); break;
    case D3DFMT_DXT1:
        f.internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
        f.compressed = true;
        break;
    // DXT2 and DXT4 differ from DXT3 and DXT5 in premultiplied alpha, not in block layout.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        f.internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
        f.compressed = true;
        break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        f.internalFormat = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
        f.compressed = true;
        break;
    // D24X8 gets stencil bits too; BindTargets decides from the Direct3D format whether stencil
    // may be used.
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D15S1:
        set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
        f.depth = true;
        break;
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
        f.depth = true;
        break;
    case D3DFMT_D32:
        set(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
        f.depth = true;
        break;
    // MakeGlConfig drops the formats refused here from the texture formats it offers.
    default: return false;
    }
    return true;
}

} // namespace platform::d9gl
