// The server's role notices: the start-up list names the roles and registers their decoders; an
// EventMessage block for a named id fires the role's notice with the fields it carries, and a
// short block or a bad flag byte fires nothing and keeps every listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/notice/NoticeDecoder.h"
#include "engine/shared/notice/NoticeDecoderRegistry.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeDecoders.h"
#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "support/Bytes.h"

namespace role_notice_decoders_test {

using testsupport::Bytes;
using testsupport::HexBytes;

// Arbitrary ids outside every generated notice family: role i gets kFirstId + i.
constexpr std::uint32_t kFirstId = 0x7E0C0100;

// Mirrors the list the fixture loads, where a role's number is its position: role 3 has the id
// 0x7E0C0103.
std::uint32_t IdOf(ControlledRole role)
{
    return kFirstId + static_cast<std::uint32_t>(role);
}

struct Heard {
    ControlledRole role;
    RoleNoticeArguments arguments;
};

class RecordingListener final : public RoleNoticeListener {
public:
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override
    {
        // Keeps a copy of the arguments, so they can be checked after the decoder that fired them
        // is gone.
        heard.push_back({role, arguments});
    }
    std::vector<Heard> heard;
};

// Names every controlled role through the keyed list, so that loading registers a decoder for
// each, and subscribes one listener to them. A test then passes a block to Decode and looks at
// what the listener heard.
class RoleNoticeDecoders : public ::testing::Test {
protected:
    RoleNoticeDecoders()
    {
        // Decoders and the keyed table are shared by the process, so both are emptied before the
        // list goes in.
        ResetNoticeDecodersForTests();
        GetKeyedDataIdListTable().Clear();
        std::vector<DID> list;
        for (std::size_t i = 0; i < kControlledRoleCount; ++i)
            list.push_back(kFirstId + static_cast<std::uint32_t>(i));
        EXPECT_TRUE(GetKeyedDataIdListTable().Insert(kControlledRoleListKey, list));
        // The list must be inserted before this call, which reads it. The result counts the named
        // ids; the list stops after the roles and names no skill script.
        EXPECT_EQ(LoadControlledRoleIds(), static_cast<int>(kControlledRoleCount));
        for (std::size_t i = 0; i < kControlledRoleCount; ++i) {
            const auto role = static_cast<ControlledRole>(i);
            // Subscribes both globally and on the launcher, since a role may be raised on either.
            // Hearing a notice once therefore also shows that it was not raised on both.
            listener.SubscribeRole(role);
            listener.SubscribeRoleToSource(launcher, role);
        }
    }
    ~RoleNoticeDecoders() override
    {
        // Takes the subscriptions down before the ids they were made under are cleared, the
        // reverse of the constructor's order.
        for (std::size_t i = 0; i < kControlledRoleCount; ++i) {
            listener.UnsubscribeRole(static_cast<ControlledRole>(i));
            listener.UnsubscribeRoleFromSource(launcher, static_cast<ControlledRole>(i));
        }
        SetControlledRoleIds(ControlledRoleIds{});
        GetKeyedDataIdListTable().Clear();
        ResetNoticeDecodersForTests();
    }

    // Decodes the block through the decoder registered for the id: its result.
    bool Decode(std::uint32_t id, const Bytes& block, Entity* source)
    {
        NoticeDecoderFactory factory = FindNoticeDecoder(id);
        EXPECT_NE(factory, nullptr) << std::hex << id;
        // Decode returns a value, so a fatal assertion cannot be used here; this return keeps a
        // missing factory from being called.
        if (factory == nullptr) return false;
        // The factory hands over a new decoder, which is deleted when Decode returns.
        std::unique_ptr<NoticeDecoder> decoder(factory());
        MemoryArchive archive;
        archive.InitForRead(BufferSlice(block.data(), static_cast<std::uint32_t>(block.size())));
        return decoder->Decode(source, archive);
    }

