/*
 * Checks names against wildcard word lists, masks the matching parts of texts, and reads and
 * writes the lists as a database record. Each category is joined to its word list by name, and the
 * caller's mask selects the categories that are consulted. CheckName and MaskWords work on
 * lowered, filtered text, while MaskText works on lowered text only and relies on recorded match
 * positions. The free functions at the end go through one process-wide adaptor, which loads the
 * table on first use and holds a reference to it.
 */
#include "engine/shared/taboo/TabooTable.h"

#include <string>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "platform/crt/Utf16.h"

namespace taboo_detail {

TabooCharacterFilter g_characterFilter = nullptr;
// Owned here: created by GetTabooTableAdaptor or InstallTabooTableAdaptor and freed only by
// DestroyTabooTableAdaptor.
TabooTableAdaptor* g_adaptor = nullptr;

// The match of text against pattern; with positions, the text positions that literal
// pattern characters matched in the successful alignment.
bool MatchRecording(const char16_t* text, const char16_t* pattern, std::vector<std::uint32_t>* positions)
{
    // Only the latest star is ever retried, since an earlier one cannot gain from taking more
    // text. For text "abac" and pattern "*ac", 'a' matches at 0, 'b' fails against 'c', the star
    // grows to cover "ab", and the match ends with positions 2 and 3. After a failed match the
    // vector may still hold positions from the last attempt.
    if (text == nullptr || pattern == nullptr) return false;
    std::uint32_t i = 0;
    std::uint32_t p = 0;
    bool haveStar = false;
    std::uint32_t starPattern = 0;
    std::uint32_t starText = 0;
    std::size_t recordedAtStar = 0;
    for (;;) {
        if (pattern[p] == u'*') {
            haveStar = true;
            starPattern = p++;
            starText = i;
            // Positions recorded before the star belong to a settled prefix, so a retry cuts the
            // list back to this size and no further.
            recordedAtStar = positions != nullptr ? positions->size() : 0;
            continue;
        }
        // Both strings must end together, so "ab" does not match "abc" without a star.
        if (pattern[p] == 0 && text[i] == 0) return true;
        if (pattern[p] != 0 && pattern[p] == text[i]) {
            if (positions != nullptr) positions->push_back(i);
            ++i;
            ++p;
            continue;
        }
        // Retry the part after the last star one character further on.
        if (!haveStar || text[starText] == 0) return false;
        // The star takes one more character and matching restarts just behind it. The test above
        // stops this at the terminator, so the text is never read past its end.
        i = ++starText;
        p = starPattern + 1;
        if (positions != nullptr) positions->resize(recordedAtStar);
    }
}

RefWString LowerCopy(const RefWString& text)
{
    // Lowers unit by unit and keeps the length, so an index into the copy is also valid in the
    // original. MaskPattern depends on this.
    std::u16string lowered(text.CStr(), text.Length());
    for (char16_t& c : lowered)
        c = platform::ToLowerW(c);
    return RefWString::FromChars(lowered.data(), static_cast<std::uint32_t>(lowered.size()));
}

bool AppliesTo(const TabooCategory& category, std::uint32_t mask)
{
    // One shared bit is enough: category mask 6 applies to caller mask 4 but not to 1. A zero mask
    // on either side selects nothing.
    return (category.mask & mask) != 0;
}

bool IsWordSpace(char16_t c)
{
    // Only these five characters separate words; any other space character, such as a no-break
    // space, counts as part of a word.
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'\t' || c == u'\f';
}

RefWString ReplacementOrStar(const RefWString& replacement)
{
    // The result is never empty, which keeps the modulo by its length in MaskPattern and MaskWords
    // from dividing by zero.
    return replacement.IsEmpty() ? RefWString(u"*") : replacement;
}

void SerializePatternList(Archive& archive, List<RefWString>& patterns)
{
    std::uint32_t count = patterns.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (RefWString& pattern : patterns) {
            if (archive.IsInError()) return;
            archive.SerializeWString(pattern);
        }
        return;
    }
    // Reading replaces the old contents. Patterns read before an error stay in the list, and a
    // pattern whose own read fails is not added.
    patterns.Clear();
    // Each pattern takes at least its one-byte length.
    if (count > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        RefWString pattern;
        if (archive.SerializeWString(pattern) == nullptr) return;
        patterns.PushBack(pattern);
    }
}

} // namespace taboo_detail

using namespace taboo_detail;

void SetTabooCharacterFilter(TabooCharacterFilter filter)
{
    // Affects CheckName, and MaskWords through it, but not MaskText. Passing null lets every
    // character take part again.
    g_characterFilter = filter;
}
bool HasTabooCharacterFilter() noexcept { return g_characterFilter != nullptr; }

