/*
 * Sets up the world the UI element tests run in by putting test versions behind process-wide
 * hooks: the master property table, the layout loader, the element manager and the state action
 * environment. Each fixture installs its part in the constructor and clears or restores it in the
 * destructor, so a fixture must outlive everything that relies on it. The layout loader and the
 * action functions carry no state, so they reach their data through file-level and static
 * variables. The other helpers build descriptions, send messages, turn layouts into bytes and
 * back, and turn drawing calls into lines of text that tests can compare.
 */
#include "UITestWorld.h"

#include <cstdio>
#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace uitest {

namespace {

// Points into the map of the living LayoutTable and is null when there is none. There is one slot,
// so only one LayoutTable should live at a time.
std::map<DID, LayoutDesc*>* g_table = nullptr;
// Counts lookups by DID, misses included. It is emptied when a LayoutTable is built, so counts
// start from zero for each table.
std::map<DID, std::uint32_t> g_loads;

// Counts the lookup before searching, so a DID without a layout is counted too. A found layout
// gets one more reference for the caller, while the table keeps its own until its destructor
// releases it.
LayoutDesc* TableLoader(DID did)
{
    ++g_loads[did];
    if (g_table == nullptr) return nullptr;
    auto it = g_table->find(did);
    if (it == g_table->end()) return nullptr;
    it->second->AddRef();
    return it->second;
}

} // namespace

UIPropertyTable::UIPropertyTable()
{
    auto* table = new MasterProperty(0x34000001);
    struct Entry {
        PropertyID id;
        PropertyType type;
        std::uint32_t group;
    };
    // Each row gives a property's id, value type and group. An id missing here has no definition
    // in the installed table, so a test that uses a new property needs a row for it.
    const Entry entries[] = {
        {uiprop::kFadeDuration, PropertyType::Float, 94},
        {uiprop::kDragEndState, PropertyType::Enum, 94},
        {uiprop::kOpacity, PropertyType::Float, 94},
        {uiprop::kAnnounceInit, PropertyType::Bool, 94},
        {uiprop::kMoveMessages, PropertyType::Bool, 94},
        {uiprop::kMinWidth, PropertyType::Int, 94},
        {uiprop::kNoDrop, PropertyType::Bool, 94},
        {uiprop::kKeepSurfaceHidden, PropertyType::Bool, 94},
        {uiprop::kObjectMode, PropertyType::Enum, 94},
        {uiprop::kActionsDoneMessage, PropertyType::Bool, 94},
        {uiprop::kDropHighlight, PropertyType::Bool, 94},
        {uiprop::kShowsTooltip, PropertyType::Bool, 94},
        {uiprop::kMaxHeight, PropertyType::Int, 94},
        {uiprop::kActivatedOnce, PropertyType::Bool, 94},
        {uiprop::kHidden, PropertyType::Bool, 94},
        {uiprop::kChildrenFirst, PropertyType::Bool, 94},
        {uiprop::kActivateOnShow, PropertyType::Bool, 94},
        {uiprop::kInputMap, PropertyType::Enum, 94},
        {uiprop::kSaveVisibility, PropertyType::Bool, 94},
        {uiprop::kResizable, PropertyType::Bool, 94},
        {uiprop::kInteractive, PropertyType::Bool, 94},
        {uiprop::kSurfaceFlag, PropertyType::Bool, 94},
        {uiprop::kAlwaysHitTarget, PropertyType::Bool, 94},
        {uiprop::kDropTarget, PropertyType::Bool, 94},
        {uiprop::kSizeMessages, PropertyType::Bool, 94},
        {uiprop::kTooltipText, PropertyType::StringInfo, 94},
        {uiprop::kMinHeight, PropertyType::Int, 94},
        {uiprop::kSurfaceLayer, PropertyType::Enum, 94},
        {uiprop::kPlaceholderSurface, PropertyType::Bool, 94},
        {uiprop::kDraggable, PropertyType::Bool, 94},
        {uiprop::kNoRecreate, PropertyType::Bool, 94},
        {uiprop::kMovable, PropertyType::Bool, 94},
        {uiprop::kFocusOnShow, PropertyType::Bool, 94},
        {uiprop::kImageOpacity, PropertyType::Float, 94},
        {uiprop::kMaxWidth, PropertyType::Int, 94},
        {2804, PropertyType::Bool, 94},
        {2805, PropertyType::Bool, 94},
        {uiprop::kPixelHitTest, PropertyType::Int, 94},
        {uiprop::kSurfaceResource, PropertyType::UInt32, 94},
        {uiprop::kShownMessage, PropertyType::Bool, 94},
        {750, PropertyType::Enum, 93},
        {584, PropertyType::Enum, 93},
        {436, PropertyType::Bool, 93},
        {2783, PropertyType::Enum, 95},
        {2830, PropertyType::Enum, 102},
        {109, PropertyType::Bool, 102},
        {898, PropertyType::Bool, 102},
        {1539, PropertyType::Bool, 102},
        {197, PropertyType::Bool, 102},
        {kTestFloat, PropertyType::Float, 0},
        {kTestBool, PropertyType::Bool, 0},
        {kTestEnum, PropertyType::Enum, 0},
        {kTestNoDefault, PropertyType::Int, 0},
        {kTestCategory94, PropertyType::Bool, 94},
        {kTestVector, PropertyType::Color, 0},
        // Skin objects: the records list, a record, its art and asset, the skin id, and the
        // description's size and position keepers.
        {371, PropertyType::Int, 0},
        {838, PropertyType::UInt32, 0},
        {1449, PropertyType::Int, 0},
        {1827, PropertyType::Bool, 0},
        {640, PropertyType::Array, 0},
        {kTestRecord, PropertyType::Struct, 0},
        {1271, PropertyType::UInt32, 0},
        {716, PropertyType::Enum, 0},
        {934, PropertyType::Enum, 0},
        {1831, PropertyType::Bool, 0},
        {1832, PropertyType::Bool, 0},
        {kTestScaleX, PropertyType::Int, 0},
        {kTestScaleY, PropertyType::Int, 0},
    };
    for (const Entry& e : entries) table->AddDefinition(proptest::MakeDefinition(e.id, e.type, InvalidDID, e.group));
    // kTestInt is defined apart from the rows because it carries a default, which an Entry cannot
    // express.
    PropertyDefinition* withDefault = proptest::MakeDefinition(kTestInt, PropertyType::Int);
    withDefault->SetDefault(7);
    table->AddDefinition(withDefault);
    MasterProperty::Install(table);
    // The local reference is given up only after Install, so the table must not be used through
    // this pointer afterwards.
    table->Release();
}

