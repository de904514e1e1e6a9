/*
 * Converts console variables between typed storage and text, in both directions. The console_text
 * functions parse and print single values; ConsoleBoundVariable picks among them by its value type
 * and reads or writes the memory at m_address. Setting a value maps names to numbers if there are
 * names, then parses, stores and finally runs the change callback. Reading a value tries the names
 * first and falls back to the plain number. Waveforms go through two file-wide hooks, which must
 * be installed before their text has any effect.
 */
#include "core/console/ConsoleValueText.h"

#include <cstring>

#include "core/console/ConsoleEntry.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace console_text {

// Only a whole-word match counts as false, so the empty text, "00" and "0.0" all come out true.
bool ParseBool(const char* text)
{
    static const char* const kFalseWords[] = {"False", "0", "Off", "No"};
    for (const char* word : kFalseWords)
        if (platform::StrICmp(text, word) == 0) return false;
    return true;
}

// Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
std::int32_t ParseInt(const char* text) { return platform::StrToL32(text, nullptr, 0); }
// By strtoul rules a minus sign is accepted and wraps, so "-1" gives 4294967295.
std::uint32_t ParseUInt(const char* text) { return platform::StrToUL32(text, nullptr, 0); }
double ParseDouble(const char* text) { return platform::StrToD(text, nullptr); }

// Each pass resumes where the last number ended. For "1 2 x" with a count of 3 it fills two slots
// and returns 2; the slots after those are not written, so callers must check the result before
// reading them.
int ScanFloats(const char* text, float* out, int count)
{
    int read = 0;
    const char* p = text;
    while (read < count) {
        char* end = nullptr;
        const double value = platform::StrToD(p, &end);
        // An end pointer that has not moved means no number was found: end of text or an
        // unreadable character.
        if (end == p) break;
        out[read++] = static_cast<float>(value);
        p = end;
    }
    return read;
}

bool ParseVector3(const char* text, float* xyz)
{
    // Parsed into a local array first, so a text with too few numbers leaves the caller's vector
    // unchanged. Numbers after the third are ignored.
    float values[3];
    if (ScanFloats(text, values, 3) != 3) return false;
    std::memcpy(xyz, values, sizeof(values));
    return true;
}

bool ParseColor(const char* text, float* rgba)
{
    float values[4];
    switch (ScanFloats(text, values, 4)) {
    // A single number is a grey level: "0.5" becomes (0.5, 0.5, 0.5, 1).
    case 1: values[1] = values[2] = values[0]; values[3] = 1.0f; break;
    case 3: values[3] = 1.0f; break;
    case 4: break;
    // No numbers or exactly two: rejected before the copy, so rgba keeps its old colour.
    default: return false;
    }
    std::memcpy(rgba, values, sizeof(values));
    return true;
}

RefString FormatHex(std::uint32_t value) { return RefString::FromFormat("0x%08X", value); }
// Only a byte of exactly 1 prints as "True"; any other byte, such as 2, prints as "False".
RefString FormatBool(std::uint8_t byte) { return RefString(byte == 1 ? "True" : "False"); }
RefString FormatInt(std::int32_t value) { return RefString::FromFormat("%i", value); }
// Two decimals are kept, so text read back may differ from the stored number: 1.2345 prints as
// "1.23".
RefString FormatFloat(double value) { return RefString::FromFormat("%.2f", value); }

RefString FormatVector3(const float* xyz)
{
    return RefString::FromFormat("%.2f %.2f %.2f", static_cast<double>(xyz[0]), static_cast<double>(xyz[1]),
                                 static_cast<double>(xyz[2]));
}

// All four components are printed, so ParseColor takes its four-number case on the way back and
// alpha is kept.
RefString FormatColor(const float* rgba)
{
    return RefString::FromFormat("%.2f %.2f %.2f %.2f", static_cast<double>(rgba[0]), static_cast<double>(rgba[1]),
                                 static_cast<double>(rgba[2]), static_cast<double>(rgba[3]));
}

namespace {

// Set once at start-up on the main thread, before any waveform is printed or set.
WaveformFormatter g_formatWaveform = nullptr;
WaveformConstantSetter g_setWaveformConstant = nullptr;

} // namespace

void FormatWaveform(const void* waveform, RefString& out)
{
    if (g_formatWaveform == nullptr) {
        // Assigned rather than skipped, so the caller's earlier text is not taken for the
        // waveform's.
        out = RefString();
        return;
    }
    g_formatWaveform(waveform, out);
}

