// What the target action menu and its entries ask of the entities, the game scripts, the game
// notices and the menu's elements, by InstanceID. The stand-in knows no player and no entity and
// has no elements, so a menu made before the program installs its own form opens nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;
#include "engine/shared/stringtable/StringInfo.h"
class TargetActionMenu;

// One row as the menu shows it: the entry type it runs, its text and the value the entry put on
// it (a value of no property when it put none).
struct TargetActionRow {
    std::int32_t type = 0;
    std::uint32_t element = 0; // the row element of the menu's layout it is made from
    std::u16string text;
    bool hasText = false;
    PropertyValue value;
    // The header of the sub-list the row sits in (0: directly in the menu's group) and that
    // sub-list's list element.
    std::uint32_t subListHeader = 0, subList = 0;
    // The descendant that shows the text (0: the row itself).
    std::uint32_t textElement = 0;
    // A countdown descendant: its end time, or hidden.
    std::uint32_t countdown = 0;
    float countdownEnd = 0.0f;
    bool countdownHidden = false;
    bool disabled = false;
};

// How the row-text order ranks an element: not a text-derived element, a text element (ordered
// by its text), a text-derived element that is not a text.
enum class TargetRowSortClass : std::uint8_t { Plain, Text, OtherTextDerived };

// A record a list script returns: its id and name.
struct TargetListRecord {
    std::uint32_t id = 0;
    StringInfo name;
};

// The target an interaction notice names: a kind and an InstanceID.
struct InteractionTarget {
    std::uint32_t kind = 0;
    InstanceID id = kInvalidEntityInstanceID;
};

class TargetMenuServices {
public:
    virtual ~TargetMenuServices() = default;

    // --- Entities -------------------------------------------------------------------------------
    virtual InstanceID LocalPlayer() { return kInvalidEntityInstanceID; }
    virtual bool IsLive(InstanceID) { return false; }
    // Whether any of the entity's property sources has the property; its value.
    virtual bool Has(InstanceID, PropertyID) { return false; }
    virtual bool Inq(InstanceID, PropertyID, PropertyValue&) { return false; }
    // The text a StringInfo resolves to; false when it does not resolve.
    virtual bool Resolve(const StringInfo&, std::u16string&) { return false; }
    // The game time, seconds.
    virtual double GameTime() { return 0.0; }
    // The int value of a game setting record (0x100000CD) member; false when absent.
    virtual bool GameSettingInt(PropertyID, std::int32_t&) { return false; }

