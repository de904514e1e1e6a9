// ScoreboardPanel: the alternate play-mode root's scoreboard (layout 0x100000DF, window
// 0x10002EF0). Its stat table is fed by a ScoreboardSource from the local player's change
// notices; it follows the state record the player's notices report: state 3 shows the result
// indicator (won, lost, or undecided for key 0), enables the action button and pops the panel
// up when entered while it is hidden; a countdown shows the end time another notice delivers;
// the reset and close notices clear the rows and the record. Without the table there is no
// source and change notices are ignored. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class ScoreboardSource;
class WorldEntity;

class ScoreboardPanel : public GameUIPanel, public ECM_Session, public ECM_Game27, public ECM_Game10 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000DF, kTableClass = 0x100001ED, kCountdownClass = 0x100000AC;
    static constexpr UIElementID kRoot = 0x10002EF0, kTable = 0x100032E4, kIndicator = 0x10002EF4,
                                 kCountdown = 0x10002F02, kClose = 0x10002EF5, kAction = 0x10002EF8;
    static constexpr std::uint32_t kResultState = 3;
    static constexpr StateID kNoResult = 0, kWon = 0x100002BF, kLost = 0x100002C0, kUndecided = 0x100002C1;
    static constexpr PropertyID kHideCountdown = 0x381;

    // What the panel asks of the scripts: the local player's own key (0x01C20107) and the
    // action (0x011C0017). Replaceable for tests; null puts the default back.
    struct Scripts {
        std::uint32_t (*playerKey)(const WorldEntity* player) = nullptr;
        void (*action)() = nullptr;
    };
    static void SetScripts(const Scripts* scripts);
    // Whether the game scripts answer (nothing else was set).
    static bool HasBuiltInScripts();

    explicit ScoreboardPanel(UIMessageHandlerBase* host);
    ~ScoreboardPanel() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000045F(Entity*, NoticePropertyList* changes) override;
    void RecvNotice_10000441(Entity*, NoticeRecord* record) override;
    void RecvNotice_10000210(Entity*, std::int32_t) override;
    void RecvNotice_10000125(Entity*) override;
    void RecvNotice_100001F6(Entity*, float endTime) override;

    void OnStateRecord(const GameRecord3346& record);
    void Refresh();
    const GameRecord3346& GetStateRecord() const { return m_stateRecord; }
    ScoreboardSource* GetSource() const { return m_source; }
    // The indicator's look for a state record and the player's own key.
    static StateID IndicatorState(const GameRecord3346& record, std::uint32_t playerKey);

private:
    void CreateSource();
    void SubscribePlayer();
    void ResetRecord();

    GameRecord3346 m_stateRecord;
    ScoreboardSource* m_source = nullptr;
    bool m_waiting = false;
};
