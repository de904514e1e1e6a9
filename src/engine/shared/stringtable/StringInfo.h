// StringInfo: the value with which the whole program refers to user-visible text.
//
// A StringInfo names one token of a localised string table together with the substitution
// variables that the table's text needs, or instead holds a literal text (kept escaped for
// the substitution language). Values are copied freely: copies share the reference-counted
// string buffers and clone only the (usually small) variable map. The text is produced only
// when someone renders it.
//
// Guarantees: a value owns its variable objects, at most one per name hash; copies never
// share variable objects; reading a damaged archive records E_FAIL in the archive, stops,
// and leaves a usable value (fields read so far kept, variables never half-stored).
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringTableServices.h"

class Archive;
class PFileNode;
class StringInfoVariable;

// How a StringInfo names its text (stored as one byte).
enum StringInfoState : std::uint8_t {
    kStringInfoTableReference = 0, // token and table name the text
    kStringInfoLiteral = 1,        // the literal text is the text
    kStringInfoEnglish = 2,        // English text from text data; rendering uses it
};

// Render reason codes (0 = rendered).
enum StringInfoRenderReason : int {
    kRenderOk = 0,
    kRenderNoReference = 1,
    kRenderTokenMissing = 2,
    kRenderTableMissing = 3,
    kRenderPrivateTokenMissing = 4,
    kRenderPrivateTableMissing = 5,
    kRenderVariableMissing = 6,
    kRenderSubstitutionFailed = 7,
    kRenderGeneric = 8,
};

// The hash of the PLAYERNAME variable, filled from GlobalStringVariables when a text
// needs it and the caller did not supply it.
inline constexpr std::uint32_t kPlayerNameHash = 0x0DA47675;

// Nesting of StringInfo variables accepted when reading an archive and when rendering.
// Deeper values are refused (E_FAIL / render reason 8) so crafted input cannot exhaust
// the stack through the recursive read or render.
inline constexpr int kMaxStringInfoNesting = 32;

class StringInfo {
public:
    using VariableNode = HashMapNode<std::uint32_t, std::unique_ptr<StringInfoVariable>>;
    using VariableMap = HashTable<VariableNode>;

    StringInfo();
    explicit StringInfo(std::uint32_t token);
    StringInfo(const StringInfo& other);
    StringInfo& operator=(const StringInfo& other);
    ~StringInfo();

    bool operator==(const StringInfo& other) const;
    bool operator!=(const StringInfo& other) const { return !(*this == other); }
    std::uint32_t Hash(std::uint32_t bucketCount) const;

    // --- Fields ----------------------------------------------------------------------
    const RefString& GetTokenName() const { return m_tokenName; }
    void SetTokenName(const RefString& name) { m_tokenName = name; }
    std::uint32_t GetToken() const { return m_token; }
    std::uint32_t GetTable() const { return m_table; }
    StringInfoState GetState() const { return static_cast<StringInfoState>(m_state); }
    std::uint8_t GetRawState() const { return m_state; }
    void SetState(std::uint8_t state) { m_state = state; }
    const RefWString& GetRawLiteral() const { return m_literal; }
    const RefString& GetEnglishText() const { return m_english; }
    void SetEnglishText(const RefString& text) { m_english = text; }
    const RefString& GetComment() const { return m_comment; }
    void SetComment(const RefString& text) { m_comment = text; }
    bool IsLiteral() const { return m_state == kStringInfoLiteral; }
    const VariableMap& GetVariables() const { return m_variables; }
    std::uint32_t GetVariableCount() const { return m_variables.Count(); }
    const StringInfoVariable* FindVariable(std::uint32_t nameHash) const;

