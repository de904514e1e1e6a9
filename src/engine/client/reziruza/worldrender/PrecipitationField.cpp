#include "engine/client/reziruza/worldrender/PrecipitationField.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/core/DeviceTransforms.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/random/Random.h"

namespace {

constexpr double kShelterInterval = 0.5;

// The first eight values are the snow's own; the rest continue them smoothly within the range.
constexpr std::array<float, 128> kSway{
    -0.085242f, -0.025703f, 0.017661f,  0.046066f,  0.061482f,  0.066525f,  0.064332f,  0.058399f,  0.062344f,
    0.076437f,  0.100326f,  0.133435f,  0.174973f,  0.223944f,  0.279174f,  0.339325f,  0.402923f,  0.468388f,
    0.534059f,  0.598227f,  0.659169f,  0.715177f,  0.764595f,  0.805850f,  0.837479f,  0.858164f,  0.866754f,
    0.862292f,  0.844035f,  0.811471f,  0.764333f,  0.702609f,  0.626544f,  0.536645f,  0.433673f,  0.318637f,
    0.192780f,  0.057565f,  -0.068706f, -0.194520f, -0.323621f, -0.454244f, -0.584552f, -0.712669f, -0.836707f,
    -0.954798f, -1.065120f, -1.165935f, -1.255608f, -1.332642f, -1.395700f, -1.443626f, -1.475470f, -1.490500f,
    -1.488219f, -1.468374f, -1.430960f, -1.376227f, -1.304674f, -1.217044f, -1.114317f, -0.997693f, -0.868578f,
    -0.728562f, -0.579397f, -0.422971f, -0.261279f, -0.096397f, 0.084958f,  0.280452f,  0.472167f,  0.657646f,
    0.834525f,  1.000570f,  1.153703f,  1.292043f,  1.413925f,  1.517926f,  1.602888f,  1.667929f,  1.712457f,
    1.736180f,  1.739100f,  1.721518f,  1.684023f,  1.627482f,  1.553019f,  1.462004f,  1.356020f,  1.236842f,
    1.106402f,  0.966763f,  0.820080f,  0.668566f,  0.514456f,  0.359975f,  0.207295f,  0.058509f,  -0.078995f,
    -0.193350f, -0.299803f, -0.397119f, -0.484250f, -0.560342f, -0.624752f, -0.677055f, -0.717041f, -0.744721f,
    -0.760321f, -0.764273f, -0.757205f, -0.739925f, -0.713403f, -0.678754f, -0.637212f, -0.590105f, -0.538834f,
    -0.484838f, -0.429573f, -0.374481f, -0.320966f, -0.270362f, -0.223913f, -0.182748f, -0.147861f, -0.120089f,
    -0.100103f, -0.088388f,
};

Vec3 Normalised(const Vec3& v, const Vec3& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length <= 1e-6f ? fallback : Vec3{v.x / length, v.y / length, v.z / length};
}

float SwayLerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

EnvColour Times(const EnvColour& a, const EnvColour& b)
{
    return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]};
}

void WriteQuad(PrecipitationVertex* q, const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& v3)
{
    q[0].x = v0.x, q[0].y = v0.y, q[0].z = v0.z;
    q[1].x = v1.x, q[1].y = v1.y, q[1].z = v1.z;
    q[2].x = v2.x, q[2].y = v2.y, q[2].z = v2.z;
    q[3].x = v3.x, q[3].y = v3.y, q[3].z = v3.z;
}

} // namespace

PrecipitationParams PrecipitationParams::Rain()
{
    return {25.0f, 30.0f,  100.0f, 3000,  0.04f, 0.4f, 0.5f, 1.7f, {0.83f, 0.85f, 0.9f, 0.3f},
            30.0f, 900.0f, 10.0f,  30.0f, 2.5f,  6.25f};
}

