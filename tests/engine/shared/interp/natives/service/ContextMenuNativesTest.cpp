// Context menus and items built by scripts, opened through a recording host, and layout file
// names resolved against a base directory and the screen size.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "core/serialize/Archive.h"
#include "engine/shared/interp/natives/service/ContextMenuHost.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/ContextMenu.h"

namespace {

using namespace script_native_test;

// Plays the user interface. It keeps a copy of each menu it is asked to show, so later changes to
// the script's object do not alter the record, and answers with a flag the test can flip.
class RecordingMenuHost final : public ContextMenuHost {
public:
    bool ShowContextMenu(const ContextMenu& menu) override
    {
        shown.push_back(menu);
        return opens;
    }
    // The two sizes are what %r expands to in a layout name, giving 1280_720; changing them means
    // changing the expected paths.
    int GetScreenWidth() const override { return 1280; }
    int GetScreenHeight() const override { return 720; }

    std::vector<ContextMenu> shown;
    bool opens = true;
};

// Unlike the chat fixture it publishes nothing in SetUp, so a test starts without a host and calls
// SetContextMenuHost itself when it needs one. TearDown withdraws the host because it is a member
// and dies with the fixture.
class ContextMenuNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
    }
    void TearDown() override
    {
        ClearContextMenuHost(&host);
        ScriptNativeFixture::TearDown();
    }

    // The fatal check leaves only this helper and not the test that called it, so a BoolResult
    // after a failed Done says nothing reliable; read the first failure.
    void Done(NativeId id, const Slots& slots) { ASSERT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id; }
    // Tests the raw word, so any non-zero value counts as true.
    bool BoolResult() const { return Result().value != 0; }
    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return info;
    }

    RecordingMenuHost host;
};

// Builds the case up in two steps: first a menu whose single item is disabled, then the same item
// made useful by its submenu. Type 2 is the menu and type 3 the item in these natives.
TEST_F(ContextMenuNatives, aMenuOffersSomethingOnlyThroughAnEnabledItem)
{
    const ScriptHandle menu = NewEmpty(2);
    const ScriptHandle item = NewEmpty(3);
    // The item has to be disabled before it is added, because adding takes a copy.
    Done(0x00030005, {Handle(item), Int(0)});
    Done(0x00020001, {Handle(menu), Handle(item)});
    EXPECT_TRUE(BoolResult());
    Done(0x00020002, {Handle(menu)});
    EXPECT_FALSE(BoolResult()) << "its only item is disabled";

    // The same disabled item with a submenu holding one enabled item.
    const ScriptHandle inner = NewEmpty(2);
    // The fresh item is added as it comes; the final true depends on a new item being enabled by
    // default.
    Done(0x00020001, {Handle(inner), Handle(NewEmpty(3))});
    Done(0x00030004, {Handle(item), Handle(inner)});
    // A new menu is needed, as the first one still holds the copy taken before the submenu was
    // attached.
    const ScriptHandle outer = NewEmpty(2);
    Done(0x00020001, {Handle(outer), Handle(item)});
    Done(0x00020002, {Handle(outer)});
    EXPECT_TRUE(BoolResult());
    // The menu holds copies: changing the item afterwards changes nothing in it.
    Done(0x00030003, {Handle(item), Int(42)});
    // The item in the script now has 42, while the copy inside the menu keeps the id a new item
    // starts with.
    EXPECT_EQ(ContextMenuItem::kInvalidId, Payload<ContextMenu>(outer).items[0].commandId);
}

// Setting the action state also decides the kind: without a submenu the item becomes an action,
// with one it becomes a submenu. An empty menu is enough to count as a submenu.
TEST_F(ContextMenuNatives, theActionStateChoosesTheKindByTheSubmenu)
{
    const ScriptHandle item = NewEmpty(3);
    EXPECT_EQ(ContextMenuItem::kPlain, Payload<ContextMenuItem>(item).kind);
    Done(0x00030006, {Handle(item), Int(1)});
    EXPECT_EQ(ContextMenuItem::kAction, Payload<ContextMenuItem>(item).kind);
    EXPECT_EQ(1, Payload<ContextMenuItem>(item).actionSet);
    EXPECT_EQ(1, Payload<ContextMenuItem>(item).state);
    Done(0x00030004, {Handle(item), Handle(NewEmpty(2))});
    // The state is set again after the submenu is attached, and the kind is read only after that,
    // so the test relies on this call and not on the attaching alone.
    Done(0x00030006, {Handle(item), Int(0)});
    EXPECT_EQ(ContextMenuItem::kSubMenu, Payload<ContextMenuItem>(item).kind);
    EXPECT_EQ(0, Payload<ContextMenuItem>(item).state);
}

