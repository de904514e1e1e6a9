// A running interpreter with the engine's and the game's value types, a master property table
// built in code, and the game record natives contributed; natives are called the way the
// execution loop calls them (arguments on a real call's stack, a native frame entered).
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "engine/shared/interp/natives/ScriptNativeFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptnatives/GameNativeFixture.h"
#include "game/client/scriptnatives/record/GameRecordNatives.h"

namespace game_record_test {

using namespace script_native_test;

class GameRecordNativeFixture : public game_native_test::GameNativeFixture {
public:
    // The properties the tests store, with their types.
    using PropertyRow = std::pair<PropertyID, PropertyType>;
    virtual std::span<const PropertyRow> Properties() const { return {}; }

    void RegisterNatives() override { ASSERT_EQ(0u, RegisterGameRecordNatives()); }

    void SetUp() override
    {
        auto* table = new MasterProperty();
        for (const auto& [id, type] : Properties()) table->AddDefinition(proptest::MakeDefinition(id, type));
        MasterProperty::Install(table);
        table->Release();
        GameDefaults::Reset();
        GameNativeFixture::SetUp();
    }

    void TearDown() override
    {
        GameNativeFixture::TearDown();
        MasterProperty::ResetGlobal();
        GameDefaults::Reset();
    }

    double ResultTime() const { return BitsToDouble(Result64()); }

    // Calls a getter on the receiver and answers its one-slot result (fails the test on error).
    std::int32_t Ask(NativeId id, ScriptHandle receiver, const Slots& more = {})
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, Slots{Handle(receiver)} + more)) << std::hex << id;
        return Result().AsInt();
    }
    std::uint64_t Ask64(NativeId id, ScriptHandle receiver)
    {
        EXPECT_EQ(NativeStatus::Done, Call(id, {Handle(receiver)})) << std::hex << id;
        return Result64();
    }

    static ScriptHandle NewText(const char16_t* literal)
    {
        StringInfo text;
        text.SetLiteral(RefWString(literal), false);
        return NewValue(199, text);
    }
    static std::u16string LiteralOf(ScriptHandle h)
    {
        return std::u16string(Payload<StringInfo>(h).GetRawLiteral().GetView());
    }
    static std::u16string StringOf(ScriptHandle h) { return std::u16string(Payload<InterpString>(h).text.GetView()); }
};

} // namespace game_record_test
