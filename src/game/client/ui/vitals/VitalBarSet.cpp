/*
 * Builds displays over the elements of a layout container and owns them in m_displays. CreateBar
 * and AddPropertyBar look their elements up by id and class and give up without a main bar; Add is
 * the one place that stores a display. Dispatch then asks the stored displays in order which of
 * them takes a record's kind. m_propertyBars holds plain pointers to some of the same displays, so
 * the two containers must be emptied together.
 */
#include "game/client/ui/vitals/VitalBarSet.h"

#include <new>

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"

namespace {

// An id of 0 stands for no element, so optional parts are left out by passing 0. An element of
// another class gives null too, which is what makes the cast in FindText valid.
UIElement* FindOfClass(UIElement* container, UIElementID id, std::uint32_t classNumber)
{
    if (container == nullptr || id == 0) return nullptr;
    UIElement* found = container->FindDescendant(id);
    return found != nullptr ? found->IsA(classNumber) : nullptr;
}

UIElement_Text* FindText(UIElement* container, UIElementID id)
{
    return static_cast<UIElement_Text*>(FindOfClass(container, id, UIElement_Text::kClassNumber));
}

} // namespace

VitalBarSet::~VitalBarSet()
{
    DeleteAll();
}

bool VitalBarSet::Add(std::unique_ptr<VitalDisplay> display)
{
    if (display == nullptr) return false;
    try {
        m_displays.push_back(std::move(display));
    } catch (const std::bad_alloc&) {
        // The display dies here with its unique_ptr: nothing stays subscribed for nobody.
        return false;
    }
    return true;
}

std::unique_ptr<VitalBar> VitalBarSet::CreateBar(std::uint32_t kind, UIElement* container, UIElementID mainBarId,
                                                 UIElementID temporaryBarId, UIElementID textId)
{
    UIElement* mainBar = FindOfClass(container, mainBarId, UIElement_Meter::kClassNumber);
    if (mainBar == nullptr) return nullptr;
    UIElement* temporaryBar = FindOfClass(container, temporaryBarId, UIElement_Meter::kClassNumber);
    return std::make_unique<VitalBar>(kind, mainBar, temporaryBar, FindText(container, textId));
}

bool VitalBarSet::AddBar(std::uint32_t kind, UIElement* container, UIElementID mainBarId, UIElementID temporaryBarId,
                         UIElementID textId)
{
    std::unique_ptr<VitalBar> bar = CreateBar(kind, container, mainBarId, temporaryBarId, textId);
    return bar != nullptr && Add(std::move(bar));
}

bool VitalBarSet::AddSplitBar(std::unique_ptr<VitalBar> first, std::unique_ptr<VitalBar> second, UIElementID textId,
                              UIElement* container)
{
    if (first == nullptr || second == nullptr) return false;
    return Add(std::make_unique<SplitVitalBar>(std::move(first), std::move(second), textId, container));
}

bool VitalBarSet::AddPropertyBar(UIElement* container, InstanceID entity, UIElementID mainBarId, UIElementID textId,
                                 DID definition, std::uint32_t& valueProperty)
{
    UIElement* mainBar = FindOfClass(container, mainBarId, UIElement_Meter::kClassNumber);
    if (mainBar == nullptr) return false;
    auto bar = std::make_unique<PropertyVitalBar>(container, entity, mainBar, FindText(container, textId), definition);
    // Taken before the move, which leaves bar null. The value property is read before Add, because
    // a failed Add deletes the display and raw would dangle.
    PropertyVitalBar* raw = bar.get();
    valueProperty = raw->ValueProperty();
    if (!Add(std::move(bar))) return false;
    // A second bar for the same definition replaces the first here, while both stay in m_displays.
    m_propertyBars[definition] = raw;
    return true;
}

// Of two displays that take the same kind, only the one added first is found, so only it receives
// records.
VitalDisplay* VitalBarSet::FindByKind(std::uint32_t kind) const
{
    for (const auto& display : m_displays)
        if (display->IsKind(kind)) return display.get();
    return nullptr;
}

void VitalBarSet::Dispatch(const ScriptEntityPoint& record) const
{
    if (VitalDisplay* display = FindByKind(record.last)) display->SetValues(record);
}

PropertyVitalBar* VitalBarSet::FindPropertyBar(DID definition) const
{
    const auto it = m_propertyBars.find(definition);
    return it != m_propertyBars.end() ? it->second : nullptr;
}

void VitalBarSet::ResetAll()
{
    for (const auto& display : m_displays) display->Reset();
}

// The set keeps no copy of the flag, so a display added later is not told of it.
void VitalBarSet::SuppressAllText(bool suppressed)
{
    for (const auto& display : m_displays) display->SetTextSuppressed(suppressed);
}

// The loop deletes in the order of adding. The pointers in m_propertyBars dangle from then until
// they are cleared, so nothing may look up a property bar in between.
void VitalBarSet::DeleteAll()
{
    for (auto& display : m_displays) display.reset();
    m_displays.clear();
    m_propertyBars.clear();
}
