/*
 * Models one displayable text, which is a literal, an English text or a reference to a string
 * table entry, together with the named values that fill the entry's gaps. Setters build a value
 * object and store it under its name hash; a value can itself hold a whole text, so resolving,
 * rendering and archiving recurse through the values. Rendering formats the values, has the table
 * join them with the entry and then cuts the grammar flags; GetText undoes the escaping last. One
 * nesting bound serves both rendering and archives. A failed lookup is logged once for its table
 * and id.
 */
#include "engine/shared/stringtable/StringInfo.h"

#include <cstdint>
#include <mutex>
#include <unordered_set>

#include "core/log/LogSystem.h"
#include "core/pfile/PFileNode.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "core/string/NameHash.h"
#include "engine/shared/stringtable/NameFlags.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "engine/shared/stringtable/StringTable.h"
#include "engine/shared/stringtable/SubstitutionText.h"

namespace stringinfo_detail {

// Traces of the text code go to a sink that discards them; building them keeps the
// formatting paths exercised.
void DiscardTrace(const RefString&) {}

// A text that does not render shows its error in place of the words: the log names its table and
// id once, so a data set that lacks a text says which, without a line every frame it is drawn.
void NoteFailedLookup(std::uint32_t table, std::uint32_t token, int reason)
{
    // Shared by all texts and threads, hence the lock. It covers the set alone and is released
    // before the log call.
    static std::mutex lock;
    static std::unordered_set<std::uint64_t> noted;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The table fills the high 32 bits and the id the low ones: table 0x23000001 with id 5
        // gives 0x2300000100000005, so two different pairs cannot share a key.
        if (!noted.insert((std::uint64_t{table} << 32) | token).second) return;
    }
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "String table: no text for id 0x%08X of table 0x%08X (reason %d)\n", token, table, reason);
}

// Filters a DID by the type of its record, so that m_table is not set to some other kind of
// record. Without installed services nothing can be checked and the answer is kInvalidDID.
std::uint32_t TableIfStringTable(std::uint32_t did)
{
    StringTableServices* services = GetStringTableServices();
    if (services == nullptr || did == kInvalidDID) return kInvalidDID;
    return services->GetTypeOfDID(did) == kStringTableDataType ? did : kInvalidDID;
}

// Adds a child called name that has one leaf holding the value, the shape ReadFromNode expects. ok
// is shared by a run of calls: after the first failure the later ones do nothing, so the caller
// can test it once at the end.
void AddTextChild(PFileNode* parent, const char* name, const RefString& value, bool& ok)
{
    if (!ok) return;
    PFileNode* child = parent->CreateChild();
    if (child == nullptr) {
        ok = false;
        return;
    }
    child->SetText(RefString(name));
    PFileNode* leaf = child->CreateChild();
    if (leaf == nullptr) {
        ok = false;
        return;
    }
    leaf->SetText(value);
}

// The string table the data set's text map gives a key, kInvalidDID when it gives none or a
// record that is not a string table.
std::uint32_t MappedTable(std::uint32_t tableKey, std::uint32_t& type)
{
    StringTableServices* services = GetStringTableServices();
    const std::uint32_t did =
        services != nullptr ? services->LookupMappedDID(tableKey, kStringTableMapSelector) : kInvalidDID;
    // type reports what the key led to even when that is no string table: 0 means that there are
    // no services, no mapping or no known type, another value names the wrong kind of record.
    type = (services != nullptr && did != kInvalidDID) ? services->GetTypeOfDID(did) : 0;
    return type == kStringTableDataType ? did : kInvalidDID;
}

// A text whose table key the data set does not map renders as an error without a table: the log
// names the key (and the id the text asks of it) once, which the failed render cannot.
void NoteUnmappedTable(std::uint32_t tableKey, std::uint32_t token)
{
    static std::mutex lock;
    static std::unordered_set<std::uint64_t> noted;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The pair is the key, so one unmapped table key is logged again for each further id asked
        // of it.
        if (!noted.insert((std::uint64_t{tableKey} << 32) | token).second) return;
    }
    LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                     "String table: the text map gives no string table for key 0x%08X (id 0x%08X)\n", tableKey, token);
}

} // namespace stringinfo_detail

using namespace stringinfo_detail;

// Values shared by all texts of the process. RenderAtDepth takes the player's name from here when
// the text has no variable of its own for it. The map is built on first use, so callers at static
// initialisation find it ready.
VariableTextMap& GlobalStringVariables()
{
    static VariableTextMap map(23);
    return map;
}

// --- Construction, copy, comparison ------------------------------------------------------

StringInfo::StringInfo() = default;

