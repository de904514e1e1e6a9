// Reading the members of a property bag the scripts or the layout hand over: each reader answers
// whether the member is there with the type asked for, and leaves `out` alone otherwise, so the
// caller's default stands. Also the key-to-value maps layouts give as lists of bags.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/property/PropertyValue.h"

class UIElement;

// Null when the value is no bag or lacks the member.
const PropertyValue* FindBagMember(const PropertyValue& bag, PropertyID id);
bool ReadMemberInt(const PropertyValue& bag, PropertyID id, std::int32_t& out);
bool ReadMemberUInt(const PropertyValue& bag, PropertyID id, std::uint32_t& out);
// An enumeration (or property-name) member.
bool ReadMemberEnum(const PropertyValue& bag, PropertyID id, std::uint32_t& out);
// An enumeration, unsigned or integer member: the forms layouts use for ids and states.
bool ReadMemberWord(const PropertyValue& bag, PropertyID id, std::uint32_t& out);
bool ReadMemberInt64(const PropertyValue& bag, PropertyID id, std::int64_t& out);
bool ReadMemberFloat(const PropertyValue& bag, PropertyID id, float& out);
bool ReadMemberBool(const PropertyValue& bag, PropertyID id, bool& out);
bool ReadMemberInstance(const PropertyValue& bag, PropertyID id, std::uint64_t& out);
bool ReadMemberText(const PropertyValue& bag, PropertyID id, StringInfo& out);

// The element's own list of bags under `list` as a map from the key member to the value member;
// bags without both are skipped, a later key replaces an earlier one.
std::unordered_map<std::uint32_t, std::uint32_t> BuildValueMap(const UIElement& element, PropertyID list,
                                                               PropertyID keyMember, PropertyID valueMember);
// The same map of a list of bags itself (empty when the value is no list).
std::unordered_map<std::uint32_t, std::uint32_t> BuildValueMap(const PropertyValue& entries, PropertyID keyMember,
                                                               PropertyID valueMember);
