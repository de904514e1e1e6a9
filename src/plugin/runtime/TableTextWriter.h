// The plug-in data text form: a value written as a Lua chunk, "return " followed by the value
// (tables as constructors, one field a line, indented by tabs), and read back by running the
// chunk. The walk visits each table once per document (a shared or cyclic table reads back as
// nil at every later place), leaves out pairs whose key or value cannot be written, and stops
// at a nesting depth it cannot read back.
//
// Numbers: the six-digit "%lf" form wherever that reads back to the same number; any other
// number is written so it reads back exactly ("%.17g"; the infinities as 1e999 and -1e999, a
// negative zero as (-"0") and not-a-number as (0/0): the reader folds the zero constants of a
// chunk into one, so no sign may hang on one). Strings keep every byte: a zero byte is written "\000".
// Reading runs the chunk with an empty environment, so a data file cannot call anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaValue.h"

class ScriptState;

class TableVisitor {
public:
    virtual ~TableVisitor() = default;
    virtual bool BeginDocument() { return true; }
    virtual bool EndDocument() { return true; }
    virtual bool BeginTable() { return true; }
    virtual bool EndTable() { return true; }
    virtual bool BeginKey() { return true; }
    virtual bool EndKey() { return true; }
    virtual bool KeyValueSeparator() { return true; }
    virtual bool EndField() { return true; }
    virtual void FieldSeparator() {}
    virtual bool IsSkipped(const LuaRef& value) { return (void)value, false; }
    virtual bool WriteValue(const LuaRef& value) { return (void)value, true; }
};

class TableTextWriter : public TableVisitor {
public:
    bool BeginDocument() override;
    bool BeginTable() override;
    bool EndTable() override;
    bool BeginKey() override;
    bool EndKey() override;
    bool KeyValueSeparator() override;
    void FieldSeparator() override;
    bool IsSkipped(const LuaRef& value) override;
    bool WriteValue(const LuaRef& value) override;

    void Write(const RefString& text);
    RefString GetOutput() const;
    // 0: no limit. Once the text would pass it, WriteValue answers false.
    void SetLimit(std::size_t bytes) noexcept { m_limit = bytes; }
    bool IsOverLimit() const noexcept { return m_overLimit; }

    static void AppendNumber(std::string& out, double value);

private:
    void WriteIndent();
    std::uint32_t m_indent = 0;
    std::size_t m_limit = 0;
    bool m_overLimit = false;
    // Grows geometrically: the text of a large value is built in time linear in its size.
    std::string m_output;
};

class TableWalker {
public:
    // Tables nested deeper than this are not written: the reader could not parse them.
    static constexpr std::uint32_t kMaxDepth = 100;

    explicit TableWalker(TableVisitor* visitor) : m_visitor(visitor) {}
    bool Walk(const LuaRef& value);
    bool Visit(const LuaRef& value, const LuaRef& visited);

private:
    TableVisitor* m_visitor;
    std::uint32_t m_depth = 0;
};

// The text of a value, or false ("Failed to serialize data." is the caller's report).
bool SerializeDataText(const LuaRef& value, RefString& out);
// The same with the text held to maxBytes: a value whose text would be longer is not written
// (false, with tooLarge set). The walk's work is counted against the running call's budget.
bool SerializeDataText(const LuaRef& value, RefString& out, std::size_t maxBytes, bool& tooLarge);

// Runs a data file and answers the value it returns; an empty reference for a missing file.
// Raises "Unable to parse file!" for a file that does not load and "Invalid data!" for one whose
// code fails.
LuaRef LoadDataFile(ScriptState* state, const RefString& path);
// The same over text in memory (false instead of the raises; the value in out).
bool LoadDataText(ScriptState* state, const char* text, std::size_t size, LuaRef& out);
