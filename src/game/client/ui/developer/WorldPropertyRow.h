// WorldPropertyRow (0x1000019E): one line of the world-property editor, bound to one
// world-property descriptor. It shows the property's display name and current value, marks a
// value that differs from the default, carries a help tooltip and listens for changes of the
// property. A new value is never written locally: the row asks the server to set it and shows
// the change when the world property itself changes. A read-only descriptor keeps its flag: the
// row then says so in its tooltip, tells the edit button, and neither prompts nor sends. The
// typed rows say how a value reads and is typed. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldPropertyRow : public UIElement_Type14, public PropertyObserver, public ECM_Session, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x1000019E;
    // The row's own properties: the descriptor it shows, and its category once loaded.
    static constexpr PropertyID kDescriptor = 0x10003971, kCategory = 0x10003970;
    // The descriptor's fields.
    static constexpr PropertyID kDescCategory = 0x10003940, kDescProperty = 0x10003941, kDescName = 0x10003942;
    static constexpr PropertyID kDescHelp = 0x10003948, kDescReadOnly = 0x10003A83;
    static constexpr UIElementID kNameLabel = 0x1000239A, kValueLabel = 0x1000239B, kEditButton = 0x100024E7;
    static constexpr PropertyID kEditReadOnly = 897;
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr StateID kDefaultState = 0, kChangedState = 0x10000098;
    static constexpr std::uint32_t kPromptKind = 4;

    WorldPropertyRow(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~WorldPropertyRow() override;

    UIElement* IsA(std::uint32_t id) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;

    virtual void ApplyReadOnlyState();
    virtual void FitToContent() {}
    virtual void LoadDescriptor();
    virtual void Refresh();
    virtual RefWString GetValueText() const = 0;
    // A prompt answer: sent when it reads as a value of the property's type.
    virtual void ApplyValueText(const RefWString& text) = 0;

    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }
    void RecvNotice_LoginFinished() override { ApplyReadOnlyState(); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    // The closed prompt's answer (the dialog's result properties).
    void OnPromptClosed(std::uint32_t request, const PropertyCollection& reply);

    RefWString GetDisplayName() const { return m_name; }
    PropertyID GetWorldPropertyID() const { return m_property; }
    bool IsReadOnly() const { return m_readOnly; }
    std::uint32_t GetPendingRequest() const { return m_request; }
    DataID GetDescriptor() const;

protected:
    // The world property's current value (unbound when it cannot be read).
    PropertyValue CurrentValue() const;
    // A fresh value of the property: its default.
    PropertyValue DefaultValue() const { return PropertyValue(m_property); }
    // Opens the text prompt of the typed rows; the article names the value type.
    void OpenPrompt(const char16_t* typeWord);
    // Hands the value to the server with the descriptor; never while read-only.
    void Send(const PropertyValue& value);
    // Logs that a typed answer was no value of the type, so the developer learns why nothing changed.
    void ReportRefusedAnswer(const char16_t* typeWord) const;
    // The click a typed row reacts to.
    static bool IsEditClick(const UIMessage& message);

private:
    void BuildTooltip(const RefWString& internalName, const RefWString& help);

    PropertyID m_property = 0;
    std::uint32_t m_request = 0;
    bool m_readOnly = true;
    RefWString m_name;
};
