#include "engine/client/datfile/CompoundDiskController.h"

#include <cstdlib>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/client/datfile/DataFileSearch.h"
#include "platform/kernel/Uuid.h"
#include "support/TempHome.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Content(std::uint32_t id, std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(id * 31 + i * 7);
    return b;
}

bool Save(DiskController& c, std::uint32_t id, const Bytes& bytes, std::uint32_t iteration = 0, std::uint32_t mode = 1,
          std::uint16_t version = 1)
{
    FileEntry entry;
    entry.fileId = id;
    entry.version = version;
    entry.iteration = iteration;
    DatContent content;
    content.bytes = bytes;
    DiskFileOptions options;
    options.flags = mode;
    return c.SaveFile(entry, content, options);
}

Bytes Load(DiskController& c, std::uint32_t id, bool* ok = nullptr, FileEntry* entry = nullptr)
{
    DatContent content;
    FileEntry scratch;
    const bool loaded = c.LoadFile(id, &content, entry != nullptr ? entry : &scratch, DiskFileOptions());
    if (ok != nullptr) *ok = loaded;
    return content.bytes;
}

} // namespace

class CompoundDiskControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDatTimeSource([] { return 1700000000u; });
        SetDatLogSink([this](int level, const std::string& text) {
            if (level <= 1) errors += text + "\n";
        });
    }
    void TearDown() override
    {
        SetDatLogSink(nullptr);
        SetDatTimeSource(nullptr);
    }

    DiskInitParams Params(std::uint32_t flags, std::uint32_t maximumSize = 0xFFFFFFFFu)
    {
        DiskInitParams p;
        p.fileName = "client_general.dat";
        p.directory = home.Root();
        p.dataFileId = DataFileId::Make(1, 3, 0, 0);
        p.flags = flags;
        p.initialSize = 0x100000;
        p.maximumSize = maximumSize;
        p.blockSize = 1024;
        p.engineVersion = 112;
        p.gameVersion = 7;
        return p;
    }

    // Main file and two auxiliary extents: every extent tops out at 10 MiB.
    void BuildThreeExtents()
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable | DiskInitParams::kTrackIterations, 0xA00000)))
            << errors;
        std::uint32_t id = 1;
        while (c.GetExtentCount() < 3) {
            ASSERT_TRUE(Save(c, id, Content(id, 300000))) << id << " " << errors;
            ++id;
            ASSERT_LT(id, 200u);
        }
        lastId = id - 1;
        ASSERT_TRUE(c.Close());
    }

    testsupport::TempHome home;
    std::string errors;
    std::uint32_t lastId = 0;
};

TEST_F(CompoundDiskControllerTest, aFullArchiveShouldGrowExtentsAndReopenWithThem)
{
    BuildThreeExtents();
    EXPECT_TRUE(DiskFile::Exists(home.Path("client_general_aux_1.datx")));
    EXPECT_TRUE(DiskFile::Exists(home.Path("client_general_aux_2.datx")));
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kReadOnly))) << errors;
    EXPECT_EQ(c.GetExtentCount(), 3u);
    for (std::uint32_t id = 1; id <= lastId; ++id) ASSERT_EQ(Load(c, id), Content(id, 300000)) << id;
    EXPECT_EQ(c.GetFileSource(lastId), 2);
    EXPECT_EQ(c.GetFileSource(1), 0);
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    EXPECT_EQ(Load(c, 1), Content(1, 300000)) << "shared readers after listing";
}

