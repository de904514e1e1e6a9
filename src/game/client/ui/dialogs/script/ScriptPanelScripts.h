// What the script-driven panels of the gameplay root ask the game scripts. Every answer is the
// scripts' decision (which choices a record offers, which record an object belongs to, what a
// confirmed choice does); the default calls the game's scripts, tests install their own.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyValue;

class ScriptPanelScripts {
public:
    virtual ~ScriptPanelScripts() = default;

    // --- Choices of a record (the toggle options panel, the catalogue's actions) ----------------
    virtual bool FirstChoiceAvailable(std::uint32_t record);  // 0x07A6009D
    virtual bool OffersTwoChoices(std::uint32_t record);      // 0x07A6009B
    virtual bool SecondChoiceAvailable(std::uint32_t record); // 0x07A600A7
    // --- The tabbed view: which of its two optional pages the object has ------------------------
    virtual bool TabFlags(InstanceID object, bool& first, bool& second); // 0x07A60033
    virtual void EntityViewClosed(InstanceID object);                    // 0x07A6003F
    virtual void ConfirmOffer(std::uint32_t object, InstanceID id);      // 0x07A60096
    // --- The category choice list ---------------------------------------------------------------
    virtual bool ListOpened(std::uint32_t list);                                            // 0x07A60040
    virtual bool ConfirmRecord(InstanceID object, std::uint32_t list, std::uint32_t record); // 0x07A60005
    virtual bool InspectRecord(std::uint32_t record);                                       // 0x07A60060
    virtual bool KnownFilterToggles();                                                      // 0x07A60089
    virtual std::uint32_t RecordOfObject(InstanceID object);                                // 0x07A60053
    virtual std::uint32_t ObjectIcon(std::uint32_t record);                                 // 0x07A600A0
    virtual StringInfo ObjectName(std::uint32_t record);                                    // 0x07A6004E
    virtual std::uint32_t ObjectCategory(std::uint32_t record);                             // 0x07A60066
    // --- The record catalogue -------------------------------------------------------------------
    virtual bool CatalogueAction(InstanceID object, std::uint32_t id, std::uint32_t group, std::uint32_t entry,
                                 bool second);                                                              // 0x07A60006
    virtual bool CatalogueTake(InstanceID object, std::uint32_t id, std::uint32_t group, std::uint32_t entry); // 0x07A60007
    virtual bool CatalogueRefresh(std::uint32_t id);        // 0x07A6000B
    virtual std::uint32_t CategoryImage(std::uint32_t cat); // 0x07A60047
    virtual bool DeferRefresh(std::uint32_t group);          // 0x07A60049
    virtual float RefreshThreshold();                        // 0x07A60061
    virtual std::uint32_t CatalogueCountA();                 // 0x07A6006B
    virtual std::uint32_t CatalogueCountB();                 // 0x07A6006C
    // --- The item offer handler -----------------------------------------------------------------
    virtual void ItemOfferClosed(); // 0x0A020025
    // --- Entity choice and option panels --------------------------------------------------------
    virtual std::uint32_t PreferredChoice(const std::vector<std::uint32_t>& choices); // 0x01CC0021
    virtual void ChoiceConfirmed(const PropertyCollection& choice);                    // player's 0x01270044
    virtual void EntityPanelClosed(InstanceID entity);                                 // 0x01270031
    virtual bool EntityOptions(std::int32_t scriptObject, InstanceID entity, StringInfo& text,
                               std::vector<InstanceID>& options); // 0x0127004E
    virtual bool ChooseOption(std::int32_t scriptObject, InstanceID entity, InstanceID option,
                              bool& close); // 0x0127004F
    virtual void OutsideChoice(InstanceID option, const PropertyCollection& value); // player's 0x01270040
    virtual void NothingToOffer(std::uint32_t messageId);                          // 0x010C0001
    // --- Target item and item pair panels -------------------------------------------------------
    virtual bool Candidates(std::vector<InstanceID>& out);                        // player's 0x084A00AD
    virtual bool CandidateDetails(InstanceID candidate, PropertyValue& out);      // 0x084A00BD
    virtual bool ActOnTarget(InstanceID candidate, InstanceID target);            // 0x084A00AE
    virtual bool PairOptions(InstanceID item, bool noSecond, PropertyValue& out); // 0x084A00BC
    virtual bool PairChoices(InstanceID item, PropertyValue& out);                // 0x084A00BB
    virtual bool PairValue(const PropertyCollection& choice, std::int32_t& value); // 0x0C0C000A with 25
    virtual void PairSubmit(const PropertyCollection& choice);                     // 0x0C0C0015 with 25
    // --- Entity item list -----------------------------------------------------------------------
    virtual bool ItemExtra(InstanceID entity, std::uint32_t item, PropertyValue& out); // 0x0F600003
    virtual void UseItem(InstanceID entity, std::uint32_t item, std::uint32_t quantity); // 0x0F600002

    static ScriptPanelScripts& Get();
    // Null restores the default.
    static void Set(ScriptPanelScripts* scripts);
};
