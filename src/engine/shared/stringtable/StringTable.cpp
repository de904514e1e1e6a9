/*
 * Stores the entries of a string table, moves them to and from an archive, and turns one into
 * finished text. A render looks the token up, follows a private table at most one level, fetches
 * the variable texts by hash from a VariableTextMap, and then joins pieces and texts directly or
 * hands both to SubstitutionText. Results are small integers: 0 for success, 2, 4 and 5 for an
 * entry that cannot be reached, 6 for a missing variable text and 7 for a failed substitution.
 * Reading and writing take the same steps in the same order, since the archive holds no field
 * names.
 */
#include "engine/shared/stringtable/StringTable.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "engine/shared/stringtable/SubstitutionText.h"

namespace stringtable_detail {

bool IsNameForm(const RefWString& name)
{
    const auto v = name.GetView();
    return v == u"PRE" || v == u"PREFIX" || v == u"NAME" || v == u"PLURALNAME" || v == u"MID" || v == u"SUFFIX" ||
           v == u"POST";
}

// A count, then each text; reading checks the count against the bytes left first.
void SerializeTexts(Archive& archive, Buffer<RefWString>& texts)
{
    std::uint32_t count = texts.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Each text takes at least one byte (its length).
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        texts.Clear();
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            RefWString text;
            if (archive.SerializeWString(text) == nullptr) return;
            texts.Add(text);
        }
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) archive.SerializeWString(texts[i]);
}

} // namespace stringtable_detail

using namespace stringtable_detail;

bool StringTableEntry::HasNameFormVariables() const
{
    // Counts matches, not distinct forms: PREFIX with NAME gives true, NAME alone gives false, and
    // NAME listed twice gives true.
    int count = 0;
    for (const RefWString& name : variableNames)
        if (IsNameForm(name)) ++count;
    return count >= 2;
}

void StringTableEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(privateTableId);
    SerializeTexts(archive, pieces);
    if (archive.IsInError()) return;

    std::uint32_t count = variableHashes.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The product is taken in 64 bits because a 32-bit one can wrap: a count of 0x40000000
        // times 4 would become 0 and pass the check.
        if (std::uint64_t{count} * 4 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        variableHashes.Clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t hash = 0;
            if (archive.SerializeUInt32(hash) == nullptr) return;
            variableHashes.Add(hash);
        }
    } else {
        for (std::uint32_t i = 0; i < count; ++i) archive.SerializeUInt32(variableHashes[i]);
    }

    std::uint8_t* flagByte = archive.GetBytes(1);
    if (flagByte == nullptr) return;
    bool hasNames = false;
    if (archive.IsWriting()) {
        // The flag byte tells the reader whether names follow. They are written only for an entry
        // with two or more name forms, so any other entry comes back with variableNames empty.
        hasNames = HasNameFormVariables();
        *flagByte = hasNames ? 1 : 0;
    } else {
        if (*flagByte > 1) {
            archive.SetError(E_FAIL);
            return;
        }
        hasNames = *flagByte == 1;
        variableNames.Clear();
    }
    if (hasNames) SerializeTexts(archive, variableNames);
}

void VariableTextMap::Set(std::uint32_t hash, const RefWString& text)
{
    // A hash that is already present keeps its node and gets the new text, so the last text set
    // wins and a pointer obtained earlier from Find sees the change.
    if (Node* node = m_map.FindNode(hash)) {
        node->value = text;
        return;
    }
    m_map.InsertNode(new Node(hash, text));
}

const RefWString* VariableTextMap::Find(std::uint32_t hash) const
{
    const Node* node = m_map.FindNode(hash);
    return node != nullptr ? &node->value : nullptr;
}

void StringTable::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_headerWord);
    if (archive.IsInError()) return;
    if (archive.IsReading()) Clear();
    // An entry takes at least 4 + 4 + 4 + 1 bytes.
    SerializeHashMapPrimeIndexed(
        archive, m_entries,
        [](Archive& a, EntryNode& node) {
            // A node that arrives without an entry gets a default one, so the call below has an
            // object in either direction.
            if (node.value == nullptr) node.value = std::make_unique<StringTableEntry>();
            node.value->Serialize(a);
            return !a.IsInError();
        },
        13);
}

void StringTable::GatherDependencies(StringInfoDependencySink& set) const
{
    for (auto it = m_entries.Begin(); it != m_entries.End(); ++it) {
        const StringTableEntry* entry = it.GetNode()->value.get();
        // Type 0 leaves it to the sink to derive the type. The private table is only named here,
        // not opened, so its own references are not gathered.
        if (entry != nullptr && entry->privateTableId != kInvalidDID) set.Add(entry->privateTableId, 0);
    }
}

