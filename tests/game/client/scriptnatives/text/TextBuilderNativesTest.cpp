// The static text builders: a short duration into a StringInfo, and link texts written into the
// StringInfo a referenced variable holds.
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/records/plain/LinkedObjectRecord.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;

// Calls the duration and link text builders by their native ids and checks what they leave in a
// StringInfo. The duration native gets its target as a plain handle, while the link natives get a
// reference to a local slot that holds the target's handle, so the link test fills the slot first
// and keeps the handle to read the payload afterwards. Arguments of the wrong kind are expected to
// end in the Error status.
class TextBuilderNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    static ScriptHandle Info(const char16_t* text)
    {
        StringInfo info;
        info.SetRawLiteral(RefWString(text));
        return NewValue(interp_natives::kStringInfoType, info);
    }
};

TEST_F(TextBuilderNatives, aShortDurationFillsTheGivenText)
{
    const ScriptHandle out = Info(u"old");
    // Counted in seconds, 90000 is 86400 + 3600, one day and one hour, which fits the days
    // variable looked for below.
    Run(0x01A00004, {Float(90000.0f), Int(0), Int(0), Int(1), Handle(out)});
    const StringInfo& text = Payload<StringInfo>(out);
    EXPECT_EQ(display_texts::kDurationFormSecond, text.GetToken());
    EXPECT_NE(nullptr, text.FindVariable(display_texts::kDaysVariable));
    EXPECT_EQ(NativeStatus::Error, Call(0x01A00004, {Float(1.0f), Int(0), Int(0), Int(1), Int(5)}));
    EXPECT_TRUE(FrameUntouched());
}

TEST_F(TextBuilderNatives, linkBuildersWriteTheReferencedText)
{
    const ScriptHandle target = Info(u"");
    Local(0) = Handle(target);
    EXPECT_EQ(1, RunInt(0x0CB00002, Slots{Int(0x02000000), Int(7), Int(0x70000005), Handle(Info(u"Gate"))} + Ref(0)));
    EXPECT_EQ(display_texts::kObjectLinkToken, Payload<StringInfo>(target).GetToken());

    const ScriptHandle record = NewEmpty(2397);
    EXPECT_EQ(1, RunInt(0x0CB00004, Slots{Handle(record), Handle(Info(u"Ring"))} + Ref(0)));
    EXPECT_EQ(display_texts::kRecordLinkToken, Payload<StringInfo>(target).GetToken());

    const ScriptHandle properties = NewValue(39, PropertyValue());
    Payload<StringInfo>(target).SetRawLiteral(RefWString(u"kept"));
    // Both ids are zero here, so the native answers 0 and must leave the text set just above as it
    // is.
    EXPECT_EQ(0, RunInt(0x0CB00001, Slots{Int(0), Int(0), Int(0), Handle(properties), Handle(Info(u"Axe"))} + Ref(0)))
        << "an item with neither id";
    EXPECT_EQ(u"kept", std::u16string(Payload<StringInfo>(target).GetRawLiteral().GetView()));
    // The third integer is still 0: an id in the first pair is enough for a link.
    EXPECT_EQ(1, RunInt(0x0CB00001, Slots{Int(0x02000000), Int(9), Int(0), Handle(properties), Handle(Info(u"Axe"))} + Ref(0)));
    EXPECT_EQ(display_texts::kItemLinkToken, Payload<StringInfo>(target).GetToken());

    Local(1) = Handle(interp_natives::NewStringObject(RefWString(u"a string, not a StringInfo")));
    EXPECT_EQ(NativeStatus::Error, Call(0x0CB00004, Slots{Handle(record), Handle(Info(u"Ring"))} + Ref(1)));
    // The slot is valid again, but the first argument is a StringInfo where the record belongs.
    EXPECT_EQ(NativeStatus::Error, Call(0x0CB00004, Slots{Handle(target), Handle(Info(u"Ring"))} + Ref(0)));
}

} // namespace
