// gmItemOfferHandler: the window of an item a world object offers the player. The target notice
// (0x100003C5) opens it only for records of kind 3: it watches the object's range, names the
// record's owner (the player's own offer, the player's group's, or someone else's) and shows
// whether the item can be bought and at which price. A second notice for the same record
// refreshes it. Buying asks the player first; inspecting hands the record to the item viewer.
// Every close tells the scripts.
#pragma once

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class gmItemOfferHandler : public ScriptPanelHandler, public ECM_Game25, public ECM_Client {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000BF, kOpenKind = 3;
    static constexpr UIElementID kRoot = 0x10003619, kBuyView = 0x10003620, kRecordText = 0x100039C3,
                                 kOwnerMarker = 0x10003621, kOwnerText = 0x10003627, kPriceView = 0x100036F5,
                                 kPriceText = 0x100039BC, kCloseButton = 0x1000361E, kBuyButton = 0x100039BB,
                                 kInspectButton = 0x100039BD;
    static constexpr PropertyID kPlayerOwnObject = 0x100038A6, kPlayerGroupObject = 0x10000012,
                                kPlayerHeldObject = 0x10001AE5;
    static constexpr std::uint32_t kOwnerTable = 0x10000071, kOwnToken = 0x9C4D2AC, kOtherToken = 0x75688AC,
                                   kGroupToken = 0xEFE5B8C;
    static constexpr std::uint32_t kOwnerMarkerKind = 8;
    static constexpr std::uint32_t kOfferTable = 0x10000065, kRecordToken = 0xB481439, kPriceShortToken = 0xB497A0,
                                   kPriceMetToken = 0xAF2C720;
    static constexpr std::uint32_t kRecordCountVariable = 0x9638BF9, kMoneyVariable = 0x4624A34;
    static constexpr std::uint32_t kRecordCountKind = 17;
    static constexpr StateID kPriceMetState = 11, kPriceShortState = 18;

    explicit gmItemOfferHandler(UIMessageHandlerBase* host);
    ~gmItemOfferHandler() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100003C5(std::uint64_t object, NoticeObject* record) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    const EntityTarget& GetRecord() const { return m_record; }
    bool IsOwnerFlagSet() const { return m_owner; }
    std::uint32_t GetOwnerToken() const { return m_ownerToken; }
    bool (*readConfirmed)(std::uint32_t request, std::uint32_t answer) = nullptr;

    // What the window asks the scripts; the default calls them, tests install their own.
    class Scripts {
    public:
        virtual ~Scripts() = default;
        virtual bool OwnOfferKept(); // 0x07A600A2
        virtual bool CanBuy(const EntityTarget& record);                 // 0x0A020013
        virtual bool Price(const EntityTarget& record, std::int32_t& p); // 0x0A020014
        virtual void Buy(const EntityTarget& record);                    // 0x0A020015
        virtual void Closed();                                           // 0x0A020025
        virtual std::uint32_t Count(const EntityTarget& record);         // 0x0A020028
        // The count the record's line names, from its properties (0x0C0C000A, kind 17).
        virtual bool RecordCount(const PropertyCollection& record, std::int32_t& count);
        virtual StringInfo MoneyText(std::int32_t amount); // 0x01940005
        // Whether the price can be paid now. The game's buy call doubles as this check, but calling
        // it on every refresh would buy the item; the can-buy answer says the same without doing it.
        virtual bool PriceMet(const EntityTarget& record) { return CanBuy(record); }
    };
    static void SetScripts(Scripts* scripts);
    // Whether the game scripts answer (nothing else was set).
    static bool HasBuiltInScripts();

protected:
    void OnClose() override;

private:
    void ShowOwner();
    void Refresh();
    void AskBuy();
    void Inspect();

    EntityTarget m_record;
    InstanceID m_object = kInvalidEntityInstanceID;
    bool m_owner = false;
    std::uint32_t m_ownerToken = 0;
    // The price the window shows, named again by the buy question.
    StringInfo m_money;
    GameDialogSlot m_buy;
};
