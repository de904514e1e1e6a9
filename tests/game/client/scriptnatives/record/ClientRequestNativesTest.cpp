// The client request message as scripts fill and judge it: kinds that follow the flags, the
// status that needs the scripts' verdict only when there is something to judge, and the
// request properties with their defaults.
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/ClientRequestMessage.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace {

using namespace game_native_test;
using Request = ClientRequestMessage;

// 422 is 0x01A6, the upper half of the native ids called below, so 0x01A60002 is native 2 of this
// record type. The number and the id prefix must stay in step.
constexpr std::uint32_t kRequest = 422;

// Each test makes a fresh request through the script heap, drives it with natives by id, and then
// reads the C++ message behind the handle. Property definitions and game defaults are
// process-wide, so the fixture puts them in place before a test and takes them back afterwards.
class ClientRequestNatives : public GameNativeFixture {
public:
    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }
    void SetUp() override
    {
        // The request's properties need definitions with the matching type before a test sets or
        // reads them. Five rows are enough here, and the table stands in for whatever was
        // installed before.
        auto* table = new MasterProperty();
        const std::pair<PropertyID, PropertyType> rows[] = {
            {Request::kKindProperty, PropertyType::Enum},      {Request::kAskScriptsProperty, PropertyType::Bool},
            {Request::kDescriptionProperty, PropertyType::UInt32}, {Request::kSourceProperty, PropertyType::InstanceID},
            {Request::kAppearanceProperty, PropertyType::Int}};
        for (const auto& [id, type] : rows) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        // Gives up the reference held here once the table is installed. The raw pointer is not to
        // be used past this line.
        table->Release();
        // Values no test stores itself, so reading them back later shows that a getter fell back
        // to the defaults.
        GameDefaults::Set(0x7FFF000000000000ull, 0x0A000000, 0);
        GameNativeFixture::SetUp();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the base fixture goes first, while the definitions are still
        // installed, and the globals are cleared last so that the next test does not inherit them.
        GameNativeFixture::TearDown();
        GameDefaults::Set(0, 0, 0);
        MasterProperty::ResetGlobal();
    }
    ScriptHandle NewRequest() { return NewEmpty(kRequest); }
    // A reference into the live payload, so a test can also write fields directly and bypass the
    // natives.
    Request& Of(ScriptHandle h) { return Payload<Request>(h); }
    // Runs both status natives and expects opposite answers, so each readiness check also covers
    // the second native. The returned value is the first one's answer; a disagreement is recorded
    // without stopping the test.
    bool Ready(ScriptHandle h)
    {
        const bool ready = RunInt(0x01A60012, {Handle(h)}) != 0;
        EXPECT_NE(ready, RunInt(0x01A60013, {Handle(h)}) != 0) << "the two status natives disagree";
        return ready;
    }
};

TEST_F(ClientRequestNatives, aClearedRequestIsNotReadyWithoutAskingTheScripts)
{
    const ScriptHandle h = NewRequest();
    // Text goes in first so that the clear has something to remove.
    Run(0x01A60002, {Handle(h), Handle(interp_natives::NewStringObject(RefWString(u"Ayla")))});
    Run(0x01A60011, {Handle(h)});
    EXPECT_TRUE(Of(h).text.IsEmpty());
    EXPECT_EQ(0u, Of(h).Kind());
    EXPECT_FALSE(Ready(h));
}

// Runs short sequences of flag setters and compares the resulting kind and flag bits. The rows
// show that kind and flags are kept separately: a flag can go while the kind it chose remains.
TEST_F(ClientRequestNatives, theKindFollowsTheFlags)
{
    struct Case {
        // Setters are applied in this order, and the order matters for the kind.
        std::vector<std::pair<NativeId, int>> sets;
        std::uint32_t kind;
        std::uint8_t flags;
    };
    // The option setter picks option or plain on a fresh request but does not displace a kind that
    // is already described or customised. In the third row 0x01A60021 makes the request described,
    // then 0x01A60015 adds its flag and the kind stays.
    const Case cases[] = {
        {{{0x01A60015, 1}}, Request::kKindOption, Request::kFlagOption},
        {{{0x01A60015, 0}}, Request::kKindPlain, 0},
        {{{0x01A60021, 1}, {0x01A60015, 1}}, Request::kKindDescribed, Request::kFlagDescribed | Request::kFlagOption},
        {{{0x01A60020, 1}, {0x01A60015, 0}}, Request::kKindCustomised, Request::kFlagCustomised},
        {{{0x01A60028, 1}}, Request::kKindCustomised, Request::kFlagPreset},
        {{{0x01A60021, 1}, {0x01A60021, 0}}, Request::kKindDescribed, 0}, // clearing keeps the kind
    };
    for (const Case& k : cases) {
        // A new request per row, because kinds outlive their flags and would leak into the next
        // row.
        const ScriptHandle h = NewRequest();
        for (const auto& [id, on] : k.sets) Run(id, {Handle(h), Int(on)});
        EXPECT_EQ(k.kind, Of(h).Kind());
        EXPECT_EQ(k.flags, Of(h).flags);
        // Asks all four flag getters, so bits that must be clear are tested too: for the third row
        // 0x01A60016 and 0x01A60014 answer 1, the other two 0. The first element names std::pair
        // so that the list's type can be deduced.
        for (const auto& [get, bit] : {std::pair{0x01A60016u, Request::kFlagDescribed}, {0x01A60014u, Request::kFlagOption},
                                       {0x01A6001Fu, Request::kFlagCustomised}, {0x01A60029u, Request::kFlagPreset}})
            EXPECT_EQ((k.flags & bit) != 0 ? 1 : 0, RunInt(get, {Handle(h)})) << std::hex << get;
    }
}

