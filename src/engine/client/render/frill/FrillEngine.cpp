/*
 * Keeps a map of 10-unit ground sectors filled around the viewer by a state machine that is
 * advanced in small steps. Update derives the view position, drops everything on a jump or region
 * change, restarts the walk when the centre sector moves, then runs steps until its time budget is
 * spent. The walk reads `ring` and `ringPosition` and can stop between any two steps, because its
 * progress is held in those fields and in each sector's own flags. The map owns the sectors, while
 * `visible` only borrows pointers to them, so deletion has to respect the `listed` flag.
 */
#include "engine/client/render/frill/FrillEngine.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace {

// Coordinates can share a key: (-1, 1) and (4095, 0) both give 4095, as the unsigned sum wraps.
// Each map entry is therefore a list, and FindSector compares the full coordinates.
std::uint32_t FrillSectorKey(std::int32_t x, std::int32_t y)
{
    return static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y) * 4096u;
}

std::int32_t FrillNearest(float v)
{
    return static_cast<std::int32_t>(std::lround(v));
}

} // namespace

std::uint64_t FrillKernelCounter()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

FrillEngine::FrillEngine(FrillSectorPort* port, FrillCounter counter) : m_port(port), m_counter(counter)
{
    playerSpeed.halfLife = 1.0f;
    playerSpeed.SetImmediate(0.0f, 0.0);
    // A caller may pass an empty counter. The frequency is the divisor in RunStreaming, so it must
    // not stay zero.
    if (m_counter.read == nullptr) m_counter.read = &FrillKernelCounter;
    if (m_counter.frequency == 0) m_counter.frequency = 1;
}

namespace frillengine_detail {
// Borrowed pointer: the unique_ptr returned by Create owns the engine, and a later Create
// redirects Get to the newer one.
FrillEngine* g_frillEngine = nullptr;
} // namespace frillengine_detail

FrillEngine::~FrillEngine()
{
    ClearSectors();
    if (frillengine_detail::g_frillEngine == this) frillengine_detail::g_frillEngine = nullptr;
}

std::unique_ptr<FrillEngine> FrillEngine::Create(FrillSectorPort* port, FrillCounter counter)
{
    auto engine = std::make_unique<FrillEngine>(port, counter);
    frillengine_detail::g_frillEngine = engine.get();
    return engine;
}

FrillEngine* FrillEngine::Get()
{
    return frillengine_detail::g_frillEngine;
}

// Distances 1 to 5 give 8 to 16 levels and other values give 0. Distance 3 gives 12, or 6 with
// dialBack; a hardware class below 2 turns frills off whatever the distance.
void FrillEngine::ApplyQuality(std::uint32_t frillDistance, bool dialBack, std::uint32_t hardwareClass)
{
    std::int32_t levels = frillDistance >= 1 && frillDistance <= 5 ? 6 + 2 * static_cast<std::int32_t>(frillDistance) : 0;
    if (dialBack) levels >>= 1;
    if (hardwareClass < 2) levels = 0;
    if (levels == radiusLevels) return;
    radiusLevels = levels;
    if (levels == 0) {
        ClearSectors();
        // Idle makes the next Update with a nonzero radius count as the first one, which forces a
        // full reset.
        state = Idle;
    } else if (state != Idle) {
        state = Restart;
    }
}

// Block 2 with origin x 37.4 gives (37 + 320) / 10 = 35, which is cell 3 of block 2, since each
// block spans 16 sectors.
void FrillEngine::SectorOf(const Position& p, std::int32_t& x, std::int32_t& y, std::int32_t& z)
{
    // Integer division truncates toward zero, as the placement data was laid out with.
    x = (FrillNearest(p.frame.origin.x) + p.blockX * 160) / 10;
    y = (FrillNearest(p.frame.origin.y) + p.blockY * 160) / 10;
    z = FrillNearest(p.frame.origin.z) / 10;
}

// Walks the square ring's border from corner (-r, -r), one side after another, for k from 0 to 8r
// - 1. For r = 1, k = 0..2 is the side dx = -1, 3..4 the side dy = 1, 5..6 the side dx = 1, and 7
// is (0, -1). Ring 0 has the single position k = 0.
void FrillEngine::RingOffset(std::int32_t r, std::int32_t k, std::int32_t& dx, std::int32_t& dy)
{
    if (k < 2 * r + 1) {
        dx = -r;
        dy = k - r;
    } else if (k < 4 * r + 1) {
        dx = k - 3 * r;
        dy = r;
    } else if (k < 6 * r + 1) {
        dx = r;
        dy = 5 * r - k;
    } else {
        dx = 7 * r - k;
        dy = -r;
    }
}

