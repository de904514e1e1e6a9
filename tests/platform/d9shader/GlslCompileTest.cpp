// Translated shaders compiled, linked and drawn in a hidden OpenGL 3.3 core context. Needs a
// display (Xvfb in CI); without DISPLAY the tests are skipped.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "ShaderSamples.h"
#include "platform/d9shader/ShaderCode.h"
#include "platform/d9shader/ShaderTranslator.h"
#include "support/ShaderAssembler.h"

using namespace platform::d9shader;
using testsupport::Asm;

namespace {

#define GL_FUNCTIONS(X)                                                                                                \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                                         \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                             \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                                   \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                                         \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                           \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                           \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                                 \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                               \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                           \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                               \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                               \
    X(PFNGLUNIFORM4IVPROC, glUniform4iv)                                                                               \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                                 \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                                 \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                                     \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                               \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                               \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                               \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                             \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                                     \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)                                                   \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                                                     \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                                                     \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                                                           \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                                                       \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                                                               \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)

struct Gl {
#define DECLARE(type, name) type name = nullptr;
    GL_FUNCTIONS(DECLARE)
#undef DECLARE
    decltype(&::glGenTextures) GenTextures = nullptr;
    decltype(&::glBindTexture) BindTexture = nullptr;
    decltype(&::glTexImage2D) TexImage2D = nullptr;
    decltype(&::glTexParameteri) TexParameteri = nullptr;
    decltype(&::glDeleteTextures) DeleteTextures = nullptr;
    decltype(&::glViewport) Viewport = nullptr;
    decltype(&::glClearColor) ClearColor = nullptr;
    decltype(&::glClear) Clear = nullptr;
    decltype(&::glDrawArrays) DrawArrays = nullptr;
    decltype(&::glReadPixels) ReadPixels = nullptr;

    bool Load()
    {
        bool ok = true;
#define LOAD(type, name) ok = (name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name))) && ok;
        GL_FUNCTIONS(LOAD)
#undef LOAD
#define LOAD_CORE(name) ok = (name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name))) && ok;
        LOAD_CORE(GenTextures)
        LOAD_CORE(BindTexture)
        LOAD_CORE(TexImage2D)
        LOAD_CORE(TexParameteri)
        LOAD_CORE(DeleteTextures)
        LOAD_CORE(Viewport)
        LOAD_CORE(ClearColor)
        LOAD_CORE(Clear)
        LOAD_CORE(DrawArrays)
        LOAD_CORE(ReadPixels)
#undef LOAD_CORE
        return ok;
    }
};

constexpr int kSize = 8;

