// gmMessageLinesHandler: the panel of seven message lines over the world. Each line is bound to
// one game notice and shows the notice's text (or a text built from it) until it reports that
// its display ended; the panel is shown exactly while one of its lines is. Four lines keep only
// their latest message, three queue theirs. The window close notice (0x1000004D) with no id or the
// panel's, which Escape sends, ends every line at once. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class AnnouncementTextElement;

class gmMessageLinesHandler final : public UIMessageHandler, public ECM_Game02, public ECM_Game06, public ECM_Game11 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000056;
    static constexpr UIElementID kPanel = 0x100002FE;
    // In the order the handler keeps them.
    static constexpr std::array<UIElementID, 7> kLines = {0x10000300, 0x100002FF, 0x10000302, 0x10000303,
                                                          0x10000304, 0x10000305, 0x10000301};
    static constexpr std::uint32_t kTextTable = 0x10000039, kKindTable = 0x10000065;
    static constexpr std::uint32_t kValueToken = 0x0D2347D7, kValueVariable = 0x00046691;
    static constexpr std::uint32_t kRecordToken = 0x058B1187, kRecordVariable = 0x09A2BA7E;
    static constexpr std::uint32_t kOtherValueToken = 0x0A69CB67, kOtherValueVariable = 0x076EECD9;
    static constexpr std::uint32_t kDisplayEnded = 0x1000000C;

    explicit gmMessageLinesHandler(UIMessageHandlerBase* host);
    ~gmMessageLinesHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_1000009A(std::int32_t value) override;
    void RecvNotice_10000149(NoticeObject* text) override;
    void RecvNotice_10000148(std::int32_t record) override;
    void RecvNotice_10000134(std::int32_t value) override;
    void RecvNotice_10000023(NoticeObject* text) override;
    void RecvNotice_100000E1(std::int32_t kind) override;
    void RecvNotice_100000D6(NoticeObject* text) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t source) override;

    UIElement* GetPanel() const { return m_panel; }
    AnnouncementTextElement* GetLine(UIElementID id) const;
    bool AnyLineVisible() const;

private:
    void Post(UIElementID line, const StringInfo& text);

    UIElement* m_panel = nullptr;
    std::array<AnnouncementTextElement*, 7> m_lines{};
};