UIPropertyTable::~UIPropertyTable() { MasterProperty::ResetGlobal(); }

ElementDesc MakeDesc(UIElementID id, std::uint32_t type, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height, std::int32_t drawOrder, std::uint32_t orderKey)
{
    ElementDesc desc;
    desc.elementId = id;
    desc.type = type;
    desc.x = x;
    desc.y = y;
    desc.width = width;
    desc.height = height;
    desc.drawOrder = drawOrder;
    desc.orderKey = orderKey;
    return desc;
}

void AddStates(ElementDesc& desc, std::initializer_list<StateID> states)
{
    for (StateID state : states) {
        StateDesc look;
        look.stateId = state;
        desc.AddState(look);
    }
}

// Handler and target are separate, so a test can hand one element a message about another, such as
// a parent hearing of its child.
int SendUIMessage(UIElement& handler, std::uint32_t type, UIElement* target, std::uintptr_t param1)
{
    UIMessage message;
    message.type = type;
    message.target = target;
    message.param1 = param1;
    return handler.HandleMessage(message);
}

LayoutTable::LayoutTable()
{
    g_table = &m_layouts;
    g_loads.clear();
    SetLayoutLoader(&TableLoader);
    // Descriptions resolved under an earlier table must not answer for this one, even when the
    // same DID is used again.
    ClearResolvedDescCache();
}

// The loader is taken out first, so no lookup can reach the map while its layouts are being
// released. The last loop gives up the reference each layout has held since Add created it.
LayoutTable::~LayoutTable()
{
    SetLayoutLoader(nullptr);
    g_table = nullptr;
    ClearResolvedDescCache();
    for (auto& entry : m_layouts) entry.second->Release();
}

// The table owns the new layout's first reference. The returned pointer is borrowed, for filling
// in elements, and must not be released by the caller.
LayoutDesc* LayoutTable::Add(DID did, std::int32_t width, std::int32_t height)
{
    auto* layout = new LayoutDesc(did);
    layout->width = width;
    layout->height = height;
    m_layouts[did] = layout;
    return layout;
}

// Unlike a lookup through the loader, this neither counts nor adds a reference.
LayoutDesc* LayoutTable::Find(DID did) const
{
    auto it = m_layouts.find(did);
    return it != m_layouts.end() ? it->second : nullptr;
}

std::uint32_t LayoutTable::LoadCount(DID did) const
{
    auto it = g_loads.find(did);
    return it != g_loads.end() ? it->second : 0;
}

// The property table is a member, so it is already installed when this body creates the manager.
// With initialize false the manager exists but has not been initialised, which leaves that step to
// the test.
UIWorld::UIWorld(bool initialize)
{
    CreateUIElementManager();
    if (initialize) GetUIElementManager()->Initialize();
    m_layout = new LayoutDesc(0x40000001);
}

UIWorld::~UIWorld()
{
    // A test may have destroyed the manager itself, hence the check. The layout is released after
    // the manager is gone because elements were built from it, and the property table goes last,
    // as a member, once this body has ended.
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->Shutdown();
        DestroyUIElementManager();
    }
    m_layout->Release();
}