TEST_F(CompoundDiskControllerTest, aMissingOrExtraExtentShouldRefuseTheOpen)
{
    BuildThreeExtents();
    const std::string aux1 = home.Path("client_general_aux_1.datx");
    const std::string aux3 = home.Path("client_general_aux_3.datx");
    ASSERT_EQ(std::rename(aux1.c_str(), (aux1 + ".bak").c_str()), 0);
    {
        CompoundDiskController c;
        EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly)));
        EXPECT_NE(errors.find("Missing extent file client_general_aux_1.datx"), std::string::npos) << errors;
        EXPECT_FALSE(c.IsOpen());
    }
    ASSERT_EQ(std::rename((aux1 + ".bak").c_str(), aux1.c_str()), 0);
    // An extra extent: a copy of auxiliary 2 as number 3.
    {
        std::FILE* in = std::fopen(home.Path("client_general_aux_2.datx").c_str(), "rb");
        std::FILE* out = std::fopen(aux3.c_str(), "wb");
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) std::fwrite(buffer, 1, n, out);
        std::fclose(in);
        std::fclose(out);
    }
    errors.clear();
    {
        CompoundDiskController c;
        EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly)));
        EXPECT_FALSE(errors.empty());
    }
    ASSERT_EQ(std::remove(aux3.c_str()), 0);
    // Names that only look like extents are left alone.
    ASSERT_TRUE(home.WriteFile("client_general_aux_x.datx", "junk"));
    ASSERT_TRUE(home.WriteFile("client_general_aux_03.datx", "junk"));
    CompoundDiskController c;
    EXPECT_TRUE(c.InitFile(Params(DiskInitParams::kReadOnly))) << errors;
}

TEST_F(CompoundDiskControllerTest, anExtentOfAnotherGroupShouldBeAStampMismatch)
{
    BuildThreeExtents();
    const std::string aux2 = home.Path("client_general_aux_2.datx");
    // A different archive with two extents of its own; its auxiliary 1 replaces ours as 2.
    DiskInitParams other = Params(DiskInitParams::kCreate | DiskInitParams::kGrowable, 0xA00000);
    other.fileName = "other.dat";
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(other));
        for (std::uint32_t id = 1; c.GetExtentCount() < 2; ++id) ASSERT_TRUE(Save(c, id, Content(id, 300000)));
        ASSERT_TRUE(c.Close());
    }
    ASSERT_EQ(std::rename(home.Path("other_aux_1.datx").c_str(), aux2.c_str()), 0);
    CompoundDiskController c;
    PDISKERR code = 0;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly), &code));
    EXPECT_NE(errors.find("Extent stamp mismatch"), std::string::npos) << errors;
}

TEST_F(CompoundDiskControllerTest, creatingShouldDeleteStaleExtents)
{
    BuildThreeExtents();
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable)));
    EXPECT_EQ(c.GetExtentCount(), 1u);
    EXPECT_FALSE(DiskFile::Exists(home.Path("client_general_aux_1.datx")));
    EXPECT_FALSE(DiskFile::Exists(home.Path("client_general_aux_2.datx")));
}

TEST_F(CompoundDiskControllerTest, aNewerIterationShouldMoveOutOfAFullExtent)
{
    BuildThreeExtents();
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kGrowable, 0xA00000))) << errors;
    ASSERT_EQ(c.GetFileSource(1), 0);
    const Bytes bigger = Content(99, 900000);
    ASSERT_TRUE(Save(c, 1, bigger, 5));
    EXPECT_EQ(Load(c, 1), bigger);
    EXPECT_NE(c.GetFileSource(1), 0);
    EXPECT_FALSE(c.GetExtentController(0)->GetFileEntry(1, nullptr));
}

TEST_F(CompoundDiskControllerTest, aSaveNoMemberCanTakeShouldKeepTheOldFile)
{
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable, 0x900000)));
        ASSERT_TRUE(Save(c, 1, Content(1, 10)));
        // Too large for any member under the 8 MiB reserve.
        EXPECT_FALSE(Save(c, 1, Content(2, 2000000)));
        EXPECT_EQ(Load(c, 1), Content(1, 10));
        ASSERT_TRUE(c.Close());
    }
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kReadOnly))) << errors;
    EXPECT_EQ(Load(c, 1), Content(1, 10));
}

