/*
 * Turns a Lua value into the text of a chunk and runs such text to get the value back. TableWalker
 * drives: Walk opens the document, Visit recurses through keys and values, and TableTextWriter,
 * called back at each step, appends to one output string. The SerializeDataText overloads join the
 * two and copy the text out only on success. Reading goes through LoadDataFile or LoadDataText,
 * which load a chunk and leave it on the Lua stack for RunDataChunk.
 */
#include "plugin/runtime/TableTextWriter.h"

#include <cmath>
#include <cstring>

#include <lua.hpp>

#include "core/file/FileSystem.h"
#include "platform/crt/Numbers.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr std::int32_t kExists = 0;

// Loads the chunk on top of the stack's environment as an empty table and runs it.
bool RunDataChunk(ScriptState* state, LuaRef& out)
{
    lua_State* L = state->GetLuaState();
    lua_createtable(L, 0, 0);
    // The chunk sits at -2 once the new table is pushed, so the loader must have left it on top.
    // Setting the environment pops the table, which leaves the chunk ready for the call.
    lua_setfenv(L, -2);
    if (!state->GetStack()->ProtectedCall(0, 1, false)) return false;
    out = state->GetStack()->PopRef();
    return true;
}

// How a byte is written inside a string, or null when it is written as itself.
const char* EscapeOf(char c)
{
    switch (c) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '"': return "\\\"";
    case '\\': return "\\\\";
    // Three digits are needed because Lua reads up to three after a backslash: a zero byte
    // followed by '1' becomes \0001 and reads back as two bytes, while \01 would read as the
    // single byte 1.
    case '\0': return "\\000";
    default: return nullptr;
    }
}

} // namespace

// --- TableTextWriter ------------------------------------------------------------------------

void TableTextWriter::Write(const RefString& text)
{
    if (!text.IsEmpty()) m_output.append(text.CStr(), text.Length());
}

RefString TableTextWriter::GetOutput() const
{
    return RefString::FromChars(m_output.data(), static_cast<std::uint32_t>(m_output.size()));
}

void TableTextWriter::WriteIndent()
{
    m_output.append(m_indent, '\t');
}

bool TableTextWriter::BeginDocument()
{
    Write(RefString("return "));
    return true;
}

bool TableTextWriter::BeginTable()
{
    m_output.append("\n");
    WriteIndent();
    m_output.append("{\n");
    ++m_indent;
    return true;
}

bool TableTextWriter::EndTable()
{
    // The indent is unsigned: lowering it from 0 would wrap, and WriteIndent would then ask for
    // billions of tabs.
    if (m_indent > 0) --m_indent;
    // Separators go only between fields, so the last field has not ended its line yet.
    m_output.append("\n");
    WriteIndent();
    m_output.append("}");
    return true;
}

bool TableTextWriter::BeginKey()
{
    WriteIndent();
    m_output.append("[");
    return true;
}

bool TableTextWriter::EndKey()
{
    m_output.append("]");
    return true;
}

bool TableTextWriter::KeyValueSeparator()
{
    m_output.append(" = ");
    return true;
}

void TableTextWriter::FieldSeparator()
{
    m_output.append(",\n");
}

bool TableTextWriter::IsSkipped(const LuaRef& value)
{
    const int type = value.GetType();
    // Lua numbers its types in order, so those above LUA_TTABLE are functions, full userdata and
    // threads. Light userdata lies below it and needs its own test.
    return type == LUA_TLIGHTUSERDATA || type > LUA_TTABLE;
}

void TableTextWriter::AppendNumber(std::string& out, double value)
{
    if (std::isnan(value)) {
        out.append("(0/0)");
        return;
    }
    // The reader keeps one constant for 0 and -0 of a chunk, so neither an infinity nor a
    // negative zero may be written with a zero constant: an infinity is a literal too large for
    // a double, a negative zero the negation of a text.
    if (std::isinf(value)) {
        out.append(value > 0 ? "1e999" : "-1e999");
        return;
    }
    if (value == 0 && std::signbit(value)) {
        out.append("(-\"0\")");
        return;
    }
    // 0.5 gives "0.500000", which reads back unchanged and is kept. 1e-7 gives "0.000000", which
    // reads back as 0, so it falls through to the 17-digit form, enough to restore any finite
    // double.
    const RefString fixed = RefString::FromFormat("%lf", value);
    const double back = platform::StrToD(fixed.CStr(), nullptr);
    if (std::memcmp(&back, &value, sizeof value) == 0) {
        out.append(fixed.CStr(), fixed.Length());
        return;
    }
    const RefString exact = RefString::FromFormat("%.17g", value);
    out.append(exact.CStr(), exact.Length());
}

