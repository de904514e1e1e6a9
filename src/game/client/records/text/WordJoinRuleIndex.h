// WordJoinRuleIndex (script value type 3053): the game's word-join rules, indexed for the
// matcher. A rule says: when the first text ends with the end word and the second begins
// with the start word, replace them by the two replacements. Rules come from a list
// property whose elements are nested collections holding the four words as StringInfos.
//
// The index maps the length word of each end word (characters plus the terminator) to the
// entries of that length; an entry maps the length word of each start word to its rules.
// Words of one length are told apart case-insensitively. endLengths and startLengths list
// the distinct lengths longest first, so a matcher tries longer words first.
//
// Build adds every rule of the list (an incomplete rule still goes in, with empty words) and
// answers false when any element was incomplete or duplicated an earlier rule; a value that
// is no list adds nothing and answers true. Rules accumulate over calls.
//
// Saved form: the map in its prime-indexed form (per node the key, then a 32-bit entry count
// and per entry the end word and the rule map, whose nodes hold a 32-bit rule count and the
// three words of each rule), then endLengths and startLengths as word lists. Reading
// empties the index first; counts larger than the bytes left fail (E_FAIL) and reading stops
// at the first error, keeping what was read.
//
// Apply joins two texts by the first rule that fits: end lengths longest first, entries and
// rules in stored order; an empty end or start word fits anything. The matched words and their
// replacements ("end start") are appended to the two lists; nothing changes without a match.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class PropertyValue;

struct WordJoinRule {
    // Three words of at least their count byte each.
    static constexpr std::uint32_t kMinSavedBytes = 3;
    RefWString startWord;
    RefWString endReplacement;
    RefWString startReplacement;

    void Serialize(Archive& archive);
};

using WordJoinRuleTable = HashTable<HashMapNode<std::uint32_t, Buffer<WordJoinRule>>>;

struct WordJoinEntry {
    // The end word's count byte, the rule map's index byte and count.
    static constexpr std::uint32_t kMinSavedBytes = 3;
    RefWString endWord;
    WordJoinRuleTable rulesByStartLength{23};

    void Serialize(Archive& archive);
};

class WordJoinRuleIndex {
public:
    using EntryTable = HashTable<HashMapNode<std::uint32_t, Buffer<WordJoinEntry>>>;

    static constexpr PropertyID kEndWordProperty = 0x10003A60;
    static constexpr PropertyID kStartWordProperty = 0x10003A5F;
    static constexpr PropertyID kEndReplacementProperty = 0x10003A5A;
    static constexpr PropertyID kStartReplacementProperty = 0x10003A61;

    WordJoinRuleIndex() = default;
    WordJoinRuleIndex(const WordJoinRuleIndex& other);
    WordJoinRuleIndex& operator=(const WordJoinRuleIndex& other);
    virtual ~WordJoinRuleIndex() = default;

    bool Build(const PropertyValue& ruleList);
    // Adds one rule; false when a rule with the same end and start words was there already
    // (the new one is added after it all the same).
    bool AddRule(const RefWString& endWord, const RefWString& startWord, const RefWString& endReplacement,
                 const RefWString& startReplacement);
    // The entry of an end word (any letter case), or null.
    const WordJoinEntry* FindEntry(const RefWString& endWord) const;
    bool Apply(RefWString& first, RefWString& second, Buffer<RefWString>& matched, Buffer<RefWString>& replaced) const;
    void Serialize(Archive& archive);

    EntryTable entriesByEndLength{23};
    Buffer<std::uint32_t> endLengths;
    Buffer<std::uint32_t> startLengths;
};
