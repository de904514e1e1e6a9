// RecordBoundText (0x10000114): a text bound to named children by a property record (0x10001EA5):
// an image element, two texts, a meter and a timer bar. SetRecord fills the texts, the image and
// the meter from the game scripts' record; StartTimer runs the timer bar down over the time left.
// The meter's fill is held to 0..1 whatever the scripts answer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

struct UIMessage;

class RecordBoundText : public UIElement_Button,
                        public ECM_Physics,
                        public ECM_Session,
                        public ECM_Game34,
                        public ECM_Game50 {
public:
    static constexpr std::uint32_t kClassId = 0x10000114;
    static constexpr PropertyID kBindingRecord = 0x10001EA5;
    static constexpr PropertyID kImageMember = 0x10001EA6, kFirstTextMember = 0x10001EA7,
                                kSecondTextMember = 0x10001EA4, kMeterMember = 0x10001F3A,
                                kTimerMember = 0x10001F4A;
    static constexpr PropertyID kFirstText = 0x10001D75, kSecondText = 0x10001D7B, kImage = 0x10001E69;
    static constexpr PropertyID kMarkedId = 0x10000421, kFill = 755;
    static constexpr PropertyID kBackground = 1607, kDragKind = 0x10000320, kDragRecord = 0x10000C1E;
    static constexpr std::uint32_t kRecordDragKind = 9;
    static constexpr PropertyID kTimerRunning = 0x24D, kTimerLeft = 0x1F, kTimerEnd = 0x20;
    static constexpr UIElementID kTimerPanel = 0x100016B8;
    static constexpr StateID kTimerDoneState = 0x100001BE, kMeterFullState = 0x100001BF, kMeterState = 11;
    static constexpr std::uint32_t kTimerDoneMessage = 54;
    static constexpr std::uint32_t kMeterTooltipTable = 0x10000065, kMeterTooltipToken = 0xF899CB0;
    static constexpr std::uint32_t kCurrentVariable = 0x8A76A74, kMaximumVariable = 0x5168;

    // Listens for the login and for record changes from the start.
    RecordBoundText(LayoutDesc* layout, const ElementDesc& desc);
    ~RecordBoundText() override;

    // The player's notices: the login subscribes to its physics source; the player leaving
    // detaches from it; a timer started on the player; a record changed.
    void RecvNotice_LoginFinished() override { Subscribe(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000131(Entity*, std::int32_t noticeId, double start, float length) override;
    void RecvNotice_100002BD(std::int32_t recordId) override;
    void Subscribe();
    // A pointer position inside the image member goes to the image, in its own coordinates.
    // True when the record was redirected.
    bool AdjustPointerRecord(UIMessage& record);

    void ApplyProperty(const PropertyValue& value) override;
    int HandleMessage(UIMessage& message) override;

    void SetRecord(std::uint32_t recordId);
    // Marks the text as a list entry's background (1607) and makes its image a drag source of the
    // record (drag kind 9, the record as its DataID).
    void SetBackground(bool on, std::uint32_t recordId);
    void UpdateMeter();
    // True when every member named by the record was found.
    bool BindRecord(const PropertyValue& record);
    void StartTimer(double endTime, float length);
    // The timer-started notice of the stored notice id (start -1 means none).
    void OnTimerStarted(std::uint32_t noticeId, double start, float length);
    // A record changed: the meter follows the stored record.
    void OnRecordChanged(std::uint32_t recordId);

    std::uint32_t GetRecordId() const { return m_recordId; }
    void SetTooltipsEnabled(bool on);
    void SetMarkWithId(bool on) { m_markWithId = on; }
    void SetTimerNotice(std::uint32_t id) { m_timerNotice = id; }
    double GetTimerEnd() const { return m_timerEnd; }
    UIElement* GetImageElement() const { return m_image; }
    UIElement* GetFirstTextElement() const { return m_firstText; }
    UIElement* GetSecondTextElement() const { return m_secondText; }
    UIElement* GetMeter() const { return m_meter; }
    UIElement* GetTimerBar() const { return m_timer; }

private:
    UIElement* m_image = nullptr;
    UIElement* m_firstText = nullptr;
    UIElement* m_secondText = nullptr;
    UIElement* m_meter = nullptr;
    UIElement* m_timer = nullptr;
    std::uint32_t m_recordId = 0;
    std::uint32_t m_timerNotice = 0;
    PropertyCollection m_record;
    bool m_tooltips = false;
    bool m_markWithId = false;
    double m_timerEnd = -1.0;
};
