/*
 * Orders, hides, marks and judges offer entries through static functions that keep no state
 * between calls. RefreshAvailability walks an OfferList and passes each entry's numbers through
 * IsAvailable to MarkAvailability. It can also store kEnabled on the entry, which EvaluateEntry
 * reads, so a changed prerequisite shows in an evaluation only after such a refresh. The
 * comparators and filters are separate paths that only read the elements they are given.
 */
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/dialogs/offers/OfferList.h"
#include "platform/crt/Utf16.h"

namespace {

std::int32_t IntOf(const UIElement* element, PropertyID id, std::int32_t fallback = 0)
{
    std::int32_t value = fallback;
    // Returns the fallback itself on failure, so nothing a failed getter may have left in value is
    // used.
    if (element == nullptr || !element->GetIntProperty(id, value)) return fallback;
    return value;
}

bool BoolOf(const UIElement* element, PropertyID id, bool fallback = false)
{
    bool value = fallback;
    if (element == nullptr || !element->GetBoolProperty(id, value)) return fallback;
    return value;
}

// Cuts a text comparison of any magnitude down to -1, 0 or 1, the range the numeric comparators
// return.
int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Both elements must be non-null; the callers test that first. A missing text compares as empty
// and so sorts before any non-empty one.
int CompareTexts(const UIElement* a, const UIElement* b, PropertyID id)
{
    StringInfo left, right;
    const RefWString l = a->GetStringInfoProperty(id, left) ? left.GetText(false) : RefWString();
    const RefWString r = b->GetStringInfoProperty(id, right) ? right.GetText(false) : RefWString();
    return Sign(platform::WcsICmp(l.CStr(), r.CStr()));
}

} // namespace

int NpcOfferPanel::CompareHeaders(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    return CompareTexts(a, b, kHeaderName);
}

int NpcOfferPanel::CompareEntries(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    const std::int32_t left = IntOf(a, kRequirement), right = IntOf(b, kRequirement);
    // Requirement decides first: 5 comes before 20 whatever the names are, and two entries at 20
    // fall through to their names. A missing requirement reads as 0.
    if (left != right) return left < right ? -1 : 1;
    return CompareTexts(a, b, kName);
}

int NpcOfferPanel::CompareByCategory(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
    std::uint32_t left = 0, right = 0;
    // An element without a group value is ordered as group 0.
    if (!a->GetEnumProperty(kGroupValue, left)) left = 0;
    if (!b->GetEnumProperty(kGroupValue, right)) right = 0;
    // Compared, never subtracted: a difference of two enumerated words can overflow.
    return left < right ? -1 : (right < left ? 1 : 0);
}

bool NpcOfferPanel::FilterRecordEntry(const UIElement* element, bool hasPlayer, std::int32_t cap, bool hideFlagged)
{
    // Without a local player every element is hidden, before any property is read.
    if (!hasPlayer) return true;
    std::int32_t requirement = 0;
    // A cap of 0 means no cap. With a cap of 50 a requirement of 50 stays and 51 is hidden; an
    // element without a requirement, such as a null one, passes this test.
    if (cap != 0 && element != nullptr && element->GetIntProperty(kRequirement, requirement) && requirement > cap)
        return true;
    if (!hideFlagged) return false;
    return BoolOf(element, kHiddenByList);
}

bool NpcOfferPanel::FilterCategoryEntry(const UIElement* element, bool filterOn, bool (*isUnlocked)(std::uint32_t id))
{
    if (element == nullptr) return false;
    std::uint32_t group = 0;
    // An element that carries a group value is kept whatever the filter says; only those without
    // one reach the unlock test.
    if (element->GetEnumProperty(kGroupValue, group)) return false;
    if (!filterOn || isUnlocked == nullptr) return false;
    DataID id;
    element->GetDataIDProperty(kId, id);
    return !isUnlocked(id.did);
}

bool NpcOfferPanel::IsAvailable(bool prerequisiteMet, std::int32_t value, std::int32_t requirement,
                                std::int32_t balance, std::int32_t cost)
{
    // Both limits are inclusive: value 30 meets requirement 30, and balance 100 meets cost 100
    // while 99 does not.
    return prerequisiteMet && value >= requirement && balance >= cost;
}

void NpcOfferPanel::MarkAvailability(UIElement* entry, bool available)
{
    if (entry == nullptr) return;
    // The lock mark is optional; the entry's state changes with or without it.
    if (UIElement* lock = entry->FindChild(kLockMark)) lock->SetVisible(!available);
    entry->SetState(available ? kAvailableState : kUnavailableState);
}

