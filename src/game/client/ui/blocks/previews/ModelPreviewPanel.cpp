/*
 * Turns and zooms a previewed model and keeps the outfit it wears. Drag and button messages change
 * one heading that is handed on to the preview element, while preset buttons look up a camera
 * vector for the local player's kind. Outfit entries are numbered from a counter, and that entry
 * key ties together the stored value, the slot mask, the slot bits and the preview entity, so
 * these maps have to change together. TryOnItem and DressFromList both fill them and end in Wear,
 * which puts the entity on the model; RemoveEntry undoes one entry and ClearOutfit all of them.
 * UpdateChildren must have found the preview and the slots before any of this has a visible
 * effect.
 */
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/PreviewSceneWorld.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/records/panels/SlotPanelBase.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// Largest difference per component at which two presets still count as one: 0.5 and 0.5001 are the
// same preset, 0.5 and 0.501 are not.
constexpr float kSamePreset = 0.0002f;

bool SamePreset(const Vec3& a, const Vec3& b)
{
    const double tolerance = static_cast<double>(kSamePreset);
    return std::fabs(static_cast<double>(a.x) - b.x) <= tolerance &&
           std::fabs(static_cast<double>(a.y) - b.y) <= tolerance &&
           std::fabs(static_cast<double>(a.z) - b.z) <= tolerance;
}

// Separates two kinds of miss. With named false the element's description doesn't give the
// property, and callers keep the pointer they have; with named true and a null result the id is
// given but no such descendant exists, and callers store the null.
UIElement* DescendantById(UIElement& root, PropertyID property, bool& named)
{
    std::uint32_t id = 0;
    named = root.GetEnumProperty(property, id);
    return named ? root.FindDescendant(id) : nullptr;
}

// The item's description id (0x10000421 of its bag); invalid for anything else.
DID ItemData(const PropertyValue& item)
{
    const PropertyCollection* bag = item.GetSubCollection();
    PropertyValue data;
    std::uint32_t did = InvalidDID;
    if (bag == nullptr || !bag->Get(ModelPreviewPanel::kItemData, data) || data.GetType() != PropertyType::UInt32 ||
        !data.GetUInt(did))
        return InvalidDID;
    return did;
}

// The dynamic_cast of a null port gives null, so callers may pass an entry's missing port without
// a check of their own. A port of another class also yields null.
WorldEntity* EntityOf(UIEntityPort* port)
{
    auto* preview = dynamic_cast<PreviewEntityPort*>(port);
    return preview != nullptr ? preview->GetEntity() : nullptr;
}

} // namespace

// The entity's own property wins over the scripts' answer for the mask. Wear and RemoveEntry both
// ask here with the same entity and mask, so that the part under which an item was filed can be
// found again when it comes off.
std::uint32_t ModelPreviewPanel::FindModelPart(WorldEntity* entity, std::uint32_t mask)
{
    if (entity == nullptr) return 0;
    PropertyValue part;
    std::uint32_t value = 0;
    if (EntityProperties::Inq(entity, ModelPreviewElement::kAttachKind, part) && ReadEnumeratedWord(part, value))
        return value;
    return InvokeScript_0170_0120(static_cast<std::int32_t>(mask));
}

std::uint32_t ModelPreviewPanel::GetPairedPartMask(std::uint32_t part) const
{
    auto it = m_specialParts.find(part);
    return it == m_specialParts.end() ? 0 : it->second;
}

// Follows a chain of maps: part to the scripts' paired part, to the slot mask filed for that part,
// to the entry key, to the preview entity. A gap at any step means no partner. The mask may
// already be written when the last step fails, so callers use the outputs only after a true
// result.
bool ModelPreviewPanel::FindPairedHeldItem(std::uint32_t part, std::uint32_t& mask, WorldEntity*& entity) const
{
    // A part the scripts pair with itself would make an item its own partner.
    const std::uint32_t paired = part != 0 ? InvokeScript_0170_0103(static_cast<std::int32_t>(part)) : 0;
    if (paired == 0 || paired == part) return false;
    auto held = m_maskByPart.find(paired);
    if (held == m_maskByPart.end() || !HeldMask(held->second) || FindSlot(held->second) == nullptr) return false;
    auto key = m_keyBySlotMask.find(held->second);
    auto attached = key != m_keyBySlotMask.end() ? m_attachmentByKey.find(key->second) : m_attachmentByKey.end();
    if (attached == m_attachmentByKey.end()) return false;
    mask = held->second;
    entity = EntityOf(attached->second);
    return entity != nullptr;
}

ModelPreviewPanel::~ModelPreviewPanel()
{
    // The slots are elements of the panel's tree, which its manager may already have destroyed.
    m_slotMaps = SlotPanelBase();
    // Emptying the slot maps first leaves ClearOutfit's loop over slotTable with nothing to touch,
    // while it still releases the preview entities and the inspect window.
    ClearOutfit();
    if (ModelPreviewElement* preview = LivePreview()) preview->DropPreview();
}

