// gmTopicPanel: the game panel of the mount windows, element 0x10003064 of layout key 0x100000E1.
// It holds a topic menu (a tab control whose pages are the topics) and the two mount panels (the
// mount display and the appearance panel), which it makes their dialog host. A show request for
// its element opens it on a topic (the tab of that page or button, the default topic for 0) and
// the close button hides it; show requests
// for other elements are ignored. Its own topic notice (a role of the start-up role table) brings
// the topic 0x1000306D up to date and shows the panel, or refreshes it when it is shown already.
// A layout without the panel's element still listens and shows nothing. Main thread only.
#pragma once

#include <cstdint>

#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"

class UIElement_TabControl;

class gmTopicPanel : public GameUIPanel, public RoleNoticeListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000E1;
    static constexpr UIElementID kElement = 0x10003064, kCloseButton = 0x10003068, kTopicMenu = 0x1000306A,
                                 kDisplay = 0x10003070, kAppearance = 0x1000306E, kDefaultTopic = 0x1000306C,
                                 kNoticeTopic = 0x1000306D;
    static constexpr std::uint32_t kDisplayClass = 0x100001D4, kAppearanceClass = 0x100001D3;

    explicit gmTopicPanel(UIMessageHandlerBase* host);
    ~gmTopicPanel() override;

    void RecvNotice_10000065(std::int32_t elementId, std::int32_t topicId) override;
    // Opens the panel on a topic; 0 is the default topic.
    void OnOpenTopic(UIElementID elementId, UIElementID topicId);
    // The topic notice.
    void OnTopicNotice();
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;

    UIElement_TabControl* GetTopicMenu() const { return m_menu; }
    UIElement* GetDisplay() const { return m_display; }
    UIElement* GetAppearance() const { return m_appearance; }
    UIElementID GetTopic() const { return m_topic; }

private:
    // The menu's page of the topic is selected.
    void SyncTopic(UIElementID topic);

    UIElement_TabControl* m_menu = nullptr;
    UIElement* m_display = nullptr;
    UIElement* m_appearance = nullptr;
    UIElementID m_topic = 0;
};
