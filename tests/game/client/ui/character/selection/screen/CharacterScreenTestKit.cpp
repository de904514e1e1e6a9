/*
 * Supplies the fakes and element trees that let a CharacterScreen run in a test without game data.
 * ScreenKit's constructor defines the properties, registers the element factories and fills a
 * table of layout builders; a screen made by Open reaches those builders through
 * ScreenPorts::CreateLayout. The stage and the ports answer from containers that a test fills, and
 * record dialogs, requests and highlights for it to read. The kit has to outlive the screens it
 * opens, since they work on its ports and its element world.
 */
#include "CharacterScreenTestKit.h"

#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/lists/PageSelector.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/character/sheet/appearance/AppearanceColourOption.h"
#include "game/client/ui/character/sheet/appearance/AppearanceStepperOption.h"
#include "game/client/ui/character/selection/screen/CharacterNamingSection.h"
#include "game/client/ui/character/selection/screen/CharacterSelectSection.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/ui/character/selection/screen/RaceClassSection.h"
#include "game/client/ui/character/selection/screen/TemplateCharacterScreen.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace charscreentest {

namespace {

// A palette of `count` cells, one grey level each.
class StripPalette final : public UIPaletteImage {
public:
    explicit StripPalette(std::uint32_t count) : m_count(count) {}
    std::uint32_t GetWidth() const override { return m_count; }
    std::uint32_t GetHeight() const override { return m_count == 0 ? 0 : 1; }
    // Brightness rises to white and never starts at black: with four cells, x = 0..3 gives 0.25,
    // 0.5, 0.75 and 1.0. The row is ignored, and an x past the last cell returns false.
    bool ReadPixel(std::uint32_t x, std::uint32_t, Color& out) const override
    {
        const float v = static_cast<float>(x + 1) / static_cast<float>(m_count);
        out = Color{v, v, v, 1.0f};
        return x < m_count;
    }

private:
    std::uint32_t m_count;
};

} // namespace

// The row kind is told by which kindKey is present, not by a stored number. gate has three states:
// negative leaves the gate property out, 0 stores false, and a larger value stores true.
PropertyValue OptionRecord(PropertyID kindKey, PropertyID edited, const char16_t* label, int gate)
{
    PropertyValue record(kOptionRecord);
    PropertyCollection* fields = record.GetWritableSubCollection();
    fields->SetEnum(AppearanceOptionElement::kEditedProperty, edited);
    StringInfo text;
    text.SetLiteral(RefWString(label), false);
    fields->SetStringInfo(AppearanceOptionElement::kLabelKey, text);
    fields->SetBool(kindKey, true);
    if (gate >= 0) fields->SetBool(CharacterNamingSection::kOptionGate, gate != 0);
    return record;
}

PropertyValue OptionRecords(std::initializer_list<PropertyValue> records)
{
    PropertyValue list(kOptionRecords);
    for (const PropertyValue& record : records) list.Append(record);
    return list;
}

// An unknown marker returns false and leaves out untouched.
bool FakeStage::GetMarkerFrame(std::uint32_t marker, Frame& out)
{
    const auto found = markers.find(marker);
    if (found == markers.end()) return false;
    out = found->second;
    return true;
}

bool FakeStage::AddEntity(InstanceID id, const Frame& frame)
{
    Position position;
    position.frame = frame;
    entities[id] = position;
    return true;
}

bool FakeStage::GetEntityPosition(InstanceID id, Position& out)
{
    const auto found = entities.find(id);
    if (found == entities.end()) return false;
    out = found->second;
    return true;
}

bool FakeStage::SetEntityPosition(InstanceID id, const Position& position)
{
    // Without this check the write below would add the entity, and a move would have the effect of
    // AddEntity.
    if (!HasEntity(id)) return false;
    entities[id] = position;
    return true;
}

// The value is recorded even for an entity that isn't on the stage; only the return value tells
// the difference. Highlight changes also go to a list in call order, so a test can read the latest
// one with back().
bool FakeStage::SetEntityEnum(InstanceID id, std::uint32_t property, std::uint32_t value)
{
    if (property == CharacterScreen::kHighlightProperty) highlights.emplace_back(id, value);
    enums[{id, property}] = value;
    return HasEntity(id);
}

// Layouts are found by layout key and element id together, so several elements can share one key.
// An unregistered pair gives null, which is how a test takes a section's layout away.
UIElement* ScreenPorts::CreateLayout(UIMessageHandlerBase&, UIElement* parent, std::uint32_t layoutKey,
                                     UIElementID id)
{
    const auto found = layouts.find({layoutKey, id});
    return found != layouts.end() ? found->second(parent) : nullptr;
}

