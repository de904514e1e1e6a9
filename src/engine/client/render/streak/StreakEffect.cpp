/*
 * Records the path of a moving two-ended segment and turns it into a fading, textured triangle
 * strip. A streak is started, then placed with SetHost, and only then does Update take samples;
 * the strip keeps them as offsets from one fixed origin, timed from the start. Update also ends
 * emission and drops expired points, while BuildVertices turns what is left into vertex pairs
 * without changing the streak. Textures arrive asynchronously: the loader answers a request
 * through OnTextureLoaded, matched by ticket. The manager owns the streaks, updates them together
 * and hands each strip to a draw callback.
 */
#include "engine/client/render/streak/StreakEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBObject.h"

namespace {

constexpr float kTolerance = 0.0002f;
constexpr double kExpiryMargin = 0.1;

// Takes the larger movement of the two ends, so a swing that pivots about one end still counts:
// start fixed and end moved by 2 gives 2.
float Distance(const StreakSample& a, const StreakSample& b)
{
    return std::max((a.start - b.start).Length(), (a.end - b.end).Length());
}

// The database cache's textures: a streak's texture (data type 54) by an object request
// whose group answers OnDone, and the default texture by its mapping.
class CacheStreakTextureLoader final : public StreakTextureLoader, public LoadGroupListener {
public:
    static constexpr std::uint32_t kTextureType = 54;
    static constexpr std::uint32_t kDefaultKey = 179, kDefaultMap = 15, kDefaultType = 81;

    std::uintptr_t Request(std::uint32_t did, StreakEffect& streak) override
    {
        DBCacheInterface* cache = GetDBCache();
        if (cache == nullptr) return 0;
        // The streak's address travels as the cookie and comes back in OnDone, so a request must
        // be cancelled before its streak is destroyed.
        return cache->RequestObject(kLoadModeFull, DataID(did, kTextureType), this,
                                    reinterpret_cast<std::uintptr_t>(&streak));
    }
    void Cancel(std::uintptr_t ticket) override
    {
        if (DBCacheInterface* cache = GetDBCache(); cache != nullptr && ticket != 0)
            cache->ReleaseGroup(static_cast<GroupHandle>(ticket));
    }
    DBObject* Find(std::uint32_t did) override { return GetDBObject(did, kTextureType); }
    DBObject* LoadDefault() override { return GetMappedDBObject(kDefaultKey, kDefaultMap, kDefaultType); }
    void OnDone(GroupHandle handle, std::uint32_t, std::uintptr_t cookie) override
    {
        if (cookie != 0) reinterpret_cast<StreakEffect*>(cookie)->OnTextureLoaded(static_cast<std::uintptr_t>(handle));
    }
};

StreakTextureLoader*& InstalledLoader()
{
    static StreakTextureLoader* loader = nullptr;
    return loader;
}

// Takes the new reference before dropping the old one, so putting the same object back into its
// slot cannot free it in between. A null object just empties the slot.
void Replace(DBObject*& slot, DBObject* with)
{
    if (with != nullptr) with->AddRef();
    if (slot != nullptr) slot->Release();
    slot = with;
}

} // namespace

StreakTextureLoader& GetBuiltInStreakTextureLoader()
{
    static CacheStreakTextureLoader cacheLoader;
    return cacheLoader;
}

StreakTextureLoader& GetStreakTextureLoader()
{
    StreakTextureLoader* installed = InstalledLoader();
    return installed != nullptr ? *installed : GetBuiltInStreakTextureLoader();
}

// The loader is not owned: it must outlive its installation, and tickets should go back to the
// loader that issued them, since each use looks up the current one.
void SetStreakTextureLoader(StreakTextureLoader* loader)
{
    InstalledLoader() = loader;
}

StreakEffect::~StreakEffect()
{
    // The pending request still carries this streak's address, so it is withdrawn before the
    // members go.
    if (m_pending != 0) GetStreakTextureLoader().Cancel(m_pending);
    Replace(m_active, nullptr);
    Replace(m_loaded, nullptr);
}

