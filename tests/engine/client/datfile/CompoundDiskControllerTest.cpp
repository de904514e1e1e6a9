/*
 * Checks that a main file, its numbered auxiliary extents and an optional overlay behave as one
 * store, and that the search for data files follows gamedata.ini and the environment. Most tests
 * build a set in a temporary directory, alter a member or choose flags, then open a
 * CompoundDiskController and compare loads with SetContent for the same id and size. Refused opens
 * are checked through the returned code or the captured log text. Many controllers sit in their
 * own block, so one is gone before the files are changed or opened again.
 */
#include "engine/client/datfile/CompoundDiskController.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "engine/client/datfile/DataFileSearch.h"
#include "engine/client/datfile/support/CompoundSetBuilder.h"
#include "engine/shared/datfile/ArchiveBuilder.h"
#include "platform/kernel/Uuid.h"
#include "support/TempHome.h"

namespace {

using CompoundDiskBytes = std::vector<std::uint8_t>;
using datfiletest::SetContent;

// Takes the iteration before the mode, the reverse of SaveBytes: Save(c, 2, {}, 9, 5, 3) means
// iteration 9, mode 5 and version 3.
bool Save(DiskController& c, std::uint32_t id, const CompoundDiskBytes& bytes, std::uint32_t iteration = 0, std::uint32_t mode = 1,
          std::uint16_t version = 1)
{
    return datfiletest::SaveBytes(c, id, bytes, mode, iteration, version);
}

// Returns the bytes even when the load fails, so a test for a missing file has to look at ok
// rather than at the content.
CompoundDiskBytes Load(DiskController& c, std::uint32_t id, bool* ok = nullptr, FileEntry* entry = nullptr)
{
    DatContent content;
    FileEntry scratch;
    const bool loaded = c.LoadFile(id, &content, entry != nullptr ? entry : &scratch, DiskFileOptions());
    if (ok != nullptr) *ok = loaded;
    return content.bytes;
}

} // namespace

// Member order matters: set is initialised from home and errors refers into log, so home and log
// must be declared first. The log also exists before the builder, and so covers its construction.
class CompoundDiskControllerTest : public ::testing::Test {
protected:
    DiskInitParams Params(std::uint32_t flags, std::uint32_t maximumSize = 0xFFFFFFFFu)
    {
        return set.Params(flags, maximumSize);
    }

    // Main file and two auxiliary extents: every extent tops out at 10 MiB.
    void BuildThreeExtents()
    {
        // A failed ASSERT leaves just this helper, not the test that called it; lastId then stays
        // 0.
        ASSERT_TRUE(set.Build(3)) << log.errors;
        lastId = set.LastId();
    }

    testsupport::TempHome home;
    datfiletest::DatLogCapture log;
    datfiletest::CompoundSetBuilder set{home.Root()};
    const std::string& errors = log.errors;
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
    // The ids run without gaps from 1 to lastId and each file holds 300000 bytes, so this reads
    // through the whole set.
    for (std::uint32_t id = 1; id <= lastId; ++id) ASSERT_EQ(Load(c, id), SetContent(id, 300000)) << id;
    // The source is the number of the member holding the file: 0 for the main file, 1 and up for
    // auxiliary extents, -1 for the overlay. The last file was added once the earlier extents were
    // full, so it sits in extent 2.
    EXPECT_EQ(c.GetFileSource(lastId), 2);
    EXPECT_EQ(c.GetFileSource(1), 0);
    std::vector<FileEntry> list;
    ASSERT_TRUE(c.ListFiles(list));
    EXPECT_EQ(Load(c, 1), SetContent(1, 300000)) << "shared readers after listing";
}