StringInfo::StringInfo(std::uint32_t token) : m_token(token) {}

// The variable map starts empty and is filled with clones, because each text owns its value
// objects and deletes them with itself.
StringInfo::StringInfo(const StringInfo& other)
    : m_tokenName(other.m_tokenName),
      m_token(other.m_token),
      m_table(other.m_table),
      m_variables(23),
      m_literal(other.m_literal),
      m_state(other.m_state),
      m_english(other.m_english),
      m_comment(other.m_comment)
{
    CopyVariablesFrom(other);
}

StringInfo::~StringInfo() { DeleteVariables(); }

StringInfo& StringInfo::operator=(const StringInfo& other)
{
    // Without this test a self-assignment would delete the variables before copying them.
    if (this == &other) return *this;
    m_tokenName = other.m_tokenName;
    m_literal = other.m_literal;
    m_english = other.m_english;
    m_comment = other.m_comment;
    m_token = other.m_token;
    m_table = other.m_table;
    m_state = other.m_state;
    DeleteVariables();
    CopyVariablesFrom(other);
    return *this;
}

void StringInfo::CopyVariablesFrom(const StringInfo& other)
{
    for (auto it = other.m_variables.Begin(); it != other.m_variables.End(); ++it) {
        const VariableNode* source = it.GetNode();
        auto clone = StringInfoVariable::Clone(source->value.get());
        // A value that cannot be cloned is left out; the copy then lacks that variable.
        if (clone == nullptr) continue;
        auto* node = new VariableNode();
        node->key = source->key;
        node->value = std::move(clone);
        m_variables.InsertNode(node);
    }
}

// Literals are equal when their texts are: leftover ids, names and variables do not count, since a
// literal renders without them. The other states compare everything except the literal text.
bool StringInfo::operator==(const StringInfo& other) const
{
    if (this == &other) return true;
    if (m_state == kStringInfoLiteral) return other.m_state == kStringInfoLiteral && m_literal == other.m_literal;
    if (m_token != other.m_token || m_table != other.m_table || m_state != other.m_state) return false;
    if (!(m_tokenName == other.m_tokenName) || !(m_english == other.m_english) || !(m_comment == other.m_comment))
        return false;
    // Names are unique within a map, so with equal counts it is enough to look up this side's
    // variables in the other.
    if (m_variables.Count() != other.m_variables.Count()) return false;
    for (auto it = m_variables.Begin(); it != m_variables.End(); ++it) {
        const VariableNode* mine = it.GetNode();
        const VariableNode* theirs = other.m_variables.FindNode(mine->key);
        if (theirs == nullptr || !StringInfoVariable::Equals(mine->value.get(), theirs->value.get())) return false;
    }
    return true;
}

// Agrees with operator==: a literal hashes by its text alone and the other states by their id, so
// equal texts share a bucket. Id 100 in 23 buckets gives 8. Texts that differ just in table or
// variables collide, which is allowed.
std::uint32_t StringInfo::Hash(std::uint32_t bucketCount) const
{
    if (bucketCount == 0) return 0;
    if (m_state == kStringInfoLiteral) return m_literal.GetHash() % bucketCount;
    return m_token % bucketCount;
}

// Returns the value set on this text, or null. The text keeps ownership, so the pointer ends when
// the variable is replaced or cleared. HasVariable asks a different question, namely whether the
// table entry uses the name.
const StringInfoVariable* StringInfo::FindVariable(std::uint32_t nameHash) const
{
    const VariableNode* node = m_variables.FindNode(nameHash);
    return node != nullptr ? node->value.get() : nullptr;
}

// --- Reset and reference -------------------------------------------------------------------

void StringInfo::ClearVariables()
{
    // Resets the whole text, not just its variables: it becomes a table reference without id or
    // table, which renders as kRenderNoReference.
    m_token = 0;
    m_table = kInvalidDID;
    m_state = kStringInfoTableReference;
    m_tokenName = RefString();
    m_literal = RefWString();
    m_english = RefString();
    m_comment = RefString();
    DeleteVariables();
}

void StringInfo::DeleteVariables() { m_variables.Clear(); }

// Goes through the data set's text map. m_table becomes kInvalidDID when the key leads to no
// string table, and the returned type lets the caller tell a missing mapping (0) from a record of
// another kind.
std::uint32_t StringInfo::SetTable(std::uint32_t tableKey)
{
    std::uint32_t type = 0;
    m_table = MappedTable(tableKey, type);
    if (m_table == kInvalidDID) NoteUnmappedTable(tableKey, m_token);
    return type;
}

