/*
 * Turns time-driven waveforms into 4x4 texture matrices and multiplies them onto a matrix the
 * caller passes in. Matrices are stored row by row and act on row vectors, so the left factor
 * takes effect first and successive Apply calls add their step after the earlier ones.
 * CreateTextureTransform picks the class for a kind, and Clone gives a separate copy that the
 * caller owns.
 */
#include "engine/client/render/material/TextureTransform.h"

#include <cmath>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace texturetransform_detail {

// Row 3 puts the offset in elements 12 and 13, row 2 in elements 8 and 9. It is multiplied by the
// fourth or the third coordinate, so it applies in full when that coordinate is 1.
TextureMatrix Translation(float a, float b, bool lastRow)
{
    TextureMatrix t = IdentityTextureMatrix();
    const int row = lastRow ? 3 : 2;
    t[row * 4 + 0] = a;
    t[row * 4 + 1] = b;
    return t;
}

TextureMatrix Scaling(float su, float sv)
{
    TextureMatrix s = IdentityTextureMatrix();
    s[0] = su;
    s[5] = sv;
    return s;
}

// Turns about the origin, not the texture's centre. At 90 degrees r[1] is about 1 and r[4] about
// -1, so (1, 0) goes to (0, 1).
TextureMatrix Rotation(float degrees)
{
    const float theta = degrees * 3.1415927f / 180.0f;
    TextureMatrix r = IdentityTextureMatrix();
    r[0] = std::cos(theta);
    r[1] = std::sin(theta);
    r[4] = -std::sin(theta);
    r[5] = std::cos(theta);
    return r;
}

// Fits any transform with a default constructor, a stageIndex and a waves array; null means the
// allocation failed.
template <class T> TextureTransform* CloneWaves(const T& source)
{
    T* copy = new (std::nothrow) T();
    if (copy == nullptr) return nullptr;
    copy->stageIndex = source.stageIndex;
    for (std::size_t i = 0; i < source.waves.size(); ++i)
        copy->waves[i].Assign(source.waves[i]);
    return copy;
}

} // namespace texturetransform_detail

using namespace texturetransform_detail;

TextureMatrix IdentityTextureMatrix()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

void MultiplyTextureMatrix(TextureMatrix& m, const TextureMatrix& c)
{
    // The product needs its own storage, since m is still being read while the rows are computed.
    // Scaling by 2 times a translation by 0.5 gives 2u + 0.5.
    TextureMatrix r{};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[row * 4 + k] * c[k * 4 + col];
            r[row * 4 + col] = sum;
        }
    m = r;
}

void TextureTransform::Serialize(Archive& archive)
{
    // The kind passes through a local: reading consumes the byte but cannot change the type of
    // this object.
    std::uint8_t kind = static_cast<std::uint8_t>(GetKind());
    if (!SerializeByteField(archive, kind)) return;
    if (archive.SerializeUInt32(stageIndex) == nullptr) return;
    SerializeFields(archive);
}

// Null stands for both an unknown kind and a failed allocation.
TextureTransform* CreateTextureTransform(std::uint32_t kind)
{
    switch (kind) {
    case TextureTransform::kScroll: return new (std::nothrow) TextureScroll();
    case TextureTransform::kRotate: return new (std::nothrow) TextureRotate();
    case TextureTransform::kScale: return new (std::nothrow) TextureScale();
    case TextureTransform::kMatrix: return new (std::nothrow) TextureMatrixTransform();
    case TextureTransform::kChain: return new (std::nothrow) TextureTransformChain();
    default: return nullptr;
    }
}

TextureScroll::TextureScroll()
{
    // Constant zero offsets make a scroll that was never set up the identity.
    for (Waveform& wave : waves)
        wave = Waveform::WaveformConstant(0.0f);
}

TextureTransform* TextureScroll::Clone() const
{
    return CloneWaves(*this);
}

void TextureScroll::Apply(TextureMatrix& m, bool translationInLastRow, double time)
{
    MultiplyTextureMatrix(m, Translation(waves[0].ValueAt(time), waves[1].ValueAt(time), translationInLastRow));
}

TextureRotate::TextureRotate()
{
    waves[0] = Waveform::WaveformConstant(0.0f);
}

TextureTransform* TextureRotate::Clone() const
{
    return CloneWaves(*this);
}

void TextureRotate::Apply(TextureMatrix& m, bool translationInLastRow, double time)
{
    (void)translationInLastRow;
    MultiplyTextureMatrix(m, Rotation(waves[0].ValueAt(time)));
}

TextureScale::TextureScale()
{
    for (Waveform& wave : waves)
        wave = Waveform::WaveformConstant(1.0f);
}

TextureTransform* TextureScale::Clone() const
{
    return CloneWaves(*this);
}

void TextureScale::Apply(TextureMatrix& m, bool translationInLastRow, double time)
{
    (void)translationInLastRow;
    MultiplyTextureMatrix(m, Scaling(waves[0].ValueAt(time), waves[1].ValueAt(time)));
}

TextureTransform* TextureMatrixTransform::Clone() const
{
    // CloneWaves does not fit here, as this transform holds a fixed matrix and no waves.
    auto* copy = new (std::nothrow) TextureMatrixTransform();
    if (copy == nullptr) return nullptr;
    copy->stageIndex = stageIndex;
    copy->matrix = matrix;
    return copy;
}

void TextureMatrixTransform::Apply(TextureMatrix& m, bool translationInLastRow, double time)
{
    (void)translationInLastRow, (void)time;
    MultiplyTextureMatrix(m, matrix);
}

void TextureMatrixTransform::SerializeFields(Archive& archive)
{
    for (float& entry : matrix)
        if (!SerializeFloatField(archive, entry)) return;
}

TextureTransformChain::TextureTransformChain()
{
    for (Waveform& wave : waves)
        wave = Waveform::WaveformConstant(0.0f);
}

TextureTransform* TextureTransformChain::Clone() const
{
    return CloneWaves(*this);
}

void TextureTransformChain::Apply(TextureMatrix& m, bool translationInLastRow, double time)
{
    float w[7];
    for (int i = 0; i < 7; ++i)
        w[i] = waves[static_cast<std::size_t>(i)].ValueAt(time);
    // The order is move, scale, rotate, move, with w[4] in degrees. With -0.5 in w[0] and w[1] and
    // 0.5 in w[5] and w[6], scaling and turning happen about the centre: (0.5, 0.5) goes to (0,
    // 0), stays there and returns.
    TextureMatrix c = Translation(w[0], w[1], translationInLastRow);
    MultiplyTextureMatrix(c, Scaling(w[2], w[3]));
    MultiplyTextureMatrix(c, Rotation(w[4]));
    MultiplyTextureMatrix(c, Translation(w[5], w[6], translationInLastRow));
    MultiplyTextureMatrix(m, c);
}
