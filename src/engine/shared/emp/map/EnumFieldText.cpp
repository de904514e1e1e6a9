#include "engine/shared/emp/map/EnumFieldText.h"

#include <cstdio>
#include <cstdlib>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

RefString FormatEnumMessage(const char* format, const char* a, const char* b = nullptr)
{
    char buffer[512];
    if (b == nullptr)
        std::snprintf(buffer, sizeof buffer, format, a);
    else
        std::snprintf(buffer, sizeof buffer, format, a, b);
    return RefString(buffer);
}

} // namespace

bool ReadEnumFieldText(std::uint32_t enumId, PFileNode* node, std::uint32_t& value)
{
    if (node == nullptr) return false;
    PFileNode* leaf = node->GetLeafValue();
    RefString text;
    if (leaf == nullptr || !leaf->GetText(text)) {
        node->ReportError(RefString("Expected leaf."));
        return false;
    }
    std::uint32_t found = 0;
    if (EnumMapper::LookupValue(enumId, text, found)) {
        value = found;
        return true;
    }
    if (IsDigitString(text)) {
        const auto number = static_cast<std::uint32_t>(std::strtoul(text.CStr(), nullptr, 0));
        RefString name;
        if (EnumMapper::LookupName(enumId, number, name)) {
            value = number;
            node->ReportWarning(FormatEnumMessage(
                "Enum '%s' was stored on disk as a NUMBER ('%s') instead of as an enum NAME string.  It was loaded "
                "OK, but this data should really be re-saved to disk with the latest tools.  Enum values stored as "
                "numbers on disk can cause serious problems when our central mapping tables are reset.",
                name.CStr(), text.CStr()));
            return true;
        }
        node->ReportError(FormatEnumMessage("Invalid enum name '%s', and we couldn't find an enum value that matches "
                                            "this number.  This data should really be stored in string format instead "
                                            "of as a number.",
                                            text.CStr()));
        return false;
    }
    node->ReportError(FormatEnumMessage("Invalid enum name '%s'", text.CStr()));
    return false;
}
