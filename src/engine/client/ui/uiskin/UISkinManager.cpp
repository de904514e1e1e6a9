/*
 * Keeps the loaded skins and the active ones, and applies the active ones to art and to element
 * descriptions. Loading fills the base table and the owning lists; activation puts plain pointers
 * to loaded skins into the active lists, so a loaded skin must outlive its activation. ResolveArt
 * leads from art over the base table to an asset and from there to a file or a data id. ApplySkins
 * writes position, size and scale origin into a description and its children. The free functions
 * at the end pass activation on to the UI element manager.
 */
#include "engine/client/ui/uiskin/UISkinManager.h"

#include <string>

#include "core/container/List.h"
#include "core/file/FileSystem.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Folds only A to Z; other letters, accented ones included, must match exactly.
char16_t FoldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameNameNoCase(const RefWString& a, const RefWString& b)
{
    const char16_t* x = a.CStr();
    const char16_t* y = b.CStr();
    for (; *x != 0 && *y != 0; ++x, ++y)
        if (FoldAscii(*x) != FoldAscii(*y)) return false;
    // True only when both names end together, so "Dark" does not match "Darker".
    return *x == *y;
}

// A missing property, one that is not a bool and a stored false all read as false.
bool DescTrue(const ElementDesc& desc, std::uint32_t id)
{
    const PropertyValue* value = desc.properties.Find(id);
    bool on = false;
    return value != nullptr && value->GetBool(on) && on;
}

// If the property does not accept an integer, the description keeps what it had.
void SetIntInDesc(ElementDesc& desc, std::uint32_t id, std::int32_t value)
{
    PropertyValue property(id);
    if (property.SetInt(value)) desc.properties.Set(property);
}

// Writes one entry into its element and then descends through both trees, pairing children by id.
// Children found on one side only are left alone.
void ApplyEntry(const UISkinOverride& entry, ElementDesc& desc, std::uint32_t scaleX, std::uint32_t scaleY)
{
    if (entry.elementId != desc.elementId) return;
    if (!DescTrue(desc, UISkinManager::kKeepPositionProperty)) {
        desc.x = entry.x;
        desc.y = entry.y;
    }
    if (!DescTrue(desc, UISkinManager::kKeepSizeProperty)) {
        desc.width = entry.width;
        desc.height = entry.height;
        // The anchors go with the size: an element that keeps its size keeps its anchors as well.
        desc.leftAnchor = desc.topAnchor = desc.rightAnchor = desc.bottomAnchor = 0;
    }
    // A property id of 0 means that none was configured, and then no origin is written. Both ids
    // are needed.
    if (scaleX != 0 && scaleY != 0 && entry.hasScaleOrigin) {
        SetIntInDesc(desc, scaleX, entry.scaleOriginX);
        SetIntInDesc(desc, scaleY, entry.scaleOriginY);
    }
    // The keep properties hold only for the element that carries them; its children are still
    // visited.
    if (entry.children.empty() || desc.children.IsEmpty()) return;
    for (auto it = desc.children.Begin(); it != desc.children.End(); ++it) {
        ElementDesc* child = it.GetNode()->value;
        if (child == nullptr) continue;
        const auto found = entry.children.find(child->elementId);
        if (found != entry.children.end()) ApplyEntry(*found->second, *child, scaleX, scaleY);
    }
}

} // namespace

namespace {

// Both stay 0, which turns scale origins off, until SetUIScaleOriginProperties is called.
std::uint32_t s_scaleOriginX = 0, s_scaleOriginY = 0;

} // namespace

void SetUIScaleOriginProperties(std::uint32_t x, std::uint32_t y)
{
    s_scaleOriginX = x;
    s_scaleOriginY = y;
}

// The ids are copied once here, so they must be set before the manager is constructed; a later
// change does not reach it.
UISkinManager::UISkinManager() : m_scaleOriginX(s_scaleOriginX), m_scaleOriginY(s_scaleOriginY) {}

UISkinManager::~UISkinManager()
{
    // Drops the borrowed pointers before the members that own the skins are destroyed.
    m_activeUser.clear();
    m_activeGame.clear();
}

