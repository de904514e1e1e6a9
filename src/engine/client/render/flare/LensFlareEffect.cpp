/*
 * Draws a chain of textured quads on the line from a light through the screen centre, with a
 * strength that rises and falls over time. `Render` projects the light, collects the answer of an
 * occlusion query issued by an earlier call, steps `intensity`, draws the elements and issues the
 * next query. Descriptions are filled through `SetParameters` and `AddElement` or read by
 * `Serialize`, and `Assign` copies one into an effect to be drawn. Elements hold counted
 * references to their textures, which are loaded on first draw. One set of counters is shared by
 * all effects.
 */
#include "engine/client/render/flare/LensFlareEffect.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataIDSet.h"

namespace {
LensFlareCounts g_counts;
// Where a missing element texture is reported.
constexpr std::int32_t kMissingTextureSite = 558;
} // namespace

// Returns a copy, so the caller holds a snapshot that later drawing does not change.
LensFlareCounts GetLensFlareCounts() noexcept
{
    return g_counts;
}

// Both elements share the texture, so the copy takes its own reference to balance the release in
// its destructor. Copying the element vector depends on this.
LensFlareElement::LensFlareElement(const LensFlareElement& other)
    : position(other.position), textureId(other.textureId), size(other.size), texture(other.texture)
{
    if (texture != nullptr) texture->AddRef();
}

LensFlareElement& LensFlareElement::operator=(const LensFlareElement& other)
{
    if (this == &other) return *this;
    // The new reference is taken before the old one is released, so the count never dips when both
    // elements hold the same texture.
    if (other.texture != nullptr) other.texture->AddRef();
    ReleaseTexture();
    position = other.position;
    textureId = other.textureId;
    size = other.size;
    texture = other.texture;
    return *this;
}

LensFlareElement::~LensFlareElement()
{
    ReleaseTexture();
}

void LensFlareElement::ReleaseTexture()
{
    if (texture != nullptr) texture->Release();
    // Cleared so that a repeated call does not release the same reference twice.
    texture = nullptr;
}

// Accepted only while there are no elements, so parameters must be set before the first
// `AddElement`.
bool LensFlareEffect::SetParameters(float maximum, float rate, bool useQuery, float size)
{
    if (!elements.empty()) return false;
    maximumIntensity = maximum;
    fadeRate = rate;
    useOcclusionQuery = useQuery;
    querySize = size;
    return true;
}

bool LensFlareEffect::AddElement(const LensFlareElement& element)
{
    // Written as a negated comparison so that a NaN size is refused as well. An element must
    // arrive without a texture, since `Render` loads it from the id.
    if (!(element.size > kMinimumSize) || element.textureId == InvalidDID || element.texture != nullptr) return false;
    elements.push_back(element);
    return true;
}

// Copies the description but none of its query state: this effect creates its own query at its
// first draw. A `lastDrawTime` of 0 makes that draw skip the fade step.
void LensFlareEffect::Assign(const LensFlareEffect& description)
{
    fadeRate = description.fadeRate;
    maximumIntensity = description.maximumIntensity;
    elements = description.elements;
    useOcclusionQuery = description.useOcclusionQuery;
    querySize = description.querySize;
    hasQuery = false;
    lastDrawTime = 0.0;
    queryPending = false;
}

void LensFlareEffect::Reset()
{
    elements.clear();
    hasQuery = false;
    intensity = 0.0f;
    queryPending = false;
    visiblePixels = 0;
    useOcclusionQuery = true;
    querySize = 0.06f;
}

