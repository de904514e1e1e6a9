/*
 * Judges names and player text by rule sets read from a database table, and tidies names. A call
 * that needs rules holds the table through a TableHold, looks up its rule set and reads the limits
 * and character sets from it. CheckNameShape lower-cases the name and runs the shape rules in a
 * fixed order, where the first failure decides the code. IsCharacterAllowed decides single
 * characters, both for CheckCharacters and, once RegisterNameFilterWithTaboo has run, for the
 * taboo table. The tidying functions work on the text alone and report whether they changed it.
 */
#include "engine/shared/namefilter/NameFilterSystem.h"

#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/stringtable/NameFlags.h"
#include "engine/shared/stringtable/SubstitutionText.h"
#include "engine/shared/taboo/TabooTable.h"
#include "platform/crt/Utf16.h"

namespace namefilter_detail {

// Holds one reference of its own while set, and takes precedence over the database's table.
NameFilterTable* g_tableOverride = nullptr;

// One reference to the table for the duration of a call.
class TableHold {
public:
    TableHold()
    {
        // The override gets an extra reference here, so the destructor can release m_table without
        // knowing where it came from.
        if (g_tableOverride != nullptr) {
            g_tableOverride->AddRef();
            m_table = g_tableOverride;
            return;
        }
        DBObject* object = GetMappedDBObject(1, 15, kNameFilterTableDataType);
        m_table = dynamic_cast<NameFilterTable*>(object);
        // An object of another type is not kept in m_table, so the destructor would miss it; its
        // reference goes back here.
        if (m_table == nullptr && object != nullptr) object->Release();
    }
    ~TableHold()
    {
        if (m_table != nullptr) m_table->Release();
    }
    TableHold(const TableHold&) = delete;
    TableHold& operator=(const TableHold&) = delete;
    NameFilterTable* Get() const { return m_table; }
    const NameFilterRules& Rules(std::uint32_t ruleSetId) const
    {
        // Stands in for a missing table or rule set, so callers always get a valid reference. A
        // reference into the table itself is good only while this hold lives.
        static const NameFilterRules empty;
        const NameFilterRules* rules = m_table != nullptr ? m_table->FindRules(ruleSetId) : nullptr;
        return rules != nullptr ? *rules : empty;
    }

private:
    NameFilterTable* m_table = nullptr;
};

bool Contains(const RefWString& set, char16_t c)
{
    for (std::uint32_t i = 0; i < set.Length(); ++i)
        if (set[i] == c) return true;
    return false;
}

bool IsVoiced(char16_t c, const NameFilterRules& rules)
{
    // Extra vowels count as vowels here, for the early vowel and consonant run rules;
    // HasLongVowelRun treats them differently.
    return IsVowel(c) || Contains(rules.extraVowels, c);
}

bool IsPrintableW(char16_t c)
{
    // Leaves out the control characters below 0x20, 0x7F, the range 0x80 to 0x9F, and 0xFFFF.
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c != 0xFFFF;
}

bool IsTrimSpace(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

RefWString Lowered(const RefWString& text)
{
    std::u16string out(text.CStr(), text.Length());
    for (char16_t& c : out)
        c = platform::ToLowerW(c);
    return RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
}

bool SerializeStringBuffer(Archive& archive, Buffer<RefWString>& strings)
{
    std::uint32_t count = strings.Count();
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsWriting()) {
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
            archive.SerializeWString(strings[i]);
        return !archive.IsInError();
    }
    strings.Clear();
    // A stored string takes at least its one-byte length, so a count above the bytes left cannot
    // be genuine. With 10 bytes left, a count of 1000 sets E_FAIL before any string is read.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        RefWString text;
        if (archive.SerializeWString(text) == nullptr) return false;
        strings.PushBack(text);
    }
    return !archive.IsInError();
}

} // namespace namefilter_detail

using namespace namefilter_detail;

// ---- Table ----