TEST_F(ClientRequestNatives, theStatusNeedsAKindBackedByItsFlag)
{
    // With something to judge, the scripts' verdict decides; with no script to ask it is 0.
    const ScriptHandle h = NewRequest();
    Run(0x01A60002, {Handle(h), Handle(interp_natives::NewStringObject(RefWString(u"Ayla")))});
    EXPECT_FALSE(Ready(h)) << "no kind yet";
    Run(0x01A60015, {Handle(h), Int(0)});
    EXPECT_TRUE(Ready(h)) << "kind 2 keeps the verdict";
    Run(0x01A60020, {Handle(h), Int(1)});
    EXPECT_TRUE(Ready(h));
    // The flag goes but the customised kind stays, as in the last row of the kind table, so the
    // status now fails.
    Run(0x01A60020, {Handle(h), Int(0)});
    EXPECT_FALSE(Ready(h)) << "a customised request without its flag";
    // Clearing drops the text and the stale kind together; the next call gives the request a plain
    // kind again, which leaves the missing text as the reason for the refusal.
    Run(0x01A60011, {Handle(h)});
    Run(0x01A60015, {Handle(h), Int(0)});
    EXPECT_FALSE(Ready(h)) << "nothing to judge";
    // Written straight into the message. This property counts as something to judge, so the
    // request becomes ready although its text is still empty.
    Of(h).SetBool(Request::kAskScriptsProperty, true);
    EXPECT_EQ(1, RunInt(0x01A6002B, {Handle(h)}));
    EXPECT_TRUE(Ready(h));
}

TEST_F(ClientRequestNatives, wordsTextAndPropertiesWithTheirDefaults)
{
    const ScriptHandle h = NewRequest();
    // Index 2 is left out because its setter also returns a value and is checked on its own below.
    // The values 40, 41 and 43 differ, so a setter that reached the wrong word would show.
    for (const auto& [set, get, index] : {std::tuple{0x01A60004u, 0x01A60003u, 0}, {0x01A60006u, 0x01A60005u, 1},
                                          {0x01A60008u, 0x01A60007u, 3}}) {
        Run(set, {Handle(h), Int(40 + index)});
        EXPECT_EQ(40 + index, RunInt(get, {Handle(h)}));
        EXPECT_EQ(static_cast<std::uint32_t>(40 + index), Of(h).words[index]);
    }
    EXPECT_EQ(1, RunInt(0x01A60009, {Handle(h), Int(7)})) << "the third word's setter answers true";
    EXPECT_EQ(7, RunInt(0x01A6000A, {Handle(h)}));
    // These two fields are filled directly, so the calls below test the getters alone.
    Of(h).wordE = 9;
    Of(h).marker = true;
    EXPECT_EQ(9, RunInt(0x01A60027, {Handle(h)}));
    EXPECT_EQ(1, RunInt(0x01A60026, {Handle(h)}));

    // Must run before the setter below, while the request still has no value of its own and the
    // default from SetUp shows through.
    EXPECT_EQ(0x0A000000, RunInt(0x01A60022, {Handle(h)})) << "the default id word, not 0";
    Run(0x01A60023, {Handle(h), Int(0x0A000042)});
    EXPECT_EQ(0x0A000042, RunInt(0x01A60022, {Handle(h)}));
    // A 64-bit answer does not fit RunInt, so the call is made by hand and read with Result64.
    ASSERT_EQ(NativeStatus::Done, Call(0x01A60024, {Handle(h)}));
    EXPECT_EQ(0x7FFF000000000000ull, Result64());
    Run(0x01A60025, Slots{Handle(h)} + Id(0x0200000000000005ull));
    ASSERT_EQ(NativeStatus::Done, Call(0x01A60024, {Handle(h)}));
    EXPECT_EQ(0x0200000000000005ull, Result64());

    const ScriptHandle value = NewValue(39, PropertyValue());
    // An absent appearance is answered with 0, not with an error; after the property is set the
    // same call answers 1 and fills the value object.
    EXPECT_EQ(0, RunInt(0x01A6001D, {Handle(h), Handle(value)}));
    PropertyValue appearance(Request::kAppearanceProperty);
    appearance.SetInt(12);
    Of(h).Set(appearance);
    EXPECT_EQ(1, RunInt(0x01A6001D, {Handle(h), Handle(value)}));
    std::int32_t got = 0;
    EXPECT_TRUE(Payload<PropertyValue>(value).GetInt(got) && got == 12);
    EXPECT_EQ(1, RunInt(0x01A6002C, {Handle(h), Int(static_cast<std::int32_t>(Request::kDescriptionProperty)), Handle(value)}));
    EXPECT_EQ(0, RunInt(0x01A6002C, {Handle(h), Int(0x1234), Handle(value)}));

    const ScriptHandle collection = NewValue(166, PropertyCollection());
    EXPECT_EQ(0, RunInt(0x01A6001E, {Handle(h), Int(0x70000001), Handle(collection)})) << "no such description";
    // Here the last argument is a property value where a collection is expected. A wrong type is
    // an error, unlike the unknown description above, which is an ordinary 0.
    EXPECT_EQ(NativeStatus::Error, Call(0x01A6001E, {Handle(h), Int(1), Handle(value)}));
    EXPECT_EQ(NativeStatus::Error, Call(0x01A60003, {Handle(value)}));
    EXPECT_TRUE(FrameUntouched());
}

} // namespace
