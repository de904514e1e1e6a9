/*
 * Turns the text of an enum value in a parsed file node into its 32-bit number. Both public
 * readers end in ReadEnumText, which tries the text as a name first and then as a number that must
 * itself map to a name. Failures are reported on the node and leave the caller's value untouched;
 * a number that is accepted still draws a warning.
 */
#include "engine/shared/emp/map/EnumFieldText.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

RefString FormatEnumMessage(const char* format, const char* a, const char* b = nullptr)
{
    // Longer messages are cut to 511 characters plus the terminator.
    char buffer[512];
    if (b == nullptr)
        std::snprintf(buffer, sizeof buffer, format, a);
    else
        std::snprintf(buffer, sizeof buffer, format, a, b);
    return RefString(buffer);
}

// With kMapSelector the key goes straight to EnumMapper; any other selector first resolves key and
// selector to a DID. The DID starts as InvalidDID, so a mapping that sets nothing counts as not
// found.
bool LookupEnumValue(std::uint32_t key, std::uint32_t selector, const RefString& name, std::uint32_t& out)
{
    if (selector == EnumMapper::kMapSelector) return EnumMapper::LookupValue(key, name, out);
    DID did = InvalidDID;
    LookupMappedDID(did, key, selector);
    return did != InvalidDID && EnumMapper::LookupValueByDID(did, name, out);
}

bool LookupEnumName(std::uint32_t key, std::uint32_t selector, std::uint32_t value, RefString& out)
{
    if (selector == EnumMapper::kMapSelector) return EnumMapper::LookupName(key, value, out);
    DID did = InvalidDID;
    LookupMappedDID(did, key, selector);
    return did != InvalidDID && EnumMapper::LookupNameByDID(did, value, out);
}

// Reads the value from textNode's text and reports on reportNode.
bool ReadEnumText(std::uint32_t enumId, std::uint32_t selector, PFileNode* textNode, PFileNode* reportNode,
                  std::uint32_t& value)
{
    RefString text;
    // A node without text is not refused here; it goes through the same lookups as an empty
    // string.
    if (!textNode->GetText(text)) text = RefString("");
    std::uint32_t found = 0;
    if (LookupEnumValue(enumId, selector, text, found)) {
        value = found;
        return true;
    }
    if (!IsDigitString(text)) {
        reportNode->ReportError(FormatEnumMessage("Invalid enum name '%s'", text.CStr()));
        return false;
    }
    std::uint32_t number = 0;
    if (!ConvertEnumDigitString(text, number)) {
        // Too large for the field: taking the clamped maximum would silently load another value.
        reportNode->ReportError(FormatEnumMessage("Invalid enum name '%s'", text.CStr()));
        return false;
    }
    RefString name;
    // A number is accepted only when the mapping knows a name for it, which the warning then
    // quotes.
    if (LookupEnumName(enumId, selector, number, name)) {
        value = number;
        reportNode->ReportWarning(FormatEnumMessage(
            "Enum '%s' was stored on disk as a NUMBER ('%s') instead of as an enum NAME string.  It was loaded "
            "OK, but this data should really be re-saved to disk with the latest tools.  Enum values stored as "
            "numbers on disk can cause serious problems when our central mapping tables are reset.",
            name.CStr(), text.CStr()));
        return true;
    }
    reportNode->ReportError(FormatEnumMessage("Invalid enum name '%s', and we couldn't find an enum value that matches "
                                              "this number.  This data should really be stored in string format "
                                              "instead of as a number.",
                                              text.CStr()));
    return false;
}

} // namespace

// Base 0 lets the prefix choose the radix: "0x1F" gives 31 and "010" gives 8. A leading minus
// wraps modulo 2^32, so "-1" gives 0xFFFFFFFF. "4294967296" is one too large: the answer is false
// and out stays unchanged.
bool ConvertEnumDigitString(const RefString& text, std::uint32_t& out)
{
    const char* p = text.CStr();
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    unsigned long long magnitude = 0;
    // Another sign after the first is no number: the conversion stops there and gives 0.
    if (*p >= '0' && *p <= '9') {
        // strtoull sets errno only on failure, so an old ERANGE would otherwise reject a good
        // number.
        errno = 0;
        magnitude = std::strtoull(p, nullptr, 0);
        if (errno == ERANGE || magnitude > 0xFFFFFFFFull) return false;
    }
    const auto number = static_cast<std::uint32_t>(magnitude);
    out = negative ? 0u - number : number;
    return true;
}

// The text comes from the node's leaf value, but errors and warnings go to the node itself. A null
// node fails without a report.
bool ReadEnumFieldText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value, std::uint32_t mapSelector)
{
    if (node == nullptr) return false;
    PFileNode* leaf = node->GetLeafValue();
    RefString text;
    if (leaf == nullptr || !leaf->GetText(text)) {
        node->ReportError(RefString("Expected leaf."));
        return false;
    }
    return ReadEnumText(enumId, mapSelector, leaf, node, value);
}

// Here the node is its own text source, so no leaf is looked up and missing text is left to
// ReadEnumText.
bool ReadEnumValueText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value, std::uint32_t mapSelector)
{
    if (node == nullptr) return false;
    return ReadEnumText(enumId, mapSelector, node, node, value);
}