bool NameFilterRules::Serialize(Archive& archive)
{
    // The order of this list and of the steps below is the stored layout, for reading and writing
    // alike; moving one makes existing data unreadable.
    std::uint32_t* numbers[] = {&letterCategories, &digitCategories,   &printableCategories, &repeatLimit,
                                &vowelRunLimit,    &earlyVowelSpan,    &consonantRunLimit};
    for (std::uint32_t* number : numbers)
        if (archive.SerializeUInt32(*number) == nullptr) return false;
    if (!SerializeStringBuffer(archive, letterGroups)) return false;
    archive.SerializeWString(extraVowels);
    archive.SerializeWString(forbiddenFirstCharacters);
    if (archive.IsInError()) return false;
    SerializeHashMapPrimeIndexed(
        archive, characterRules,
        [](Archive& a, CharacterRuleNode& node) {
            a.SerializeWString(node.value.allowed);
            return !a.IsInError() && SerializeStringBuffer(a, node.value.excludedRanges);
        },
        5);
    if (archive.IsInError()) return false;
    archive.SerializeBool(wholeWordMasking);
    std::uint32_t count = valueList.Count();
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsWriting()) {
        for (std::uint32_t i = 0; i < count; ++i)
            archive.SerializeUInt32(valueList[i]);
    } else {
        valueList.Clear();
        // Multiplied in 64 bits, because a count of 0x40000000 times 4 would wrap to 0 in 32 bits
        // and pass the check.
        if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t value = 0;
            if (archive.SerializeUInt32(value) == nullptr) return false;
            valueList.PushBack(value);
        }
    }
    archive.SerializeBool(chatFlag);
    return !archive.IsInError();
}

void NameFilterTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // A rule set takes at least 42 bytes: seven numbers, the letter groups' count, the two
    // strings' one-byte lengths, the character rule map head, two flags and the value list's
    // count. A bound above that refuses a table whose every rule set is that small.
    SerializeHashMapPrimeIndexed(
        archive, m_rules, [](Archive& a, RulesNode& node) { return node.value.Serialize(a); }, 42);
}

const NameFilterRules* NameFilterTable::FindRules(std::uint32_t ruleSetId) const
{
    const RulesNode* node = m_rules.FindNode(ruleSetId);
    return node != nullptr ? &node->value : nullptr;
}

NameFilterRules& NameFilterTable::SetRules(std::uint32_t ruleSetId, const NameFilterRules& rules)
{
    if (RulesNode* node = m_rules.FindNode(ruleSetId)) {
        // Assigned into the existing node, so a pointer from FindRules stays valid and sees the
        // new rules.
        node->value = rules;
        return node->value;
    }
    RulesNode* node = new RulesNode(ruleSetId, rules);
    m_rules.InsertNode(node);
    return node->value;
}

// ---- Shape rules ----

bool NameFilterSystem::HasRunLongerThan(const RefWString& text, std::uint32_t n)
{
    // A limit of 0 switches the rule off. Otherwise n is the longest run accepted: with n = 2,
    // "aab" passes and "aaab" fails at its third 'a'.
    if (n == 0) return false;
    std::uint32_t run = 0;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        run = (i > 0 && text[i] == text[i - 1]) ? run + 1 : 1;
        if (run > n) return true;
    }
    return false;
}

// Shortens each listed letter group to its first character, so that it counts as one sound. With
// the group "sh", "shop" becomes "sop". Groups are tried in table order and the first match wins,
// so a longer group must stand before a shorter one that begins it.
RefWString NameFilterSystem::CollapseLetterGroups(const RefWString& text, const NameFilterRules& rules)
{
    std::u16string out;
    const std::uint32_t length = text.Length();
    std::uint32_t i = 0;
    while (i < length) {
        out.push_back(text[i]);
        std::uint32_t step = 1;
        for (std::uint32_t g = 0; g < rules.letterGroups.Count(); ++g) {
            // The length test keeps the comparison inside the remaining text.
            const RefWString& group = rules.letterGroups[g];
            // An empty group would never advance; such data is ignored.
            if (group.IsEmpty() || group.Length() > length - i) continue;
            if (platform::WcsNICmp(text.CStr() + i, group.CStr(), group.Length()) == 0) {
                step = group.Length();
                break;
            }
        }
        i += step;
    }
    return RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
}

