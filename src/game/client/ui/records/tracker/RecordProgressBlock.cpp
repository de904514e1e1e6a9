/*
 * Turns a record's progress, as the tracker services report it, into the block's state, the
 * meter's value and rows of text. The numbers are set first, then the text list is emptied and
 * refilled from two lists of lines, and last the block is sized to its children, so the caller can
 * read its final height after Fill.
 */
#include "game/client/ui/records/tracker/RecordProgressBlock.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

#include "game/client/ui/records/tracker/RecordTrackerServices.h"

float RecordProgressFraction(float current, float minimum, float maximum)
{
    // The floor of 1 prevents a division by zero when both bounds are equal. With current 30,
    // minimum 10 and maximum 50 the result is 20 / 40 = 0.5; there is no upper limit, so current
    // 60 gives 1.25.
    const float range = std::max(maximum - minimum, 1.0f);
    current = std::max(current, 0.0f);
    return std::max(current - minimum, 0.0f) / range;
}

void RecordProgressBlock::Fill(DID record, RecordTrackerServices& services)
{
    if (!services.HasLocalPlayer()) return;
    float current = 0.0f, minimum = 0.0f, maximum = 0.0f;
    std::int32_t state = 0;
    if (!services.Progress(record, current, state, minimum, maximum)) {
        // A failed query may have written some of the values, so all four go back to zero.
        current = minimum = maximum = 0.0f;
        state = 0;
    }
    SetState(static_cast<StateID>(state));
    if (UIElement* meter = FindDescendant(kMeter)) meter->SetFloatProperty(kMeterValue, RecordProgressFraction(current, minimum, maximum));
    UIElement* found = FindDescendant(kTextList);
    auto* texts = found != nullptr ? static_cast<UIElement_ListBox*>(found->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    // Without a text list the block also keeps its size.
    if (texts == nullptr) return;
    texts->ClearItems();
    std::vector<StringInfo> first, second;
    if (services.ProgressTexts(record, first, second)) {
        const std::pair<const std::vector<StringInfo>*, PropertyID> lists[] = {{&first, kFirstTextTemplate},
                                                                               {&second, kSecondTextTemplate}};
        for (const auto& [lines, templateProperty] : lists) {
            std::uint32_t key = 0;
            if (!texts->GetEnumProperty(templateProperty, key)) continue;
            for (const StringInfo& line : *lines) {
                UIElement* item = texts->CreateItemFromTemplate(key, nullptr);
                // The same template would be used for the remaining lines, so this list is given
                // up; the other one is still tried.
                if (item == nullptr) break;
                // A template that is no text makes no line.
                auto* text = static_cast<UIElement_Text*>(item->IsA(UIElement_Text::kClassNumber));
                if (text == nullptr) {
                    texts->RemoveItem(item);
                    item->DestroyLater();
                    continue;
                }
                text->SetTextContent(line);
            }
        }
    }
    texts->SetScrollPosition(0, 0);
    SizeElementToChildren(this, true, true, false);
}