ModelPreviewElement* ModelPreviewPanel::LivePreview() const
{
    if (m_preview == nullptr) return nullptr;
    // Looks the element up again by id and compares addresses, so a stored pointer to a destroyed
    // view is not followed. m_previewElement holds the address as the UIElement that was found,
    // which is the type the lookup returns.
    return FindDescendant(m_previewId) == m_previewElement ? m_preview : nullptr;
}

void ModelPreviewPanel::UpdateChildren()
{
    // The base class runs first, and the lookups below then search the descendants as it left
    // them.
    UIElement_Type14::UpdateChildren();
    bool named = false;
    UIElement* found = DescendantById(*this, kPreviewId, named);
    // When the property is given, all three preview fields are set together, because LivePreview
    // needs the id and the element to describe the same view. An element of the wrong class clears
    // them all.
    if (named) {
        m_preview = found != nullptr && found->IsA(ModelPreviewElement::kClassId) != nullptr
                        ? dynamic_cast<ModelPreviewElement*>(found)
                        : nullptr;
        m_previewId = m_preview != nullptr ? m_preview->GetElementID() : 0;
        m_previewElement = m_preview != nullptr ? found : nullptr;
        bool tooltips = false;
        if (m_preview != nullptr && GetBoolProperty(kPreviewTooltips, tooltips) && tooltips)
            m_preview->SetFlags2(kF2Tooltip, true);
    }
    found = DescendantById(*this, kRotateLeftId, named);
    if (named) m_rotateLeft = found;
    found = DescendantById(*this, kRotateRightId, named);
    if (named) m_rotateRight = found;
    // The index ties m_presets to kPresetIds, so the order of the two must agree. An unnamed
    // preset keeps its former pointer.
    for (std::size_t i = 0; i < m_presets.size(); ++i) {
        found = DescendantById(*this, kPresetIds[i], named);
        if (!named) continue;
        // Only the first preset must be a button; the others are taken as found.
        m_presets[i] = (i == 0 && found != nullptr && found->IsA(kButtonClass) == nullptr) ? nullptr : found;
    }
    found = DescendantById(*this, kSlotContainerId, named);
    if (named) {
        m_slotContainer = found;
        if (m_slotContainer != nullptr) BindSlots(*m_slotContainer);
    }
}