bool NameFilterSystem::HasEarlyVowel(const RefWString& text, const NameFilterRules& rules)
{
    const std::uint32_t n = rules.earlyVowelSpan;
    if (n == 0) return true;
    const RefWString collapsed = CollapseLetterGroups(text, rules);
    // The span counts collapsed characters. With a span of 2 and the group "sch", "schon" becomes
    // "son" and passes by its 'o'; uncollapsed, 's' and 'c' would fail. An empty name fails unless
    // the span is 0.
    const std::uint32_t span = n < collapsed.Length() ? n : collapsed.Length();
    for (std::uint32_t i = 0; i < span; ++i)
        if (IsVoiced(collapsed[i], rules)) return true;
    return false;
}

bool NameFilterSystem::HasLongVowelRun(const RefWString& text, const NameFilterRules& rules)
{
    const std::uint32_t p = rules.vowelRunLimit;
    if (p == 0) return false;
    std::uint32_t counter = 0;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text[i];
        // An extra vowel breaks a run instead of lengthening it, and is tested first so that this
        // holds even for a character IsVowel accepts. With a limit of 2, "aei" is too long, but
        // not if 'e' is an extra vowel.
        if (Contains(rules.extraVowels, c)) {
            counter = 0;
        } else if (IsVowel(c)) {
            if (++counter > p) return true;
        } else {
            counter = 0;
        }
    }
    return false;
}

bool NameFilterSystem::HasNoLongConsonantRun(const RefWString& text, const NameFilterRules& rules)
{
    const std::uint32_t m = rules.consonantRunLimit;
    if (m == 0) return true;
    const RefWString collapsed = CollapseLetterGroups(text, rules);
    const std::uint32_t length = collapsed.Length();
    // A name no longer than the limit needs just one vowel anywhere. An empty name has none and is
    // refused when the limit is not 0.
    if (m >= length) {
        for (std::uint32_t i = 0; i < length; ++i)
            if (IsVoiced(collapsed[i], rules)) return true;
        return false;
    }
    std::uint32_t run = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        run = IsVoiced(collapsed[i], rules) ? 0 : run + 1;
        // Unlike the repeat and vowel limits, a run that reaches the limit already fails: with m =
        // 3 and no letter groups, "strong" is refused at 'r'.
        if (run >= m) return false;
    }
    return true;
}

bool NameFilterSystem::StartsWithForbiddenChar(const RefWString& text, const NameFilterRules& rules)
{
    return !text.IsEmpty() && Contains(rules.forbiddenFirstCharacters, text[0]);
}

std::int32_t NameFilterSystem::CheckNameShape(const RefWString& name, std::uint32_t ruleSetId)
{
    // Lower-casing makes "Aaa" count as a run of three. The rule set's extra vowels and forbidden
    // first characters are compared exactly, so they must be stored in lower case to match.
    const RefWString copy = Lowered(name);
    TableHold hold;
    if (hold.Get() == nullptr) return kNameCodeNoTable;
    const NameFilterRules& rules = hold.Rules(ruleSetId);
    // Tested before the other shape rules, so a name that breaks several of them reports the
    // repeat code.
    if (HasRunLongerThan(copy, rules.repeatLimit)) return kNameCodeRepeats;
    if (!HasEarlyVowel(copy, rules)) return kNameCodeShape;
    if (HasLongVowelRun(copy, rules)) return kNameCodeShape;
    if (!HasNoLongConsonantRun(copy, rules)) return kNameCodeShape;
    if (StartsWithForbiddenChar(copy, rules)) return kNameCodeShape;
    return kNameCodeAccepted;
}

// ---- Characters ----

