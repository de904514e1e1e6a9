// QuantityPromptController: the small window in which the player chooses how many units of a
// stackable item to acquire from an NPC. Any part of the game UI opens it with notice 0x10000336
// (request id, item, NPC, maximum); confirming answers with 0x10000335 carrying the same request
// id and the quantity, and 0x10000337 with the id withdraws the request. The edit box takes
// digits only, the quantity always stays within 1 and the maximum, and OK is disabled while the
// wallet is below the cost the scripts give or the box is empty. The last confirmed quantity is
// offered again for the same NPC. One instance lives under the in-game root; Get() names it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class ItemSlotElement;
class RecordViewElement;
class UIElement_Text;

class QuantityPromptController : public UIMessageHandler,
                                 public ECM_Session,
                                 public ECM_Game06,
                                 public ECM_Game07,
                                 public ECM_Game15 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000BA;
    static constexpr UIElementID kWindow = 0x10001E96, kOk = 0x10001EA3, kCancel = 0x10001EA4, kItem = 0x10001EA7,
                                 kEdit = 0x10001EA0, kCost = 0x1000012E, kMaximum = 0x10001E97, kHalf = 0x10001E98,
                                 kOne = 0x10001E99, kLess = 0x10001E9C, kMore = 0x10001E9D;
    static constexpr std::uint32_t kConfirmKey = 162;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18;

    explicit QuantityPromptController(UIMessageHandlerBase* host);
    ~QuantityPromptController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100000F7(Entity*, std::int32_t) override;
    void RecvNotice_10000336(std::uint32_t request, std::uint32_t item, std::uint32_t npcLow, std::uint32_t npcHigh,
                             std::uint32_t maximum) override;
    void RecvNotice_10000337(std::uint32_t request) override;

    void Open(std::uint32_t request, DID item, InstanceID npc, std::uint32_t maximum);
    void SetQuantity(std::uint32_t quantity);
    void Confirm();
    void Close();
    // The text the player typed (the edit box's, or the one given here without a box).
    void TypeText(const RefWString& text);

    static QuantityPromptController* Get();

    UIElement* GetWindow() const { return m_window; }
    std::uint32_t GetRequest() const { return m_request; }
    DID GetItem() const { return m_item; }
    std::uint32_t GetMaximum() const { return m_maximum; }
    InstanceID GetNpc() const { return m_npc; }
    std::uint32_t GetQuantity() const { return m_quantity; }
    std::uint32_t GetCost() const { return m_cost; }
    const RefWString& GetText() const { return m_text; }
    bool IsOkEnabled() const { return m_okEnabled; }
    std::uint32_t GetRememberedQuantity() const { return m_remembered; }

private:
    void UpdateCost(std::uint32_t quantity);
    void UpdateOk();
    void ReadEditText();
    void ShowText(const RefWString& text);

    UIElement* m_window = nullptr;
    UIElement* m_ok = nullptr;
    ItemSlotElement* m_slot = nullptr;
    UIElement_Text* m_edit = nullptr;
    RecordViewElement* m_costView = nullptr;
    DID m_item = InvalidDID;
    std::uint32_t m_maximum = 0;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::uint32_t m_request = 0;
    std::uint32_t m_remembered = 0;
    InstanceID m_rememberedNpc = kInvalidEntityInstanceID;
    std::uint32_t m_quantity = 0;
    std::uint32_t m_cost = 0;
    RefWString m_text;
    bool m_okEnabled = false;
};