PrecipitationParams PrecipitationParams::Snow()
{
    return {1.75f, 30.0f,  100.0f, 3000,  0.04f, 0.4f, 2.0f, 0.08f, {1.0f, 1.0f, 1.0f, 0.75f},
            30.0f, 900.0f, 10.0f,  30.0f, 2.5f,  6.25f};
}

std::uint32_t PrecipitationWorld::PackColour(const EnvColour& c)
{
    if (RenderDevice* device = GetCurrentRenderDevice()) return device->PackColor(c[0], c[1], c[2], c[3]);
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

std::uint32_t PrecipitationWorld::GetAtmosphericsDetail()
{
    return RenderOptions().AtmosphericsDetail;
}

VertexBuffer* PrecipitationWorld::CreateVertexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->CreateVertexBuffer() : new VertexBuffer();
}

IndexBuffer* PrecipitationWorld::CreateIndexBuffer()
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? device->CreateIndexBuffer() : new IndexBuffer();
}

bool PrecipitationWorld::DrawTriangles(const Position& centre, std::uint32_t textureKey, VertexBuffer& vertices,
                                       IndexBuffer& indices, std::uint32_t vertexCount, std::uint32_t triangleCount)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    (void)textureKey;
    SetRenderOrigin(centre);
    const RenderMatrix identity = IdentityRenderMatrix();
    SetWorldTransform(identity);
    constexpr std::uint32_t kTriangleList = 4;
    return device->DrawIndexedPrimitive(kTriangleList, vertices, 0, vertexCount, indices, 0, triangleCount);
}

const std::array<float, 128>& PrecipitationField::SwayTable()
{
    return kSway;
}

PrecipitationField::PrecipitationField(PrecipitationWorld& world, std::uint32_t flakesPerRecord)
    : m_world(world), m_flakes(flakesPerRecord)
{
}

PrecipitationField::~PrecipitationField() = default;

