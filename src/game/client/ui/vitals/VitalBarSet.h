// The vital displays of one panel: built from layout element ids, kept in the order they were
// added, each vital record routed to the first display that takes its kind, all deleted with
// the set. Adding hands the display to the set: one that cannot be stored is deleted, never
// left with the caller. Property bars are also found by the DataID of their definition.
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/ui/vitals/PropertyVitalBar.h"
#include "game/client/ui/vitals/SplitVitalBar.h"
#include "game/client/ui/vitals/VitalBar.h"

class VitalBarSet {
public:
    VitalBarSet() = default;
    ~VitalBarSet();
    VitalBarSet(const VitalBarSet&) = delete;
    VitalBarSet& operator=(const VitalBarSet&) = delete;

    // False for a null display.
    bool Add(std::unique_ptr<VitalDisplay> display);
    // The bar over the container's descendants of the ids (a main bar and temporary bar of class
    // 17, a text of class 16); null without a main bar of the right class. Not added.
    std::unique_ptr<VitalBar> CreateBar(std::uint32_t kind, UIElement* container, UIElementID mainBarId,
                                        UIElementID temporaryBarId, UIElementID textId);
    bool AddBar(std::uint32_t kind, UIElement* container, UIElementID mainBarId, UIElementID temporaryBarId,
                UIElementID textId);
    // Both bars go to the set: with either missing nothing is built, the other is deleted and
    // the result is false.
    bool AddSplitBar(std::unique_ptr<VitalBar> first, std::unique_ptr<VitalBar> second, UIElementID textId,
                     UIElement* container);
    // valueProperty receives the definition's value property; untouched when nothing is built.
    bool AddPropertyBar(UIElement* container, InstanceID entity, UIElementID mainBarId, UIElementID textId,
                        DID definition, std::uint32_t& valueProperty);

    VitalDisplay* FindByKind(std::uint32_t kind) const;
    // Records of a kind no display takes are dropped.
    void Dispatch(const ScriptEntityPoint& record) const;
    PropertyVitalBar* FindPropertyBar(DID definition) const;
    void ResetAll();
    void SuppressAllText(bool suppressed);
    void DeleteAll();

    std::size_t Count() const { return m_displays.size(); }
    VitalDisplay* At(std::size_t index) const { return m_displays[index].get(); }

private:
    std::vector<std::unique_ptr<VitalDisplay>> m_displays;
    std::unordered_map<DID, PropertyVitalBar*> m_propertyBars;
};