int ModelPreviewPanel::HandleMessage(UIMessage& message)
{
    UIElement* source = message.target;
    const bool overView = source != nullptr && (source == m_preview || source == this);
    if (message.type == kDragMessage && overView) {
        // The first drag message only records where the drag began; turning starts with the
        // second.
        if (!m_dragging) {
            m_dragStartX = message.screenX;
            m_dragStartY = message.screenY;
            m_dragStartHeading = m_heading;
            m_dragging = true;
        } else {
            // The heading is worked out from the start of the drag and not added up step by step,
            // so repeated messages at one position change nothing. A drag begun at x 100 with
            // heading 10 gives 40 * -0.5 + 10 = -10 at x 140. The result is not wrapped to a
            // circle.
            m_heading = static_cast<float>(message.screenX - m_dragStartX) * kDragDegreesPerPixel + m_dragStartHeading;
            if (m_preview != nullptr) m_preview->TurnTo(m_heading);
        }
    } else if (message.type == kDragEndMessage && overView) {
        m_dragging = false;
    } else if ((message.type == kPressMessages[0] || message.type == kPressMessages[1]) && source != nullptr) {
        // The two rotate buttons are compared before the presets, and a press that matches none of
        // them changes nothing here. Every message goes on to the base class afterwards, handled
        // or not.
        if (source == m_rotateLeft && m_preview != nullptr) {
            m_heading += kButtonStep;
            m_preview->TurnTo(m_heading);
        } else if (source == m_rotateRight && m_preview != nullptr) {
            m_heading -= kButtonStep;
            m_preview->TurnTo(m_heading);
        } else {
            for (UIElement* preset : m_presets)
                if (preset != nullptr && source == preset) {
                    PressPreset(*preset);
                    break;
                }
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void ModelPreviewPanel::SetShownOnScreen(bool shown)
{
    // The panel keeps its own shown state so that its view is serviced while it shows.
    UIElement_Type14::SetShownOnScreen(shown);
    if (ModelPreviewElement* preview = LivePreview()) preview->SetVisible(shown);
}

// Returns the zero vector whenever no preset can be read: no local player, no list on the button,
// or no record of the player's kind. A kind that can't be read stays 0 and so matches records of
// kind 0.
Vec3 ModelPreviewPanel::LookUpPreset(UIElement& button) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return Vec3();
    PropertyValue kindValue, list;
    std::uint32_t kind = 0;
    if (EntityProperties::Inq(player, kPlayerKind, kindValue)) ReadEnumeratedWord(kindValue, kind);
    std::uint32_t count = 0;
    if (!button.GetProperty(kPresetList, list) || !list.GetArraySize(count)) return Vec3();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue record, recordKind, preset;
        if (!list.GetArrayElement(i, record)) continue;
        const PropertyCollection* members = record.GetSubCollection();
        std::uint32_t value = 0;
        if (members == nullptr || !members->Get(kPresetKind, recordKind) || !ReadEnumeratedWord(recordKind, value) ||
            value != kind)
            continue;
        Vec3 result;
        if (members->Get(kPresetValue, preset) && preset.GetVector3(result)) return result;
        // The first record of the right kind settles the search, even if it holds no vector; later
        // records of that kind are not looked at.
        return Vec3();
    }
    return Vec3();
}

void ModelPreviewPanel::PressPreset(UIElement& button)
{
    // The buttons act as a radio group that can also be switched off: a button already on is just
    // turned off, any other is turned on and the rest off.
    bool toggled = false;
    if (button.GetBoolProperty(kToggled, toggled) && toggled)
        button.SetBoolProperty(kToggled, false);
    else
        for (UIElement* preset : m_presets)
            if (preset != nullptr) preset->SetBoolProperty(kToggled, preset == &button);
    Vec3 preset = LookUpPreset(button);
    // Pressing the preset in use goes back to the default view. With a preset of (0.5, 0, 0.3),
    // the first press zooms to 0.5 and 0.3, the second finds it equal to m_currentPreset and zooms
    // to 1 and 0, and the third zooms in again because the default was stored in between. The y
    // component counts in the comparison but isn't passed to Zoom.
    if (SamePreset(preset, m_currentPreset)) preset = Vec3(1.0f, 0.0f, 0.0f);
    if (m_preview != nullptr) m_preview->Zoom(preset.x, preset.z);
    m_currentPreset = preset;
}

bool ModelPreviewPanel::BindSlots(UIElement& container)
{
    // Old bindings go before the list is read, so a container without a list leaves the panel with
    // no slots rather than with those of an earlier container.
    m_slotMaps = SlotPanelBase();
    m_keysByElementId.clear();
    PropertyValue dataValue, list;
    const bool hasData = container.GetProperty(kSlotData, dataValue) && dataValue.GetType() == PropertyType::UInt32;
    std::uint32_t count = 0;
    if (!container.GetProperty(kSlotList, list) || !list.GetArraySize(count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        if (!list.GetArrayElement(i, entry) ||
            (entry.GetType() != PropertyType::Enum && entry.GetType() != PropertyType::PropertyName) ||
            !ReadEnumeratedWord(entry, id) || id == 0)
            continue;
        UIElement* slot = container.FindDescendant(id);
        if (slot == nullptr || slot->IsA(kItemSlotClass) == nullptr) continue;
        if (hasData)
            if (UIElement* child = slot->FindDescendant(kSlotDataChild)) child->SetProperty(dataValue);
        std::uint32_t key = 0;
        PropertyValue keyValue;
        if (slot->GetProperty(kSlotKey, keyValue)) keyValue.GetBitfield32(key);
        // A slot without a readable key is filed under 0. When two slots share a key, the later
        // one in the list takes the place in slotIdByKey, while both stay reachable by element id.
        m_slotMaps.slotIdByKey[key] = id;
        m_slotMaps.slotById[id] = slot;
        if (auto* item = dynamic_cast<ItemSlotElement*>(slot)) m_slotMaps.slotTable.push_back(item);
        m_keysByElementId[id] = key;
    }
    return true;
}

// Sets the heading through SetHeadingNow, where drags and rotate buttons go through TurnTo. The
// value is kept even without a preview, so it can be applied once there is one.
void ModelPreviewPanel::SetHeading(float heading)
{
    m_heading = heading;
    if (m_preview != nullptr) m_preview->SetHeadingNow(heading);
}

void ModelPreviewPanel::Reset()
{
    if (m_preview != nullptr) {
        m_preview->ResetView();
        m_preview->ZoomTo(1.0f);
    }
    // The zero vector stands for no chosen preset, so the next press of a preset with a non-zero
    // vector is taken as a new choice and not as a repeat. The heading is left alone.
    m_currentPreset = Vec3();
}

UIElement* ModelPreviewPanel::FindSlot(std::uint32_t key) const
{
    return m_slotMaps.FindSlotByKey(key);
}

std::uint32_t ModelPreviewPanel::FindKey(UIElementID element) const
{
    auto it = m_keysByElementId.find(element);
    return it == m_keysByElementId.end() ? 0 : it->second;
}

// The port returned belongs to the outfit: Wear files it under its entry key, and ReleaseEntity
// must be called on it once when the entry goes.
UIEntityPort* ModelPreviewPanel::CreatePreviewEntity(const PropertyValue& item) const
{
    const DID description = ItemData(item);
    if (description == InvalidDID) return nullptr;
    PropertyCollection properties;
    PropertyValue list;
    std::uint32_t count = 0;
    // The sub-collection can be used without a null check because ItemData returned a valid id,
    // which it does only after reading from that same bag.
    if (item.GetSubCollection()->Get(kItemList, list) && list.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            if (list.GetArrayElement(i, entry) && entry.IsBound()) properties.Set(entry);
        }
    UISceneWorld& world = GetUISceneWorld();
    return world.CreateEntity(description, properties, world.NewLocalInstanceID());
}

void ModelPreviewPanel::ReleaseEntity(UIEntityPort* entity) const
{
    if (entity == nullptr) return;
    // The entity is taken off its parent before it is destroyed, so the model isn't left with a
    // child that no longer exists. A port that is no preview port skips this step but is still
    // destroyed.
    if (WorldEntity* world = EntityOf(entity)) DetachFromParent(world);
    GetUISceneWorld().DestroyEntity(entity);
}

bool ModelPreviewPanel::Accepts(std::int32_t object, std::uint32_t kind) const
{
    if (m_showAll) return true;
    return kind != 0 && InvokeScript_0819_0056(object, static_cast<std::int32_t>(kind));
}

// Drops the whole outfit at once, without the per-item TestAgainst and NotifyScriptB calls that
// RemoveEntry makes. Since the counter restarts at 0 and keys are used again, every map that holds
// keys must be emptied here, or old records would attach themselves to new entries.
void ModelPreviewPanel::ClearOutfit()
{
    m_entryCounter = 0;
    m_entryValues.clear();
    m_keyBySlotMask.clear();
    m_maskByPart.clear();
    m_specialParts.clear();
    m_keysBySlotBit.clear();
    for (auto& [key, entity] : m_attachmentByKey) ReleaseEntity(entity);
    m_attachmentByKey.clear();
    // The slots are cleared directly, because ShowSlotValue does nothing while the inspect window
    // is open and that window is closed only at the end.
    for (ItemSlotElement* item : m_slotMaps.slotTable)
        item->ClearSlot();
    m_inspector.reset();
}

void ModelPreviewPanel::OpenInspector()
{
    // Clearing the outfit also closes an inspect window that is already open. It happens before
    // the parent is checked, so the outfit is gone even when no window can be opened.
    ClearOutfit();
    UIElement* window = GetParent();
    if (window == nullptr) return;
    m_inspector = MakeInspectWindow();
    if (m_inspector == nullptr) return;
    WorldEntity* player = GetLocalPlayerEntity();
    m_inspector->Open(player != nullptr ? player->instanceID : kInvalidEntityInstanceID, InspectWindow::kPlayerKind,
                      this, window->GetLayout(), 0, InspectWindow::kPreviewMode);
}

// The mask is looked up as a slot key and must match it exactly. A value whose property id is 0,
// such as a default-made one, empties the slot; this is how RemoveEntry calls it.
void ModelPreviewPanel::ShowSlotValue(std::uint32_t mask, const PropertyValue& value)
{
    auto* slot = dynamic_cast<ItemSlotElement*>(FindSlot(mask));
    if (slot == nullptr || IsInspecting()) return;
    if (value.GetPropertyID() != 0)
        slot->SetFromValue(value);
    else
        slot->ClearSlot();
}

// Files an entry's entity and puts it on the model. Held items are attached whatever dress says;
// other items are announced through NotifyScriptA only when dress is set and their mask isn't
// covered by the kind mask. A null entity has part 0, so nothing is filed for it.
void ModelPreviewPanel::Wear(std::uint32_t key, std::uint32_t mask, UIEntityPort* entity, bool dress)
{
    WorldEntity* world = EntityOf(entity);
    if (const std::uint32_t part = FindModelPart(world, mask); part != 0) {
        m_maskByPart[part] = mask;
        // The item's part takes the place of another's held item (the other hand of a
        // two-handed weapon, say): that item is tested against the model while this one is on.
        std::uint32_t heldMask = 0;
        WorldEntity* held = nullptr;
        if (FindPairedHeldItem(part, heldMask, held)) {
            // Say item A is held on part 5 and item B arrives on part 7, which the scripts pair
            // with 5. The record becomes part 5 with A's mask, and A is tested against the model.
            // When B leaves, RemoveEntry follows the same pair from 7 to 5, erases the record and
            // attaches A again.
            m_specialParts[InvokeScript_0170_0103(static_cast<std::int32_t>(part))] = heldMask;
            if (m_preview != nullptr) m_preview->TestAgainst(held);
        }
    }
    if (m_preview != nullptr && world != nullptr) {
        if (HeldMask(mask))
            m_preview->AttachItem(world, static_cast<std::int32_t>(mask));
        else if (dress && !MatchesKindMask(mask))
            m_preview->NotifyScriptA(world);
    }
    if (entity != nullptr) m_attachmentByKey[key] = entity;
}

bool ModelPreviewPanel::TryOnItem(const PropertyValue& item, std::uint32_t primaryMask, std::uint32_t, float bagFloat,
                                  bool dressAnyway)
{
    PropertyValue value = item;
    // The copy gets a payload of its own before the float is written into it, so the caller's item
    // keeps its old value. This matters when the caller passes a value it goes on using.
    value.MakePayloadUnique();
    if (!SetBagFloatOverride(value, bagFloat)) return false;
    const DID did = ItemData(value);
    if (did == InvalidDID) return false;
    DBPropertiesRef data(did);
    if (!data) return false;
    // A mask the caller gives is a slot mask already (a reapplied entry's); one read from the
    // data object is the item's own kind and is mapped by the scripts.
    std::uint32_t primary = primaryMask, secondary = 0;
    if (primary == 0 && data.InqEnum(kPrimaryMask, primary))
        primary = InvokeScript_0170_0091(static_cast<std::int32_t>(primary));
    if (m_keepSecondary && data.InqEnum(kSecondaryMask, secondary))
        secondary = InvokeScript_0170_0091(static_cast<std::int32_t>(secondary));
    else
        secondary = 0;
    // This is the last exit that refuses the item. All refusals come before the first RemoveEntry,
    // so an item that is turned down leaves the present outfit as it was.
    if (primary == 0) return false;
    if (auto it = m_keyBySlotMask.find(primary); it != m_keyBySlotMask.end()) RemoveEntry(it->second);
    const std::uint32_t key = m_entryCounter++;
    // A second lookup is needed because the mask may be held as another entry's secondary bit
    // without being its primary mask. The search starts afresh, since the removal above may have
    // changed the map.
    if (auto it = m_keysBySlotBit.find(primary); it != m_keysBySlotBit.end()) RemoveEntry(it->second);
    for (std::uint32_t bits = secondary; bits != 0; bits &= bits - 1) {
        // Isolates the lowest set bit, and the loop step then clears it. A secondary mask of 6
        // gives 2 and then 4, so every bit is freed from its former holder and filed separately.
        // The primary mask is filed whole, as one key.
        const std::uint32_t bit = bits & (~bits + 1);
        if (auto it = m_keysBySlotBit.find(bit); it != m_keysBySlotBit.end()) RemoveEntry(it->second);
        m_keysBySlotBit[bit] = key;
    }
    m_entryValues[key] = value;
    m_keyBySlotMask[primary] = key;
    m_keysBySlotBit[primary] = key;
    ShowSlotValue(primary, value);
    // No preview entity may come of this, and the entry still stands: its value is stored and
    // shown in its slot, and only the model goes without it.
    UIEntityPort* entity = CreatePreviewEntity(value);
    const bool dress = dressAnyway || Accepts(0, primary);
    Wear(key, primary, entity, dress);
    return true;
}

void ModelPreviewPanel::DressFromList(const std::vector<PropertyValue>& items, std::int32_t source, bool force)
{
    ClearOutfit();
    for (const PropertyValue& item : items) {
        const DID did = ItemData(item);
        if (did == InvalidDID) continue;
        DBPropertiesRef data(did);
        if (!data) continue;
        // The key is used up even if the item is skipped below for want of a slot mask, so keys
        // are unique within an outfit but not necessarily consecutive.
        const std::uint32_t key = m_entryCounter++;
        PropertyValue place;
        std::uint32_t raw = 0;
        // The place comes from the item's own bag, unlike in TryOnItem, which reads the mask from
        // the data object. A missing or differently typed place leaves 0 for the scripts to map.
        if (FindPropertyInList(item, kSlotKey, place) && place.GetType() == PropertyType::Bitfield32)
            place.GetBitfield32(raw);
        const std::uint32_t primary = InvokeScript_0170_0091(static_cast<std::int32_t>(raw));
        if (primary == 0) continue;
        m_entryValues[key] = item;
        ShowSlotValue(primary, item);
        m_keyBySlotMask[primary] = key;
        m_keysBySlotBit[primary] = key;
        std::uint32_t secondary = 0;
        if (m_keepSecondary && data.InqEnum(kSecondaryMask, secondary))
            secondary = InvokeScript_0170_0091(static_cast<std::int32_t>(secondary));
        else
            secondary = 0;
        for (std::uint32_t bits = secondary; bits != 0; bits &= bits - 1)
            m_keysBySlotBit.try_emplace(bits & (~bits + 1), key);
        UIEntityPort* entity = CreatePreviewEntity(item);
        const bool dress = force || m_showAll || InvokeScript_0819_0056(source, static_cast<std::int32_t>(primary));
        Wear(key, primary, entity, dress);
    }
}

// Undoes what TryOnItem or DressFromList and Wear built up for one key. The key is taken by value,
// so callers may pass it straight from a map element that is erased here. An unknown key changes
// nothing and returns false.
bool ModelPreviewPanel::RemoveEntry(std::uint32_t key)
{
    auto stored = m_entryValues.find(key);
    if (stored == m_entryValues.end()) return false;
    m_entryValues.erase(stored);
    std::uint32_t mask = 0;
    // The maps are keyed by mask, not by entry, so the whole map is scanned. The mask found is
    // needed below for the slot, the model part and the choice between held and worn.
    for (auto it = m_keyBySlotMask.begin(); it != m_keyBySlotMask.end();)
        if (it->second == key) {
            mask = it->first;
            it = m_keyBySlotMask.erase(it);
        } else {
            ++it;
        }
    ShowSlotValue(mask, PropertyValue());
    for (auto it = m_keysBySlotBit.begin(); it != m_keysBySlotBit.end();)
        it = it->second == key ? m_keysBySlotBit.erase(it) : std::next(it);
    UIEntityPort* entity = nullptr;
    if (auto it = m_attachmentByKey.find(key); it != m_attachmentByKey.end()) {
        entity = it->second;
        // The entry leaves the map before the paired item is looked for, and the entity itself is
        // destroyed only after the preview and the part lookup have used it.
        m_attachmentByKey.erase(it);
    }
    std::uint32_t part = 0;
    if (WorldEntity* world = EntityOf(entity); world != nullptr && m_preview != nullptr) {
        part = FindModelPart(world, mask);
        if (HeldMask(mask)) {
            // A held item that another item's part had displaced was tested then already.
            if (m_specialParts.find(part) == m_specialParts.end()) m_preview->TestAgainst(world);
        } else if (!MatchesKindMask(mask)) {
            m_preview->NotifyScriptB(world);
        }
        m_maskByPart.erase(part);
        // The part has no item any more: a later item of it starts undisplaced.
        m_specialParts.erase(part);
    }
    ReleaseEntity(entity);
    // The held item this one displaced is held again, and is no longer displaced.
    std::uint32_t heldMask = 0;
    WorldEntity* held = nullptr;
    // A non-zero part also proves that there is a preview, since part is set only inside the block
    // that checked m_preview; the AttachItem call below relies on this.
    if (part != 0 && FindPairedHeldItem(part, heldMask, held)) {
        m_specialParts.erase(InvokeScript_0170_0103(static_cast<std::int32_t>(part)));
        m_preview->AttachItem(held, static_cast<std::int32_t>(heldMask));
    }
    return true;
}

bool ModelPreviewPanel::RemoveSlot(std::uint32_t mask)
{
    auto it = m_keyBySlotMask.find(mask);
    return it != m_keyBySlotMask.end() && RemoveEntry(it->second);
}

bool ModelPreviewPanel::ReapplySlot(std::uint32_t mask, std::uint32_t flags, float bagFloat)
{
    auto it = m_keyBySlotMask.find(mask);
    if (it == m_keyBySlotMask.end()) return false;
    auto stored = m_entryValues.find(it->second);
    if (stored == m_entryValues.end()) return false;
    // The value is copied because RemoveEntry destroys the stored one. The item comes back under a
    // new key, so a key remembered from before the call no longer names it.
    PropertyValue value = stored->second;
    RemoveEntry(it->second);
    return TryOnItem(value, mask, flags, bagFloat, false);
}

// Preset buttons and m_currentPreset are reset together. If a button stayed on while the stored
// preset was zero, its next press would turn it off and yet zoom in.
void ModelPreviewPanel::ResetOutfit()
{
    ClearOutfit();
    if (m_preview != nullptr) m_preview->DropPreview();
    Reset();
    for (UIElement* preset : m_presets)
        if (preset != nullptr) preset->SetBoolProperty(kToggled, false);
}

bool ModelPreviewPanel::ShowModel(InstanceID entity, DID description, const PropertyCollection& values,
                                  const PropertyValue* appearance)
{
    ModelPreviewElement* preview = LivePreview();
    if (preview == nullptr) return false;
    DID shown = description;
    // The linked object is held by a local reference for as long as its properties are read. If
    // the link or its UInt can't be read, the invalid id is passed on and no properties are
    // collected for the variant. The ids that Refresh and GetShownData use are not changed here.
    if (DataTypeRegistry::GetTypeOfDID(description) == kPropertyObjectType) {
        DBObjectRef linked;
        const auto* properties = GetLinkedDBObject(description, linked) ? dynamic_cast<DBProperties*>(linked.Get())
                                                                        : nullptr;
        std::uint32_t named = 0;
        shown = properties != nullptr && properties->GetUInt(kLinkedDescription, named) ? DID(named) : InvalidDID;
    }
    PropertyCollection described;
    if (shown != InvalidDID) CollectDescriptionProperties(shown, described);
    PropertyValue variant;
    SelectKeyedArrayEntry(preview, described, variant);
    preview->ShowModel(entity, shown, appearance, values, nullptr, &variant, false);
    return true;
}

bool ModelPreviewPanel::DressFromRecord(WorldEntity* entity, const PropertyValue& appearance, bool clearFirst)
{
    ModelPreviewElement* preview = LivePreview();
    if (preview == nullptr || entity == nullptr) return false;
    if (clearFirst) ClearOutfit();
    // The old preview is dropped before the entity is shown, and the appearance is applied after
    // it, so that it lands on the new model. m_shownEntity changes only if ShowEntity succeeds,
    // but the result is true either way.
    preview->DropPreview();
    PropertyValue record;
    FindRecordByElementKey(preview, entity, record);
    m_shownData = InvalidDID;
    if (preview->ShowEntity(entity, &record)) m_shownEntity = entity->instanceID;
    preview->ApplyAppearance(appearance);
    Reset();
    for (UIElement* preset : m_presets)
        if (preset != nullptr) preset->SetBoolProperty(kToggled, false);
    return true;
}

void ModelPreviewPanel::DressFromPlayer(const MenuSetPanel* menus, UIElement* menuOwner)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    const auto source = static_cast<std::int32_t>(InvokeEntityScript_0819_0060(player));
    Buffer<PropertyValue> equipped;
    std::vector<PropertyValue> items;
    // If the scripts give no list, items stays empty and DressFromList still runs, which leaves
    // the player's preview with an empty outfit.
    if (InvokeEntityScript_0819_0021(player, source, equipped))
        for (const PropertyValue& item : equipped) items.push_back(item);
    DressFromList(items, source, false);
    if (menus == nullptr || menuOwner == nullptr) return;
    for (const auto& [key, id] : menus->menuIdByKey) {
        UIElement_Menu* menu = menus->FindMenu(*menuOwner, key);
        UIElement* chosen = menu != nullptr ? menu->GetSelectedItem() : nullptr;
        float variant = -1.0f;
        // A negative float means no variant chosen, and it is set again here in case a failed read
        // changed it. A variant of 0 is a real choice and is reapplied. The menu's key serves as
        // the slot mask, and a slot without an entry is passed over by ReapplySlot.
        if (chosen == nullptr || !chosen->GetFloatProperty(kMenuVariantFloat, variant)) variant = -1.0f;
        if (variant >= 0.0f) ReapplySlot(key, 0, variant);
    }
}

namespace {

// An item's enumerated (or bit-field) property: its live entity's, else its data object's.
bool ReadItemWord(InstanceID entity, DID data, PropertyID id, std::uint32_t& out)
{
    out = 0;
    if (WorldEntity* live = GetLiveEntityByInstanceID(entity)) {
        PropertyValue value;
        // The property may be stored as a bit field or as an enumerated word, so both readings are
        // tried. A live entity that lacks it doesn't end the search; the data object is asked
        // next.
        if (EntityProperties::Inq(live, id, value) && (value.GetBitfield32(out) || ReadEnumeratedWord(value, out)))
            return true;
    }
    if (data == InvalidDID) return false;
    DBPropertiesRef object(data);
    return object && object.InqEnum(id, out);
}

} // namespace

std::uint32_t ModelPreviewPanel::ItemSlotMask(InstanceID entity, DID data)
{
    std::uint32_t kind = 0;
    return ReadItemWord(entity, data, kPrimaryMask, kind) ? InvokeScript_0170_0091(static_cast<std::int32_t>(kind)) : 0;
}

bool ModelPreviewPanel::TryOneItem(InstanceID entity, DID data, const PropertyValue& list, std::uint32_t flags,
                                   const MenuSetPanel* menus, UIElement* menuOwner)
{
    PropertyValue item;
    BuildExamineValue(&item, entity, data, list, false);
    const std::uint32_t mask = ItemSlotMask(entity, data);
    float variant = -1.0f;
    if (UIElement_Menu* menu = menus != nullptr && menuOwner != nullptr ? menus->FindMenu(*menuOwner, mask) : nullptr) {
        std::uint32_t itemFlags = 0, childId = 0;
        const bool choosable = ReadItemWord(entity, data, kItemFlags, itemFlags) && (itemFlags & kChoosableFlag) != 0;
        UIElement* child = menu->GetEnumProperty(kMenuStateChild, childId) ? menu->FindDescendant(childId) : nullptr;
        // The selection is cleared before it is read below, so an item without the flag goes on
        // with variant -1. Flags of 0x140 contain 0x100 and leave the choice open; 0x40 does not.
        if (!choosable) {
            menu->ClearSelection();
            menu->SetBoolProperty(kDisabled, true);
        }
        if (child != nullptr) child->SetState(choosable ? kMenuOpenState : kMenuClosedState);
        UIElement* chosen = menu->GetSelectedItem();
        if (chosen == nullptr || !chosen->GetFloatProperty(kMenuVariantFloat, variant)) variant = -1.0f;
    }
    // A mask of 0 isn't an error here: TryOnItem then reads the primary mask from the item's data
    // object itself.
    return TryOnItem(item, mask, flags, variant, false);
}

// The wider signed result keeps -1 apart from every 32-bit key, including 0, which is the key of
// the first entry.
std::int64_t ModelPreviewPanel::EntryOfMask(std::uint32_t mask) const
{
    auto it = m_keyBySlotMask.find(mask);
    return it == m_keyBySlotMask.end() ? -1 : static_cast<std::int64_t>(it->second);
}

std::int64_t ModelPreviewPanel::EntryOfBit(std::uint32_t bit) const
{
    auto it = m_keysBySlotBit.find(bit);
    return it == m_keysBySlotBit.end() ? -1 : static_cast<std::int64_t>(it->second);
}

std::uint32_t ModelPreviewPanel::EntityKind(WorldEntity* entity)
{
    PropertyValue kind(kPrimaryMask);
    std::uint32_t bits = 0;
    if (entity == nullptr || !EntityProperties::Inq(entity, kPrimaryMask, kind)) return 0;
    if (!kind.GetBitfield32(bits) && !ReadEnumeratedWord(kind, bits)) bits = 0;
    return InvokeScript_0170_0091(static_cast<std::int32_t>(bits));
}

bool ModelPreviewPanel::EntityMatchesKindMask(WorldEntity* entity) const
{
    return entity != nullptr && MatchesKindMask(EntityKind(entity));
}

bool ModelPreviewPanel::AcceptsEntity(WorldEntity* entity, std::int32_t object) const
{
    return entity != nullptr && Accepts(object, EntityKind(entity));
}

void ModelPreviewPanel::OnEntityNotice(WorldEntity* entity, std::int32_t object)
{
    if (m_preview == nullptr || entity == nullptr) return;
    // Putting on asks for the scripts' consent through Accepts, while taking off in
    // OnEntityNoticeB does not. An entity of kind 0 doesn't match the kind mask, so it is
    // announced here only with show-all, yet its removal is announced regardless.
    if (AcceptsEntity(entity, object) && !EntityMatchesKindMask(entity)) m_preview->NotifyScriptA(entity);
}

void ModelPreviewPanel::OnEntityNoticeB(WorldEntity* entity)
{
    if (m_preview == nullptr || entity == nullptr || EntityMatchesKindMask(entity)) return;
    m_preview->NotifyScriptB(entity);
}

void ModelPreviewPanel::CopyPlayerProperties()
{
    if (m_preview != nullptr) m_preview->CopyPlayerProperties();
}

void ModelPreviewPanel::ShowEntityAppearance(WorldEntity* entity, bool reset)
{
    ModelPreviewElement* preview = LivePreview();
    if (preview == nullptr || entity == nullptr) return;
    if (reset) ResetOutfit();
    m_shownData = InvalidDID;
    if (preview->ShowEntity(entity, nullptr, true)) m_shownEntity = entity->instanceID;
    // The heading the panel kept is applied to the newly shown model, so the user's turn of the
    // view carries over from one entity to the next.
    SetHeading(m_heading);
}

void ModelPreviewPanel::ShowSlotItem(std::uint32_t slot, bool show)
{
    if (show)
        ReapplySlot(slot, 0);
    else
        RemoveSlot(slot);
}

void ModelPreviewPanel::ShowItemEntity(WorldEntity* item, bool show)
{
    if (show)
        OnEntityNotice(item, 0);
    else
        OnEntityNoticeB(item);
}

void ModelPreviewPanel::Refresh()
{
    ModelPreviewElement* preview = LivePreview();
    if (preview == nullptr || m_shownEntity == kInvalidEntityInstanceID) return;
    // Only the entity's id is kept between calls, so it is looked up afresh each time; if it no
    // longer exists, the preview stays as it is.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_shownEntity)) {
        preview->ShowEntity(entity, nullptr, true);
        SetHeading(m_heading);
    }
}

