/*
 * Fills a drop-down palette from the layout's colours and keeps the swatch, the popup and the
 * selected item in step. UpdateChildren finds the children and builds the items, each carrying its
 * own colour as a property. HandleMessage opens and closes the popup and passes a selection change
 * to ApplyPickedColor, which reads the colour back from the item. If the layout names a player
 * property but no player exists yet, the picker subscribes to the login notice, and
 * OnSessionNotice then selects the nearest palette colour.
 */
#include "game/client/ui/blocks/entity/pickers/ColorSwatchPicker.h"

#include <cfloat>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"

namespace {

bool ColorOf(const UIElement* element, PropertyID id, Color& out)
{
    return element != nullptr && element->GetVector4Property(id, out);
}

// Id 0 stands for no player property. The result is also false without a player, or when the value
// found cannot be read as a four-part vector.
bool PlayerColor(PropertyID id, Color& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    return player != nullptr && id != 0 && EntityProperties::InqWithClassFallback(player, id, value) &&
           value.GetVector4(out);
}

} // namespace

ColorSwatchPicker::~ColorSwatchPicker()
{
    DetachAll();
}

void ColorSwatchPicker::ShowColor(const Color& colour)
{
    if (m_swatch != nullptr) m_swatch->SetBackgroundColor(colour, kPickedBlend);
}

void ColorSwatchPicker::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_button = FindDescendant(kButton);
    // Each missing child ends the set-up here, and the pointers found so far stay set. The other
    // methods therefore test the members they use for null.
    if (m_button == nullptr) return;
    m_swatch = FindDescendant(kSwatch);
    if (m_swatch == nullptr) return;
    Color current;
    PropertyValue initial(kInitialColor);
    initial.GetVector4(current);
    if (GetVector4Property(kInitialColor, current)) ShowColor(current);
    m_popup = FindDescendant(kPopup);
    if (m_popup == nullptr) return;
    UIElement* list = FindDescendant(kPalette);
    m_palette = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    if (m_palette == nullptr) return;
    std::uint32_t property = 0;
    if (GetEnumProperty(kPlayerProperty, property)) {
        m_playerProperty = property;
        if (GetLocalPlayerEntity() != nullptr) {
            Color stored;
            if (PlayerColor(m_playerProperty, stored)) {
                current = stored;
                ShowColor(current);
            }
        } else {
            // Only this branch subscribes, so OnSessionNotice has work to do only when the player
            // was missing while the palette was built.
            ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        }
    }
    PropertyValue palette;
    std::uint32_t count = 0;
    bool matched = false;
    if (GetProperty(kPaletteColors, palette) && palette.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            Color colour;
            // Array entries that are not colours are skipped and get no item, so item indexes can
            // differ from array indexes.
            if (!palette.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Color || !entry.GetVector4(colour))
                continue;
            UIElement* item = m_palette->CreateItemFromTemplateAt(0, nullptr);
            if (item == nullptr) continue;
            // Quiet: building the palette shows the stored colour and writes nothing back.
            if (!matched && colour.ApproxEquals(current)) {
                m_palette->SetCurrentItem(item, false);
                matched = true;
            }
            item->SetBackgroundColor(colour, kItemBlend);
            // ApplyPickedColor and OnSessionNotice read this property, not the drawn background,
            // so an item without it cannot be picked or matched.
            item->SetVector4Property(kItemColor, colour);
        }
    if (!matched) {
        m_palette->SelectIndex(0, false);
        Color first;
        // An empty palette has no current item. ColorOf then returns false and the swatch keeps
        // the colour it already shows.
        if (ColorOf(m_palette->GetCurrentItem(), kItemColor, first)) ShowColor(first);
    }
    m_popup->SetVisible(false);
    m_button->SetState(kClosedState);
}

int ColorSwatchPicker::HandleMessage(UIMessage& message)
{
    if (message.type == kActivate && m_button != nullptr && message.target == m_button && m_popup != nullptr) {
        const bool wasOpen = m_popup->IsVisible();
        m_popup->SetVisible(!wasOpen);
        // No return follows, so the button's activation still reaches the base class, unlike a
        // selection change, which stops here.
        m_button->SetState(wasOpen ? kClosedState : kOpenState);
    } else if (message.type == kSelectionChanged && m_palette != nullptr && message.target == m_palette) {
        ApplyPickedColor();
        return kUIHandledStop;
    }
    return UIElement_Type14::HandleMessage(message);
}

void ColorSwatchPicker::ApplyPickedColor()
{
    if (m_palette == nullptr) return;
    Color colour;
    if (!ColorOf(m_palette->GetCurrentItem(), kItemColor, colour)) return;
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_playerProperty != 0 && player != nullptr) {
        PropertyValue request(m_playerProperty);
        // The change is requested only if the property accepts a four-part vector. The callback
        // and the swatch get the colour either way.
        if (request.SetVector4(colour)) RequestEntityPropertyChange(player, request);
    }
    if (m_callback != nullptr) m_callback->OnColorPicked(colour.r, colour.g, colour.b, colour.a);
    ShowColor(colour);
    if (m_popup != nullptr) m_popup->SetVisible(false);
    if (m_button != nullptr) m_button->SetState(kClosedState);
}

void ColorSwatchPicker::OnSessionNotice()
{
    // The subscription stays in place while there is still no player, so a later notice tries
    // again. Once the player exists it is dropped and the selection is made at most once.
    if (GetLocalPlayerEntity() == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    Color stored;
    if (m_palette == nullptr || !PlayerColor(m_playerProperty, stored)) return;
    float best = FLT_MAX;
    std::int32_t bestIndex = -1;
    Color bestColour;
    for (std::int32_t i = 0; i < m_palette->GetItemCount(); ++i) {
        Color colour;
        if (!ColorOf(m_palette->GetItem(i), kItemColor, colour)) continue;
        const float dr = colour.r - stored.r, dg = colour.g - stored.g, db = colour.b - stored.b;
        // Squared distance orders the items just as the true distance would, and alpha does not
        // count. For a stored (0.5, 0.5, 0.5), an item (0.4, 0.5, 0.5) gives 0.01 and beats (0.5,
        // 0.8, 0.5) with 0.09. On a tie the earlier item stays.
        const float distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            bestIndex = i;
            bestColour = colour;
        }
    }
    if (bestIndex < 0) return;
    // Quiet, like the build: the nearest palette colour shows, the stored one stays.
    m_palette->SelectIndex(bestIndex, false);
    ShowColor(bestColour);
}
