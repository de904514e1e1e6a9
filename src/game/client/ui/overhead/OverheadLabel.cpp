/*
 * Ties labels to UI elements, keeps a ring of recent head points per label, and lays out
 * nameplates. The ring feeds the placement code, which pushes a point and then reads the mean. For
 * a nameplate, AttachElements has to run first, because Layout, SetName and the vitals calls work
 * on the pointers it finds and do nothing useful without them.
 */
#include "game/client/ui/overhead/OverheadLabel.h"

#include <algorithm>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalBar.h"

namespace {

constexpr std::uint32_t kTextClass = 16;

} // namespace

void OverheadLabel::SetVisualState(std::uint32_t state)
{
    if (element != nullptr) element->SetState(state);
}

bool OverheadLabel::AttachElement(UIElement* newElement)
{
    if (newElement == nullptr) return false;
    element = newElement;
    // Taken once at attach time, so later changes to the element's draw order do not alter the
    // base.
    baseDrawOrder = newElement->GetDrawOrder();
    return true;
}

void OverheadLabel::PushHistory(const Vec3& point)
{
    // Popping first frees a slot; otherwise AppendHistory would refuse the new point.
    if (historyCount == kHistorySize) PopHistory();
    AppendHistory(point);
}

void OverheadLabel::AppendHistory(const Vec3& point)
{
    if (historyCount == kHistorySize) return;
    history[historyWrite] = point;
    // Slot 29 wraps to 0. When full, read and write indices are equal just as when empty, so only
    // historyCount tells the two apart.
    historyWrite = (historyWrite + 1) % kHistorySize;
    ++historyCount;
}

bool OverheadLabel::PopHistory()
{
    if (historyCount == 0) return false;
    history[historyRead] = Vec3{};
    historyRead = (historyRead + 1) % kHistorySize;
    --historyCount;
    return true;
}

void OverheadLabel::ClearHistory()
{
    history.fill(Vec3{});
    // The ring may restart at any slot; emptiness needs equal indices and a zero count, not index
    // 0.
    historyRead = historyWrite;
    historyCount = 0;
}

Vec3 OverheadLabel::HistoryMean() const
{
    Vec3 sum;
    for (std::uint32_t i = 0, at = historyRead; i < historyCount; ++i, at = (at + 1) % kHistorySize)
        sum = sum + history[at];
    return historyCount == 0 ? sum : sum / static_cast<float>(historyCount);
}

void NameplateLabel::SetVisualState(std::uint32_t state)
{
    if (nameText != nullptr) nameText->SetState(state);
    if (titleText != nullptr) titleText->SetState(state);
}

bool NameplateLabel::AttachElements(UIElement* root)
{
    if (!AttachElement(root)) return false;
    UIElement* name = root->FindDescendant(kNameId);
    UIElement* title = root->FindDescendant(kTitleId);
    // A descendant with the right id but another class counts as missing. The root stays attached
    // even when the result is false.
    nameText = name != nullptr ? name->IsA(kTextClass) : nullptr;
    titleText = title != nullptr ? title->IsA(kTextClass) : nullptr;
    UIElement* shown = root->FindDescendant(kVitalsId);
    vitals = shown != nullptr ? shown->IsA(EntityVitalsElement::kClassId) : nullptr;
    return nameText != nullptr && titleText != nullptr;
}

// Example: name 80x16, title 120x12, visible vitals 100x10. Width is 120, the name sits at (20,
// 0), the title at (0, 16), the vitals at (10, 28), and the root becomes 120x38.
bool NameplateLabel::Layout()
{
    if (element == nullptr || nameText == nullptr || titleText == nullptr) return false;
    const bool vitalsShown = vitals != nullptr && vitals->IsVisible();
    std::int32_t width = std::max({nameText->GetWidth(), titleText->GetWidth(), vitalsShown ? vitals->GetWidth() : 0});
    // With every part zero wide, the root keeps its width instead of collapsing.
    if (width == 0) width = element->GetWidth();
    const auto place = [](UIElement* part, std::int32_t x, std::int32_t y) {
        const IntRect& at = part->GetLayoutRect();
        if (at.left != x || at.top != y) part->SetPosition(x, y);
    };
    place(nameText, (width - nameText->GetWidth()) / 2, 0);
    place(titleText, (width - titleText->GetWidth()) / 2, nameText->GetHeight());
    std::int32_t height = nameText->GetHeight() + titleText->GetHeight();
    if (vitalsShown) {
        place(vitals, (width - vitals->GetWidth()) / 2, height);
        height += vitals->GetHeight();
    }
    if (element->GetWidth() != width || element->GetHeight() != height) element->SetSize(width, height);
    return true;
}

bool NameplateLabel::SetName(const std::u16string& text)
{
    if (nameText == nullptr) return false;
    auto* name = static_cast<UIElement_Text*>(nameText->IsA(kTextClass));
    if (name == nullptr) return false;
    name->SetLiteralText(RefWString(text.c_str()));
    // New text can change the name's size, so the column is centred again.
    Layout();
    return true;
}

void NameplateLabel::UpdateVitals(InstanceID id, std::uint32_t state, bool flagged)
{
    // The indicator is updated before the id is checked, so it takes the state even when the
    // vitals are cleared.
    if (element != nullptr)
        if (UIElement* indicator = element->FindDescendant(kVitalsIndicatorId); indicator != nullptr && indicator->GetState() != state)
            indicator->SetState(state);
    auto* shown = dynamic_cast<EntityVitalsElement*>(vitals);
    if (shown == nullptr) return;
    if (id == kInvalidEntityInstanceID) {
        shown->ClearEntity();
        return;
    }
    // An unflagged state leaves the bars at their present values.
    if (!flagged) return;
    for (std::uint32_t kind : {1u, 2u}) {
        ScriptEntityPoint full = MakeVitalRecord(kind, 100.0f, 100.0f);
        full.id = id;
        shown->UpdateVital(full);
    }
}

void NameplateLabel::BindVitals(InstanceID id)
{
    if (auto* shown = dynamic_cast<EntityVitalsElement*>(vitals)) shown->SetEntity(id, 0);
}