void StreakEffect::RequestTexture(std::uint32_t did)
{
    m_textureId = did;
    StreakTextureLoader& loader = GetStreakTextureLoader();
    if (m_pending != 0) loader.Cancel(m_pending);
    m_pending = 0;
    // The loader may call OnTextureLoaded from inside Request, before the ticket is known here.
    // This flag lets that answer through the ticket check.
    m_requesting = true;
    m_answeredAtOnce = false;
    const std::uintptr_t ticket = loader.Request(did, *this);
    m_requesting = false;
    // An answer given at once has already handed its ticket back, so storing it now would leave a
    // request pending that never completes.
    if (!m_answeredAtOnce) m_pending = ticket;
}

void StreakEffect::SetTexture(std::uint32_t did)
{
    if (did != 0) RequestTexture(did);
}

void StreakEffect::OnTextureLoaded(std::uintptr_t ticket)
{
    StreakTextureLoader& loader = GetStreakTextureLoader();
    if (!m_requesting && ticket != m_pending) return; // a request already replaced
    // When nothing is found the previously loaded texture stays in place.
    if (DBObject* found = loader.Find(m_textureId); found != nullptr) {
        Replace(m_loaded, found);
        // A streak already drawing with a texture keeps it; the new one takes over at the next
        // Start, which copies m_loaded to m_active.
        if (m_emitting && m_active == nullptr) Replace(m_active, found);
        // Gives back the reference Find returned; the slots hold their own.
        found->Release();
    }
    if (m_requesting) m_answeredAtOnce = true;
    m_pending = 0;
    loader.Cancel(ticket);
}

StreakEffect::StreakEffect(Clock clock, const StreakParams& params) : m_clock(clock), m_params(params)
{
    m_colour = params.colour;
    StreakParams& p = m_params;
    p.trailDuration = std::max(p.trailDuration, 0.1f);
    p.minSegmentDistance = std::max(p.minSegmentDistance, 0.01f);
    p.minSegmentTime = std::max(p.minSegmentTime, 0.0025f);
    // SampleAlpha divides by trailDuration - fadeOutStart, so the fade must begin before the trail
    // ends. With both at 0.5 the fade start becomes 0.4. This relies on trailDuration having been
    // raised to its minimum first.
    if (p.fadeOutStart >= p.trailDuration) p.fadeOutStart = std::max(p.trailDuration - 0.1f, 0.0f);
    if (params.texture != 0) RequestTexture(params.texture);
}

float StreakEffect::SampleAlpha(double age, float trailDuration, float fadeOutStart)
{
    if (age > trailDuration + kExpiryMargin) return -1.0f;
    if (age >= trailDuration) return 0.0f;
    if (age > fadeOutStart) {
        const double f = 1.0 - (age - fadeOutStart) / (trailDuration - fadeOutStart);
        return static_cast<float>(f * f);
    }
    return 1.0f;
}

std::uint32_t StreakEffect::SubdivisionCount(float distance, std::int32_t tessellation)
{
    // A distance of 0.35 at tessellation 10 gives 3 points, and 50 gives 256 rather than 500. The
    // minimum of 2 also keeps the k - 1 divisor in AppendCurve above zero.
    const double k = std::trunc(static_cast<double>(distance) * tessellation);
    return static_cast<std::uint32_t>(std::clamp(k, 2.0, 256.0));
}

bool StreakEffect::Start(double time)
{
    // A running streak keeps its start time, as its samples are timed from it.
    if (m_emitting) return true;
    m_colour = m_params.colour;
    // Makes the next SetHost fix a new origin and clear the old samples; until then Update adds
    // none.
    m_placed = false;
    m_emitting = true;
    m_stopping = false;
    Replace(m_active, m_loaded);
    m_startTime = m_lastSample = time;
    return true;
}

bool StreakEffect::Stop(double time)
{
    // Only records when to end: Update stops emitting once the clock reaches that time, so a later
    // time lets the ribbon go on growing. A repeated call does not move the time, and points
    // already laid down fade as usual.
    if (m_emitting && !m_stopping) {
        m_stopping = true;
        m_stopTime = time;
    }
    return true;
}

