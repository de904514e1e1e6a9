// The option rows that pick one value from a list: each item carries a 32-bit value (property
// 0x1000023E on the menu item). The widget keeps its own copy of the items (text and value) in
// menu order, so the value model works the same with and without the menu element. Members:
// the shadow-map list usable with Direct3D 10 or 11, the texture detail list with its warning
// and the connection speed list that writes kilobits per second.
#pragma once

#include <string>
#include <vector>

#include "core/string/RefWString.h"
#include "game/client/ui/options/widgets/gmOptionValueWidget.h"

class UIElement_Menu;

class gmOptionDropDown : public gmOptionValueWidget<std::int32_t> {
public:
    static constexpr UIElementID kPlainRowId = 0x100004F7, kMenuId = 0x100004F9, kLabelId = 0x100004F8;
    static constexpr UIElementID kCustomTextId = 0x10000CCD;
    static constexpr PropertyID kItemValue = 0x1000023E;
    static constexpr std::uint32_t kCustomTable = 9;

    struct Item {
        StringInfo text;
        std::int32_t value = 0;
        std::u16string folded; // the rendered text in lower case, for the sorted insertions
    };

    gmOptionDropDown(UIMessageHandlerBase* host, UIElementID rootId = kPlainRowId);

    void UpdateDisplay() override;
    bool LoadDefaultFromProperty() override;
    gmOptionDropDown* AsDropDown() override { return this; }
    void SetEnabled(bool enabled) override;
    std::int32_t GetValue() const override { return m_current; }
    void SetValue(std::int32_t value) override;
    bool GetValueText(StringInfo& out) const override;
    bool Commit(bool byUser) override;
    std::int32_t ReadOption() const override;
    int HandleMessage(UIMessage& message) override;
    void OnRenderOptionChanged(const RefString& name) override;

    // Items from the preference's tokens over the console variable's value names.
    virtual bool BindToPreference(const RefString& name);
    // Items from the given names (or the variable's value names) over its enumeration values.
    virtual bool BindToPreferenceNames(const RefString& name, const std::vector<RefWString>* names);
    void AddItems(const std::vector<StringInfo>& texts, const std::vector<std::int32_t>& values);
    // A zero token takes the literal name of its index; a zero token without a name drops the
    // entry with its value, so the later items keep their own values.
    void AddItemsFromTokens(const std::vector<RefString>& names, const std::vector<std::uint32_t>& tokens,
                            const std::vector<std::int32_t>& values, std::uint32_t table);
    void AddItemsWide(const std::vector<RefWString>& names, const std::vector<std::int32_t>& values);
    // Names in the ANSI code page.
    void AddItemsFromNames(const std::vector<RefString>& names, const std::vector<std::int32_t>& values);
    // Inserted where the texts stay in case-insensitive order; an equal text inserts nothing.
    bool InsertItemSorted(const StringInfo& text, std::int32_t value);
    void ClearItems();
    void AllowCustomLabel() { m_allowCustomLabel = true; }

    const std::vector<Item>& GetItems() const { return m_items; }
    // The item the list shows (-1 with the custom label or without items).
    std::int32_t GetShownIndex() const { return m_shownIndex; }
    bool IsShowingCustomLabel() const { return m_showingCustom; }

protected:
    // The no-match case of the display: custom text or item 0.
    virtual std::uint32_t CustomLabelToken() const;
    void InsertItemAt(const StringInfo& text, std::int32_t value, std::size_t index);
    // Selects the item the value shows, which is no choice of the player's.
    void ShowItem(UIElement_Menu& menu, std::int32_t index);

    UIElement* m_menu = nullptr;
    bool m_showingItem = false;
    bool m_allowCustomLabel = false;
    std::vector<Item> m_items;
    std::int32_t m_shownIndex = -1;
    bool m_showingCustom = false;
    // Whether the items are known to be in text order (then a sorted insertion searches).
    bool m_orderKnown = true;
    bool m_ordered = true;
};

