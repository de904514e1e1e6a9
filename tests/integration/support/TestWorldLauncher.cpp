/*
 * Builds the data files for a launcher's ammunition and aim marker pin, and queues the server
 * messages that load, aim, fire and disturb the launcher on the walker. AddTestWorldLauncher
 * writes the files into the layout and needs the master property table installed beforehand. The
 * queue functions may run without one: they install a temporary table while they build typed
 * values, then remove it. Both sides share the launcher definitions, so a property has the same
 * type in the files and in the messages. The pin is reached by a chain of ids, from ammunition
 * record to marker object, its properties, its description and at last its visual and script
 * table.
 */
#include "integration/support/TestWorldLauncher.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/desc/PSDescRecord.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/table/DBScriptTable.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/ui/blocks/services/roles/ControlledRoleIds.h"
#include "game/client/ui/controlled/ProjectileAimMarkers.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/content/ContentFiles.h"
#include "integration/support/content/ContentObjects.h"

namespace testworld {

namespace {

// The pin's description, visual, mesh and look.
constexpr content::ContentObject kAimMarkerPin{kAimMarkerDescription, 0x1F000440, 0x06000440, 0x2B000440,
                                               0x31000440,            0x40000440, 0x41000440};

constexpr double kLauncherPi = 3.14159265358979323846;
// Twelve sides put the ring's points 30 degrees apart.
constexpr int kPinSides = 12;
// Pixels along each edge of the square texture: 16 by 16 gives 256 pixels, or 1024 bytes at four
// bytes each.
constexpr std::uint32_t kPinTextureSize = 16;

// Gives point i of a ring around the z axis, counter-clockwise seen from above. With 12 sides, i =
// 3 is 90 degrees, so the point is about (0, radius, z). An i equal to kPinSides comes round to
// point 0 again (but for rounding), so callers can ask for i + 1 without wrapping it.
Vec3 PinRing(float radius, int i, float z)
{
    const double angle = 2.0 * kLauncherPi * i / kPinSides;
    return Vec3{radius * static_cast<float>(std::cos(angle)), radius * static_cast<float>(std::sin(angle)), z};
}

// A disc lying on the ground (its rim and both faces) with an upright cone on it: seen from
// any side and from above, most of it is the pin's colour.
std::vector<content::Face> PinFaces()
{
    using L = AimMarkerLook;
    std::vector<content::Face> faces;
    const Vec3 bottom{0.0f, 0.0f, 0.0f}, top{0.0f, 0.0f, L::kDiscHeight},
        tip{0.0f, 0.0f, L::kDiscHeight + L::kConeHeight};
    // Each side adds five triangles: one of the underside, two of the rim, one of the upper face
    // and one of the cone, 60 in all. The cone gets no base of its own, as it starts at the height
    // of the disc's upper face.
    for (int i = 0; i < kPinSides; ++i) {
        const Vec3 b0 = PinRing(L::kDiscRadius, i, 0.0f), b1 = PinRing(L::kDiscRadius, i + 1, 0.0f);
        const Vec3 t0 = PinRing(L::kDiscRadius, i, L::kDiscHeight), t1 = PinRing(L::kDiscRadius, i + 1, L::kDiscHeight);
        const Vec3 c0 = PinRing(L::kConeRadius, i, L::kDiscHeight), c1 = PinRing(L::kConeRadius, i + 1, L::kDiscHeight);
        // Each triangle takes the same texture corners. The texture is a single colour, so
        // stretching or seams cannot show.
        const float uv[3][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
        const auto face = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
            faces.push_back({{a, b, c}, {{uv[0][0], uv[0][1]}, {uv[1][0], uv[1][1]}, {uv[2][0], uv[2][1]}}});
        };
        // The corner order matters: each triangle runs counter-clockwise seen from outside the
        // pin. The underside therefore takes b1 before b0, while the upper face takes t0 before
        // t1. Swapping two corners would turn that face inwards.
        face(bottom, b1, b0);
        face(b0, b1, t1);
        face(b0, t1, t0);
        face(top, t0, t1);
        face(c0, c1, tip);
    }
    return faces;
}

std::vector<std::uint8_t> PinPixels()
{
    using L = AimMarkerLook;
    std::vector<std::uint8_t> pixels;
    // Bytes go in as blue, green, red, alpha, which is A8R8G8B8 in little-endian memory. The alpha
    // of 0xFF makes each pixel opaque.
    for (std::uint32_t i = 0; i < kPinTextureSize * kPinTextureSize; ++i)
        pixels.insert(pixels.end(), {L::kBlue, L::kGreen, L::kRed, 0xFF});
    return pixels;
}

// The launcher's aim properties on the walker, and the ammunition record's.
constexpr std::pair<PropertyID, PropertyType> kLauncherDefinitions[] = {
    {LaunchAim::kElevation, PropertyType::Int},
    {LaunchAim::kPower, PropertyType::Float},
    {LaunchAim::kSpeedAtZero, PropertyType::Float},
    {LaunchAim::kSpeedAtOne, PropertyType::Float},
    {LaunchAim::kOffset, PropertyType::Vector3},
    {LaunchAim::kAmmunition, PropertyType::UInt32},
    {AmmunitionRecord::kCount, PropertyType::Int},
    {AmmunitionRecord::kPowerBonus, PropertyType::Float},
    {AmmunitionRecord::kHeadingSpread, PropertyType::Float},
    {AmmunitionRecord::kPowerSpread, PropertyType::Float},
    {AmmunitionRecord::kMarkerData, PropertyType::UInt32},
    {AmmunitionRecord::kRunEffect, PropertyType::Enum},
    {AmmunitionRecord::kEndEffect, PropertyType::Enum},
    {AmmunitionRecord::kIntensity, PropertyType::Float},
};

// A puff of the camp fire's kind (its additive puff material) at a key of its life.
PEKeyframeDesc PuffKey(float time, float scale, const Color& colour)
{
    // A puff uses two of these keys, at times 0 and 1. The second has a larger scale and an alpha
    // of zero, so a puff grows and fades out instead of vanishing at full strength.
    PEKeyframeDesc key;
    key.Time = time;
    key.ScaleX = key.ScaleY = scale;
    key.Color = colour;
    key.Mass = 0.0f;
    return key;
}

// The running effect's sparks: small pink puffs rising a metre and a half from the pin's tip.
// The end effect's flare: larger blue puffs welling up and out of the whole pin, many at once.
datfiletest::BuildFile MarkerParticles(DID did, bool flare, std::uint32_t dataVersion)
{
    // One builder serves both effects, and flare picks between their numbers. The system is needed
    // only until its bytes are written, and is released at the end.
    auto* system = new PSDescRecord();
    system->SetDID(did);
    system->desc.Material = content::kFireMaterialInstance;
    system->desc.StartFade = 150.0f;
    system->desc.StopFade = 200.0f;
    system->desc.FastForward = flare ? 0.0f : 1.0f;
    PEmitterDesc puffs;
    puffs.BirthRate = flare ? 0.02f : 0.04f;
    puffs.BlastCount = flare ? 3.0f : 1.0f;
    puffs.MaxParticles = flare ? 120 : 40;
    puffs.Lifespan = Waveform::WaveformConstant(flare ? 1.0f : 0.9f);
    // Speed times lifespan gives the reach: the sparks go 1.6 * 0.9 = 1.44 metres, the flare's
    // puffs 2.5 * 1.0 = 2.5 metres. Changing either number changes the height at which the effect
    // can be seen.
    puffs.Velocity = Waveform::WaveformConstant(flare ? 2.5f : 1.6f);
    puffs.MinSpread = Waveform::WaveformConstant(0.0f);
    puffs.MaxSpread = Waveform::WaveformConstant(flare ? 50.0f : 8.0f);
    // The sparks' origin is computed from the pin's own measures, so it stays at the tip if the
    // pin is resized. The flare's height is a fixed number and has to be changed by hand.
    puffs.Origin[2] = Waveform::WaveformConstant(flare ? 0.6f : AimMarkerLook::kDiscHeight + AimMarkerLook::kConeHeight);
    if (flare)
        puffs.Keyframes = {PuffKey(0.0f, 1.4f, Color{0.3f, 0.6f, 1.0f, 1.0f}),
                           PuffKey(1.0f, 2.4f, Color{0.1f, 0.3f, 1.0f, 0.0f})};
    else
        puffs.Keyframes = {PuffKey(0.0f, 0.9f, Color{1.0f, 0.3f, 0.9f, 1.0f}),
                           PuffKey(1.0f, 1.3f, Color{0.9f, 0.2f, 1.0f, 0.0f})};
    system->desc.Emitters.push_back(puffs);
    // The object is serialized here, so this must come before the release.
    datfiletest::BuildFile file = content::ContentFile(did, dbtest::WriteObject(*system, dataVersion), dataVersion);
    system->Release();
    return file;
}

// The pin's script table: the running effect under the default key starts the sparks on it, the
// end effect under the ammunition's key the flare.
datfiletest::BuildFile MarkerScriptTable(std::uint32_t dataVersion)
{
    RegisterScriptParticleNodeTypes();
    constexpr std::uint32_t kClientSideRoots = 2;
    auto* scripts = new DBScriptTable(kAimMarkerScripts);
    scripts->rootKinds = kClientSideRoots;
    // Each key gets one root node whose definition plays one particle system. The ids must match
    // those the particle files are stored under in AddTestWorldLauncher.
    for (const auto& [key, system] : {std::pair{AmmunitionRecord::kDefaultEffect, kAimMarkerSparks},
                                      std::pair{kAimMarkerEndEffect, kAimMarkerFlare}}) {
        auto* particles = new ParticleScriptNode();
        particles->SetPSDesc(system);
        auto* root = new ScriptTreeNode();
        root->SetDefinition(particles);
        scripts->data.FindOrInsert(key)->roots.push_back(root);
    }
    return content::ContentFile(kAimMarkerScripts, content::StoredScriptTable(scripts), dataVersion);
}

// A launcher notice as the server raises it on the walker: the role's id and its block.
EventMessage* LauncherNotice(std::uint32_t noticeId, const std::uint32_t* value = nullptr)
{
    // Without a value the arguments stay empty, as for the moved and shot notices. The marker done
    // notice carries one 32-bit word, the marker's index.
    auto* message = new EventMessage();
    message->noticeId = noticeId;
    if (value != nullptr) {
        MemoryArchive writer;
        writer.InitForWrite();
        // The flag is set before the word is written, since it governs how the archive writes.
        writer.SetFlags(Archive::kFlagCompact);
        std::uint32_t word = *value;
        writer.SerializeUInt32(word);
        const BufferSlice written = writer.GetWrittenSlice();
        // The bytes are copied into the message because the writer and its buffer end with this
        // block.
        message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    }
    return message;
}

void AddLauncherDefinitions(MasterProperty& table)
{
    // Ids the table already defines are left alone, so calling this again on the same table adds
    // nothing.
    for (const auto& [id, type] : kLauncherDefinitions)
        if (table.FindDefinition(id) == nullptr) table.AddDefinition(proptest::MakeDefinition(id, type));
}


// A launcher property value, typed as the data set's definitions type it, sent at that time.
template <class Fill>
void SendLauncherProperty(testsupport::TestWorldServer& server, PropertyID id, std::chrono::milliseconds at, Fill fill)
{
    RegisterEntityRequestMessages();
    // Remembers whether a table was there already, because only a table made here may be taken
    // down again at the end.
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    AddLauncherDefinitions(*table);
    // The value is made after the definitions are in place, since its type comes from them. Moving
    // this above AddLauncherDefinitions would leave the id without a definition when no other code
    // has added it.
    PropertyValue value(id);
    fill(value);
    server.SendAfterEntry(new EntityPropertySetMessage(value), world::kWalker, at, true);
    // A temporary table is taken out of the global place before its reference is dropped. A table
    // that was installed before the call stays, and keeps any launcher definitions added to it.
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
}

} // namespace

void AddTestWorldLauncher(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // A null table ends the function at the assertion, with the test marked as failed and no
    // launcher file added. The caller still carries on after that.
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr) << "the launcher's records need the layout's master table installed";
    // Definitions are added one at a time, and only where missing, so content that defined the
    // same id earlier does not clash. They come before the collections below, whose values are
    // typed.
    for (const auto& [id, type] : kLauncherDefinitions)
        if (table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    for (const auto& [id, type] : {std::pair{PropertyID{kPropertyTemplateDescDID}, PropertyType::UInt32},
                                   std::pair{PropertyID{kPropertyCreationType}, PropertyType::Enum}})
        if (table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});