// The numbers differ from setter to setter (11, 12, 13), so a value that lands in a neighbouring
// member is caught.
TEST_F(ContextMenuNatives, settersFillTheirMembers)
{
    const ScriptHandle menu = NewEmpty(2);
    const ScriptHandle item = NewEmpty(3);
    const ScriptHandle text = NewValue(199, Literal(u"Trade"));
    Done(0x00020003, {Handle(menu), Handle(text)});
    // Int64 adds the two slots of a 64-bit id behind the handle; the halves 5 and 7 differ so that
    // swapping them would fail.
    Done(0x00020005, Slots{Handle(menu)} + Int64(0x0000000500000007));
    Done(0x00020006, {Handle(menu), Int(9)});
    Done(0x00030002, {Handle(item), Handle(text)});
    Done(0x00030003, {Handle(item), Int(11)});
    Done(0x00030007, {Handle(item), Int(12)});
    Done(0x00030008, {Handle(item), Handle(text)});
    Done(0x00030009, {Handle(item), Int(13)});
    const ContextMenu& m = Payload<ContextMenu>(menu);
    EXPECT_EQ(u"Trade", std::u16string(m.title.GetText().GetView()));
    EXPECT_EQ(0x0000000500000007ull, m.id);
    // The script passed 9, so the flag is reduced to 0 or 1 and does not keep the number.
    EXPECT_EQ(1, m.flag);
    const ContextMenuItem& i = Payload<ContextMenuItem>(item);
    EXPECT_EQ(u"Trade", std::u16string(i.label.GetText().GetView()));
    EXPECT_EQ(u"Trade", std::u16string(i.secondText.GetText().GetView()));
    EXPECT_EQ(11u, i.commandId);
    EXPECT_EQ(12u, i.secondId);
    EXPECT_EQ(13u, i.data);

    // A handle of the wrong kind is refused with the frame untouched.
    for (const auto& [id, slots] : std::vector<std::pair<NativeId, Slots>>{
             {0x00020001, {Handle(menu), Handle(menu)}},
             {0x00030004, {Handle(item), Handle(item)}},
             {0x00020003, {Handle(menu), Handle(NewString(u"x"))}},
             {0x00030005, {Handle(-1), Int(1)}},
         }) {
        // The cases are a menu given as an item, an item given as a menu, a plain string given
        // where a StringInfo belongs, and a handle that resolves to nothing.
        EXPECT_EQ(NativeStatus::Error, Call(id, slots)) << std::hex << id;
        EXPECT_TRUE(FrameUntouched());
    }
}

// Two different ways to get false: no host at all, and a host that was asked and declined. In both
// the native itself completes, so a script sees a result and not an error.
TEST_F(ContextMenuNatives, openingNeedsAHostThatOpensIt)
{
    const ScriptHandle menu = NewEmpty(2);
    Done(0x000A0001, {Handle(menu)});
    EXPECT_FALSE(BoolResult()) << "no UI element manager";
    SetContextMenuHost(&host);
    Done(0x000A0001, {Handle(menu)});
    EXPECT_TRUE(BoolResult());
    // Proves that the true above came from the host being asked once, not from the mere presence
    // of a host.
    ASSERT_EQ(1u, host.shown.size());
    host.opens = false;
    Done(0x000A0001, {Handle(menu)});
    EXPECT_FALSE(BoolResult());
}

TEST_F(ContextMenuNatives, layoutNamesResolveUnderTheBaseDirectoryWithTheResolution)
{
    // Needed for the names as well as for menus, since the screen size comes from the host.
    SetContextMenuHost(&host);
    SetLayoutBaseDirectory(RefString("/opt/qorin"));
    struct Row {
        const char16_t* given;
        const char16_t* expected;
    };
    // Row by row: %r becomes the resolution and the ending is added; a backslash becomes a slash
    // and the existing ending .lay is kept; a rooted path is not put under the base directory and
    // the unknown %q stays as typed; the dot in the folder v1.2 does not count as an ending, so
    // panel still gets .layout.
    const Row rows[] = {
        {u"main%r", u"/opt/qorin/ui/layouts/main1280_720.layout"},
        {u"hud\\bar.lay", u"/opt/qorin/ui/layouts/hud/bar.lay"},
        {u"/srv/x%r%q", u"/srv/x1280_720%q.layout"},
        {u"v1.2/panel", u"/opt/qorin/ui/layouts/v1.2/panel.layout"},
    };
    for (const Row& row : rows) {
        const ScriptHandle s = NewString(row.given);
        Done(0x000A0006, {Handle(s)});
        EXPECT_TRUE(BoolResult());
        // The completed name replaces the text of the string the script passed in; the result slot
        // carries only true or false.
        EXPECT_EQ(std::u16string(row.expected), TextOf(s));
    }
    ClearContextMenuHost(&host);
    const ScriptHandle s = NewString(u"a%r");
    Done(0x000A0006, {Handle(s)});
    EXPECT_FALSE(BoolResult()) << "without a user interface nothing is completed";
    EXPECT_EQ(u"a%r", TextOf(s));
}

