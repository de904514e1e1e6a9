/*
 * Keeps a score table and a result display in step with the local player's notices. Row changes go
 * straight to the source behind the table, while state records are copied into m_stateRecord, from
 * which Refresh derives the indicator, the countdown's visibility and the action button. The panel
 * opens by itself when a record enters the result state. Script calls go through a replaceable
 * table of functions shared by all panels.
 */
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/stats/UIElement_StatTable.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/hud/controllers/ScoreboardSource.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

std::uint32_t ScriptPlayerKey(const WorldEntity* player)
{
    return player != nullptr ? InvokeScript_01C2_0107(player) : 0;
}

void ScriptAction()
{
    InvokeScript_011C_0017();
}

const ScoreboardPanel::Scripts kDefaultScripts{&ScriptPlayerKey, &ScriptAction};
// Never null itself, though an installed table may hold null functions, so each function is tested
// before its call.
const ScoreboardPanel::Scripts* g_scripts = &kDefaultScripts;

} // namespace

bool ScoreboardPanel::HasBuiltInScripts() { return g_scripts == &kDefaultScripts; }

// Keeps the pointer without copying the table, so the caller's table must outlive its use here.
// Null restores the built-in one.
void ScoreboardPanel::SetScripts(const Scripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &kDefaultScripts;
}

ScoreboardPanel::ScoreboardPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kRoot, 0)
{
    ResetRecord();
    if (GetElement() != nullptr) CreateSource();
    if (GetLocalPlayerEntity() != nullptr)
        SubscribePlayer();
    else
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScoreboardPanel: %s\n",
                     m_source != nullptr ? (m_source->IsReady() ? "table with its columns" : "table without columns")
                                         : "no table");
}

ScoreboardPanel::~ScoreboardPanel()
{
    // Gives up the panel's hold on the source with Release, not delete, and clears the pointer
    // before the notices are detached.
    if (m_source != nullptr) m_source->Release();
    m_source = nullptr;
    DetachAll();
}

void ScoreboardPanel::ResetRecord()
{
    m_stateRecord = GameRecord3346();
    m_stateRecord.word1 = 0;
    m_stateRecord.word2 = 0;
    m_stateRecord.time1 = -1.0;
    m_stateRecord.time2 = -1.0;
}

// Leaves m_source null when the window has no table of the right class; the notice handlers test
// for that. Populate runs before SetSource, so the table receives a source that is already set up.
void ScoreboardPanel::CreateSource()
{
    UIElement* found = GameUIPanelServices::Get().FindChildElement(GetElement(), kTable);
    auto* table = found != nullptr ? dynamic_cast<UIElement_StatTable*>(found->IsA(kTableClass)) : nullptr;
    if (table == nullptr) return;
    m_source = new ScoreboardSource();
    m_source->Populate();
    table->SetSource(m_source);
}

void ScoreboardPanel::RecvNotice_LoginFinished()
{
    SubscribePlayer();
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
}

void ScoreboardPanel::SubscribePlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    // Bound to the player's entity, so the same notices about other entities do not reach this
    // panel.
    for (std::uint32_t id :
         {ECM_Game10::kId_10000441, ECM_Game10::kId_10000210, ECM_Game10::kId_10000125, ECM_Game10::kId_100001F6})
        ECM_Game10::SubscribeToSource(source, id, this);
    ECM_Game27::SubscribeToSource(source, ECM_Game27::kId_1000045F, this);
}

int ScoreboardPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kClickMessage && message.targetId == kClose) SetState(false);
    // The same condition enables the button in Refresh; testing it again here ignores a click
    // outside the result state.
    if (message.type == kClickMessage && message.targetId == kAction && m_stateRecord.word1 == kResultState &&
        g_scripts->action != nullptr)
        g_scripts->action();
    return GameUIPanel::HandleMessage(message);
}

