/*
 * Reads an item instance out of link text into the link's ids, colour and properties, and pairs
 * two script calls around the link's life: one at the end of a successful parse, one from the
 * destructor. Clicks, presses and hovers run through the inherited Activate, which sends the
 * fields filled here.
 */
#include "game/client/ui/blocks/services/link/gmItemInstanceTextLink.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

gmItemInstanceTextLink::gmItemInstanceTextLink() = default;

gmItemInstanceTextLink::~gmItemInstanceTextLink()
{
    if (instance != kInvalidInstance && GetLocalPlayerEntity() != nullptr) InvokeScript_084A_0080(instance);
}

bool gmItemInstanceTextLink::ParsePayload(std::u16string_view text)
{
    LinkedObjectRecord record;
    if (!ReadPayload(text, record)) return false;
    // The record names the instance by its object id and its data by the first word.
    if (record.object == kInvalidInstance || record.word1 == 0) return false;
    // Nothing is stored before both checks pass, so a refused payload leaves the link's fields as
    // they were.
    instance = record.object;
    id = record.word1;
    TakeDataObjectColour();
    if (record.value1.GetType() == PropertyType::Struct)
        if (const PropertyCollection* nested = record.value1.GetSubCollection()) {
            // The copy comes first, because the two ids are then written over whatever the nested
            // collection held under those properties. Without a nested struct the properties stay
            // untouched and carry no ids.
            m_linkProperties = *nested;
            m_linkProperties.SetInstanceID(kInstanceProperty, instance);
            m_linkProperties.SetUInt(kDataProperty, id);
        }
    InvokeScript_084A_0081(record);
    return true;
}
