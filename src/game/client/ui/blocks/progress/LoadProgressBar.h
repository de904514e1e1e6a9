// LoadProgressBar (0x10000079): a bar that shows how far the world manager's load has come. It
// is one of the world manager's load-progress sinks while a load runs: Reset opens a load, the
// reports move the bar, Finish fills it at once. The shown fraction never goes back within a
// load, and the first 100 units of work announced only replace the initial estimate of 100.
// The bar is its descendant 0x10000112 (a value bar) and 0x10000113 shows the load text; either
// may be missing. A bar destroyed while still registered leaves the list itself. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/reziruza/WorldLoadProgress.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class LoadProgressBar : public UIElement_Type14, public WorldLoadProgressSink {
public:
    static constexpr std::uint32_t kClassId = 0x10000079;
    static constexpr UIElementID kBar = 0x10000112, kText = 0x10000113;
    static constexpr PropertyID kAnimate = 0x24D, kAnimationTime = 0x1F, kTarget = 0x20, kValue = 0x2F3;
    static constexpr std::uint32_t kTextToken = 0x07525AE7, kTextTable = 0x10000065;
    static constexpr std::uint32_t kInitialEstimate = 100;
    static constexpr float kAnimationSeconds = 0.1f;

    LoadProgressBar(LayoutDesc* layout, const ElementDesc& desc);
    ~LoadProgressBar() override;

    // Joins (leaves) the world manager's list of load-progress sinks; nothing without one.
    static void Register(UIElement* element);
    static void Unregister(UIElement* element);

    void Finish() override;
    void Reset() override;
    void Report(std::uint32_t done, std::uint32_t knownTotal) override;
    void AddWork(std::uint32_t units) override;
    void AddDone(std::uint32_t units) override;

    float GetProgress() const { return m_progress; }
    std::uint32_t GetReserve() const { return m_reserve; }
    std::uint32_t GetTotal() const { return m_total; }
    std::uint32_t GetDone() const { return m_done; }
    bool IsComplete() const { return m_complete; }

private:
    void Update();
    UIElement* FindBar() const;

    float m_progress = 0.0f;
    std::uint32_t m_reserve = kInitialEstimate;
    std::uint32_t m_total = kInitialEstimate;
    std::uint32_t m_done = 0;
    bool m_complete = false;
};
