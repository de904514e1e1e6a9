// What the layout-reference target and its seed writer share: the data ids the input's layouts
// are served under, and the menu properties the master table needs for a menu to find its
// popup layout.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace uilayoutrefsfuzz {

// The input's layouts, in order, answer the loader under these ids; the first is the one built.
constexpr std::uint32_t kFirstLayout = 0x21000001;
constexpr std::uint32_t kMaxLayouts = 4;

// A menu's popup layout (a data id), the popup's element id, its list's id, its first item.
constexpr std::uint32_t kMenuPopupLayout = 517, kMenuPopupId = 899, kMenuListId = 677, kMenuInitialItem = 1543;

inline void AddMenuProperties()
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr) return;
    const std::pair<PropertyID, PropertyType> entries[] = {{kMenuPopupLayout, PropertyType::UInt32},
                                                           {kMenuPopupId, PropertyType::Enum},
                                                           {kMenuListId, PropertyType::Enum},
                                                           {kMenuInitialItem, PropertyType::Enum}};
    for (const auto& [id, type] : entries)
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace uilayoutrefsfuzz
