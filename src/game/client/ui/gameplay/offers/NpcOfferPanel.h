// The NPC offer panel's rules: the order each depth of its tree lists keeps, the two filters, the
// availability of an entry against the player's values, the evaluation of the selected entry
// (0 or the reason it cannot be acquired) and the script an acquisition goes to. They read only
// the properties the entry builders store on an entry, so the lists can sort and filter without
// the panel. Comparators are strict weak orders: values compare with <, texts without regard to
// case, and a null element sorts first. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class OfferList;

// What the evaluation reads of the player and the panel.
struct OfferPlayerValues {
    bool hasPlayer = true;
    bool balanceReadable = true;
    std::int32_t level = 1;     // int 0x10001011
    std::int32_t alternate = 0; // int 0x1000497b
    std::int32_t balance = 0;   // int 0x10000578
    std::int32_t secondBalance = 0;
    bool playerFlag0 = false; // the player's InstanceID has the kind-2 flag 0
    bool categoryMode = false;
};

class NpcOfferPanel {
public:
    // Entry properties (stored by the builders).
    static constexpr PropertyID kId = 0x10000235, kSecondCost = 0x10000234, kRequirement = 0x10000b4d;
    static constexpr PropertyID kCost = 0x10000ff2, kEnabled = 0x10000500, kAlternate = 0x10004e1d;
    static constexpr PropertyID kSecondCostItem = 0x10002eb9, kLink = 0x10003ad7, kReason = 0x10003b44;
    static constexpr PropertyID kFourthList = 0x10000b4c, kName = 0x10001603, kHeaderName = 0x100015ca;
    static constexpr PropertyID kGroupValue = 0x10002e32, kHiddenByList = 0x51f, kHideCapped = 0x100016af;
    static constexpr UIElementID kLockMark = 0x100005b9;
    static constexpr StateID kAvailableState = 11, kUnavailableState = 18;
    // Reasons.
    static constexpr std::uint32_t kNoEntry = 0x100002ac, kCostNotMet = 0x10000269, kLevelNotMet = 0x10000055;
    static constexpr std::uint32_t kSecondItemCategory = 0x100004ea, kSecondItemRecord = 0x10000116;
    static constexpr std::uint32_t kSecondFlag0 = 0x10000169, kSecondOther = 0x1000005c;
    // Acquisition scripts by list (1 to 8).
    static constexpr std::uint32_t kAcquireMain = 0x0185000C, kAcquireThird = 0x01850010, kAcquireCategory = 0x018500AC;

    static int CompareHeaders(const UIElement* a, const UIElement* b);
    static int CompareEntries(const UIElement* a, const UIElement* b);
    static int CompareByCategory(const UIElement* a, const UIElement* b);
    // True hides the element. The record filter reads the program-wide cap value and the local
    // player's bool 0x100016af (passed in); the category filter the filter flag and the scripts'
    // answer for the entry's id.
    static bool FilterRecordEntry(const UIElement* element, bool hasPlayer, std::int32_t cap, bool hideFlagged);
    static bool FilterCategoryEntry(const UIElement* element, bool filterOn, bool (*isUnlocked)(std::uint32_t id));

    // Available: the prerequisite met, the value at the requirement and the balance at the cost.
    static bool IsAvailable(bool prerequisiteMet, std::int32_t value, std::int32_t requirement, std::int32_t balance,
                            std::int32_t cost);
    // Shows the entry as available (lock mark hidden, state 11) or not (lock mark shown, 18).
    static void MarkAvailability(UIElement* entry, bool available);

    // One record list's availability refresh: every listed id's entry is judged by its record's
    // prerequisite (through `prerequisite` when the list tests them; stored as the entry's bool
    // 0x10000500 when `storesPrerequisite`), its requirement against the level (or, where the
    // entry says so and `alternateAllowed`, the alternate value) and its cost against the
    // balance. Entries are never rebuilt.
    struct ListRefresh {
        bool (*prerequisite)(std::uint32_t id) = nullptr;
        bool storesPrerequisite = false;
        bool alternateAllowed = false;
    };
    static void RefreshAvailability(const OfferList& list, const ListRefresh& how, std::int32_t level,
                                    std::int32_t alternate, std::int32_t balance);

    // 0 when the entry can be acquired, else the reason. `secondItemBalance` is the scripts'
    // count of the entry's second-cost item (used when the entry names one); `secondMet` is
    // written only when the entry and a player exist.
    static std::uint32_t EvaluateEntry(const UIElement* entry, const OfferPlayerValues& player,
                                       std::int32_t secondItemBalance, bool& secondMet);
    // The script an acquisition from the list (1 to 8) goes to; 0 for no list.
    static std::uint32_t AcquisitionScript(std::uint32_t list);
};