    // --- Game scripts ---------------------------------------------------------------------------
    // 0x01170001 (player, target): the target offers the player nothing.
    virtual void ScriptNoActions(InstanceID, InstanceID) {}
    // 0x01270002 (player, arguments): the chosen entry's action.
    virtual void ScriptRunAction(InstanceID, const PropertyCollection&) {}
    // 0x01270003 (player): the menu closed without an action.
    virtual void ScriptMenuClosed(InstanceID) {}
    // 0x0127003F (player): an interaction was started.
    virtual void ScriptInteractionStarted(InstanceID) {}
    // 0x0A020023 (argument): the interaction target of that slot.
    virtual InteractionTarget ScriptInteractionTarget(std::int32_t) { return {}; }
    // 0x0A02000B (interaction target, target): the target accepts the interaction.
    virtual bool ScriptAcceptsInteraction(const InteractionTarget&, InstanceID) { return false; }
    // 0x0A430017: the flagged single-row action is available.
    virtual bool ScriptFlaggedActionAvailable() { return false; }
    // 0x07A600A2: the player holds its own interaction.
    virtual bool ScriptHoldsInteraction() { return false; }
    // 0x0BD60008 (216): the cool-down of the timed interaction, seconds.
    virtual double ScriptCoolDown() { return 0.0; }
    // 0x010C0001 (message): a message to the player.
    virtual void ScriptMessage(std::int32_t) {}
    // 0x011F001C: the target's description text, passed through the game's text rules.
    virtual bool ScriptDescription(const StringInfo&, std::u16string&) { return false; }
    // List scripts (0x011C0001, 0x084E000A, 0x08CC0002, 0x011F0064, 0x011F0048): ids for the
    // target; false when the script failed.
    virtual bool ScriptIdList(std::uint32_t, InstanceID, std::vector<std::uint32_t>&) { return false; }
    // 0x011F0019: the two id lists of the target's first pass.
    virtual bool ScriptIdLists(InstanceID, std::vector<std::uint32_t>&, std::vector<std::uint32_t>&) { return false; }
    // 0x018500D9: integers for the target.
    virtual bool ScriptIntList(InstanceID, std::vector<std::int32_t>&) { return false; }
    // 0x01070005, 0x0107001D: records for the target and the id returned with them.
    virtual bool ScriptRecords(std::uint32_t, InstanceID, std::uint32_t&, std::vector<TargetListRecord>&) { return false; }
    // Tests (0x084E000B on the target; 0x011F00DA, 0x09E80012 on an item id).
    virtual bool ScriptTest(std::uint32_t, std::uint64_t) { return false; }
    // Integers for an item id (0x011F0012, 0x011F0049, 0x011F00C0).
    virtual std::int32_t ScriptItemInt(std::uint32_t, std::uint32_t) { return 0; }
    // Texts for an item id (0x084E000C, 0x08CC0003); false when none.
    virtual bool ScriptItemText(std::uint32_t, std::uint32_t, StringInfo&) { return false; }
    // 0x08CC0006: the script key of an item; 0 when none.
    virtual std::uint32_t ScriptItemScript(std::uint32_t) { return 0; }
    // 0x011F00DC (player, item): the message that blocks using the item; false when none.
    virtual bool ScriptBlockingMessage(InstanceID, std::uint32_t, std::int32_t&) { return false; }
    // A StringInfo property of a database object.
    virtual bool DatabaseText(std::uint32_t, PropertyID, StringInfo&) { return false; }
    // The player's InstanceID carries the kind-2 flag 0.
    virtual bool PlayerFlagged(InstanceID) { return false; }
    // The display text of a value of enumeration 0x1000006C.
    virtual bool EnumText(std::uint32_t, std::u16string&) { return false; }
    // A string-table token rendered with one variable (name hash, text); no variable when the
    // hash is 0.
    virtual bool Format(std::uint32_t, std::uint32_t, std::uint32_t, const std::u16string&, std::u16string&) { return false; }
    // The target's script held under the key.
    virtual void RunEntityScript(InstanceID, std::uint32_t) {}

    // --- Game notices ---------------------------------------------------------------------------
    // 0x100003C5 (entity, interaction target): open the interaction with the entity.
    virtual void SendInteraction(InstanceID, const InteractionTarget&) {}
    // 0x100004D4 (1, arguments): use the item on the entity.
    virtual void SendUseItem(const PropertyCollection&) {}
    // The player's notices the menu hears (0x1000009B, 0x10000213) are subscribed now.
    virtual void SubscribePlayerNotices(TargetActionMenu&) {}
    virtual void UnsubscribePlayerNotices(TargetActionMenu&) {}

    // --- The menu's range watch and frame update ------------------------------------------------
    // The menu hears OnOutOfRange when the player leaves the entity's interaction range.
    virtual void WatchRange(TargetActionMenu&, InstanceID) {}
    virtual void CancelRangeWatch(TargetActionMenu&) {}
    virtual void RequestUpdate(TargetActionMenu&) {}
    virtual void CancelUpdate(TargetActionMenu&) {}

    // --- The menu's elements --------------------------------------------------------------------
    // The menu's root, container, list and title exist (layout 0x1000006E).
    virtual bool HasMenu() { return false; }
    // The root's definition array (0x10003B75); false when absent.
    virtual bool Definitions(PropertyValue&) { return false; }
    virtual void ClearRows() {}
    // The sub-list element of the menu's layout is a list (else nothing goes into it).
    virtual bool IsListElement(std::uint32_t) { return HasMenu(); }
    // How the row-text order ranks a row or header element.
    virtual TargetRowSortClass SortClassOf(std::uint32_t) { return TargetRowSortClass::Text; }
    // The target's description, above the rows; not a row.
    virtual void AddDescription(const std::u16string&) {}
    // The rows of one opening, in order; an empty group is never handed over.
    virtual void AddRows(const std::vector<TargetActionRow>&) {}
    // Shows or hides the menu; the title when it has one.
    virtual void ShowMenu(const std::u16string&) {}
    virtual void HideMenu() {}
    // The title text for the target's name (string table 0x10000030, token 0x00AC38CC).
    virtual bool TitleFor(const StringInfo&, std::u16string&) { return false; }
};

// Null puts the stand-in back.
void SetTargetMenuServices(TargetMenuServices* services);
TargetMenuServices& GetTargetMenuServices();
