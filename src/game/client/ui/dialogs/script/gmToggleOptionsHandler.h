// gmToggleOptionsHandler: the scripts' two-choice window for a record of a world object. Notice
// 0x10000276 (object, record, two values) shows the record in its view, watches the object's
// range and lays out its option boxes: with two choices the four boxes say which of the two is
// available, otherwise the single box is usable exactly when the first choice is available. The
// currency notices re-check the choices while it is shown. A choice closes the window.
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmToggleOptionsHandler : public ScriptPanelHandler, public ECM_Game51, public ECM_Game04 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000095, kViewClass = 0x1000023A;
    static constexpr UIElementID kRoot = 0x100013CC, kView = 0x100013EE, kCloseButton = 0x100013D1;
    static constexpr UIElementID kSingle = 0x1000401B, kFirstOn = 0x10004030, kFirstOff = 0x10004031,
                                 kSecondOn = 0x10004032, kSecondOff = 0x10004033;
    static constexpr StateID kUsable = 11, kUnusable = 18;

    explicit gmToggleOptionsHandler(UIMessageHandlerBase* host);
    ~gmToggleOptionsHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_10000276(std::uint64_t object, std::int32_t record, std::int32_t value,
                             std::int32_t second) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;

    void UpdateToggles();
    // (record, value, choice) handed to the view's owner by the last answer; choice -1: none yet.
    struct Answered {
        std::uint32_t record = 0;
        std::int32_t value = 0, choice = -1;
    };
    const Answered& GetLastAnswer() const { return m_answered; }
    std::uint32_t GetRecord() const { return m_record; }

protected:
    void OnClose() override;

private:
    void Answer(std::int32_t choice);

    UIElement* m_view = nullptr;
    UIElement* m_boxes[5] = {};
    std::uint32_t m_record = 0;
    std::int32_t m_value = 0;
    Answered m_answered;
};
