// TabooTable: the word list (database data type 34) against which proposed names are
// checked and offensive words in text are masked. It holds categories of wildcard patterns
// ('*' stands for any run of characters, every other character for itself); a category's
// kind decides what a match means and its mask lets callers pick the categories that apply.
//
// Guarantees:
//   - WildcardMatch is the standard '*' matcher with backtracking: it finds every match of
//     a pattern, so a pattern never misses a word it plainly covers;
//   - the caller's text is never modified; outputs are touched only when something matched;
//   - reading an archive checks every count against the bytes left and stops at the first
//     error (E_FAIL in the archive); categories and lists read before it stay usable.
// The characters of a name are filtered through the name filter before matching; it is
// reached through a hook (SetTabooCharacterFilter) so this library does not depend on it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/List.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

class Archive;

inline constexpr std::uint32_t kTabooTableDataType = 34;

// The name codes of TabooTable::CheckName.
inline constexpr std::int32_t kTabooCodeNone = 0;
inline constexpr std::int32_t kTabooCodeFilterFailed = 34;

struct TabooCategory {
    RefString name;
    std::uint32_t kind = 0;
    std::uint32_t mask = 0;
};

// Decides whether a character of a name takes part in matching (the name filter's
// IsCharacterAllowed). Without a hook every character takes part.
using TabooCharacterFilter = bool (*)(char16_t c, std::uint32_t ruleSetId, std::uint32_t mask);
void SetTabooCharacterFilter(TabooCharacterFilter filter);
bool HasTabooCharacterFilter() noexcept;

// Full match of text against pattern, case-sensitive; false when either is null.
bool WildcardMatch(const char16_t* text, const char16_t* pattern);

class TabooTable : public DBObject {
public:
    TabooTable() = default;

    // DBObject operations.
    void Serialize(Archive& archive) override;
    bool CopyTo(DBObject&) const override { return false; }
    void Reset() override {}
    std::uint32_t GetDataType() const override { return kTabooTableDataType; }
    DBObject* CreateNew() const override { return new TabooTable(); }

    std::int32_t CheckName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                           std::uint32_t ruleSetId) const;
    bool MaskText(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement) const;
    bool MaskWords(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement,
                   std::uint32_t ruleSetId) const;

    static bool FilterNameCharacters(const char16_t* text, std::uint32_t lengthWithTerminator, char16_t* destination,
                                     std::uint32_t ruleSetId, std::uint32_t mask);
    // Masks the characters a successful match of pattern aligned with literal pattern
    // characters (case ignored); false, unchanged, without a match.
    static bool MaskPattern(RefWString& text, const RefWString& pattern, const RefWString& replacement,
                            bool* changed = nullptr);

    // Building tables in code (tools and tests).
    void AddCategory(const RefString& name, std::uint32_t kind, std::uint32_t mask);
    void AddPattern(const RefString& category, const RefWString& pattern);
    const List<TabooCategory>& GetCategories() const { return m_categories; }
    const List<RefWString>* FindWordList(const RefString& category) const;

private:
    struct WordList {
        RefString name;
        List<RefWString> patterns;
    };
    ~TabooTable() override = default;
    List<RefWString>* FindWordListMutable(const RefString& category);

    List<TabooCategory> m_categories;
    // In stored order; written back under the bucket count they were read with.
    std::vector<WordList> m_wordLists;
    std::uint32_t m_bucketCount = 23;
};

// The process-wide holder of the loaded table.
class TabooTableAdaptor {
public:
    explicit TabooTableAdaptor(TabooTable* table) : m_table(table) {}
    virtual ~TabooTableAdaptor();
    TabooTableAdaptor(const TabooTableAdaptor&) = delete;
    TabooTableAdaptor& operator=(const TabooTableAdaptor&) = delete;
    TabooTable* GetTable() const { return m_table; }
    virtual void Reserved1() {}
    virtual void Reserved2() {}
    virtual void Reserved3() {}

private:
    TabooTable* m_table;
    RefString m_unused;
};

// The adaptor, loading the table (key 126 of map selector 15) on first use.
TabooTableAdaptor* GetTabooTableAdaptor();
// Installs an adaptor over the table (a reference is taken), replacing any other; for
// start-up code that already holds the table and for tests.
TabooTableAdaptor* InstallTabooTableAdaptor(TabooTable* table);
void DestroyTabooTableAdaptor();

std::int32_t TabooCheckName(const RefWString& text, std::uint32_t mask, RefWString& matchedPattern,
                            std::uint32_t ruleSetId);
bool TabooMaskText(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement);
bool TabooMaskWords(const RefWString& text, RefWString& out, std::uint32_t mask, const RefWString& replacement,
                    std::uint32_t ruleSetId);

// Registers the database type cache of taboo tables (data type 34), in the ordered start-up list.
// True when registered now or before (the first registration stays); false when refused.
bool RegisterTabooTableType();