void StringInfo::SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey)
{
    // The id is set first because the warning in SetTable names m_token. m_state is not changed by
    // this or by SetTokenAndTableID.
    m_token = token;
    SetTable(tableKey);
}

void StringInfo::SetTokenAndTableID(std::uint32_t token, std::uint32_t tableDID)
{
    m_token = token;
    // Takes the DID itself and not a key of the text map, so an unsuitable DID turns into
    // kInvalidDID without the log line that SetTable writes.
    m_table = TableIfStringTable(tableDID);
}

// --- Literals ------------------------------------------------------------------------------

void StringInfo::SetLiteral(const RefWString& text, bool escape)
{
    // The id, table and variables stay as they are, since a literal does not use them. Pass escape
    // for plain text, so that brackets and other special characters come back from GetText as
    // typed; without it the text may carry flags.
    m_state = kStringInfoLiteral;
    m_literal = escape ? SubstitutionText::Escape(text) : text;
}

void StringInfo::SetRawLiteral(const RefWString& text)
{
    // For text that is already in escaped form or carries bracketed flags; the same as SetLiteral
    // without escape.
    m_state = kStringInfoLiteral;
    m_literal = text;
}

void StringInfo::GetLiteralText(RefWString& out, bool keepFlags) const
{
    // The flags must be cut while the text is still escaped. After Unescape a literal "[" could
    // not be told from the one that opens the flags, and the text would be cut there.
    out = SubstitutionText::Unescape(keepFlags ? m_literal : NameFlags::StripFlags(m_literal));
}

// Like MergeNameFlags, this rewrites m_literal whatever the state is, so it shows in the rendered
// text only for a literal.
void StringInfo::MakePersonName(bool male) { NameFlags::MakePersonName(m_literal, male); }

void StringInfo::MergeNameFlags(const RefWString& extraFlags) { NameFlags::MergeFlags(m_literal, extraFlags); }

// --- Variables -----------------------------------------------------------------------------

void StringInfo::SetVariable(std::unique_ptr<StringInfoVariable> variable)
{
    // Takes ownership. The map key comes from the variable itself, so its name hash must be set
    // before this call. A null variable is ignored and an earlier value of that name stays.
    if (variable == nullptr) return;
    const std::uint32_t hash = variable->GetNameHash();
    if (VariableNode* existing = m_variables.FindNode(hash)) {
        // The node stays in place and only its value changes, which keeps one node for each name.
        existing->value = std::move(variable);
        return;
    }
    auto* node = new VariableNode();
    node->key = hash;
    node->value = std::move(variable);
    m_variables.InsertNode(node);
}

void StringInfo::SetVariableStringInfo(std::uint32_t nameHash, const StringInfo& value)
{
    auto variable = std::make_unique<NestedStringVariable>();
    variable->SetNameHash(nameHash);
    // This assignment copies the text with its variables, so later changes to the caller's object
    // do not reach this one.
    variable->value = value;
    SetVariable(std::move(variable));
}

void StringInfo::SetStringVariable(std::uint32_t nameHash, const RefWString& text)
{
    auto variable = std::make_unique<NestedStringVariable>();
    variable->SetNameHash(nameHash);
    // Escaped, so that characters such as "$" or "[" in the given text stay plain text when the
    // value is put into an entry.
    variable->value.SetLiteral(text, true);
    SetVariable(std::move(variable));
}

void StringInfo::SetNarrowStringVariable(std::uint32_t nameHash, const RefString& text)
{
    SetStringVariable(nameHash, RefWString::FromNarrow(text, 0));
}

void StringInfo::SetTokenVariable(std::uint32_t nameHash, std::uint32_t token)
{
    auto variable = std::make_unique<NestedStringVariable>();
    variable->SetNameHash(nameHash);
    // The value uses the table this text has now. Set the table before calling this; a later
    // SetTable does not change the stored value.
    variable->value.SetTokenAndTableID(token, m_table);
    SetVariable(std::move(variable));
}

void StringInfo::SetTokenTableVariable(std::uint32_t nameHash, std::uint32_t token, std::uint32_t tableKey)
{
    auto variable = std::make_unique<NestedStringVariable>();
    variable->SetNameHash(nameHash);
    // Here the value has a table of its own, found through the text map, so an unmapped key is
    // logged at this point and not first at rendering.
    variable->value.SetTokenAndTable(token, tableKey);
    SetVariable(std::move(variable));
}

void StringInfo::SetEnumVariable(std::uint32_t nameHash, std::uint32_t enumMapperDID, std::uint32_t value)
{
    StringTableServices* services = GetStringTableServices();
    StringInfo text;
    // When the mapper has no text for the value the variable is left alone: it stays unset or
    // keeps its earlier value.
    if (services == nullptr || !services->LookupEnumStringInfo(enumMapperDID, value, text)) return;
    SetVariableStringInfo(nameHash, text);
}

