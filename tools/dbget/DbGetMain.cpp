// dbget <archive> <did>: reads one stored database object from a data archive and prints
// its header, the DIDs it depends on and, for maps, their entries. Objects are built only
// for the data types this tool knows; any other type is reported with its raw size.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/database/DiskControllerFileSource.h"
#include "engine/shared/database/VersionContext.h"
#include "engine/shared/datfile/DiskController.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/environment/EnvironmentTable.h"

namespace {

// Chooses the concrete class from the data type number and returns a new heap object. Null means
// the type has no case here, which main reports without treating it as an error. The caller gives
// the object up through Release. Each case must pair a class with its own kDataType, because main
// later downcasts on the strength of that number alone.
DBObject* CreateKnown(std::uint32_t type)
{
    switch (type) {
    case DIDMap::kDataType: return new DIDMap();
    case EnumMapper::kDataType: return new EnumMapper();
    case DIDSelectionTable::kDataType: return new DIDSelectionTable();
    case EnvironmentTable::kDataType: return new EnvironmentTable();
    case DIDSubstitutionTable::kDataType: return new DIDSubstitutionTable();
    default: return nullptr;
    }
}

void PrintMap(const DIDMap& map)
{
    // The cast is there for the iteration calls only; the loops read entries and change nothing in
    // the map.
    DIDMap& m = const_cast<DIDMap&>(map);
    for (auto it = m.DIDs1().Begin(); it != m.DIDs1().End(); ++it) std::printf("  did1 %u -> 0x%08X\n", it->key, it->value);
    for (auto it = m.Texts1().Begin(); it != m.Texts1().End(); ++it) std::printf("  text1 %u -> %s\n", it->key, it->value.CStr());
    for (auto it = m.DIDs2().Begin(); it != m.DIDs2().End(); ++it) std::printf("  did2 %u -> 0x%08X\n", it->key, it->value);
    for (auto it = m.Texts2().Begin(); it != m.Texts2().End(); ++it) std::printf("  text2 %u -> %s\n", it->key, it->value.CStr());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: dbget <archive> <did>\n");
        return 1;
    }
    const std::string path = argv[1];
    char* end = nullptr;
    // Base 0 lets the prefix pick the radix: "0x10" gives 16, "010" gives 8 and "10" gives 10.
    const unsigned long parsed = std::strtoul(argv[2], &end, 0);
    // The first test catches text with no number in it, the second trailing characters as in
    // "12z". Where unsigned long has 64 bits, the range test stops 0x100000000, which the cast
    // below would otherwise cut to 0.
    if (end == argv[2] || *end != '\0' || parsed > 0xFFFFFFFFul) {
        std::fprintf(stderr, "dbget: '%s' is not a DID\n", argv[2]);
        return 1;
    }
    const DID did = static_cast<DID>(parsed);
    InstallDataTypeRegistry(new EngineDataTypeRegistry());

    DiskInitParams params;
    // Splits at the last slash: "data/x.dat" becomes directory "data" and file "x.dat", while a
    // bare "x.dat" is looked up in ".".
    const std::size_t slash = path.find_last_of('/');
    params.directory = slash == std::string::npos ? "." : path.substr(0, slash);
    params.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    params.flags = DiskInitParams::kAcceptAnyKind | DiskInitParams::kReadOnly;
    SimpleDiskController controller;
    PDISKERR code = 0;
    if (!controller.InitFile(params, &code)) {
        std::fprintf(stderr, "dbget: cannot open '%s' (PDISKERR %d)\n", path.c_str(), code);
        return 1;
    }
    DiskControllerFileSource source(controller);
    DBFileData data;
    // From here on the archive is open, so each way out of main has to call Close.
    if (!source.ReadFile(did, data)) {
        std::fprintf(stderr, "dbget: 0x%08X is not in the archive\n", did);
        controller.Close();
        return 1;
    }
    // The type comes from the DID, not from the stored bytes, so this summary can be printed
    // before an object exists, even for types CreateKnown does not handle.
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(did);
    std::printf("did 0x%08X type %u data version %u bytes %u\n", did, type, data.dataVersion, data.data.GetLength());
    DBObject* object = CreateKnown(type);
    int result = 0;
    // An unknown type leaves result at 0; only an object that fails to deserialize sets it to 1.
    // Both cases continue to the shared cleanup at the end.
    if (object == nullptr) {
        std::printf("(no reader for data type %u)\n", type);
    } else if (!DeserializeObjectChecked(*object, data, did, nullptr)) {
        std::fprintf(stderr, "dbget: the object does not read\n");
        result = 1;
    } else {
        std::printf("header word %u size %u\n", object->GetHeaderWord(), object->GetSize());
        DataIDSet set(32);
        object->CollectDependencies(set);
        for (std::uint32_t i = 0; i < set.Count(); ++i) {
            const DataIDSetNode& node = set.At(i);
            std::printf("depends on 0x%08X (type %u, flags 0x%X)\n", node.did, node.dataType, node.flags);
        }
        // The downcast holds because CreateKnown built the object from this same type value.
        if (type == DIDMap::kDataType) PrintMap(*static_cast<DIDMap*>(object));
        if (type == EnumMapper::kDataType) {
            const auto* mapper = static_cast<EnumMapper*>(object);
            std::printf("base 0x%08X\n", mapper->GetBaseDID());
            for (auto it = mapper->Names().Begin(); it != mapper->Names().End(); ++it)
                std::printf("  %u = %s\n", it->key, it->value.CStr());
        }
    }
    // The pointer is still null when the type was unknown.
    if (object != nullptr) object->Release();
    controller.Close();
    return result;
}