TEST_F(CompoundDiskControllerTest, removalsAndMetadataThroughAnOverlayShouldBeFixups)
{
    BuildThreeExtents();
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreateOverlay | DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)))
            << errors;
        ASSERT_NE(c.GetExtentController(-1), nullptr);
        ASSERT_TRUE(c.RemoveFile(lastId, 0));
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok);
        ASSERT_TRUE(Save(c, 2, {}, 9, 5, 3));
        FileEntry entry;
        EXPECT_EQ(Load(c, 2, &ok, &entry), Content(2, 300000));
        EXPECT_EQ(entry.iteration, 9u);
        EXPECT_EQ(entry.version, 3u);
        EXPECT_EQ(entry.work0, -1);
        ASSERT_TRUE(Save(c, 5000, Content(5000, 100)));
        EXPECT_EQ(c.GetFileSource(5000), -1);
        std::vector<FileEntry> list;
        ASSERT_TRUE(c.ListFiles(list));
        for (const FileEntry& e : list) EXPECT_NE(e.fileId, lastId);
        ASSERT_TRUE(c.Close());
    }
    // The extents are unchanged; the overlay's fixup table records the removal.
    SimpleDiskController overlay;
    DiskInitParams p = Params(DiskInitParams::kReadOnly);
    p.fileName = "client_general.dat.ovl";
    ASSERT_TRUE(overlay.InitFile(p));
    FixupMap table;
    ASSERT_TRUE(overlay.ReadFixupTable(table));
    ASSERT_NE(table.FindNode(lastId), nullptr);
    EXPECT_EQ(table.FindNode(lastId)->value.iteration, 0xFFFFFFFFu);
    overlay.Close();
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable))) << errors;
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Load(c, 5000), Content(5000, 100));
        EXPECT_EQ(c.GetFileIteration(2), 9u);
    }
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kIgnoreOverlay | DiskInitParams::kReadOnly))) << errors;
        EXPECT_EQ(Load(c, lastId), Content(lastId, 300000)) << "the overlay is ignored";
    }
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kMergeOverlay | DiskInitParams::kGrowable))) << errors;
        EXPECT_EQ(c.GetExtentController(-1), nullptr);
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok) << "the merge removed it from the extents";
        EXPECT_EQ(Load(c, 5000), Content(5000, 100));
        EXPECT_EQ(c.GetFileIteration(2), 9u);
        ASSERT_TRUE(c.Close());
    }
}

TEST_F(CompoundDiskControllerTest, anOverlayWhoseBaseIterationDiffersShouldFailTheConsistencyCheck)
{
    BuildThreeExtents();
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreateOverlay | DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)))
            << errors;
        ASSERT_TRUE(c.Close());
    }
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable))) << errors;
        ASSERT_TRUE(c.Close());
    }
    {
        // The base files move on without the overlay.
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable | DiskInitParams::kIgnoreOverlay)))
            << errors;
        ASSERT_TRUE(c.AddIteration(12, DataFileId{1, 1}));
        ASSERT_TRUE(c.Close());
    }
    CompoundDiskController c;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)));
    EXPECT_FALSE(c.IsOpen());
}

TEST(ExtentFileName, shouldAcceptOnlyDecimalNumbersOfTheStem)
{
    EXPECT_EQ(ExtentFileName("client_cell_1.dat", 12), "client_cell_1_aux_12.datx");
    EXPECT_EQ(ExtentNumber("client_cell_1.dat", "client_cell_1_aux_12.datx"), 12u);
    EXPECT_EQ(ExtentNumber("client_cell_1.dat", "client_cell_1_aux_.datx"), 0u);
    EXPECT_EQ(ExtentNumber("client_cell_1.dat", "client_cell_1_aux_1x.datx"), 0u);
    EXPECT_EQ(ExtentNumber("client_cell_1.dat", "client_cell_1_aux_../x.datx"), 0u);
    EXPECT_EQ(ExtentNumber("client_cell_1.dat", "client_cell_2_aux_1.datx"), 0u);
}

