// Engine value payloads that exist only to be held by script values: the script string, the
// parser a script drives, and the holders through which a value keeps a database object or a
// COM-like interface. Each has the four operations the value-type adapters call (default
// and copy construction, destruction, Serialize).
//
// Guarantees:
//   - copies of an InterpString share the text (atomic count); its hash is the text's cached
//     hash word, computed once and stored in the shared header;
//   - a copy of a TextDataParserValue is a fresh parser: it never shares the source's open file or
//     parse buffer, so each value closes and frees only what it opened itself;
//   - a DatabaseObjectValue owns one reference to its object; copying it copies the object;
//   - InterfaceValue copies share the interface (AddRef) and save as no bytes.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/object/InterfaceHolder.h"
#include "core/serialize/Archive.h"
#include "core/string/RefWString.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"
#include "engine/shared/places/PlacesTable.h"
#include "engine/shared/segment/SegmentTable.h"

class Archive;

// Value type 2788: the identity of an open call (a number, a 64-bit value and a 16-byte
// stamp, as the call's memory block keeps it), saved as its 32 bytes.
struct CallIdentityValue {
    InterpCallId id;

    void Serialize(Archive& archive);
};

// Value type 225: the script's text.
struct InterpString {
    RefWString text;

    void Serialize(Archive& archive);
    // The text's hash word (stored in the shared header the first time it is asked for).
    std::uint32_t ValueHash() const noexcept { return text.GetHash(); }
    bool operator==(const InterpString& other) const noexcept { return text == other.text; }
};
// The payload is exactly one RefWString: the execution loop copies string constants into
// values of this type straight from the program's RefWString table.
static_assert(sizeof(InterpString) == sizeof(RefWString) && std::is_standard_layout_v<InterpString>);

// Value type 71: the text data front end that natives parse strings with.
class TextDataParserValue {
public:
    TextDataParserValue() = default;
    // A copy starts as a default parser: the source's kept file and buffer stay the source's.
    TextDataParserValue(const TextDataParserValue&) {}
    TextDataParserValue& operator=(const TextDataParserValue&) = delete;

    PFileParser& GetParser() noexcept { return m_parser; }
    // A parser's state is not saved: a loaded value is a default parser.
    void Serialize(Archive&) {}

private:
    PFileParser m_parser;
};

// A database table held by value (value types 156 and 188): copies get an object of their
// own; a value whose table could not be made saves nothing and records E_FAIL.
template <class Table> class TableByValue {
public:
    TableByValue() : m_table(Table::CreateEmpty()) {}
    TableByValue(const TableByValue& other) : m_table(Table::CreateEmpty())
    {
        if (m_table != nullptr && other.m_table != nullptr) m_table->CopyFrom(*other.m_table);
    }
    TableByValue& operator=(const TableByValue&) = delete;
    ~TableByValue()
    {
        if (m_table != nullptr) m_table->Release();
    }

    Table* Get() const noexcept { return m_table; }
    void Serialize(Archive& archive)
    {
        if (m_table == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        m_table->Serialize(archive);
    }

private:
    Table* m_table;
};

// Value type 156: the places table; value type 188: the segment table.
using PlacesTableValue = TableByValue<PlacesTable>;
using SegmentTableValue = TableByValue<SegmentTable>;

// Value types 64, 65 and 2506: one COM-like interface, shared by copies, saved as nothing.
struct InterfaceValue {
    InterfaceHolder<IUnknown> held;

    void Serialize(Archive&) {}
};
