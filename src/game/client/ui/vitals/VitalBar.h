// The vital displays: one vital of a character (a current value out of a maximum, with an
// optional temporary amount on top) shown by elements of a layout. VitalDisplay is what every
// display offers its VitalBarSet; VitalBar is the basic one over a main bar (class 17), an
// optional temporary bar beside it and an optional text. The elements belong to the layout:
// a bar never makes or destroys them. The text's form follows the local player's vital text
// setting (property 0x1000302B): values, percents or none. UI thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/PlainScriptRecords.h"

class StringInfo;
class UIElement;
class UIElement_Text;
class WorldEntity;

// The fields of a vital record: the first five words of a ScriptEntityPoint are floats.
struct VitalValues {
    float current = 0.0f, maximum = 0.0f, total = 0.0f, temporary = 0.0f, temporaryMaximum = 0.0f;
    static VitalValues From(const ScriptEntityPoint& record);
};
// A record of the kind with the five values (the entity left invalid).
ScriptEntityPoint MakeVitalRecord(std::uint32_t kind, float current, float maximum, float total = 0.0f,
                                  float temporary = 0.0f, float temporaryMaximum = 0.0f);

class VitalDisplay : public UIElementObserver {
public:
    ~VitalDisplay() override = default;
    virtual void SetValues(const ScriptEntityPoint& record) = 0;
    virtual bool IsKind(std::uint32_t kind) const = 0;
    virtual bool IsTextShown() const = 0;
    virtual void ToggleText() = 0;
    virtual void Reset() = 0;
    virtual bool OwnsElement(const UIElement* element) const = 0;
    virtual float GetFill() const = 0;
    virtual void SetTextSuppressed(bool suppressed) = 0;
};

class VitalBar : public VitalDisplay, public ECM_Game02, public ECM_Session {
public:
    static constexpr PropertyID kFillProperty = 0x2F3, kSpanOffsetProperty = 0x24C, kDirectionProperty = 0x6E2;
    static constexpr PropertyID kClearedBoolProperty = 0x24D, kClearedFloatProperty = 0x1F;
    static constexpr PropertyID kTextSettingProperty = 0x1000302B;
    static constexpr std::uint32_t kTemporaryFirst = 3;
    static constexpr std::uint32_t kTextTable = 0x1000004E;
    static constexpr std::uint32_t kValueToken = 0x02B48DE9, kValueWithTemporaryToken = 0x0EF1BFC9,
                                   kPercentWithTemporaryToken = 0x0D2BFE59, kDefaultToken = 0x01029554;
    static constexpr std::uint32_t kCurrentVariable = 0x02ED822C, kMaximumVariable = 0x0E4AB93C,
                                   kTemporaryVariable = 0x0D1ED68C, kTemporaryMaximumVariable = 0x069D3FB8;
    // The text setting's values.
    static constexpr std::uint32_t kValueText = 1, kPercentText = 2, kNoText = 3;
    static constexpr float kTolerance = 0.0002f;
    static std::uint32_t PercentToken();
    static std::uint32_t PercentVariable();

    VitalBar(std::uint32_t kind, UIElement* mainBar, UIElement* temporaryBar, UIElement_Text* text);
    ~VitalBar() override = default;

    void SetValues(const ScriptEntityPoint& record) override;
    bool IsKind(std::uint32_t kind) const override { return kind == m_kind; }
    bool IsTextShown() const override;
    void ToggleText() override;
    void Reset() override;
    bool OwnsElement(const UIElement* element) const override;
    float GetFill() const override;
    void SetTextSuppressed(bool suppressed) override;

    void UpdateBars();
    void LayoutBars();
    void SetSpan(std::int32_t x, std::int32_t width);
    void RefreshText(UIElement_Text* element);
    // Writes the text the setting asks for into out; untouched (false) without a local player or
    // for a setting without a text.
    bool FormatText(StringInfo& out) const;
    void ShowText();
    void ApplyTextSetting();
    void AttachToPlayer(WorldEntity* player);

    void RecvNotice_100000B8(Entity*) override;
    void RecvNotice_LoginFinished() override;

    std::uint32_t Kind() const { return m_kind; }
    float Current() const { return m_current; }
    float Maximum() const { return m_maximum; }
    float Temporary() const { return m_temporary; }
    float TemporaryMaximum() const { return m_temporaryMaximum; }
    bool IsTextSuppressed() const { return m_textSuppressed; }
    UIElement* MainBar() const { return m_mainBar; }
    UIElement* TemporaryBar() const { return m_temporaryBar; }
    UIElement_Text* TextElement() const { return m_text; }

protected:
    // Current and maximum as a value source sets them, then the bars and the text.
    void SetCurrentAndMaximum(float current, float maximum);

private:
    void Subscribe();

    std::uint32_t m_kind;
    float m_current = 0.0f, m_maximum = 0.0f, m_temporary = 0.0f, m_temporaryMaximum = 0.0f;
    UIElement* m_mainBar;
    UIElement* m_temporaryBar;
    UIElement_Text* m_text;
    bool m_textShown = false;
    bool m_textSuppressed = false;
    std::int32_t m_spanX = 0, m_spanWidth = 0, m_barLeft = 0;
};

// Shared by the displays that format a text of their own: the setting of the local player
// (nullopt-like false without one or without the property).
bool ReadVitalTextSetting(WorldEntity* player, std::uint32_t& out);
// Values the text formatting reads, so a split bar can format with its chosen bar's values.
bool FormatVitalText(const VitalValues& values, StringInfo& out);
// The formatted text, or the empty text when there is none to write.
void SetVitalText(UIElement_Text& element, const StringInfo& text, bool formatted);
