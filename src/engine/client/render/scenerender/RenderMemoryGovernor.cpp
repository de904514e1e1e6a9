/*
 * Holds graphics resource memory to its budgets by evicting idle resources. A balance that is due
 * takes one snapshot of settings and memory sizes, trims the system-memory copies if they exceed
 * their own budget, then compares video memory with the device budget and derives an idle age and
 * a count for the second purge. Whether a purge hit its limit sets the time of the next balance.
 * The free functions make the decisions from the snapshot alone, while the port does the measuring
 * and evicting.
 */
#include "engine/client/render/scenerender/RenderMemoryGovernor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderOptions.h"
#include "platform/kernel/MemoryStatus.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

float TextureDetailFactor(std::uint32_t detail)
{
    switch (detail) {
    case 0: return 0.25f;
    case 1: return 0.5f;
    case 2: return 0.7f;
    case 3: return 0.85f;
    default: return 1.0f;
    }
}

float DrawDistanceFactor(std::uint32_t distance)
{
    switch (distance) {
    case 0: return 0.6f;
    case 1: return 0.7f;
    case 2: return 0.8f;
    case 3: return 0.9f;
    default: return 1.0f;
    }
}

class RegistryMemoryPort final : public RenderMemoryPort {
public:
    double Now() override { return GraphicsResourceClock(); }
    RenderMemoryInputs GatherInputs() override
    {
        RenderMemoryInputs in;
        const RenderOptionValues& o = RenderOptions();
        in.memoryUsage = o.MemoryUsage;
        in.textureDetail = o.TextureDetail;
        in.landscapeDrawDistance = o.LandscapeDrawDistance;
        // Without a device the display stays marked as down and the texture memory stays 0, which
        // the budget and policy functions treat as a case of its own.
        if (RenderDevice* device = GetCurrentRenderDevice()) {
            in.displayInitialised = true;
            in.availableTextureMemory = device->GetAvailableTextureMemory();
        }
        platform::MemoryStatus status;
        // If the query fails both sizes stay 0, which DeviceMemoryBudget then counts as a machine
        // with little memory.
        if (platform::GetMemoryStatus(status)) {
            in.physicalMemory = status.totalPhysical;
            in.virtualMemory = status.totalVirtual;
        }
        return in;
    }
    // The separately counted category is the system-memory copies the resources keep.
    std::uint64_t CategoryUsage() override
    {
        std::uint64_t sum = 0;
        for (GraphicsResource* r : GetRegisteredResources())
            if (r) sum += r->GetSystemBytes();
        return sum;
    }
    std::uint64_t TotalUsage() override
    {
        std::uint64_t sum = 0;
        for (GraphicsResource* r : GetRegisteredResources())
            if (r) sum += r->GetVideoBytes();
        return sum;
    }
    // The system copies of idle resources go, at most as many as the class word says.
    bool PurgeClass(std::uint32_t purgeClass, double minIdle, std::uint64_t bytes) override
    {
        bool limit = false;
        FreeSystemMemory(minIdle, purgeClass, ClampBytes(bytes), limit);
        return limit;
    }
    // The archive textures nobody uses any more go by the same age, oldest first.
    void SetPurgeAge(double age, std::int64_t excess) override
    {
        const std::int64_t clamped = std::clamp<std::int64_t>(excess, INT32_MIN, INT32_MAX);
        TextureKeepAlive::PurgeIdle(static_cast<float>(age), static_cast<std::uint32_t>(clamped));
    }
    bool PurgeIdle(double minIdle, std::uint32_t maxCount, std::uint64_t bytes) override
    {
        bool limit = false;
        ThrashVideoMemory(minIdle, maxCount, ClampBytes(bytes), limit);
        return limit;
    }

private:
    // The resource manager reads its byte limits as signed 32-bit counts.
    static std::uint32_t ClampBytes(std::uint64_t bytes)
    {
        // A request for 3 GiB is cut to 2147483647 bytes; what remains is measured afresh at the
        // next balance.
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, INT32_MAX));
    }
};

RenderMemoryPort* g_portOverride = nullptr;

} // namespace