// Returns false once the walk has stepped past maxRing, which is how StreamStep learns that it is
// complete.
bool FrillEngine::RingAdvance(std::int32_t maxRing)
{
    ++ringPosition;
    const std::int32_t size = ring == 0 ? 1 : 8 * ring;
    if (ringPosition >= size) {
        ringPosition = 0;
        ++ring;
    }
    return ring <= maxRing;
}

// The `listed` flags and `visible` are cleared before the deletes, so no borrowed pointer outlives
// its sector. The state is left to the caller.
void FrillEngine::ClearSectors()
{
    for (FrillSector* s : visible) s->listed = false;
    visible.clear();
    for (auto& [key, list] : sectors)
        for (FrillSector* s : list) delete s;
    sectors.clear();
}

FrillSector* FrillEngine::FindSector(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const auto it = sectors.find(FrillSectorKey(x, y));
    if (it == sectors.end()) return nullptr;
    for (auto s = it->second.rbegin(); s != it->second.rend(); ++s)
        if ((*s)->x == x && (*s)->y == y && (*s)->z == z) return *s;
    return nullptr;
}

// Sectors keep their records; the walk sees the old generation number on each and rebuilds only
// the geometry.
void FrillEngine::InvalidateLighting()
{
    if (state == Idle || !bakedLighting) return;
    ++generation;
    state = Restart;
}

// An idle engine holds its state, because Update relies on Idle to recognise its first run.
void FrillEngine::RestartWalk()
{
    if (state == Idle) return;
    ClearSectors();
    state = Restart;
}

void FrillEngine::SetVisible(const std::vector<FrillSector*>& list)
{
    for (FrillSector* s : visible) s->listed = false;
    visible = list;
    for (FrillSector* s : visible) s->listed = true;
}

bool FrillEngine::Update(float budgetSeconds, const Position& camera, double now, const Position* player)
{
    // Read before any other work, so the budget also covers the view computation and a reset.
    const std::uint64_t start = m_counter.read();
    const Position view = ComputeViewPosition(camera, player);
    m_now = now;
    lastSteps = 0;
    if (radiusLevels > 0) {
        const bool first = state == Idle;
        if (first) lastView = view;
        // Moving into a neighbouring block keeps the sectors; only a jump of more than one block,
        // or another region or instance, discards them.
        const bool reset = first || view.region != region || view.instance != instance ||
                           std::abs(static_cast<int>(view.blockX) - static_cast<int>(lastView.blockX)) > 1 ||
                           std::abs(static_cast<int>(view.blockY) - static_cast<int>(lastView.blockY)) > 1;
        lastView = view;
        if (reset) {
            ClearSectors();
            region = view.region;
            instance = view.instance;
            std::int32_t width = 0, height = 0;
            if (!RegionSize(region, width, height)) return false;
            // The extra one admits the sectors on the far edge: a width of 255 blocks gives 4081,
            // so valid x runs from 0 to 4080.
            sectorsAcross = 16 * width + 1;
            sectorsDown = 16 * height + 1;
        }
        std::int32_t c[3];
        SectorOf(view, c[0], c[1], c[2]);
        if (reset || c[0] != centre[0] || c[1] != centre[1] || c[2] != centre[2]) {
            centre[0] = c[0];
            centre[1] = c[1];
            centre[2] = c[2];
            state = Restart;
        }
        RunStreaming(budgetSeconds, start);
    }
    if (now - lastGarbageCollection > 5.0) {
        CollectGarbage(now);
        lastGarbageCollection = now;
    }
    UpdateReactive(view, player, now);
    return true;
}

void FrillEngine::RunStreaming(float budget, std::uint64_t start)
{
    // The first step runs without a clock check, so streaming advances even with a zero budget. A
    // step is never interrupted, so a frame can overrun by the length of one step.
    bool firstStep = true;
    while (IsStreaming()) {
        if (!firstStep) {
            const double elapsed =
                static_cast<double>(m_counter.read() - start) / static_cast<double>(m_counter.frequency);
            if (elapsed > budget) break;
        }
        firstStep = false;
        StreamStep(m_now);
        ++lastSteps;
        // Leaves the retry to the next Update instead of repeating the failure until the budget is
        // gone.
        if (state == FailedRetry) break;
    }
}

bool FrillEngine::FillSector(FrillSector& s)
{
    if (m_port == nullptr) return false;
    // A retry after a partly failed fill would otherwise append the same records twice.
    s.ClearRecords();
    // StreamStep sends only sectors inside the map here, so the remainders are 0 to 15. Sector
    // (31, 15) gives cell (15, 15) and takes in four cells: its own, (16, 15), (15, 16) and (16,
    // 16).
    const std::int32_t cx = s.x % 16, cy = s.y % 16;
    bool ok = m_port->FillSectorCell(s, cx, cy);
    // The 17th row and column of a landblock's grid hold the records on the shared edge.
    if (ok && cx == 15) ok = m_port->FillSectorCell(s, 16, cy);
    if (ok && cy == 15) ok = m_port->FillSectorCell(s, cx, 16);
    if (ok && cx == 15 && cy == 15) ok = m_port->FillSectorCell(s, 16, 16);
    return ok;
}

