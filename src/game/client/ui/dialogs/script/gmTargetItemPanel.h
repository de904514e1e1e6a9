// gmTargetItemPanel: a panel bound to a target entity (notice 0x100004E6) that steps through the
// player's candidate items for it (wrapping both ways), shows the current one in its item slot,
// and hands candidate and target to the scripts on its action button. The action is usable only
// with a current candidate while the player's property 0x100003C8 is not 1; a successful action
// disables it until the panel is shown again.
#pragma once

#include <vector>

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/TargetedPanel.h"

class UIElement_ListBox;
class WorldEntity;

class gmTargetItemPanel : public TargetedPanel, public ECM_Game52, public ECM_Session, public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000108;
    static constexpr UIElementID kPanel = 0x10003C07, kCloseButton = 0x10003C0D, kStateMark = 0x10003C0F,
                                 kEmptyNote = 0x10003C17, kCandidateSlot = 0x10003C12, kActionButton = 0x10003C15,
                                 kNextButton = 0x10003C13, kPrevButton = 0x10003C11, kDetails = 0x10003CB8;
    static constexpr PropertyID kActionLock = 0x100003C8, kDetailKey = 0x10003CBF;
    // The details list's rows.
    static constexpr std::uint32_t kDetailLayout = 0x100000B3;
    static constexpr UIElementID kDetailRow = 0x10003CB5;
    // How a details row is made (tests replace it; null puts the layout's back).
    using DetailRowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID row);
    static void SetDetailRowMaker(DetailRowMaker maker);
    static constexpr StateID kUsable = 11, kUnusable = 18;

    explicit gmTargetItemPanel(UIMessageHandlerBase* host);
    ~gmTargetItemPanel() override;

    int HandleMessage(UIMessage& message) override;
    void ReleaseTarget() override;
    void RecvNotice_100004E6(std::uint64_t target) override;
    void RecvNotice_1000028C(std::uint64_t) override;
    void RecvNotice_LoginFinished() override { BindPlayer(); }
    void OnPropertyAdded(void*, const PropertyValue&) override { UpdateAction(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { UpdateAction(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { UpdateAction(); }

    void Open(InstanceID target);
    void Step(int step);
    void Act();
    InstanceID CurrentCandidate() const;
    std::size_t GetIndex() const { return m_index; }
    bool IsActionDisabled() const { return m_actionDisabled; }

private:
    void Refill();
    void Show();
    void UpdateAction();
    void FillDetails(UIElement_ListBox& list, const PropertyValue& rows);
    void BindPlayer();
    void SetChildState(UIElementID id, StateID state);

    std::vector<InstanceID> m_candidates;
    std::size_t m_index = 0;
    bool m_actionDisabled = true;
    WorldEntity* m_player = nullptr;
};