    NoticeTestSources sources;
    Entity* launcher = FakeNoticeEntity(7);
    RecordingListener listener;
};

// 1.5 and 2.25 and -4 as little-endian doubles.
#define D15 "00 00 00 00 00 00 f8 3f"
// The last two bytes, read as 0x4002, hold the exponent 0x400, a factor of 2, and the fraction
// 0.125: 1.125 * 2 = 2.25.
#define D225 "00 00 00 00 00 00 02 40"
#define DM4 "00 00 00 00 00 00 10 c0"
// These macros are string literals, so writing them next to each other joins them into one hex
// block.
#define ENTITY "40 00 00 00 00 00 00 50" // 0x5000000000000040

// One block and the fields expected from it. A field that the role does not carry is expected as
// zero or false.
struct BlockCase {
    ControlledRole role;
    const char* block;
    std::uint32_t skill, value;
    double first, second, third;
    bool flag;
};

TEST_F(RoleNoticeDecoders, eachRoleReadsItsFieldsAndFiresWhereItsNoticeIsRaised)
{
    const std::uint64_t kEntity = 0x5000000000000040ull;
    const BlockCase cases[] = {
        {ControlledRole::OperateStart, ENTITY, 0, 0, 0, 0, 0, false},
        {ControlledRole::OperateEnd, ENTITY, 0, 0, 0, 0, 0, false},
        {ControlledRole::LauncherMoved, "", 0, 0, 0, 0, 0, false},
        {ControlledRole::MarkerDone, "03 00 00 00", 0, 3, 0, 0, 0, false},
        {ControlledRole::SkillFlag, ENTITY " 01", 0, 0, 0, 0, 0, true},
        {ControlledRole::SkillRange, ENTITY " " D15, 0, 0, 1.5, 0, 0, false},
        {ControlledRole::SkillState, ENTITY " 11 00 00 10  02 00 00 00", 0x10000011, 2, 0, 0, 0, false},
        {ControlledRole::SkillInduction, ENTITY " 11 00 00 10 " D15 " " D225 " " DM4, 0x10000011, 0, 1.5, 2.25, -4,
         false},
        {ControlledRole::SkillCooldown, ENTITY " 11 00 00 10 " D225 " " D15, 0x10000011, 0, 2.25, 1.5, 0, false},
        {ControlledRole::PickerClosing, "", 0, 0, 0, 0, 0, false},
        {ControlledRole::RequestOpen, ENTITY " 09 00 00 00 ff", 0, 9, 0, 0, 0, false}, // trailing bytes ignored
        {ControlledRole::SkillGroupCooldown, "21 00 00 10 " D225 " " D15, 0x10000021, 0, 2.25, 1.5, 0, false},
        {ControlledRole::SkillUsed, ENTITY " 11 00 00 10  48 06 00 10", 0x10000011, 0x10000648, 0, 0, 0, false},
        {ControlledRole::SkillUsable, ENTITY, 0, 0, 0, 0, 0, false},
        {ControlledRole::SkillRefresh, ENTITY, 0, 0, 0, 0, 0, false},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        // Without this the count below would include the notices of earlier cases.
        listener.heard.clear();
        ASSERT_TRUE(Decode(IdOf(c.role), HexBytes(c.block), launcher));
        // Fatal, because the next line reads the first entry.
        ASSERT_EQ(listener.heard.size(), 1u) << "global roles on the global source, the others on the object";
        const Heard& h = listener.heard[0];
        EXPECT_EQ(h.role, c.role);
        // True when the block starts with the entity id. SkillGroupCooldown starts with its skill
        // instead, so its entity must stay 0.
        const bool carriesEntity = std::string(c.block).rfind(ENTITY, 0) == 0;
        EXPECT_EQ(h.arguments.entity, carriesEntity ? kEntity : 0u);
        EXPECT_EQ(h.arguments.skill, c.skill);
        EXPECT_EQ(h.arguments.value, c.value);
        EXPECT_DOUBLE_EQ(h.arguments.first, c.first);
        EXPECT_DOUBLE_EQ(h.arguments.second, c.second);
        EXPECT_DOUBLE_EQ(h.arguments.third, c.third);
        EXPECT_EQ(h.arguments.flag, c.flag);
    }
}

// Blocks are cut inside or between fields, or hold a bad flag. SkillInduction, for instance, gets
// 8 + 4 + 8 = 20 bytes of the 36 it needs. Nothing may fire even though the earlier fields could
// be read.
TEST_F(RoleNoticeDecoders, aMalformedBlockFiresNothingAndLosesNoListener)
{
    const struct {
        ControlledRole role;
        const char* block;
    } cases[] = {
        {ControlledRole::OperateStart, "40 00 00 00 00 00 00"},          // an entity id one byte short
        {ControlledRole::SkillFlag, ENTITY " 02"},                       // a flag byte other than 0 or 1
        {ControlledRole::SkillFlag, ENTITY},                             // no flag byte
        {ControlledRole::SkillInduction, ENTITY " 11 00 00 10 " D15},   // two measures missing
        {ControlledRole::MarkerDone, "03 00"},
        {ControlledRole::SkillGroupCooldown, "21 00 00 10 " D225}, // the length missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        listener.heard.clear();
        EXPECT_FALSE(Decode(IdOf(c.role), HexBytes(c.block), launcher));
        EXPECT_TRUE(listener.heard.empty());
    }
    // Every listener is still there: a clean block is heard.
    EXPECT_TRUE(Decode(IdOf(ControlledRole::OperateStart), HexBytes(ENTITY), nullptr));
    // The block was decoded with no source object, so this role is heard through the global
    // source.
    EXPECT_EQ(listener.heard.size(), 1u);
}

// The listener is subscribed globally too and still hears nothing, so a per-object role does not
// fall back to the global source. Decoding succeeds all the same: the result tells whether the
// block was read, not whether anyone heard it.
TEST_F(RoleNoticeDecoders, aPerObjectRoleAddressedToNobodyDecodesAndReachesNobody)
{
    EXPECT_TRUE(Decode(IdOf(ControlledRole::LauncherShot), {}, nullptr));
    EXPECT_TRUE(listener.heard.empty());
}

// Does not use the fixture, because that would load a full list first.
TEST(RoleNoticeDecoderRegistration, onlyNamedRolesGetADecoderAndARefusedListRegistersNothing)
{
    ResetNoticeDecodersForTests();
    GetKeyedDataIdListTable().Clear();
    // The first role and a skill script named; the rest left without an id.
    std::vector<DID> list(kControlledRoleCount + 1, 0);
    list[0] = 0x7E0C0200;
    // Script ids follow the roles in the list, so the position just past the last role is the
    // first script, State.
    list[kControlledRoleCount] = 0x7E0C0300;
    ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kControlledRoleListKey, list));
    // Two ids are not 0, one role and one script, and both count.
    EXPECT_EQ(LoadControlledRoleIds(), 2);
    EXPECT_NE(FindNoticeDecoder(0x7E0C0200), nullptr);
    EXPECT_EQ(FindNoticeDecoder(0x7E0C0300), nullptr) << "a script id is no notice";
    EXPECT_EQ(GetControlledRoleIds()[SkillScript::State], 0x7E0C0300u);

    // Drops the decoder and the list of the first half, so the checks below see only what the
    // second list does.
    ResetNoticeDecodersForTests();
    GetKeyedDataIdListTable().Clear();
    ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kControlledRoleListKey, {0x7E0C0400, 0x7E0C0400}));
    EXPECT_EQ(LoadControlledRoleIds(), -1) << "one id for two roles";
    // The shared id is given to neither role: the refused list leaves this one at 0, and no
    // decoder is registered for the id.
    EXPECT_EQ(GetControlledRoleIds()[ControlledRole::OperateStart], 0u);
    EXPECT_EQ(FindNoticeDecoder(0x7E0C0400), nullptr);
    GetKeyedDataIdListTable().Clear();
}

} // namespace role_notice_decoders_test
