// What the vendor and trader windows and the item notice windows ask of the game and its
// scripts: the prices, stocks and holdings a page shows, the purchases and sales it hands over,
// the local player's balances and flags, the dialogs it opens. Every trade rule is the scripts'
// decision; the pages only show and forward. The default calls the game scripts and the
// player's properties; tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/ScriptDataRecords.h"

// A record DataID -> count map, in the order the scripts gave it.
using VendorCounts = std::vector<std::pair<DID, std::uint32_t>>;

// The two prices of an offer: the primary currency and the alternate one.
struct VendorPrice {
    std::uint32_t primary = 0;
    std::uint32_t alternate = 0;
    bool operator==(const VendorPrice&) const = default;
};

// What the exchange script gives for a group (0x084A002E).
struct VendorExchangeOffer {
    VendorCounts available; // item -> available count
    DID record = InvalidDID;
    std::uint32_t altPrice = 0;
    std::uint32_t required = 0;
};

// What a browse record rewards: nothing (kind 0), an item (1), a record (2) or a custom reward
// with its own image, name and description (3).
struct VendorReward {
    std::uint32_t kind = 0;
    DID reward = InvalidDID;
    DID image = InvalidDID;
    StringInfo name, description;
};

// The costs of a browse record (0x0C42000D).
struct VendorRecordCosts {
    std::uint32_t altPrice = 0;
    VendorCounts items;  // item -> needed
    VendorCounts groups; // group -> needed
};

class VendorScripts {
public:
    virtual ~VendorScripts() = default;

    // --- The local player and entities ----------------------------------------------------------
    virtual bool HasLocalPlayer();
    virtual bool IsLive(InstanceID id);
    virtual std::uint32_t PlayerCurrency();                    // the player's 0x100010BF
    virtual bool PlayerBool(PropertyID id, bool fallback);     // with the class fallback
    virtual void SetPlayerBool(PropertyID id, bool value);     // a property change request
    virtual void RemovePlayerProperty(PropertyID id);
    virtual bool EntityHas(InstanceID id, PropertyID property);
    virtual bool IsWorn(InstanceID item);                      // its 0x1000056D is the player
    virtual StringInfo EntityName(InstanceID id);              // StringInfo 852
    // --- The alternate currency -----------------------------------------------------------------
    virtual DID AltCurrency();                                 // map 10 key 0x100000CD, its 0x10003C62
    virtual std::uint32_t AltCurrencyBalance(DID currency);    // 0x092E0007
    // --- Groups and holdings --------------------------------------------------------------------
    virtual bool GroupListed(std::uint32_t group);             // 0x084A00A4
    virtual std::vector<DID> GroupRecords(std::uint32_t group); // 0x084A0051
    virtual VendorCounts Holdings();                           // player's 0x084A001E
    virtual std::uint32_t RecordGroup(DID record);             // its 0x10001E42
    virtual StringInfo GroupName(std::uint32_t group);         // enumeration 0x100000AB
    virtual std::uint32_t HeldCount(DID record);               // 0x084A00A0
    // --- Exchange page --------------------------------------------------------------------------
    virtual bool ExchangeOffer(InstanceID target, std::uint32_t group, VendorExchangeOffer& out); // 0x084A002E
    virtual void Exchange(InstanceID target, const VendorCounts& items, bool alt);                // 0x084A002F
    // --- Sell page ------------------------------------------------------------------------------
    virtual bool SellableItems(std::vector<InstanceID>& out);                      // player's 0x084A0019
    virtual bool SellPrice(InstanceID item, VendorPrice& out);                     // player's 0x084A0031
    virtual bool QuantityOptions(InstanceID item, std::vector<IdWordsRecord>& out); // 0x084A009C
    virtual bool SellNeedsWarning(InstanceID item);                                // 0x0ADD0001
    virtual void Sell(InstanceID item, InstanceID target, std::uint32_t count, bool alt); // 0x084A001A
    // --- Browse and holdings pages --------------------------------------------------------------
    virtual std::vector<DID> BrowseRecords();                  // map 10 key 0x1000012C, its 0x10003C65
    virtual bool BrowseRecordRow(DID record, StringInfo& text, std::uint32_t& category); // reward tests
    virtual StringInfo CategoryName(std::uint32_t category);   // enumeration 0x100000E3
    virtual VendorReward BrowseReward(DID record);
    virtual StringInfo ItemName(DID item);                     // its 0x10001E45
    virtual DID GroupImage(std::uint32_t group);               // 0x0C4E0006             // its 0x10003DDB or reward array, 0x0C4E0004
    virtual bool RecordCosts(DID record, VendorRecordCosts& out); // 0x0C42000D
    virtual void Purchase(DID record, const std::vector<DID>& payment); // 0x0C4E0002
    virtual std::uint32_t RecordNumber(DID record);            // its 0x10003C63
    virtual void UseRecord(DID record);                        // 0x0C4E0001
    // --- Trader pages ---------------------------------------------------------------------------
    virtual bool TraderItems(std::vector<InstanceID>& out);    // player's 0x084A000F
    virtual bool TraderPrice(InstanceID item, VendorPrice& out); // player's 0x084A0030
    virtual bool TraderAccepts(InstanceID item);               // player's 0x084A0011
    virtual void TraderAct(InstanceID item, InstanceID target, bool alt); // 0x084A0010
    virtual bool OfferCandidates(std::vector<InstanceID>& out); // player's 0x084A0012
    virtual bool OfferPrice(InstanceID candidate, VendorPrice& out); // player's 0x084A0032
    virtual std::uint32_t OfferTextLimit();                    // 0x084A0046
    virtual bool SendOffer(InstanceID candidate, InstanceID target, bool a, bool b, const std::u16string& text,
                           bool alt); // 0x084A0013
    // --- Item notice windows --------------------------------------------------------------------
    virtual bool ChoiceOptions(InstanceID item, std::int32_t entry, std::int32_t value,
                               std::vector<IdWordsRecord>& out);         // 0x084A008F
    virtual bool ChoiceCurrent(std::int32_t entry, IdWordsRecord& out);   // 0x084A008B
    virtual StringInfo OptionText(std::uint32_t value);                   // 0x084A00A1
    virtual void ItemAction(InstanceID item, std::uint32_t value);        // 0x084A007D
    virtual bool DetailsUseTasks(InstanceID item);                        // its bool 0x100060B5
    virtual bool DetailTasks(InstanceID item, std::vector<PropertyValue>& out);  // 0x084A00B9, its elements
    virtual bool DetailOptions(InstanceID item, std::int32_t value, std::vector<IdWordsRecord>& out); // 0x084A008C
    // --- The program-wide item filter text the item slots read -----------------------------------
    // The browse page's search text becomes the item search's shared text, which the item slots
    // read and the item search panels show.
    virtual void SetProgramFilterText(const RefWString& text);
    // --- The window's own requests --------------------------------------------------------------
    virtual void WindowScript(std::int32_t value); // 0x01260001 (110 shown, 221 and 219 buttons)
    virtual void PlayReadySound();                 // keyed UI sound 42
    virtual std::uint32_t ShowDialog(const PropertyCollection& description);
    virtual void CloseDialog(std::uint32_t request);

    static VendorScripts& Get();
    // Null restores the default.
    static void Set(VendorScripts* scripts);
};