class DataFileSearchTest : public ::testing::Test {
protected:
    testsupport::TempHome home;
};

TEST_F(DataFileSearchTest, aFileInTheDirectoryShouldWinOverDatfilePathButOverlayPathStillCounts)
{
    ASSERT_TRUE(home.WriteFile("game/client_general.dat", "x"));
    ASSERT_TRUE(home.WriteFile("game/data/client_general.dat", "x"));
    ASSERT_TRUE(home.WriteFile("game/gamedata.ini", "[datafiles]\r\ndatfilePath=data\r\noverlayPath=ovl\r\n"));
    DataFileLocator locator;
    ASSERT_TRUE(Is_File_Here(locator, "client_general.dat", home.Path("game")));
    EXPECT_EQ(locator.foundDirectory, home.Path("game"));
    EXPECT_EQ(locator.dataFileDirectory, home.Path("game"));
    EXPECT_EQ(locator.overlayDirectory, home.Path("game") + "/ovl");
}

TEST_F(DataFileSearchTest, datfilePathShouldResolveAndCarryTheOverlayWhenNoOverlayPathIsGiven)
{
    ASSERT_TRUE(home.WriteFile("game/data/client_general.dat", "x"));
    ASSERT_TRUE(home.WriteFile("game/gamedata.ini", "[datafiles]\ndatfilePath=data\n"));
    DataFileLocator locator;
    ASSERT_TRUE(Is_File_Here(locator, "client_general.dat", home.Path("game")));
    EXPECT_EQ(locator.dataFileDirectory, home.Path("game") + "/data");
    EXPECT_EQ(locator.overlayDirectory, home.Path("game") + "/data");
    std::string dataDir, overlayDir;
    ASSERT_TRUE(home.WriteFile("abs/gamedata.ini", "[datafiles]\ndatfilePath=" + home.Path("game/data") + "\n"));
    ReadGameDataIni(home.Path("abs"), dataDir, overlayDir);
    EXPECT_EQ(dataDir, home.Path("game/data"));
}

TEST_F(DataFileSearchTest, lookForFileShouldTryTheUserPathThenTheEnvironment)
{
    ASSERT_TRUE(home.WriteFile("env/client_local.dat", "x"));
    ASSERT_TRUE(home.WriteFile("user/client_mesh.dat", "x"));
    DataFileLocator locator;
    EXPECT_TRUE(LookForFile(locator, "client_mesh.dat", home.Path("user"), false));
    EXPECT_EQ(locator.foundDirectory, home.Path("user") + "/");
    ::setenv("PROJECT_DAT", home.Path("env").c_str(), 1);
    DataFileLocator second;
    EXPECT_FALSE(LookForFile(second, "client_local.dat", "", false));
    EXPECT_TRUE(LookForFile(second, "client_local.dat", "", true));
    EXPECT_EQ(second.foundDirectory, home.Path("env"));
    ::unsetenv("PROJECT_DAT");
    EXPECT_FALSE(LookForFile(second, "", "", true));
}

TEST_F(DataFileSearchTest, compoundOpeningShouldFollowGamedataIni)
{
    ASSERT_TRUE(home.WriteFile("game/gamedata.ini", "[datafiles]\ndatfilePath=data\n"));
    ASSERT_EQ(::mkdir(home.Path("game/data").c_str(), 0755), 0);
    DiskInitParams p;
    p.fileName = "client_general.dat";
    p.directory = home.Path("game/data");
    p.dataFileId = DataFileId::Make(1, 3, 0, 0);
    p.flags = DiskInitParams::kCreate | DiskInitParams::kGrowable;
    p.engineVersion = 112;
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(p));
        ASSERT_TRUE(Save(c, 1, Content(1, 50)));
    }
    p.directory = home.Path("game");
    p.flags = DiskInitParams::kReadOnly;
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(p));
    EXPECT_EQ(Load(c, 1), Content(1, 50));
}
