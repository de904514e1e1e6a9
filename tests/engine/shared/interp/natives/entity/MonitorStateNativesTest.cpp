// Monitor identity natives (class 126): the owner and key as 64-bit values, the text form and
// the identity comparison, which goes by the monitor's GUID alone.
#include "EntityNativeFixture.h"

#include "engine/shared/physics/monitor/MonitorTypes.h"

namespace entity_native_test {
namespace {

// Builds monitor ids from an owner, a key and one varying GUID word, wraps them as values of class
// 126 and compares the natives' answers with the fields. The other GUID parts are fixed, so two
// ids have equal GUIDs exactly when their guidWord is the same.
class MonitorStateNatives : public EntityNativeFixture {
protected:
    static MonitorID Monitor(InstanceID owner, std::uint64_t key, std::uint32_t guidWord)
    {
        MonitorID id;
        id.owner = owner;
        id.key = key;
        id.guid = MakeGuid(guidWord, 1, 2, 3, 4);
        return id;
    }
};

TEST_F(MonitorStateNatives, aNewValueNamesNoOwnerAndReadsBackWhatItHolds)
{
    const ScriptHandle empty = NewEmpty(126);
    ASSERT_NE(kNullScriptHandle, empty);
    // An owner is a 64-bit id and takes two result slots, even when it is the invalid id of a new
    // value.
    ASSERT_TRUE(Returned(Call(0x007E0001, {Handle(empty)}), 2));
    EXPECT_EQ(kInvalidEntityInstanceID, Result64());

    const MonitorID id = Monitor(0x0200000000000007ull, 0x1122334455667788ull, 9);
    const ScriptHandle h = NewValue(126, id);
    ASSERT_TRUE(Returned(Call(0x007E0001, {Handle(h)}), 2));
    EXPECT_EQ(id.owner, Result64());
    ASSERT_TRUE(Returned(Call(0x007E0002, {Handle(h)}), 2));
    EXPECT_EQ(id.key, Result64());
    ASSERT_EQ(NativeStatus::Done, Call(0x007E0003, {Handle(h)}));
    const std::u16string text = ResultText();
    // The text is searched for owner and key only; the GUID's written form is left open.
    EXPECT_NE(std::u16string::npos, text.find(u"0x0200000000000007:0x1122334455667788:")) << "owner and key lead the text";
}

TEST_F(MonitorStateNatives, twoValuesAreTheSameMonitorWhenTheirGuidsAgree)
{
    // The second value differs in owner and key but shares GUID word 5, so it is the same monitor.
    // The third matches in owner and key but has word 6, so it is not.
    const ScriptHandle a = NewValue(126, Monitor(1, 2, 5));
    const ScriptHandle sameGuid = NewValue(126, Monitor(3, 4, 5));
    const ScriptHandle other = NewValue(126, Monitor(1, 2, 6));
    ASSERT_EQ(NativeStatus::Done, Call(0x007E0004, {Handle(a), Handle(sameGuid)}));
    EXPECT_TRUE(Result().AsInt() != 0);
    ASSERT_EQ(NativeStatus::Done, Call(0x007E0004, {Handle(a), Handle(other)}));
    EXPECT_EQ(0, Result().AsInt());
    EXPECT_EQ(NativeStatus::Error, Call(0x007E0004, {Handle(a), Handle(NewEmpty(50))})) << "another type is refused";
}

} // namespace
} // namespace entity_native_test