    using V = LauncherAimValues;
    // The record names an end effect but no running effect, which is why the pin's script table
    // holds the sparks under the default key.
    PropertyCollection ammunition;
    ammunition.SetInt(AmmunitionRecord::kCount, V::kProjectiles);
    ammunition.SetFloat(AmmunitionRecord::kHeadingSpread, V::kHeadingSpread);
    ammunition.SetFloat(AmmunitionRecord::kPowerSpread, V::kPowerSpread);
    ammunition.SetUInt(AmmunitionRecord::kMarkerData, kAimMarkerObject);
    ammunition.SetEnum(AmmunitionRecord::kEndEffect, kAimMarkerEndEffect);
    // The record's file id has to be the one the mapping gives for the ammunition's data id. A
    // mismatch is reported here, but the file is still written under the constant.
    EXPECT_EQ(MapToPropertyObjectDID(kLauncherAmmunition), kLauncherAmmunitionFile);
    layout.gameLogicFiles.push_back(content::ContentFile(
        kLauncherAmmunitionFile, proptest::WriteDBProperties(kLauncherAmmunitionFile, ammunition), dataVersion));

    // The marker object: an object of the template type whose collection names the pin's
    // description, as the objects the server makes from their data objects have; its script
    // object is a plain one of the runtime's base class (the pin has no behaviour of its own).
    constexpr auto kPlain = static_cast<std::uint16_t>(scripts::kRuntimeBaseClass);
    // Thirteen bytes in all, ending with the class index, low byte first: an index of 0x0123 would
    // be stored as 23 01.
    const std::uint8_t saved[] = {0x01,                   // one object
                                  0x00, 0x00, 0x00, 0x00, // its handle when saved
                                  0x00, 0x00,             // no member lists
                                  0x00, 0x00, 0x00, 0x00, // its flags
                                  static_cast<std::uint8_t>(kPlain), static_cast<std::uint8_t>(kPlain >> 8)};
    auto* marker = new ScriptDataObject(kAimMarkerObject);
    // The same class index stands here and at the end of the saved bytes, so the two must change
    // together.
    marker->classIndex = scripts::kRuntimeBaseClass;
    // The saved bytes are a local array, so the object is given its own copy.
    marker->savedState = BufferSlice(saved, sizeof saved).Clone();
    layout.gameLogicFiles.push_back(
        content::ContentFile(kAimMarkerObject, dbtest::WriteObject(*marker, dataVersion), dataVersion));
    marker->Release();
    PropertyCollection markerProperties;
    // This is the link from the marker object to the pin's description, and so to its look and its
    // scripts.
    markerProperties.SetUInt(kPropertyTemplateDescDID, kAimMarkerDescription);
    EXPECT_EQ(MapToPropertyObjectDID(kAimMarkerObject), kAimMarkerProperties);
    layout.gameLogicFiles.push_back(content::ContentFile(
        kAimMarkerProperties, proptest::WriteDBProperties(kAimMarkerProperties, markerProperties), dataVersion));