bool PrecipitationField::Init(std::uint32_t textureKey, const PrecipitationParams& params)
{
    m_params = params;
    const std::uint64_t vertices = std::uint64_t{params.recordCount} * m_flakes * 4;
    if (vertices >= 65536) return false;
    m_particles.assign(params.recordCount, PrecipitationParticle());
    m_vertices.reset(m_world.CreateVertexBuffer());
    if (m_vertices == nullptr ||
        !m_vertices->Init(static_cast<std::uint32_t>(vertices), kPrecipitationVertexFormat, VertexBuffer::kDynamic)) {
        m_vertices.reset();
        return false;
    }
    // The colours and texture coordinates of every quad stay; a frame writes positions.
    if (m_flakes == 1) {
        m_upperFactor = {0.83f, 0.85f, 0.9f, 0.0f};
        m_lowerFactor = {0.83f, 0.85f, 0.9f, 0.3f};
    } else {
        m_upperFactor = m_lowerFactor = kEnvWhite;
    }
    m_upperColour = m_world.PackColour(Times(m_params.tint, m_upperFactor));
    m_lowerColour = m_world.PackColour(Times(m_params.tint, m_lowerFactor));
    void* data = nullptr;
    const std::uint32_t bytes = static_cast<std::uint32_t>(vertices * sizeof(PrecipitationVertex));
    if (m_vertices->Lock(0, bytes, kLockDiscard, data) == 0 && data != nullptr) {
        auto* v = static_cast<PrecipitationVertex*>(data);
        for (std::uint32_t q = 0; q < vertices / 4; ++q) {
            v[4 * q + 0] = {0, 0, 0, m_upperColour, 0.0f, 0.0f};
            v[4 * q + 1] = {0, 0, 0, m_lowerColour, 0.0f, 1.0f};
            v[4 * q + 2] = {0, 0, 0, m_lowerColour, 1.0f, 1.0f};
            v[4 * q + 3] = {0, 0, 0, m_upperColour, 1.0f, 0.0f};
        }
        m_vertices->Unlock();
    }
    m_indices.reset(m_world.CreateIndexBuffer());
    const std::uint32_t quads = static_cast<std::uint32_t>(vertices / 4);
    if (m_indices == nullptr || !m_indices->Init(quads * 6, IndexBuffer::kStatic) ||
        m_indices->Lock(0, quads * 6 * 2, kLockDiscard, data) != 0 || data == nullptr) {
        m_indices.reset();
        return false;
    }
    auto* index = static_cast<std::uint16_t*>(data);
    for (std::uint32_t q = 0; q < quads; ++q) {
        const auto b = static_cast<std::uint16_t>(4 * q);
        const std::uint16_t six[6] = {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                      b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
        std::copy(six, six + 6, index + 6 * q);
    }
    m_indices->Unlock();
    m_textureKey = textureKey;
    m_textureLoaded = m_world.LoadTexture(textureKey);
    return m_textureLoaded;
}

bool PrecipitationField::Draw()
{
    if (m_vertices == nullptr || m_indices == nullptr || !m_textureLoaded || m_active == 0) return false;
    const std::uint32_t quads = m_active * m_flakes;
    return m_world.DrawTriangles(m_centre, m_textureKey, *m_vertices, *m_indices, quads * 4, quads * 2);
}

bool PrecipitationField::Update(const Position& observer, const Position& second, const Position& reference,
                                float intensity, const EnvColour& tint, const Vec3& right, const Vec3& up,
                                PrecipitationEmitter* a, PrecipitationEmitter* b, PrecipitationEmitter* c,
                                bool& observerInOpen, bool& secondInOpen)
{
    observerInOpen = secondInOpen = false;
    if (m_vertices == nullptr) return false;
    m_params.tint = tint;
    float scaled = std::clamp(intensity, 0.0f, 1.0f);
    const std::uint32_t detail = m_world.GetAtmosphericsDetail();
    scaled *= detail == 0 ? 0.3f : (detail == 1 ? 0.6f : 1.0f);
    m_active = static_cast<std::uint32_t>(std::floor(scaled * static_cast<float>(m_params.recordCount)));
    if (m_active == 0) {
        // Snow that stops starts afresh when it comes back.
        if (m_flakes > 1 && intensity == 0.0f)
            for (PrecipitationParticle& p : m_particles) {
                p.respawn = true;
                p.expiry = 0.0;
            }
        return false;
    }
    float waterHeight = 0.0f;
    const bool hasWater = m_world.FindWater(observer, waterHeight);
    void* data = nullptr;
    const std::uint32_t bytes = m_active * m_flakes * 4 * static_cast<std::uint32_t>(sizeof(PrecipitationVertex));
    if (m_vertices->Lock(0, bytes, kLockNoOverwrite, data) != 0 || data == nullptr) return false;
    Fill(static_cast<PrecipitationVertex*>(data), hasWater, waterHeight, observer, second, reference, right, up, a, b,
         c, observerInOpen, secondInOpen);
    m_vertices->Unlock();
    return true;
}

Position PrecipitationField::At(const Vec3& local) const
{
    Position p = m_centre;
    p.SetOffset(m_centre.GetOffset() + local);
    return p;
}

void PrecipitationField::Recentre(const Position& observer)
{
    if (!m_centre.IsLocationValid()) {
        m_centre = observer;
        m_centre.GetOffset().z = 0.0f;
        return;
    }
    const Vec3 d = m_centre.VectorTo(observer);
    if (d.x * d.x + d.y * d.y <= m_params.recentreDistanceSquared) return;
    m_centre = observer;
    m_centre.GetOffset().z = 0.0f;
    // The records keep their places in the world: their offsets from the centre shift back.
    for (PrecipitationParticle& p : m_particles) {
        if (p.respawn) continue;
        p.spawnX -= d.x, p.spawnY -= d.y;
        p.impact.x -= d.x, p.impact.y -= d.y;
        p.base.x -= d.x, p.base.y -= d.y;
        if (p.spawnX * p.spawnX + p.spawnY * p.spawnY > m_params.respawnDistanceSquared) p.respawn = true;
    }
}

void PrecipitationField::Respawn(PrecipitationParticle& p, const Position& observer, bool hasWater, float waterHeight,
                                 double now)
{
    const bool snow = m_flakes > 1;
    const Vec3 direction = Normalised({RandomFloatInRange(-1.0f, 1.0f), RandomFloatInRange(-1.0f, 1.0f), 0.0f}, Vec3{});
    float radius = (1.0f - RandomUniform() * RandomUniform()) * m_params.spawnRadius;
    if (snow) {
        if (p.expiry != 0.0) radius = m_params.spawnRadius; // drifted out: enter at the rim
        p.expiry = 1.0;
    }
    p.spawnX = radius * direction.x;
    p.spawnY = radius * direction.y;
    const float half = 0.5f * m_params.probeLength;
    const float observerHeight = m_centre.VectorTo(observer).z;
    const Vec3 local{p.spawnX + half * m_fallDirection.x, p.spawnY + half * m_fallDirection.y,
                     observerHeight + half * m_fallDirection.z};
    const Position start = At(local);
    bool hit = false;
    Position point;
    if (!m_world.Probe(start, m_fallDirection, m_params.probeLength, hit, point)) return;
    p.impact = m_centre.VectorTo(point);
    if (!hit) p.impact = local;
    p.onWater = hasWater && waterHeight >= m_centre.GetOffset().z + p.impact.z - 0.1f;
    if (p.onWater) p.impact.z = waterHeight - m_centre.GetOffset().z;
    p.base = p.impact;
    p.direction = m_fallDirection;
    if (snow) {
        for (float& phase : p.phase)
            phase = RandomUniform();
    } else {
        p.phase[0] = RandomUniform();
        p.expiry = now + RandomFloatInRange(m_params.minLife, m_params.maxLife);
    }
    p.respawn = false;
}

void PrecipitationField::Fill(PrecipitationVertex* out, bool hasWater, float waterHeight, const Position& observer,
                              const Position& second, const Position& reference, const Vec3& right, const Vec3& up,
                              PrecipitationEmitter* a, PrecipitationEmitter* b, PrecipitationEmitter* c,
                              bool& observerInOpen, bool& secondInOpen)
{
    const bool snow = m_flakes > 1;
    const double now = m_world.GetFrameTime();
    m_upperColour = m_world.PackColour(Times(m_params.tint, m_upperFactor));
    m_lowerColour = m_world.PackColour(Times(m_params.tint, m_lowerFactor));
    const Vec3 wind = m_world.GetWind(now);
    m_fallDirection = Normalised({wind.x, wind.y, wind.z - 9.8f}, {0.0f, 0.0f, -1.0f});
    if (now - m_lastShelterProbe > kShelterInterval) {
        const auto open = [&](const Position& at) {
            if (!at.IsLocationValid()) return false;
            bool hit = false;
            Position point;
            return m_world.Probe(at, m_fallDirection, m_params.probeLength, hit, point) && !hit;
        };
        m_observerInOpen = open(observer);
        m_secondInOpen = open(second);
        m_lastShelterProbe = now;
    }
    observerInOpen = m_observerInOpen;
    secondInOpen = m_secondInOpen;
    Recentre(observer);
    const Vec3 width{right.x * m_params.quadWidth, right.y * m_params.quadWidth, right.z * m_params.quadWidth};
    const double elapsed = m_lastFill < 0.0 ? 0.0 : now - m_lastFill;
    m_lastFill = now;
    float step = static_cast<float>(m_params.fallSpeed * elapsed / m_params.fallHeight);
    if (snow) step *= (1.0f + 2.0f * std::fabs(m_fallDirection.x)) * (1.0f + 2.0f * std::fabs(m_fallDirection.y));
    if (snow && m_groundRatio < 0.0f)
        m_groundRatio = static_cast<float>(m_active) / static_cast<float>(m_params.recordCount);
    const float groundChance =
        0.015f * (snow ? m_groundRatio : static_cast<float>(m_active) / static_cast<float>(m_params.recordCount));
    const Vec3 toObserver = m_centre.VectorTo(observer);
    const auto nearObserver = [&](const Vec3& at) {
        const float dx = at.x - toObserver.x, dy = at.y - toObserver.y;
        return dx * dx + dy * dy < 0.25f * m_params.respawnDistanceSquared;
    };
    const auto fire = [&](PrecipitationParticle& p, const Vec3& at) {
        Position where = At(at);
        (void)reference; // effects are placed in the centre's cell, which the reference shares
        if (a != nullptr) a->Emit(where);
        if (c != nullptr && p.onWater && nearObserver(at)) {
            where.GetOffset().z += 0.1f;
            c->Emit(where);
        } else if (b != nullptr && !p.onWater && RandomUniform() < groundChance) {
            b->Emit(where);
        }
    };
    static constexpr std::array<std::array<float, 2>, 5> kFlakeOffsets{{{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    static constexpr std::array<float, 5> kFlakeSize{0.5f, 0.75f, 1.0f, 1.25f, 1.5f};
    for (std::uint32_t i = m_active; i-- > 0;) {
        PrecipitationParticle& p = m_particles[i];
        if (p.respawn) Respawn(p, observer, hasWater, waterHeight, now);
        PrecipitationVertex* quad = out + std::size_t{i} * m_flakes * 4;
        if (!snow) {
            if (p.phase[0] <= 0.0f) {
                p.phase[0] += 1.0f - std::trunc(p.phase[0]);
                const Vec3& f = m_fallDirection;
                const float j = m_params.slantJitter;
                p.direction = Normalised(
                    {f.x + RandomFloatInRange(-j * f.x, j * f.x), f.y + RandomFloatInRange(-j * f.y, j * f.y), f.z},
                    {0.0f, 0.0f, -1.0f});
                const float k = m_params.spread;
                p.base = {p.impact.x + RandomFloatInRange(-k, k), p.impact.y + RandomFloatInRange(-k, k), p.impact.z};
                if (now >= p.expiry) p.respawn = true;
            }
            const float height = m_params.fallHeight * p.phase[0];
            const float length = std::min(m_params.contactHeight, height);
            if (height <= m_params.contactHeight) fire(p, p.base);
            const Vec3 upper = p.base - p.direction * height;
            const Vec3 lower = upper + p.direction * length;
            WriteQuad(quad, upper - width, lower - width, lower + width, upper + width);
            p.phase[0] -= step;
            continue;
        }
        const float s = m_params.spread;
        for (std::uint32_t k = 0; k < 5; ++k) {
            float& phase = p.phase[k];
            if (phase <= 0.0f) phase += 1.0f - std::trunc(phase);
            const float t = (phase / 5.0f) * 128.0f + static_cast<float>(i);
            const auto whole = static_cast<std::uint32_t>(t);
            const std::uint32_t n = whole % 128, next = (n + 1) % 128;
            const float g = t - static_cast<float>(whole);
            const float swayX = SwayLerp(kSway[127 - n], kSway[127 - next], g);
            const float swayY = SwayLerp(kSway[n], kSway[next], g);
            const float height = m_params.fallHeight * phase;
            const Vec3 ground{p.base.x + kFlakeOffsets[k][0] * s, p.base.y + kFlakeOffsets[k][1] * s, p.base.z};
            const Vec3 point = ground - m_fallDirection * height + Vec3{swayX, swayY, 0.0f};
            if (height <= m_params.contactHeight) fire(p, ground);
            const float size = kFlakeSize[k];
            const Vec3 across = width * size;
            const Vec3 down = up * (-m_params.contactHeight * size);
            WriteQuad(quad + 4 * k, point - across, point + down - across, point + down + across, point + across);
            phase -= step;
        }
        if (p.spawnX * p.spawnX + p.spawnY * p.spawnY > m_params.respawnDistanceSquared) p.respawn = true;
    }
}