// ---------------------------------------------------------------- loading

bool UISkinManager::LoadBaseSkinMappings()
{
    DBObject* object = GetMappedDBObject(kBaseMappingKey, kBaseMappingMap, DBProperties::kDataType);
    m_baseFound = object != nullptr;
    // A missing object is a failure only when the base mapping was marked as required.
    if (object == nullptr) return !m_baseRequired;
    // An object of another type adds no mappings, yet the load still counts as successful.
    const auto* collection = dynamic_cast<const DBProperties*>(object);
    if (collection != nullptr) LoadBaseSkinMappingsFrom(*collection);
    // The records were copied into m_base as plain numbers, so the object is no longer needed.
    object->Release();
    return true;
}

bool UISkinManager::LoadBaseSkinMappingsFrom(const PropertyCollection& object)
{
    ReadSkinRecords(object, m_base, UISkinRecordKey::kArt,
                    "UISkinManager::LoadBaseSkinMappings: Duplicate mapping for [%s][%s] - skipped!\n");
    return true;
}

bool UISkinManager::LoadUserSkins()
{
    std::string pattern = std::string(m_userFolder.CStr()) + "ui/skins/SkinDefinition.xml";
    for (char& c : pattern)
        if (c == '\\') c = '/';
    List<RefString> files;
    FindFiles(RefString(pattern.c_str()), files, nullptr, true);
    for (auto it = files.Begin(); it != files.End(); ++it) {
        auto skin = std::make_unique<UIUserSkin>();
        // A file that fails to load is left out and does not fail the whole call. Every user skin
        // gets id 1, so user skins are told apart by name.
        if (skin->LoadFromFile(*it, 1)) m_loadedUser.push_back(std::move(skin));
    }
    return true;
}

bool UISkinManager::LoadGameSkin(const PropertyCollection& object, DID did)
{
    auto skin = std::make_unique<UIGameSkin>();
    const bool parsed = skin->ParseDBPCSkin(object, did);
    // Kept whatever the parse gave: it can still be activated by its id.
    m_loadedGame.push_back(std::move(skin));
    return parsed;
}

// ---------------------------------------------------------------- activation

bool UISkinManager::ActivateUserSkin(const RefWString& name, bool exclusive)
{
    // A skin that is already active ends the call here, before the exclusive step, so the other
    // active skins stay.
    for (const UIUserSkin* skin : m_activeUser)
        if (SameNameNoCase(skin->GetName(), name)) return true;
    // Clearing comes before the search, so an exclusive call with an unknown name leaves no user
    // skin active.
    if (exclusive) m_activeUser.clear();
    for (const auto& skin : m_loadedUser)
        if (SameNameNoCase(skin->GetName(), name)) {
            m_activeUser.push_back(skin.get());
            return true;
        }
    return false;
}

bool UISkinManager::DeactivateUserSkin(const RefWString& name)
{
    for (auto it = m_activeUser.begin(); it != m_activeUser.end(); ++it)
        if (SameNameNoCase((*it)->GetName(), name)) {
            // The erase invalidates the iterator, so the function returns at once instead of
            // looping on.
            m_activeUser.erase(it);
            return true;
        }
    return false;
}

bool UISkinManager::DeactivateAllUserSkins()
{
    // The names are copied first because each deactivation erases from the list that would
    // otherwise be iterated.
    std::vector<RefWString> names;
    for (const UIUserSkin* skin : m_activeUser)
        names.push_back(skin->GetName());
    // The call stands to the left of the && below, so the remaining skins are deactivated even
    // after one has failed.
    bool all = true;
    for (const RefWString& name : names)
        all = DeactivateUserSkin(name) && all;
    return all;
}

// Appends in loading order and does not clear what the vector already holds.
void UISkinManager::GetUserSkinNames(std::vector<RefWString>& out) const
{
    for (const auto& skin : m_loadedUser)
        out.push_back(skin->GetName());
}