// Nothing answers the dialog: a test passes the returned id to OnDialogAnswer itself. Ids count
// up, so two open dialogs can be told apart.
std::uint32_t ScreenPorts::ShowDialog(UIMessageHandlerBase*, const PropertyCollection& properties)
{
    dialogs.push_back(properties);
    return nextRequest++;
}

// Gives the same stage whatever is asked. Markers 1 and 2 are the ones ScreenKit places; with
// hasStage false the outputs stay as they were.
bool ScreenPorts::GetStageFor(std::uint32_t, std::uint32_t, DID& stageId, std::uint32_t& nearMarker,
                              std::uint32_t& farMarker)
{
    if (!hasStage) return false;
    stageId = 0x6C000010;
    nearMarker = 1;
    farMarker = 2;
    return true;
}

bool ScreenPorts::GetRaceText(std::uint32_t first, std::uint32_t, StringInfo& out)
{
    out.SetLiteral(RefWString(first == 2 ? u"Mage" : u"Human"), false);
    return true;
}

// Says "Mage" even for class 1, which GetClassInfo calls "Warrior", so a test on a class name has
// to know which call it came from.
bool ScreenPorts::GetClassText(std::uint32_t, StringInfo& out)
{
    out.SetLiteral(RefWString(u"Mage"), false);
    return true;
}

std::uint32_t ScreenPorts::GetLock(InstanceID character)
{
    const auto found = locks.find(character);
    return found != locks.end() ? found->second : 0;
}

bool ScreenPorts::GetLocationName(const FrontEndCharacter& entry, StringInfo& out)
{
    for (InstanceID id : unavailable)
        if (id == entry.id) return false;
    out.SetLiteral(RefWString(u"Stonebridge"), false);
    return true;
}

// A race without an entry fails, while one with an empty list succeeds and empties out.
bool ScreenPorts::GetVariants(std::uint32_t race, std::vector<std::uint32_t>& out)
{
    const auto found = variants.find(race);
    if (found == variants.end()) return false;
    out = found->second;
    return true;
}

bool ScreenPorts::GetClassInfo(std::uint32_t classValue, StringInfo& name, StringInfo& description)
{
    name.SetLiteral(RefWString(classValue == 1 ? u"Warrior" : u"Mage"), false);
    description.SetLiteral(RefWString(u"A class"), false);
    return true;
}

// Reports success whatever race is asked for, unlike GetVariants, so the list and not the result
// tells whether classes are allowed.
bool ScreenPorts::GetAllowedClasses(std::uint32_t race, std::vector<std::uint32_t>& out)
{
    out = allowed[race];
    return true;
}

bool ScreenPorts::GetPresetInfo(std::uint32_t preset, StringInfo& name, StringInfo& description)
{
    name.SetLiteral(RefWString(preset == 1 ? u"First" : u"Second"), false);
    description.SetLiteral(RefWString(u"A preset"), false);
    return true;
}

ScreenPorts::~ScreenPorts()
{
    for (ClientRequestMessage* message : requests) message->Release();
}

// Stores the message without adding a reference, and the destructor releases it. Tests can
// therefore read it as long as the ports live and must not release it themselves.
bool ScreenPorts::SendRequestMessage(ClientRequestMessage* message)
{
    requests.push_back(message);
    return true;
}

// Puts one known property in out, so a test can see that the prepared collection was passed on,
// and records the template id.
bool ScreenPorts::PrepareTemplateCharacter(DID templateId, PropertyCollection& out)
{
    prepared.push_back(templateId);
    out.SetBool(CharacterScreen::kModal, true);
    return true;
}

// Only id and name vary. A test that needs another class, level or selector changes the entry
// before adding it to the front end's list.
FrontEndCharacter Character(InstanceID id, const char16_t* name)
{
    FrontEndCharacter entry;
    entry.id = id;
    entry.name = name;
    entry.selectors[0] = 1;
    entry.selectors[1] = 1;
    entry.classValue = 1;
    entry.level = 3;
    return entry;
}

