/*
 * Rewrites the seam between two texts, replacing a word that ends the first and a word that starts
 * the second. Build renders the rules from a property array and files them through AddRule: by end
 * word length, then end word, then start word length. Apply walks the two length lists to probe
 * those tables and uses the first rule that fits. The lists must therefore name every length used
 * as a table key, and their order decides which rule wins.
 */
#include "game/client/records/text/WordJoinRuleIndex.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "platform/crt/Utf16.h"

namespace word_join_detail {

const RefWString& TrimSet()
{
    static const RefWString set(u" \n\r\t\f");
    return set;
}

// The key is the length plus one, so an empty word has key 1 and "de" has key 3. Filing and lookup
// must both use it.
std::uint32_t LengthWord(const RefWString& word) { return word.Length() + 1; }

bool SameWord(const RefWString& a, const RefWString& b)
{
    return platform::WcsICmp(a.IsEmpty() ? u"" : a.CStr(), b.IsEmpty() ? u"" : b.CStr()) == 0;
}

// Keeps each length once, so Apply does not probe the same table key twice.
void AddLength(Buffer<std::uint32_t>& lengths, std::uint32_t length)
{
    for (std::uint32_t present : lengths)
        if (present == length) return;
    lengths.Add(length);
}

void SortLongestFirst(Buffer<std::uint32_t>& lengths)
{
    std::sort(lengths.begin(), lengths.end(), std::greater<std::uint32_t>());
}

// The rendered text of one word of a rule element; false when it is missing or does not
// render.
bool RenderWord(const PropertyCollection* element, PropertyID id, bool trim, RefWString& out, bool& complete)
{
    // Two kinds of failure are kept apart: a missing property also clears complete, while one that
    // is present but does not resolve only returns false. Either way out stays empty.
    out = RefWString();
    StringInfo info;
    if (element == nullptr || !element->GetStringInfo(id, info)) {
        complete = false;
        return false;
    }
    if (!info.Resolve(true, false)) return false;
    info.GetText(out, false);
    if (trim) out.Trim(TrimSet(), true, true);
    return true;
}

std::u16string_view ViewOf(const RefWString& text)
{
    return text.IsEmpty() ? std::u16string_view() : text.GetView();
}

// Compares views by length, without a terminator, as Apply needs for pieces cut from the middle of
// a text. Case is ignored, as in SameWord.
bool SameUnits(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (platform::ToLowerW(a[i]) != platform::ToLowerW(b[i])) return false;
    return true;
}

RefWString JoinedPair(const RefWString& a, const RefWString& b)
{
    std::u16string joined(ViewOf(a));
    joined += u' ';
    joined += ViewOf(b);
    return RefWString(joined.c_str());
}

// Takes over the source's bucket count and adds the nodes in its iteration order, handing each
// insertion the node before it. The target is emptied first, so source and target must be
// different tables.
template <class Node, class Value> void CopyTable(HashTable<Node>& to, const HashTable<Node>& from)
{
    to.Clear();
    to.Rehash(from.BucketCount());
    Node* previous = nullptr;
    for (auto it = from.Begin(); it != from.End(); ++it) {
        Node* node = new Node();
        node->key = it.GetNode()->key;
        node->value = it.GetNode()->value;
        to.InsertNode(node, previous);
        previous = node;
    }
}

template <class Element> bool SerializeTableValue(Archive& archive, Buffer<Element>& list)
{
    SerializeBuffer(archive, list);
    return !archive.IsInError();
}

// Serves both levels: archiving the outer table's entries calls WordJoinEntry::Serialize, which
// comes back here for the rules of that entry.
template <class Table> void SerializeWordTable(Archive& archive, Table& table)
{
    using Node = typename Table::NodeType;
    SerializePrimeIndexedMap(
        archive, table, [](Archive& a, Node& node) { a.SerializeUInt32(node.key); },
        [](Archive& a, Node& node) { return SerializeTableValue(a, node.value); }, 8);
}

} // namespace word_join_detail

using namespace word_join_detail;

