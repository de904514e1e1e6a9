/*
 * Moves single values between reflected members and typed locals, and builds the console's text
 * forms on top of that. Reads go through ReadInto, which yields an address that is either the
 * caller's local or the member's own storage; writes go through WriteFrom, which calls a method
 * accessor with the local or copies bytes to the address a handler gives. The typed functions
 * choose the local's type and the byte count, and the two text functions at the end choose among
 * them by member kind. A missing accessor or null address comes back as false.
 */
#include "core/console/ConsoleMemberAccess.h"

#include <cstring>

#include "core/console/ConsoleValueText.h"
#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"

namespace console_member_detail {

// Reads through the field's read kind; address is where the value now is (the local, or
// the member itself).
template <class T> bool ReadInto(void* object, const ReflectedField& field, T& local, const void*& address)
{
    // The local belongs to the caller because address may point at it, so it has to outlive this
    // call.
    reflect_detail::ValueSource source;
    if (!reflect_detail::ReadValue(object, field, local, source)) return false;
    address = source.address;
    return address != nullptr;
}

// Writes through the field's write kind: the method accessor gets the local, the handler's
// address gets size bytes of it.
template <class T> bool WriteFrom(void* object, const ReflectedField& field, T& local, std::uint32_t size)
{
    // T is the type handed to the method accessor, so callers pick the local to match the field's
    // binding; size matters only to the handler branch.
    switch (field.GetWriteKind()) {
    case ReflectedField::kWriteMethod: {
        const bool stored = reflect_detail::CallMethod(object, field, local);
        // The method's own result counts only when the field's method option is nonzero; otherwise
        // the write is reported as done.
        return field.GetMethodOption() != 0 ? stored : true;
    }
    case ReflectedField::kWriteHandler: {
        void* address = field.GetValueHandler()(object, field.GetValueData());
        if (address == nullptr) return false;
        std::memcpy(address, &local, size);
        return true;
    }
    default: return false;
    }
}

// Keeps the low width bytes and widens them again. The low byte 0xFF becomes -1 when signed and
// 255 when unsigned; at width 4 the value passes through unchanged.
std::int32_t Extend(std::int32_t value, int width, bool isSigned)
{
    switch (width) {
    case 1: return isSigned ? std::int32_t{static_cast<std::int8_t>(value)} : std::int32_t{static_cast<std::uint8_t>(value)};
    case 2: return isSigned ? std::int32_t{static_cast<std::int16_t>(value)} : std::int32_t{static_cast<std::uint16_t>(value)};
    default: return value;
    }
}

} // namespace console_member_detail


// The value may arrive in two shapes: in the 32-bit local, or in the member's storage, which is
// only width bytes long. On failure value is left as it was.
bool ReadMemberInteger(void* object, const ReflectedField& field, int width, bool isSigned, std::int32_t& value)
{
    std::int32_t local = 0;
    const void* address = nullptr;
    if (!console_member_detail::ReadInto(object, field, local, address)) return false;
    // An accessor filled the whole local, so only the range has to be brought to the member's
    // width.
    if (address == &local) {
        value = console_member_detail::Extend(local, width, isSigned);
        return true;
    }
    // Here address is the member itself. Copying exactly width bytes keeps neighbouring members
    // out of the result, and memcpy makes no demand on alignment.
    switch (width) {
    case 1: {
        std::uint8_t byte;
        std::memcpy(&byte, address, 1);
        value = console_member_detail::Extend(byte, 1, isSigned);
        break;
    }
    case 2: {
        std::uint16_t half;
        std::memcpy(&half, address, 2);
        value = console_member_detail::Extend(half, 2, isSigned);
        break;
    }
    default: std::memcpy(&value, address, 4); break;
    }
    return true;
}

// The handler case is done here and not in WriteFrom because the local is 4 bytes while the member
// may be 1 or 2; copying 4 would overwrite what follows it.
bool WriteMemberInteger(void* object, const ReflectedField& field, int width, std::int32_t value)
{
    if (field.GetWriteKind() == ReflectedField::kWriteHandler) {
        void* address = field.GetValueHandler()(object, field.GetValueData());
        if (address == nullptr) return false;
        // Little-endian: the low bytes come first.
        std::memcpy(address, &value, static_cast<std::size_t>(width));
        return true;
    }
    // Only the method accessor gets through here, and it takes the full 32-bit local; other write
    // kinds are refused.
    return console_member_detail::WriteFrom(object, field, value, 4);
}

