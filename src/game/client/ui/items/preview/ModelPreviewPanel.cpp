/*
 * Drives a ModelPreviewElement from the panel's buttons and pointer drags, and keeps a table of
 * item slots. UpdateChildren resolves the children from ids in the layout, and until it has run
 * there is no preview to act on. HandleMessage turns drags and rotate presses into m_heading and
 * preset presses into a zoom, both passed to the preview. BindSlots fills two maps together, one
 * from key to slot and one from element id to key, which FindSlot and FindKey read.
 */
#include "game/client/ui/items/preview/ModelPreviewPanel.h"

#include <cmath>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/entity/watched/WatchedValueReads.h"
#include "game/client/ui/items/preview/ModelPreviewElement.h"

namespace {

constexpr float kSamePreset = 0.0002f;

// Compares each component with an inclusive tolerance, so 0.5 and 0.5001 match while 0.5 and
// 0.5003 do not.
bool SamePreset(const Vec3& a, const Vec3& b)
{
    const double tolerance = static_cast<double>(kSamePreset);
    return std::fabs(static_cast<double>(a.x) - b.x) <= tolerance &&
           std::fabs(static_cast<double>(a.y) - b.y) <= tolerance &&
           std::fabs(static_cast<double>(a.z) - b.z) <= tolerance;
}

// Separates two kinds of null: named is false when the layout gives no id, and true when it gives
// one that no descendant has. UpdateChildren keeps the earlier pointer in the first case and
// overwrites it with null in the second.
UIElement* DescendantById(UIElement& root, PropertyID property, bool& named)
{
    std::uint32_t id = 0;
    named = root.GetEnumProperty(property, id);
    return named ? root.FindDescendant(id) : nullptr;
}

} // namespace

ModelPreviewPanel::~ModelPreviewPanel()
{
    if (m_preview != nullptr) m_preview->DropPreview();
}

void ModelPreviewPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    bool named = false;
    UIElement* found = DescendantById(*this, kPreviewId, named);
    if (named) {
        // A child of another class is treated as no preview, which is why later uses test
        // m_preview for null.
        m_preview = found != nullptr && found->IsA(ModelPreviewElement::kClassId) != nullptr
                        ? dynamic_cast<ModelPreviewElement*>(found)
                        : nullptr;
        bool tooltips = false;
        if (m_preview != nullptr && GetBoolProperty(kPreviewTooltips, tooltips) && tooltips)
            m_preview->SetFlags2(kF2Tooltip, true);
    }
    found = DescendantById(*this, kRotateLeftId, named);
    if (named) m_rotateLeft = found;
    found = DescendantById(*this, kRotateRightId, named);
    if (named) m_rotateRight = found;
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
    // The null test matters because m_preview may be null too, and a message without a target
    // would then count as over the view.
    const bool overView = source != nullptr && (source == m_preview || source == this);
    if (message.type == kDragMessage && overView) {
        // The first drag message only records the start. Later ones compute the heading from that
        // start and not from the previous message, so a pointer that returns to its starting x
        // gives back the starting heading.
        if (!m_dragging) {
            m_dragStartX = message.screenX;
            m_dragStartY = message.screenY;
            m_dragStartHeading = m_heading;
            m_dragging = true;
        } else {
            m_heading = static_cast<float>(message.screenX - m_dragStartX) * kDragDegreesPerPixel + m_dragStartHeading;
            if (m_preview != nullptr) m_preview->TurnTo(m_heading);
        }
    } else if (message.type == kDragEndMessage && overView) {
        m_dragging = false;
    } else if ((message.type == kPressMessages[0] || message.type == kPressMessages[1]) && source != nullptr) {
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
    // Messages handled above still go on to the base class.
    return UIElement_Type14::HandleMessage(message);
}

void ModelPreviewPanel::SetShownOnScreen(bool shown)
{
    // The panel keeps its own shown state so that its view is serviced while it shows.
    UIElement_Type14::SetShownOnScreen(shown);
    if (m_preview != nullptr) m_preview->SetVisible(shown);
}

// Finds the preset that matches the player's kind. The first record of that kind decides, even if
// its value cannot be read. A player without the kind property counts as kind 0, and every failure
// gives the zero vector.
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
        return Vec3();
    }
    return Vec3();
}

// Pressing a toggled button clears it alone; pressing any other sets it and clears the rest. The
// zoom follows the comparison with m_currentPreset, not the toggled state.
void ModelPreviewPanel::PressPreset(UIElement& button)
{
    bool toggled = false;
    if (button.GetBoolProperty(kToggled, toggled) && toggled)
        button.SetBoolProperty(kToggled, false);
    else
        for (UIElement* preset : m_presets)
            if (preset != nullptr) preset->SetBoolProperty(kToggled, preset == &button);
    Vec3 preset = LookUpPreset(button);
    // Repeating the current preset goes to the reference view instead. If (0.4, 0, 0.2) is current
    // and comes again, Zoom gets t = 1 and h = 0 and (1, 0, 0) becomes current, so a third press
    // applies 0.4 again.
    if (SamePreset(preset, m_currentPreset)) preset = Vec3(1.0f, 0.0f, 0.0f);
    if (m_preview != nullptr) m_preview->Zoom(preset.x, preset.z);
    m_currentPreset = preset;
}

bool ModelPreviewPanel::BindSlots(UIElement& container)
{
    // Both maps are emptied first, so a container without a list leaves no slot pointer from an
    // earlier binding.
    m_slotsByKey.clear();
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
        // A slot without a key property is filed under 0. Slots sharing a key replace one another
        // in m_slotsByKey, so the last is found, while each keeps its entry by element id.
        std::uint32_t key = 0;
        PropertyValue keyValue;
        if (slot->GetProperty(kSlotKey, keyValue)) keyValue.GetBitfield32(key);
        m_slotsByKey[key] = slot;
        m_keysByElementId[id] = key;
    }
    return true;
}

// The heading is stored even without a preview, so later rotate steps and new drags start from it.
void ModelPreviewPanel::SetHeading(float heading)
{
    m_heading = heading;
    if (m_preview != nullptr) m_preview->SetHeadingNow(heading);
}

void ModelPreviewPanel::Reset()
{
    if (m_preview != nullptr) {
        // ZoomTo does nothing without a previewed entity, but ResetView still returns the view to
        // its base placement. m_heading is left as it is.
        m_preview->ResetView();
        m_preview->ZoomTo(1.0f);
    }
    m_currentPreset = Vec3();
}

// The key must match as a whole: a slot filed under 3 is not found by 1 or 2.
UIElement* ModelPreviewPanel::FindSlot(std::uint32_t key) const
{
    auto it = m_slotsByKey.find(key);
    return it == m_slotsByKey.end() ? nullptr : it->second;
}

// 0 means either an unknown element or a slot whose key is 0.
std::uint32_t ModelPreviewPanel::FindKey(UIElementID element) const
{
    auto it = m_keysByElementId.find(element);
    return it == m_keysByElementId.end() ? 0 : it->second;
}
