// gmCountdownBar (game UI class 0x1000007F): a timed bar made from layout data. A start notice
// that names it shows it with a label and lets its meter part run from the elapsed fraction to
// full (or from full to empty when reversed) over the remaining time; an adjust notice moves
// the start and the duration, and the stop notice halts every countdown bar at once. It finds its
// parts (the meter, the label) through its own part map property. While the local player's bool
// 0x10000A35 is false the bar runs but never becomes visible. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Meter;

class gmCountdownBar : public UIElement_Type14, public ECM_Game79 {
public:
    static constexpr std::uint32_t kClassId = 0x1000007F;
    static constexpr PropertyID kPartMap = 0x10002718, kMeterPart = 0x10002717, kLabelPart = 0x10002719;
    static constexpr PropertyID kShowFlag = 0x10000A35;
    static constexpr PropertyID kRemaining = 31, kTarget = 32, kCurrent = 755;
    static constexpr StateID kRunningState = 0x10000091;
    static constexpr std::uint32_t kMeterDone = 54, kStopMessage = 0x1000000B, kClickMessage = 30;

    gmCountdownBar(LayoutDesc* layout, const ElementDesc& desc);
    ~gmCountdownBar() override;

    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassId; }
    void SetVisible(bool visible) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_100001DC(std::int32_t elementId, double stamp, float duration, bool reversed,
                             NoticeObject* label) override;
    void RecvNotice_10000104(std::int32_t elementId, double stamp, float duration) override;
    void RecvNotice_1000009C(std::int32_t visualState, NoticeObject* label) override;

    void Start(double stamp, float duration);
    void UpdateMeter();
    void Stop();

    UIElement_Meter* GetMeter() const;
    UIElement* GetLabel() const;
    bool IsReversed() const { return m_reversed != 0; }
    double GetStartTime() const { return m_startTime; }
    double GetClockOffset() const { return m_clockOffset; }
    float GetDuration() const { return m_duration; }

    // The game clock the bar reads; tests install their own (null restores the frame clock).
    static void SetClockForTesting(double (*clock)());

private:
    UIElement* FindPart(PropertyID key, std::uint32_t classNumber) const;
    static double Now();

    std::uint8_t m_reversed = 0;
    double m_startTime = -1.0;
    double m_clockOffset = 0.0;
    float m_duration = 0.0f;
};
