// TimedOfferElement (0x100000EE): one offer of the game's shop: a title with the local date the
// offer ends, a countdown, a quantity chooser with the amounts it gives, the end and start dates,
// and buttons to buy or, in claim mode, to claim. It follows the local player through the entity
// watcher and refreshes on the offer notices and on the player's property 0x10001E6F.
//
// The offer's counts come from the server: with nothing left (used at or above the limit) the
// quantity is 0 and neither buying nor claiming is possible, whatever the slider says. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/controls/GamePanelObserver.h"

// The offer record a notice hands over; its fields are read in this order.
struct TimedOfferRecord {
    bool owned = false;
    std::int32_t secondsToEnd = 0;
    std::int32_t startDelay = 0;
    float countdownLength = 0.0f;
    std::array<std::uint32_t, 3> values{}; // the third is the count a claim needs
    std::uint32_t used = 0;
    std::uint32_t limit = 0;
    bool claimMode = false;
};

// The game scripts behind the offer. The default calls the game's scripts; tests install their
// own.
class TimedOfferScripts {
public:
    virtual ~TimedOfferScripts() = default;
    // The player's count for a claim key; false when the script gives none.
    virtual bool GetClaimCount(std::int32_t claimKey, std::int32_t& count);
    // Whether the game's check lets the offer (its two words) be bought.
    virtual bool CheckOffer(std::uint32_t offerId, std::uint32_t offerSecond);
    // What a claim of that quantity gives.
    virtual std::uint32_t GetClaimAmount(std::uint32_t quantity, const PropertyCollection& offer);
    // Seconds one unit adds to the end time.
    virtual std::uint32_t GetTimeStep(std::uint32_t offerId);
    virtual bool IsFeatureOn(std::int32_t feature);
    virtual void RefreshOffer(std::uint32_t offerId);
    virtual void Purchase(std::uint64_t purchaseIds, std::uint32_t offerId, std::uint32_t offerSecond,
                          std::uint32_t quantity);
    virtual void RequestOfferRefresh(std::uint64_t playerId, std::uint32_t offerId, std::uint32_t offerSecond);
};
// Null restores the default.
void SetTimedOfferScripts(TimedOfferScripts* scripts);
TimedOfferScripts& GetTimedOfferScripts();

class TimedOfferElement : public UIElement_Type14,
                          public ECM_Game51,
                          public ECM_Game07,
                          public ECM_Game08,
                          public ECM_Game04,
                          public EntityWatcher,
                          public GamePanelObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000EE;
    static constexpr UIElementID kQuantityPanel = 0x10003682, kQuantitySlider = 0x10003686, kQuantityText = 0x10003684;
    static constexpr UIElementID kTitle = 0x1000121F, kCountdown = 0x1000375C;
    static constexpr UIElementID kOfferShown = 0x10003785, kClaimShown = 0x100036C7, kOwnedShown = 0x10004009;
    static constexpr UIElementID kActionButton = 0x1000366E, kBlockFrame = 0x10003697, kBuyButton = 0x1000121A;
    static constexpr UIElementID kRecordView = 0x1000121B;
    static constexpr UIElementID kSingleRow = 0x10003699, kSingleAmount = 0x10003683, kAvailableAmount = 0x10003685;
    static constexpr UIElementID kClaimRow = 0x10003671, kClaimAmount = 0x10003673;
    static constexpr UIElementID kEndDate = 0x1000368B, kStartDate = 0x100036C8;
    static constexpr PropertyID kSliderValue = 0x6E0, kSliderMaximum = 0x24B, kSliderStep = 0x2A0;
    static constexpr PropertyID kRefreshFlag = 0x10001E6F, kPlayerOfferHolder = 0x100019C2;
    static constexpr std::uint32_t kAmountTable = 0x10000065, kAmountToken = 0xB481439, kAmountVariable = 0x9638BF9;
    static constexpr std::uint32_t kOfferTable = 0x10000071, kDateVariable = 0x48685;
    static constexpr std::uint32_t kEndDateToken = 0xD617A8C, kStartDateToken = 0x700E13C;
    static constexpr std::uint32_t kTitleToken = 0x137129C, kTitleDateVariable = 0x58E15;
    static constexpr std::uint32_t kClaimLabel = 0xF4D3F1C, kClaimTooltip = 0x7B0DBD4;
    static constexpr std::uint32_t kBuyLabel = 0xB3E10FC, kBuyTooltip = 0x84B28F4, kSoldOutTooltip = 0x139D584;
    static constexpr StateID kUnusedTitleState = 0x10000166;
    static constexpr std::int32_t kStartDateFeature = 206;
    static constexpr std::uint32_t kSliderMoved = 52, kActivated = 53;

    TimedOfferElement(LayoutDesc* layout, const ElementDesc& desc);
    ~TimedOfferElement() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void OnEntityAttached(WorldEntity* entity) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;

    void RecvNotice_10000261(std::int32_t offerId, std::int32_t offerSecond, NoticeObject* record,
                             bool keepOwned) override;
    void RecvNotice_100000F7(Entity* source, std::int32_t) override;
    void RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t) override;
    void RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override;
    void RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*) override;
    void RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t, NoticeObject*) override;

    // What the info and tabbed view windows hand over: the purchase ids (none from the info view)
    // and the offer's two ids, which pick the offer notices whose record this element applies.
    void ShowOffer(std::uint64_t purchaseIds, std::uint32_t offerId, std::uint32_t offerSecond);
    std::uint32_t GetOfferId(int which) const { return m_offerIds[which != 0 ? 1 : 0]; }
    std::uint64_t GetPurchaseIds() const { return m_purchaseIds; }
    void SetForcedReady(bool on) { m_forcedReady = on; }

    void ApplyRecord(const TimedOfferRecord& record, bool keepOwned);
    // 0 while nothing is left; 1 without a slider or in claim mode; else 1 + (left - 1) x slider.
    std::uint32_t GetQuantity() const;
    // The offer's units left; negative when the server reports more used than its limit.
    std::int64_t GetAvailable() const { return static_cast<std::int64_t>(m_limit) - m_used; }
    void RefreshState();
    void RefreshAmounts();
    void RefreshClaimRow();
    void RefreshEndDate();
    void RefreshStartDate();
    void RefreshBuyState();

    std::int32_t GetEndTime() const { return m_endTime; }
    bool IsClaimMode() const { return m_claimMode; }
    bool IsOwned() const { return m_owned; }
    InstanceID GetWatched() const { return m_watched; }

private:
    void OnRefreshFlag(const PropertyValue& value);
    void RefreshOnNotice();
    void Claim();
    void Buy();

    std::uint32_t m_offerIds[2] = {};
    std::array<std::uint32_t, 3> m_values{};
    std::uint32_t m_used = 0;
    std::uint32_t m_limit = 0;
    std::int32_t m_endTime = 0;
    std::int32_t m_startDelay = 0;
    std::uint64_t m_purchaseIds = 0;
    std::uint32_t m_claimKey = 0;
    PropertyCollection m_offer;
    UIElement* m_quantityPanel = nullptr;
    UIElement* m_slider = nullptr;
    UIElement* m_quantityText = nullptr;
    bool m_claimMode = false;
    bool m_forcedReady = false;
    bool m_owned = false;
    InstanceID m_watched = kInvalidEntityInstanceID;
};
