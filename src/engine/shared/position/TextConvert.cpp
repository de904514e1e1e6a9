/*
 * Converts text to numbers and vectors, and reads and writes text and vector lists on
 * property-file nodes. The integer, float and double converters share three parse helpers that
 * report whether a number was found, and the vector converters share one scanner that reports how
 * many were found. Converters parse into locals and assign the output last, which is what keeps it
 * unchanged on failure. The node helpers choose between a short text held in the node and a text
 * value.
 */
#include "engine/shared/position/TextConvert.h"

#include <cerrno>
#include <cstring>

#include "core/pfile/MathNodes.h"
#include "core/pfile/PFileNode.h"
#include "core/pfile/PFileValue.h"
#include "platform/crt/Numbers.h"

namespace textconvert_detail {

// strtol/strtoul with the 32-bit range; false when no digit was consumed.
bool ParseSigned(const char* text, std::int32_t& value)
{
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    value = platform::StrToL32(text, &end, 0);
    // The end pointer is the only sign of failure, since a result of 0 is also what the text "0"
    // gives. value has been overwritten by then even on failure, so callers pass a local and not
    // their own output.
    return end != text;
}

bool ParseUnsigned(const char* text, std::uint32_t& value)
{
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    value = platform::StrToUL32(text, &end, 0);
    return end != text;
}

bool ParseDouble(const char* text, double& value)
{
    if (text == nullptr) return false;
    errno = 0;
    char* end = nullptr;
    value = platform::StrToD(text, &end);
    return end != text;
}

// Reads up to `max` numbers the way sscanf("%f %f ...") does: each conversion skips white
// space first, and the first text that is no number ends the scan.
int ScanFloats(const char* text, float* out, int max)
{
    if (text == nullptr) return 0;
    int count = 0;
    const char* p = text;
    while (count < max) {
        char* end = nullptr;
        const double v = platform::StrToD(p, &end);
        // An end that has not moved means no number starts here. "1 2 x" stops with a count of 2,
        // and "1,2" with a count of 1 because the comma is no number.
        if (end == p) break;
        out[count++] = static_cast<float>(v);
        // The next conversion starts right behind the last number, so "1-2" gives the two numbers
        // 1 and -2.
        p = end;
    }
    return count;
}

} // namespace textconvert_detail

using namespace textconvert_detail;

bool TextToUInt32(const char* text, std::uint32_t& out)
{
    std::uint32_t v;
    if (!ParseUnsigned(text, v)) return false;
    out = v;
    return true;
}

bool TextToInt32(const char* text, std::int32_t& out)
{
    std::int32_t v;
    if (!ParseSigned(text, v)) return false;
    out = v;
    return true;
}

bool TextToInt16(const char* text, std::int16_t& out)
{
    std::int32_t v;
    if (!ParseSigned(text, v)) return false;
    // The casts go through unsigned types to keep just the low 16 bits: 40000 is 0x9C40 and is
    // stored as -25536.
    out = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(v)));
    return true;
}

bool TextToUInt16(const char* text, std::uint16_t& out)
{
    std::uint32_t v;
    if (!ParseUnsigned(text, v)) return false;
    out = static_cast<std::uint16_t>(v);
    return true;
}

bool TextToInt8(const char* text, std::int8_t& out)
{
    std::int32_t v;
    if (!ParseSigned(text, v)) return false;
    // The low 8 bits are kept in the same way, so 200 is stored as -56.
    out = static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v)));
    return true;
}

bool TextToUInt8(const char* text, std::uint8_t& out)
{
    std::uint32_t v;
    if (!ParseUnsigned(text, v)) return false;
    out = static_cast<std::uint8_t>(v);
    return true;
}

bool TextToFloat(const char* text, float& out)
{
    double v;
    if (!ParseDouble(text, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool TextToDouble(const char* text, double& out)
{
    double v;
    if (!ParseDouble(text, v)) return false;
    out = v;
    return true;
}

bool TextToVec3(const char* text, Vec3& out)
{
    float v[3];
    // Fewer than three numbers is a failure, so "1 2" does not become a vector with a made-up z.
    if (ScanFloats(text, v, 3) != 3) return false;
    out = Vec3(v[0], v[1], v[2]);
    return true;
}

bool TextToFourFloats(const char* text, float out[4])
{
    float v[4];
    // Only the first elements of v, as many as were counted, hold values, so each case reads no
    // further than its count. Two numbers fit no form and are refused.
    switch (ScanFloats(text, v, 4)) {
    case 1:
        out[0] = out[1] = out[2] = v[0];
        out[3] = 1.0f;
        return true;
    case 3:
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        out[3] = 1.0f;
        return true;
    case 4: std::memcpy(out, v, sizeof v); return true;
    default: return false;
    }
}

std::int32_t RefStringToInt(const RefString& text)
{
    errno = 0;
    // Without an end pointer the caller cannot tell "0" from text without a number; TextToInt32
    // makes that difference.
    return platform::StrToL32(text.CStr(), nullptr, 0);
}

double RefStringToDouble(const RefString& text)
{
    errno = 0;
    return platform::StrToD(text.CStr(), nullptr);
}

bool GetValueAsText(PFileNode* node, RefString& out)
{
    return node != nullptr && node->GetText(out);
}

void SetString(PFileNode* node, const RefString& text)
{
    if (node != nullptr) node->EmplaceValue<TextValue>(text);
}

PFileNode* AddStringChild(PFileNode* node, const RefString& text)
{
    if (node == nullptr) return nullptr;
    PFileNode* child = node->CreateChild();
    // The child is created before its text is set, and a null child is passed back to the caller
    // as it is.
    if (child != nullptr) SetString(child, text);
    return child;
}

void SetShortText(PFileNode* node, const char* text, std::int32_t length)
{
    if (node == nullptr) return;
    if (text == nullptr) text = "";
    // Any negative length, not just -1, means that the text is measured up to its terminator.
    const std::uint32_t n =
        length < 0 ? static_cast<std::uint32_t>(std::strlen(text)) : static_cast<std::uint32_t>(length);
    if (n <= ShortTextValue::kMaxLength) {
        node->EmplaceValue<ShortTextValue>()->Set(text, n);
        return;
    }
    // The count is passed along because a text given with a length may be a piece of a longer one.
    SetString(node, RefString::FromChars(text, n));
}

bool ReadVec3List(Buffer<Vec3>& list, PFileNode* node)
{
    if (node == nullptr) return false;
    // The items are counted and the list sized first, because the read fills elements that already
    // exist. The same count goes to both calls so that the read stays within the list.
    const std::uint32_t items = CountVec3Items(node);
    if (!list.Resize(items)) return false;
    return ReadVec3Items(node, list.begin(), items);
}

bool WriteVec3List(const Buffer<Vec3>& list, PFileNode* node)
{
    return WriteVec3Items(node, list.begin(), list.Count());
}