TEST_F(CompoundDiskControllerTest, aMissingOrExtraExtentShouldRefuseTheOpen)
{
    BuildThreeExtents();
    const std::string aux3 = set.MemberPath(3);
    // The main file stays in place and the set still counts three members, so the gap at number 1
    // has to be noticed and named in the log.
    ASSERT_TRUE(set.HideMember(1));
    {
        CompoundDiskController c;
        EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly)));
        EXPECT_NE(errors.find("Missing extent file client_general_aux_1.datx"), std::string::npos) << errors;
        EXPECT_FALSE(c.IsOpen());
    }
    ASSERT_TRUE(set.UnhideMember(1));
    // An extra extent: a copy of auxiliary 2 as number 3.
    ASSERT_TRUE(set.CopyPreviousMemberAs(3));
    // Clears the messages of the first refusal, which would otherwise satisfy the check for a
    // non-empty log below.
    log.errors.clear();
    {
        CompoundDiskController c;
        EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly)));
        EXPECT_FALSE(errors.empty());
    }
    // The extra extent has to go, or the final open would be refused because of it.
    ASSERT_EQ(std::remove(aux3.c_str()), 0);
    // Names that only look like extents are left alone.
    ASSERT_TRUE(home.WriteFile("client_general_aux_x.datx", "junk"));
    // Number 3 was refused a moment ago as an extra extent, so a successful open shows that "03"
    // with its leading zero is not read as 3.
    ASSERT_TRUE(home.WriteFile("client_general_aux_03.datx", "junk"));
    CompoundDiskController c;
    EXPECT_TRUE(c.InitFile(Params(DiskInitParams::kReadOnly))) << errors;
}

TEST_F(CompoundDiskControllerTest, anExtentOfAnotherGroupShouldBeAStampMismatch)
{
    BuildThreeExtents();
    // A different archive with two extents of its own; its auxiliary 1 replaces ours as 2.
    ASSERT_TRUE(set.ReplaceWithForeignExtent(2));
    CompoundDiskController c;
    PDISKERR code = 0;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly), &code));
    // The file name fits the set, so it is the stamp inside the file that must give the foreign
    // extent away.
    EXPECT_NE(errors.find("Extent stamp mismatch"), std::string::npos) << errors;
}

TEST_F(CompoundDiskControllerTest, creatingShouldDeleteStaleExtents)
{
    BuildThreeExtents();
    CompoundDiskController c;
    // Creating starts a new set with a main file alone. Old extents left beside it would count as
    // extra ones and make a later open fail, so they have to be deleted here.
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable)));
    EXPECT_EQ(c.GetExtentCount(), 1u);
    EXPECT_FALSE(DiskFile::Exists(home.Path("client_general_aux_1.datx")));
    EXPECT_FALSE(DiskFile::Exists(home.Path("client_general_aux_2.datx")));
}

TEST_F(CompoundDiskControllerTest, aStaleExtentThatCannotBeDeletedShouldLogTheSystemError)
{
    // A directory in place of auxiliary extent 1: unlink answers EISDIR (ERROR_DIRECTORY).
    ASSERT_EQ(::mkdir(home.Path("client_general_aux_1.datx").c_str(), 0700), 0);
    CompoundDiskController c;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable)));
    EXPECT_NE(errors.find("Failed to delete extent file"), std::string::npos) << errors;
    // This is the HRESULT form of a Win32 error: 0x80070000 combined with ERROR_DIRECTORY, which
    // is 267 or 0x10b.
    EXPECT_NE(errors.find("0x8007010b"), std::string::npos) << errors;
}

TEST_F(CompoundDiskControllerTest, withAnOverlayTheDataFileIdShouldBeTheOverlays)
{
    ASSERT_TRUE(set.Build(1, 1000, 3)) << errors;
    const DataFileId moved = DataFileId::Make(1, 3, 5, 0);
    DataFileId original;
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreateOverlay | DiskInitParams::kTrackIterations |
                                      DiskInitParams::kGrowable)))
            << errors;
        original = c.GetDataFileId();
        ASSERT_NE(original, moved);
        c.SetDataFileId(moved); // only the overlay takes it
        // Closed explicitly so that a failure to finish the overlay shows here and not in the
        // reopen below.
        ASSERT_TRUE(c.Close());
    }
    CompoundDiskController c;
    // Opens without kCreateOverlay, so the overlay checked below is the one already on disk.
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable))) << errors;
    ASSERT_NE(c.GetExtentController(-1), nullptr);
    // Extent 0 still carries its old id, while the compound controller answers with the overlay's.
    EXPECT_EQ(c.GetExtentController(0)->GetDataFileId(), original);
    EXPECT_EQ(c.GetDataFileId(), moved);
}

