// gmObjectViewHandler: the scripts' object window. Notice 0x1000025B (value, object) clears a
// view shown before, shows the new one and takes the keyboard focus; its close button hides
// it, clears the view and forgets the ids.
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmObjectViewHandler : public ScriptPanelHandler, public ECM_Game51 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000087, kViewClass = 0x100000ED;
    static constexpr UIElementID kRoot = 0x100011CA, kView = 0x100011D2, kSecondView = 0x100011CD,
                                 kCloseButton = 0x100011CF;

    explicit gmObjectViewHandler(UIMessageHandlerBase* host);
    ~gmObjectViewHandler() override;

    void RecvNotice_1000025B(std::int32_t value, std::int32_t object) override;

    UIElement* GetView() const { return m_view; }
    std::int32_t GetObject() const { return m_object; }
    int GetClears() const { return m_clears; }

protected:
    void OnClose() override;

private:
    void ClearView();

    UIElement* m_view = nullptr;
    UIElement* m_second = nullptr;
    std::int32_t m_value = 0, m_object = 0;
    int m_clears = 0;
};
