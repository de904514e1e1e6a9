#include "game/client/ui/blocks/stats/StatNumber.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

bool Readable(const StatNumber& n) { return n.IsNumeric(); }

std::int32_t Wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }

template <typename IntOp, typename FloatOp>
void Binary(StatNumber& out, const StatNumber& a, const StatNumber& b, IntOp intOp, FloatOp floatOp)
{
    if (!Readable(a) || !Readable(b)) return;
    if (out.type == StatNumber::kFloat) out.number.f = floatOp(a.AsFloat(), b.AsFloat());
    else if (out.type == StatNumber::kInt) out.number.i = intOp(a.AsInt(), b.AsInt());
}

}  // namespace

std::int32_t StatNumber::AsInt() const
{
    if (type == kInt) return number.i;
    if (type != kFloat) return 0;
    // Truncation toward zero; a float outside the int range (or NaN) would be undefined to convert.
    const float f = number.f;
    if (!(f > -2147483904.0f && f < 2147483648.0f)) return f > 0 ? std::numeric_limits<std::int32_t>::max()
                                                                   : std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(f);
}

void StatNumber::Add(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b,
           [](std::int32_t x, std::int32_t y) { return Wrap(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y)); },
           [](float x, float y) { return x + y; });
}

void StatNumber::Subtract(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b,
           [](std::int32_t x, std::int32_t y) { return Wrap(static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(y)); },
           [](float x, float y) { return x - y; });
}

void StatNumber::Multiply(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b,
           [](std::int32_t x, std::int32_t y) { return Wrap(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y)); },
           [](float x, float y) { return x * y; });
}

void StatNumber::Divide(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b,
           [](std::int32_t x, std::int32_t y) {
               if (y == 0) return std::int32_t{0};
               if (x == std::numeric_limits<std::int32_t>::min() && y == -1) return x;
               return static_cast<std::int32_t>(x / y);
           },
           [](float x, float y) { return y == 0.0f ? 0.0f : x / y; });
}

void StatNumber::Min(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b, [](std::int32_t x, std::int32_t y) { return x < y ? x : y; },
           [](float x, float y) { return x < y ? x : y; });
}

void StatNumber::Max(const StatNumber& a, const StatNumber& b)
{
    Binary(*this, a, b, [](std::int32_t x, std::int32_t y) { return x > y ? x : y; },
           [](float x, float y) { return x > y ? x : y; });
}

void StatNumber::Apply(StatOperation op, const StatNumber& a, const StatNumber& b)
{
    switch (op) {
    case StatOperation::Divide: Divide(a, b); break;
    case StatOperation::Subtract: Subtract(a, b); break;
    case StatOperation::Add: Add(a, b); break;
    case StatOperation::Multiply: Multiply(a, b); break;
    }
}

void StatNumber::Reset()
{
    if (IsNumeric()) number.i = 0;
}

void StatNumber::CombineCapped(const StatNumber& a, const StatNumber& b, float cap, bool preferLarger)
{
    if (a.type != kFloat || b.type != kFloat) return;
    const bool aOver = a.number.f > cap;
    const bool bOver = b.number.f > cap;
    if (aOver != bOver) {
        type = kFloat;
        number.f = aOver ? a.number.f : b.number.f;
        return;
    }
    if (preferLarger) Max(a, b);
    else Min(a, b);
}

bool operator==(const StatNumber& a, const StatNumber& b)
{
    if (a.type != b.type) return false;
    if (a.type == StatNumber::kFloat) return a.number.f == b.number.f;
    if (a.type == StatNumber::kInt) return a.number.i == b.number.i;
    return true;
}

