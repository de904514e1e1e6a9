/*
 * Paints a soft round brush into a surface's coverage bytes. PaintTextureAlpha clips the brush to
 * a texel rectangle, gathers 3 x 3 averages if the mode smooths, then locks that rectangle and
 * rewrites it texel by texel. AlphaBrushFactor turns a texel's distance into a weight, and
 * ApplyAlphaBrushMode turns weight and old value into the new byte. The averages must be complete
 * before writing starts, because they need the unpainted values and their read locks have to be
 * released first.
 */
#include "engine/client/entity/component/model/TextureAlphaBrush.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/random/Random.h"

namespace {

// Serves both as the least brush strength worth starting for and as the weight a texel must exceed
// to be touched.
constexpr float kBrushEpsilon = 0.0002f;
constexpr std::uint32_t kFormatA8 = 28, kFormatA8R8G8B8 = 21, kFormatA8B8G8R8 = 32;

// Byte offset of the coverage value in a texel and the texel size; size 0 for other formats.
void CoverageLayout(std::uint32_t format, std::uint32_t& size, std::uint32_t& offset) noexcept
{
    switch (format) {
    case kFormatA8: size = 1, offset = 0; return;
    case kFormatA8R8G8B8:
    case kFormatA8B8G8R8: size = 4, offset = 3; return;
    default: size = 0, offset = 0;
    }
}

// A whole surface locked for reading, released at scope end.
class ReadLock {
public:
    // A null surface is allowed and stands for an absent neighbour: it is then neither Failed nor
    // Present, and Width, Height and At must not be called on it.
    explicit ReadLock(Surface* surface) : m_surface(surface)
    {
        if (m_surface == nullptr) return;
        CoverageLayout(m_surface->GetFormat(), m_size, m_offset);
        m_locked = m_surface->Lock(nullptr, Surface::kLockReadOnly, &m_pitch, &m_bits);
    }
    ~ReadLock()
    {
        if (m_locked) m_surface->Unlock();
    }
    // A copy would unlock the same surface a second time in its destructor.
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool Failed() const noexcept { return m_surface != nullptr && !m_locked; }
    bool Present() const noexcept { return m_surface != nullptr && m_locked; }
    std::int32_t Width() const { return static_cast<std::int32_t>(m_surface->GetWidth()); }
    std::int32_t Height() const { return static_cast<std::int32_t>(m_surface->GetHeight()); }
    std::uint8_t At(std::int32_t x, std::int32_t y) const
    {
        if (m_size == 0) return 0;
        // With a pitch of 256 and four-byte texels, x 3 and y 2 give 2 * 256 + 3 * 4 + 3 = byte
        // 527.
        return m_bits[static_cast<std::ptrdiff_t>(y) * m_pitch + static_cast<std::ptrdiff_t>(x) * m_size + m_offset];
    }

private:
    Surface* m_surface;
    bool m_locked = false;
    std::int32_t m_pitch = 0;
    std::uint8_t* m_bits = nullptr;
    std::uint32_t m_size = 0, m_offset = 0;
};

} // namespace

float AlphaBrushFactor(float d, float inner, float outer) noexcept
{
    // Tested first, so an inner radius at or beyond the outer one gives a hard edge at the inner
    // radius.
    if (d <= inner) return 1.0f;
    // With inner 2 and outer 6, a distance of 3 gives 1 - 1 / 4 = 0.75.
    if (d <= outer) return outer > inner ? 1.0f - (d - inner) / (outer - inner) : 0.0f;
    return 0.0f;
}