    // --- Reset and reference -----------------------------------------------------------
    void ClearVariables();  // resets every field, then DeleteVariables
    void DeleteVariables(); // destroys every variable object
    void SetToken(std::uint32_t token) { m_token = token; }
    // Table from a mapped key (DID map selector 18); returns the data type found.
    std::uint32_t SetTable(std::uint32_t tableKey);
    void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey);
    void SetTokenAndTableID(std::uint32_t token, std::uint32_t tableDID);

    // --- Literals ------------------------------------------------------------------------
    void SetLiteral(const RefWString& text, bool escape);
    void SetRawLiteral(const RefWString& text);
    void GetLiteralText(RefWString& out, bool keepFlags) const;
    void MakePersonName(bool male);
    void MergeNameFlags(const RefWString& extraFlags);

    // --- Variables -----------------------------------------------------------------------
    // Takes ownership; replaces (and deletes) any variable of the same name hash.
    void SetVariable(std::unique_ptr<StringInfoVariable> variable);
    void SetVariableStringInfo(std::uint32_t nameHash, const StringInfo& value);
    void SetStringVariable(std::uint32_t nameHash, const RefWString& text);
    void SetNarrowStringVariable(std::uint32_t nameHash, const RefString& text);
    void SetTokenVariable(std::uint32_t nameHash, std::uint32_t token);
    void SetTokenTableVariable(std::uint32_t nameHash, std::uint32_t token, std::uint32_t tableKey);
    void SetEnumVariable(std::uint32_t nameHash, std::uint32_t enumMapperDID, std::uint32_t value);
    void SetFloatVariable(std::uint32_t nameHash, double value, std::uint16_t decimals);
    void SetTaggedFloatVariable(std::uint32_t nameHash, double value, std::uint16_t decimals, std::int16_t radix,
                                std::uint32_t formatFlags);
    void SetIntVariable(std::uint32_t nameHash, std::int64_t value);
    void SetTaggedIntVariable(std::uint32_t nameHash, std::int64_t value, std::int16_t radix,
                              std::uint32_t formatFlags);
    void SetUIntVariable(std::uint32_t nameHash, std::uint64_t value);
    void SetTaggedNumberVariable(std::uint32_t nameHash, std::uint64_t value, std::int16_t radix,
                                 std::uint32_t formatFlags);

    // --- Queries through the table entry -------------------------------------------------
    bool HasVariable(std::uint32_t nameHash) const;
    bool HasVariables() const;
    void GetVariableHashes(Buffer<std::uint32_t>& out) const;
    // Whether the token's entry carries its variable names (the entry's flag); false when the
    // table or the entry is missing.
    bool GetEntryFlag() const;
    bool Resolve(bool recurse, bool traceMissing) const;

    // --- Dependencies ----------------------------------------------------------------------
    void GatherDependencies(StringInfoDependencySink& set) const;
    void GatherTableDependencies(StringInfoDependencySink& set, std::uint32_t tableDID) const;

    // --- Rendering -----------------------------------------------------------------------
    int Render(RefWString& out, std::uint32_t flags, bool keepFlags) const;
    RefWString GetText(bool keepFlags) const;
    bool GetText(RefWString& out, bool keepFlags) const;
    RefWString GetText() const { return GetText(true); }
    bool IsEmpty() const;
    // Whether nothing was ever set: no literal, no table, no id and no variables (a text an
    // element was given for none).
    bool IsUnset() const
    {
        return m_state == kStringInfoTableReference && m_token == 0 && m_table == kInvalidDID &&
               m_variables.Count() == 0;
    }
    void GetDebugText(RefWString& out, bool keepFlags) const;
    void GetDebugText(RefString& out) const;
    void GetTemplateText(RefWString& out) const;
    void ReportRenderFailure(int reason) const;

    // --- External forms --------------------------------------------------------------------
    // The archive form (full, or compact with archive flag 0x800).
    void Serialize(Archive& archive);
    bool ReadFromNode(PFileNode* node);
    bool WriteToNode(PFileNode* parent) const;

    // Used by the nested-variable reader to bound recursion; depth of this value.
    void SerializeAtDepth(Archive& archive, int depth);

private:
    void CopyVariablesFrom(const StringInfo& other);
    void SerializeVariablesCompact(Archive& archive, int depth);
    void SerializeVariablesFull(Archive& archive, int depth);
    int RenderAtDepth(RefWString& out, std::uint32_t flags, bool keepFlags, int depth) const;
    friend class NestedStringVariable;

    RefString m_tokenName;
    std::uint32_t m_token = 0;
    std::uint32_t m_table = kInvalidDID;
    VariableMap m_variables{23};
    RefWString m_literal;
    std::uint8_t m_state = kStringInfoTableReference;
    RefString m_english;
    RefString m_comment;
};

// Holder of process-wide text variables (the player's name under kPlayerNameHash).
class VariableTextMap;
VariableTextMap& GlobalStringVariables();