bool NameFilterSystem::IsCharacterAllowed(char16_t c, std::uint32_t ruleSetId, std::uint32_t mask)
{
    // Comes before any rule, so not even a rule's allowed set can let brackets through.
    if (c == u'[' || c == u']') return false;
    TableHold hold;
    if (hold.Get() == nullptr) {
        const DataErrorRecord record(InvalidDID, "src/engine/shared/namefilter/NameFilterSystem", 419);
        (void)record;
        return false;
    }
    const NameFilterRules& rules = hold.Rules(ruleSetId);
    bool passes = false;
    // A class applies when the mask shares a bit with the rule set's number for it: mask 3 meets
    // letterCategories 1. A letter whose class is off can still pass as a printable character.
    if ((mask & rules.letterCategories) != 0 && platform::IsAlphaW(c)) passes = true;
    else if ((mask & rules.digitCategories) != 0 && platform::IsDigitW(c)) passes = true;
    else if ((mask & rules.printableCategories) != 0 && IsPrintableW(c)) passes = true;
    // Looked up by the whole mask, not bit by bit: mask 3 finds just the rule stored under 3, not
    // those under 1 or 2.
    const NameFilterRules::CharacterRuleNode* rule = rules.characterRules.FindNode(mask);
    if (passes && rule != nullptr) {
        const Buffer<RefWString>& ranges = rule->value.excludedRanges;
        for (std::uint32_t i = 0; i < ranges.Count() && passes; ++i) {
            const RefWString& range = ranges[i];
            // Both ends belong to the range, so "az" excludes 'a' and 'z' too. A text of fewer
            // than two characters excludes nothing.
            if (range.Length() >= 2 && range[0] <= c && c <= range[1]) passes = false;
        }
    }
    if (passes) return true;
    // The allowed set has the last word: it admits characters outside the classes and brings back
    // ones an excluded range removed.
    return rule != nullptr && Contains(rule->value.allowed, c);
}

std::int32_t NameFilterSystem::CheckCharacters(const RefWString& text, std::uint32_t ruleSetId, std::uint32_t mask)
{
    // Empty text is refused here, since the loop below would accept it.
    if (text.IsEmpty()) return kNameCodeBadCharacter;
    for (std::uint32_t i = 0; i < text.Length(); ++i)
        if (!IsCharacterAllowed(text[i], ruleSetId, mask)) return kNameCodeBadCharacter;
    return kNameCodeAccepted;
}

std::int32_t NameFilterSystem::CheckCharactersAlt(const RefWString& text, std::uint32_t ruleSetId,
                                                  std::uint32_t mask)
{
    return CheckCharacters(text, ruleSetId, mask);
}

// ---- Taboo and settings ----

bool NameFilterSystem::MaskTabooText(const RefWString& text, RefWString& out, std::uint32_t ruleSetId,
                                     std::uint32_t mask, const RefWString& replacement)
{
    bool wholeWords = false;
    {
        // The inner scope gives the table back before the taboo functions run; just the copied
        // flag is needed after that.
        TableHold hold;
        if (hold.Get() == nullptr) return false;
        wholeWords = hold.Rules(ruleSetId).wholeWordMasking;
    }
    if (wholeWords) return TabooMaskWords(text, out, mask, replacement, ruleSetId);
    return TabooMaskText(text, out, mask, replacement);
}

bool NameFilterSystem::GetValueList(std::uint32_t ruleSetId, Buffer<std::uint32_t>& out)
{
    TableHold hold;
    if (hold.Get() == nullptr) return false;
    // Uses FindRules and not Rules, so an unknown rule set gives false and leaves out untouched,
    // while a known one with no values gives true and an empty list.
    const NameFilterRules* rules = hold.Get()->FindRules(ruleSetId);
    if (rules == nullptr) return false;
    out = rules->valueList;
    return true;
}

bool NameFilterSystem::GetChatFlag(std::uint32_t ruleSetId)
{
    TableHold hold;
    return hold.Get() != nullptr && hold.Rules(ruleSetId).chatFlag;
}

std::int32_t NameFilterSystem::CheckTabooName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                                              std::uint32_t ruleSetId)
{
    // Lower-cases the text before matching, so the result does not depend on the case the player
    // typed.
    return TabooCheckName(Lowered(text), mask, matchedPattern, ruleSetId);
}

