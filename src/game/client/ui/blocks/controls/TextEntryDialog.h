// TextEntryDialog (0x1000008F): the small dialog in which the player types a text, limited to the
// characters the name filter allows, and submits it with the id of the object it concerns. The
// submit button stays disabled while the text is empty or while the local player's value is
// below the minimum the game scripts ask for; the cost label names that minimum and a record
// view shows the record the scripts choose. The typed text reaches the script only as a literal
// text, never as a path or a command. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement_Text;
class WorldEntity;

// The game scripts behind the dialog: the minimum, the player's value, the shown record and the
// submission. The default calls the game's scripts; tests install their own.
class TextEntryScripts {
public:
    virtual ~TextEntryScripts() = default;
    virtual std::uint32_t GetMinimum();
    virtual std::uint32_t GetPlayerValue(const WorldEntity* player);
    virtual std::uint32_t GetRecordId();
    virtual void Submit(const StringInfo& text, InstanceID subject);
};
// Null restores the default.
void SetTextEntryScripts(TextEntryScripts* scripts);
TextEntryScripts& GetTextEntryScripts();

// Listener interfaces first, so the element is not the object's start.
class TextEntryDialog : public ECM_Session, public ECM_Physics, public UIElement_Type14, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000008F;
    static constexpr UIElementID kInputBoxId = 0x100001FE;
    static constexpr UIElementID kCostLabelId = 0x10000200;
    static constexpr UIElementID kRecordViewId = 0x10000201;
    static constexpr UIElementID kSubmitButtonId = 0x10000202;
    static constexpr PropertyID kWatchedValue = 0x10001011;
    static constexpr std::uint32_t kCostTable = 0x10000051;
    static constexpr std::uint32_t kCostToken = 0x0A889DB3;
    static constexpr std::uint32_t kCostVariable = 0x0050AA9C;
    static constexpr std::uint32_t kInputChanged = 40;
    static constexpr std::uint32_t kActivated = 53;

    TextEntryDialog(LayoutDesc* layout, const ElementDesc& desc);
    ~TextEntryDialog() override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    int HandleMessage(UIMessage& message) override;
    void UpdateChildren() override;

    void BindChildren();
    void Subscribe();
    void Unsubscribe(WorldEntity* player);
    void ApplyMinimumRule();
    void Refresh();
    void UpdateCostLabel();
    void Submit();

    void SetSubjectId(InstanceID id) { m_subjectId = id; }
    InstanceID GetSubjectId() const { return m_subjectId; }
    UIElement_Text* GetInputBox() const { return m_inputBox; }

private:
    void OnWatchedValue(const PropertyValue& value);

    std::uint32_t m_word = 0;
    InstanceID m_subjectId = kInvalidEntityInstanceID;
    InstanceID m_boundPlayer = kInvalidEntityInstanceID;
    UIElement_Text* m_inputBox = nullptr;
};