// Fills the table that MasterProperty::Get shares between kits, so the same definitions are added
// again for every kit. Each type has to fit the setter used with the id: kAnswer is Bool because
// answers are written with SetBool.
void DefineScreenProperties()
{
    MasterProperty* table = MasterProperty::Get();
    using S = CharacterScreen;
    const std::pair<PropertyID, PropertyType> definitions[] = {
        {S::kDialogKind, PropertyType::Enum},
        {S::kMessageText, PropertyType::StringInfo},
        {S::kModal, PropertyType::Bool},
        {S::kQuestionText, PropertyType::StringInfo},
        {S::kErrorText, PropertyType::StringInfo},
        {S::kAnswer, PropertyType::Bool},
        {CharacterSelectSection::kDeleteAskText, PropertyType::Bool},
        {CharacterSelectSection::kDeleteText, PropertyType::StringInfo},
        {CharacterSelectSection::kTypedText, PropertyType::StringInfo},
        {CharacterSelectSection::kAcceptText, PropertyType::StringInfo},
        {CharacterSelectSection::kDeclineText, PropertyType::StringInfo},
        {CharacterSelectSection::kNoticeText, PropertyType::StringInfo},
        {CharacterSelectSection::kNoticeFlag, PropertyType::Bool},
        {977, PropertyType::UInt32},
        {S::kCameraEntryProperty, PropertyType::Enum},
        {TemplateCharacterScreen::kOpenProperty, PropertyType::Bool},
        {TemplateCharacterScreen::kTemplateProperty, PropertyType::UInt32},
        {TemplateCharacterScreen::kItemProperty, PropertyType::UInt32},
        {ClientRequestMessage::kKindProperty, PropertyType::Enum},
        // Option records: the edited property, the label, the row kinds' keys and the gate.
        {AppearanceOptionElement::kEditedProperty, PropertyType::Enum},
        {AppearanceOptionElement::kLabelKey, PropertyType::StringInfo},
        {CharacterNamingSection::kOptionGate, PropertyType::Bool},
        {kOptionRecord, PropertyType::Struct},
        {kOptionRecords, PropertyType::Array},
        {kEditedColour, PropertyType::Color},
        {kEditedStep, PropertyType::Int},
    };
    for (const auto& [id, type] : definitions) table->AddDefinition(proptest::MakeDefinition(id, type));
    // The keys come from the section's own table, so a row kind added there is defined here
    // without a change.
    for (const CharacterNamingSection::OptionRowKind& kind : CharacterNamingSection::kOptionRowKinds)
        table->AddDefinition(proptest::MakeDefinition(kind.key, PropertyType::Bool));
}

// The children overlap at the same spot, as tests reach them by id and not by position. A control
// that a test wants to find or press has to be listed here.
UIElement* BuildScreenRoot(gameuitest::GameUIElementWorld& world, UIElement* parent)
{
    UIElement* root = world.Plain(CharacterScreen::kRoot, 0, 0, 800, 600, parent);
    for (UIElementID id :
         {CharacterScreen::kSceneView, CharacterScreen::kMessageList, CharacterScreen::kLeaveButton,
          CharacterScreen::kNextButton, CharacterScreen::kBackButton, CharacterScreen::kLogoutButton,
          CharacterScreen::kFocusMarker, CharacterScreen::kZoomInButton, CharacterScreen::kZoomOutButton,
          CharacterScreen::kRotateLeftButton, CharacterScreen::kRotateRightButton,
          CharacterScreenSection::kSectionContainer})
        world.Plain(id, 0, 0, 20, 20, root);
    return root;
}