void StreakEffect::SetHost(const Position& host, float scale, const std::array<float, 4>& tint)
{
    m_host = host;
    m_scale = scale;
    m_tint = tint;
    // Stored samples are offsets from m_origin, so they are cleared whenever it changes. Besides
    // the first placement, this happens when an invalid origin can be replaced by a valid one.
    if (!m_placed || (!m_origin.IsValid() && host.IsValid())) {
        m_origin = host;
        m_samples.clear();
        m_strip.clear();
        m_placed = true;
    }
}

// Gives both ends as offsets from m_origin. The points are scaled first and then turned by the
// host's rotation; the origin contributes its place but not its rotation.
void StreakEffect::Ends(const Position& host, Vec3& start, Vec3& end) const
{
    const Vec3 shift = m_origin.BlockDisplacement(host) + host.frame.origin - m_origin.frame.origin;
    start = shift + host.frame.rotation.Rotate(m_params.startPoint * m_scale);
    end = shift + host.frame.rotation.Rotate(m_params.endPoint * m_scale);
}

void StreakEffect::AddSample(double time, const Position& host)
{
    StreakSample s;
    s.time = time - m_startTime;
    Ends(host, s.start, s.end);
    // The running length along the ribbon later becomes the texture coordinate.
    if (!m_strip.empty()) s.distance = m_strip.back().distance + Distance(s, m_strip.back());
    m_strip.push_back(s);
    m_lastSample = time;
}

// A quadratic Bézier curve with b as its control point. Neighbouring curves share a midpoint, so
// they join without a gap, and skipFirst leaves out that shared point when the strip already ends
// on it. For a = 0, b = 2, c = 4 the curve runs from 1 to 3 and passes 2 halfway, with weights
// 0.25, 0.5 and 0.25.
void StreakEffect::AppendCurve(const StreakSample& a, const StreakSample& b, const StreakSample& c, bool skipFirst,
                               double t, std::vector<StreakSample>& out) const
{
    // From the midpoint of a and b through b to the midpoint of b and c.
    StreakSample p0, p2;
    const auto mid = [](const StreakSample& x, const StreakSample& y) {
        StreakSample m;
        m.time = (x.time + y.time) * 0.5;
        m.start = (x.start + y.start) * 0.5f;
        m.end = (x.end + y.end) * 0.5f;
        m.distance = (x.distance + y.distance) * 0.5f;
        return m;
    };
    p0 = mid(a, b);
    p2 = mid(b, c);
    const std::uint32_t k = SubdivisionCount(Distance(b, c), m_params.splineTessellation);
    for (std::uint32_t i = skipFirst ? 1 : 0; i < k; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(k - 1);
        const float w0 = (1 - s) * (1 - s), w1 = 2 * s * (1 - s), w2 = s * s;
        StreakSample q;
        q.start = p0.start * w0 + b.start * w1 + p2.start * w2;
        q.end = p0.end * w0 + b.end * w1 + p2.end * w2;
        q.distance = p0.distance + (p2.distance - p0.distance) * s;
        q.time = p0.time + (p2.time - p0.time) * s;
        // A negative alpha means expired only to Update; a point being drawn needs at least 0.
        q.alpha = std::max(SampleAlpha(t - q.time, m_params.trailDuration, m_params.fadeOutStart), 0.0f);
        out.push_back(q);
    }
}

