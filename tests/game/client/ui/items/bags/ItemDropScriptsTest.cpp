// The drop action's default scripts through the generated stubs, against the recorder that stands
// in for the interpreter: the quantity prompt's text is the one the item's own script writes into
// its by-reference text, and a call that does not finish leaves the prompt without a text.
#include <gtest/gtest.h>

#include <optional>

#include "core/string/RefWString.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/bags/ItemDropAction.h"
#include "support/script/ScriptStubProbe.h"

namespace itemdropscripts_test {

// Slots as the stub pushes them: the text variable, its reference (two slots), the count, self.
enum Slot : std::size_t { kTextVar, kCount = 3, kSelf, kSlots };
constexpr std::uint32_t kStringInfoType = 199;

class ItemDropDefaultScripts : public engine_values_test::EngineValueGraphFixture {
protected:
    void SetUp() override
    {
        EngineValueGraphFixture::SetUp();
        hosted.emplace(recorder.Runtime());
    }
    // The item's script writes `text` into the variable it was handed.
    void ScriptWrites(const StringInfo& text)
    {
        const ScriptHandle written = ReferenceTable::Instance().Add(InterpCreateObject(kStringInfoType, &text));
        recorder.variableSlots = 1;
        recorder.editVariables = [written](InterpValue* variables) { variables[0] = InterpValue::MakeHandle(written); };
    }
    static StringInfo Literal(const char16_t* text)
    {
        StringInfo info;
        info.SetRawLiteral(RefWString(text));
        return info;
    }

    ScriptCallRecorder recorder;
    std::optional<HostedEntity> hosted;
    ItemDropScripts scripts; // the default, not a test's own
};

TEST_F(ItemDropDefaultScripts, theQuantityNameIsTheTextTheItemsScriptWritesForTheCount)
{
    const StringInfo written = Literal(u"3 Iron Ingots");
    ScriptWrites(written);
    const StringInfo name = scripts.QuantityName(hosted->entity.get(), 3);
    EXPECT_EQ(0x01D60033u, recorder.calledId);
    ASSERT_EQ(static_cast<std::size_t>(kSlots), recorder.pushed.size());
    EXPECT_EQ(3u, recorder.pushed[kCount].value) << "the count the player chose reaches the script";
    EXPECT_EQ(u"3 Iron Ingots", std::u16string(name.GetRawLiteral().GetView()));
    EXPECT_TRUE(name == written);
}

TEST_F(ItemDropDefaultScripts, aQuantityNameCallThatDoesNotFinishGivesNoText)
{
    for (const RunStatus status : {RunStatus::Failed, RunStatus::Suspended}) {
        SCOPED_TRACE(static_cast<int>(status));
        ScriptWrites(Literal(u"never shown"));
        recorder.status = status;
        EXPECT_TRUE(scripts.QuantityName(hosted->entity.get(), 5) == StringInfo());
    }
    // An item without a script host makes no call at all.
    recorder.status = RunStatus::Finished;
    const std::uint32_t callsBefore = recorder.calls;
    WorldEntity bare;
    EXPECT_TRUE(scripts.QuantityName(&bare, 2) == StringInfo());
    EXPECT_EQ(callsBefore, recorder.calls);
}

} // namespace itemdropscripts_test