    // The mesh is built with the pin's own mesh and material instance ids, the same set that
    // AddObjectFiles stores the other files under. It is released once those files are made.
    RenderMesh* mesh = content::MakeFacetedMesh(kAimMarkerPin.mesh, kAimMarkerPin.materialInstance, PinFaces());
    content::AddObjectFiles(layout, kAimMarkerPin, *mesh, PinPixels());
    mesh->Release();
    // The pin is an object the client makes for itself and that stays where it is put: its
    // description says so, typed by the layout's table.
    PropertyCollection own;
    own.SetEnum(kPropertyCreationType, kCreationTypeUniqueClientOnlyImmobile);
    // Its effects are scripts of its own table.
    for (const auto& [id, type] : {std::pair{PropertyID{kPropertyScriptTables}, PropertyType::Array},
                                   std::pair{PropertyID{kPropertyScriptTableMember}, PropertyType::UInt32}})
        if (table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    // The property is an array even for a single table: the element has a property id of its own
    // and is appended to the list. Both ids need their definitions first, hence the loop above.
    PropertyValue scriptTable(kPropertyScriptTableMember);
    scriptTable.SetUInt(kAimMarkerScripts);
    PropertyValue tables(kPropertyScriptTables);
    // The append is done inside the check and runs in every build, so removing the check would
    // also remove the table from the list.
    EXPECT_TRUE(tables.Append(scriptTable));
    own.Set(tables);
    EntityDesc description(0, kAimMarkerPin.visual);
    // The description carries the same id as the file it is stored in below, and the one the
    // marker's properties name.
    description.SetDID(kAimMarkerDescription);
    description.SetOwnProperties(own);
    content::PutFile(layout.gameLogicFiles,
                     content::ContentFile(kAimMarkerDescription, dbtest::WriteObject(description), dataVersion));
    content::PutFile(layout.gameLogicFiles, MarkerScriptTable(dataVersion));
    // The two particle systems go to the general files, while the script table that names them
    // goes to the game logic files.
    content::PutFile(layout.generalFiles, MarkerParticles(kAimMarkerSparks, false, dataVersion));
    content::PutFile(layout.generalFiles, MarkerParticles(kAimMarkerFlare, true, dataVersion));
}

void QueueTestWorldLauncher(testsupport::TestWorldServer& server)
{
    RegisterEntityRequestMessages();
    // The values are packed as the data set's definitions type them.
    MasterProperty* installed = MasterProperty::Get();
    // The table has to be in place before the first value is made and until the last message is
    // built, so the whole function works between the install and the reset.
    MasterProperty* table = installed;
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    AddLauncherDefinitions(*table);
    using V = LauncherAimValues;
    std::vector<PropertyValue> aim;
    // emplace_back returns the new element, which is filled in the same statement. No reference is
    // kept, so later growth of the vector does no harm.
    aim.emplace_back(LaunchAim::kElevation).SetInt(V::kElevation);
    aim.emplace_back(LaunchAim::kPower).SetFloat(V::kPower);
    aim.emplace_back(LaunchAim::kSpeedAtZero).SetFloat(V::kSpeedAtZero);
    aim.emplace_back(LaunchAim::kSpeedAtOne).SetFloat(V::kSpeedAtOne);
    // The offset has no sideways part: x is zero, y points forward and z up.
    aim.emplace_back(LaunchAim::kOffset).SetVector3(Vec3{0.0f, V::kOffsetForward, V::kOffsetUp});
    aim.emplace_back(LaunchAim::kAmmunition).SetUInt(kLauncherAmmunition);
    // Before the operate start: the panel finds a launcher with its ammunition loaded.
    for (const PropertyValue& value : aim)
        server.SendAfterEntry(new EntityPropertySetMessage(value), world::kWalker,
                              kOperateStartAfter - std::chrono::milliseconds(500), true);
    // Only the power is sent a second time, with a delay of its own. The other aim values stay as
    // first sent.
    PropertyValue lower(LaunchAim::kPower);
    lower.SetFloat(V::kLowerPower);
    server.SendAfterEntry(new EntityPropertySetMessage(lower), world::kWalker, kLauncherAimChangeAfter, true);
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
}

void QueueTestWorldLauncherNotices(testsupport::TestWorldServer& server)
{
    using L = ControlledRoleList;
    using T = LauncherNoticeTimes;
    // The moved and shot notices carry no value. When each message arrives is set by its time, not
    // by the order of the calls here.
    server.SendAfterEntry(LauncherNotice(L::kLauncherMoved), world::kWalker, T::kMoved, true);
    server.SendAfterEntry(LauncherNotice(L::kLauncherShot), world::kWalker, T::kShot, true);
    // Shot, the launcher is empty until it is loaded again.
    SendLauncherProperty(server, LaunchAim::kAmmunition, T::kShot + std::chrono::milliseconds(100),
                         [](PropertyValue& v) { v.SetUInt(0); });
    // One notice for each projectile, with indices from 0 to kProjectiles - 1, all due at the same
    // time. Passing the loop variable's address is fine because LauncherNotice copies the word
    // before it returns.
    for (std::uint32_t index = 0; index < static_cast<std::uint32_t>(LauncherAimValues::kProjectiles); ++index)
        server.SendAfterEntry(LauncherNotice(L::kMarkerDone, &index), world::kWalker, T::kDone, true);
    // Loads the same ammunition again, which ends the empty state begun after the shot.
    SendLauncherProperty(server, LaunchAim::kAmmunition, T::kReload,
                         [](PropertyValue& v) { v.SetUInt(kLauncherAmmunition); });
}

void QueueTestWorldLauncherFaults(testsupport::TestWorldServer& server)
{
    using T = LauncherFaultTimes;
    // A quiet NaN fails every ordered comparison, so a limit check written as "below the minimum
    // or above the maximum" does not catch it. The moved notice goes out as well, with a time of
    // its own.
    SendLauncherProperty(server, LaunchAim::kPower, T::kBadPower,
                         [](PropertyValue& v) { v.SetFloat(std::numeric_limits<float>::quiet_NaN()); });
    server.SendAfterEntry(LauncherNotice(ControlledRoleList::kLauncherMoved), world::kWalker, T::kMoved, true);
    // LauncherNotice reads its value through a pointer, so the index needs a local variable with
    // an address.
    const std::uint32_t index = T::kMarkerIndex;
    server.SendAfterEntry(LauncherNotice(ControlledRoleList::kMarkerDone, &index), world::kWalker, T::kNoSuchMarker,
                          true);
    // Sends the ordinary power again, the same value QueueTestWorldLauncher starts with, so the
    // launcher has a usable number once more.
    SendLauncherProperty(server, LaunchAim::kPower, T::kGoodPower,
                         [](PropertyValue& v) { v.SetFloat(LauncherAimValues::kPower); });
}

} // namespace testworld
