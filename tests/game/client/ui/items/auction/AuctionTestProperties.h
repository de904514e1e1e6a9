// The auction listings' and rows' property definitions the auction tests share.
#pragma once

#include <utility>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/items/auction/AuctionRows.h"

namespace auctiontest {

// The listing's and the row's properties, defined once for every test here.
inline void DefineAuctionProperties()
{
    // Listing and row values do not always share a type: kTimeLeft is a Float on the listing and
    // kRowTimeLeft an Int on the row. The unit prices exist on the row only and are Floats, while
    // the whole prices are Ints. A test has to read and write each value with the type given here.
    const std::pair<PropertyID, PropertyType> defs[] = {
        {auction::kMode, PropertyType::Enum},           {auction::kStartBid, PropertyType::Int},       {auction::kCurrentBid, PropertyType::Int},
        {auction::kBuyout, PropertyType::Int},          {auction::kDuration, PropertyType::Int},       {auction::kLevel, PropertyType::Int},
        {auction::kQuantity, PropertyType::Int},        {auction::kCount, PropertyType::Int},          {auction::kTimeLeft, PropertyType::Float},
        {auction::kHighestBidder, PropertyType::InstanceID}, {auction::kSeller, PropertyType::InstanceID},
        {auction::kRestriction, PropertyType::InstanceID}, {auction::kSecondId, PropertyType::InstanceID},
        {auction::kRowBuyout, PropertyType::Int},       {auction::kRowCurrentBid, PropertyType::Int},  {auction::kRowStartBid, PropertyType::Int},
        {auction::kRowLevel, PropertyType::Int},        {auction::kRowQuantity, PropertyType::Int},    {auction::kRowDuration, PropertyType::Int},
        {auction::kRowCount, PropertyType::Int},        {auction::kRowTimeLeft, PropertyType::Int},    {auction::kRowListing, PropertyType::InstanceID},
        {auction::kRowHighestBidder, PropertyType::InstanceID}, {auction::kRowSeller, PropertyType::InstanceID},
        {auction::kRowRestriction, PropertyType::InstanceID}, {auction::kRowSecondId, PropertyType::InstanceID},
        {auction::kRowUnitPrice, PropertyType::Float},  {auction::kRowUnitBuyout, PropertyType::Float}};
    // MasterProperty::Get() is used without a check, so the property table must be installed
    // before this is called. An id defined earlier is skipped and keeps its first type, which
    // makes repeated calls harmless but also means that a type changed here has no effect on an id
    // some other setup has already defined.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace auctiontest
