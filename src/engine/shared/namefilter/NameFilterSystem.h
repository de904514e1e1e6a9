// NameFilterSystem: whether a name or a piece of player text is acceptable, and tidying of
// names. Three families of checks, all driven by the name filter table (database data type
// 20, several rule sets keyed by a caller-chosen rule-set id): which characters a text of a
// category may hold, whether a name has a pronounceable shape, and which form of taboo
// masking applies.
//
// Guarantees:
//   - a rule-set id the table does not hold reads as an empty rule set (every shape
//     accepted, no character allowed, masking by patterns);
//   - without the table the checks answer 34 (shape), 25 (characters) or false;
//   - '[' and ']' are never allowed: they would be read as grammar flags;
//   - reading the table checks every count against the bytes left (E_FAIL in the archive).
// Each call takes its own reference to the table for its duration.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

class Archive;

inline constexpr std::uint32_t kNameFilterTableDataType = 20;

inline constexpr std::int32_t kNameCodeAccepted = 0;
inline constexpr std::int32_t kNameCodeRepeats = 16;
inline constexpr std::int32_t kNameCodeBadCharacter = 25;
inline constexpr std::int32_t kNameCodeNoTable = 34;
inline constexpr std::int32_t kNameCodeShape = 59;

struct CharacterClassRule {
    RefWString allowed;
    // Each text's first character is the lowest, its second the highest of a range.
    Buffer<RefWString> excludedRanges;
};

struct NameFilterRules {
    using CharacterRuleNode = HashMapNode<std::uint32_t, CharacterClassRule>;

    NameFilterRules() : characterRules(23) {}

    std::uint32_t letterCategories = 0;
    std::uint32_t digitCategories = 0;
    std::uint32_t printableCategories = 0;
    std::uint32_t repeatLimit = 0;
    std::uint32_t vowelRunLimit = 0;
    std::uint32_t earlyVowelSpan = 0;
    std::uint32_t consonantRunLimit = 0;
    Buffer<RefWString> letterGroups;
    RefWString extraVowels;
    RefWString forbiddenFirstCharacters;
    HashTable<CharacterRuleNode> characterRules;
    bool wholeWordMasking = false;
    bool chatFlag = false;
    Buffer<std::uint32_t> valueList;

    // Reads or writes the stored form; false when the archive is in error afterwards.
    bool Serialize(Archive& archive);
};

class NameFilterTable : public DBObject {
public:
    using RulesNode = HashMapNode<std::uint32_t, NameFilterRules>;

    NameFilterTable() : m_rules(23) {}

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kNameFilterTableDataType; }
    DBObject* CreateNew() const override { return new NameFilterTable(); }

    // The rule set, or null.
    const NameFilterRules* FindRules(std::uint32_t ruleSetId) const;
    // Adds or replaces a rule set (tools and tests).
    NameFilterRules& SetRules(std::uint32_t ruleSetId, const NameFilterRules& rules);

private:
    ~NameFilterTable() override = default;
    HashTable<RulesNode> m_rules;
};

class NameFilterSystem {
public:
    static std::int32_t CheckNameShape(const RefWString& name, std::uint32_t ruleSetId);
    static std::int32_t CheckCharacters(const RefWString& text, std::uint32_t ruleSetId, std::uint32_t mask);
    static std::int32_t CheckCharactersAlt(const RefWString& text, std::uint32_t ruleSetId, std::uint32_t mask);
    static bool IsCharacterAllowed(char16_t c, std::uint32_t ruleSetId, std::uint32_t mask);
    static bool MaskTabooText(const RefWString& text, RefWString& out, std::uint32_t ruleSetId, std::uint32_t mask,
                              const RefWString& replacement);
    static bool GetValueList(std::uint32_t ruleSetId, Buffer<std::uint32_t>& out);
    static bool GetChatFlag(std::uint32_t ruleSetId);
    static bool NormalizeName(std::uint32_t ruleSetId, const RefWString& in, RefWString& out);
    static bool TrimAndCollapse(RefWString& text);
    static bool UppercaseFirst(RefWString& text);
    static bool LowercaseWordTails(RefWString& text);
    static std::int32_t CheckTabooName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                                       std::uint32_t ruleSetId);
    static std::int32_t CheckTabooName(const RefWString& text, RefWString& matchedPattern, std::uint32_t ruleSetId);
    static RefWString NarrowFullWidth(const RefWString& text);

    // The shape rules over an already lower-cased name.
    static bool HasRunLongerThan(const RefWString& text, std::uint32_t n);
    static RefWString CollapseLetterGroups(const RefWString& text, const NameFilterRules& rules);
    static bool HasEarlyVowel(const RefWString& text, const NameFilterRules& rules);
    static bool HasLongVowelRun(const RefWString& text, const NameFilterRules& rules);
    static bool HasNoLongConsonantRun(const RefWString& text, const NameFilterRules& rules);
    static bool StartsWithForbiddenChar(const RefWString& text, const NameFilterRules& rules);

    // Tests and tools: use this table instead of the database's (a reference is taken);
    // null returns to the database.
    static void SetTableOverride(NameFilterTable* table);
};

// Lets the taboo table filter name characters through IsCharacterAllowed (start-up).
void RegisterNameFilterWithTaboo();

// Registers the database type cache of name filter tables (data type 20), in the ordered start-up list.
// True when registered now or before (the first registration stays); false when refused.
bool RegisterNameFilterTableType();