bool TableTextWriter::WriteValue(const LuaRef& value)
{
    lua_State* L = value.GetState();
    switch (value.GetType()) {
    case LUA_TNIL:
        m_output.append("nil");
        break;
    case LUA_TBOOLEAN:
        m_output.append(value.ToBoolean() ? "true" : "false");
        break;
    case LUA_TNUMBER:
        AppendNumber(m_output, value.ToNumber());
        break;
    case LUA_TSTRING: {
        value.PushSelf();
        std::size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        // The work charged grows with length: a 200-byte string costs 1 + 200 / 64 = 4.
        ScriptState::ChargeWork(L, 1 + length / 64);
        // Checked before copying, so a huge string is refused without growing the output: with a
        // limit of 100 and 90 bytes written, a 20-byte string stops here. Quotes and escapes are
        // not counted yet; the check after the switch sees them.
        if (m_limit != 0 && m_output.size() + length > m_limit) {
            lua_pop(L, 1);
            m_overLimit = true;
            return false;
        }
        m_output.push_back('"');
        // Runs of plain bytes are copied whole; only the five escaped ones go one by one.
        std::size_t run = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const char* escape = EscapeOf(text[i]);
            if (escape == nullptr) continue;
            m_output.append(text + run, i - run);
            m_output.append(escape);
            run = i + 1;
        }
        // Copies the tail after the last escape. For a"b the loop writes a and \" and sets run to
        // 2, leaving b for this line. The string stays on the Lua stack until here because text
        // points into it.
        m_output.append(text + run, length - run);
        lua_pop(L, 1);
        m_output.push_back('"');
        break;
    }
    default:
        break;
    }
    if (m_limit != 0 && m_output.size() > m_limit) {
        m_overLimit = true;
        return false;
    }
    return true;
}

// --- TableWalker ----------------------------------------------------------------------------

bool TableWalker::Walk(const LuaRef& value)
{
    if (value.GetState() == nullptr || m_visitor == nullptr) return false;
    ScriptState* state = GetScriptStateOf(value);
    if (state == nullptr) return false;
    LuaRef visited = state->NewTable();
    // A walk that stopped early leaves the depth raised, so each one starts again from 0.
    m_depth = 0;
    m_visitor->BeginDocument();
    const bool result = Visit(value, visited);
    m_visitor->EndDocument();
    visited.Release();
    return result;
}

bool TableWalker::Visit(const LuaRef& value, const LuaRef& visited)
{
    const int type = value.GetType();
    if (value.GetState() == nullptr || type == LUA_TNIL || type == LUA_TNUMBER || type == LUA_TBOOLEAN ||
        type == LUA_TSTRING) {
        m_visitor->WriteValue(value);
        return true;
    }
    // Nothing is written for the remaining types, yet the walk goes on.
    if (type != LUA_TTABLE) return true;
    const LuaTableField seen = visited.Index(LuaValue(value));
    if (seen.ToBoolean()) {
        m_visitor->WriteValue(LuaRef());
        return true;
    }
    // The outermost table sees depth 0 and the hundredth sees 99; one nested deeper sees 100 and
    // fails the whole walk.
    if (m_depth >= kMaxDepth) return false;
    // Marked before its fields are visited, so a table that contains itself is found on the way
    // down. The mark stays afterwards, which also catches a table shared by siblings.
    seen.SetBoolean(true);
    ++m_depth;
    m_visitor->BeginTable();
    bool first = true;
    for (LuaTableIterator it = value.Begin(); it != LuaTableIterator::End(); it.Next()) {
        // Tested before the separator, so a left-out pair leaves no stray comma behind.
        if (m_visitor->IsSkipped(it.key) || m_visitor->IsSkipped(it.value)) continue;
        if (!first) m_visitor->FieldSeparator();
        m_visitor->BeginKey();
        first = false;
        if (!Visit(it.key, visited)) return false;
        m_visitor->EndKey();
        m_visitor->KeyValueSeparator();
        if (!Visit(it.value, visited)) return false;
        m_visitor->EndField();
    }
    m_visitor->EndTable();
    --m_depth;
    return true;
}

bool SerializeDataText(const LuaRef& value, RefString& out, std::size_t maxBytes, bool& tooLarge)
{
    TableTextWriter writer;
    writer.SetLimit(maxBytes);
    TableWalker walker(&writer);
    // Visit ignores what WriteValue answers, so passing the limit shows only in the writer's flag,
    // and tooLarge tells that failure from one of depth. On either, out keeps its old value.
    const bool written = walker.Walk(value) && !writer.IsOverLimit();
    tooLarge = writer.IsOverLimit();
    if (written) out = writer.GetOutput();
    return written;
}

bool SerializeDataText(const LuaRef& value, RefString& out)
{
    TableTextWriter writer;
    TableWalker walker(&writer);
    if (!walker.Walk(value)) return false;
    out = writer.GetOutput();
    return true;
}

// --- Reading --------------------------------------------------------------------------------

LuaRef LoadDataFile(ScriptState* state, const RefString& path)
{
    if (state == nullptr || state->GetLuaState() == nullptr || !CheckFileAccess(path, kExists)) return LuaRef();
    if (!state->LoadFile(path)) state->RaiseError("Unable to parse file!");
    LuaRef out;
    if (!RunDataChunk(state, out)) state->RaiseError("Invalid data!");
    return out;
}

bool LoadDataText(ScriptState* state, const char* text, std::size_t size, LuaRef& out)
{
    if (state == nullptr || state->GetLuaState() == nullptr) return false;
    // The leading '=' makes Lua show the rest of the chunk name as it stands in error messages.
    if (!state->LoadText(text, size, "=plugindata")) return false;
    return RunDataChunk(state, out);
}