void StringInfo::SetFloatVariable(std::uint32_t nameHash, double value, std::uint16_t decimals)
{
    auto variable = std::make_unique<FloatVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    variable->decimals = decimals;
    SetVariable(std::move(variable));
}

void StringInfo::SetTaggedFloatVariable(std::uint32_t nameHash, double value, std::uint16_t decimals,
                                        std::int16_t radix, std::uint32_t formatFlags)
{
    auto variable = std::make_unique<TaggedFloatVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    variable->decimals = decimals;
    // The signed radix admits -1, which as an unsigned 16-bit number is 0xFFFF, the formatters'
    // sign for the language's default radix.
    variable->radix = radix;
    variable->formatFlags = formatFlags;
    SetVariable(std::move(variable));
}

void StringInfo::SetIntVariable(std::uint32_t nameHash, std::int64_t value)
{
    auto variable = std::make_unique<IntVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    SetVariable(std::move(variable));
}

void StringInfo::SetTaggedIntVariable(std::uint32_t nameHash, std::int64_t value, std::int16_t radix,
                                      std::uint32_t formatFlags)
{
    auto variable = std::make_unique<TaggedIntVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    variable->radix = radix;
    // formatFlags combines kFormatGroupDigits and kFormatDropTrailingZeros; FormatInteger looks at
    // the first of them alone.
    variable->formatFlags = formatFlags;
    SetVariable(std::move(variable));
}

// A separate unsigned kind, so that values above the int64 maximum are not taken for negative
// ones.
void StringInfo::SetUIntVariable(std::uint32_t nameHash, std::uint64_t value)
{
    auto variable = std::make_unique<UIntVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    SetVariable(std::move(variable));
}

void StringInfo::SetTaggedNumberVariable(std::uint32_t nameHash, std::uint64_t value, std::int16_t radix,
                                         std::uint32_t formatFlags)
{
    auto variable = std::make_unique<TaggedUIntVariable>();
    variable->SetNameHash(nameHash);
    variable->value = value;
    variable->radix = radix;
    variable->formatFlags = formatFlags;
    SetVariable(std::move(variable));
}

// --- Queries through the table entry ---------------------------------------------------------

bool StringInfo::HasVariable(std::uint32_t nameHash) const
{
    // Asks whether the entry's text uses the name, not whether a value was set here, so it can be
    // true before a SetVariable call. A missing table or entry gives false.
    StringTableRef table(m_table);
    if (!table) return false;
    const StringTableEntry* entry = table->GetEntry(m_token);
    return entry != nullptr && entry->variableHashes.Contains(nameHash);
}

bool StringInfo::HasVariables() const
{
    StringTableRef table(m_table);
    if (!table) return false;
    const StringTableEntry* entry = table->GetEntry(m_token);
    return entry != nullptr && !entry->variableHashes.IsEmpty();
}

bool StringInfo::GetEntryFlag() const
{
    StringTableRef table(m_table);
    if (!table) return false;
    const StringTableEntry* entry = table->GetEntry(m_token);
    // True when the entry lists variable names, the ones GetTemplateText prints; HasVariables
    // looks at the list of hashes.
    return entry != nullptr && !entry->variableNames.IsEmpty();
}

void StringInfo::GetVariableHashes(Buffer<std::uint32_t>& out) const
{
    StringTableRef table(m_table);
    if (!table) return;
    // The hashes are appended to what out already holds, and a missing table or entry leaves out
    // unchanged. Clear the buffer first when it is used again.
    if (const StringTableEntry* entry = table->GetEntry(m_token)) out.AppendAll(entry->variableHashes);
}

bool StringInfo::Resolve(bool recurse, bool traceMissing) const
{
    // Tells whether the text can be looked up, without rendering it. The order of the tests
    // matters: a literal needs nothing, while an English text still needs an id and a table,
    // though neither has to exist.
    if (m_state == kStringInfoLiteral) return true;
    if (m_token == 0 || m_table == kInvalidDID) return false;
    if (m_state == kStringInfoEnglish) return true;
    {
        // The inner block releases the table before the variables are visited, since they may open
        // tables of their own.
        StringTableRef table(m_table);
        if (!table) return false;
        if (table->GetEntry(m_token) == nullptr) {
            if (traceMissing)
                DiscardTrace(RefString::FromFormat("token 0x%08X [%s] not in table\n", m_token, m_tokenName.CStr()));
            return false;
        }
    }
    if (recurse) {
        // One value that does not resolve fails the whole text. Literals and English texts have
        // returned by now, so their variables are not looked at.
        for (auto it = m_variables.Begin(); it != m_variables.End(); ++it)
            if (!it.GetNode()->value->Resolve(recurse)) return false;
    }
    return true;
}

