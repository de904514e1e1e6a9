// IsaacGenerator and IsaacSource: the ISAAC pseudo-random words that mask packet data.
//
// IsaacGenerator is the published ISAAC generator (256-word state, results in batches of
// 256) with one difference at seeding: the three accumulators a, b and c are given by the
// caller instead of starting at 0. IsaacSource hands its results out one word at a time,
// from the last word of a batch towards the first, and masks data with them. The sequence
// is part of the protocol, so it is reproduced exactly; it is a masking stream, not a
// source of secrets. Both objects belong to one connection and one thread.
#pragma once

#include <cstdint>
#include <memory>

class IsaacGenerator {
public:
    static constexpr std::uint32_t kWords = 256;

    IsaacGenerator() = default;
    virtual ~IsaacGenerator() = default;

    // The standard initialisation: four mixing rounds of the golden ratio, then (with a
    // seed block) two passes over it, or (without) the mixing alone, which also clears
    // a, b and c; then the first batch. Leaves all kWords results to be handed out.
    virtual void Initialize(bool withSeed);
    // a, b, c = the three words, an all-zero seed block, Initialize(true).
    void Seed(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // a, b, c = the three words, the seed block (zeros when null), Initialize(true).
    virtual void Reseed(std::uint32_t a, std::uint32_t b, std::uint32_t c, const std::uint32_t* seedBlock);
    // Fills the results with the next batch.
    virtual void Generate();

    // The next result word, counting down from the end of the batch; a new batch after
    // word 0.
    std::uint32_t Next()
    {
        if (m_remaining == 0) {
            Generate();
            m_remaining = kWords;
        }
        return m_results[--m_remaining];
    }
    const std::uint32_t* GetResults() const noexcept { return m_results; }
    std::uint32_t GetRemaining() const noexcept { return m_remaining; }

private:
    std::uint32_t m_remaining = 0;
    std::uint32_t m_results[kWords] = {};
    std::uint32_t m_memory[kWords] = {};
    std::uint32_t m_a = 0;
    std::uint32_t m_b = 0;
    std::uint32_t m_c = 0;
};

class IsaacSource {
public:
    // Keeps the seed; the generator is seeded with (seed, seed, seed).
    explicit IsaacSource(std::uint32_t seed);

    std::uint32_t NextWord()
    {
        ++m_taken;
        return m_generator->Next();
    }
    // XORs every complete 32-bit word of the data (length rounded down to a multiple of 4)
    // with the mask: *word when given, else NextWord(). Returns the mask.
    std::uint32_t XorMaskWords(std::uint8_t* data, std::uint32_t length, const std::uint32_t* word);

    std::uint32_t GetSeed() const noexcept { return m_seed; }
    std::uint32_t GetWordsTaken() const noexcept { return m_taken; }

private:
    std::uint32_t m_taken = 1;
    std::uint32_t m_seed;
    std::unique_ptr<IsaacGenerator> m_generator;
};