void StreakEffect::AddSplineSample(const Position& host)
{
    const double now = m_clock();
    const double t = now - m_startTime;
    StreakSample s;
    s.time = t;
    Ends(host, s.start, s.end);
    // The first sample goes in twice: one copy is kept as the committed point, the other is the
    // open one that later calls overwrite.
    if (m_samples.empty()) {
        m_samples.push_back(s);
        m_samples.push_back(s);
        m_lastSample = now;
        return;
    }
    StreakSample& open = m_samples.back();
    const StreakSample* previous = m_samples.size() >= 2 ? &m_samples[m_samples.size() - 2] : nullptr;
    s.distance = previous != nullptr ? previous->distance + Distance(s, *previous) : 0.0f;
    open = s;
    if (previous == nullptr) return;
    const float step = Distance(s, *previous);
    // The open sample is committed once it is far or old enough. With the default minimum time of
    // 0, every call commits as long as the clock does not run backwards.
    if (!(step > m_params.splinePointMinDistance || t - previous->time >= m_params.splinePointMinTime)) return;
    const std::size_t n = m_samples.size();
    // A curve needs three samples, so the first commit adds nothing to the strip.
    if (n >= 3) AppendCurve(m_samples[n - 3], m_samples[n - 2], m_samples[n - 1], !m_strip.empty(), t, m_strip);
    // Duplicates the committed sample as the new open one. The push may reallocate, so open and
    // previous must not be used after it.
    m_samples.push_back(m_samples.back());
    m_lastSample = now;
}