std::uint8_t ApplyAlphaBrushMode(std::int32_t mode, std::uint8_t value, float amount, float average, float noise,
                                 float limit) noexcept
{
    const std::int32_t v = value;
    // Truncates toward zero: an amount of 0.5 gives 127, and one below 1/255 gives 0.
    const auto c = static_cast<std::int32_t>(255.0f * amount);
    std::int32_t out = v;
    switch (static_cast<AlphaBrushMode>(mode)) {
    // Adds at least one step, so a faint brush still builds up over repeated strokes. The limit
    // bounds the result, not the step: 200 under a limit of 0.5 becomes 127.
    case AlphaBrushMode::kAdd: out = std::min(v + std::max(c, 1), static_cast<std::int32_t>(255.0f * limit)); break;
    case AlphaBrushMode::kRemove:
        if (c != 0) out = v - c;
        break;
    case AlphaBrushMode::kSmooth:
        // Moves the value toward the average by the given share: 100 with average 200 and amount
        // 0.5 becomes 150. The step is truncated, so a small difference may change nothing.
        out = v + static_cast<std::int32_t>(amount * (average - static_cast<float>(v)));
        break;
    // Noise 0.5 leaves the value alone, 0 subtracts the full amount and 1 adds it.
    case AlphaBrushMode::kNoise: out = v + static_cast<std::int32_t>(255.0f * amount * (2.0f * noise - 1.0f)); break;
    case AlphaBrushMode::kCap:
        // The stronger the brush, the lower the ceiling: amount 0.25 gives c = 63 and caps at 192.
        if (c != 0) out = std::min(v, 255 - c);
        break;
    case AlphaBrushMode::kScale:
        // Amount 0.5 gives c = 127, so 200 becomes 128 * 200 / 255 = 100.
        if (c != 0) out = (255 - c) * v / 255;
        break;
    default: break;
    }
    // Clamping has to come before the narrowing: removing 63 from 50 gives -13, which would wrap
    // to 243 instead of stopping at 0.
    return static_cast<std::uint8_t>(std::clamp(out, 0, 255));
}

