// The numbers of the stat panels: an int or a float tagged with its value type, and the arithmetic
// the stat formulas and totals use. The output's type decides how the inputs are read.
#pragma once

#include <cstdint>


enum class StatOperation : std::uint32_t { Divide = 2, Subtract = 6, Add = 7, Multiply = 8 };

struct StatNumber {
    static constexpr std::uint32_t kNone = 0;
    static constexpr std::uint32_t kFloat = 9;
    static constexpr std::uint32_t kInt = 15;

    std::uint32_t type = kNone;
    union {
        std::int32_t i;
        float f;
    } number{0};

    static StatNumber Int(std::int32_t v) { StatNumber n; n.type = kInt; n.number.i = v; return n; }
    static StatNumber Float(float v) { StatNumber n; n.type = kFloat; n.number.f = v; return n; }
    static StatNumber Zero(std::uint32_t type) { StatNumber n; n.type = type; return n; }

    bool IsNumeric() const { return type == kFloat || type == kInt; }
    bool IsZero() const { return type == kFloat ? number.f == 0.0f : type == kInt ? number.i == 0 : true; }
    float AsFloat() const { return type == kFloat ? number.f : type == kInt ? static_cast<float>(number.i) : 0.0f; }
    std::int32_t AsInt() const;

    // Each sets this number from a and b read in this number's type; inputs that are neither float
    // nor int, or an output of another type, leave it unchanged. Int arithmetic wraps in 32 bits;
    // dividing by 0 gives 0 and the one quotient that does not fit (INT32_MIN / -1) gives INT32_MIN.
    void Add(const StatNumber& a, const StatNumber& b);
    void Subtract(const StatNumber& a, const StatNumber& b);
    void Multiply(const StatNumber& a, const StatNumber& b);
    void Divide(const StatNumber& a, const StatNumber& b);
    void Min(const StatNumber& a, const StatNumber& b);
    void Max(const StatNumber& a, const StatNumber& b);
    void Apply(StatOperation op, const StatNumber& a, const StatNumber& b);
    void Reset();

    // The combined value of two floats under a cap: the one above the cap when only one is, else the
    // larger when preferLarger, else the smaller. Not both floats: unchanged.
    void CombineCapped(const StatNumber& a, const StatNumber& b, float cap, bool preferLarger);
};

bool operator==(const StatNumber& a, const StatNumber& b);