bool UISkinManager::ActivateGameSkin(std::int32_t id, bool exclusive)
{
    if (exclusive) m_activeGame.clear();
    for (const auto& skin : m_loadedGame)
        if (skin->GetSkinId() == id) {
            // New skins go to the end, so the one activated earlier is asked first in ResolveArt.
            m_activeGame.push_back(skin.get());
            return true;
        }
    return false;
}

bool UISkinManager::DeactivateGameSkin(std::int32_t id)
{
    for (auto it = m_activeGame.begin(); it != m_activeGame.end(); ++it)
        if ((*it)->GetSkinId() == id) {
            m_activeGame.erase(it);
            return true;
        }
    return false;
}

// ---------------------------------------------------------------- what skins change

bool UISkinManager::ResolveArt(std::uint32_t art, std::uint32_t& outId, RefString& outPath)
{
    // With no active skin the outputs stay untouched and the base table is not searched.
    if (m_activeUser.empty() && m_activeGame.empty()) return false;
    const auto* base = m_base.FindNode(art);
    // Art without an asset in the base table cannot be replaced by any skin.
    if (base == nullptr || base->value == 0) return false;
    const std::uint32_t asset = base->value;
    // User skins come before game skins. If the base maps art 500 to asset 7, a user file for 7
    // fills outPath; otherwise a game skin mapping 7 to 900 sets outId to 900.
    for (const UIUserSkin* skin : m_activeUser)
        if (skin->LookupFile(asset, outPath)) return !outPath.IsEmpty();
    // Each miss writes the invalid id to outId, so read it only after a true result.
    for (const UIGameSkin* skin : m_activeGame)
        if (skin->LookupDataID(asset, outId)) return outId != InvalidDID;
    return false;
}

// Every active skin is applied in turn, so for the same element the last one wins, unlike
// ResolveArt, where the first match decides.
void UISkinManager::ApplyOverrides(ElementDesc& desc, const std::vector<std::uint32_t>& ancestors) const
{
    for (const UIUserSkin* skin : m_activeUser) {
        // A quick test over the ids of all levels, which avoids walking the panels for elements
        // this skin does not mention.
        if (skin->GetPanels().empty() || !skin->IsOverridden(desc.elementId)) continue;
        // Without ancestors the element is the top of a panel, so the index of top-level entries
        // answers directly.
        if (ancestors.empty()) {
            if (const UISkinOverride* entry = skin->FindElementOverride(desc.elementId))
                ApplyEntry(*entry, desc, m_scaleOriginX, m_scaleOriginY);
            continue;
        }
        for (const auto& panel : skin->GetPanels()) {
            const UISkinOverride* at = panel.get();
            // Ancestors are ordered from the outermost inward: for 5, 8 and element 12 the walk
            // goes from the panel root to 5, then 8, then 12. A missing step rules out this panel
            // only.
            for (std::uint32_t id : ancestors) {
                const auto found = at->children.find(id);
                at = found != at->children.end() ? found->second.get() : nullptr;
                if (at == nullptr) break;
            }
            if (at == nullptr) continue;
            const auto found = at->children.find(desc.elementId);
            if (found == at->children.end()) continue;
            ApplyEntry(*found->second, desc, m_scaleOriginX, m_scaleOriginY);
            // Top-level ids are unique across a skin's panels, so no other panel could match the
            // same path.
            break;
        }
    }
}

// A count of 0 gives an empty list, which marks the element as the top of a panel.
void UISkinManager::ApplySkins(ElementDesc& desc, const std::uint32_t* ancestors, std::uint32_t count)
{
    if (m_activeUser.empty()) return;
    ApplyOverrides(desc, std::vector<std::uint32_t>(ancestors, ancestors + count));
}

// Gives false while no UI element manager exists, as do the three functions below.
bool ActivateUIUserSkin(const RefWString& name)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->ActivateUserSkin(name);
}

bool DeactivateUIUserSkin(const RefWString& name)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->DeactivateUserSkin(name);
}

// Game skins are chosen by number, user skins by name.
bool ActivateUIGameSkin(std::int32_t id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->ActivateGameSkin(id);
}

bool DeactivateUIGameSkin(std::int32_t id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr && manager->DeactivateGameSkin(id);
}