// Works on the value types directly, without the interpreter. One small nested menu is saved once,
// and its bytes then serve the round trip, the cut-off inputs and the forged count.
TEST(ContextMenu, savedMenusRoundTripAndBadCountsOrDepthsAreRefused)
{
    ContextMenu inner;
    inner.AddItem(ContextMenuItem());
    ContextMenuItem item;
    item.commandId = 7;
    // The submenu must be filled before this line and the item finished before it is added below,
    // as each step stores a copy.
    item.SetSubMenu(inner);
    ContextMenu menu;
    menu.id = 99;
    menu.AddItem(item);

    MemoryArchive writer;
    writer.InitForWrite();
    menu.Serialize(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // Copied out of the archive so the same bytes can be read again at many lengths.
    std::vector<std::uint8_t> bytes(written.GetData(), written.GetData() + written.GetLength());

    ContextMenu back;
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    back.Serialize(reader);
    ASSERT_FALSE(reader.IsInError());
    EXPECT_EQ(99u, back.id);
    ASSERT_EQ(1u, back.items.size());
    EXPECT_EQ(7u, back.items[0].commandId);
    ASSERT_NE(nullptr, back.items[0].GetSubMenu());
    EXPECT_EQ(1u, back.items[0].GetSubMenu()->items.size());

    // Every truncation fails cleanly.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // The lengths run from 0 to one byte short of the whole, so the format has no optional
        // tail: a reader must report an error for each strict prefix.
        ContextMenu partial;
        MemoryArchive cut(BufferSlice(bytes.data(), static_cast<std::uint32_t>(n)));
        partial.Serialize(cut);
        EXPECT_TRUE(cut.IsInError()) << n;
    }

    // A count far beyond the bytes left is refused before anything is allocated.
    std::vector<std::uint8_t> huge(bytes.begin(), bytes.begin() + 9);
    ContextMenu titleOnly;
    MemoryArchive t;
    t.InitForWrite();
    titleOnly.title.Serialize(t);
    const BufferSlice title = t.GetWrittenSlice();
    huge.insert(huge.end(), title.GetData(), title.GetData() + title.GetLength());
    // Read low byte first this is a count of 65,535, with not a single byte of item data behind
    // it.
    huge.insert(huge.end(), {0xFF, 0xFF, 0x00, 0x00});
    ContextMenu refused;
    MemoryArchive r(BufferSlice(huge.data(), static_cast<std::uint32_t>(huge.size())));
    refused.Serialize(r);
    EXPECT_TRUE(r.IsInError());

    // Submenus nested deeper than the limit are refused on reading.
    ContextMenu deep;
    deep.AddItem(ContextMenuItem());
    // The loop makes kMaxDepth + 2 rounds, each putting the menu so far inside a new one. With a
    // limit of 4, for instance, i would run from 0 to 5 and end with seven nested menus, the first
    // included.
    for (std::uint32_t i = 0; i <= ContextMenu::kMaxDepth + 1; ++i) {
        ContextMenuItem wrap;
        wrap.SetSubMenu(deep);
        ContextMenu next;
        next.AddItem(wrap);
        deep = next;
    }
    // The innermost item would count if it could be reached, so false here comes from the depth at
    // which the search stops.
    EXPECT_TRUE(deep.OffersChoice() == false) << "levels beyond the limit offer nothing";
    MemoryArchive dw;
    dw.InitForWrite();
    deep.Serialize(dw);
    const BufferSlice deepBytes = dw.GetWrittenSlice();
    std::vector<std::uint8_t> copy(deepBytes.GetData(), deepBytes.GetData() + deepBytes.GetLength());
    ContextMenu deepBack;
    MemoryArchive dr(BufferSlice(copy.data(), static_cast<std::uint32_t>(copy.size())));
    deepBack.Serialize(dr);
    // The reader has to report the excess depth itself; without a limit, nested input would decide
    // how deep the reading recurses.
    EXPECT_TRUE(dr.IsInError());
}

} // namespace
