// gmInfoViewHandler: the scripts' information window. Notice 0x1000025E (value, object) shows
// them in its view; once the player is ready it also listens to the player's own leave-world
// notice, which closes the window (the first such notice ends that subscription).
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"

class gmInfoViewHandler : public ScriptPanelHandler, public ECM_Game51, public ECM_Session, public ECM_Physics {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000008A, kViewClass = 0x100000EE;
    static constexpr UIElementID kRoot = 0x10001203, kView = 0x10001209, kCloseButton = 0x10001208;

    explicit gmInfoViewHandler(UIMessageHandlerBase* host);
    ~gmInfoViewHandler() override;

    void RecvNotice_1000025E(std::int32_t value, std::int32_t object) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    UIElement* GetView() const { return m_view; }
    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetObject() const { return m_object; }

protected:
    void OnClose() override;

private:
    void ListenToPlayer();

    UIElement* m_view = nullptr;
    Entity* m_player = nullptr;
    std::int32_t m_value = 0, m_object = 0;
};
