// Engine values inside a saved interpreter image: each written as its 16-bit type id and its
// saved form, read back as new objects, and the handles that point at them remapped.
#include <gtest/gtest.h>

#include "core/math/Heading.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"

namespace engine_value_image_test {

using EngineValueImage = engine_values_test::EngineValueGraphFixture;

TEST_F(EngineValueImage, valuesReadBackAsNewObjectsAndHandlesAreRemapped)
{
    // The pin depth goes up before the first object is made and comes down after the last handle
    // is looked up, so every handle here is used within that span.
    ReferenceTable::Instance().RaisePinDepth();
    const ScriptHandle root = MakeScriptObject(1, nullptr);
    Position position;
    position.SetOutside(2, 10, 20, 0);
    position.frame.origin = {1.5f, 2.5f, 3.5f};
    const ScriptHandle p = Add(InterpCreateObject(160, &position));
    InterpString text;
    text.text = RefWString(u"lantern");
    const ScriptHandle s = Add(InterpCreateObject(225, &text));
    // SaveGraph is given only the root, so the position and the string get into the image through
    // these two slots.
    Obj(root).slots[0] = InterpValue::MakeHandle(p);
    Obj(root).slots[1] = InterpValue::MakeHandle(s);

    const std::vector<std::uint8_t> bytes = SaveGraph(root);
    const ScriptHandle loaded = LoadGraph(bytes);
    ASSERT_NE(loaded, kNullScriptHandle);
    ASSERT_NE(loaded, root);
    // A slot copied unchanged would hold the old p or s, which the payload checks could miss if
    // that handle still resolves; the two inequalities rule it out.
    const auto lp = static_cast<ScriptHandle>(Obj(loaded).slots[0].value);
    const auto ls = static_cast<ScriptHandle>(Obj(loaded).slots[1].value);
    EXPECT_NE(lp, p);
    EXPECT_NE(ls, s);
    ASSERT_EQ(Obj(lp).typeId, 160u);
    // The cast from the untyped payload is valid only because the type id was asserted just
    // before.
    EXPECT_TRUE(*static_cast<const Position*>(Obj(lp).payload) == position);
    ASSERT_EQ(Obj(ls).typeId, 225u);
    EXPECT_TRUE(static_cast<const InterpString*>(Obj(ls).payload)->text == text.text);
    ReferenceTable::Instance().LowerPinDepth();
}

TEST_F(EngineValueImage, anUnregisteredTypeIdFailsTheLoad)
{
    ReferenceTable::Instance().RaisePinDepth();
    const ScriptHandle root = MakeScriptObject(1, nullptr);
    Heading heading;
    const ScriptHandle h = Add(InterpCreateObject(76, &heading));
    Obj(root).slots[0] = InterpValue::MakeHandle(h);
    std::vector<std::uint8_t> bytes = SaveGraph(root);
    // The heading's type id 76 (0x004C) becomes 3 (a context menu, not registered here).
    bool patched = false;
    // Ids are stored low byte first, so 76 appears as 4C 00 and changing the low byte gives 03 00.
    // Writing the bound as i + 1 keeps bytes[i + 1] in range and also holds for an empty image.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == 0x4C && bytes[i + 1] == 0x00) {
            bytes[i] = 0x03;
            patched = true;
            break;
        }
    }
    // Without a patched id the image would load normally and the checks below would say nothing
    // about unknown types.
    ASSERT_TRUE(patched);
    HRESULT error = S_OK;
    EXPECT_EQ(LoadGraph(bytes, &error), kNullScriptHandle);
    EXPECT_EQ(error, E_FAIL);
    ReferenceTable::Instance().LowerPinDepth();
}

} // namespace engine_value_image_test