bool WildcardMatch(const char16_t* text, const char16_t* pattern)
{
    return MatchRecording(text, pattern, nullptr);
}

// ---- TabooTable ----

void TabooTable::AddCategory(const RefString& name, std::uint32_t kind, std::uint32_t mask)
{
    m_categories.PushBack(TabooCategory{name, kind, mask});
}

void TabooTable::AddPattern(const RefString& category, const RefWString& pattern)
{
    // The list is created with the first pattern and needs no category yet, but it is consulted
    // only once a category of the same name exists. CheckName lowers the text and not the pattern,
    // so patterns meant for it must be stored in lower case. Duplicates are kept.
    List<RefWString>* list = FindWordListMutable(category);
    if (list == nullptr) {
        m_wordLists.push_back(WordList{category, {}});
        // Used at once, because a later push_back may move the vector's elements and leave this
        // pointer dangling.
        list = &m_wordLists.back().patterns;
    }
    list->PushBack(pattern);
}

const List<RefWString>* TabooTable::FindWordList(const RefString& category) const
{
    // A linear search in stored order; if two lists share a name, the first one wins.
    for (const WordList& list : m_wordLists)
        if (list.name == category) return &list.patterns;
    return nullptr;
}

List<RefWString>* TabooTable::FindWordListMutable(const RefString& category)
{
    for (WordList& list : m_wordLists)
        if (list.name == category) return &list.patterns;
    return nullptr;
}

bool TabooTable::FilterNameCharacters(const char16_t* text, std::uint32_t lengthWithTerminator,
                                      char16_t* destination, std::uint32_t ruleSetId, std::uint32_t mask)
{
    // The destination must have room for lengthWithTerminator units. Kept characters are packed
    // together: "a.b" with length 4 and a filter that refuses '.' becomes "ab" plus the
    // terminator. The loop handles at most length minus one characters, which leaves room for that
    // terminator.
    if (text == nullptr || destination == nullptr || lengthWithTerminator == 0) return false;
    std::uint32_t out = 0;
    for (std::uint32_t i = 0; i + 1 < lengthWithTerminator && text[i] != 0; ++i) {
        if (g_characterFilter == nullptr || g_characterFilter(text[i], ruleSetId, mask)) destination[out++] = text[i];
    }
    destination[out] = 0;
    return true;
}

std::int32_t TabooTable::CheckName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                                   std::uint32_t ruleSetId) const
{
    // Categories are tried in stored order, and the first matching pattern settles each one. A
    // match of kind 0 only records the pattern and the scan goes on, so a later match overwrites
    // it. A nonzero kind ends the scan and selects the code: a kind 0 match followed by a kind 2
    // match returns 65 with the second pattern. matchedPattern can therefore be set even when the
    // result is 0.
    std::uint32_t stoppedKind = 0;
    for (const TabooCategory& category : m_categories) {
        if (!AppliesTo(category, mask)) continue;
        const List<RefWString>* patterns = FindWordList(category.name);
        if (patterns == nullptr) continue;
        const RefWString lowered = LowerCopy(text);
        // One unit longer than the text, for the terminator. The buffer keeps its full size after
        // filtering, so the match below reads it through c_str and stops at the terminator.
        std::u16string filtered(lowered.Length() + 1, u'\0');
        if (!FilterNameCharacters(lowered.CStr(), lowered.Length() + 1, filtered.data(), ruleSetId, mask))
            return kTabooCodeFilterFailed;
        bool stop = false;
        for (const RefWString& pattern : *patterns) {
            if (!WildcardMatch(filtered.c_str(), pattern.CStr())) continue;
            matchedPattern = pattern;
            if (category.kind != 0) {
                stoppedKind = category.kind;
                stop = true;
            }
            break;
        }
        if (stop) break;
    }
    switch (stoppedKind) {
    case 1: return 50;
    case 2: return 65;
    case 3: return 43;
    case 4: return 51;
    default: return kTabooCodeNone;
    }
}

bool TabooTable::MaskPattern(RefWString& text, const RefWString& pattern, const RefWString& replacement,
                             bool* changed)
{
    // Cleared before any return, so that MaskText's loop always sees a value from this call.
    if (changed != nullptr) *changed = false;
    if (text.IsEmpty() || pattern.IsEmpty()) return false;
    std::vector<std::uint32_t> positions;
    // The lowered copies last until the end of this full expression, which is long enough because
    // only indices are kept.
    if (!MatchRecording(LowerCopy(text).CStr(), LowerCopy(pattern).CStr(), &positions)) return false;
    const RefWString mask = ReplacementOrStar(replacement);
    std::uint32_t c = 0;
    for (std::uint32_t position : positions) {
        if (position >= text.Length()) break;
        // The index advances before use, so a longer replacement starts at its second character:
        // "badly" with pattern "bad*" and replacement "#$%" becomes "$%#ly". With one character
        // the index stays 0. It also advances over characters that already hold their mask.
        c = (c + 1) % mask.Length();
        if (text[position] != mask[c]) {
            text.SetAt(position, mask[c]);
            if (changed != nullptr) *changed = true;
        }
    }
    // True means that the pattern matched, even if every character was masked already; changed
    // tells the two apart.
    return true;
}