void StringTable::Clear()
{
    m_headerWord = 0;
    m_entries.Clear();
}

StringTableEntry& StringTable::AddEntry(std::uint32_t token)
{
    if (EntryNode* node = m_entries.FindNode(token)) {
        // Adding a token again destroys its old entry and starts from an empty one; pointers and
        // references to the old entry become invalid.
        node->value = std::make_unique<StringTableEntry>();
        return *node->value;
    }
    auto* node = new EntryNode();
    node->key = token;
    node->value = std::make_unique<StringTableEntry>();
    m_entries.InsertNode(node);
    return *node->value;
}

const StringTableEntry* StringTable::GetEntry(std::uint32_t token, std::uint32_t) const
{
    const EntryNode* node = m_entries.FindNode(token);
    return node != nullptr ? node->value.get() : nullptr;
}

int StringTable::FindRenderEntry(std::uint32_t token, const StringTableEntry*& entry,
                                 StringTableRef& privateTable) const
{
    // 2 means the token is absent here, 5 that the private table is not loaded, 4 that it is
    // loaded but lacks the token. The privateTableId of the entry found there is not looked at,
    // which ends the chain.
    entry = GetEntry(token);
    if (entry == nullptr) return 2;
    if (entry->privateTableId == kInvalidDID) return 0;
    if (!privateTable) return 5;
    entry = privateTable->GetEntry(token);
    return entry != nullptr ? 0 : 4;
}

int StringTable::RenderEntry(RefWString& out, std::uint32_t token, const VariableTextMap& values,
                             bool useSubstitution, std::uint32_t) const
{
    const StringTableEntry* first = GetEntry(token);
    // Must live as long as entry is used, because entry may point into the private table that this
    // holder releases on return.
    StringTableRef privateTable(first != nullptr ? first->privateTableId : kInvalidDID);
    const StringTableEntry* entry = nullptr;
    const int found = FindRenderEntry(token, entry, privateTable);
    if (found != 0) return found;

    if (useSubstitution) {
        Buffer<RefWString> texts;
        bool missing = false;
        for (std::uint32_t hash : entry->variableHashes) {
            const RefWString* text = values.Find(hash);
            if (text == nullptr) {
                missing = true;
                texts.Add(RefWString());
            } else {
                texts.Add(*text);
            }
        }
        // Here out stays untouched when a text is missing, whereas the plain join below still
        // delivers what it could build along with the 6.
        if (missing) return 6;
        Buffer<RefWString> directives;
        SubstitutionError error;
        return SubstitutionText::Render(entry->pieces, texts, entry->variableNames, &out, &directives, 1, &error) ? 0
                                                                                                                 : 7;
    }

    RefWString joined;
    bool missing = false;
    // Variable i follows piece i: the pieces "You see " and "." with the text "a cat" give "You
    // see a cat." Hashes beyond the last piece are neither looked up nor reported as missing.
    for (std::uint32_t i = 0; i < entry->pieces.Count(); ++i) {
        if (!entry->pieces[i].IsEmpty()) joined.AppendString(entry->pieces[i]);
        if (i < entry->variableHashes.Count()) {
            const RefWString* text = values.Find(entry->variableHashes[i]);
            if (text == nullptr) missing = true;
            else if (!text->IsEmpty()) joined.AppendString(*text);
        }
    }
    out = joined;
    return missing ? 6 : 0;
}

int StringTable::GetEntryText(RefWString& out, std::uint32_t token, std::uint32_t) const
{
    const StringTableEntry* first = GetEntry(token);
    StringTableRef privateTable(first != nullptr ? first->privateTableId : kInvalidDID);
    const StringTableEntry* entry = nullptr;
    const int found = FindRenderEntry(token, entry, privateTable);
    if (found != 0) return found;
    // Appends to out without clearing it, unlike RenderEntry, and the variables leave no mark
    // between the pieces.
    for (const RefWString& piece : entry->pieces)
        if (!piece.IsEmpty()) out.AppendString(piece);
    return 0;
}

std::uint32_t GetStringTableTokenCount(std::uint32_t tableDID)
{
    if (tableDID == kInvalidDID) return 0;
    StringTableRef table(tableDID);
    return table ? table->GetEntryCount() : 0;
}