void NpcOfferPanel::RefreshAvailability(const OfferList& list, const ListRefresh& how, std::int32_t level,
                                        std::int32_t alternate, std::int32_t balance)
{
    for (std::uint32_t id : list.GetIds()) {
        UIElement* entry = list.FindEntry(id);
        if (entry == nullptr) continue;
        const OfferRecord* record = list.FindRecord(id);
        bool prerequisiteMet = true;
        // A prerequisite of 0 means there is nothing to test. The entry then counts as met and its
        // stored kEnabled is left untouched, as it is when no record is found.
        if (how.prerequisite != nullptr && record != nullptr && offer::Prerequisite(*record) != 0) {
            prerequisiteMet = how.prerequisite(offer::Prerequisite(*record));
            if (how.storesPrerequisite) entry->SetBoolProperty(kEnabled, prerequisiteMet);
        }
        const std::int32_t requirement = IntOf(entry, kRequirement), cost = IntOf(entry, kCost);
        // With level 20, alternate 35 and requirement 30, the entry passes only if the list allows
        // the alternate and the entry asks for it. Otherwise 20 is compared, and a list that shows
        // requirements puts 30 on the slot.
        const std::int32_t value = how.alternateAllowed && BoolOf(entry, kAlternate) ? alternate : level;
        if (how.showsRequirement) {
            if (auto* slot = dynamic_cast<ShortcutSlotElement*>(entry->FindDescendant(kRecordSlot))) {
                if (requirement > value) slot->ShowRequirement(requirement);
                else slot->ClearRequirement();
            }
        }
        MarkAvailability(entry, IsAvailable(prerequisiteMet, value, requirement, balance, cost));
    }
}

std::uint32_t NpcOfferPanel::EvaluateEntry(const UIElement* entry, const OfferPlayerValues& player,
                                           std::int32_t secondItemBalance, bool& secondMet)
{
    if (entry == nullptr || !player.hasPlayer) return kNoEntry;
    // A missing kEnabled reads as false, so such an entry cannot return 0 from the success test
    // below.
    const bool enabled = BoolOf(entry, kEnabled);
    const std::int32_t secondCost = IntOf(entry, kSecondCost), requirement = IntOf(entry, kRequirement);
    const bool alternate = BoolOf(entry, kAlternate);
    const std::int32_t cost = IntOf(entry, kCost);
    DataID secondItem;
    const bool hasSecondItem = entry->GetDataIDProperty(kSecondCostItem, secondItem) && secondItem.IsValid();
    // A valid second-cost item switches the comparison to the count the caller passed in;
    // otherwise the player's own second balance pays.
    const std::int32_t secondBalance = hasSecondItem ? secondItemBalance : player.secondBalance;
    secondMet = secondBalance >= secondCost;
    // An unreadable balance ends the evaluation before level or reason is looked at, but secondMet
    // has already been written.
    if (!player.balanceReadable) return kCostNotMet;
    const bool levelMet = (alternate ? player.alternate : player.level) >= requirement;
    const bool costMet = player.balance >= cost;
    if (secondMet && enabled && levelMet && costMet) return 0;
    std::uint32_t reason = 0;
    // A reason stored on the entry wins over the ones worked out below. After it the order is
    // second cost, level, cost: second balance 3 against 5 and level 10 against 20 report only the
    // second cost.
    if (entry->GetEnumProperty(kReason, reason)) return reason;
    if (!secondMet) {
        if (hasSecondItem) return player.categoryMode ? kSecondItemCategory : kSecondItemRecord;
        return player.playerFlag0 ? kSecondFlag0 : kSecondOther;
    }
    if (!levelMet) return kLevelNotMet;
    if (!costMet) return kCostNotMet;
    // Only not enabled: the reason property's own default, when it is an enumeration value.
    if (const MasterProperty* table = MasterProperty::Get())
        if (const PropertyDefinition* definition = table->FindDefinition(kReason);
            definition != nullptr && definition->type == PropertyType::Enum &&
            definition->HasFlag(PropertyDefinition::kFlagDefault))
            return static_cast<std::uint32_t>(definition->GetDefault());
    // Reached when the entry is merely not enabled and the reason property offers no usable
    // default.
    return kNoEntry;
}

std::uint32_t NpcOfferPanel::AcquisitionScript(std::uint32_t list)
{
    if (list == 1 || list == 2) return kAcquireMain;
    if (list == 3 || list == 4) return kAcquireThird;
    // Lists 5 to 8 share one script; 0 and anything above 8 fall through to 0.
    if (list >= 5 && list <= 8) return kAcquireCategory;
    return 0;
}