class GlslCompile : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        s_window = SDL_CreateWindow("glsl", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s_window) return;
        s_context = SDL_GL_CreateContext(s_window);
        if (!s_context || !s_gl.Load()) return;
        s_gl.GenTextures(1, &s_target);
        s_gl.BindTexture(GL_TEXTURE_2D, s_target);
        s_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        s_gl.glGenFramebuffers(1, &s_fbo);
        s_gl.glBindFramebuffer(GL_FRAMEBUFFER, s_fbo);
        s_gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_target, 0);
        if (s_gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;
        s_gl.glGenVertexArrays(1, &s_vao);
        s_gl.glBindVertexArray(s_vao);
        s_ready = true;
    }

    static void TearDownTestSuite()
    {
        if (s_context) SDL_GL_DeleteContext(s_context);
        if (s_window) SDL_DestroyWindow(s_window);
        if (s_window || s_context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_context = nullptr;
        s_window = nullptr;
        s_ready = false;
    }

    void SetUp() override
    {
        if (!s_ready) GTEST_SKIP() << "no OpenGL 3.3 context (no DISPLAY?)";
    }

    static TranslatedShader Translate(const std::string& text, const TranslateOptions& options = {})
    {
        const auto tokens = Asm(text);
        DecodedShader decoded;
        TranslatedShader out;
        std::string error;
        const ShaderType type = (tokens.at(0) >> 16) == 0xFFFF ? ShaderType::Pixel : ShaderType::Vertex;
        EXPECT_TRUE(DecodeShader(tokens, type, decoded, &error)) << error;
        EXPECT_TRUE(TranslateShader(decoded, options, out, &error)) << error << "\n" << text;
        return out;
    }

    // A width x 1 RGBA texture with nearest filtering, bound on texture unit `unit`.
    static GLuint Texture(GLenum unit, GLsizei width, const unsigned char* texels)
    {
        GLuint texture = 0;
        s_gl.glActiveTexture(GL_TEXTURE0 + unit);
        s_gl.GenTextures(1, &texture);
        s_gl.BindTexture(GL_TEXTURE_2D, texture);
        s_gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        s_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        s_gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    static GLuint Compile(GLenum stage, const std::string& source)
    {
        const GLuint shader = s_gl.glCreateShader(stage);
        const char* text = source.c_str();
        s_gl.glShaderSource(shader, 1, &text, nullptr);
        s_gl.glCompileShader(shader);
        GLint ok = 0;
        s_gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[4096] = {};
            s_gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
            ADD_FAILURE() << log << "\n" << source;
        }
        return shader;
    }

    static GLuint Link(const std::string& vs, const std::string& ps)
    {
        const GLuint program = s_gl.glCreateProgram();
        const GLuint v = Compile(GL_VERTEX_SHADER, vs), p = Compile(GL_FRAGMENT_SHADER, ps);
        s_gl.glAttachShader(program, v);
        s_gl.glAttachShader(program, p);
        s_gl.glLinkProgram(program);
        s_gl.glDeleteShader(v);
        s_gl.glDeleteShader(p);
        GLint ok = 0;
        s_gl.glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[4096] = {};
            s_gl.glGetProgramInfoLog(program, sizeof log, nullptr, log);
            ADD_FAILURE() << log << "\n" << vs << "\n" << ps;
        }
        return program;
    }

    // A vertex shader that passes position and writes every varying the pixel shader reads.
    static TranslatedShader PassThrough(const TranslatedShader& pixel)
    {
        TranslateOptions options;
        for (const ShaderInput& input : pixel.inputs)
            options.linkedInputs.push_back(input.semantic);
        return Translate("vs_3_0\ndcl_position v0\ndcl_position o0\nmov o0, v0\n", options);
    }

    static void SetFloat(GLuint program, const std::string& name, const float (&v)[4])
    {
        s_gl.glUniform4fv(s_gl.glGetUniformLocation(program, name.c_str()), 1, v);
    }

    // Draws a full-target quad (attribute at `positionLocation`) and returns the centre pixel.
    static std::array<int, 4> Draw(GLuint program, GLuint positionLocation = 0)
    {
        static const float quad[] = {-1, -1, 0.5f, 1, 1, -1, 0.5f, 1, -1, 1, 0.5f, 1, 1, 1, 0.5f, 1};
        GLuint buffer = 0;
        s_gl.glGenBuffers(1, &buffer);
        s_gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
        s_gl.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
        s_gl.glVertexAttribPointer(positionLocation, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
        s_gl.glEnableVertexAttribArray(positionLocation);
        s_gl.glUseProgram(program);
        s_gl.Viewport(0, 0, kSize, kSize);
        s_gl.ClearColor(0, 0, 0, 0);
        s_gl.Clear(GL_COLOR_BUFFER_BIT);
        s_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        unsigned char pixel[4] = {};
        s_gl.ReadPixels(kSize / 2, kSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        s_gl.glDisableVertexAttribArray(positionLocation);
        s_gl.glDeleteBuffers(1, &buffer);
        s_gl.glUseProgram(0);
        s_gl.glDeleteProgram(program);
        return {pixel[0], pixel[1], pixel[2], pixel[3]};
    }

    static void ExpectColour(const std::array<int, 4>& got, int r, int g, int b, int a)
    {
        const std::array<int, 4> want{r, g, b, a};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[static_cast<std::size_t>(k)], want[static_cast<std::size_t>(k)], 2) << "component " << k;
    }

    static inline SDL_Window* s_window = nullptr;
    static inline SDL_GLContext s_context = nullptr;
    static inline Gl s_gl;
    static inline GLuint s_target = 0, s_fbo = 0, s_vao = 0;
    static inline bool s_ready = false;
};

