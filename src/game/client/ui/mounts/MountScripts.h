// What the mount windows ask of the game scripts and of the local player's mount preview, in one
// narrow seam: the defaults call the generated script stubs, tests install doubles. A failed call
// answers the stated default. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/container/BitSet.h"
#include "core/container/HashMap.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/stringtable/StringInfo.h"

class GameInfoBlock;
class UIElement;
class WorldEntity;

// The fields of a trait record that the mount windows read from its block (the one place that
// says which): the trait the first data id, its trait type the second, its category (the
// appearance slot it belongs to) the first word, its name the first text and its picker flag
// the first flag.
struct MountTraitRecord {
    DID trait = InvalidDID;
    std::uint32_t type = 0;
    std::uint32_t category = 0;
    StringInfo name;
    bool picker = false;
};
MountTraitRecord ReadMountTraitRecord(const GameInfoBlock& block);

// A slot's saved choice: five words the slot supplies.
struct MountChoiceRecord {
    std::uint32_t words[5] = {0, 0, 0, 0, 0};
};

class MountScripts {
public:
    virtual ~MountScripts() = default;
    // The two object ids that belong to a mount value (0x0D8E001C); both 0 when the call fails.
    virtual void ResolveMountIds(std::int32_t value, std::uint64_t& first, std::uint64_t& second);

    // --- The appearance panel -------------------------------------------------------------------
    // Every trait record the player may choose from (0x0D8E000C); empty on failure.
    virtual std::vector<MountTraitRecord> TraitRecords();
    // One trait's record (0x01250006); false on failure.
    virtual bool TraitRecord(DID trait, MountTraitRecord& out);
    // Whether the trait is tried on before it is taken (0x01250052).
    virtual bool TriesOn(DID trait);
    // The traits of a type the mount wears now (0x01250053).
    virtual std::vector<DID> CurrentTraits(std::uint32_t type);
    // One availability value per set of the kind (0x0E160002); false on failure.
    virtual bool SetAvailability(std::int32_t kind, std::vector<std::uint32_t>& out);
    virtual void SelectSet(std::int32_t kind, std::int32_t index);                         // 0x0E160001
    virtual void SetsShown(std::int32_t kind);                                             // 0x0E160007
    virtual void RenameSet(std::int32_t kind, std::int32_t set, const StringInfo& name);   // 0x0E160008
    virtual void SaveAppearance(std::int32_t kind, std::int32_t set, std::int32_t type,
                                const std::vector<std::pair<std::uint32_t, MountChoiceRecord>>& traits,
                                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values); // 0x0E16000A
    // The player's value for an appearance slot (0x0D8E0019).
    virtual void SetAppearanceValue(WorldEntity* player, std::int32_t value, std::int32_t mode);
    // The slot value and slot key of an applied trait (0x0D8E0022); false on failure.
    virtual bool AppliedTrait(std::int32_t id, std::int32_t& value, std::int32_t& key);

    // --- The picker -----------------------------------------------------------------------------
    // The values offered for a slot (0x0D8E0018), the groups of values (0x0D8E001E) and a
    // group's information word (0x0D8E0020).
    virtual BitSet OfferedValues(std::int32_t mode);
    virtual std::vector<std::pair<std::uint32_t, BitSet>> ValueGroups();
    virtual std::uint32_t GroupInfo(std::uint32_t group);
    // The values of the appearance value enumeration (0x10000130) in its own order.
    virtual std::vector<std::uint32_t> AppearanceValues();

    // --- The summary panel ----------------------------------------------------------------------
    // Renames the player's mount (0x09A50004 with the name kind 56); a dropped item goes to the
    // mount (0x092E0005); the object that holds an item (0x0ADD0003), invalid when none.
    virtual void RenameMount(WorldEntity* player, const StringInfo& name);
    virtual void DropOnMount(WorldEntity* player, std::uint64_t item);
    virtual std::uint64_t ContainerOf(std::uint64_t item);
    // The bag view shows the player's carried items that have the bit of their bitfield.
    virtual void BindBagView(UIElement* bagView, WorldEntity* player, std::uint32_t bit);

    // --- The display panel ----------------------------------------------------------------------
    // The page the player's mount is on now (0x0D8E0013), 0 for none; the pages are offered for
    // an item as the page popup opens (0x0D8E0003); whether the player may use a page button's
    // value (0x09E70011 on the player); a page's choices saved into a set (0x0E160006); an
    // item's name (0x01940005).
    virtual std::uint32_t ActivePage();
    virtual void OfferPages(std::int32_t item);
    virtual bool PageAvailable(WorldEntity* player, std::int32_t value);
    virtual bool SavePage(std::int32_t kind, std::int32_t set, std::int32_t type,
                          const HashTable<HashMapNode<std::uint32_t, PropertyCollection>>& choices);
    virtual StringInfo ItemName(std::int32_t item);

    // --- The preview ----------------------------------------------------------------------------
    // Dresses the preview in the player's mount; shows or hides the rider on it; turns it; puts
    // its pose back.
    virtual void DressPreview(UIElement* preview);
    virtual void ShowRider(UIElement* preview, bool shown);
    virtual void TurnPreview(UIElement* preview, float angle);
    virtual void ResetPreviewPose(UIElement* preview);
    // The preview shows the mount as mounted or not (0x0D8E0005 on the preview's entity).
    virtual void ShowMounted(UIElement* preview, bool mounted);
};

// Null puts the default back.
void SetMountScripts(MountScripts* scripts);
MountScripts& GetMountScripts();