// --- Dependencies ----------------------------------------------------------------------------

void StringInfo::GatherDependencies(StringInfoDependencySink& set) const
{
    // A literal needs no table, and its leftover variables are not drawn, so neither adds a
    // dependency.
    if (m_state == kStringInfoLiteral) return;
    set.Add(m_table, 0);
    for (auto it = m_variables.Begin(); it != m_variables.End(); ++it) it.GetNode()->value->GatherDependencies(set);
}

void StringInfo::GatherTableDependencies(StringInfoDependencySink& set, std::uint32_t tableDID) const
{
    // Adds the private table an entry points to, but just for entries of the table asked about.
    // The variables are visited in either case, because a nested text may lie in that table when
    // this one does not.
    if (tableDID == m_table) {
        StringTableRef table(m_table);
        if (table) {
            if (const StringTableEntry* entry = table->GetEntry(m_token)) set.Add(entry->privateTableId, 0);
        }
    }
    for (auto it = m_variables.Begin(); it != m_variables.End(); ++it)
        it.GetNode()->value->GatherTableDependencies(set, tableDID);
}

// --- Rendering -------------------------------------------------------------------------------

int StringInfo::Render(RefWString& out, std::uint32_t flags, bool keepFlags) const
{
    const int reason = RenderAtDepth(out, flags, keepFlags, 0);
    // A text without a table and an id asks no table for anything: it renders as the error, but
    // no lookup failed.
    const bool asksATable = m_token != 0 || m_table != kInvalidDID;
    if (reason != kRenderOk && asksATable) NoteFailedLookup(m_table, m_token, reason);
    return reason;
}

// Does the work for one nesting level; the outermost text has depth 0. Literals and English texts
// need no table and return at once. It writes no log line itself, that is left to Render.
int StringInfo::RenderAtDepth(RefWString& out, std::uint32_t flags, bool keepFlags, int depth) const
{
    if (m_state == kStringInfoLiteral) {
        out = keepFlags ? m_literal : NameFlags::StripFlags(m_literal);
        return kRenderOk;
    }
    if (m_state == kStringInfoEnglish) {
        RefWString text = RefWString::FromNarrow(m_english, 0);
        out = keepFlags ? text : NameFlags::StripFlags(text);
        return kRenderOk;
    }
    // Written before the first test that can fail, so the early returns below leave a readable
    // error in out. Table 0x23000001 with id 5 gives "<string table error; tableDID [0x23000001]
    // token [0x00000005]>".
    out.Format(u"<string table error; tableDID [0x%08X] token [0x%08X]>", m_table, m_token);
    if (m_token == 0 || m_table == kInvalidDID) return kRenderNoReference;
    // Values nest only as deep as their data; the bound keeps a crafted value from
    // exhausting the stack.
    if (depth > kMaxStringInfoNesting) return kRenderGeneric;
    // Keeps the table for the rest of the function, through the formatting of the values and the
    // call to RenderEntry.
    StringTableRef table(m_table);
    if (!table) return kRenderTableMissing;

    VariableTextMap values(23);
    bool hasPlayerName = false;
    for (auto it = m_variables.Begin(); it != m_variables.End(); ++it) {
        const VariableNode* node = it.GetNode();
        // Values are turned into text before the entry is looked at, including ones it may not
        // use. The depth grows by one here, which is what makes the bound above take effect.
        values.Set(node->key, node->value->Format(flags, depth + 1));
        hasPlayerName = hasPlayerName || node->key == kPlayerNameHash;
    }
    // A player name set on the text itself wins over the shared one.
    if (!hasPlayerName) {
        if (const RefWString* name = GlobalStringVariables().Find(kPlayerNameHash)) values.Set(kPlayerNameHash, *name);
    }
    const int reason = table->RenderEntry(out, m_token, values, true, flags);
    // Flags are cut on success alone: the error text contains "[" itself and would end after
    // "tableDID".
    if (reason == kRenderOk && !keepFlags) out = NameFlags::StripFlags(out);
    return reason;
}

RefWString StringInfo::GetText(bool keepFlags) const
{
    RefWString out;
    // The success value is dropped here, so the caller gets the error text in place of the words.
    // Use the other overload to tell them apart.
    GetText(out, keepFlags);
    return out;
}

