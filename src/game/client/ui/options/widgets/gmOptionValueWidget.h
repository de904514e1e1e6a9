// The value model the check boxes, drop-downs and sliders share: a default, the value the
// setting had when the page last loaded it (committed) and the value the control shows
// (current), the binding to an option name or a player property (each refuses the other), and
// the render-option observer through which quality presets and other widgets reach the row.
//
// Loading marks the widget initialised, so a change the user makes right after the page opens
// is written; a commit the setting refuses puts the control back on the committed value.
#pragma once

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/ui/uipreference/UIPreference.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/gmOptionWidget.h"

template <class T> class gmOptionValueWidget : public gmOptionWidget, public RenderOptionListener {
public:
    explicit gmOptionValueWidget(UIMessageHandlerBase* host) : gmOptionWidget(host) {}
    ~gmOptionValueWidget() override { StopObserving(); }

    // Writes current to the setting; false when nothing was written.
    virtual bool Commit(bool byUser) = 0;
    virtual T ReadOption() const = 0;

    bool IsModified() const override { return !(m_current == m_committed); }
    bool IsDefault() const override { return m_current == m_default; }
    bool Revert() override
    {
        m_current = m_committed;
        Commit(false);
        UpdateDisplay();
        return true;
    }
    bool ResetToDefault() override
    {
        m_current = m_default;
        Commit(false);
        UpdateDisplay();
        return true;
    }
    bool LoadFromOption() override
    {
        m_committed = m_current = ReadOption();
        m_initialised = true;
        // The window loads its rows as it opens: each shows the value it now holds.
        UpdateDisplay();
        return true;
    }
    void RefreshFromSetting() override
    {
        const T value = ReadOption();
        if (value == m_current && m_initialised) return;
        m_current = value;
        m_initialised = true;
        UpdateDisplay();
    }
    bool IsBoundToProperty() const override { return m_property != 0; }
    const RefString& GetOptionName() const override { return m_name; }
    PropertyID GetBoundProperty() const override { return m_property; }
    void RecvNotice_100000B8(Entity*) override { RefreshFromSetting(); }

    virtual void SetDefault(T value) { m_default = value; }
    // The control's value, shown at the next display update (the scale stepper sets it so).
    void SetCurrent(T value) { m_current = value; }
    const T& GetDefault() const { return m_default; }
    const T& GetCommitted() const { return m_committed; }
    const T& GetCurrent() const { return m_current; }
    bool IsInitialised() const { return m_initialised; }

    // The player binding; refused while an option name is bound.
    virtual bool BindToPlayerProperty(PropertyID id)
    {
        if (!m_name.IsEmpty()) return false;
        m_property = id;
        StringInfo label, tooltip;
        if (OptionsServices::Get().GetPropertyTexts(id, LabelTextProperty(), TooltipTextProperty(), label, tooltip)) {
            SetLabel(label);
            SetTooltip(tooltip);
            LoadDefaultFromProperty();
        }
        return true;
    }

protected:
    virtual PropertyID LabelTextProperty() const { return kLabelText; }
    virtual PropertyID TooltipTextProperty() const { return kTooltipText; }

    // The preference binding's shared steps: the name, the observer and the registered texts.
    bool BindName(const RefString& name)
    {
        if (m_property != 0) return false;
        m_name = name;
        StartObserving();
        std::uint32_t table = 0, label = 0, help = 0;
        if (GetUIPreferenceInfo(name, table, label, help)) {
            SetLabelToken(label, table);
            SetTooltipToken(help, table);
        }
        return true;
    }
    void StartObserving()
    {
        if (m_observing) return;
        m_observing = AddRenderOptionListener(this);
    }
    void StopObserving()
    {
        if (!m_observing) return;
        RemoveRenderOptionListener(this);
        m_observing = false;
    }
    // A change from the control: written at once; a refused write puts the control back.
    void CommitFromControl(T value)
    {
        m_current = value;
        if (Commit(true)) return;
        m_current = m_committed;
        UpdateDisplay();
    }

    T m_default{};
    T m_committed{};
    T m_current{};
    RefString m_name;
    PropertyID m_property = 0;
    bool m_initialised = false;
    bool m_observing = false;
};