bool TabooTable::MaskText(const RefWString& text, RefWString& out, std::uint32_t mask,
                          const RefWString& replacement) const
{
    // All patterns work on the same copy, so later ones see the masks written by earlier ones.
    RefWString copy = text;
    bool matched = false;
    for (const TabooCategory& category : m_categories) {
        if (!AppliesTo(category, mask)) continue;
        const List<RefWString>* patterns = FindWordList(category.name);
        if (patterns == nullptr) continue;
        for (const RefWString& pattern : *patterns) {
            // Each round that changes something writes replacement characters; the bound
            // keeps a pattern that matches its own mask from cycling.
            std::uint32_t rounds = copy.Length() + 2;
            bool changed = true;
            // One match masks a single alignment, so repeated words need more rounds. With "*bad*"
            // and '*' as the replacement, "bad bad" becomes "*** bad", then "*** ***", and the
            // third round finds no match and leaves the loop.
            while (changed && rounds-- > 0) {
                if (!MaskPattern(copy, pattern, replacement, &changed)) break;
                matched = true;
            }
        }
    }
    if (matched) out = copy;
    return matched;
}

bool TabooTable::MaskWords(const RefWString& text, RefWString& out, std::uint32_t mask,
                           const RefWString& replacement, std::uint32_t ruleSetId) const
{
    if (text.IsEmpty()) return false;
    RefWString copy = text;
    const RefWString fill = ReplacementOrStar(replacement);
    bool masked = false;
    // Can be read once, because masking swaps characters one for one and never changes the length.
    const std::uint32_t length = copy.Length();
    std::uint32_t position = 0;
    while (position < length) {
        while (position < length && IsWordSpace(copy[position]))
            ++position;
        const std::uint32_t start = position;
        while (position < length && !IsWordSpace(copy[position]))
            ++position;
        // Reached when only trailing spaces were left.
        if (position == start) break;
        const RefWString word = RefWString::FromChars(copy.CStr() + start, position - start);
        RefWString discarded;
        // Each word is checked on its own, so a pattern without stars must cover the whole word
        // after filtering. Any nonzero code masks it, including kTabooCodeFilterFailed, while a
        // match of kind 0 leaves it as it is.
        if (CheckName(word, mask, discarded, ruleSetId) != 0) {
            // The fill restarts at its first character for each word: "bad" with fill "#$" becomes
            // "#$#". Characters that the filter dropped for matching are covered too.
            for (std::uint32_t k = start; k < position; ++k)
                copy.SetAt(k, fill[(k - start) % fill.Length()]);
            masked = true;
        }
    }
    if (masked) out = copy;
    return masked;
}

void TabooTable::Serialize(Archive& archive)
{
    // One routine serves both directions, so any change to the order of fields must be made in the
    // reading and the writing branch alike. The order is header, categories, bucket index, list
    // count, then the lists.
    SerializeHeader(archive);
    if (archive.IsInError()) return;

    std::uint32_t count = m_categories.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (TabooCategory& category : m_categories) {
            archive.SerializeString(category.name);
            archive.SerializeUInt32(category.kind);
            archive.SerializeUInt32(category.mask);
        }
    } else {
        m_categories.Clear();
        // A category takes at least nine bytes.
        if (std::uint64_t{count} * 9 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            TabooCategory category;
            archive.SerializeString(category.name);
            archive.SerializeUInt32(category.kind);
            if (archive.SerializeUInt32(category.mask) == nullptr) return;
            m_categories.PushBack(category);
        }
    }
    if (archive.IsInError()) return;

    // The word lists in the prime-indexed map form, keyed by the category name.
    if (archive.IsWriting()) {
        // The bucket count is stored as a one-byte index into the prime table, not as the number
        // itself.
        std::uint8_t* index = archive.GetBytes(1);
        if (index == nullptr) return;
        *index = static_cast<std::uint8_t>(PrimeTableIndexFor(m_bucketCount));
        std::uint32_t lists = static_cast<std::uint32_t>(m_wordLists.size());
        WriteVarUInt(lists, archive);
        for (WordList& list : m_wordLists) {
            if (archive.IsInError()) return;
            archive.SerializeString(list.name);
            SerializePatternList(archive, list.patterns);
        }
        return;
    }
    m_wordLists.clear();
    const std::uint8_t* index = archive.GetBytes(1);
    if (index == nullptr) return;
    // Must precede every use of PrimeTable[*index], since the byte comes straight from the
    // archive.
    if (*index >= kPrimeTableSize) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t lists = 0;
    // Despite its name, this call fills lists from the archive when reading.
    WriteVarUInt(lists, archive);
    if (archive.IsInError()) return;
    const bool compact = (archive.GetFlags() & Archive::kFlagCompact) != 0;
    // An entry takes at least a one-byte name length and a four-byte pattern count.
    if ((compact && PrimeTable[*index] > 49999) || std::uint64_t{lists} * 5 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Lookups here never use the bucket count; it is kept only so that a later write can store it
    // again.
    m_bucketCount = HashMapReadableBucketCount(PrimeTable[*index], lists);
    for (std::uint32_t i = 0; i < lists && !archive.IsInError(); ++i) {
        WordList list;
        if (archive.SerializeString(list.name) == nullptr) return;
        SerializePatternList(archive, list.patterns);
        if (archive.IsInError()) return;
        // Added only once completely read, so a list cut off by an error is dropped while earlier
        // ones stay.
        m_wordLists.push_back(list);
    }
}

