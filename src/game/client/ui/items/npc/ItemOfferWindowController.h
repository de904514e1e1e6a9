// ItemOfferWindowController: the window that shows one offered item: its name and description,
// a button to take the offer (or a link in its place when the item cannot be taken), a
// secondary button, a countdown while the offer runs, a progress line and a try-on button. What
// may be taken, the texts and the countdown come from the scripts; taking closes this window and
// the window 0x10002AE1. Main thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"

class CountdownTextElement;
class WorldEntity;

// The offer a notice hands over: the item, its counts, the state word, two sub-records and a value.
// The offer scripts read the offer as an encounter summary (their record type), which the
// offer's source fills and the window hands them as it came.
struct ItemOfferRecord {
    DID item = InvalidDID;
    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t count = 0;
    std::uint32_t countLimit = 0;
    std::uint32_t state = 0;
    std::array<std::uint32_t, 3> first{};
    std::array<std::uint32_t, 3> second{};
    float value = 0.0f;
    PrivateEncounterSummary encounter;
};

// What the window asks of the scripts about an offer and its item.
class ItemOfferScripts {
public:
    virtual ~ItemOfferScripts() = default;
    virtual bool LinksInsteadOfTaking();                                     // 0x09E7000C
    virtual bool CanTakeItem(DID item, std::uint32_t& link);                  // 0x09E80012
    virtual bool NotTakenText(DID item, StringInfo& out);                     // 0x09E80021
    virtual std::uint32_t TakeObjection(const ItemOfferRecord& offer);        // 0x0A2B000D
    virtual bool ObjectionText(DID item, std::uint32_t objection, StringInfo& out); // 0x0A2B0029
    virtual std::uint32_t SecondaryObjection(const ItemOfferRecord& offer);   // 0x0A2B0014
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);          // 0x010C000F
    virtual float Countdown(const ItemOfferRecord& offer);                    // 0x0A2B0015
    virtual void Take(const ItemOfferRecord& offer);                          // 0x0A2B000A
    virtual void Secondary(const ItemOfferRecord& offer);                     // 0x0A2B0013
    virtual bool ItemName(DID item, StringInfo& out);
    virtual bool Description(WorldEntity* player, DID item, StringInfo& out); // 0x011C0003
    virtual bool Progress(const ItemOfferRecord& offer, std::uint32_t& total, std::uint32_t& done); // 0x0A52000A
    // One of the item's database values; false when the item or the value is missing.
    virtual bool ItemValue(DID item, PropertyID id, PropertyValue& out);
    virtual bool EnumText(std::uint32_t enumeration, std::uint32_t value, StringInfo& out);
    virtual bool ShowsExtra(DID item);                                        // 0x011C000F
    // Whether the item's level row shows it blocked (and offers the try-on).
    virtual bool LevelBlocked(DID item);                                      // 0x011F00DA
    // The player's value the item's required value is held against.
    virtual std::uint32_t PlayerLevel(WorldEntity* player);                   // 0x018500E4
    virtual UIElement* MakeRow(std::uint32_t layoutKey, std::uint32_t elementId);

    static ItemOfferScripts& Get();
    // Null restores the default.
    static void Set(ItemOfferScripts* scripts);
};