bool StringInfo::GetText(RefWString& out, bool keepFlags) const
{
    const int reason = Render(out, 0, keepFlags);
    if (reason == kRenderOk) {
        // Unescaping comes after Render has cut the flags, for the reason given in GetLiteralText.
        // The error text is left as it was formatted.
        out = SubstitutionText::Unescape(out);
        return true;
    }
    ReportRenderFailure(reason);
    return false;
}

bool StringInfo::IsEmpty() const
{
    // A text that cannot be resolved counts as empty. Testing this first keeps its error text from
    // passing for content, and spares a log line for a mere question.
    if (!Resolve(true, false)) return true;
    RefWString text;
    // Flags are kept, so a text that consists of nothing but its flags is not empty.
    Render(text, 0, true);
    return text.IsEmpty();
}

void StringInfo::GetDebugText(RefWString& out, bool keepFlags) const
{
    RefWString text;
    const int reason = Render(text, 0, keepFlags);
    if (reason == kRenderOk) {
        RefWString result(u"(");
        // The text stands between parentheses as Render gave it, still escaped, so special
        // characters show with their escapes.
        result.AppendString(text);
        result.Append(u")", 1);
        out = result;
        return;
    }
    out.Format(u"<could not render string: table 0x%08X token 0x%08X. Reason = %d>", m_table, m_token, reason);
}

void StringInfo::GetDebugText(RefString& out) const
{
    RefWString text;
    GetDebugText(text, true);
    out = RefString::FromWide(text, 0);
}

// Shows the entry with its variable names in place of values, so no variable has to be set.
void StringInfo::GetTemplateText(RefWString& out) const
{
    if (m_state == kStringInfoLiteral) {
        // GetText is used so that the literal comes out unescaped, with its flags.
        out = GetText(true);
        return;
    }
    if (m_state == kStringInfoEnglish) {
        out = RefWString::FromNarrow(m_english, 0);
        return;
    }
    // entry points into the table, so the reference has to live until the pieces are joined.
    StringTableRef table(m_table);
    const StringTableEntry* entry = table ? table->GetEntry(m_token) : nullptr;
    if (entry == nullptr) {
        // A missing table or entry gives a single quotation mark and no error text.
        out = u"\"";
        return;
    }
    RefWString result;
    // Name i follows piece i: the pieces "Hit ", " for " and "." with the names target and amount
    // give "Hit $target$ for $amount$.".
    for (std::uint32_t i = 0; i < entry->pieces.Count(); ++i) {
        result.AppendString(entry->pieces[i]);
        if (i < entry->variableNames.Count()) {
            result.Append(u"$", 1);
            result.AppendString(entry->variableNames[i]);
            result.Append(u"$", 1);
        }
    }
    out = result;
}

// Builds a message that fits the reason and hands it to DiscardTrace, which drops it; the line
// that does reach the log comes from Render. A missing reference and a missing table build no
// message at all.
void StringInfo::ReportRenderFailure(int reason) const
{
    const char* name = m_tokenName.CStr();
    switch (reason) {
    case kRenderOk:
    case kRenderNoReference:
    case kRenderTableMissing: return; // reason 3: a dropped data error record
    case kRenderTokenMissing:
        DiscardTrace(RefString::FromFormat("token 0x%08X [%s] not in table\n", m_token, name));
        return;
    case kRenderPrivateTokenMissing:
        DiscardTrace(
            RefString::FromFormat("could not get the private string from the token 0x%08X [%s]\n", m_token, name));
        return;
    case kRenderPrivateTableMissing:
        DiscardTrace(RefString::FromFormat("could not get the private string table for the token 0x%08X [%s]\n",
                                           m_token, name));
        return;
    case kRenderVariableMissing:
        DiscardTrace(RefString::FromFormat("one or more needed variables were missing or damaged. Rendering an "
                                           "instantiation of table 0x%08X, token 0x%08X [%s]\n",
                                           m_table, m_token, name));
        return;
    case kRenderSubstitutionFailed:
        DiscardTrace(RefString::FromFormat(
            "string token 0x%08X [%s] has a meta-language syntax error. See log for specifics.\n", m_token, name));
        return;
    case kRenderGeneric:
        DiscardTrace(RefString::FromFormat(
            "generic error while rendering an instantiation of table 0x%08X, token 0x%08X [%s]\n", m_table, m_token,
            name));
        return;
    default:
        DiscardTrace(RefString::FromFormat(
            "unknown error while rendering an instantiation of table 0x%08X, token 0x%08X [%s]\n", m_table, m_token,
            name));
        return;
    }
}

// --- Archive form ----------------------------------------------------------------------------

