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
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class CountdownTextElement;
class WorldEntity;

// The offer a notice hands over: the item, its counts, the state word, two sub-records and a value.
struct ItemOfferRecord {
    DID item = InvalidDID;
    InstanceID instance = kInvalidEntityInstanceID;
    std::uint32_t count = 0;
    std::uint32_t countLimit = 0;
    std::uint32_t state = 0;
    std::array<std::uint32_t, 3> first{};
    std::array<std::uint32_t, 3> second{};
    float value = 0.0f;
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

    static ItemOfferScripts& Get();
    // Null restores the default.
    static void Set(ItemOfferScripts* scripts);
};

class ItemOfferWindowController : public UIMessageHandler, public ECM_Game06, public ECM_Game02 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000C1;
    static constexpr UIElementID kWindow = 0x10002000, kList = 0x10003DE3, kTemplate = 0x10002004,
                                 kDescription = 0x10002010, kNote = 0x100022DD, kLink = 0x10002357,
                                 kSecondary = 0x10002280, kCountdown = 0x1000228A, kCountdownGroup = 0x1000228D,
                                 kName = 0x10002003, kTake = 0x1000200B, kCloseA = 0x10002008, kCloseB = 0x1000200C,
                                 kTryOn = 0x10003DEE;
    static constexpr UIElementID kOtherWindow = 0x10002AE1, kReplacedWindow = 0x1000053A;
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

    void ShowOffer(const ItemOfferRecord& offer);
    void TryOn();

    const ItemOfferRecord& GetOffer() const { return m_offer; }
    bool IsTakeShown() const { return m_takeShown; }
    bool IsTakeEnabled() const { return m_takeEnabled; }
    bool IsCountdownShown() const { return m_countdownShown; }
    bool IsCountdownStarted() const { return m_countdownStarted; }
    bool IsSecondaryEnabled() const { return m_secondaryEnabled; }

private:
    void UpdateTakeOrLink();
    void UpdateTakeButton();
    void UpdateSecondaryButton();
    void UpdateCountdown();
    void UpdateProgressLine();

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
    ItemOfferRecord m_offer;
    bool m_takeShown = true;
    bool m_takeEnabled = false;
    bool m_countdownShown = false;
    bool m_countdownStarted = false;
    bool m_secondaryEnabled = false;
};
