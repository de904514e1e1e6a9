#include "core/pfile/MathNodes.h"

#include <cmath>
#include <cstring>

#include "core/pfile/PFileNode.h"

namespace pfile_math_detail {

// A child's value as a float: floats and doubles directly (the text form would round),
// everything else through its text.
bool ReadFloatChild(const PFileNode* child, float& out)
{
    if (child == nullptr) return false;
    const PFileValue* value = child->GetValue();
    if (value->GetType() == kPFileFloat) {
        out = static_cast<const FloatValue*>(value)->Get();
        return true;
    }
    FloatValue number;
    if (!number.AssignFrom(*value)) return false;
    out = number.Get();
    return true;
}

bool ReadIntChild(const PFileNode* child, std::int32_t& out)
{
    if (child == nullptr) return false;
    Int32Value number;
    if (!number.AssignFrom(*child->GetValue())) return false;
    out = number.Get();
    return true;
}

bool AddFloatChild(PFileNode* node, float value)
{
    PFileNode* child = node->CreateChild();
    if (child == nullptr) return false;
    child->EmplaceValue<FloatValue>(value);
    return true;
}

} // namespace pfile_math_detail

using namespace pfile_math_detail;

bool ReadVec3Node(PFileNode* node, Vec3& out)
{
    if (node == nullptr) return false;
    const std::uint32_t count = node->GetChildCount();
    if (count != 1 && count != 3) {
        node->ReportError("Invalid number of components in vector");
        return false;
    }
    float c[3] = {};
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadFloatChild(node->GetChild(i), c[i])) {
            node->ReportError("Invalid vector");
            return false;
        }
    }
    if (count == 1) c[1] = c[2] = c[0];
    const Vec3 value(c[0], c[1], c[2]);
    if (!value.IsFinite()) return false;
    out = value;
    return true;
}

bool WriteVec3Node(PFileNode* node, const Vec3& value)
{
    if (node == nullptr || !value.IsFinite()) return false;
    if (IsWithinTolerance(value.y, value.x, mathconst::kTolerance) &&
        IsWithinTolerance(value.z, value.x, mathconst::kTolerance))
        return AddFloatChild(node, value.x);
    return AddFloatChild(node, value.x) && AddFloatChild(node, value.y) && AddFloatChild(node, value.z);
}

std::uint32_t CountVec3Items(PFileNode* node)
{
    std::uint32_t items = 0;
    if (node == nullptr) return items;
    for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) {
        PFileNode* child = node->GetChild(i);
        if (child != nullptr && child->IsNamed("item")) ++items;
    }
    return items;
}

bool ReadVec3Items(PFileNode* node, Vec3* out, std::uint32_t count)
{
    if (node == nullptr) return false;
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < node->GetChildCount() && next < count; ++i) {
        PFileNode* child = node->GetChild(i);
        if (child == nullptr || !child->IsNamed("item")) continue;
        if (!ReadVec3Node(child, out[next])) child->ReportError("Error parsing element.");
        ++next;
    }
    return true;
}

bool WriteVec3Items(PFileNode* node, const Vec3* points, std::size_t count)
{
    if (node == nullptr) return false;
    for (std::size_t i = 0; i < count; ++i) {
        PFileNode* child = node->CreateChild();
        if (child == nullptr) return false;
        child->EmplaceValue<ShortTextValue>()->Set("item", 4);
        if (!WriteVec3Node(child, points[i])) return false;
    }
    return true;
}

bool ReadColorNode(PFileNode* node, Color& out, bool withAlpha, bool asIntegers)
{
    if (node == nullptr) return false;
    const std::uint32_t expected = withAlpha ? 4 : 3;
    if (node->GetChildCount() != expected) {
        node->ReportError(withAlpha ? "alpha color needs 4 arguments" : "non-alpha color needs 3 arguments");
        return false;
    }
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::uint32_t i = 0; i < expected; ++i) {
        if (asIntegers) {
            std::int32_t n = 0;
            if (!ReadIntChild(node->GetChild(i), n)) {
                node->ReportError("reading as integers failed for color");
                return false;
            }
            c[i] = static_cast<float>(n) / 255.0f;
        } else if (!ReadFloatChild(node->GetChild(i), c[i])) {
            node->ReportError("read failed for color");
            return false;
        }
    }
    const Color color(c[0], c[1], c[2], c[3]);
    if (!color.IsValid()) {
        node->ReportError("Not a valid color");
        return false;
    }
    out = color;
    return true;
}

bool WriteColorNode(PFileNode* node, const Color& value)
{
    if (node == nullptr) return false;
    return AddFloatChild(node, value.r) && AddFloatChild(node, value.g) && AddFloatChild(node, value.b) &&
           AddFloatChild(node, value.a);
}

bool ReadColorNodeField(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    Color colour;
    if (!ReadColorNode(node, colour, true, false)) return false;
    const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    std::memcpy(value, rgba, sizeof rgba);
    return true;
}

bool WriteColorNodeField(void*, const void* value, PFileNode* node)
{
    if (node == nullptr) return false;
    float rgba[4];
    std::memcpy(rgba, value, sizeof rgba);
    return WriteColorNode(node, Color{rgba[0], rgba[1], rgba[2], rgba[3]});
}