void FrillEngine::StreamStep(double now)
{
    switch (state) {
    case Restart:
        ring = 0;
        ringPosition = 0;
        state = Walking;
        break;
    case Walking: {
        bool worked = false;
        // Sectors that need nothing are passed over within one step; the loop ends after one real
        // piece of work, a fill that found records or a geometry build, so the clock is checked
        // between them.
        while (state == Walking && !worked) {
            std::int32_t dx = 0, dy = 0;
            RingOffset(ring, ringPosition, dx, dy);
            const std::int32_t x = centre[0] + dx, y = centre[1] + dy;
            FrillSector* s = FindSector(x, y, kLayerZ);
            if (s != nullptr && s->loaded) {
                if (s->HasRecords() && (!s->hasGeometry || s->generation != generation)) {
                    const auto result = m_port != nullptr ? m_port->Rebuild(*s, generation, now) : FrillSectorPort::Failed;
                    if (result == FrillSectorPort::SourcesLoading) {
                        // The position is not advanced. Once the sources arrive the walk restarts
                        // at ring 0 and quickly passes the sectors already built.
                        state = WaitingForSources;
                        return;
                    }
                    if (result == FrillSectorPort::Failed) {
                        state = FailedRetry;
                    } else {
                        s->generation = generation;
                        worked = true;
                    }
                }
                if (!RingAdvance(radiusLevels + extraPreCacheRadiusLevels)) state = Complete;
                continue;
            }
            if (s == nullptr) {
                // The position stays put after a fill, so the next pass of the loop or the next
                // step finds the sector loaded and builds its geometry.
                s = new FrillSector();
                sectors[FrillSectorKey(x, y)].push_back(s);
            }
            s->x = x;
            s->y = y;
            s->z = kLayerZ;
            s->location.region = region;
            s->location.instance = instance;
            s->location.blockX = static_cast<std::uint8_t>(x >= 0 ? x / 16 : 0);
            s->location.blockY = static_cast<std::uint8_t>(y >= 0 ? y / 16 : 0);
            s->location.cell = CellOutside;
            s->lastUsed = now;
            if (x < 0 || y < 0 || x >= sectorsAcross || y >= sectorsDown) {
                // Sectors beyond the map count as loaded with no records, so the walk passes them
                // without asking the port.
                s->loaded = true;
                continue;
            }
            if (!FillSector(*s)) {
                // `loaded` is still false and the position unchanged, so the retry fills this same
                // sector again.
                state = FailedRetry;
                return;
            }
            if (s->HasRecords()) worked = true;
            s->loaded = true;
        }
        break;
    }
    case WaitingForSources: {
        const auto sources = m_port != nullptr ? m_port->PollSources() : FrillSectorPort::AllLoaded;
        if (sources == FrillSectorPort::AllLoaded) state = Restart;
        if (sources == FrillSectorPort::SourceFailed) state = FailedRetry;
        break;
    }
    case FailedRetry: state = Walking; break;
    default: break;
    }
}

// Sectors within the walk's reach or still listed have their age reset. One last used at 100 s
// loses its geometry at the first collection after 130 s and is deleted at the first after 220 s.
void FrillEngine::CollectGarbage(double now)
{
    const std::int32_t r = radiusLevels + extraPreCacheRadiusLevels;
    for (auto it = sectors.begin(); it != sectors.end();) {
        std::vector<FrillSector*>& list = it->second;
        for (std::size_t i = 0; i < list.size();) {
            FrillSector* s = list[i];
            const bool outside = std::abs(s->x - centre[0]) > r || std::abs(s->y - centre[1]) > r;
            if (s->listed || !outside) {
                s->lastUsed = now;
                ++i;
                continue;
            }
            const double age = now - s->lastUsed;
            if (age > 120.0) {
                delete s;
                // The last entry takes the freed slot, so `i` stays where it is to examine it.
                // Order in the list carries no meaning.
                list[i] = list.back();
                list.pop_back();
                continue;
            }
            // The records stay, so if the viewer returns the walk only has to rebuild the
            // geometry.
            if (age > 30.0 && s->HasRecords() && s->hasGeometry) s->ReleaseGeometry();
            ++i;
        }
        if (list.empty())
            it = sectors.erase(it);
        else
            ++it;
    }
    if (m_port != nullptr) m_port->CollectSources(now);
}
