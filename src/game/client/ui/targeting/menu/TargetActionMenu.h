// The small in-game menu of what the player can do with the entity it is aimed at. A request
// (the player's notice naming an entity) is opened at the next frame update, so several requests
// in one frame open the last; the rows come from the entries of the menu's layout data. No row:
// the game is told and the menu closes unseen. One row: it runs at once. Several: the menu shows
// with the target's name as title until a row runs, the close button, the range notice or the
// game's close notice.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/targeting/menu/TargetActionEntry.h"

class TargetActionMenu final : public UIMessageHandler,
                               public ECM_Session,
                               public ECM_Game02,
                               public ECM_Game06,
                               public ECM_Game11,
                               public ECM_Game70 {
public:
    static constexpr std::uint32_t kLayout = 0x1000006E;
    static constexpr UIElementID kRoot = 0x100004B4, kContainer = 0x100004B9, kMainList = 0x100004BA,
                                 kTitle = 0x100004B7, kCloseButton = 0x100004B8, kDescriptionRow = 0x100004CA,
                                 kGroupList = 0x100004BF, kGroupHeader = 0x10000E2D;
    static constexpr PropertyID kDefinitions = 0x10003B75, kDescription = 0x10000450, kName = 0x354,
                                kShowScript = 0x10000271;
    static constexpr std::uint32_t kOpenUpdate = 7;

    explicit TargetActionMenu(UIMessageHandlerBase* host);
    ~TargetActionMenu() override;
    TargetActionMenu(const TargetActionMenu&) = delete;
    TargetActionMenu& operator=(const TargetActionMenu&) = delete;

    void LoadEntries();
    void Open(InstanceID target);
    void Close();
    void CloseQuiet();
    // Runs the entry of the row's type (the first one) and closes without the closing script.
    void RunRow(const TargetActionRow& row);
    void RunTargetScript(PropertyID scriptProperty);
    // The player chose the shown row of this index (the view's activation), or the close button.
    void ChooseRow(std::size_t index);
    void PressClose() { Close(); }
    // The range watch reported the entity out of interaction range.
    void OnOutOfRange(InstanceID entity);

    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000009B(Entity* source, std::uint64_t target) override;
    void RecvNotice_10000213(Entity* source, std::int32_t value) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000453() override;

    // What entries use while adding rows.
    void AddRow(TargetActionRow row);
    // A finished sub-list: its rows, each counted, added with the sub-list's header and list.
    void AddSubList(std::uint32_t list, std::uint32_t header, std::vector<TargetActionRow> rows);
    InstanceID GetTarget() const { return m_target; }
    InstanceID GetPendingTarget() const { return m_pendingTarget; }
    PropertyCollection& GetArguments() { return m_arguments; }
    std::uint32_t GetRowCount() const { return m_rowCount; }
    const std::vector<TargetActionRow>& GetRows() const { return m_rows; }
    std::uint32_t& SubListRowCount() { return m_subListRowCount; }
    bool& NoAutoRun() { return m_noAutoRun; }
    std::size_t GetEntryCount() const { return m_entries.size(); }
    bool IsOpen() const { return m_target != kInvalidEntityInstanceID; }
    bool IsShownNow() const { return m_hasMenu && GetShownByte(); }

private:
    void SubscribeToPlayer();

    PropertyCollection m_arguments;
    std::uint32_t m_subListRowCount = 0;
    bool m_noAutoRun = false;
    std::vector<std::unique_ptr<TargetActionEntry>> m_entries;
    bool m_hasMenu = false;
    InstanceID m_pendingTarget = kInvalidEntityInstanceID;
    InstanceID m_target = kInvalidEntityInstanceID;
    InstanceID m_subscribedPlayer = kInvalidEntityInstanceID;
    std::uint32_t m_rowCount = 0;
    std::vector<TargetActionRow> m_rows; // the rows of the opening; the last is the last created
};