TEST_F(CompoundDiskControllerTest, aNewerIterationShouldMoveOutOfAFullExtent)
{
    BuildThreeExtents();
    CompoundDiskController c;
    // 0xA00000 is 10485760 bytes, the same 10 MiB limit the extents were filled to, so the main
    // file cannot simply grow to take the bigger version.
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kGrowable, 0xA00000))) << errors;
    ASSERT_EQ(c.GetFileSource(1), 0);
    const CompoundDiskBytes bigger = SetContent(99, 900000);
    ASSERT_TRUE(Save(c, 1, bigger, 5));
    EXPECT_EQ(Load(c, 1), bigger);
    EXPECT_NE(c.GetFileSource(1), 0);
    // The old entry must leave extent 0, otherwise two members would hold the same id with
    // different content.
    EXPECT_FALSE(c.GetExtentController(0)->GetFileEntry(1, nullptr));
}

TEST_F(CompoundDiskControllerTest, aSaveNoMemberCanTakeShouldKeepTheOldFile)
{
    {
        CompoundDiskController c;
        // 0x900000 is 9437184 bytes. Less the reserve of 8388608, that leaves 1048576 for a
        // member, so 10 bytes fit and 2000000 do not. A further extent would have the same limit,
        // so growing does not help.
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreate | DiskInitParams::kGrowable, 0x900000)));
        ASSERT_TRUE(Save(c, 1, SetContent(1, 10)));
        // Too large for any member under the 8 MiB reserve.
        EXPECT_FALSE(Save(c, 1, SetContent(2, 2000000)));
        EXPECT_EQ(Load(c, 1), SetContent(1, 10));
        ASSERT_TRUE(c.Close());
    }
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kReadOnly))) << errors;
    // Reads from a fresh controller, to show that the old content survived on disk and not just in
    // memory.
    EXPECT_EQ(Load(c, 1), SetContent(1, 10));
}

TEST_F(CompoundDiskControllerTest, removalsAndMetadataThroughAnOverlayShouldBeFixups)
{
    BuildThreeExtents();
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kCreateOverlay | DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)))
            << errors;
        ASSERT_NE(c.GetExtentController(-1), nullptr);
        // The removal goes to the overlay while the extent keeps the file, which the later open
        // with kIgnoreOverlay confirms.
        ASSERT_TRUE(c.RemoveFile(lastId, 0));
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok);
        // An empty save with mode 5 changes the entry's iteration and version but not its content:
        // the load below still returns the extent's 300000 bytes.
        ASSERT_TRUE(Save(c, 2, {}, 9, 5, 3));
        FileEntry entry;
        EXPECT_EQ(Load(c, 2, &ok, &entry), SetContent(2, 300000));
        EXPECT_EQ(entry.iteration, 9u);
        EXPECT_EQ(entry.version, 3u);
        EXPECT_EQ(entry.work0, -1);
        ASSERT_TRUE(Save(c, 5000, SetContent(5000, 100)));
        // A new id is stored in the overlay itself, even though the set may grow.
        EXPECT_EQ(c.GetFileSource(5000), -1);
        std::vector<FileEntry> list;
        ASSERT_TRUE(c.ListFiles(list));
        // Listing has to apply the removal as well, since the extent still holds an entry for this
        // id.
        for (const FileEntry& e : list) EXPECT_NE(e.fileId, lastId);
        ASSERT_TRUE(c.Close());
    }
    // The extents are unchanged; the overlay's fixup table records the removal.
    SimpleDiskController overlay;
    // Opens the overlay alone, as a simple archive, to read its fixup table directly. Its name is
    // the main file's name plus ".ovl".
    DiskInitParams p = Params(DiskInitParams::kReadOnly);
    p.fileName = "client_general.dat.ovl";
    ASSERT_TRUE(overlay.InitFile(p));
    FixupMap table;
    ASSERT_TRUE(overlay.ReadFixupTable(table));
    ASSERT_NE(table.FindNode(lastId), nullptr);
    // The largest 32-bit iteration marks a removal; a metadata change such as the one for file 2
    // carries a real iteration, here 9.
    EXPECT_EQ(table.FindNode(lastId)->value.iteration, 0xFFFFFFFFu);
    // Lets go of the overlay before the compound controllers below open it again.
    overlay.Close();
    {
        // A new controller must rebuild the same view from disk: the removal, the added file and
        // the changed iteration.
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable))) << errors;
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(Load(c, 5000), SetContent(5000, 100));
        EXPECT_EQ(c.GetFileIteration(2), 9u);
    }
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kIgnoreOverlay | DiskInitParams::kReadOnly))) << errors;
        EXPECT_EQ(Load(c, lastId), SetContent(lastId, 300000)) << "the overlay is ignored";
    }
    {
        // The merge comes last because it changes the extents, after which the check with the
        // overlay ignored would no longer find the removed file. Once merged there is no overlay
        // member, and the extents alone give the same answers.
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kMergeOverlay | DiskInitParams::kGrowable))) << errors;
        EXPECT_EQ(c.GetExtentController(-1), nullptr);
        bool ok = true;
        Load(c, lastId, &ok);
        EXPECT_FALSE(ok) << "the merge removed it from the extents";
        EXPECT_EQ(Load(c, 5000), SetContent(5000, 100));
        EXPECT_EQ(c.GetFileIteration(2), 9u);
        ASSERT_TRUE(c.Close());
    }
}