// Properties and factories come first, since screens and rows use both. The layouts are only
// registered here; a builder runs when CreateLayout is asked for its pair. Builders capture this,
// so the kit must stay at the same address while it is in use.
ScreenKit::ScreenKit()
{
    DefineScreenProperties();
    RegisterGameUIFactories(&world.World().Manager());
    ports.layouts[{CharacterScreen::kLayoutKey, CharacterScreen::kRoot}] = [this](UIElement* parent) {
        return BuildScreenRoot(world, parent);
    };
    ports.layouts[{CharacterSelectSection::kLayoutKey, CharacterSelectSection::kRoot}] = [this](UIElement* parent) {
        UIElement* root = world.Plain(CharacterSelectSection::kRoot, 0, 0, 300, 400, parent);
        for (UIElementID id : {CharacterSelectSection::kPlayButton, CharacterSelectSection::kDeleteButton,
                               CharacterSelectSection::kCreateButton, CharacterSelectSection::kAlternateCreateButton,
                               CharacterSelectSection::kMenuButton,
                               CharacterSelectSection::kExtraButton, CharacterSelectSection::kInfoText,
                               CharacterSelectSection::kInfoValueText})
            world.Plain(id, 0, 0, 20, 20, root);
        world.Text(CharacterSelectSection::kSwitchScreenButton, u"", root);
        UIElement* pages = world.Plain(CharacterSelectSection::kPageControlHolder, 0, 0, 100, 20, root);
        // A PageSelector built through the registered factories sits in the plain holder, so
        // paging runs the control's own code.
        world.World().Build(uitest::MakeDesc(0x100024A3, PageSelector::kClassId, 0, 0, 100, 20), pages);
        return root;
    };
    ports.layouts[{RaceClassSection::kLayoutKey, RaceClassSection::kRoot}] = [this](UIElement* parent) {
        UIElement* root = world.Plain(RaceClassSection::kRoot, 0, 0, 300, 400, parent);
        world.Plain(RaceClassSection::kVariantGroup, 0, 0, 20, 20, root);
        world.Plain(RaceClassSection::kRaceInfoButton, 0, 0, 20, 20, root);
        world.Plain(RaceClassSection::kClassInfoButton, 0, 0, 20, 20, root);
        world.Text(RaceClassSection::kRaceNameText, u"", root);
        world.Plain(RaceClassSection::kFirstLoadingMark, 0, 0, 20, 20, root);
        world.Text(RaceClassSection::kRefusalHint, u"", root);
        return root;
    };
    ports.layouts[{CharacterNamingSection::kLayoutKey, CharacterNamingSection::kRoot}] = [this](UIElement* parent) {
        UIElement* root = world.Plain(CharacterNamingSection::kRoot, 0, 0, 300, 400, parent);
        world.Text(CharacterNamingSection::kNameBox, u"", root);
        using N = CharacterNamingSection;
        for (UIElementID id : {N::kCreateButton, N::kAltCreateGroup, N::kRestrictedInfo, N::kRestrictedPanel,
                               N::kRestrictedText, N::kFlaggedCreateButton, N::kRestrictedCreateButton,
                               N::kOptionCheckbox, N::kOptionCheckbox2, N::kOptionGroup, N::kRestrictedOptionGroup,
                               N::kSuggestButton})
            world.Plain(id, 0, 0, 20, 20, root);
        world.World().Build(uitest::MakeDesc(N::kOptionList, UIElement_ListBox::kClassNumber, 0, 0, 200, 300), root);
        return root;
    };
    // The option rows, each its class with the controls it looks for (a colour row's picker has
    // four colours).
    for (const CharacterNamingSection::OptionRowKind& kind : CharacterNamingSection::kOptionRowKinds)
        ports.layouts[{CharacterNamingSection::kLayoutKey, kind.element}] = [this, kind](UIElement* parent) {
            // The rows share the section's layout key and differ by element id. kind is captured
            // by value because the builder runs after the loop has ended.
            ElementDesc desc = uitest::MakeDesc(kind.element, kind.classId, 0, 0, 200, 40);
            if (kind.classId == 0x1000009B) {
                // Class 2 has to build a UIElement_ColorPicker, as the cast below relies on it.
                // Its size of 4 by 1 matches the four-cell StripPalette, one pixel per cell.
                desc.AddChild(uitest::MakeDesc(AppearanceColourOption::kPicker, 2, 0, 0, 4, 1));
                desc.AddChild(uitest::MakeDesc(AppearanceColourOption::kLabel, 16, 0, 0, 100, 20));
            } else {
                desc.AddChild(uitest::MakeDesc(AppearanceStepperOption::kLabel, 16, 0, 0, 100, 20));
            }
            UIElement* row = world.World().Build(desc, parent);
            // A stepper row gets no picker child, so the search finds none and no palette is set.
            // A row that failed to build is passed on as null.
            if (row != nullptr)
                if (auto* picker = static_cast<UIElement_ColorPicker*>(row->FindDescendant(AppearanceColourOption::kPicker)))
                    picker->SetPaletteImage(new StripPalette(4));
            return row;
        };
    ports.layouts[{TemplateCharacterScreen::kLayoutKey, TemplateCharacterScreen::kRoot}] = [this](UIElement* parent) {
        using T = TemplateCharacterScreen;
        UIElement* root = world.Plain(T::kRoot, 0, 0, 300, 400, parent);
        world.Text(T::kWaitText, u"", root);
        for (UIElementID id : {T::kCountdownRow, T::kInstanceButton, T::kNoticeButton, T::kChooseButton})
            world.Plain(id, 0, 0, 20, 20, root);
        return root;
    };
    // The template screen's pages: the choice page's lists, own row, choose and close buttons and
    // its rows; the items page's list and rows; the info page.
    {
        using T = TemplateCharacterScreen;
        const T::PageDesc& choice = T::kPages[T::kChoicePage];
        const T::PageDesc& items = T::kPages[T::kItemsPage];
        const T::PageDesc& info = T::kPages[T::kInfoPage];
        // list and namedRow are locals of this block, so the builders below copy them; a reference
        // would dangle once the constructor returns.
        auto list = [this](UIElementID id, UIElement* parent) {
            world.World().Build(uitest::MakeDesc(id, UIElement_ListBox::kClassNumber, 0, 0, 200, 200), parent);
        };
        auto namedRow = [this](UIElementID id, std::initializer_list<UIElementID> texts, UIElement* parent) {
            UIElement* row = world.Plain(id, 0, 0, 200, 20, parent);
            for (UIElementID text : texts) world.Text(text, u"", row);
            return row;
        };
        ports.layouts[{choice.layoutKey, choice.root}] = [this, list, namedRow](UIElement* parent) {
            // Reads kPages again instead of using choice, because the builder runs when the
            // constructor's locals are gone.
            UIElement* root = world.Plain(T::kPages[T::kChoicePage].root, 0, 0, 300, 400, parent);
            for (UIElementID id : {T::kFirstList, T::kSecondList, T::kMemberList}) list(id, root);
            namedRow(T::kOwnRow, {T::kMemberRowText, T::kTemplateRowName}, root);
            // The template screen's root has a kChooseButton too, so a search has to start at this
            // page's root to be sure of getting this one.
            world.Plain(T::kChooseButton, 0, 0, 20, 20, root);
            world.Plain(T::kPages[T::kChoicePage].close, 0, 0, 20, 20, root);
            return root;
        };
        // A row is registered under its page's layout key with its own element id, so it can be
        // built once per list entry.
        ports.layouts[{choice.layoutKey, T::kTemplateRow}] = [namedRow](UIElement* parent) {
            return namedRow(T::kTemplateRow, {T::kTemplateRowName}, parent);
        };
        ports.layouts[{choice.layoutKey, T::kMemberRow}] = [namedRow](UIElement* parent) {
            return namedRow(T::kMemberRow, {T::kMemberRowText, T::kTemplateRowName}, parent);
        };
        ports.layouts[{items.layoutKey, items.root}] = [this, list](UIElement* parent) {
            UIElement* root = world.Plain(T::kPages[T::kItemsPage].root, 0, 0, 300, 400, parent);
            list(T::kItemList, root);
            world.Plain(T::kPages[T::kItemsPage].close, 0, 0, 20, 20, root);
            return root;
        };
        ports.layouts[{items.layoutKey, T::kItemRow}] = [namedRow](UIElement* parent) {
            return namedRow(T::kItemRow, {T::kItemRowName}, parent);
        };
        ports.layouts[{info.layoutKey, info.root}] = [this](UIElement* parent) {
            return world.Plain(T::kPages[T::kInfoPage].root, 0, 0, 300, 400, parent);
        };
        ports.layouts[{T::kGroupPageLayoutKey, T::kGroupPageRoot}] = [this](UIElement* parent) {
            return world.Plain(T::kGroupPageRoot, 0, 0, 300, 400, parent);
        };
    }
    // Ids 1 and 2 match what GetStageFor reports. Zooming in takes the camera from y = -4 to y =
    // -1, a move of 3 units, towards the section's stage marker at the origin.
    ports.stage.markers[1] = Frame(Vec3{0.0f, -4.0f, 1.5f}, Quaternion());
    ports.stage.markers[2] = Frame(Vec3{0.0f, -1.0f, 1.5f}, Quaternion());
    ports.stage.markers[CharacterSelectSection::kStageMarker] = Frame(Vec3{0.0f, 0.0f, 0.0f}, Quaternion());
}

