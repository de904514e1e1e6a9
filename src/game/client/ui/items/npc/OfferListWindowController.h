// OfferListWindowController: the window in which an NPC presents its offers (notice 0x10000165),
// each an offer DataID that grants a result DataID, grouped under one header per category,
// searchable by text (headers always stay), with two action buttons. All offer data come from
// the scripts; the window decides which offers get rows, how they are marked, which reasons
// disable the actions and when the list is rebuilt. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/state/scripts/TriggerClient.h"

class UIElement_TreeView;
class WorldEntity;

// What the window asks of the scripts about the NPC's offers.
class OfferListScripts {
public:
    // The queries are virtual but not pure, so a replacement overrides just the answers it wants
    // to change and inherits the rest.
    virtual ~OfferListScripts() = default;
    // The bool and the filled vector are separate results: a true answer with an empty vector is
    // possible, so both have to be considered.
    virtual bool Offers(InstanceID npc, std::vector<DID>& out);                          // 0x01CC0001
    virtual bool Available(InstanceID npc, DID offer);                                   // 0x01CC0026
    virtual bool Learnable(DID offer);                                                   // 0x01CC0006
    // The player properties the result's state depends on.
    virtual bool ResultProperties(DID result, std::vector<PropertyID>& out);             // 0x0127003C
    // Fills the record type that Offer::record holds, so an entry can receive its record in place.
    virtual bool Record(InstanceID npc, DID offer, ScriptRecord3680& out);               // 0x01CC0003
    virtual std::uint32_t Level(WorldEntity* player);                                    // 0x018500E4
    virtual bool OfferedNow(InstanceID npc, DID offer);                                  // 0x01CC0007
    virtual bool OfferedHere(InstanceID npc, DID offer);                                 // 0x01CC0008
    virtual bool ResultReady(DID result);                                                // 0x01CC001B
    // Asks about the offer DID, while Acquire and AcquireWithPayment take the result DID. Both are
    // plain DIDs, so the compiler won't notice when one is passed for the other.
    virtual bool MayAcquire(InstanceID npc, DID offer, std::int32_t flag);               // 0x01CC0005
    virtual void Acquire(WorldEntity* player, InstanceID npc, DID result, std::int32_t flag); // 0x01CC0004
    virtual void AcquireWithPayment(WorldEntity* player, InstanceID npc, DID result);    // 0x01CC0028
    virtual bool PaymentSuspended(WorldEntity* player);                                  // 0x07B90011
    virtual bool KindBlocked(std::uint32_t kind);                                        // 0x0C0C000C
    // The only member that hands back a UI element, so replacing the scripts also replaces how
    // rows are made.
    virtual UIElement* MakeRow(std::uint32_t layoutKey, std::uint32_t elementId);
    virtual bool ReasonText(std::uint32_t reason, StringInfo& out);                      // 0x010C000F
    virtual std::uint32_t KindValue(std::uint32_t kind);                                 // 0x0C0C000A
    // The value whose 0x100003C2 notices refresh the buttons, and the world properties watched.
    virtual bool WatchedValue(std::int32_t& out);                                        // 0x0C0C000D
    virtual std::uint32_t WatchedWorldProperty();                                        // 0x0BD60011
    virtual bool WatchedKindProperty(std::int32_t& out);                                 // 0x0C0C000F

    // Returns a reference, so callers have no null case to handle; which object answers can change
    // between calls through Set, so the reference is better fetched anew than kept.
    static OfferListScripts& Get();
    // Null restores the default.
    static void Set(OfferListScripts* scripts);
};