TEST_F(CompoundDiskControllerTest, anOverlayWhoseBaseIterationDiffersShouldFailTheConsistencyCheck)
{
    BuildThreeExtents();
    ASSERT_TRUE(set.WithNewOverlay()) << errors;
    {
        CompoundDiskController c;
        // Shows first that the untouched pair opens, so the later refusal comes from the change to
        // the base.
        ASSERT_TRUE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable))) << errors;
        ASSERT_TRUE(c.Close());
    }
    // The base files move on without the overlay.
    ASSERT_TRUE(set.AdvanceBaseIterations(12)) << errors;
    CompoundDiskController c;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kTrackIterations | DiskInitParams::kGrowable)));
    EXPECT_FALSE(c.IsOpen());
}

TEST_F(CompoundDiskControllerTest, anExtentStampWithAnotherIndexShouldBeAMismatch)
{
    BuildThreeExtents();
    const std::optional<ExtentStamp> stamp = set.ReadMemberStamp(2);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->index, 2);
    EXPECT_EQ(stamp->count, 3u);
    // Keeps the group and the count and changes the index from 2 to 1, so the index alone causes
    // the refusal.
    ASSERT_TRUE(set.RestampMember(2, {stamp->group, 1, 3}));
    CompoundDiskController c;
    PDISKERR code = 0;
    EXPECT_FALSE(c.InitFile(Params(DiskInitParams::kReadOnly), &code));
    EXPECT_EQ(code, PDISKERR_READ);
    EXPECT_TRUE(log.Has("Extent stamp mismatch")) << errors;
    EXPECT_FALSE(c.IsOpen());
}

TEST_F(CompoundDiskControllerTest, versionStampsAndKindsShouldDecideWhetherTheSetOpens)
{
    ASSERT_TRUE(set.Build(1, 1000, 3)) << errors;
    struct Case {
        std::int32_t engine;
        std::int32_t game;
        PDISKERR code;
    };
    // The set is stamped engine 112, game 7; programs of 111 accept 112 whatever the game.
    const Case cases[] = {{112, 7, 0}, {111, 8, 0}, {-1, -1, 0}, {112, 8, PDISKERR_INCOMPATIBLE},
                          {113, 7, PDISKERR_INCOMPATIBLE}};
    for (const Case& k : cases) {
        DiskInitParams p = Params(DiskInitParams::kReadOnly);
        p.engineVersion = k.engine;
        p.gameVersion = k.game;
        CompoundDiskController c;
        // Starts at 1, so the cases that expect 0 also show that a successful open writes the
        // code.
        PDISKERR code = 1;
        EXPECT_EQ(c.InitFile(p, &code), k.code == 0) << k.engine << " " << k.game;
        EXPECT_EQ(code, k.code) << k.engine << " " << k.game;
        if (k.code == 0) {
            EXPECT_EQ(c.GetKindIndex(), 0);
            EXPECT_EQ(Load(c, 3), SetContent(3, 1000));
        }
    }
    // A set whose id names no kind opens only with 0x200.
    datfiletest::CompoundSetOptions o;
    o.fileName = "client_nokind.dat";
    o.dataFileId = datfiletest::NoKindDataFileId();
    // The builder needs this flag as well, since a file whose id has no kind must be created
    // before the refusal can be tested.
    o.extraCreateFlags = DiskInitParams::kAcceptAnyKind;
    datfiletest::CompoundSetBuilder noKind(home.Root(), o);
    ASSERT_TRUE(noKind.Build(1, 100, 1)) << errors;
    CompoundDiskController c;
    PDISKERR code = 0;
    EXPECT_FALSE(c.InitFile(noKind.Params(DiskInitParams::kReadOnly), &code));
    EXPECT_EQ(code, PDISKERR_DAMAGED);
    // The same controller is used again, which shows that a refused open leaves it able to open a
    // set.
    EXPECT_TRUE(c.InitFile(noKind.Params(DiskInitParams::kReadOnly | DiskInitParams::kAcceptAnyKind), &code));
    EXPECT_EQ(c.GetKindIndex(), -1);
}