void ScoreboardPanel::RecvNotice_1000045F(Entity*, NoticePropertyList* changes)
{
    if (m_source == nullptr || changes == nullptr) return;
    m_source->ApplyChanges(*changes);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScoreboardPanel: %u row changes, %zu rows\n",
                     static_cast<unsigned>(changes->entries.Count()), m_source->RowCount());
}

void ScoreboardPanel::RecvNotice_10000441(Entity*, NoticeRecord* record)
{
    // The cast relies on this notice carrying a GameRecord3346; nothing here checks the record's
    // type.
    if (record != nullptr) OnStateRecord(*reinterpret_cast<const GameRecord3346*>(record));
}

void ScoreboardPanel::OnStateRecord(const GameRecord3346& record)
{
    // Has to be worked out before the stored record is overwritten, or the two states would always
    // be equal. A second record in the result state gives false, so a panel the player has closed
    // is not opened again by it.
    const bool entering = record.word1 == kResultState && record.word1 != m_stateRecord.word1;
    m_stateRecord.word1 = record.word1;
    m_stateRecord.word2 = record.word2;
    m_stateRecord.time1 = record.time1;
    m_stateRecord.time2 = record.time2;
    // Brings the elements up to date before the panel can be shown.
    Refresh();
    if (!IsShown() && entering) {
        SetState(true);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ScoreboardPanel: shown on entering state %u\n",
                         static_cast<unsigned>(record.word1));
    }
}

// Empties the data but leaves an open panel open, unlike RecvNotice_10000125, which closes it
// first.
void ScoreboardPanel::RecvNotice_10000210(Entity*, std::int32_t)
{
    ResetRecord();
    if (m_source != nullptr) m_source->Clear();
    Refresh();
}

void ScoreboardPanel::RecvNotice_10000125(Entity*)
{
    if (IsShown()) SetState(false);
    ResetRecord();
    if (m_source != nullptr) m_source->Clear();
    Refresh();
}

// Shows the countdown for any value but starts it just for one above 0: 30 is set and started,
// while 0 is set and stands still.
void ScoreboardPanel::RecvNotice_100001F6(Entity*, float endTime)
{
    UIElement* found = GameUIPanelServices::Get().FindChildElement(GetElement(), kCountdown);
    auto* countdown = found != nullptr ? dynamic_cast<CountdownTextElement*>(found->IsA(kCountdownClass)) : nullptr;
    if (countdown == nullptr) return;
    countdown->Reset();
    countdown->SetVisible(true);
    countdown->SetDuration(endTime);
    if (endTime > 0.0f) countdown->Start(CountdownTextElement::kNow);
}

// The zero test comes before the comparison, so a player key of 0 cannot match an undecided
// record. With word2 at 42, key 42 gives kWon and key 7 gives kLost.
StateID ScoreboardPanel::IndicatorState(const GameRecord3346& record, std::uint32_t playerKey)
{
    if (record.word1 != kResultState) return kNoResult;
    if (record.word2 == 0) return kUndecided;
    return record.word2 == playerKey ? kWon : kLost;
}

void ScoreboardPanel::Refresh()
{
    WorldEntity* player = GetLocalPlayerEntity();
    UIElement* root = GetElement();
    if (player == nullptr || root == nullptr) return;
    if (UIElement* found = GameUIPanelServices::Get().FindChildElement(root, kIndicator))
        if (UIElement* indicator = found->IsA(16)) {
            const std::uint32_t key =
                m_stateRecord.word1 == kResultState && m_stateRecord.word2 != 0 && g_scripts->playerKey != nullptr
                    ? g_scripts->playerKey(player)
                    : 0;
            indicator->SetState(IndicatorState(m_stateRecord, key));
        }
    // Outside the result state the countdown is hidden through its own property and the action
    // button is disabled.
    if (m_stateRecord.word1 != kResultState)
        if (UIElement* found = GameUIPanelServices::Get().FindChildElement(root, kCountdown))
            if (UIElement* countdown = found->IsA(kCountdownClass)) countdown->SetBoolProperty(kHideCountdown, true);
    SetChildElementDisabled(root, kAction, m_stateRecord.word1 != kResultState);
}
