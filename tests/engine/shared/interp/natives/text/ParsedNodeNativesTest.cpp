// Text parsed into a tree by a script's parser, then walked: children by index, the parent,
// leaf texts into script strings; malformed text and indices beyond the children.
#include "engine/shared/interp/natives/ScriptNativeFixture.h"

#include "core/pfile/PFileNode.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"

namespace {

using namespace script_native_test;

// Runs the parser and tree-node natives through prepared calls and compares what they return with
// the C++ nodes behind the handles. Every test starts with an empty parser, an empty root and a
// string holding "kept", which Local(1) refers to. Parse stores its text in Local(0) and fills the
// root. Child and Node then lead from a handle to a child handle and to the node itself, while
// Read runs the natives that write text through Ref(1).
class ParsedNodeNatives : public ScriptNativeFixture {
protected:
    void SetUp() override
    {
        ScriptNativeFixture::SetUp();
        ASSERT_EQ(0u, RegisterWorldServiceNatives());
        parser = NewEmpty(71);
        root = NewEmpty(70);
        out = NewString(u"kept");
        Local(1) = Handle(out);
    }

    bool Parse(const char16_t* text)
    {
        Local(0) = Handle(NewString(text));
        // The text travels by reference, so Local(0) must hold its handle before the call. EXPECT
        // is used because the ASSERT macros cannot appear in a function that returns a value.
        EXPECT_EQ(NativeStatus::Done, Call(0x00470001, Slots{Handle(parser)} + Ref(0) + Slots{Handle(root)}));
        return Result().value != 0;
    }
    // Comparing the returned pointers tells whether two handles stand for one node, whatever the
    // handle values are.
    PFileNode* Node(ScriptHandle h) { return ReferenceTable::Instance().Lookup(h)->payload == nullptr ? nullptr : &Payload<PFileNode>(h); }
    ScriptHandle Child(ScriptHandle node, std::int32_t index)
    {
        EXPECT_EQ(NativeStatus::Done, Call(0x00460003, {Handle(node), Int(index)}));
        return Result().AsInt();
    }
    bool Read(NativeId id, const Slots& slots)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, slots)) << std::hex << id;
        return Result().value != 0;
    }

    ScriptHandle parser = kNullScriptHandle;
    ScriptHandle root = kNullScriptHandle;
    ScriptHandle out = kNullScriptHandle;
};

TEST_F(ParsedNodeNatives, aParsedTreeIsWalkedThroughSharedNodes)
{
    ASSERT_TRUE(Parse(u"name(Bob) list(a b) outer(inner(deep))"));
    const ScriptHandle name = Child(root, 0);
    ASSERT_NE(kNullScriptHandle, name);
    EXPECT_EQ(Node(root)->GetChild(0), Node(name)) << "the wrapper shares the node";
    // The text gives the root three children, so the valid indices are 0 to 2 and 3 is the first
    // one beyond them.
    EXPECT_EQ(kNullScriptHandle, Child(root, 3));
    EXPECT_EQ(kNullScriptHandle, Child(root, -1));

    ASSERT_EQ(NativeStatus::Done, Call(0x00460001, {Handle(name)}));
    EXPECT_EQ(Node(root), Node(Result().AsInt()));
    ASSERT_EQ(NativeStatus::Done, Call(0x00460001, {Handle(root)}));
    EXPECT_EQ(kNullScriptHandle, Result().AsInt()) << "the root has no parent";

    EXPECT_TRUE(Read(0x00460011, Slots{Handle(name)} + Ref(1)));
    EXPECT_EQ(u"Bob", TextOf(out));
    // The text sits two levels down: outer has the single child inner, which leads to "deep".
    EXPECT_TRUE(Read(0x00460016, Slots{Handle(Child(root, 2))} + Ref(1)));
    EXPECT_EQ(u"deep", TextOf(out));
    // The string holds "deep" at this point, so finding "Bob" afterwards proves that this call
    // wrote it.
    EXPECT_TRUE(Read(0x00460017, Slots{Handle(root), Int(0)} + Ref(1)));
    EXPECT_EQ(u"Bob", TextOf(out));

    // No leaf text, more than one child, an index beyond the children: false, the text kept.
    EXPECT_FALSE(Read(0x00460011, Slots{Handle(Child(root, 1))} + Ref(1)));
    EXPECT_FALSE(Read(0x00460016, Slots{Handle(root)} + Ref(1)));
    EXPECT_FALSE(Read(0x00460017, Slots{Handle(root), Int(9)} + Ref(1)));
    EXPECT_EQ(u"Bob", TextOf(out));

}

TEST_F(ParsedNodeNatives, malformedTextFailsAndBadReferencesAreRefused)
{
    EXPECT_FALSE(Parse(u"a(b"));
    // The reference must hold a string; the receiver must be a node.
    Local(1) = Int(-1);
    // Ref(1) itself is still valid, but the local behind it now holds an integer instead of a
    // string handle.
    EXPECT_EQ(NativeStatus::Error, Call(0x00460011, Slots{Handle(root)} + Ref(1)));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00460003, {Handle(parser), Int(0)}));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(0x00470001, Slots{Handle(parser)} + Ref(1) + Slots{Handle(root)}));
}

TEST_F(ParsedNodeNatives, theSecondReadFillsAGivenNodeOrOnlyChecksTheText)
{
    struct Case {
        const char16_t* text;
        bool intoRoot;
        bool parses;
    };
    for (const Case& k : {Case{u"name(Ann)", true, true}, Case{u"name(Ann) x(y)", false, true},
                          Case{u"a(b", false, false}, Case{u"a(b", true, false}}) {
        Local(0) = Handle(NewString(k.text));
        // Taken anew for each case, because an earlier case may already have filled the root.
        const std::uint32_t before = Node(root)->GetChildCount();
        ASSERT_EQ(NativeStatus::Done,
                  Call(0x00470002, Slots{Handle(parser), Handle(k.intoRoot ? root : kNullScriptHandle)} + Ref(0)));
        EXPECT_EQ(k.parses, Result().value != 0) << k.intoRoot << k.parses;
        if (!k.intoRoot) {
            EXPECT_EQ(before, Node(root)->GetChildCount()) << "a check leaves every tree alone";
        }
    }
    // The parser handle is live but is no node, so it is refused as the target, whereas a null
    // handle asks for a check only.
    EXPECT_EQ(NativeStatus::Error, Call(0x00470002, Slots{Handle(parser), Handle(parser)} + Ref(0)));
    EXPECT_TRUE(FrameUntouched());
    Local(1) = Int(-1);
    EXPECT_EQ(NativeStatus::Error, Call(0x00470002, Slots{Handle(parser), Handle(root)} + Ref(1)));
}

} // namespace