// Reads or writes through the same calls, so their order is the stored layout: the two floats, the
// count, then position, texture id and size per element, the query byte and, from version 2, the
// query size. Reading an older version leaves `querySize` as it was.
void LensFlareEffect::Serialize(Archive& archive)
{
    if (!SerializeFloatField(archive, fadeRate) || !SerializeFloatField(archive, maximumIntensity)) return;
    // The size check below multiplies in 64 bits because a 32-bit product could wrap: a count of
    // 0x40000000 times 12 would become 0 and pass.
    std::uint32_t count = static_cast<std::uint32_t>(elements.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Twelve stored bytes an element: a count the bytes left cannot hold is refused.
        if (std::uint64_t{count} * 12 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Clearing before resizing gives fresh elements, so no texture loaded for a former id
        // survives the read.
        elements.clear();
        elements.resize(count);
    }
    for (LensFlareElement& e : elements) {
        // Goes through a local, so the element takes the new id only after all three of its values
        // were transferred.
        std::uint32_t id = e.textureId;
        if (!SerializeFloatField(archive, e.position) || archive.SerializeUInt32(id) == nullptr ||
            !SerializeFloatField(archive, e.size))
            return;
        e.textureId = id;
    }
    std::uint8_t query = useOcclusionQuery ? 1 : 0;
    if (!SerializeByteField(archive, query)) return;
    // Only 0 and 1 are valid; a byte of 2 or more puts the archive in error instead of being taken
    // as true.
    if (query > 1) {
        archive.SetError(E_FAIL);
        return;
    }
    useOcclusionQuery = query != 0;
    if (archive.QueryContext(kVersionTag) >= 2) SerializeFloatField(archive, querySize);
    if (archive.IsReading() && !archive.IsInError() && !elements.empty()) ++g_counts.defined;
}

void LensFlareEffect::CollectDependencies(DataIDSet& set) const
{
    for (const LensFlareElement& e : elements)
        if (e.textureId != InvalidDID) set.Add(e.textureId);
}

void LensFlareEffect::Render(LensFlareRenderPort& port, const Vec3& light, const std::array<float, 4>& colour,
                             bool farLight)
{
    if (elements.empty()) return;
    const bool occlusion = useOcclusionQuery && port.QueriesEnabled();
    if (farLight) {
        // A far light is drawn only when occlusion can be tested and it lies well ahead: z over
        // length must reach 0.1, about 84 degrees from the z axis. The zero-length test comes
        // first to avoid dividing by zero.
        const float length = light.Length();
        if (!occlusion || length <= 0.0f || light.z / length < 0.1f) return;
    }
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    const bool onScreen = port.Project(light, x, y, depth);
    if (farLight) depth = 0.9999f;
    if (occlusion) {
        if (!hasQuery) hasQuery = port.CreateQuery();
        // The answer belongs to a query issued by an earlier call, so visibility lags behind the
        // picture. While it is not ready, the old pixel count stays in use and no new query is
        // issued.
        if (hasQuery && queryPending) {
            std::uint64_t pixels = 0;
            switch (port.PollQuery(pixels)) {
            case LensFlareRenderPort::QueryAnswer::Ready:
                visiblePixels = pixels;
                queryPending = false;
                break;
            case LensFlareRenderPort::QueryAnswer::Lost: queryPending = false; break;
            // A failed query leaves the last count in force until one answers.
            case LensFlareRenderPort::QueryAnswer::Failed: queryPending = false; break;
            case LensFlareRenderPort::QueryAnswer::NotReady: break;
            }
        }
    }
    const bool visible = onScreen && (!occlusion || visiblePixels != 0);
    const double now = port.Now();
    // Moves up when visible and down when not, scaled by the time passed. A maximum of 0.8 and a
    // rate of 2 change the intensity by 0.16 in 0.1 seconds.
    if (lastDrawTime != 0.0)
        intensity += static_cast<float>((visible ? 1.0 : -1.0) * maximumIntensity * fadeRate * (now - lastDrawTime));
    lastDrawTime = now;
    float limit = maximumIntensity;
    if (occlusion) {
        // Estimates how many pixels the query quad covers when nothing hides it. A size of 0.06 at
        // 1600 by 1000 with an aspect ratio of 1.6 gives about 2074, so 1037 visible pixels cap
        // the intensity at half the maximum. An estimate of 1 or less is not used as a divisor.
        const float expected = querySize * querySize * (port.ScreenWidth() * 0.9f * 0.5f) *
                               (port.ScreenHeight() * 0.5f) * port.AspectRatio();
        if (expected > 1.0f)
            limit = std::min(maximumIntensity, static_cast<float>(visiblePixels) / expected * maximumIntensity);
    }
    // The upper bound is kept at 0 or above because `std::clamp` requires it not to be below the
    // lower one.
    intensity = std::clamp(intensity, 0.0f, std::max(limit, 0.0f));
    if (intensity > 0.01f) {
        ++g_counts.drawn;
        float brightness = 1.0f;
        if (farLight) {
            const float d = std::sqrt(x * x + y * y);
            // Dims a far light towards the screen edge: full at the centre, 0.0625 at distance 1,
            // and never below 0.04.
            const float b = std::max(1.0f - 0.75f * d, 0.2f);
            brightness = b * b;
        }
        brightness = std::clamp(brightness * intensity, 0.0f, 1.0f);
        const float aspect = port.AspectRatio();
        for (LensFlareElement& e : elements) {
            if (e.texture == nullptr && e.textureId != InvalidDID) {
                e.texture = port.LoadTexture(e.textureId);
                // Reported, and the element drawn untextured, until the texture can be had.
                if (e.texture == nullptr) {
                    const DataErrorRecord missing(e.textureId, "LensFlareEffect", kMissingTextureSite);
                    ++g_counts.missingTextures;
                }
            }
            // The quads grow with intensity as well as brighten: a size of 0.2 at intensity 0.5
            // gives a half width of 0.05. The tint moves each colour channel halfway to white, so
            // 0.2 becomes 0.6.
            const float halfWidth = 0.5f * e.size * intensity;
            const std::array<float, 4> tint{0.5f + 0.5f * colour[0], 0.5f + 0.5f * colour[1], 0.5f + 0.5f * colour[2],
                                            colour[3] * brightness};
            // The negated position mirrors the element through the screen centre: -1 puts it on
            // the light, 0 at the centre and 1 opposite the light.
            port.DrawQuad(-e.position * x, -e.position * y, depth, halfWidth, halfWidth * aspect, tint, e.texture,
                          !occlusion, true);
        }
    }
    // One query is in flight at a time. Its quad uses the same `querySize` as the pixel estimate
    // above, so the two must change together or the cap on intensity goes wrong.
    if (occlusion && hasQuery && onScreen && !queryPending) {
        port.BeginQuery();
        const float half = 0.5f * querySize;
        port.DrawQuad(x, y, depth, half, half * port.AspectRatio(), {1.0f, 1.0f, 1.0f, 1.0f}, nullptr, true, false);
        port.EndQuery();
        queryPending = true;
    }
}

// Registers the function that makes sky lens flares, counting each one made. It has to run before
// the first flare is requested through that factory.
void InstallLensFlareFactory()
{
    SetSkyLensFlareFactory([]() -> std::unique_ptr<SkyLensFlare> {
        ++g_counts.made;
        return std::make_unique<LensFlareEffect>();
    });
}