// ---- Adaptor ----

TabooTableAdaptor::~TabooTableAdaptor()
{
    // Gives back the one reference that the adaptor holds, whether it came from the cache or from
    // InstallTabooTableAdaptor.
    if (m_table != nullptr) m_table->Release();
}

TabooTableAdaptor* GetTabooTableAdaptor()
{
    // An adaptor without a table counts as loaded too, so a failed load is not tried again until
    // the adaptor is destroyed or replaced.
    if (g_adaptor != nullptr) return g_adaptor;
    DBObject* object = GetMappedDBObject(126, 15, kTabooTableDataType);
    TabooTable* table = dynamic_cast<TabooTable*>(object);
    if (table == nullptr) {
        // An object of another type still carries a reference, which must be dropped here because
        // the adaptor will not hold it.
        if (object != nullptr) object->Release();
        DID did = InvalidDID;
        LookupMappedDID(did, 126, 15);
        const DataErrorRecord record(did, "src/engine/shared/taboo/TabooTableAdaptor", 57);
        (void)record;
    }
    // The adaptor takes over the reference obtained from the lookup, so there is no AddRef here.
    g_adaptor = new TabooTableAdaptor(table);
    return g_adaptor;
}

TabooTableAdaptor* InstallTabooTableAdaptor(TabooTable* table)
{
    // The old adaptor drops its reference before the new one is taken, so the caller must hold its
    // own reference to the table. A null table installs an empty adaptor, which also keeps
    // GetTabooTableAdaptor from loading one.
    DestroyTabooTableAdaptor();
    if (table != nullptr) table->AddRef();
    g_adaptor = new TabooTableAdaptor(table);
    return g_adaptor;
}

void DestroyTabooTableAdaptor()
{
    delete g_adaptor;
    // Clearing the pointer lets the next GetTabooTableAdaptor call load the table afresh; table
    // pointers taken from the old adaptor must not be used unless separately referenced.
    g_adaptor = nullptr;
}

std::int32_t TabooCheckName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                            std::uint32_t ruleSetId)
{
    TabooTableAdaptor* adaptor = GetTabooTableAdaptor();
    // Without a table every name passes with code 0 and matchedPattern is left alone.
    if (adaptor == nullptr || adaptor->GetTable() == nullptr) return 0;
    return adaptor->GetTable()->CheckName(text, mask, matchedPattern, ruleSetId);
}

bool TabooMaskText(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement)
{
    TabooTableAdaptor* adaptor = GetTabooTableAdaptor();
    // Without a table this reports no match and leaves out untouched, so callers should keep using
    // their own text on false.
    if (adaptor == nullptr || adaptor->GetTable() == nullptr) return false;
    return adaptor->GetTable()->MaskText(text, out, mask, replacement);
}

bool TabooMaskWords(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement,
                    std::uint32_t ruleSetId)
{
    TabooTableAdaptor* adaptor = GetTabooTableAdaptor();
    if (adaptor == nullptr || adaptor->GetTable() == nullptr) return false;
    return adaptor->GetTable()->MaskWords(text, out, mask, replacement, ruleSetId);
}

bool RegisterTabooTableType()
{
    if (GetTypeCacheOf(kTabooTableDataType) != nullptr) return true;
    DBTypeCache* cache = new DBTypeCache([]() -> DBObject* { return new TabooTable(); }, kTabooTableDataType);
    if (!RegisterTypeCache(cache)) {
        // A refused cache still belongs to this function, so it is deleted here.
        delete cache;
        return false;
    }
    return true;
}