// Values always 0, 1 and 2; enabled only while "Render.GraphicsCore" is D3D10 or D3D11.
class gmOptionD3D10DropDown final : public gmOptionDropDown {
public:
    using gmOptionDropDown::gmOptionDropDown;
    bool BindToPreference(const RefString& name) override;
    void OnRenderOptionChanged(const RefString& name) override;
};

// Warns after a display update when the detail asks for texture data the install lacks.
class gmOptionTextureDetailDropDown final : public gmOptionDropDown {
public:
    static constexpr std::uint32_t kMissingDataToken = 0x0A08DF21;
    static constexpr std::int32_t kHighDetail = 4;

    explicit gmOptionTextureDetailDropDown(UIMessageHandlerBase* host) : gmOptionDropDown(host, kPlainRowId) {}
    void UpdateDisplay() override;
    // Only clears the pending number; the warning never reverts the choice.
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
};

// The fixed speed list of "Net.ConnectionSpeed", stored in kilobits per second.
class gmOptionConnectionSpeedDropDown final : public gmOptionDropDown {
public:
    static constexpr std::uint32_t kUnknownToken = 0x0B5AF214, kChangedToken = 0x07902214;
    static constexpr std::int32_t kSpeeds[] = {28800, 31200, 33600, 36000, 42600, 46000, 48000, 52000, 64000, 128000};

    explicit gmOptionConnectionSpeedDropDown(UIMessageHandlerBase* host);
    std::int32_t ReadOption() const override;
    bool Commit(bool byUser) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
};

// Bits per second from the stored kilobits: 0.00005 is added before truncating, so a value
// stored as 28.79999 reads as 28800.
std::int32_t ConnectionSpeedFromKilobits(float kilobits);

// The render device's quality preset; a preset no item carries shows the custom label.
// Choosing one applies it and tells every row to re-read the settings it changed.
class gmOptionQualityPresetDropDown final : public gmOptionDropDown {
public:
    explicit gmOptionQualityPresetDropDown(UIMessageHandlerBase* host, UIElementID rootId = kPlainRowId);
    std::int32_t ReadOption() const override;
    bool Commit(bool byUser) override;
    void OnRenderOptionChanged(const RefString& name) override;

protected:
    std::uint32_t CustomLabelToken() const override;
};

// The graphics cores this machine offers (D3D11, D3D10 when available, always D3D9); a choice
// other than the running core tells the player it takes effect at the next start.
class gmOptionGraphicsCoreDropDown final : public gmOptionDropDown {
public:
    static constexpr std::uint32_t kD3D11Token = 0x0E952D31, kD3D10Token = 0x0E952D30, kD3D9Token = 0x07E952D9;
    using gmOptionDropDown::gmOptionDropDown;
    bool BindToPreference(const RefString& name) override;
    void AfterCommit(bool byUser) override;
    void SetNoticeSuppression(std::uint32_t word) { m_suppress = word; }

private:
    std::uint32_t m_suppress = 0;
};

// "Display.Antialiasing": the levels the display supports, with the names the display registers
// for them. The display registers the variable anew whenever the screen or its settings change,
// so the row takes the levels again whenever a render option changes and they differ.
class gmOptionAntialiasingDropDown final : public gmOptionDropDown {
public:
    using gmOptionDropDown::gmOptionDropDown;
    bool BindToPreference(const RefString& name) override;
    void OnRenderOptionChanged(const RefString& name) override;

private:
    void TakeLevels();
};

// Tells the player once that a change takes effect at the next start while the OpenGL core runs.
class gmOptionCoreNoticeDropDown final : public gmOptionDropDown {
public:
    static constexpr int kOpenGLCoreType = 6;
    using gmOptionDropDown::gmOptionDropDown;
    void AfterCommit(bool byUser) override;
    void SetNoticeSuppression(std::uint32_t word) { m_suppress = word; }

private:
    std::uint32_t m_suppress = 0;
    bool m_shown = false;
};

// The running core's choice value: core type 1 gives 0, 2 gives 1, 5 gives 2, 6 gives 3, -1 else.
std::int32_t GraphicsCoreChoiceFromType(int type);
// The notice that a change applies at the next start.
void ShowRestartNotice(UIMessageHandlerBase* owner);