void SetWaveformConstant(void* waveform, float base)
{
    if (g_setWaveformConstant != nullptr) g_setWaveformConstant(waveform, base);
}

// Both pointers are replaced on every call; to change one hook, pass the other again.
void SetWaveformTextHooks(WaveformFormatter format, WaveformConstantSetter setConstant)
{
    g_formatWaveform = format;
    g_setWaveformConstant = setConstant;
}
bool HasWaveformFormatter() noexcept { return g_formatWaveform != nullptr; }
bool HasWaveformConstantSetter() noexcept { return g_setWaveformConstant != nullptr; }

} // namespace console_text

// ---- Loads and stores ------------------------------------------------------------------------

namespace console_value_detail {

// Copying bytes reads the value without relying on the address being aligned for T or on the
// declared type of the object there.
template <class T> T Load(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof(T));
    return value;
}

// T is deduced from the argument unless given, and it decides how many bytes are overwritten. The
// casts in SetValueText are therefore what keeps a narrow variable's neighbours intact.
template <class T> void Store(void* address, T value) { std::memcpy(address, &value, sizeof(T)); }

} // namespace console_value_detail

// ---- Bound variables ---------------------------------------------------------------------------

ConsoleBoundVariable::ConsoleBoundVariable(const RefString& name, const RefString& description, void* address,
                                           std::uint32_t valueType, ConsoleChangeCallback callback)
    : ConsoleValue(name, description), m_address(address), m_valueType(valueType), m_callback(callback)
{
}

// Copies both arrays, so the caller's may go away afterwards. A null names pointer clears the
// names and values whatever the count; null values leave m_values empty, which makes each name
// stand for its position.
void ConsoleBoundVariable::SetValueNames(std::uint32_t count, const RefString* names, const std::uint32_t* values)
{
    m_valueNames.assign(names, names + (names != nullptr ? count : 0));
    m_values.clear();
    if (values != nullptr && names != nullptr) m_values.assign(values, values + count);
}

// SetValueText calls this after storing, so a callback that reads the variable sees the new value.
void ConsoleBoundVariable::NotifyChanged() const
{
    if (m_callback != nullptr) m_callback(RefString(GetName()));
}

// Reads the variable's memory on each call, so changes made to it outside the console show up too.
void ConsoleBoundVariable::GetValueText(RefString& out) const
{
    using namespace console_value_detail;
    using console_text::FormatInt;
    const auto type = static_cast<ConsoleValueType>(m_valueType);

    // Names are used only for type numbers 3 to 8; other types print their value even when names
    // are set.
    if (!m_valueNames.empty() && m_valueType >= 3 && m_valueType <= 8) {
        std::uint32_t stored = 0;
        switch (type) {
        // Widened with its sign, so a stored -1 becomes 0xFFFFFFFF and matches a values entry
        // written that way.
        case ConsoleValueType::Int16: stored = static_cast<std::uint32_t>(std::int32_t{Load<std::int16_t>(m_address)}); break;
        case ConsoleValueType::UInt16: stored = Load<std::uint16_t>(m_address); break;
        case ConsoleValueType::Int8: stored = static_cast<std::uint32_t>(std::int32_t{Load<std::int8_t>(m_address)}); break;
        case ConsoleValueType::UInt8: stored = Load<std::uint8_t>(m_address); break;
        default: stored = Load<std::uint32_t>(m_address); break;
        }
        const std::size_t count = m_valueNames.size();
        // Equal sizes mean that explicit values were given, and the first equal one supplies the
        // name. Otherwise the stored number is itself the position. With three names and no
        // values, 1 prints the second name, while 7 finds none and is printed as "7" below.
        if (m_values.size() == count) {
            for (std::size_t i = 0; i < count; ++i) {
                if (m_values[i] == stored) {
                    out = m_valueNames[i];
                    return;
                }
            }
        } else if (stored < count) {
            out = m_valueNames[stored];
            return;
        }
    }

    switch (type) {
    case ConsoleValueType::Hex32: out = console_text::FormatHex(Load<std::uint32_t>(m_address)); break;
    case ConsoleValueType::Bool: out = console_text::FormatBool(Load<std::uint8_t>(m_address)); break;
    case ConsoleValueType::Int32:
    // Unsigned values print as signed: 4294967295 shows as "-1", which ParseUInt turns back into
    // the same bits.
    case ConsoleValueType::UInt32: out = FormatInt(Load<std::int32_t>(m_address)); break;
    case ConsoleValueType::Int16: out = FormatInt(Load<std::int16_t>(m_address)); break;
    case ConsoleValueType::UInt16: out = FormatInt(Load<std::uint16_t>(m_address)); break;
    case ConsoleValueType::Int8: out = FormatInt(Load<std::int8_t>(m_address)); break;
    case ConsoleValueType::UInt8: out = FormatInt(Load<std::uint8_t>(m_address)); break;
    case ConsoleValueType::Float: out = console_text::FormatFloat(Load<float>(m_address)); break;
    case ConsoleValueType::Double: out = console_text::FormatFloat(Load<double>(m_address)); break;
    case ConsoleValueType::Vector3: out = console_text::FormatVector3(static_cast<const float*>(m_address)); break;
    case ConsoleValueType::Color: out = console_text::FormatColor(static_cast<const float*>(m_address)); break;
    // The address must hold a live RefString here, since this is an object assignment and not a
    // byte copy.
    case ConsoleValueType::String: out = *static_cast<const RefString*>(m_address); break;
    case ConsoleValueType::Waveform: console_text::FormatWaveform(m_address, out); break;
    default: break; // no text form: out stays as the caller passed it
    }
}