// A setting of 0.3 gives 20 + 114 = 134 MiB. The largest result, 400 MiB, still fits the 32-bit
// return type.
std::uint32_t FirstCategoryBudget(float memoryUsage)
{
    const float t = std::clamp(memoryUsage, 0.0f, 1.0f);
    return 20u * static_cast<std::uint32_t>(kMiB) +
           static_cast<std::uint32_t>(static_cast<double>(t) * 398458880.0);
}

// With 1024 MiB of texture memory, 65 % is 665.6 MiB, so the base is 512 MiB. With ample machine
// memory and both settings at 3, the factors 0.85 and 0.9 bring the budget to about 392 MiB.
std::uint64_t DeviceMemoryBudget(const RenderMemoryInputs& in)
{
    if (!in.displayInitialised) return 0;
    const auto m = static_cast<std::uint64_t>(0.65 * static_cast<double>(in.availableTextureMemory));
    const float base = m >= 512 * kMiB ? static_cast<float>(512 * kMiB) : 0.0f;
    float q = 1.0f;
    const std::uint64_t smaller = std::min(in.physicalMemory, in.virtualMemory) / kMiB;
    // The smaller of the two sizes counts, in whole MiB: 898 lowers the budget, 899 does not.
    if (smaller + 1 < 900) q = 0.6f;
    q *= TextureDetailFactor(in.textureDetail);
    q *= DrawDistanceFactor(in.landscapeDrawDistance);
    return static_cast<std::uint64_t>(base * q);
}

bool HasLittleVideoMemory(const RenderMemoryInputs& in)
{
    // Exactly 220 MiB still counts as little, and so does a display that is not up.
    return !(in.displayInitialised && in.availableTextureMemory > 220 * kMiB);
}

RenderMemoryPurgePolicy ChoosePurgePolicy(const RenderMemoryInputs& in, bool over)
{
    // Pressure outranks the amount of video memory: resources qualify after a much shorter idle
    // time, and up to 32 may go per purge where the calmer policies allow 8.
    if (over || in.devicePressure) return {in.displayInitialised ? 5.0 : 20.0, 32};
    if (!HasLittleVideoMemory(in)) return {240.0, 8};
    return {45.0, 8};
}

void RenderMemoryGovernor::Balance(RenderMemoryPort& port, bool force)
{
    const double now = port.Now();
    // A call that comes too early changes nothing, so LastPolicy still reports the last balance
    // that ran.
    if (!force && now < m_nextCheck) return;
    const RenderMemoryInputs in = port.GatherInputs();

    bool limited = false;
    const std::uint64_t categoryBudget = FirstCategoryBudget(in.memoryUsage);
    const std::uint64_t categoryUsage = port.CategoryUsage();
    if (categoryUsage > categoryBudget)
        limited = port.PurgeClass(kFirstResourceCategoryClass, 20.0, categoryUsage - categoryBudget);

    const std::uint64_t w = port.TotalUsage();
    const std::uint64_t e = DeviceMemoryBudget(in);
    // Without a display the budget is 0 but this stays false, so the milder policy applies even
    // though the excess below equals the whole usage.
    const bool over = in.displayInitialised && w > e;
    m_lastPolicy = ChoosePurgePolicy(in, over);
    // Subtracted as signed values because usage may lie below the budget: 100 against 300 must
    // give -200, not a wrapped huge number.
    const std::int64_t excess = static_cast<std::int64_t>(w) - static_cast<std::int64_t>(e);
    port.SetPurgeAge(m_lastPolicy.age, excess);
    // The excess test comes first, so no idle purge runs while usage is within budget.
    if (excess > 0 && port.PurgeIdle(m_lastPolicy.age, m_lastPolicy.maxCount, static_cast<std::uint64_t>(excess)))
        limited = true;
    // A balance at time 10 is followed by one at 10.05 if either purge stopped at its limit, else
    // at 12.
    m_nextCheck = now + (limited ? 0.05 : 2.0);
}

void BalanceRenderResourceMemory(bool force)
{
    // The governor outlives a change of port, so a newly set port waits for the time already
    // scheduled unless the call is forced.
    static RenderMemoryGovernor governor;
    static RegistryMemoryPort registry;
    governor.Balance(g_portOverride ? *g_portOverride : static_cast<RenderMemoryPort&>(registry), force);
}

// The pointer is kept without ownership, so the port must outlive its use here or be reset to null
// first.
void SetRenderMemoryPortForTesting(RenderMemoryPort* port) { g_portOverride = port; }
