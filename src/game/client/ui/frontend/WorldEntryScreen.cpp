/*
 * Sends the player on to another screen from within the constructor: ReadWorldInstance looks for a
 * world id in the front-end properties, and the result picks the screen that is requested. The
 * layout element is made before that choice, so the destructor has the same element to release on
 * both paths.
 */
#include "game/client/ui/frontend/WorldEntryScreen.h"

#include <new>

#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/services/FrontEndData.h"

WorldEntryScreen::WorldEntryScreen() : FrontEndScreen(kScreen)
{
    m_root = CreateLayoutElement(kLayoutKey, kRoot);
    FrontEndData& data = GetFrontEndData();
    const InstanceID world = ReadWorldInstance(data.GetProperties());
    if (world == kInvalidEntityInstanceID) {
        RequestScreen(kCharacterScreen);
        return;
    }
    // Stored before the game screen is requested, so the id is already in place when that screen
    // is made.
    data.SetPendingWorldInstance(world);
    RequestScreen(kGameScreen);
}

WorldEntryScreen::~WorldEntryScreen()
{
    ReleaseCreatedElement(m_root);
}

UIMainFramework* WorldEntryScreen::Create()
{
    return new (std::nothrow) WorldEntryScreen();
}

InstanceID WorldEntryScreen::ReadWorldInstance(const PropertyCollection* properties)
{
    if (properties == nullptr) return kInvalidEntityInstanceID;
    const PropertyValue* entry = properties->Find(kEntryProperty);
    // The type is tested before the nested set is read. Each miss along the way gives the same
    // invalid id, so the constructor needs one test.
    if (entry == nullptr || entry->GetType() != PropertyType::Struct) return kInvalidEntityInstanceID;
    const PropertyCollection* inner = entry->GetSubCollection();
    if (inner == nullptr) return kInvalidEntityInstanceID;
    const PropertyValue* value = inner->Find(kInstanceProperty);
    std::uint64_t id = 0;
    if (value == nullptr || value->GetType() != PropertyType::InstanceID || !value->GetInstanceID(id))
        return kInvalidEntityInstanceID;
    return InstanceID(id);
}