// Turns a name or a position into the decimal text of the number to store, which SetValueText then
// parses like typed input. With names Low, High and values 10, 20, both "high" and "1" give "20".
// The list must not be empty, because index 0 is the fallback.
RefString ConsoleBoundVariable::MapValueName(const RefString& text) const
{
    const std::size_t count = m_valueNames.size();
    // Starting at count marks "not found"; the first match ignoring case wins.
    std::size_t index = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (platform::StrICmp(m_valueNames[i].CStr(), text.CStr()) == 0) {
            index = i;
            break;
        }
    }
    if (index == count) {
        // Not a name: a number in range, else the first entry.
        const std::int32_t number = console_text::ParseInt(text.CStr());
        // Unreadable text parses as 0 and so also selects the first entry.
        index = number < 0 || static_cast<std::size_t>(number) >= count ? 0 : static_cast<std::size_t>(number);
    }
    const std::int32_t value =
        m_values.size() == count ? static_cast<std::int32_t>(m_values[index]) : static_cast<std::int32_t>(index);
    return console_text::FormatInt(value);
}

// Returns false, without running the callback, for a vector or colour that does not parse and for
// a type not listed. Integer and floating-point types accept any text: unreadable input stores 0
// and still notifies.
bool ConsoleBoundVariable::SetValueText(const RefString& text)
{
    using namespace console_value_detail;
    const RefString working = m_valueNames.empty() ? text : MapValueName(text);
    const char* chars = working.CStr();
    switch (static_cast<ConsoleValueType>(m_valueType)) {
    case ConsoleValueType::Hex32:
    case ConsoleValueType::UInt32: Store(m_address, console_text::ParseUInt(chars)); break;
    case ConsoleValueType::Bool: Store<std::uint8_t>(m_address, console_text::ParseBool(chars) ? 1 : 0); break;
    case ConsoleValueType::Int32: Store(m_address, console_text::ParseInt(chars)); break;
    // The cast keeps the low 16 bits: "70000" stores 4464.
    case ConsoleValueType::Int16: Store(m_address, static_cast<std::int16_t>(console_text::ParseInt(chars))); break;
    case ConsoleValueType::UInt16: Store(m_address, static_cast<std::uint16_t>(console_text::ParseUInt(chars))); break;
    case ConsoleValueType::Int8: Store(m_address, static_cast<std::int8_t>(console_text::ParseInt(chars))); break;
    case ConsoleValueType::UInt8: Store(m_address, static_cast<std::uint8_t>(console_text::ParseUInt(chars))); break;
    case ConsoleValueType::Float: Store(m_address, static_cast<float>(console_text::ParseDouble(chars))); break;
    case ConsoleValueType::Double: Store(m_address, console_text::ParseDouble(chars)); break;
    case ConsoleValueType::Vector3:
        if (!console_text::ParseVector3(chars, static_cast<float*>(m_address))) return false;
        break;
    case ConsoleValueType::Color:
        if (!console_text::ParseColor(chars, static_cast<float*>(m_address))) return false;
        break;
    case ConsoleValueType::String: *static_cast<RefString*>(m_address) = working; break;
    case ConsoleValueType::Waveform:
        // Only the first number is used; it becomes the base of the constant.
        console_text::SetWaveformConstant(m_address, static_cast<float>(console_text::ParseDouble(chars)));
        break;
    default: return false;
    }
    NotifyChanged();
    return true;
}