void WordJoinRule::Serialize(Archive& archive)
{
    archive.SerializeWString(startWord);
    archive.SerializeWString(endReplacement);
    archive.SerializeWString(startReplacement);
}

void WordJoinEntry::Serialize(Archive& archive)
{
    archive.SerializeWString(endWord);
    if (archive.IsInError()) return;
    // Rules held from before must not mix with those read.
    if (archive.IsReading()) rulesByStartLength.Clear();
    SerializeWordTable(archive, rulesByStartLength);
}

WordJoinRuleIndex::WordJoinRuleIndex(const WordJoinRuleIndex& other) { *this = other; }

WordJoinRuleIndex& WordJoinRuleIndex::operator=(const WordJoinRuleIndex& other)
{
    // Without this test a self-assignment would clear the table before copying from it.
    if (this == &other) return *this;
    CopyTable<EntryTable::NodeType, Buffer<WordJoinEntry>>(entriesByEndLength, other.entriesByEndLength);
    endLengths = other.endLengths;
    startLengths = other.startLengths;
    return *this;
}

// The length key narrows the search to words of equal length; the comparison then ignores case.
// Null when no rule has this end word.
const WordJoinEntry* WordJoinRuleIndex::FindEntry(const RefWString& endWord) const
{
    const Buffer<WordJoinEntry>* entries = entriesByEndLength.FindValue(LengthWord(endWord));
    if (entries == nullptr) return nullptr;
    for (const WordJoinEntry& entry : *entries)
        if (SameWord(entry.endWord, endWord)) return &entry;
    return nullptr;
}

// Applies at most one rule; without a match it returns false and changes nothing. With "de" + "el"
// replaced by "del" and an empty text, "casa de" and "el rey" become "casa del" and " rey",
// matched gains "de el" and replaced gains "del ".
bool WordJoinRuleIndex::Apply(RefWString& first, RefWString& second, Buffer<RefWString>& matched,
                              Buffer<RefWString>& replaced) const
{
    const std::u16string_view head = ViewOf(first);
    const std::u16string_view tail = ViewOf(second);
    // End length ranks before start length. After Build has sorted the lists, a rule ending in
    // "de" (key 3) is tried before one ending in "e" (key 2), whatever their start words.
    for (const std::uint32_t endLength : endLengths) {
        const Buffer<WordJoinEntry>* entries = entriesByEndLength.FindValue(endLength);
        if (entries == nullptr) continue;
        for (const WordJoinEntry& entry : *entries) {
            const std::u16string_view endWord = ViewOf(entry.endWord);
            // The size test must come first, or the unsigned subtraction would wrap. An empty end
            // word fits any first text and, with sorted lengths, is tried last.
            if (head.size() < endWord.size() || !SameUnits(head.substr(head.size() - endWord.size()), endWord))
                continue;
            for (const std::uint32_t startLength : startLengths) {
                const Buffer<WordJoinRule>* rules = entry.rulesByStartLength.FindValue(startLength);
                if (rules == nullptr) continue;
                for (const WordJoinRule& rule : *rules) {
                    const std::u16string_view startWord = ViewOf(rule.startWord);
                    if (tail.size() < startWord.size() || !SameUnits(tail.substr(0, startWord.size()), startWord))
                        continue;
                    // Both lists grow together, so equal positions belong to the same replacement.
                    // The matched pair has the rule's spelling, not the letter case found in the
                    // texts.
                    matched.Add(JoinedPair(entry.endWord, rule.startWord));
                    replaced.Add(JoinedPair(rule.endReplacement, rule.startReplacement));
                    // Both results are built before either parameter is assigned, because head and
                    // tail are views into first and second.
                    std::u16string newFirst(head.substr(0, head.size() - endWord.size()));
                    newFirst += ViewOf(rule.endReplacement);
                    std::u16string newSecond(ViewOf(rule.startReplacement));
                    newSecond += tail.substr(startWord.size());
                    // An empty start word fits any second text; such a rule changes only first,
                    // and its start replacement shows up only in replaced.
                    const bool keepSecond = startWord.empty();
                    first = RefWString(newFirst.c_str());
                    if (!keepSecond) second = RefWString(newSecond.c_str());
                    return true;
                }
            }
        }
    }
    return false;
}