void StringInfo::Serialize(Archive& archive) { SerializeAtDepth(archive, 0); }

// Reads or writes the same sequence: state byte, then the literal or the id and table, a flag byte
// with the optional strings, and the variables. The order is the stored format, so a change to it
// breaks existing data.
void StringInfo::SerializeAtDepth(Archive& archive, int depth)
{
    if (archive.IsInError()) return;
    // A variable's value can hold a text that comes back here one level deeper. The bound turns
    // endless nesting in the data into an archive error before the stack runs out.
    if (depth > kMaxStringInfoNesting) {
        archive.SetError(E_FAIL);
        return;
    }
    // The pointer leads into the archive's buffer, so one call serves both directions: the byte is
    // stored through it when writing and read from it when reading.
    std::uint8_t* stateByte = archive.GetBytes(1);
    if (stateByte == nullptr) return;
    // The client always writes the optional strings, so state 2 is written as it is.
    if (archive.IsWriting()) *stateByte = m_state;
    else m_state = *stateByte;

    if (m_state == kStringInfoLiteral) {
        archive.SerializeWString(m_literal);
    } else {
        archive.SerializeUInt32(m_token);
        archive.SerializeUInt32(m_table);
    }
    if (archive.IsInError()) return;

    std::uint8_t* stringsFlag = archive.GetBytes(1);
    if (stringsFlag == nullptr) return;
    bool hasStrings = true;
    if (archive.IsWriting()) {
        *stringsFlag = 1;
    } else {
        // Only 0 and 1 are valid; another value means that the data is damaged or the position is
        // off, so reading stops.
        if (*stringsFlag > 1) {
            archive.SetError(E_FAIL);
            return;
        }
        hasStrings = *stringsFlag == 1;
    }
    if (hasStrings) {
        archive.SerializeString(m_tokenName);
        archive.SerializeString(m_english);
        archive.SerializeString(m_comment);
    }
    if (archive.IsInError()) return;

    // The archive's flag picks the form of the variables. They differ in layout, so reader and
    // writer must have the same flag set.
    if ((archive.GetFlags() & Archive::kFlagCompact) != 0) SerializeVariablesCompact(archive, depth);
    else SerializeVariablesFull(archive, depth);
}

