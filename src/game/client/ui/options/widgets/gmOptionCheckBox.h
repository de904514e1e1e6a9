// The boolean option rows: the plain check box bound to a bool setting (optionally mirrored to
// a player property), the check box over the bits of an integer setting, and the two check
// boxes usable only with the Direct3D 10 or Direct3D 11 graphics core.
#pragma once

#include "game/client/ui/options/widgets/gmOptionValueWidget.h"

class gmOptionCheckBox : public gmOptionValueWidget<bool> {
public:
    static constexpr UIElementID kRootId = 0x100004ED, kCheckId = 0x100004EF, kLabelId = 0x100004EE;
    static constexpr PropertyID kCheckState = 1066;

    explicit gmOptionCheckBox(UIMessageHandlerBase* host);

    void UpdateTextsFromProperty() override;
    void UpdateDisplay() override;
    bool LoadDefaultFromProperty() override;
    gmOptionCheckBox* AsCheckBox() override { return this; }
    void SetEnabled(bool enabled) override;
    std::int32_t GetValue() const override { return m_current ? 1 : 0; }
    void SetValue(std::int32_t value) override;
    bool GetValueText(StringInfo& out) const override;
    bool Commit(bool byUser) override;
    bool ReadOption() const override;
    int HandleMessage(UIMessage& message) override;
    void OnRenderOptionChanged(const RefString& name) override;
    void RecvNotice_LoginFinished() override;

    bool BindToPreference(const RefString& name, PropertyID mirror = 0);
    // Copies the preference's value into the mirrored player property.
    void MirrorToProperty();

protected:
    PropertyID LabelTextProperty() const override { return kCheckLabelText; }
    PropertyID TooltipTextProperty() const override { return kCheckTooltipText; }

    PropertyID m_mirror = 0;
    UIElement* m_check = nullptr;
};

// Checked when every bit of the mask is set in an integer setting.
class gmOptionFlagCheckBox final : public gmOptionCheckBox {
public:
    using gmOptionCheckBox::gmOptionCheckBox;
    void SetMask(std::uint32_t mask) { m_mask = mask; }
    std::uint32_t GetMask() const { return m_mask; }
    bool ReadOption() const override;
    bool Commit(bool byUser) override;
    bool LoadDefaultFromProperty() override;

protected:
    bool MatchesChangeNotice(PropertyID property, const RefString& name, std::int32_t value) const override;

private:
    // The integer setting, 0 when missing.
    std::int32_t ReadWord() const;

    std::uint32_t m_mask = 0;
};

// A check box that follows "Render.GraphicsCore": enabled for the choices it accepts.
class gmOptionCoreCheckBox : public gmOptionCheckBox {
public:
    gmOptionCoreCheckBox(UIMessageHandlerBase* host, bool acceptD3D10);
    void OnRenderOptionChanged(const RefString& name) override;

private:
    bool m_acceptD3D10;
};

class gmOptionD3D10CheckBox final : public gmOptionCoreCheckBox {
public:
    explicit gmOptionD3D10CheckBox(UIMessageHandlerBase* host) : gmOptionCoreCheckBox(host, true) {}
};

class gmOptionD3D11CheckBox final : public gmOptionCoreCheckBox {
public:
    explicit gmOptionD3D11CheckBox(UIMessageHandlerBase* host) : gmOptionCoreCheckBox(host, false) {}
};

// "Render.GraphicsCore"'s choice (0 D3D9, 1 D3D10, 2 D3D11, 3 OpenGL); -1 when it cannot be read.
std::int32_t ReadGraphicsCoreChoice();
