// RewardEntries: what a record's data lists as granted, turned into entry elements, one element a
// listed thing. Six builders read six pairs of list properties (the flag picks the first or second
// of each pair); each entry element comes from the caller's layout entry, gets its slot filled and
// goes to the caller's callback. With the flag set the element also carries the thing's DataID in the
// property that tells its kind (RewardEntryElement::kKinds), so it can later say what it shows.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyValue.h"

class StringInfo;
class UIElement;

// What the builders ask of the records' data, the local player and the game scripts.
class RewardEntryServices {
public:
    virtual ~RewardEntryServices() = default;
    // The record's list property and its size; 0 for a record that is not of the linked kind.
    virtual std::uint32_t ReadList(DID record, PropertyID id, PropertyValue& out) = 0;
    virtual UIElement* CreateEntry(std::uint32_t layoutTable, std::uint32_t layoutEntry) = 0;
    virtual bool HasLocalPlayer() = 0;
    // The record a grant kind names for the local player (invalid when none).
    virtual DID GrantRecord(std::uint32_t grantKind) = 0;
    // The player's text for an icon entry.
    virtual bool IconText(DID thing, StringInfo& out) = 0;
    // The name and image of a named icon entry.
    virtual bool NamedIcon(DID thing, StringInfo& name, std::uint32_t& image) = 0;
    virtual bool DataUInt(DID thing, PropertyID id, std::uint32_t& out) = 0;
    virtual bool DataText(DID thing, PropertyID id, StringInfo& out) = 0;
};

class ScriptRewardEntryServices final : public RewardEntryServices {
public:
    std::uint32_t ReadList(DID record, PropertyID id, PropertyValue& out) override;
    UIElement* CreateEntry(std::uint32_t layoutTable, std::uint32_t layoutEntry) override;
    bool HasLocalPlayer() override;
    DID GrantRecord(std::uint32_t grantKind) override;
    bool IconText(DID thing, StringInfo& out) override;
    bool NamedIcon(DID thing, StringInfo& name, std::uint32_t& image) override;
    bool DataUInt(DID thing, PropertyID id, std::uint32_t& out) override;
    bool DataText(DID thing, PropertyID id, StringInfo& out) override;
};

class RewardEntries {
public:
    using Callback = void (*)(UIElement* entry, void* user);

    // Lists (flag set / flag clear) in builder order.
    static constexpr PropertyID kItems[2] = {0x10000389, 0x1000038A};
    static constexpr PropertyID kRecordRows[2] = {0x100026DD, 0x100026DE};
    static constexpr PropertyID kDetails[2] = {0x10001507, 0x1000046E};
    static constexpr PropertyID kIcons[2] = {0x1000064E, 0x1000130F};
    static constexpr PropertyID kNamedIcons[2] = {0x10001DD1, 0x10000387};
    static constexpr PropertyID kGrants[2] = {0x10001506, 0x10001206};
    // Members of a bag entry.
    static constexpr PropertyID kEntryThing = 0x10000AB2, kEntryQuantity = 0x10001207;
    static constexpr PropertyID kGrantKind = 0x10001138, kGrantAmount = 0x10000289;
    // What the things' data holds.
    static constexpr PropertyID kCaptionText = 0x10001E45, kIconImage = 0x10000052;
    static constexpr std::uint32_t kNamedCaptionToken = 0x074345A4, kNamedCaptionTable = 0x1000003C,
                                   kNamedCaptionVariable = 0x004A2485;
    static constexpr std::uint32_t kImageDrawMode = 4;

    // The program's way: the linked data object's property.
    static std::uint32_t ReadList(DID record, PropertyID id, PropertyValue& out);
    // False for an invalid record or without a callback; else every builder runs, in order.
    static bool AddAll(DID record, std::uint32_t layoutTable, std::uint32_t layoutEntry, bool flag, Callback callback,
                       void* user);

    // Each builder: false when an element or its slot could not be made (the others still run).
    struct Build {
        DID record;
        std::uint32_t layoutTable, layoutEntry;
        bool flag;
        Callback callback;
        void* user;
    };
    static bool AddItems(const Build& b);
    static bool AddRecordRows(const Build& b);
    static bool AddDetails(const Build& b);
    static bool AddIcons(const Build& b);
    static bool AddNamedIcons(const Build& b);
    static bool AddGrants(const Build& b);

    // Tests put their own services in; null restores the program's. Answers the previous ones.
    static RewardEntryServices* SetServices(RewardEntryServices* services);
    static RewardEntryServices& Services();
};
