// The property world of the chat window layout's fuzz target: the property test world plus the
// saved chat layout's properties. Shared by the target and its seed writer.
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/chat/ChatWindowLayout.h"

namespace chatwindowlayout {

inline void DefineProperties()
{
    const std::pair<PropertyID, PropertyType> rows[] = {
        {chatui::kSavedChatLayout, PropertyType::Array}, {chatui::kChatWindowRecord, PropertyType::Struct},
        {chatui::kChatWindowIndex, PropertyType::Int},   {chatui::kChatTabRecords, PropertyType::Array},
        {chatui::kChatTabRecord, PropertyType::Struct},  {chatui::kChatTabName, PropertyType::StringInfo},
        {chatui::kChatTabFilter, PropertyType::Bitfield64}};
    for (const auto& [id, type] : rows)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace chatwindowlayout