bool ReadMemberInt32(void* object, const ReflectedField& field, std::int32_t& value)
{
    // At width 4 the signed flag has no effect, so this also returns the raw bits of an unsigned
    // member.
    return ReadMemberInteger(object, field, 4, true, value);
}

bool WriteMemberInt32(void* object, const ReflectedField& field, std::int32_t value)
{
    return WriteMemberInteger(object, field, 4, value);
}

bool ReadMemberBool(void* object, const ReflectedField& field, std::uint8_t& value)
{
    std::uint8_t local = 0;
    const void* address = nullptr;
    if (!console_member_detail::ReadInto(object, field, local, address)) return false;
    // Works for both shapes, since the local and the member are each one byte wide.
    std::memcpy(&value, address, 1);
    return true;
}

bool WriteMemberBool(void* object, const ReflectedField& field, std::uint8_t value)
{
    return console_member_detail::WriteFrom(object, field, value, 1);
}

bool ReadMemberFloat(void* object, const ReflectedField& field, float& value)
{
    float local = 0.0f;
    const void* address = nullptr;
    if (!console_member_detail::ReadInto(object, field, local, address)) return false;
    std::memcpy(&value, address, sizeof(float));
    return true;
}

bool WriteMemberFloat(void* object, const ReflectedField& field, float value)
{
    return console_member_detail::WriteFrom(object, field, value, sizeof(float));
}

bool ReadMemberBytes(void* object, const ReflectedField& field, void* out, std::uint32_t size)
{
    // The local is the largest value that can pass through, so a bigger size is refused before any
    // accessor runs.
    if (size > sizeof(ReflectValue16)) return false;
    ReflectValue16 local{};
    const void* address = nullptr;
    if (!console_member_detail::ReadInto(object, field, local, address)) return false;
    std::memcpy(out, address, size);
    return true;
}

bool WriteMemberBytes(void* object, const ReflectedField& field, const void* in, std::uint32_t size)
{
    if (size > sizeof(ReflectValue16)) return false;
    // Zeroed first, so a method accessor that receives the whole local sees zeros after the size
    // bytes copied in: an 8-byte double leaves the rest zero.
    ReflectValue16 local{};
    std::memcpy(&local, in, size);
    return console_member_detail::WriteFrom(object, field, local, size);
}

void* GetMemberAddress(void* object, const ReflectedField& field)
{
    switch (field.GetReadKind()) {
    // The handler's answer is passed on as it is, so callers have to test for null.
    case ReflectedField::kReadHandler: return field.GetValueHandler()(object, field.GetValueData());
    case ReflectedField::kReadMember: {
        ReflectValue16 unused{};
        const void* address = nullptr;
        return console_member_detail::ReadInto(object, field, unused, address) ? const_cast<void*>(address) : nullptr;
    }
    default: return nullptr;
    }
}

// ---- Text forms ------------------------------------------------------------------------------

namespace console_member_detail {

// The storage width in bytes and the signedness behind an integer member kind.
struct IntegerKind {
    int width;
    bool isSigned;
};

// Returns false and leaves out untouched for kinds that are not integers, which the text functions
// then handle in their own switch.
bool IntegerKindOf(std::uint32_t kind, IntegerKind& out)
{
    switch (kind) {
    case 2: out = {4, false}; return true;
    case 4: out = {4, true}; return true;
    case 5: out = {4, false}; return true;
    case 6: out = {2, true}; return true;
    case 7: out = {2, false}; return true;
    case 8: out = {1, true}; return true;
    case 9: out = {1, false}; return true;
    default: return false;
    }
}

} // namespace console_member_detail

