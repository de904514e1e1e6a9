/*
 * Finds the topic menu and the two mount panels in the layout and steers which topic tab is
 * selected. Open requests and the topic notice both end in SyncTopic, but only an open request
 * records its topic in m_topic. Either one shows the panel when it is hidden.
 */
#include "game/client/ui/overlays/gmTopicPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "game/client/ui/mounts/MountAppearancePanel.h"
#include "game/client/ui/mounts/MountDisplayPanel.h"

gmTopicPanel::gmTopicPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kElement, kCloseButton)
{
    UIElement* element = GetElement();
    if (element == nullptr) return;
    UIElement* menu = element->FindDescendant(kTopicMenu);
    // IsA comes before the cast, so a child of another class is treated like a missing one and the
    // pointer stays null.
    m_menu = menu != nullptr ? static_cast<UIElement_TabControl*>(menu->IsA(UIElement_TabControl::kClassNumber)) : nullptr;
    UIElement* display = element->FindDescendant(kDisplay);
    m_display = display != nullptr ? display->IsA(kDisplayClass) : nullptr;
    UIElement* appearance = element->FindDescendant(kAppearance);
    m_appearance = appearance != nullptr ? appearance->IsA(kAppearanceClass) : nullptr;
    // The mount panels ask their questions over this panel.
    if (auto* panel = dynamic_cast<MountDisplayPanel*>(m_display)) panel->SetDialogHost(element);
    if (auto* panel = dynamic_cast<MountAppearancePanel*>(m_appearance)) panel->SetDialogHost(element);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTopicPanel: mount display %s, appearance panel %s\n",
                     m_display != nullptr ? "present" : "absent", m_appearance != nullptr ? "present" : "absent");
    SubscribeRole(ControlledRole::Topic);
}

gmTopicPanel::~gmTopicPanel()
{
    UnsubscribeRole(ControlledRole::Topic);
}

void gmTopicPanel::RecvRoleNotice(ControlledRole role, const RoleNoticeArguments&)
{
    if (role == ControlledRole::Topic) OnTopicNotice();
}

void gmTopicPanel::OnTopicNotice()
{
    UIElement* element = GetElement();
    if (element == nullptr) return;
    // The tab is selected before the panel is shown or refreshed, so it comes up on the right
    // page. m_topic keeps the topic of the last open request.
    SyncTopic(kNoticeTopic);
    // Logged before SetState, as BaseIsShown must still give the state from before the notice.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTopicPanel: topic notice, panel %s\n",
                     BaseIsShown() ? "refreshed" : "shown");
    if (!BaseIsShown()) SetState(true);
    else element->Refresh(0);
}

// The id may name a page or a tab button. A page's button is looked up first; when there is none,
// the id itself is taken as the button.
void gmTopicPanel::SyncTopic(UIElementID topic)
{
    if (m_menu == nullptr) return;
    UIElementID button = 0;
    if (m_menu->GetTabButton(topic, button)) m_menu->SelectTab(topic, button);
    else m_menu->SelectTabByButton(topic);
}

void gmTopicPanel::RecvNotice_10000065(std::int32_t elementId, std::int32_t topicId)
{
    OnOpenTopic(static_cast<UIElementID>(elementId), static_cast<UIElementID>(topicId));
}

void gmTopicPanel::OnOpenTopic(UIElementID elementId, UIElementID topicId)
{
    if (elementId != kElement || GetElement() == nullptr) return;
    if (!BaseIsShown()) SetState(true);
    // Topic 0 becomes 0x1000306C before it is stored, so after an open request GetTopic returns
    // the topic actually asked of the menu.
    m_topic = topicId != 0 ? topicId : kDefaultTopic;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmTopicPanel: open on topic 0x%08X\n",
                     static_cast<unsigned>(m_topic));
    SyncTopic(m_topic);
}
