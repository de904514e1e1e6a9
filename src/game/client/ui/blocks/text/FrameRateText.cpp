/*
 * Shows the frame rate meter's reading in a text child, driven by a frame update request. Changes
 * of visibility take or drop that request, and OnUpdateRequest limits how often Update runs.
 */
#include "game/client/ui/blocks/text/FrameRateText.h"

#include "core/time/Clock.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/gametime/FrameRateMeter.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "platform/crt/Format.h"

FrameRateText::~FrameRateText()
{
    HoldUpdateRequest(false);
}

void FrameRateText::HoldUpdateRequest(bool hold)
{
    // Keeps adds and removes paired, as SetVisible and UpdateChildren may report the same state
    // repeatedly.
    if (hold == m_requested) return;
    m_requested = hold;
    if (hold)
        AddUpdateRequest(kFrameUpdate);
    else
        RemoveUpdateRequest(kFrameUpdate);
}

void FrameRateText::SetVisible(bool visible)
{
    UIElement_Type14::SetVisible(visible);
    HoldUpdateRequest(IsVisible());
}

void FrameRateText::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    HoldUpdateRequest(IsVisible());
}

void FrameRateText::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Type14::OnUpdateRequest(kind, argument);
    // The request follows IsVisible, so the on-screen test is made again for each update.
    if (kind != kFrameUpdate || !IsVisibleOnScreen()) return;
    const double now = Clock::ReadyFrameTime();
    // After a refresh at 5.00, an update at 5.08 is skipped and one at 5.11 refreshes.
    if (now - m_lastUpdate <= kMinimumInterval) return;
    Update();
    m_lastUpdate = now;
}

UIElement_Text* FrameRateText::FindLabel()
{
    std::uint32_t childId = 0;
    return GetEnumProperty(kTextChild, childId) ? AsTextElement(FindChildElementOfType16(this, childId)) : nullptr;
}

bool FrameRateText::Update()
{
    StringInfo text;
    UIElement_Text* child = GetStringInfoProperty(kTextTemplate, text) ? FindLabel() : nullptr;
    if (child == nullptr) return false;
    const float rate = FrameRateMeter::Instance().GetRate(1.0, 2);
    // One decimal is kept: 59.94 is shown as 59.9.
    text.SetStringVariable(kRateVariable, RefWString(platform::MsFormatToWString(u"%0.1f", static_cast<double>(rate)).c_str()));
    child->SetTextContent(text);
    ++m_updates;
    return true;
}