bool GetConsoleMemberText(void* object, const ReflectedField& field, RefString& out)
{
    const std::uint32_t kind = field.GetMemberKind();
    console_member_detail::IntegerKind integer{};
    if (console_member_detail::IntegerKindOf(kind, integer)) {
        std::int32_t value = 0;
        if (!ReadMemberInteger(object, field, integer.width, integer.isSigned, value)) return false;
        // Kind 2 is the one integer kind shown in hexadecimal; the cast keeps the bit pattern, so
        // a set top bit does not turn into a minus sign.
        out = kind == 2 ? console_text::FormatHex(static_cast<std::uint32_t>(value)) : console_text::FormatInt(value);
        return true;
    }
    switch (kind) {
    case 3: {
        std::uint8_t byte = 0;
        if (!ReadMemberBool(object, field, byte)) return false;
        out = console_text::FormatBool(byte);
        return true;
    }
    case 10: {
        float value = 0.0f;
        if (!ReadMemberFloat(object, field, value)) return false;
        out = console_text::FormatFloat(value);
        return true;
    }
    case 11: {
        double value = 0.0;
        if (!ReadMemberBytes(object, field, &value, sizeof(value))) return false;
        out = console_text::FormatFloat(value);
        return true;
    }
    case 12:
    case 13: {
        // Room for four floats serves both kinds: kind 12 fills the first 12 bytes, kind 13 all
        // 16.
        float values[4] = {};
        if (!ReadMemberBytes(object, field, values, kind == 12 ? 12 : 16)) return false;
        out = kind == 12 ? console_text::FormatVector3(values) : console_text::FormatColor(values);
        return true;
    }
    case 16: {
        // A waveform is formatted in place from its address and never copied through a local.
        void* address = GetMemberAddress(object, field);
        if (address == nullptr) return false;
        console_text::FormatWaveform(address, out);
        return true;
    }
    default: return false;
    }
}

// The counterpart of GetConsoleMemberText, with the same kind codes. Text is parsed into a local
// first and the member is written last.
bool SetConsoleMemberText(void* object, const ReflectedField& field, const RefString& text)
{
    const std::uint32_t kind = field.GetMemberKind();
    const char* chars = text.CStr();
    console_member_detail::IntegerKind integer{};
    if (console_member_detail::IntegerKindOf(kind, integer)) {
        // Signed kinds read with strtol, unsigned ones with strtoul; the width keeps the low bits.
        std::int32_t value = integer.isSigned ? console_text::ParseInt(chars)
                                              : static_cast<std::int32_t>(console_text::ParseUInt(chars));
        // Out-of-range numbers wrap instead of failing: 300 for kind 9 is 0x12C, whose low byte
        // gives 44, and 200 for kind 8 gives -56. A method accessor receives this wrapped value; a
        // handler write takes the same low bytes.
        value = console_member_detail::Extend(value, integer.width, integer.isSigned);
        return WriteMemberInteger(object, field, integer.width, value);
    }
    switch (kind) {
    // Normalised to exactly 0 or 1 before it is stored.
    case 3: return WriteMemberBool(object, field, console_text::ParseBool(chars) ? 1 : 0);
    case 10: return WriteMemberFloat(object, field, static_cast<float>(console_text::ParseDouble(chars)));
    case 11: {
        const double value = console_text::ParseDouble(chars);
        return WriteMemberBytes(object, field, &value, sizeof(value));
    }
    case 12: {
        float values[3];
        // The && stops at a failed parse, so values is never written while incomplete and the
        // member keeps its old value.
        return console_text::ParseVector3(chars, values) && WriteMemberBytes(object, field, values, sizeof(values));
    }
    case 13: {
        float values[4];
        return console_text::ParseColor(chars, values) && WriteMemberBytes(object, field, values, sizeof(values));
    }
    case 16: {
        // Setting needs a write handler even if the member can be shown through its read accessor.
        if (field.GetWriteKind() != ReflectedField::kWriteHandler) return false;
        void* address = field.GetValueHandler()(object, field.GetValueData());
        if (address == nullptr) return false;
        // The text is read as one number, and the waveform is changed in place at the handler's
        // address.
        console_text::SetWaveformConstant(address, static_cast<float>(console_text::ParseDouble(chars)));
        return true;
    }
    default: return false;
    }
}
