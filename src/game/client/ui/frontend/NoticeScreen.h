// The notice screen (0x10000004): shows the message its request came with in its text element;
// its button asks for the exit screen.
#pragma once

#include "game/client/ui/frontend/FrontEndScreen.h"

class UIElement_Text;

class NoticeScreen final : public FrontEndScreen {
public:
    static constexpr std::uint32_t kScreen = 0x10000004, kLayoutKey = 0x1000001E, kExitScreen = 0x1000000F;
    static constexpr UIElementID kRoot = 0x10000DC8, kText = 0x10000DC9, kButton = 0x10000DCA;
    static constexpr std::uint32_t kClickMessage = 53;

    NoticeScreen();
    ~NoticeScreen() override;

    static UIMainFramework* Create();
    void OnScreenMessage(const StringInfo& message) override;
    int HandleMessage(UIMessage& message) override;

    UIElement_Text* GetTextElement() const { return m_text; }

private:
    UIElement* m_root = nullptr;
    UIElement_Text* m_text = nullptr;
};