const char* kFlatPixel = "out vec4 colour;\nvoid main()\n{\n    colour = vec4(1.0);\n}\n";

// Also reports the GL compile and link time of each program (the driver's cost per program).
TEST_F(GlslCompile, everySampleTranslatesCompilesAndLinks)
{
    for (const auto& sample : d9shadertest::Samples()) {
        SCOPED_TRACE(sample.name);
        TranslatedShader shader = Translate(sample.text);
        std::string vs, ps;
        if (shader.type == ShaderType::Vertex) {
            TranslateOptions options;
            options.positionFixup = true;
            options.clipPlanes = 0x21;
            vs = Translate(sample.text, options).glsl;
            ps = std::string("#version 330\n") + kFlatPixel;
        } else {
            TranslateOptions options;
            options.alphaFunc = 5;
            shader = Translate(sample.text, options);
            vs = PassThrough(shader).glsl;
            ps = shader.glsl;
        }
        const auto start = std::chrono::steady_clock::now();
        s_gl.glDeleteProgram(Link(vs, ps));
        const auto us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("compile and link %s: %lld us\n", sample.name, static_cast<long long>(us));
    }
}

TEST_F(GlslCompile, pixelConstantsReachTheTarget)
{
    const TranslatedShader ps = Translate("ps_2_0\ndef c1, 0.5, 0.5, 0.5, 0.5\nmad oC0, c0, c1.x, c1.y\n");
    const GLuint program = Link(PassThrough(ps).glsl, ps.glsl);
    s_gl.glUseProgram(program);
    SetFloat(program, "ps_c[0]", {0.0f, 1.0f, 0.5f, 1.0f});
    ExpectColour(Draw(program), 128, 255, 191, 255);
}

TEST_F(GlslCompile, loopsRunTheCountOfTheirIntegerConstant)
{
    // i0 = {3, 0, 1, 0} from the runtime: three iterations adding c[aL + 1] with aL = 0, 1, 2.
    const TranslatedShader ps = Translate("ps_3_0\nmov r0, c0\nloop aL, i0\nadd r0, r0, c[aL + 1]\nendloop\n"
                                          "rep i1\nadd r0.w, r0.w, c5.w\nendrep\nmov oC0, r0\n");
    const GLuint program = Link(PassThrough(ps).glsl, ps.glsl);
    s_gl.glUseProgram(program);
    const int loop[4] = {3, 0, 1, 0}, rep[4] = {4, 0, 0, 0};
    s_gl.glUniform4iv(s_gl.glGetUniformLocation(program, "ps_i[0]"), 1, loop);
    s_gl.glUniform4iv(s_gl.glGetUniformLocation(program, "ps_i[1]"), 1, rep);
    SetFloat(program, "ps_c[0]", {0, 0, 0, 0});
    SetFloat(program, "ps_c[1]", {0.25f, 0, 0, 0});
    SetFloat(program, "ps_c[2]", {0, 0.25f, 0, 0});
    SetFloat(program, "ps_c[3]", {0.25f, 0, 0.5f, 0});
    SetFloat(program, "ps_c[4]", {1, 1, 1, 1}); // beyond the loop: must not be added
    SetFloat(program, "ps_c[5]", {0, 0, 0, 0.25f});
    ExpectColour(Draw(program), 128, 64, 128, 255);
}

