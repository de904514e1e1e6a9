/*
 * Compares a class description with the rows of a generated field table and searches a second
 * generated table for enumeration keys. The row and key getters index straight into those arrays,
 * so a caller stays below the count that the matching count function returns.
 * CheckDescriptionAgainstTable scans the whole field table by class name and returns at the first
 * mismatch, so its text describes one difference at a time. Nothing here changes the tables or the
 * description.
 */
#include "engine/shared/script/desc/ScriptFieldTable.h"

#include <cstring>

#include "core/reflect/ReflectedClass.h"
#include "engine/shared/script/desc/generated/QorinScriptEnumKeys.h"
#include "engine/shared/script/desc/generated/QorinScriptFieldTable.h"

std::uint32_t GetScriptFieldTableRowCount()
{
    return kQorinScriptFieldTableRowCount;
}

const ScriptFieldTableRow& GetScriptFieldTableRow(std::uint32_t index)
{
    return kQorinScriptFieldTableRows[index];
}

std::uint32_t GetScriptFieldTableClassCount()
{
    return kQorinScriptFieldTableClassCount;
}

std::string CheckDescriptionAgainstTable(const ReflectedClass& description)
{
    const char* className = description.GetName().CStr();
    std::uint32_t own = 0;
    bool found = false;
    for (const ScriptFieldTableRow& row : kQorinScriptFieldTableRows) {
        if (std::strcmp(row.className, className) != 0) continue;
        found = true;
        const ReflectedField* field = description.GetField(row.index);
        const std::string where = std::string(className) + " field " + std::to_string(row.index) + " ";
        // This check comes before the ones below because they all read through field.
        if (field == nullptr) return where + "missing";
        const char* name = row.unnamed ? "__UNNAMED__" : row.name;
        if (std::strcmp(field->GetName().CStr(), name) != 0)
            return where + "is named '" + field->GetName().CStr() + "', the table says '" + name + "'";
        if (field->GetMemberKind() != row.kind)
            return where + "has kind " + std::to_string(field->GetMemberKind()) + ", the table says " +
                   std::to_string(row.kind);
        const bool bound = (field->GetFlags() & ReflectedField::kFlagIndexed) != 0;
        // Property 0 in a row means unbound. A row with 12 and an unbound field reports "bound to
        // property 0, the table says 12"; a bound field against a row with 0 differs whatever its
        // id.
        if (bound != (row.property != 0) || (bound && field->GetId() != row.property))
            return where + "is bound to property " + std::to_string(bound ? field->GetId() : 0) + ", the table says " +
                   std::to_string(row.property);
        ++own;
    }
    if (!found) return std::string(className) + " has no rows";
    // The loop sees only fields that have a row, so extra fields show up just here: 5 matching
    // rows against 6 fields pass the loop and fail on the count.
    if (own != description.GetFieldCount())
        return std::string(className) + " has " + std::to_string(description.GetFieldCount()) + " fields, the table " +
               std::to_string(own);
    return std::string();
}

std::uint32_t GetScriptEnumKeyCount()
{
    return kQorinScriptEnumKeyCount;
}

const ScriptEnumKeyRow& GetScriptEnumKey(std::uint32_t index)
{
    return kQorinScriptEnumKeys[index];
}

bool FindScriptEnumKey(const char* classDotField, std::uint32_t& key, std::uint32_t& selector)
{
    const std::size_t length = std::strlen(classDotField);
    for (const ScriptEnumKeyRow& row : kQorinScriptEnumKeys) {
        // row.fields holds names separated by spaces, and a hit counts only as a whole name.
        // Looking for "A.Size" in "A.SizeMax A.Size", the first hit is followed by 'M' and
        // rejected; the search resumes one character on and accepts the second, which has a space
        // before it and the end after it.
        for (const char* p = std::strstr(row.fields, classDotField); p != nullptr; p = std::strstr(p + 1, classDotField)) {
            const bool starts = p == row.fields || p[-1] == ' ';
            const bool ends = p[length] == '\0' || p[length] == ' ';
            if (starts && ends) {
                key = row.key;
                selector = row.selector;
                return true;
            }
        }
    }
    // key and selector are left as the caller set them.
    return false;
}