// Compact form: a variable-length count, then for each variable one kind byte and its record. The
// name hash is part of the record, so no separate key is stored.
void StringInfo::SerializeVariablesCompact(Archive& archive, int depth)
{
    std::uint32_t count = m_variables.Count();
    if (archive.IsWriting()) {
        WriteVarUInt(count, archive);
        for (auto it = m_variables.Begin(); it != m_variables.End() && !archive.IsInError(); ++it) {
            StringInfoVariable* variable = it.GetNode()->value.get();
            std::uint8_t* kind = archive.GetBytes(1);
            if (kind == nullptr) return;
            *kind = static_cast<std::uint8_t>(variable->GetKind());
            variable->Serialize(archive, depth);
        }
        return;
    }
    // With a reading archive the same helper takes the count from the data into count, in spite of
    // its name.
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    // Each variable takes at least its kind byte and its 4-byte name hash.
    if (std::uint64_t{count} * 5 > archive.GetBytesLeft()) {
        // The product is taken in 64 bits: a count of 0x33333334 times 5 would wrap to 4 in 32
        // bits and pass the test.
        archive.SetError(E_FAIL);
        return;
    }
    // The old variables go only after the count has passed the check, so a bad count leaves them
    // in place. A failure further down leaves those read so far.
    DeleteVariables();
    // Sized once for the whole count, which the check above has already tied to the bytes present.
    m_variables.Rehash(PrimeBucketCountFor(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* kind = archive.GetBytes(1);
        if (kind == nullptr) return;
        std::unique_ptr<StringInfoVariable> variable = StringInfoVariable::Create(*kind);
        // An unknown kind ends the reading, because the length of its record is unknown and the
        // next one could not be found.
        if (variable == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        variable->Serialize(archive, depth);
        if (archive.IsInError()) return;
        // The first of two variables with the same name stays. The test comes after Serialize
        // because the name is known only then, and because the record's bytes must be consumed in
        // either case.
        if (m_variables.FindNode(variable->GetNameHash()) != nullptr) continue;
        auto* node = new VariableNode();
        node->key = variable->GetNameHash();
        node->value = std::move(variable);
        m_variables.InsertNode(node);
    }
}

void StringInfo::SerializeVariablesFull(Archive& archive, int depth)
{
    // A value is a 2-byte kind, then the record: its own 2-byte kind and 4-byte name hash.
    SerializeHashMapPrimeIndexed(
        archive, m_variables,
        [depth](Archive& a, VariableNode& node) {
            std::uint8_t* p = a.GetBytes(2);
            if (p == nullptr) return false;
            if (a.IsWriting()) {
                const std::uint16_t kind = node.value->GetKind();
                // The low byte comes first: kind 0x0102 is stored as 02 01. Going byte by byte
                // makes the form independent of the machine's byte order.
                p[0] = static_cast<std::uint8_t>(kind);
                p[1] = static_cast<std::uint8_t>(kind >> 8);
                node.value->Serialize(a, depth);
                return !a.IsInError();
            }
            const std::uint16_t kind = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
            // The outer kind decides which class is created; that object then reads the record
            // that follows.
            std::unique_ptr<StringInfoVariable> variable = StringInfoVariable::Create(kind);
            if (variable == nullptr) {
                a.SetError(E_FAIL);
                return false;
            }
            variable->Serialize(a, depth);
            if (a.IsInError()) return false;
            // The node gets its value only after the whole record was read without error, so a
            // failed read leaves no half-filled value in it.
            node.value = std::move(variable);
            return true;
        },
        8);
}

// --- Text-data form --------------------------------------------------------------------------

bool StringInfo::WriteToNode(PFileNode* parent) const
{
    if (parent == nullptr) return false;
    bool ok = true;
    // A literal is written as one child and its variables are not. It is narrowed on the way, and
    // ReadFromNode widens it again.
    if (m_state == kStringInfoLiteral) {
        AddTextChild(parent, "Literal", RefString::FromWide(m_literal, 0), ok);
        return ok;
    }
    AddTextChild(parent, "StringTable", RefString(), ok);
    AddTextChild(parent, "StringToken", m_tokenName, ok);
    // Without an English text the comment is not written either, and a failure so far ends the
    // work here.
    if (!ok || m_english.IsEmpty()) return ok;
    AddTextChild(parent, "StringEnglish", m_english, ok);
    if (!m_comment.IsEmpty()) AddTextChild(parent, "StringComment", m_comment, ok);
    return ok;
}

// Reads the named children in any order. A damaged child is reported and makes the result false,
// but the loop goes on, so one pass reports all of them.
bool StringInfo::ReadFromNode(PFileNode* node)
{
    if (node == nullptr) return false;
    bool result = true;
    RefString tableName;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child == nullptr) continue;
        RefString value;
        PFileNode* leaf = child->GetLeafValue();
        // value is used below only when ok is true; a child without a leaf or without readable
        // text counts as damaged.
        const bool ok = leaf != nullptr && leaf->GetText(value);
        auto fail = [&](const char* message) {
            child->ReportError(RefString(message));
            result = false;
        };
        if (child->IsNamed("StringTable")) {
            if (ok) tableName = value;
            else fail("corrupt string table data");
        } else if (child->IsNamed("StringToken")) {
            if (ok) m_tokenName = value;
            else fail("corrupt string token data");
        } else if (child->IsNamed("StringEnglish")) {
            if (ok) m_english = value;
            else fail("corrupt string english data");
            // The keyword alone makes this an English text, even when its value is damaged; the
            // result is already false then. A comment child has the same effect. When several
            // children set the state, the last one decides.
            m_state = kStringInfoEnglish;
        } else if (child->IsNamed("StringComment")) {
            if (ok) m_comment = value;
            else fail("corrupt string comment data");
            m_state = kStringInfoEnglish;
        } else if (child->IsNamed("Literal")) {
            if (ok) {
                // Stored without escaping, so the node's text may carry flags and escapes of its
                // own.
                m_literal = RefWString::FromNarrow(value, 0);
            } else {
                fail("corrupt literal data");
                m_literal = RefWString();
            }
            m_state = kStringInfoLiteral;
        } else {
            // An unknown child is only a warning and does not change the result, so data with
            // additional keywords still loads.
            child->ReportWarning(RefString("unknown keyword"));
        }
    }
    if (m_state == kStringInfoTableReference || m_state == kStringInfoEnglish) {
        if (tableName.IsEmpty()) {
            node->ReportError(RefString::FromFormat(
                "failed parsing the stringtable name! ( token: '%s', english: '%s', comment: '%s'",
                m_tokenName.CStr(), m_english.CStr(), m_comment.CStr()));
            return false;
        }
        // The node names the entry in words, and its id is the hash of that name. The id is
        // therefore worked out after the loop, when the name is known whatever the order of the
        // children.
        m_token = NameHash(m_tokenName.CStr());
        if (m_table == kInvalidDID) return false;
    }
    return result;
}
