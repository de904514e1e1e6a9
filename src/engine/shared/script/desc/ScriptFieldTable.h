// The checked-in field table of the described script classes and the enumeration keys their
// fields use. A class's description must list exactly its table rows, in order, with the
// same names, value kinds and bound property ids; CheckDescriptionAgainstTable says where
// it does not. Rows of classes that are not built yet are pending and checked by nobody.
#pragma once

#include <cstdint>
#include <string>

class ReflectedClass;
struct ScriptFieldTableRow;
struct ScriptEnumKeyRow;

std::uint32_t GetScriptFieldTableRowCount();
const ScriptFieldTableRow& GetScriptFieldTableRow(std::uint32_t index);
std::uint32_t GetScriptFieldTableClassCount();

// An empty text when the description's own fields match the class's rows, else the first
// difference. A class without rows is a difference.
std::string CheckDescriptionAgainstTable(const ReflectedClass& description);

std::uint32_t GetScriptEnumKeyCount();
const ScriptEnumKeyRow& GetScriptEnumKey(std::uint32_t index);
// The mapper key and map selector of "Class.Field"; false when no enumeration names it.
bool FindScriptEnumKey(const char* classDotField, std::uint32_t& key, std::uint32_t& selector);
