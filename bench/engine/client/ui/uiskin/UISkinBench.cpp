// Resolving an element's art with one user skin and one game skin active (the user skin does
// not map it, the game skin does) beside one find in a hash map of the same size.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uiskin/UISkinManager.h"
#include "engine/shared/pparser/XMLInputSource.h"
#include "engine/shared/property/PropertyCollection.h"
#include "platform/xml/XmlPlatform.h"

using namespace uitest;

namespace uiskin_bench {

constexpr std::uint32_t kArts = 1000;

PropertyValue Record(DID art, std::uint32_t asset)
{
    PropertyValue record(kTestRecord);
    PropertyValue a(1271);
    a.SetUInt(art);
    record.MakePayloadUnique()->SetMember(1271, a);
    PropertyValue b(716);
    b.SetEnum(asset);
    record.MakePayloadUnique()->SetMember(716, b);
    return record;
}

PropertyCollection Records(DID firstArt, std::uint32_t skinId)
{
    PropertyCollection object;
    PropertyValue list(640);
    for (std::uint32_t i = 1; i <= kArts; ++i)
        list.Append(Record(firstArt + i, i));
    object.Set(list);
    if (skinId != 0) {
        PropertyValue id(934);
        id.SetEnum(skinId);
        object.Set(id);
    }
    return object;
}

struct Skins {
    UIPropertyTable table;
    UISkinManager manager;

    Skins()
    {
        InitializeXmlPlatform();
        manager.LoadBaseSkinMappingsFrom(Records(0x06000000, 0));
        manager.LoadGameSkin(Records(0x06100000, 5), 0);
        // A user skin that maps none of this art (a name only: it would not load from a file).
        auto user = std::make_unique<UIUserSkin>();
        XMLInputSource source;
        source.SetText(RefString("<S><SkinName Name='user'/></S>"));
        user->ParseXMLSkinSource(source, "SkinDefinition.xml");
        manager.AddUserSkin(std::move(user));
        manager.ActivateUserSkin(u"user", true);
        manager.ActivateGameSkin(5, true);
    }
};

void ResolveArtWithUserAndGameSkin(benchmark::State& state)
{
    Skins skins;
    DID art = 0x06000001;
    for (auto _ : state) {
        DID id = InvalidDID;
        RefString path;
        benchmark::DoNotOptimize(skins.manager.ResolveArt(art, id, path));
        benchmark::DoNotOptimize(id);
        art = art == 0x06000000 + kArts ? 0x06000001 : art + 1;
    }
}
BENCHMARK(ResolveArtWithUserAndGameSkin);

void OneHashMapFind(benchmark::State& state)
{
    UISkinMappings map(11);
    for (std::uint32_t i = 1; i <= kArts; ++i)
        map.Insert(0x06000000 + i, 0x06100000 + i);
    DID art = 0x06000001;
    for (auto _ : state) {
        const auto* node = map.FindNode(art);
        benchmark::DoNotOptimize(node);
        art = art == 0x06000000 + kArts ? 0x06000001 : art + 1;
    }
}
BENCHMARK(OneHashMapFind);

} // namespace uiskin_bench
