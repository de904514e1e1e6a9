// CountdownTextElement (0x100000AC): a text that counts down to an end time on the frame clock.
// It shows the time left (or left of the total, and inside a wrapper text when the layout gives
// one), switches its visual state as the time left falls below the layout's thresholds, and
// sends itself message 0x10000011 once when the time is up. It refreshes only as often as its
// text can change (a day, an hour, a minute or every frame), on the frame update kind 7 it holds
// while running. A local-player property named by 0x1000031A can start it with its value.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class WorldEntity;

class CountdownTextElement : public UIElement_Text, public ECM_Session, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000AC;
    static constexpr PropertyID kLength = 0x100012B1;
    static constexpr PropertyID kShowLeftOfTotal = 0x1000040D;
    static constexpr PropertyID kWrapperText = 0x100013BA;
    static constexpr PropertyID kCompactFormat = 0x100048DE;
    static constexpr PropertyID kDurationTemplate = 0x100048DD;
    static constexpr PropertyID kTemplateFlagA = 0x100048E0, kTemplateFlagB = 0x100048DF;
    static constexpr PropertyID kClockFormat = 0x10001608;
    static constexpr PropertyID kFormatOption = 0x100056A0;
    static constexpr PropertyID kWatchedPlayerProperty = 0x1000031A;
    static constexpr PropertyID kSuppressTooltip = 0x100015FC;
    static constexpr PropertyID kThresholds = 0x10004E96;
    static constexpr PropertyID kThresholdSeconds = 0x10004E98, kThresholdState = 0x10004E97;
    static constexpr PropertyID kRefreshA = 0x100004FD, kRefreshB = 0x100010DE, kRefreshC = 0x10000A6E;
    static constexpr std::uint32_t kWrapperVariable = 0x58E15;
    static constexpr std::uint32_t kLeftOfTotalTable = 0x10000065, kLeftOfTotalToken = 0x789912C;
    static constexpr std::uint32_t kLeftVariable = 0x72EFCB5, kTotalVariable = 0x6211A95;
    static constexpr std::uint32_t kTimeUpMessage = 0x10000011;
    static constexpr std::uint32_t kFrameUpdate = 7;
    static constexpr double kNow = -1.0;

    CountdownTextElement(LayoutDesc* layout, const ElementDesc& desc);
    ~CountdownTextElement() override;

    // The refresh step; true only when the countdown was already stopped.
    bool Update(bool force);
    void Start(double startAt);
    void BeginAt(double startAt);
    void SetDuration(float seconds);
    void StartWithDuration(float seconds);
    void Finish();
    void Reset();
    // A float above 0 sets the length and starts now; anything else does nothing.
    void StartFromValue(const PropertyValue& value);
    void WatchPlayerProperty(WorldEntity* entity, PropertyID id);
    // The time text of seconds and how long it stays right (0: refresh every frame).
    virtual void FormatTime(float seconds, StringInfo& out, float& refreshInterval);

    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool DescribeProperties(PropertyCollection& out) override;
    bool WantsTooltip() const { return !m_tooltipSuppressed && !m_stopped; }

    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    bool IsRunning() const { return !m_stopped; }
    bool IsArmed() const { return m_stopTime == -1.0; }
    double GetEndTime() const { return m_endTime; }
    double GetNextRefresh() const { return m_nextRefresh; }
    const StringInfo& GetCurrentText() const { return m_currentText; }
    std::uint32_t GetTextChanges() const { return m_textChanges; }
    const std::map<std::int32_t, std::uint32_t>& GetThresholds() const { return m_thresholds; }

private:
    void ApplyThresholds(float left);
    bool OptionOn(PropertyID id, bool fallback) const;

    StringInfo m_currentText;
    double m_endTime = -1.0;
    double m_nextRefresh = -1.0;
    double m_stopTime = -1.0;
    bool m_stopped = true;
    bool m_tooltipSuppressed = false;
    std::uint32_t m_textChanges = 0;
    // Threshold in whole seconds -> visual state; ordered, so the nearest one at or above the
    // time left is the first that reaches it.
    std::map<std::int32_t, std::uint32_t> m_thresholds;
    // By id, so a player that went is never touched on destruction.
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
};
