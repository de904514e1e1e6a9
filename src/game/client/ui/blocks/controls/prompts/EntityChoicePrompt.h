// EntityChoicePrompt (0x10000007): lets the player pick one of the offered entities from its menu
// (0x100003B1) and accept (0x100003B2) or decline (0x100003B3). A candidate on a cooldown shows
// the time left (0x10001733 with its text 0x10001734) and one below the minimum value shows the
// requirement (0x10001737); either keeps accept in its disabled look (state 18) until the
// candidate is ready (state 11). Accepting, declining and cancelling hand the reply to game script
// 0x019D0015. It shows only while a choice is pending and its parent is visible. The player's
// collection notice (0x10000142) opens it with the game script's locations as the menu; while it
// is open, a change of the player's records (0x1000005A, 0x10000212, 0x10000072) fills the menu
// again and closes the prompt when no location is left. The game's other notices arrive through
// OnChoiceRequested, OnCooldownNotice, OnCancelNotice and OnFlagNotice. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"

class CountdownTextElement;
class UIElement_Menu;
class UIElement_Text;
class WorldEntity;

class EntityChoicePrompt : public UIElement,
                           public PropertyObserver,
                           public ECM_Game03,
                           public ECM_Game06,
                           public ECM_Session,
                           public ECM_Physics {
public:
    static constexpr std::uint32_t kClassId = 0x10000007;
    static constexpr UIElementID kMenu = 0x100003B1, kAccept = 0x100003B2, kDecline = 0x100003B3;
    static constexpr UIElementID kCountdown = 0x10001733, kCountdownText = 0x10001734, kRequirement = 0x10001737;
    static constexpr PropertyID kItemEntity = 0x10000C27, kItemValue = 0x10001D9B, kReplyEntity = 0x10000B56;
    static constexpr PropertyID kPlayerChoiceState = 0x100005D6;
    static constexpr std::uint32_t kKeepsChoiceState = 4;
    static constexpr StateID kNotReadyState = 18, kReadyState = 11;
    static constexpr std::uint32_t kSelectMessage = 28, kActivateMessage = 53, kCooldownKind = 7;
    static constexpr std::uint32_t kRequirementTable = 0x10000075, kRequirementToken = 0x01FC88B4,
                                   kRequirementVariable = 0x0E30AF8C;

    EntityChoicePrompt(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityChoicePrompt() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void SetVisible(bool visible) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { OnChoiceStateChanged(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { OnChoiceStateChanged(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // The collection is the prompt's texts and keys; a notice of another entity is not ours.
    void RecvNotice_10000142(Entity* source, NoticeObject* values) override;
    void RecvNotice_1000005A(Entity* source, std::uint64_t) override { RefillIfOpen(source); }
    void RecvNotice_10000212(Entity* source, std::uint64_t, NoticeObject*) override { RefillIfOpen(source); }
    void RecvNotice_10000072(Entity* source, NoticeObject*) override { RefillIfOpen(source); }

    // The game asks for a choice: candidates below the minimum value cannot be taken.
    void OnChoiceRequested(std::int32_t minimumValue);
    void SetCandidateValue(InstanceID id, std::int32_t value) { m_candidateValues[id] = value; }
    void OnCooldownNotice(InstanceID id, std::uint32_t kind, std::uint32_t subKind, float seconds);
    void OnCancelNotice();
    void OnFlagNotice(bool flag);

    bool IsReady() const;
    bool ShowCooldown(InstanceID id);
    bool ShowRequirement(InstanceID id);
    void SetAcceptState(bool forced);
    void Decline();

    bool IsPending() const { return m_pending; }
    std::uint32_t GetReplyCount() const { return m_replies; }
    const PropertyCollection& GetReply() const { return m_replyProperties; }
    const LocationMenuState& GetLocationMenu() const { return m_locations; }

private:
    InstanceID SelectedEntity() const;
    void OnSelection();
    void Close();
    void SendReply();
    void OnChoiceStateChanged();
    void Attach(WorldEntity* player);
    void RefillIfOpen(Entity* source);

    UIElement_Menu* m_menu = nullptr;
    UIElement* m_accept = nullptr;
    UIElement* m_decline = nullptr;
    CountdownTextElement* m_countdown = nullptr;
    UIElement* m_countdownText = nullptr;
    UIElement_Text* m_requirement = nullptr;
    bool m_pending = false;
    std::int32_t m_minimumValue = 0;
    std::unordered_map<InstanceID, double> m_cooldowns;
    std::unordered_map<InstanceID, std::int32_t> m_candidateValues;
    PropertyCollection m_replyProperties;
    bool m_countdownRunning = false;
    std::uint32_t m_replies = 0;
    // How many of the player's record notices the prompt has heard (the log counts them).
    std::uint32_t m_recordNotices = 0;
    WorldEntity* m_player = nullptr;
    LocationMenuState m_locations;
};