class ItemOfferWindowController : public UIMessageHandler,
                                  public ECM_Game06,
                                  public ECM_Game02,
                                  public ECM_Session,
                                  public ECM_Game11,
                                  public ECM_Game106,
                                  public ECM_Game03,
                                  public ECM_Game10 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000C1;
    static constexpr UIElementID kWindow = 0x10002000, kList = 0x10003DE3, kTemplate = 0x10002004,
                                 kDescription = 0x10002010, kNote = 0x100022DD, kLink = 0x10002357,
                                 kSecondary = 0x10002280, kCountdown = 0x1000228A, kCountdownGroup = 0x1000228D,
                                 kName = 0x10002003, kTake = 0x1000200B, kCloseA = 0x10002008, kCloseB = 0x1000200C,
                                 kTryOn = 0x10003DEE;
    static constexpr UIElementID kOtherWindow = 0x10002AE1, kReplacedWindow = 0x1000053A;
    static constexpr UIElementID kLevelRow = 0x10003DE0, kRowList = 0x10002005, kDetailFirst = 0x10002011,
                                 kDetailSecond = 0x10002012, kExtra = 0x1000209B, kNameFit = 0x10003428,
                                 kDescriptionRow = 0x10002009, kProgressRow = 0x100022DA, kKindRowA = 0x100021D9,
                                 kKindRowB = 0x10002A3F, kBody = 0x10002001, kLevelState = 0x10003DD2,
                                 kLevelText = 0x10002F13;
    static constexpr PropertyID kDetailA = 0x10002FFB, kDetailB = 0x10002FFC, kDetailC = 0x10003088,
                                kDetailSingle = 0x10003087, kDetailList = 0x10005CEA, kKindProperty = 0x1000390F,
                                kRequirements = 0x1000120F, kRequiredValue = 0x100000C4, kPlayerRank = 0x10001011;
    static constexpr std::uint32_t kDetailEnumA = 0x100000BC, kDetailEnumB = 0x100000BD, kKindWithRow = 4,
                                   kLevelRowRank = 99;
    static constexpr std::uint32_t kNameFitToken = 0x026B43B0, kNameFitName = 0x084A7282, kNameFitOwn = 0x094418B0;
    // Player properties whose changes re-evaluate the buttons.
    static constexpr PropertyID kWatchedPlayerProperties[5] = {0x10000C6E, 0x100037D4, 0x10003DCA, 0x1D6, 0x10004A69};
    static constexpr std::uint32_t kTextTable = 0x10000081, kTakenToken = 0x09CEC9A0, kTakeToken = 0x0BD9D390,
                                   kSecondaryBlockedToken = 0x087B0140, kSecondaryToken = 0x06301B70,
                                   kProgressTable = 0x10000065, kProgressToken = 0x01ED1E65,
                                   kProgressVariable = 0x007C83B5;
    static constexpr PropertyID kTryOnItem = 0x10005E35, kTryOnPlayer = 0x10005E36;

    explicit ItemOfferWindowController(UIMessageHandlerBase* host);
    ~ItemOfferWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000009A(std::int32_t) override { UpdateTakeButton(); }
    void RecvNotice_10000148(std::int32_t) override { UpdateTakeButton(); }
    void RecvNotice_LoginFinished() override { AttachPlayer(); }
    void RecvNotice_100004F7(std::int32_t) override { ReEvaluate(); }
    void RecvNotice_10000392(Entity*, NoticeObject*) override { ReEvaluate(); }
    void RecvNotice_100003B0(Entity*, std::int32_t) override { ReEvaluate(); }
    void RecvNotice_10000213(Entity*, std::int32_t) override { ReEvaluate(); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { ReEvaluate(); }
    void RecvNotice_100000E0(Entity*) override { ReEvaluate(); }
    void RecvNotice_100001F9(Entity*, std::uint64_t) override { ReEvaluate(); }
    void RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject*) override { ReEvaluate(); }
    void RecvNotice_1000005A(Entity*, std::uint64_t) override { ReEvaluate(); }
    void RecvNotice_100003A7(Entity*, std::int32_t, std::int32_t) override { ReEvaluate(); }
    void RecvNotice_10000210(Entity*, std::int32_t) override { ReEvaluate(); }

    // Shows an offer. No notice of the game's is known to hand one over, so nothing in the client
    // calls this yet; the window stays closed until an offer's source exists.
    void ShowOffer(const ItemOfferRecord& offer);
    void TryOn();

    const ItemOfferRecord& GetOffer() const { return m_offer; }
    bool IsTakeShown() const { return m_takeShown; }
    bool IsTakeEnabled() const { return m_takeEnabled; }
    bool IsCountdownShown() const { return m_countdownShown; }
    bool IsCountdownStarted() const { return m_countdownStarted; }
    bool IsSecondaryEnabled() const { return m_secondaryEnabled; }
    UIElement* GetLevelRow() const { return m_levelRow; }
    UIElement* GetDescriptionRow() const { return m_descriptionRow; }
    // Whether the level row leads the row list now.
    bool IsLevelRowPlaced() const;

private:
    void UpdateTakeOrLink();
    void UpdateTakeButton();
    void UpdateSecondaryButton();
    void UpdateCountdown();
    void UpdateProgressLine();
    void UpdateName();
    void UpdateDescriptionRow();
    void UpdateDetailLines();
    void UpdateExtraElement();
    void UpdateKindRows();
    void UpdateLevelRowPlacement(bool shown);
    void UpdateLevelRow();
    void AttachPlayer();
    // The buttons again, while the window shows.
    void ReEvaluate();

    UIElement* m_window = nullptr;
    UIElement* m_list = nullptr;
    UIElement* m_description = nullptr;
    UIElement* m_note = nullptr;
    UIElement* m_link = nullptr;
    UIElement* m_secondary = nullptr;
    CountdownTextElement* m_countdown = nullptr;
    UIElement* m_countdownGroup = nullptr;
    UIElement* m_name = nullptr;
    UIElement* m_take = nullptr;
    UIElement* m_levelRow = nullptr;
    UIElement* m_rowList = nullptr;
    UIElement* m_detailFirst = nullptr;
    UIElement* m_detailSecond = nullptr;
    UIElement* m_extra = nullptr;
    UIElement* m_descriptionRow = nullptr;
    ItemOfferRecord m_offer;
    bool m_progressShown = false;
    bool m_attached = false;

    class PlayerWatch final : public PropertyObserver {
    public:
        explicit PlayerWatch(ItemOfferWindowController& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue&) override { m_owner.ReEvaluate(); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { m_owner.ReEvaluate(); }
        void OnPropertyRemoved(void*, const PropertyValue&) override { m_owner.ReEvaluate(); }

    private:
        ItemOfferWindowController& m_owner;
    };
    PlayerWatch m_playerWatch{*this};
    bool m_takeShown = true;
    bool m_takeEnabled = false;
    bool m_countdownShown = false;
    bool m_countdownStarted = false;
    bool m_secondaryEnabled = false;
};