TEST_F(CompoundDiskControllerTest, anOverlayInTheOverlayPathOfGamedataIniShouldBeUsed)
{
    ASSERT_TRUE(home.MakeDirectory("game/data"));
    ASSERT_TRUE(home.MakeDirectory("game/ovl"));
    datfiletest::CompoundSetBuilder game(home.Path("game/data"));
    ASSERT_TRUE(game.Build(1, 1000, 4)) << errors;
    // Removes file 2 through the overlay, which gives the test a visible sign of whether the
    // overlay was found.
    ASSERT_TRUE(game.WithNewOverlay([](CompoundDiskController& c) { return c.RemoveFile(2, 0); })) << errors;
    ASSERT_TRUE(datfiletest::WriteGameDataIni(home.Path("game"), "data", std::string("ovl")));
    // Moves the overlay away from its base files, so it can be reached only through overlayPath in
    // the ini file.
    ASSERT_EQ(std::rename(game.OverlayPath().c_str(), home.Path("game/ovl/client_general.dat.ovl").c_str()), 0);
    DiskInitParams p = game.Params(DiskInitParams::kTrackIterations);
    // Points at the directory holding gamedata.ini; both the data files and the overlay lie in
    // subdirectories named there.
    p.directory = home.Path("game");
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(p)) << errors;
    ASSERT_NE(c.GetExtentController(-1), nullptr);
    bool ok = true;
    Load(c, 2, &ok);
    EXPECT_FALSE(ok) << "removed through the overlay";
    EXPECT_EQ(Load(c, 3), SetContent(3, 1000));
}

// ExtentNumber reverses ExtentFileName and answers 0 for a name that is no extent of this stem.
// Zero is free for that use because auxiliary numbers start at 1. The part between "_aux_" and
// ".datx" must be digits, so an empty part, trailing letters and path characters are turned down,
// as is another file's stem.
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
    // The Windows line ends must not become part of the paths; the next test uses plain newlines.
    ASSERT_TRUE(home.WriteFile("game/gamedata.ini", "[datafiles]\r\ndatfilePath=data\r\noverlayPath=ovl\r\n"));
    DataFileLocator locator;
    ASSERT_TRUE(Is_File_Here(locator, "client_general.dat", home.Path("game")));
    EXPECT_EQ(locator.foundDirectory, home.Path("game"));
    EXPECT_EQ(locator.dataFileDirectory, home.Path("game"));
    // A relative overlayPath is joined to the directory of the ini file, even though datfilePath
    // was not needed to find the data file.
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
    // An absolute datfilePath is taken as it stands instead of being joined to the ini file's
    // directory.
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
    // A directory given by the caller comes back with a trailing slash, while the one from the
    // environment below comes back without.
    EXPECT_EQ(locator.foundDirectory, home.Path("user") + "/");
    ::setenv("PROJECT_DAT", home.Path("env").c_str(), 1);
    // The variable affects the whole process, so the checks before it is removed use EXPECT: a
    // failing ASSERT would return early and leave it set for later tests.
    DataFileLocator second;
    // The last argument admits the environment: with false the file is not found although
    // PROJECT_DAT points at its directory.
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
    // The archive is created directly in the data directory, so this step does not depend on the
    // ini file one level up.
    p.directory = home.Path("game/data");
    p.dataFileId = DataFileId::Make(1, 3, 0, 0);
    p.flags = DiskInitParams::kCreate | DiskInitParams::kGrowable;
    p.engineVersion = 112;
    {
        CompoundDiskController c;
        ASSERT_TRUE(c.InitFile(p));
        ASSERT_TRUE(Save(c, 1, SetContent(1, 50)));
    }
    // The parent directory has the ini file but no archive, so this open succeeds only by
    // following datfilePath.
    p.directory = home.Path("game");
    p.flags = DiskInitParams::kReadOnly;
    CompoundDiskController c;
    ASSERT_TRUE(c.InitFile(p));
    EXPECT_EQ(Load(c, 1), SetContent(1, 50));
}
