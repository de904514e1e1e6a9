// ItemDropAction: guards the game screen's item drop element (0x10000591). Only an item slot that
// holds one of the player's own items may be dropped there; the item is checked, a stack first
// asks how many (through the quantity dialogs), the player confirms, and on yes the game's drop
// script runs. Refusals the player caused play the deny sound. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class StringInfo;
class UIElement;
class WorldEntity;

// The game scripts and data the drop action asks; the default calls them, tests install their own.
class ItemDropScripts {
public:
    virtual ~ItemDropScripts() = default;
    virtual std::uint32_t OwnQuantity(WorldEntity* item);                           // 0x01D6000F
    virtual StringInfo QuantityName(WorldEntity* item, std::uint32_t quantity);     // 0x01D60033
    virtual bool IsLinkKind(std::uint32_t linked);                                  // 0x011F0012 == 0x10000000
    virtual bool LinkedText(std::uint32_t linked, StringInfo& out);                 // its object's 0x10001428
    virtual void ReportRefusal(std::uint32_t reason);                               // 0x010C0001
    virtual bool Drop(WorldEntity* player, InstanceID item, std::uint32_t quantity); // 0x0AF40004
    virtual void FollowLink(std::uint32_t linked);                                  // 0x011F0001 (linked, 0)
    virtual void PlaySound(DID sound);

    static ItemDropScripts& Get();
    // Null restores the default.
    static void Set(ItemDropScripts* scripts);
};

class ItemDropAction : public UIMessageHandler,
                       public ECM_Client,
                       public ECM_Game97,
                       public ECM_Game06,
                       public ECM_Game102,
                       public ECM_Game15 {
public:
    static constexpr UIElementID kDropElement = 0x10000591;
    // Of the dragged slot.
    static constexpr PropertyID kSlotKind = 0x10000320, kSlotOwner = 0x10000D1D, kSlotItem = 0x100013BF;
    static constexpr std::uint32_t kItemSlotKind = 2;
    // Of the item.
    static constexpr PropertyID kItemFlags = 0x34E, kItemKept = 0x10001222, kItemLinked = 0x10001211,
                                kItemLink = 0x10001426, kItemAltText = 0x1000389D;
    static constexpr std::uint32_t kUndroppableBit = 0x20000000, kBlockedReason = 0x100002E6;
    // The dialog.
    static constexpr PropertyID kDialogKind = 0x517, kDialogText = 0x472, kDialogFlag = 0x11C, kDialogLinkKind = 0x11B;
    static constexpr std::uint32_t kYesNoDialog = 2, kLinkDialogKind = 0x10001CF2, kTextTable = 0x10000063;
    static constexpr std::uint32_t kLinkedToken = 0x078D0C15, kAltToken = 0x0181BA15, kPlainToken = 0x03442785;
    static constexpr std::uint32_t kNameVariable = 0x08A222F5, kLinkVariable = 0x0A897485;
    static constexpr std::uint32_t kDenySoundMap = 4, kDenySoundKey = 0x10000055;

    explicit ItemDropAction(UIMessageHandlerBase* host);
    ~ItemDropAction() override;

    int HandleMessage(UIMessage& message) override;
    // The drop element's test: an item slot holding an item of a valid owner.
    static bool AcceptsItemDrop(const void* dragged, const UIElement& target);

    void OnItemDropped(const UIElement& element);
    void AskConfirmation(std::uint32_t quantity);

    InstanceID GetItem() const { return m_item; }
    std::uint32_t GetQuantity() const { return m_quantity; }
    std::uint32_t GetQuantityRequest() const { return m_quantityRequest; }
    std::uint32_t GetRequest() const { return m_dialog.GetRequest(); }
    bool IsBlocked() const { return m_blockedA || m_blockedB; }
    bool IsGuarding() const { return m_guarding; }
    void SetDenySound(DID sound) { m_denySound = sound; }

    // Notices.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_1000006B() override;
    void RecvNotice_100000BE() override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    void RecvNotice_1000000E(std::uint64_t) override;
    void RecvNotice_100000C1() override;
    void RecvNotice_100001F2(std::uint32_t token, std::uint64_t item, std::uint32_t quantity) override;

private:
    void ShowConfirmation(WorldEntity* item, const StringInfo& name, std::uint32_t linked);
    void CancelQuantityRequest();
    void PlayDenySound();

    InstanceID m_item = kInvalidEntityInstanceID;
    std::uint32_t m_quantity = 0;
    std::uint32_t m_quantityRequest = 0;
    GameDialogSlot m_dialog;
    bool m_blockedA = false, m_blockedB = false;
    bool m_guarding = false;
    DID m_denySound = InvalidDID;
};