// Joins two kinds of input: element messages come through UIMessageHandler, and game notices
// through the ECM_ bases. Several notices and every callback of PropertyWatch carry no data into
// the list; they only ask for a rebuild through RebuildWhileActive. The override on each handler
// matters, because a signature that drifts from its notice family then fails to compile instead of
// silently never being called.
class OfferListWindowController : public UIMessageHandler,
                                  public ECM_Game99,
                                  public ECM_Game06,
                                  public ECM_Game07,
                                  public ECM_Game86,
                                  public ECM_Game15,
                                  public ECM_Game08,
                                  public ECM_Game11,
                                  public ECM_Game02 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000004E;
    static constexpr UIElementID kWindow = 0x10000B83, kTitle = 0x10000B87, kList = 0x10000B8E, kButtonA = 0x100034D5,
                                 kButtonB = 0x100034D6, kButtonC = 0x10002369, kEmpty = 0x10001046,
                                 kSearch = 0x100034FD, kClose = 0x10000B88, kRow = 0x10000B90, kHeader = 0x100034FA,
                                 kBelowMarker = 0x1000353C, kUnlearnableMarker = 0x1000353B,
                                 kUnavailableMarker = 0x1000104B, kMarkedChild = 0x10003519,
                                 kRowName = 0x10000B91;
    static constexpr UIElementID kCostView = 0x100034DA, kNoCost = 0x1000355A, kCountText = 0x100034DB,
                                 kLearnState = 0x10003B42, kDescriptionText = 0x10003501, kCategoryText = 0x100034FF,
                                 kTextGroupA = 0x1000351C, kTextGroupB = 0x1000351B, kMarkerText = 0x1000351A;
    static constexpr UIElementID kNoSelectionA = 0x10003561, kNoSelectionB = 0x10003562, kValueText = 0x100034F1,
                                 kValueCompanion = 0x100034F3;
    static constexpr std::uint32_t kTextTable = 0x10000042, kLabelA = 0x0EC8FB7F, kNoOfferTip = 0x0481FBC4,
                                   kNotReadyTip = 0x0740F624, kNotNowTip = 0x0768ADC4, kNotHereTip = 0x0245D7C4,
                                   kReadyTip = 0x01D0CE24, kNotResultTip = 0x0E2C21E4, kNoOfferTipB = 0x0CFF4664,
                                   kLearnTip = 0x0D7769D4, kLearnLaterTip = 0x0D18F154, kPayLabel = 0x0C423233,
                                   kPayTip = 0x03FD96B4, kNoPayLabel = 0x09A3EE04, kNoPayTip = 0x0EE01EA4,
                                   kValueToken = 0x0A6FE14C, kValueVariable = 0x539D, kMarkerToken = 0x0F4A924C;
    // Both are nonzero, as they must be for BlockReason, where 0 means that nothing blocks the
    // player.
    static constexpr std::uint32_t kNoPlayerReason = 0x1000034C, kEngagedReason = 0x100006CD;
    static constexpr PropertyID kEngagedWith = 0x10005F25, kRowOffer = 0x100007B5, kRowResult = 0x1000089D;
    static constexpr std::uint32_t kNormalState = 11, kDisabledState = 18;
    static constexpr std::uint32_t kNoOfferState = 0x100003A3, kLearnableState = 0x100003A4,
                                   kNotLearnableState = 0x100003A5;
    static constexpr std::uint32_t kDetailTable = 0x10000065, kCountToken = 0x0682DDAC, kCountVariable = 0x50AA9C,
                                   kSingleToken = 0x0B8C7995;

    // One entry of m_offers. A default entry is inert: invalid DID, all flags false, no row and no
    // header. Since an offer need not have a row, code that walks the entries has to test row
    // before using it.
    struct Offer {
        DID offer = InvalidDID;
        ScriptRecord3680 record;
        bool available = false;
        bool learnable = false;
        bool belowCount = false;
        bool usable = false;
        // Plain pointers that are copied as they are when the entry is copied or the vector
        // reallocates; the struct has no destructor and frees neither element.
        UIElement* row = nullptr;
        UIElement* header = nullptr;
        // Kept per entry, so a search can be matched against stored text without asking the
        // scripts again.
        RefWString searchText;
    };

    explicit OfferListWindowController(UIMessageHandlerBase* host);
    ~OfferListWindowController() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    // The clear-search command (kind 6, 0x100001CE) empties the search while the window shows.
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t command) override;
    static constexpr std::uint32_t kCommandUpdates = 6, kClearSearchCommand = 0x100001CE;

    void RecvNotice_10000165(std::uint64_t npc) override;
    // The arguments are unnamed and so go unchecked: whichever entity the notice is about, the
    // list is asked to rebuild. The other inline notice handlers below work the same way.
    void RecvNotice_100001E6(Entity*, std::int32_t, bool) override { RebuildWhileActive(); }
    void RecvNotice_100000F7(Entity*, std::int32_t) override { RebuildWhileActive(); }
    void RecvNotice_10000252(std::int32_t) override { RebuildWhileActive(); }
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;
    void RecvNotice_100003C2(std::int32_t value, std::int32_t, std::int32_t) override;
    void RecvNotice_100004E0(std::int32_t kind, bool) override;
    void RecvNotice_1000019F(Entity*, std::int32_t, std::int32_t) override { RebuildWhileActive(); }
    // Names its type argument, unlike the inline handlers, so the outcome may depend on it.
    void RecvNotice_10000213(Entity*, std::int32_t type) override;

    void Open(InstanceID npc);
    void Rebuild();
    void Close();
    void Search(const RefWString& text);
    // Selection goes by result DID, not by offer DID, so two offers that grant the same result
    // can't be told apart by this call. An id also stays meaningful when the entries are replaced,
    // which a pointer to an Offer would not.
    void Select(DID result);
    void Acquire(std::int32_t flag);

    // Whether a row stays shown under the search text: headers always do.
    bool RowShown(const UIElement* row) const;
    InstanceID GetNpc() const { return m_npc; }
    // Returns the live vector, not a copy. References and iterators taken from it become invalid
    // when the offers are refilled, so a loop over it must not trigger a rebuild.
    const std::vector<Offer>& GetOffers() const { return m_offers; }
    std::size_t GetHeaderCount() const { return m_headers.size(); }
    // Reads m_headerMap, whereas GetHeaderCount reads m_headers. These are two containers, so the
    // two numbers need not agree at every moment.
    std::size_t GetPendingHeaderCount() const { return m_headerMap.size(); }
    DID GetSelectedResult() const { return m_selectedResult; }
    bool CanAcquire() const;
    // The reason the player cannot act now (0 when none).
    std::uint32_t BlockReason() const;

