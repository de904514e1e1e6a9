// The roster's question panel: the game asks the local player a yes-or-no question about its
// organisation with notice 0x10000163 (two texts) on the player; the panel opens with the two
// texts, the confirm button answers yes (script 0x016C0012), the dismiss and close buttons
// answer no (script 0x016C0013 with 0). Notice 0x10000006 withdraws the question without an
// answer. The panel listens on the local player while one exists.
#pragma once

#include <cstdint>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class RosterPromptPanel final : public GameUIPanel, public EntityWatcher, public ECM_Game49 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000010A;
    static constexpr UIElementID kRoot = 0x10003C96, kCloseButton = 0x10003C98, kConfirmButton = 0x10003C9C,
                                 kDismissButton = 0x10003C9D, kFirstText = 0x10003CA1, kSecondText = 0x10003CA0,
                                 kStyledElement = 0x10003C9B;
    static constexpr StateID kAlternateLook = 0x100003B3;

    explicit RosterPromptPanel(UIMessageHandlerBase* host);
    ~RosterPromptPanel() override;

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void RecvNotice_10000163(Entity*, NoticeObject* first, NoticeObject* second) override;
    void RecvNotice_10000006(Entity*) override { SetState(false); }
    int HandleMessage(UIMessage& message) override;
    // The dismiss and close buttons: closed, and the question declined.
    void Hide() override;

    // The questions answered and declined (the program's report).
    std::uint32_t GetAnswerCount() const { return m_answers; }

private:
    Entity* m_source = nullptr;
    std::uint32_t m_answers = 0;
};
