// Test-side world of the UI element core: a master property table holding the UI
// properties the element core reads, a live element manager (the global one) initialised
// with the basic element classes, a table of layouts served to the resolver in place of the
// database, writers of layout archives, and a draw context that records what is drawn.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"

namespace uitest {

// Test-only property ids beside the element core's own.
enum : PropertyID {
    kTestInt = 5000,          // Int, default 7
    kTestFloat = 5001,        // Float
    kTestBool = 5002,         // Bool
    kTestEnum = 5003,         // Enum
    kTestNoDefault = 5004,    // Int without default
    kTestCategory94 = 5005,   // Bool in category 94
    kTestVector = 5006,       // Color
    kTestRecord = 5007,       // Struct (a skin mapping record)
    kTestScaleX = 5008,       // Int
    kTestScaleY = 5009,       // Int
};

// Installs the UI master property table (and removes it on destruction).
class UIPropertyTable {
public:
    UIPropertyTable();
    ~UIPropertyTable();
    UIPropertyTable(const UIPropertyTable&) = delete;
    UIPropertyTable& operator=(const UIPropertyTable&) = delete;
};

// A description of class `type` at (x, y) of the size.
ElementDesc MakeDesc(UIElementID id, std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, std::int32_t drawOrder = 0, std::uint32_t orderKey = 0);
// The visual states the element knows, each with no actions (others fall back to state 0).
void AddStates(ElementDesc& desc, std::initializer_list<StateID> states);
// A message of the type about target, with its first parameter, handed to handler; its answer.
int SendUIMessage(UIElement& handler, std::uint32_t type, UIElement* target, std::uintptr_t param1 = 0);
// A drop as the input router delivers it: one drop record {dragged, source, target, not accepted}
// to the handler as the target's drop message (with a target), then as the source's (with a
// source). The handler is an element or a window's message handler. Answers the target
// message's result (the source's without a target).
template <class Handler>
int DeliverDrop(Handler& handler, UIElement* dragged, UIElement* target, UIElement* source = nullptr)
{
    UIDropRecord record{dragged, source, target, false};
    const auto send = [&](UIElement* at) {
        UIMessage message;
        message.type = uimsg::kDrop;
        message.target = at;
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        return handler.HandleMessage(message);
    };
    const int atTarget = target != nullptr ? send(target) : 0;
    record.targetDone = true;
    const int atSource = source != nullptr ? send(source) : 0;
    return target != nullptr ? atTarget : atSource;
}

// Layouts the resolver finds by DID while a LayoutTable lives (each lookup adds a reference).
class LayoutTable {
public:
    LayoutTable();
    ~LayoutTable();
    LayoutTable(const LayoutTable&) = delete;
    LayoutTable& operator=(const LayoutTable&) = delete;

    LayoutDesc* Add(DID did, std::int32_t width = 800, std::int32_t height = 600);
    LayoutDesc* Find(DID did) const;
    std::uint32_t LoadCount(DID did) const;

private:
    std::map<DID, LayoutDesc*> m_layouts;
};

// The element manager of a test: created, initialised, destroyed with the fixture.
class UIWorld {
public:
    explicit UIWorld(bool initialize = true);
    ~UIWorld();
    UIWorld(const UIWorld&) = delete;
    UIWorld& operator=(const UIWorld&) = delete;

    UIElementManager& Manager() { return *GetUIElementManager(); }
    UIElement* Root() { return Manager().GetRootElement(); }
    // Builds an element (and its described children) under the parent (the root when null).
    UIElement* Build(const ElementDesc& desc, UIElement* parent = nullptr);
    LayoutDesc* Layout() { return m_layout; }

private:
    UIPropertyTable m_table;
    LayoutDesc* m_layout = nullptr;
};

// A fixed clock and random source for state actions while it lives.
class FakeActionEnvironment {
public:
    FakeActionEnvironment();
    ~FakeActionEnvironment();
    static double now;
    static float draw;            // the uniform draw in [0, 1)
    static float lastLow, lastHigh;
    static std::vector<DID> sounds;

private:
    StateActionEnvironment m_previous;
};

// Records each drawing step as a line ("image 0x13 0,0-9,9", "paint ...", "begin ...").
class RecordingDrawContext final : public UIDrawContext {
public:
    void DrawImage(const UIElement& element, const UIImage& image, std::uint32_t drawMode, float opacity,
                   const IntRect& area, const IntRect& elementRect) override;
    void PaintArea(const UIElement& element, const IntRect& area) override;
    void BeginElement(const UIElement& element) override;
    // "fill 0x13 1,1,1,1 0,2-2,2" and "pixels 0x13 FFFFFFFF 0,0-9,9" (the first pixel).
    void FillArea(const UIElement& element, const IntRect& area, const std::array<float, 4>& colour) override;
    void CopyPixels(const UIElement& element, const IntRect& area, const std::uint8_t* pixels,
                    std::int32_t rowSpan) override;
    std::vector<std::string> lines;
};

std::string RectText(const IntRect& r);

// Stored forms.
std::vector<std::uint8_t> WriteLayout(LayoutDesc& layout, std::uint32_t flags = 0);
// Reads bytes into a fresh layout; the archive's error (S_OK when good) and the layout.
HRESULT ReadLayout(const std::vector<std::uint8_t>& bytes, LayoutDesc*& out, std::uint32_t flags = 0);

} // namespace uitest