TEST_F(GlslCompile, relativeAddressingAndDeclaredUsagesReachThePixel)
{
    // Position comes in v1 and colour in v0: the runtime binds by (usage, index) to the
    // reported attribute locations.
    const TranslatedShader vs = Translate("vs_2_0\ndcl_color v0\ndcl_position v1\ndef c1, 0, 0, 0, 0\n"
                                          "mova a0.x, c0.x\nmov oPos, v1\nadd oT0, c[a0.x + 2], v0\n");
    const TranslatedShader ps = Translate("ps_2_0\ndcl t0\nmov oC0, t0\n");
    ASSERT_EQ(vs.inputs.size(), 2u);
    GLuint positionLocation = 99, colourLocation = 99;
    for (const ShaderInput& input : vs.inputs) {
        if (input.semantic == ShaderSemantic{kUsagePosition, 0}) positionLocation = input.reg;
        if (input.semantic == ShaderSemantic{kUsageColor, 0}) colourLocation = input.reg;
    }
    ASSERT_EQ(positionLocation, 1u);
    ASSERT_EQ(colourLocation, 0u);
    const GLuint program = Link(vs.glsl, ps.glsl);
    s_gl.glUseProgram(program);
    SetFloat(program, "vs_c[0]", {2.0f, 0, 0, 0}); // a0.x = 2: reads c[4]
    SetFloat(program, "vs_c[3]", {1, 1, 1, 1});
    SetFloat(program, "vs_c[4]", {0.5f, 0.0f, 0.25f, 0.5f});
    s_gl.glVertexAttrib4f(colourLocation, 0.0f, 0.5f, 0.0f, 0.5f);
    ExpectColour(Draw(program, positionLocation), 128, 128, 64, 255);
}

TEST_F(GlslCompile, relativeReadsSeeDefinedConstantsAndGiveZeroOutOfRange)
{
    const TranslatedShader vs = Translate("vs_2_0\ndcl_position v0\ndef c3, 0.25, 0.5, 0.75, 1\n"
                                          "mova a0.x, c0.x\nmov oPos, v0\nmov oT0, c[a0.x + 1]\n");
    const TranslatedShader ps = Translate("ps_2_0\ndcl t0\ndef c0, 0, 0, 0, 1\nadd oC0, t0, c0\n");
    for (const float index : {2.0f, 300.0f}) {
        const GLuint program = Link(vs.glsl, ps.glsl);
        s_gl.glUseProgram(program);
        SetFloat(program, "vs_c[0]", {index, 0, 0, 0});
        SetFloat(program, "vs_c[3]", {1, 0, 0, 1}); // shadowed by the def
        if (index < 256)
            ExpectColour(Draw(program), 64, 128, 191, 255);
        else
            ExpectColour(Draw(program), 0, 0, 0, 255);
    }
}

TEST_F(GlslCompile, packedVertexOutputsReachMaskedPixelInputs)
{
    // Two texture coordinates share one register on each side.
    const TranslatedShader vs = Translate("vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord o1.xy\n"
                                          "dcl_texcoord1 o1.zw\nmov o0, v0\nmov o1, c0\n");
    const TranslatedShader ps = Translate("ps_3_0\ndcl_texcoord v0.xy\ndcl_texcoord1 v0.zw\nmov oC0, v0.wzyx\n");
    const GLuint program = Link(vs.glsl, ps.glsl);
    s_gl.glUseProgram(program);
    SetFloat(program, "vs_c[0]", {0.25f, 0.5f, 0.75f, 1.0f});
    ExpectColour(Draw(program), 255, 191, 128, 64);
}

TEST_F(GlslCompile, texturesAreSampledThroughTheDeclaredSampler)
{
    const TranslatedShader ps = Translate("ps_2_0\ndcl t0\ndcl_2d s3\ntexld r0, t0, s3\nmov oC0, r0.zyxw\n");
    ASSERT_EQ(ps.samplers.size(), 1u);
    EXPECT_EQ(ps.samplers[0].stage, 3u);
    const unsigned char texel[4] = {200, 100, 50, 255};
    GLuint texture = Texture(3, 1, texel);
    const GLuint program = Link(PassThrough(ps).glsl, ps.glsl);
    s_gl.glUseProgram(program);
    s_gl.glUniform1i(s_gl.glGetUniformLocation(program, ps.samplers[0].name.c_str()), 3);
    ExpectColour(Draw(program), 50, 100, 200, 255);
    s_gl.DeleteTextures(1, &texture);
    s_gl.glActiveTexture(GL_TEXTURE0);
}