void ModelPreviewPanel::ShowData(InstanceID source, DID description, const PropertyCollection& appearance,
                                 const PropertyCollection& extra)
{
    // With the entity id made invalid, a later Refresh does nothing and can't replace the shown
    // data with the previous entity. Both ids are set even when there is no live preview.
    m_shownEntity = kInvalidEntityInstanceID;
    m_shownData = description;
    if (ModelPreviewElement* preview = LivePreview()) preview->ShowModel(source, description, appearance, &extra);
}

void ModelPreviewPanel::Clear()
{
    // Only the preview and the two shown ids are reset; the outfit's entries and slots stay, and
    // ResetOutfit is the call that empties those.
    m_shownEntity = kInvalidEntityInstanceID;
    m_shownData = InvalidDID;
    if (ModelPreviewElement* preview = LivePreview()) preview->DropPreview();
}

void ModelPreviewPanel::ShowSetAppearance(WorldEntity* player, const std::vector<PropertyValue>& items)
{
    ModelPreviewElement* preview = LivePreview();
    if (preview == nullptr || player == nullptr) return;
    m_shownData = InvalidDID;
    if (preview->ShowEntity(player, nullptr, true)) m_shownEntity = player->instanceID;
    // The player is shown first so that the items have a model to go on. Force is set, so the
    // scripts are not asked whether each item may be worn, and the source of 0 goes unused.
    DressFromList(items, 0, true);
    SetHeading(m_heading);
}

// The description id is ignored because the bag names its own. Mask 0 lets TryOnItem take the slot
// from the data object, -1 means no variant, and the item is dressed without asking Accepts.
void ModelPreviewPanel::ShowSetItem(DID, const PropertyValue& value)
{
    // A set's item is a bag of its description and properties, as a tried-on item is.
    if (value.GetSubCollection() != nullptr) TryOnItem(value, 0, 0, -1.0f, true);
}

// The result 0 covers a null slot, an element that isn't bound here, and a bound slot that has no
// key, so callers can't tell these apart.
std::uint32_t ModelPreviewPanel::SlotBitOf(const UIElement* slot) const
{
    return slot != nullptr ? FindKey(slot->GetElementID()) : 0;
}
