// How each Direct3D 9 format is stored in OpenGL: internal format, upload format and type,
// and the swizzle that gives the missing channels Direct3D's values (X formats read alpha 1,
// A8 reads black, luminance spreads to red, green and blue).
#pragma once

#include <GL/glcorearb.h>

#include "platform/d9/D3D9Types.h"

namespace platform::d9gl {

struct GlFormat {
    GLenum internalFormat = 0;
    GLenum format = 0; // 0 for compressed formats
    GLenum type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
    bool depth = false;
};

// False for a format the back end cannot hold.
bool GetGlFormat(platform::d9::D3DFORMAT format, GlFormat& out);

} // namespace platform::d9gl
