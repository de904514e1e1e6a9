// TextureTransform: one animated texture-coordinate transform of a material pass.
//
// The device builds a stage's texture matrix by starting from the identity and letting every
// transform of the pass whose stage index names the stage multiply its matrix in, in list
// order, at the frame's time. Five kinds: scroll, rotate, scale, a fixed matrix and a chain
// (translate, scale, rotate, translate). Waveforms are numbered from 1 in storage order;
// material property bindings write them by that number. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/shared/gametime/Waveform.h"

class Archive;

using TextureMatrix = std::array<float, 16>; // row-major, vectors as rows

// m := m × c (row-vector convention).
void MultiplyTextureMatrix(TextureMatrix& m, const TextureMatrix& c);
TextureMatrix IdentityTextureMatrix();

class TextureTransform {
public:
    enum Kind : std::uint32_t { kScroll = 1, kRotate = 2, kScale = 3, kMatrix = 4, kChain = 5 };

    virtual ~TextureTransform() = default;
    virtual std::uint32_t GetKind() const = 0;
    std::uint32_t GetStageIndex() const { return stageIndex; }
    // A copy of the same kind, stage index and values; null when memory runs out.
    virtual TextureTransform* Clone() const = 0;
    virtual void Apply(TextureMatrix& m, bool translationInLastRow, double time) = 0;
    // Kind byte, stage index, then the kind's fields.
    void Serialize(Archive& archive);
    // Waveform n (1-based, storage order), or null when the kind has no such waveform.
    virtual Waveform* GetWaveform(std::uint32_t n)
    {
        (void)n;
        return nullptr;
    }

    std::uint32_t stageIndex = 0;

protected:
    virtual void SerializeFields(Archive& archive) = 0;
};

// A new transform of the kind (1-5), or null for any other kind.
TextureTransform* CreateTextureTransform(std::uint32_t kind);

// Kinds 1-3 and 5: a fixed number of waveforms.
template <std::uint32_t KindValue, std::size_t Count> class WaveformTransform : public TextureTransform {
public:
    std::uint32_t GetKind() const override { return KindValue; }
    Waveform* GetWaveform(std::uint32_t n) override { return n >= 1 && n <= Count ? &waves[n - 1] : nullptr; }
    std::array<Waveform, Count> waves;

protected:
    void SerializeFields(Archive& archive) override
    {
        for (Waveform& wave : waves)
            wave.Serialize(archive);
    }
};

class TextureScroll final : public WaveformTransform<TextureTransform::kScroll, 2> {
public:
    TextureScroll();
    TextureTransform* Clone() const override;
    void Apply(TextureMatrix& m, bool translationInLastRow, double time) override;
};

class TextureRotate final : public WaveformTransform<TextureTransform::kRotate, 1> {
public:
    TextureRotate();
    TextureTransform* Clone() const override;
    void Apply(TextureMatrix& m, bool translationInLastRow, double time) override;
};

class TextureScale final : public WaveformTransform<TextureTransform::kScale, 2> {
public:
    TextureScale();
    TextureTransform* Clone() const override;
    void Apply(TextureMatrix& m, bool translationInLastRow, double time) override;
};

class TextureMatrixTransform final : public TextureTransform {
public:
    TextureMatrixTransform() : matrix(IdentityTextureMatrix()) {}
    std::uint32_t GetKind() const override { return kMatrix; }
    TextureTransform* Clone() const override;
    void Apply(TextureMatrix& m, bool translationInLastRow, double time) override;
    TextureMatrix matrix;

protected:
    void SerializeFields(Archive& archive) override;
};

// w1/w2 offset, w3/w4 scale, w5 angle, w6/w7 second offset; all start at constant 0.
class TextureTransformChain final : public WaveformTransform<TextureTransform::kChain, 7> {
public:
    TextureTransformChain();
    TextureTransform* Clone() const override;
    void Apply(TextureMatrix& m, bool translationInLastRow, double time) override;
};