private:
    void Fill();
    void ClearList();
    // A pointer rather than a reference, so that having no matching offer can be expressed as
    // null. It shouldn't be held across a change of m_offers.
    const Offer* SelectedOffer() const;
    std::uint32_t PaymentKind(const Offer& offer) const;
    // The token is an optional second result: a caller that needs only the verdict leaves it out,
    // so it has to be tested for null before it is written.
    bool Status(const Offer& offer, std::uint32_t* token = nullptr) const;
    void AttachPlayer();
    void UpdateButtons();
    void UpdateDetails();
    void UpdateTexts();
    // The common end of four notices and three property callbacks. A burst of changes calls it
    // once per change, so anything added here is repeated just as often.
    void RebuildWhileActive();

    UIElement* m_window = nullptr;
    UIElement* m_title = nullptr;
    UIElement_TreeView* m_list = nullptr;
    UIElement* m_buttonA = nullptr;
    UIElement* m_buttonB = nullptr;
    UIElement* m_buttonC = nullptr;
    UIElement* m_empty = nullptr;
    UIElement* m_search = nullptr;
    // The invalid id stands for having no NPC, which is also the state right after construction.
    InstanceID m_npc = kInvalidEntityInstanceID;
    DID m_selectedResult = InvalidDID;
    std::vector<Offer> m_offers;
    std::vector<UIElement*> m_headers;
    // Keyed by text, so equal texts share one header. The map orders by UTF-16 code unit, not by
    // language rules: "Z" (0x5A) comes before "a" (0x61).
    std::map<std::u16string, UIElement*> m_headerMap;
    // A set, so a kind that several offers share is held once; its iteration order is unspecified
    // and must not decide anything visible.
    std::unordered_set<std::uint32_t> m_paymentKinds;
    RefWString m_searchText;
    StringInfo m_markerText;
    DistanceTriggerClient m_watch;
    std::int32_t m_watchedValue = 0;
    // Tells a watched value of 0 apart from having none, since m_watchedValue is 0 in both cases.
    bool m_hasWatchedValue = false;

    // Player and world property changes rebuild the list while the window shows.
    class PropertyWatch final : public PropertyObserver {
    public:
        // Only binds the reference. The owner is still under construction at this point, so
        // nothing may be called on it here.
        explicit PropertyWatch(OfferListWindowController& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue&) override { m_owner.RebuildWhileActive(); }
        // Neither the property nor its old and new values are looked at. The choice of properties
        // this observer is registered for is therefore the only filter.
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { m_owner.RebuildWhileActive(); }
        void OnPropertyRemoved(void*, const PropertyValue&) override { m_owner.RebuildWhileActive(); }

    private:
        OfferListWindowController& m_owner;
    };
    // Declared last, so it is built after the other members of the controller and destroyed before
    // them; a callback can't meet members that are already gone while the watch itself still
    // exists.
    PropertyWatch m_propertyWatch{*this};
};