ScreenKit::~ScreenKit()
{
    // The maker is a static setting, so one left in place would also build the sections of the
    // next test's screens.
    CharacterScreen::SetSectionMaker(nullptr);
}

// The caller owns the screen and the kit only keeps a plain pointer to the latest one. Once that
// screen is destroyed, Find and Disabled must not be used until another is opened.
std::unique_ptr<CharacterScreen> ScreenKit::Open()
{
    auto made = std::make_unique<CharacterScreen>(ports);
    screen = made.get();
    return made;
}

// Returns null before the first Open. With two screens open, only the later one is searched.
UIElement* ScreenKit::Find(UIElementID id) const
{
    return screen != nullptr ? FindChildElement(screen->GetRootElement(), id) : nullptr;
}

bool ScreenKit::Disabled(UIElementID id) const
{
    return IsElementDisabled(Find(id));
}

// One number gives the layout key, the root id and the log name: root 2 uses key 0x70000002, id 2
// and name "2". The log is shared with the caller and has to outlive the section.
HookSection::HookSection(CharacterScreen& screen, UIElementID root, std::vector<std::string>& log, bool skip)
    : CharacterScreenSection(screen, 0x70000000u + root, root), m_log(log), m_name(std::to_string(root)), m_skip(skip)
{
}

} // namespace charscreentest