std::int32_t NameFilterSystem::CheckTabooName(const RefWString& text, RefWString& matchedPattern,
                                              std::uint32_t ruleSetId)
{
    // Callers that give no mask are checked under mask 1.
    return CheckTabooName(text, 1, matchedPattern, ruleSetId);
}

// ---- Tidying ----

bool NameFilterSystem::TrimAndCollapse(RefWString& text)
{
    std::uint32_t start = 0;
    std::uint32_t end = text.Length();
    while (start < end && IsTrimSpace(text[start]))
        ++start;
    // Stops at start, so text made up of white space ends as an empty string. For "  Bob \n" start
    // is 2 and end is 5, which keeps the three letters.
    while (end > start && IsTrimSpace(text[end - 1]))
        --end;
    bool changed = false;
    if (start != 0 || end != text.Length()) {
        text = RefWString::FromChars(text.CStr() + start, end - start);
        changed = true;
    }
    if (SubstitutionText::CollapseSpaceRuns(text)) changed = true;
    return changed;
}

bool NameFilterSystem::UppercaseFirst(RefWString& text)
{
    if (text.IsEmpty()) return false;
    const char16_t upper = platform::ToUpperW(text[0]);
    if (upper == text[0]) return false;
    text.SetAt(0, upper);
    return true;
}

bool NameFilterSystem::LowercaseWordTails(RefWString& text)
{
    bool changed = false;
    for (std::uint32_t i = 1; i < text.Length(); ++i) {
        // Only a space begins a new word, and a word's first letter keeps its case: "Anna MARIA"
        // becomes "Anna Maria", but "Jean-PAUL" becomes "Jean-paul".
        if (text[i - 1] == u' ') continue;
        const char16_t c = text[i];
        if (!platform::IsAlphaW(c)) continue;
        const char16_t lower = platform::ToLowerW(c);
        if (lower != c) {
            text.SetAt(i, lower);
            changed = true;
        }
    }
    return changed;
}

bool NameFilterSystem::NormalizeName(std::uint32_t, const RefWString& in, RefWString& out)
{
    // Works on a copy, so in and out may be the same string. Trimming must come first, or the
    // leading character to be raised could be a space. "  aNNA mARIA" ends as "Anna maria": the
    // second word's first letter is not raised.
    RefWString copy = in;
    bool changed = TrimAndCollapse(copy);
    if (UppercaseFirst(copy)) changed = true;
    if (LowercaseWordTails(copy)) changed = true;
    out = copy;
    return changed;
}

RefWString NameFilterSystem::NarrowFullWidth(const RefWString& text)
{
    std::u16string out;
    // Also stops at an embedded null character, dropping what follows it.
    for (std::uint32_t i = 0; i < text.Length() && text[i] != 0; ++i) {
        const char16_t c = text[i];
        if (c == 0x3000) out.push_back(u' ');
        else if (c == 0xFF3C) out.push_back(c);
        else if (c >= 0xFF01 && c <= 0xFF5E) out.push_back(static_cast<char16_t>(c - 0xFEE0));
        else out.push_back(c);
    }
    return RefWString::FromChars(out.data(), static_cast<std::uint32_t>(out.size()));
}

void NameFilterSystem::SetTableOverride(NameFilterTable* table)
{
    // The new reference is taken before the old one is released, so setting the same table again
    // cannot destroy it.
    if (table != nullptr) table->AddRef();
    if (g_tableOverride != nullptr) g_tableOverride->Release();
    g_tableOverride = table;
}

void RegisterNameFilterWithTaboo()
{
    SetTabooCharacterFilter(&NameFilterSystem::IsCharacterAllowed);
}

bool RegisterNameFilterTableType()
{
    if (GetTypeCacheOf(kNameFilterTableDataType) != nullptr) return true;
    DBTypeCache* cache = new DBTypeCache([]() -> DBObject* { return new NameFilterTable(); }, kNameFilterTableDataType);
    if (!RegisterTypeCache(cache)) {
        // A refused cache still belongs to this function and has to be deleted here.
        delete cache;
        return false;
    }
    return true;
}
