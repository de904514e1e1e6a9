// gmItemRollWindow: the result of an item roll, shown as a strip of the candidate items in random
// order with the real result in the middle, shuffled with a slowing period until the spin's
// duration has passed; then every row takes its rarity's state, the rows play their closing
// animation and the follow-up buttons open. One window serves one source (the manager keeps
// them). A spin whose period, period factor or duration is not a positive finite number stops
// at once. The acknowledgement script runs once per shown roll. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"
#include "game/client/ui/blocks/base/UIElementAnimator.h"
#include "game/client/ui/blocks/services/TradeRoleIds.h"

class ItemRollManager;
class ItemSlotElement;
class UIElement_ListBox;

using ItemRollEntry = RollCandidate;

class gmItemRollWindow : public GameUIPanel, public ECM_Physics, public ElementAnimationListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000F7, kSpinUpdate = 7, kFinishAnimation = 7;
    static constexpr UIElementID kWindow = 0x1000358B, kRowList = 0x1000358F, kChooseFrame = 0x1000369A;
    static constexpr UIElementID kMainRow = 0x1000365C, kRow = 0x10003590, kRowSlot = 0x10003595;
    static constexpr UIElementID kCloseButton = 0x1000359C;
    static constexpr UIElementID kGroupA[3] = {0x1000368C, 0x1000368D, 0x10003693};
    static constexpr UIElementID kGroupB[3] = {0x1000368E, 0x1000368F, 0x10003695};
    static constexpr PropertyID kPeriod = 0x100055D7, kPeriodFactor = 0x100055D5, kDuration = 0x100055D6;
    static constexpr PropertyID kButtonData = 0x10005672;
    static constexpr std::uint32_t kMissingRarityState = 0x10000356;
    static constexpr std::uint32_t kTextTable = 0x100000A7, kSpinningReason = 0x8704AE0, kNoStockReason = 0x938B0D0;
    static constexpr std::uint32_t kCountTokenA = 0xD43263C, kCountTokenB = 0x4D7F844, kCountVariable = 0x48484;

    gmItemRollWindow(UIMessageHandlerBase* host, ItemRollManager& manager);
    ~gmItemRollWindow() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void Show(std::uint32_t kind, InstanceID source, DID rollId, const ItemRollEntry& result, InstanceID resultItem,
              const std::vector<ItemRollEntry>& entries);
    void Close();
    void MoveTo(std::int32_t x, std::int32_t y);
    void SetSequence(std::uint32_t sequence) { m_sequence = sequence; }
    void Reset();
    void Finish();
    void FillRows(InstanceID resultItem);
    void SetSource(InstanceID id);
    void UpdateButtons();
    void StopAnimations();
    void StartSpin(double now);
    void Advance(double dt);
    void Stop();

    void RecvNotice_0000001F(Entity* entity, std::uint32_t flag) override;
    void OnAnimationFinished(ElementAnimationSet&) override { Finish(); }

    std::uint32_t GetSequence() const { return m_sequence; }
    InstanceID GetSource() const { return m_source; }
    const std::vector<ItemRollEntry>& GetRows() const { return m_rows; }
    UIElement_ListBox* GetRowList() const { return m_rowList; }
    ItemSlotElement* GetResultSlot() const { return m_resultSlot; }
    bool IsSpinning() const { return m_spinning; }
    bool IsAcknowledged() const { return m_acknowledged; }
    double GetPeriod() const { return m_period; }
    double GetElapsed() const { return m_elapsed; }

private:
    UIElement* CreateRow(UIElementID rowLayoutId, const ItemRollEntry& item, InstanceID itemId);
    std::uint32_t RarityState(std::uint32_t rarity) const;
    void ClearRows();
    void Acknowledge();
    void UpdateGroup(const UIElementID (&group)[3], std::uint32_t token, std::int32_t limit);
    void Watch(InstanceID id);
    void Unwatch(InstanceID id);

    ItemRollManager& m_manager;
    UIElement_ListBox* m_rowList = nullptr;
    InstanceID m_source = kInvalidEntityInstanceID;
    DID m_rollId = 0;
    DID m_resultDID = 0;
    InstanceID m_resultItem = kInvalidEntityInstanceID;
    std::uint32_t m_resultQuantity = 0;
    ItemSlotElement* m_resultSlot = nullptr;
    bool m_acknowledged = true;
    UIElement* m_chooseFrame = nullptr;
    std::vector<ItemRollEntry> m_rows;
    double m_spinStart = 0, m_accumulated = 0, m_period = 0, m_periodFactor = 0, m_duration = 0, m_elapsed = 0;
    double m_lastUpdate = 0;
    std::uint32_t m_sequence = 0;
    bool m_spinning = false;
};
