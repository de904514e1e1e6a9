// What the reward list and the text list ask of the game scripts, the records' data, the local
// player and the in-game UI root, behind one narrow interface so their sections can be built
// without a world. ScriptRewardListServices is the program's.
#pragma once

#include <cstdint>

#include "engine/shared/database/DBAccess.h"
#include "game/client/scriptglue/ContainerMarshalling.h"

class NamedWordsRecord;
class StringInfo;
class UIElement;

class RewardListServices {
public:
    virtual ~RewardListServices() = default;
    // The record's reward description as a game script fills it.
    virtual bool FillRewards(DID record, NamedWordsRecord& out) = 0;
    virtual UIElement* CreateSection(std::uint32_t layoutTable, std::uint32_t entry) = 0;
    // A choice section is a reputation label: the first a gain of count with the faction in the
    // text, the second a loss. The set-object section's object has no builder in this tree yet.
    virtual void FillChoiceSection(UIElement* section, std::uint32_t count, const StringInfo& text, bool first) = 0;
    virtual void SetSectionObject(UIElement* section, std::uint32_t object) = 0;
    // The local player's id is of kind 2 with flag bit 0 or 2: amounts use the other two texts.
    virtual bool AmountUsesAlternateTexts() = 0;
    // Scripts 0x011F00EF of the record and 0x0BD60006 of 153 both agree: value D is shown.
    virtual bool ValueDApplies(DID record) = 0;
    virtual bool ItemHasEntries(DID item) = 0;
    virtual bool ItemHasGrants(DID item) = 0;
    virtual bool DataUInt(DID thing, PropertyID id, std::uint32_t& out) = 0;
    // TextList: the record's own text at the index, its description, and its item lines.
    virtual bool OwnText(DID record, std::uint64_t index, StringInfo& out) = 0;
    virtual bool Description(DID record, StringInfo& out) = 0;
    virtual bool ItemLines(DID record, WordMap& out) = 0;
};

class ScriptRewardListServices final : public RewardListServices {
public:
    bool FillRewards(DID record, NamedWordsRecord& out) override;
    UIElement* CreateSection(std::uint32_t layoutTable, std::uint32_t entry) override;
    void FillChoiceSection(UIElement* section, std::uint32_t count, const StringInfo& text, bool first) override;
    // The section is a cost element: the object is the amount it shows.
    void SetSectionObject(UIElement* section, std::uint32_t object) override;
    bool AmountUsesAlternateTexts() override;
    bool ValueDApplies(DID record) override;
    bool ItemHasEntries(DID item) override;
    bool ItemHasGrants(DID item) override;
    bool DataUInt(DID thing, PropertyID id, std::uint32_t& out) override;
    bool OwnText(DID record, std::uint64_t index, StringInfo& out) override;
    bool Description(DID record, StringInfo& out) override;
    bool ItemLines(DID record, WordMap& out) override;

    static ScriptRewardListServices& Program();
};

// The services a reward or text list uses when it was given none of its own: the program's,
// unless another object is installed in their place (the previous one is returned; null puts
// the program's back).
RewardListServices& GetRewardListServices();
RewardListServices* SetRewardListServices(RewardListServices* services);
