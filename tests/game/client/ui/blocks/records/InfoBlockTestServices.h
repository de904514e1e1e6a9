// Programmed answers for the info-block and binding slots' script seam, and a record of what
// the slots asked of it, for the record tests and benchmarks.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"

namespace infoblocktest {

// Constructing an object makes it the current InfoBlockServices, and destroying it installs null
// again, so the answers hold exactly as long as the object lives. Keep only one alive at a time: a
// second would take over the seam, and whichever is destroyed first would clear it for both.
class ProgrammedInfoBlockServices final : public InfoBlockServices {
public:
    ProgrammedInfoBlockServices() { SetInfoBlockServices(this); }
    ~ProgrammedInfoBlockServices() override { SetInfoBlockServices(nullptr); }

    bool QueryRecord(DID id, std::uint32_t key1, std::uint32_t key2, std::int32_t value, InfoBlockRecord& out) override
    {
        // The request is noted before the lookup, so a query for a record nobody programmed still
        // counts. Tests rely on this when they check the number of queries or the keys of the last
        // one.
        queries.emplace_back(id, key1, key2, value);
        const auto it = records.find(id);
        // On a miss the caller's record is left untouched.
        if (it == records.end()) return false;
        out = it->second;
        return true;
    }
    bool ActionsAllowed() override { return actionsAllowed; }
    DID ActionTarget(DID id) override
    {
        const auto it = actionTargets.find(id);
        // An id without a programmed target answers InvalidDID rather than itself.
        return it != actionTargets.end() ? it->second : InvalidDID;
    }
    bool IsRecordTaken(DID id) override { return taken.count(id) != 0; }
    bool IsRecordMet(DID id) override { return met.count(id) != 0; }
    void ActivateRecord(DID id) override { calls.push_back("activate " + std::to_string(id)); }
    void UseRecord(WorldEntity*, DID id) override { calls.push_back("use " + std::to_string(id)); }
    std::uint32_t ActivationObject() override { return activationObject; }
    void RunActivationObject(std::uint32_t object) override { calls.push_back("run " + std::to_string(object)); }
    bool RankBounds(DID id, std::int32_t& minimum, std::int32_t& maximum) override
    {
        const auto it = bounds.find(id);
        if (it == bounds.end()) return false;
        // The tie writes both references from the stored pair: bounds of {0, 1} give minimum 0 and
        // maximum 1.
        std::tie(minimum, maximum) = it->second;
        return true;
    }
    // Rank changes are allowed unless the id was put in the refused set, so a test has to program
    // only refusals.
    bool RankChangeAllowed(DID id) override { return refusedRankChanges.count(id) == 0; }
    void AssignEntry(WorldEntity*, const BindingSlotKey& key, DID id) override
    {
        calls.push_back("assign " + std::to_string(id));
        // The text in calls carries only the id, so the key is kept separately. The two lists do
        // not share indices, because calls also receives lines that have no key.
        assignedKeys.push_back(key);
    }
    void UnassignEntry(WorldEntity*, DID id, std::uint32_t keyType) override
    {
        calls.push_back("unassign " + std::to_string(id) + " type " + std::to_string(keyType));
    }
    void AssignStatEntry(WorldEntity*, DID id, DID previous, const BindingSlotKey& key) override
    {
        calls.push_back("stat " + std::to_string(id) + " was " + std::to_string(previous));
        assignedKeys.push_back(key);
    }
    void AssignPlayerStateEntry(DID id, const BindingSlotKey& key) override
    {
        calls.push_back("state assign " + std::to_string(id));
        assignedKeys.push_back(key);
    }
    void UnassignPlayerStateEntry(DID id) override { calls.push_back("state unassign " + std::to_string(id)); }
    std::uint32_t EntryVisualState(DID id) override
    {
        const auto it = visualStates.find(id);
        return it != visualStates.end() ? it->second : 0;
    }
    bool DataProperty(DID object, PropertyID id, PropertyValue& out) override
    {
        if (markedObjects.count({object, id}) == 0) return false;
        // The answer is a value that carries just the property id; being in markedObjects is what
        // counts.
        out = PropertyValue(id);
        return true;
    }
    void OpenEntryLink(DID object) override { calls.push_back("link " + std::to_string(object)); }
    void CommitSlotChange(const BindingSlotKey&, bool changed) override
    {
        calls.push_back(changed ? "commit changed" : "commit same");
    }
    bool QuerySlotBlock(WorldEntity*, const BindingSlotKey&, InfoBlockRecord& out, std::uint32_t& scriptWord,
                        std::uint32_t& link) override
    {
        // Counted before the answerSlot check, so refused slot queries are included.
        ++slotQueries;
        if (!answerSlot) return false;
        out = slotRecord;
        scriptWord = slotWord;
        link = slotLink;
        return true;
    }

    std::map<DID, InfoBlockRecord> records;
    std::vector<std::tuple<DID, std::uint32_t, std::uint32_t, std::int32_t>> queries;
    bool actionsAllowed = true;
    std::map<DID, DID> actionTargets;
    std::set<DID> taken, met, refusedRankChanges;
    std::map<DID, std::pair<std::int32_t, std::int32_t>> bounds;
    std::map<DID, std::uint32_t> visualStates;
    std::set<std::pair<DID, PropertyID>> markedObjects;
    std::uint32_t activationObject = 0;
    // One list for every kind of operation keeps their relative order, which separate lists would
    // lose.
    std::vector<std::string> calls;
    std::vector<BindingSlotKey> assignedKeys;
    bool answerSlot = false;
    InfoBlockRecord slotRecord;
    std::uint32_t slotWord = 0, slotLink = 0;
    int slotQueries = 0;
};

} // namespace infoblocktest
