// The fixed-function pipeline as generated GLSL: a state key drawn from the device state and
// the vertex layout, the vertex/fragment program pair the key stands for, and the cache that
// maps keys to linked programs.
//
// The key holds only what changes the generated code (which lights exist and of what type,
// colour sources, fog mode, each stage's operation and arguments, texture-coordinate
// generation and transform flags, alpha test function, clip planes, point sprites); values
// (matrices, colours, fog range, reference values) travel as uniforms. Two keys are equal
// when their bytes are equal. The GLSL needs no OpenGL to be produced, so it is tested
// without a context.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/d9/D3D9Types.h"
#include "platform/d9/NullRuntime.h"

namespace platform::d9gl {

using namespace platform::d9;

// Attribute locations every generated and translated vertex program uses.
enum AttributeSlot : std::uint8_t {
    kAttrPosition = 0,
    kAttrBlendWeight = 1,
    kAttrBlendIndices = 2,
    kAttrNormal = 3,
    kAttrPointSize = 4,
    kAttrColor0 = 5,
    kAttrColor1 = 6,
    kAttrTexCoord0 = 7, // 7..14
    kAttrTangent = 15,
    kAttrCount = 16,
};
// The location of a declaration usage, or -1 when the back end has no slot for it.
int AttributeLocation(BYTE usage, BYTE usageIndex);

// The elements a flexible vertex format stands for (on stream 0) and its stride; false for
// a format the layer cannot express.
bool FvfToElements(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements, UINT& stride);

struct FixedFunctionKey {
    struct Stage {
        std::uint8_t colorOp, colorArg0, colorArg1, colorArg2;
        std::uint8_t alphaOp, alphaArg0, alphaArg1, alphaArg2;
        std::uint8_t resultTemp;     // writes TEMP instead of CURRENT
        std::uint8_t texCoordIndex;  // which vertex coordinate set
        std::uint8_t texGen;         // D3DTSS_TCI_* >> 16
        std::uint8_t transformCount; // D3DTTFF_COUNTn (0 = no transform)
        std::uint8_t projected;
        std::uint8_t textureKind;    // 0 none, 1 2D, 2 cube
        std::uint8_t texCoordDims;   // coordinates the vertex holds for the set this stage reads
        std::uint8_t pad;
    };
    Stage stages[8];
    std::uint8_t positionT;  // pre-transformed (screen-space) positions
    std::uint8_t hasNormal, hasColor0, hasColor1, hasPointSize;
    std::uint8_t lighting;
    std::uint8_t lightTypes[8]; // 0 = off, else D3DLIGHTTYPE
    std::uint8_t colorVertex, diffuseSource, ambientSource, specularSource, emissiveSource;
    std::uint8_t specularEnable, localViewer, normalizeNormals;
    std::uint8_t fogMode;  // D3DFOGMODE, 0 when fog is off
    std::uint8_t fogTable; // per-pixel (table) fog rather than per-vertex fog
    std::uint8_t rangeFog;
    std::uint8_t clipPlanes; // enable mask, planes 0..3
    std::uint8_t pointSprite, pointScale, points;
    std::uint8_t alphaFunc;   // 0 = alpha test off, else D3DCMPFUNC
    std::uint8_t pixelShader; // a pixel shader draws: every stage's coordinates, no stage operations
    std::uint8_t pad;

    friend bool operator==(const FixedFunctionKey& a, const FixedFunctionKey& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};
static_assert(sizeof(FixedFunctionKey) % 4 == 0);

std::uint64_t HashKey(const FixedFunctionKey& key);

// What the vertex layout offers the fixed-function pipeline.
struct VertexInputs {
    bool positionT = false;
    bool normal = false, color0 = false, color1 = false, pointSize = false;
    std::uint8_t texCoordDims[8] = {}; // 0 = absent
};
VertexInputs InputsOf(const std::vector<D3DVERTEXELEMENT9>& elements);

// textureKinds: per stage 0 = no texture bound, 1 = 2D, 2 = cube. `pixelShader`: the vertex
// half serves a pixel shader, which reads the coordinates of every stage.
FixedFunctionKey MakeFixedFunctionKey(const NullDeviceState& state, const VertexInputs& inputs,
                                      const std::uint8_t textureKinds[8], D3DPRIMITIVETYPE primitive,
                                      bool pixelShader = false);

// Whether the vertex program needs nothing in camera space (no lighting, vertex fog, point
// scale, clip planes or coordinates generated from camera space): it then reads one matrix,
// `uWorldViewProj`, that takes model space to clip space with the half-pixel offset folded in,
// instead of two products and the offset for every vertex.
bool UsesCombinedTransform(const FixedFunctionKey& key);

struct GlslPair {
    std::string vertex;
    std::string fragment;
};
// The two halves pass values in the translated shaders' varyings (d3d_color0/1, d3d_fog0 and
// d3d_texcoord0..7, coordinates by stage), so either half pairs with a translated shader.
// `vertexShader`: the fragment half follows a vertex shader, whose coordinate sets the stages
// pick by their TEXCOORDINDEX.
GlslPair GenerateFixedFunctionGlsl(const FixedFunctionKey& key, bool vertexShader = false);

// Maps keys to values (program indices) with open addressing; the last key found is
// remembered so repeated draws with the same state skip the hash.
class FixedFunctionCache {
public:
    FixedFunctionCache();
    // The value stored for `key`, or -1.
    int Find(const FixedFunctionKey& key);
    void Insert(const FixedFunctionKey& key, int value);
    std::size_t Size() const { return m_count; }

private:
    struct Slot {
        FixedFunctionKey key;
        std::uint64_t hash;
        int value; // -1 = empty
    };
    void Grow();
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    FixedFunctionKey m_lastKey{};
    int m_lastValue = -1;
};

} // namespace platform::d9gl