UIElement* UIWorld::Build(const ElementDesc& desc, UIElement* parent)
{
    // Every element built here shares the world's one layout, which is not served by LayoutTable.
    return Manager().InstantiateElement(parent != nullptr ? parent : Root(), m_layout, desc);
}

// Static so that the capture-free functions below can reach them. Tests set now and draw directly
// and read the others.
double FakeActionEnvironment::now = 0.0;
float FakeActionEnvironment::draw = 0.0f;
float FakeActionEnvironment::lastLow = 0.0f;
float FakeActionEnvironment::lastHigh = 0.0f;
std::vector<DID> FakeActionEnvironment::sounds;

// The clock starts at 100 and moves only when a test writes to now. The last range is not reset
// here, so it means something only after a draw.
FakeActionEnvironment::FakeActionEnvironment()
{
    now = 100.0;
    draw = 0.0f;
    sounds.clear();
    StateActionEnvironment environment;
    environment.now = [] { return now; };
    environment.randomInRange = [](float low, float high) {
        lastLow = low;
        lastHigh = high;
        // Maps the draw linearly onto the range: with draw 0.25, a range of 2 to 6 gives 3, and
        // draw 0 gives the low end itself.
        return low + (high - low) * draw;
    };
    environment.playSound = [](DID sound) { sounds.push_back(sound); };
    m_previous = SetStateActionEnvironment(environment);
}

// Restores whatever was set before, so nested environments must end in the reverse order of their
// making.
FakeActionEnvironment::~FakeActionEnvironment() { SetStateActionEnvironment(m_previous); }

// Prints left,top-right,bottom just as stored. A negative right edge gives two dashes: 0, 0, -1, 5
// becomes "0,0--1,5".
std::string RectText(const IntRect& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d,%d-%d,%d", r.left, r.top, r.right, r.bottom);
    return text;
}

// Opacity and the element's own rectangle are left out of the line, so a test cannot check them
// through it.
void RecordingDrawContext::DrawImage(const UIElement& element, const UIImage&, std::uint32_t drawMode, float,
                                     const IntRect& area, const IntRect&)
{
    char text[96];
    std::snprintf(text, sizeof text, "image 0x%X mode %u ", element.GetElementID(), drawMode);
    lines.push_back(text + RectText(area));
}

void RecordingDrawContext::PaintArea(const UIElement& element, const IntRect& area)
{
    char text[64];
    std::snprintf(text, sizeof text, "paint 0x%X ", element.GetElementID());
    lines.push_back(text + RectText(area));
}

// The recorded word is "draw", with no rectangle after it, and expected lines must match that
// exactly.
void RecordingDrawContext::BeginElement(const UIElement& element)
{
    char text[64];
    std::snprintf(text, sizeof text, "draw 0x%X", element.GetElementID());
    lines.push_back(text);
}

void RecordingDrawContext::FillArea(const UIElement& element, const IntRect& area, const std::array<float, 4>& colour)
{
    char text[96];
    // %g drops trailing zeros, so a component of 1.0 prints as 1 and one of 0.5 as 0.5.
    std::snprintf(text, sizeof text, "fill 0x%X %g,%g,%g,%g ", element.GetElementID(), colour[0], colour[1], colour[2],
                  colour[3]);
    lines.push_back(text + RectText(area));
}

void RecordingDrawContext::CopyPixels(const UIElement& element, const IntRect& area, const std::uint8_t* pixels,
                                      std::int32_t)
{
    std::uint32_t first = 0;
    // Copied bytewise because the pixel pointer need not be aligned for a 32-bit read; at least
    // four bytes must be there. The value follows the machine's byte order, so bytes 01 02 03 04
    // print as 04030201 on a little-endian one. Null pixels print as 00000000.
    if (pixels != nullptr) std::memcpy(&first, pixels, sizeof first);
    char text[96];
    std::snprintf(text, sizeof text, "pixels 0x%X %08X ", element.GetElementID(), first);
    lines.push_back(text + RectText(area));
}

std::vector<std::uint8_t> WriteLayout(LayoutDesc& layout, std::uint32_t flags)
{
    MemoryArchive archive;
    archive.InitForWrite();
    archive.SetFlags(flags);
    layout.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    // The bytes are copied out while the archive is still alive, since it ends with this function.
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

HRESULT ReadLayout(const std::vector<std::uint8_t>& bytes, LayoutDesc*& out, std::uint32_t flags)
{
    // The layout is handed over even when reading fails, so the caller has to release it in either
    // case. A pointer already held in out is overwritten without being released.
    out = new LayoutDesc();
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    out->Serialize(archive);
    // Errors are collected by the archive during Serialize, so they can be asked for only
    // afterwards.
    return archive.IsInError() ? archive.GetError() : S_OK;
}

} // namespace uitest
