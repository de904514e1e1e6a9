// The per-frame governor of device resource memory: from "Render.MemoryUsage", the device's
// texture memory and the machine's memory it decides how old and how many idle device
// resources the resource manager evicts, and when it looks again (every 2 s, or every 0.05 s
// while a purge stops at its limit). The resource manager and the device are reached through
// RenderMemoryPort so the decisions can be tested without a device.
#pragma once

#include <cstdint>

struct RenderMemoryInputs {
    float memoryUsage = 0.3f;            // "Render.MemoryUsage"
    std::uint32_t textureDetail = 3;     // "Render.TextureDetail"
    std::uint32_t landscapeDrawDistance = 3; // "Render.LandscapeDrawDistance"
    // The display is up on an operating system that reports texture memory reliably; Linux
    // always does, so this follows the display alone.
    bool displayInitialised = false;
    std::uint64_t availableTextureMemory = 0;
    std::uint64_t physicalMemory = 0;
    std::uint64_t virtualMemory = 0;
    bool devicePressure = false;
};

struct RenderMemoryPurgePolicy {
    double age = 0.0;
    std::uint32_t maxCount = 0;
};

// Purge class of the separately counted resource category.
constexpr std::uint32_t kFirstResourceCategoryClass = 0x80;

// 20 MiB plus "Render.MemoryUsage" (clamped to [0, 1]) of a further 380 MiB.
std::uint32_t FirstCategoryBudget(float memoryUsage);
// The budget for all device resources (0 without an initialised display).
std::uint64_t DeviceMemoryBudget(const RenderMemoryInputs& inputs);
bool HasLittleVideoMemory(const RenderMemoryInputs& inputs);
RenderMemoryPurgePolicy ChoosePurgePolicy(const RenderMemoryInputs& inputs, bool over);

class RenderMemoryPort {
public:
    virtual ~RenderMemoryPort() = default;
    virtual double Now() = 0;
    virtual RenderMemoryInputs GatherInputs() = 0;
    virtual std::uint64_t CategoryUsage() = 0;
    // The sum of the resource manager's usage counters.
    virtual std::uint64_t TotalUsage() = 0;
    // Each purge returns whether it stopped at its count or byte limit.
    virtual bool PurgeClass(std::uint32_t purgeClass, double minIdle, std::uint64_t bytes) = 0;
    virtual void SetPurgeAge(double age, std::int64_t excess) { (void)age, (void)excess; }
    virtual bool PurgeIdle(double minIdle, std::uint32_t maxCount, std::uint64_t bytes) = 0;
};

class RenderMemoryGovernor {
public:
    void Balance(RenderMemoryPort& port, bool force);
    double NextCheck() const { return m_nextCheck; }
    const RenderMemoryPurgePolicy& LastPolicy() const { return m_lastPolicy; }

private:
    double m_nextCheck = 0.0;
    RenderMemoryPurgePolicy m_lastPolicy;
};

// The process-wide governor over the graphics resource registry and the render device.
void BalanceRenderResourceMemory(bool force);
// Replaces the port of BalanceRenderResourceMemory (null restores the default).
void SetRenderMemoryPortForTesting(RenderMemoryPort* port);
