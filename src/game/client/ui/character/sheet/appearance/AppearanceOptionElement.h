// AppearanceOptionElement: the common part of the character-creation controls that edit one
// appearance property of the character being made. An option is configured from an option record
// (a collection given by the creation screen), keeps the edited value bound to the property it
// edits, and tells its parent of every accepted change with UI message 0x10000008 naming itself.
// A lock toggle keeps an option out of randomisation; clicks still change it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class PropertyCollection;
class UIElement_Text;
class WorldEntity;

class AppearanceOptionElement : public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x1000019D;
    static constexpr std::uint32_t kChangedMessage = 0x10000008;
    static constexpr UIElementID kLockToggle = 0x10000BFE, kRecordView = 0x1000012E;
    static constexpr std::uint32_t kRecordViewClass = 0x10000063, kToggleClass = 9;
    static constexpr StateID kLockedState = 7, kUnlockedState = 11;
    static constexpr std::uint32_t kOwnGroup = 0x10000048;
    // Option record keys.
    static constexpr PropertyID kEditedProperty = 0x100004B2, kLabelKey = 0x100004B3;

    AppearanceOptionElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~AppearanceOptionElement() override;

    UIElement* IsA(std::uint32_t id) override;

    virtual int Reserved() { return 0; }
    // A copy of the edited value; false while it is bound to no property.
    virtual bool GetValue(PropertyValue& out);
    virtual void Randomise() {}
    virtual StringInfo GetLabel() { return m_labelText; }

    // Stores the record on the element, then configures the option from it and the entity. (The
    // framework's own Initialize stays reachable beside it.)
    using UIElement::Initialize;
    virtual void Initialize(const PropertyValue& record, WorldEntity* entity) = 0;

    void SetLocked(bool locked);
    bool IsLocked() const;
    void ShowRecordId(std::uint32_t id);

    const PropertyValue& EditedValue() const { return m_value; }
    UIElement_Text* GetLabelElement() const { return m_label; }

protected:
    // The record's collection once stored on the element; null when the value holds none.
    static const PropertyCollection* RecordFields(const PropertyValue& record);
    bool StoreRecord(const PropertyValue& record);
    // Binds the edited value to the record's property (cleared); false when the record names none.
    bool BindEditedValue(const PropertyCollection& fields);
    // Reads the label text from the record and shows it in the child.
    void SetLabel(const PropertyCollection& fields, UIElementID child);
    void ReportChange();
    // Adds the option group to the element's own.
    bool DescribeOptionProperties(PropertyCollection& out);

    PropertyValue m_value;

private:
    UIElement_Text* m_label = nullptr;
    StringInfo m_labelText;
};

// The entity's value of a property; false when it has none (or there is no entity).
bool InqOptionEntityValue(WorldEntity* entity, PropertyID id, PropertyValue& out);
// The shared value label of the stepping options: token 0x0E5568D5 of table 0x10000065 with its
// number.
void ShowStepNumber(UIElement& option, UIElementID label, std::int32_t number);