bool PaintTextureAlpha(const AlphaBrush& brush, Surface& surface, const AlphaBrushNeighbourhood* neighbourhood,
                       bool& changed)
{
    changed = false;
    if (brush.strength < kBrushEpsilon) return true;
    const auto width = static_cast<std::int32_t>(surface.GetWidth());
    const auto height = static_cast<std::int32_t>(surface.GetHeight());
    const float reach = brush.outerRadius + 1.0f;
    // A brush wholly off the surface is a success with nothing changed, and no lock is taken.
    if (brush.x - reach > static_cast<float>(width) || brush.y - reach > static_cast<float>(height) ||
        brush.x + reach < 0.0f || brush.y + reach < 0.0f)
        return true;
    // The bounds are inclusive texel indices. With x 10.5 and an outer radius of 3 the reach is 4,
    // so columns 6 to 14 are visited, nine in all.
    const std::int32_t left = std::max(0, static_cast<std::int32_t>(brush.x - reach));
    const std::int32_t right = std::min(width - 1, static_cast<std::int32_t>(brush.x + reach));
    const std::int32_t top = std::max(0, static_cast<std::int32_t>(brush.y - reach));
    const std::int32_t bottom = std::min(height - 1, static_cast<std::int32_t>(brush.y + reach));
    // A brush that just touches the far edge passes the test above yet leaves left equal to width
    // and right equal to width - 1.
    if (right < left || bottom < top) return true;
    const std::int32_t columns = right - left + 1;

    // The neighbourhood averages, read before the surface is locked for writing.
    std::vector<float> averages;
    const bool smoothing = brush.mode == static_cast<std::int32_t>(AlphaBrushMode::kSmooth);
    if (smoothing) {
        // Without a neighbourhood the surface's own texels are averaged.
        std::array<Surface*, 9> grid{};
        if (neighbourhood != nullptr) grid = *neighbourhood;
        // The centre is always the painted surface, whatever the caller put in that slot.
        grid[4] = &surface;
        std::vector<std::unique_ptr<ReadLock>> locks;
        for (Surface* s : grid) {
            locks.push_back(std::make_unique<ReadLock>(s));
            // Returning here destroys the vector, which unlocks the surfaces already locked.
            if (locks.back()->Failed()) return false;
        }
        averages.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(bottom - top + 1), 0.0f);
        const ReadLock& centre = *locks[4];
        for (std::int32_t i = top; i <= bottom; ++i)
            for (std::int32_t j = left; j <= right; ++j) {
                float sum = 0.0f;
                for (std::int32_t dy = -1; dy <= 1; ++dy)
                    for (std::int32_t dx = -1; dx <= 1; ++dx) {
                        std::int32_t x = j + dx, y = i + dy;
                        // Picks the grid cell the sample falls in. At width 64, x = -1 selects the
                        // left neighbour and is then shifted to its last column, 63; x = 64
                        // selects the right one at column 0.
                        const std::int32_t gx = x < 0 ? 0 : x >= width ? 2 : 1;
                        const std::int32_t gy = y < 0 ? 0 : y >= height ? 2 : 1;
                        const ReadLock& source = *locks[static_cast<std::size_t>(gy * 3 + gx)];
                        // An absent neighbour adds nothing, while the sum is still divided by
                        // nine.
                        if (!source.Present()) continue;
                        if (gx != 1) x = gx == 0 ? x + width : x - width;
                        if (gy != 1) y = gy == 0 ? y + height : y - height;
                        // Neighbours may differ in resolution: column 63 of a 64-wide centre maps
                        // to column 31 of a 32-wide neighbour.
                        if (source.Width() != centre.Width()) x = x * source.Width() / std::max(1, centre.Width());
                        if (source.Height() != centre.Height()) y = y * source.Height() / std::max(1, centre.Height());
                        x = std::clamp(x, 0, source.Width() - 1);
                        y = std::clamp(y, 0, source.Height() - 1);
                        sum += static_cast<float>(source.At(x, y));
                    }
                averages[static_cast<std::size_t>((i - top) * columns + (j - left))] = sum / 9.0f;
            }
    }

    // Right and bottom are exclusive here. The locked bits begin at the rectangle's corner, which
    // is why the texel address below subtracts top and left.
    const SurfaceRect rect{left, top, right + 1, bottom + 1};
    std::int32_t pitch = 0;
    std::uint8_t* bits = nullptr;
    if (!surface.Lock(&rect, 0, &pitch, &bits)) return false;
    std::uint32_t size = 0, offset = 0;
    CoverageLayout(surface.GetFormat(), size, offset);
    for (std::int32_t i = top; i <= bottom; ++i) {
        for (std::int32_t j = left; j <= right; ++j) {
            // Distance is measured from the texel's centre, hence the half.
            const float dx = static_cast<float>(j) + 0.5f - brush.x;
            const float dy = static_cast<float>(i) + 0.5f - brush.y;
            const float a =
                brush.strength * AlphaBrushFactor(std::sqrt(dx * dx + dy * dy), brush.innerRadius, brush.outerRadius);
            // Written as a negated comparison so that a NaN weight is skipped too.
            if (!(a > kBrushEpsilon)) continue;
            changed = true;
            if (size == 0) continue;
            std::uint8_t* texel = bits + static_cast<std::ptrdiff_t>(i - top) * pitch +
                                  static_cast<std::ptrdiff_t>(j - left) * size + offset;
            float limit = 1.0f;
            // Called for each texel in reach in every mode, though only kAdd uses the limit, and
            // while the surface is still locked.
            if (brush.limit != nullptr)
                brush.limit(static_cast<float>(j) + 0.5f, static_cast<float>(i) + 0.5f, brush.context, &surface,
                            brush.limitData, limit);
            float noise = 0.0f;
            if (brush.mode == static_cast<std::int32_t>(AlphaBrushMode::kNoise)) {
                // A one-texel axis has no second lattice column: its coordinate is 0.
                const std::uint32_t u =
                    width > 1 ? static_cast<std::uint32_t>(j) % static_cast<std::uint32_t>(width - 1) : 0;
                const std::uint32_t w =
                    height > 1 ? static_cast<std::uint32_t>(i) % static_cast<std::uint32_t>(height - 1) : 0;
                // The modulus makes the last column share the first one's coordinate: at width 64,
                // column 63 maps to 0. Rows behave alike.
                noise = HashNoise(static_cast<std::int32_t>(u), static_cast<std::int32_t>(w),
                                  static_cast<std::int32_t>(brush.noiseSeed));
            }
            // Outside smoothing the vector is empty and the texel's own value stands in.
            const float average = averages.empty()
                                      ? static_cast<float>(*texel)
                                      : averages[static_cast<std::size_t>((i - top) * columns + (j - left))];
            *texel = ApplyAlphaBrushMode(brush.mode, *texel, a, average, noise, limit);
        }
    }
    surface.Unlock();
    return true;
}