TEST_F(GlslCompile, ps1xClampsConstantsAndAppliesTheAlphaTest)
{
    // c0 is read clamped to [-1, 1]; r0 is the colour; the alpha test (greater, ref 0.5)
    // keeps alpha 0.75 and drops alpha 0.25.
    const std::string text = "ps_1_1\nmov r0, c0\nmul_d2 r0.rgb, r0, c1\n+mov r0.a, c1.a\n";
    TranslateOptions options;
    options.alphaFunc = 5;
    const TranslatedShader ps = Translate(text, options);
    for (const float alpha : {0.75f, 0.25f}) {
        const GLuint program = Link(PassThrough(ps).glsl, ps.glsl);
        s_gl.glUseProgram(program);
        SetFloat(program, "ps_c[0]", {4.0f, 0.5f, -3.0f, 1.0f});
        SetFloat(program, "ps_c[1]", {1.0f, 1.0f, -1.0f, alpha});
        s_gl.glUniform1f(s_gl.glGetUniformLocation(program, "d3d_alphaRef"), 0.5f);
        if (alpha > 0.5f)
            ExpectColour(Draw(program), 128, 64, 128, 191);
        else
            ExpectColour(Draw(program), 0, 0, 0, 0);
    }
}

TEST_F(GlslCompile, ps14DependentReadsUseTheSecondPhase)
{
    // Phase 1 copies texture coordinate 0; phase 2 samples stage 1 with it.
    const TranslatedShader ps = Translate("ps_1_4\ntexcrd r0.rgb, t0\nphase\ntexld r1, r0\nmov r0, r1\n");
    const TranslatedShader vs = Translate("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oT0, c0\n");
    const unsigned char texels[8] = {255, 0, 0, 255, 0, 0, 255, 255}; // 2x1: red, blue
    GLuint texture = Texture(1, 2, texels);
    const GLuint program = Link(vs.glsl, ps.glsl);
    s_gl.glUseProgram(program);
    s_gl.glUniform1i(s_gl.glGetUniformLocation(program, "ps_s1"), 1);
    SetFloat(program, "vs_c[0]", {0.75f, 0.5f, 0, 1});
    ExpectColour(Draw(program), 0, 0, 255, 255);
    s_gl.DeleteTextures(1, &texture);
    s_gl.glActiveTexture(GL_TEXTURE0);
}

TEST_F(GlslCompile, bumpMappingMovesTheDependentRead)
{
    // Stage 0 holds the bump (du = 1), stage 1 a red|blue texture read at u = 0 + m00 * du.
    const TranslatedShader ps = Translate("ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n");
    const TranslatedShader vs = Translate("vs_1_1\ndcl_position v0\nmov oPos, v0\nmov oT0, c0\nmov oT1, c0\n");
    const unsigned char bump[4] = {255, 0, 0, 255};
    const unsigned char texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    GLuint bumpTexture = Texture(0, 1, bump);
    GLuint texture = Texture(1, 2, texels);
    for (const float m00 : {0.0f, 0.75f}) {
        const GLuint program = Link(vs.glsl, ps.glsl);
        s_gl.glUseProgram(program);
        s_gl.glUniform1i(s_gl.glGetUniformLocation(program, "ps_s0"), 0);
        s_gl.glUniform1i(s_gl.glGetUniformLocation(program, "ps_s1"), 1);
        SetFloat(program, "vs_c[0]", {0.0f, 0.5f, 0.0f, 1.0f});
        SetFloat(program, "ps_bumpEnv[1]", {m00, 0.0f, 0.0f, 0.0f});
        if (m00 == 0.0f)
            ExpectColour(Draw(program), 255, 0, 0, 255);
        else
            ExpectColour(Draw(program), 0, 0, 255, 255);
    }
    s_gl.DeleteTextures(1, &texture);
    s_gl.DeleteTextures(1, &bumpTexture);
    s_gl.glActiveTexture(GL_TEXTURE0);
}

} // namespace
