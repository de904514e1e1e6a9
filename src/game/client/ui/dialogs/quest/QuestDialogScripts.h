// QuestDialogScripts: what the quest dialog asks of the game scripts (package 0x011F, the answer
// 0x011E0001, the share and requirements checks 0x09E8/0x09E7 and the level look 0x01040002), of
// the game layer's record test and of the database (a record's quest object), and the reward
// elements and dialogs it makes. The default reaches the real services; tests install their own.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class PropertyValue;
class UIElement;
class WorldEntity;
using UIElementID = std::uint32_t;

class QuestDialogScripts {
public:
    virtual ~QuestDialogScripts() = default;

    // The page data of an offer shared by a player (0x011F00AD) or made by an object (0x011F001A).
    virtual bool SharedOffer(DID record, PropertyValue& data);
    virtual bool ObjectOffer(WorldEntity* object, DID record, PropertyValue& data);
    // 0x011F0003: the answer to a shared offer.
    virtual void AnswerShared(InstanceID object, DID record, bool accepted);
    virtual bool PageText(DID record, const PropertyValue& data, std::uint32_t kindToken, StringInfo& out); // 0x011F0018
    virtual bool OfferAccepted(DID record, const PropertyValue& data);                                   // 0x011F0011
    virtual bool OfferChosen(DID record, const PropertyValue& data);                                     // 0x011F0046
    virtual void PageShown(InstanceID object, DID record, const PropertyValue& data);                    // 0x011F001E
    virtual bool Answer(InstanceID object, DID record, const PropertyCollection& response);              // 0x011E0001
    virtual bool Shareable(DID record);                                                                  // 0x09E80012
    virtual bool ShareAllowed();                                                                         // 0x011F00FB
    virtual bool NeedsRequirements();                                                                    // 0x09E7000C
    virtual bool AcceptTooltip(DID record, StringInfo& out);                                             // 0x09E80021
    virtual bool KeepsRecord(DID record);                                                                // 0x011F00CA
    virtual void DropRecord(DID record);                                                                 // 0x011F00C6
    virtual bool ShareText(StringInfo& out);                                                             // 0x011F00FD
    virtual bool ClosesOnChange(DID record);                                                             // 0x011F00CB
    // 0x01040002: the title's visual state for a level.
    virtual std::uint32_t LevelState(std::int32_t level);
    // The game layer's record test of the accept button (true disables the reward choice's accept).
    virtual bool RecordTest(DID record);
    // The record's quest object (a type-69 id loaded as its type-50 object).
    virtual bool LoadQuest(DID record, PropertyCollection& out);
    // The player's int of a property (0 when absent).
    virtual std::int32_t PlayerInt(WorldEntity* player, PropertyID property);
    // A reward element of the dialog's layout (0x1000004F); null when it cannot be made.
    virtual UIElement* MakeReward(UIElementID id);
    // Whether the reward chooser asks for a choice the player has not made; with a choice made,
    // the choice's values go into `choice`.
    virtual bool ChoiceMissing(UIElement* chooser, PropertyCollection& choice);
    virtual void ShowDialog(const PropertyCollection& description);
    virtual void CloseDialogsWith(const PropertyValue& value);

    static QuestDialogScripts& Get();
    // Null restores the default.
    static void Set(QuestDialogScripts* scripts);
};
