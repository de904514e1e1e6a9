/*
 * Fills the function table by name from a context, then asks that context through the fresh
 * pointers for its version and extensions. The order matters: the version and extension queries
 * call through GetIntegerv and GetStringi, so they run after the whole table is known to be
 * filled. The context must be current when this runs.
 */
#include "platform/d9gl/GlApi.h"

#include <cstring>

namespace platform::d9gl {

bool GlApi::Load(GlContext& context, std::string* error)
{
    bool ok = true;
// Keeps looking up after a miss, but `ok` lets just the first missing name reach `error`.
#define QORIN_GL_LOAD(type, name)                                                                                      \
    name = reinterpret_cast<type>(context.GetProcAddress("gl" #name));                                                 \
    if (name == nullptr && ok) {                                                                                       \
        ok = false;                                                                                                    \
        if (error) *error = "missing gl" #name;                                                                        \
    }
    QORIN_GL_FUNCTIONS(QORIN_GL_LOAD)
#undef QORIN_GL_LOAD
    if (!ok) return false;
    GLint major = 0, minor = 0;
    GetIntegerv(GL_MAJOR_VERSION, &major);
    GetIntegerv(GL_MINOR_VERSION, &minor);
    // 3.2 gives 32 and is refused, 3.3 gives 33 and passes, 4.6 gives 46. A failed query leaves 0
    // and is refused as well.
    if (major * 10 + minor < 33) {
        if (error) *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is older than 3.3";
        return false;
    }
    anisotropic = HasExtension("GL_ARB_texture_filter_anisotropic") || HasExtension("GL_EXT_texture_filter_anisotropic");
    s3tc = HasExtension("GL_EXT_texture_compression_s3tc");
    // Clip control became core in 4.5, where a driver need not list the extension.
    clipControl = HasExtension("GL_ARB_clip_control") || major * 10 + minor >= 45;
    if (!clipControl) {
        if (error) *error = "GL_ARB_clip_control is missing";
        return false;
    }
    return true;
}

bool GlApi::HasExtension(const char* name) const
{
    // Stays 0 if the query fails, which reads as no extensions.
    GLint count = 0;
    GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
}

} // namespace platform::d9gl