// False when the entry cannot be added or when this end word already has a rule for the same start
// word. The duplicate is still stored, but behind the earlier one, which Apply reaches first.
// Lengths are appended unsorted, so rules added outside Build are tried in the order their lengths
// first appeared.
bool WordJoinRuleIndex::AddRule(const RefWString& endWord, const RefWString& startWord,
                                const RefWString& endReplacement, const RefWString& startReplacement)
{
    const std::uint32_t endKey = LengthWord(endWord);
    const std::uint32_t startKey = LengthWord(startWord);
    AddLength(endLengths, endKey);
    AddLength(startLengths, startKey);
    if (entriesByEndLength.FindValue(endKey) == nullptr) entriesByEndLength.Set(endKey, Buffer<WordJoinEntry>());
    Buffer<WordJoinEntry>& entries = *entriesByEndLength.FindValue(endKey);
    WordJoinEntry* entry = nullptr;
    for (WordJoinEntry& candidate : entries)
        if (SameWord(candidate.endWord, endWord)) entry = &candidate;
    if (entry == nullptr) {
        WordJoinEntry added;
        added.endWord = endWord;
        if (!entries.Add(added)) return false;
        // This pointer leads into the buffer's storage, so nothing may be added to entries while
        // it is in use.
        entry = &entries.Last();
    }
    if (entry->rulesByStartLength.FindValue(startKey) == nullptr)
        entry->rulesByStartLength.Set(startKey, Buffer<WordJoinRule>());
    Buffer<WordJoinRule>& rules = *entry->rulesByStartLength.FindValue(startKey);
    bool unique = true;
    for (const WordJoinRule& rule : rules)
        if (SameWord(rule.startWord, startWord)) unique = false;
    rules.Add(WordJoinRule{startWord, endReplacement, startReplacement});
    return unique;
}

// Adds to the rules already held instead of replacing them. A value that is not an array counts as
// an empty list and succeeds. A faulty element makes the result false but does not stop the
// others; only an element that cannot be fetched ends the loop.
bool WordJoinRuleIndex::Build(const PropertyValue& ruleList)
{
    bool result = true;
    std::uint32_t count = 0;
    if (ruleList.GetType() == PropertyType::Array) ruleList.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!ruleList.GetArrayElement(i, element)) {
            result = false;
            break;
        }
        const PropertyCollection* words =
            element.GetType() == PropertyType::Struct ? element.GetSubCollection() : nullptr;
        bool complete = words != nullptr;
        RefWString endWord, startWord, endReplacement, startReplacement;
        // The words to look for are trimmed, while the replacements below keep their outer spaces,
        // which become part of the joined text. A replacement that is present but does not render
        // counts as empty without failing the build.
        if (!RenderWord(words, kEndWordProperty, true, endWord, complete)) result = false;
        if (!RenderWord(words, kStartWordProperty, true, startWord, complete)) result = false;
        RenderWord(words, kEndReplacementProperty, false, endReplacement, complete);
        RenderWord(words, kStartReplacementProperty, false, startReplacement, complete);
        if (!complete) result = false;
        if (!AddRule(endWord, startWord, endReplacement, startReplacement)) result = false;
    }
    // Sorting waits until all rules are in, since AddRule appends lengths, and it also runs when
    // the loop ended early, so the rules gathered so far get the right precedence.
    SortLongestFirst(endLengths);
    SortLongestFirst(startLengths);
    return result;
}

void WordJoinRuleIndex::Serialize(Archive& archive)
{
    if (archive.IsReading()) entriesByEndLength.Clear();
    SerializeWordTable(archive, entriesByEndLength);
    if (archive.IsInError()) return;
    // The lists are stored in their current order and not sorted after reading, so an index
    // written after Build keeps its longest-first precedence.
    SerializeBuffer(archive, endLengths);
    SerializeBuffer(archive, startLengths);
}