void StreakEffect::Update()
{
    const double now = m_clock();
    const double t = now - m_startTime;
    // A lifespan of about 0 means no limit. Stopping at the current time lets the next line end
    // emission in this same update.
    if (m_emitting && !m_stopping && m_params.lifespan > kTolerance && t > m_params.lifespan) Stop(now);
    if (m_stopping && now >= m_stopTime) m_emitting = m_stopping = false;
    if (m_emitting && enabled && m_placed && !paused) {
        if (m_params.useSplines) {
            AddSplineSample(m_host);
        } else {
            StreakSample s;
            s.time = t;
            Ends(m_host, s.start, s.end);
            // The last strip point stays open until it is far or old enough to keep.
            const StreakSample* committed = m_strip.size() >= 2 ? &m_strip[m_strip.size() - 2] : nullptr;
            if (m_strip.empty()) {
                m_strip.push_back(s);
                m_strip.push_back(s);
            } else {
                const float step = committed != nullptr ? Distance(s, *committed) : 0.0f;
                s.distance = committed != nullptr ? committed->distance + step : 0.0f;
                m_strip.back() = s;
                // Either test is enough. With the default 0.0025 seconds, frames 16 ms apart each
                // commit a point even when the host stands still.
                if (committed != nullptr &&
                    (step > m_params.minSegmentDistance || t - committed->time >= m_params.minSegmentTime))
                    m_strip.push_back(s);
            }
        }
    }
    // Raw samples: the fifth one past the trail duration goes with everything older.
    std::size_t old = 0;
    // Walks from newest to oldest. If samples 0 to 6 of ten have expired, the fifth one met is
    // index 2, so 0 to 2 go and four expired ones remain.
    for (std::size_t i = m_samples.size(); i-- > 0;) {
        if (t - m_samples[i].time <= m_params.trailDuration) continue;
        if (++old == 5) {
            m_samples.erase(m_samples.begin(), m_samples.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
    }
    // Points lie in time order, so the first expired one met from the newest end takes all before
    // it along; the newer ones have their alpha by then.
    for (std::size_t i = m_strip.size(); i-- > 0;) {
        const float alpha = SampleAlpha(t - m_strip[i].time, m_params.trailDuration, m_params.fadeOutStart);
        if (alpha < 0.0f) {
            m_strip.erase(m_strip.begin(), m_strip.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            break;
        }
        m_strip[i].alpha = alpha;
    }
}

void StreakEffect::BuildVertices(std::vector<StreakVertex>& out) const
{
    out.clear();
    std::vector<StreakSample> points = m_strip;
    // The strip holds only committed curves, so the curve to the open sample is built here on a
    // copy. It ends at a midpoint, and the newest sample itself closes the remaining distance.
    if (m_params.useSplines && m_samples.size() >= 3) {
        const std::size_t n = m_samples.size();
        const double t = m_clock() - m_startTime;
        AppendCurve(m_samples[n - 3], m_samples[n - 2], m_samples[n - 1], !points.empty(), t, points);
        points.push_back(m_samples.back());
    }
    if (points.size() < 2) return;
    for (const StreakSample& p : points) {
        std::array<float, 4> c{m_colour[0] * m_tint[0], m_colour[1] * m_tint[1], m_colour[2] * m_tint[2],
                               m_colour[3] * m_tint[3] * p.alpha};
        const std::uint32_t colour = PackVertexColour(c[0], c[1], c[2], c[3]);
        // The length is stored with each point, so dropping old points does not shift the texture
        // on the rest. A distance of 3 at scale 0.5 gives u = 1.5.
        const float u = p.distance * m_params.textureScale;
        // Each point gives its end and then its start, which keeps the strip's zigzag order. The y
        // and z coordinates change places for the vertex, and v runs from 0 at the end to 1 at the
        // start.
        out.push_back({p.end.x, p.end.z, p.end.y, 0.0f, 1.0f, 0.0f, colour, u, 0.0f});
        out.push_back({p.start.x, p.start.z, p.start.y, 0.0f, 1.0f, 0.0f, colour, u, 1.0f});
    }
}

StreakEffectManager::StreakEffectManager() : m_defaultTexture(GetStreakTextureLoader().LoadDefault()) {}

void StreakEffectManager::Shutdown()
{
    // The destructor calls this again, which then finds an empty list and a null texture.
    m_streaks.clear();
    Replace(m_defaultTexture, nullptr);
}

StreakEffect* StreakEffectManager::CreateStreak(StreakEffect::Clock clock, const StreakParams& params)
{
    m_streaks.push_back(std::make_unique<StreakEffect>(clock, params));
    // The manager keeps ownership. The pointer stays valid while other streaks come and go, until
    // DestroyStreak or Shutdown.
    return m_streaks.back().get();
}

bool StreakEffectManager::DestroyStreak(StreakEffect* streak)
{
    if (streak == nullptr) return false;
    // The pointer is only compared, not followed. An unknown streak is left alone and still
    // answers true.
    const auto it = std::find_if(m_streaks.begin(), m_streaks.end(), [&](const auto& s) { return s.get() == streak; });
    if (it != m_streaks.end()) m_streaks.erase(it);
    return true;
}

bool StreakEffectManager::Update()
{
    for (const auto& s : m_streaks)
        s->Update();
    ++m_updates;
    return true;
}

std::uint32_t StreakEffectManager::Render(std::vector<StreakVertex>& scratch, StripDraw draw, int coreType)
{
    std::uint32_t primitives = 0;
    m_stripFormat = coreType == kBuiltInCore ? StreakVertex::kFormat : NormalColourFrameVertex::kFormat;
    for (const auto& s : m_streaks) {
        s->BuildVertices(scratch);
        if (scratch.size() < 3) continue;
        // Counts triangles even without a draw callback or when drawing fails: three points give
        // six vertices and four triangles.
        primitives += static_cast<std::uint32_t>(scratch.size() - 2);
        if (draw == nullptr) continue;
        Strip strip{scratch.data(), static_cast<std::uint32_t>(scratch.size()), StreakVertex::kFormat,
                    sizeof(StreakVertex)};
        if (coreType != kBuiltInCore) {
            // Both scratch buffers are refilled for each streak, so the callback must use the
            // vertices before it returns.
            m_frameScratch.clear();
            for (const StreakVertex& v : scratch)
                m_frameScratch.push_back(WithFixedFrame(v));
            strip = {m_frameScratch.data(), strip.vertexCount, NormalColourFrameVertex::kFormat,
                     sizeof(NormalColourFrameVertex)};
        }
        const DBObject* texture = s->ActiveTexture() != nullptr ? s->ActiveTexture() : m_defaultTexture;
        if (draw(strip, texture)) ++m_drawn;
    }
    return primitives;
}

StreakEffectManager& GetStreakEffectManager()
{
    // Built on the first call, which also loads the default texture, so another loader has to be
    // installed before that to supply it.
    static StreakEffectManager manager;
    return manager;
}
