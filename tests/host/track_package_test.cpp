// Track packages: what the reader takes and every kind of entry it refuses,
// packing a track directory, installing whole or not at all, and the
// temporary directory a package is played from.
#include "platform/host/files/track_package.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Takes track packages through their whole life: packed into zip bytes, read back under rules on
// names, counts and sizes, collected from a track directory, installed, and unpacked for one run.
// The tests make their archives with zip_of, which writes names as given, so it is the reader's
// checks that bad ones meet. Tests that touch the disk use relative paths inside a ScratchDir,
// which has to exist before their first file. The track below names a.pcx and b.pcx, so those two
// pictures are welcome in a package that holds it.
const std::string track_text = "2\na.pcx 0 0 63 63\n  b.pcx\t64 0 127 63\n1\n0 0 0 10 1\n";

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// real contents.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The archive of these files, names as given (the writer takes any).
std::string zip_of(const std::vector<PackageFile>& files) {
    std::string zip, error;
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(package_bytes(files, zip, error)) << error;
    return zip;
}

class TrackPackage : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test's body from running.
        if (!track_packages_built()) GTEST_SKIP() << "built without libzip";
    }
};

TEST_F(TrackPackage, ThePicturesATrackNames) {
    struct Case {
        const char* track;
        std::vector<std::string> names;
    } cases[] = {
        {"2\na.pcx 0 0 1 1\n  b.pcx\t0 0 1 1\n", {"a.pcx", "b.pcx"}},
        {"2\na.pcx 0 0 1 1\na.pcx 2 2 3 3\n", {"a.pcx"}},   // once each
        {"1\na.pcx 0 0 1 1\nb.pcx 0 0 1 1\n", {"a.pcx"}},   // only COUNT lines
        {"3\na.pcx 0 0 1 1\n", {"a.pcx"}},   // the file ends first
        {"0\n", {}},
        {"", {}},
        {"2\r\nw.pcx 0 0 1 1\r\n\r\n", {"w.pcx"}},   // CR LF lines, an empty line
        {"1\npics/a.pcx 0 0 1 1\n", {"pics/a.pcx"}},   // as written: the packer refuses it
    };
    for (const Case& c : cases) EXPECT_EQ(track_picture_names(c.track), c.names) << c.track;
}

TEST_F(TrackPackage, AGoodPackageReadsBackItsFiles) {
    // The two pictures are allowed because the track names them; the sheet, the description and
    // the ghost are allowed by their own names.
    std::vector<PackageFile> files = {
        {"track", track_text},     {"a.pcx", std::string(3000, 'a')}, {"b.pcx", "bee"},
        {"hoverpad.pcx", "sheet"}, {"description", "a short one\n"},  {"best.ghost", "# lap\n"}};
    std::string zip = zip_of(files);
    // Equal bytes on a second packing mean that nothing such as the time of packing gets into the
    // archive.
    EXPECT_EQ(zip_of(files), zip) << "the same files give the same bytes";
    std::vector<PackageFile> read_back;
    std::string error;
    ASSERT_TRUE(read_track_package(zip, "p.hoverpad", read_back, error)) << error;
    // Must stop the test when the sizes differ, since the loop indexes both vectors.
    ASSERT_EQ(read_back.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(read_back[i].name, files[i].name);
        EXPECT_EQ(read_back[i].bytes, files[i].bytes);
    }
}

TEST_F(TrackPackage, EachKindOfBadEntryIsRefusedNamingThePackage) {
    const PackageFile track{"track", track_text};
    std::vector<PackageFile> many{track};
    // With the track itself this makes package_max_entries + 1 entries, one too many.
    for (std::size_t i = 0; i < package_max_entries; ++i) many.push_back({"x" + std::to_string(i), ""});
    // A picture over the limit, packed small: the size read, not the size said.
    const std::string over(package_max_file + 1, '\0');
    // Seventeen pictures of exactly 4 MiB make 68 MiB: none is too big alone, so only the limit of
    // 64 MiB on the sum can refuse them. The track has to name each one, or they would be refused
    // as strangers.
    std::string many_pictures_track = "17\n";
    std::vector<PackageFile> heavy;
    for (int i = 0; i < 17; ++i) {
        many_pictures_track += "p" + std::to_string(i) + ".pcx 0 0 1 1\n";
        heavy.push_back({"p" + std::to_string(i) + ".pcx", std::string(package_max_file, '\0')});
    }
    heavy.insert(heavy.begin(), {"track", many_pictures_track});
    // Names the writer will not write, made by hand in the bytes.
    auto with_name = [](std::string zip, const std::string& from, const std::string& to) {
        for (std::size_t at; (at = zip.find(from)) != std::string::npos;) zip.replace(at, from.size(), to);
        return zip;
    };
    std::string twice = with_name(zip_of({track, {"tracK", track_text}}), "tracK", "track");
    // The X becomes an escape byte, which the error has to show as '?' and not pass on to a
    // terminal.
    std::string control = with_name(zip_of({track, {"aX[2J.pcx", "x"}}), "aX[2J", "a\x1b[2J");

    struct Case {
        const char* what;
        std::string zip;
        const char* says;
    } cases[] = {
        {"not a zip", "track\n0\n0\n", "not a track package"},
        {"empty", "", "holds no 'track' file"},
        {"cut short", zip_of({track}).substr(0, 40), "not a track package"},
        {"no track", zip_of({{"a.pcx", "x"}}), "holds no 'track' file"},
        {"a path", zip_of({track, {"pics/a.pcx", "x"}}), "'pics/a.pcx' is not a plain file name"},
        {"dot dot", zip_of({track, {"../a.pcx", "x"}}), "'../a.pcx' is not a plain file name"},
        {"absolute", zip_of({track, {"/etc/a.pcx", "x"}}), "'/etc/a.pcx' is not a plain file name"},
        {"backslash", zip_of({track, {"..\\a.pcx", "x"}}), "is not a plain file name"},
        {"a control byte", control, "'a?[2J.pcx' is not a plain file name"},
        {"a directory", zip_of({track, {"a.pcx/", ""}}), "is not a plain file name"},
        {"twice", twice, "File already exists"},   // libzip's own check
        {"not named by the track", zip_of({track, {"c.pcx", "x"}}), "'c.pcx' is not a file of its track"},
        {"a stranger", zip_of({track, {"run.sh", "x"}}), "'run.sh' is not a file of its track"},
        {"too many", zip_of(many), "more than a track package may"},
        {"a file too big", zip_of({track, {"a.pcx", over}}), "'a.pcx' is over 4 MiB"},
        {"too big in all", zip_of(heavy), "over 64 MiB in all"},
    };
    for (const Case& c : cases) {
        // Starts with an entry in it, so the check for empty below proves that a refusal clears
        // what the caller had.
        std::vector<PackageFile> files{{"left", "over"}};
        std::string error;
        EXPECT_FALSE(read_track_package(c.zip, "bad.hoverpad", files, error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(error.rfind("bad.hoverpad: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
        EXPECT_TRUE(files.empty()) << c.what;
    }
}

TEST_F(TrackPackage, PackingTakesTheTracksFilesAndRefusesWhatCannotTravel) {
    ScratchDir dir;
    fs::create_directory("t");
    std::ofstream("t/track") << track_text;
    std::ofstream("t/a.pcx") << "aa";
    std::ofstream("t/b.pcx") << "bb";
    // Lies in the directory but is not named by the track: files are chosen from the track's text,
    // not from a listing.
    std::ofstream("t/hoverpad-0001.png") << "a screenshot, not the track's";
    std::vector<PackageFile> files;
    std::string error;
    ASSERT_TRUE(collect_track_files("t", "", files, error)) << error;
    std::vector<std::string> names;
    for (const PackageFile& f : files) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"track", "a.pcx", "b.pcx"}));

    ASSERT_TRUE(write_track_package("t", "", "t.hoverpad", error)) << error;
    std::vector<PackageFile> read_back;
    ASSERT_TRUE(load_track_package("t.hoverpad", read_back, error)) << error;
    EXPECT_EQ(read_back.size(), 3u);

    fs::remove("t/b.pcx");
    // Aimed at the package written above, so that a failure partway would show as damage to it.
    EXPECT_FALSE(write_track_package("t", "", "t.hoverpad", error));
    EXPECT_NE(error.find("t/b.pcx"), std::string::npos) << error;
    EXPECT_EQ(read("t.hoverpad").size() > 0, true) << "the package written before is kept";
    // The temporary stream closes at the end of the statement, so the next call reads the whole
    // file. No pics directory exists either, yet the error must be about the name.
    std::ofstream("t/track") << "1\npics/a.pcx 0 0 1 1\n0\n";
    EXPECT_FALSE(collect_track_files("t", "", files, error));
    EXPECT_NE(error.find("'pics/a.pcx', not a file beside the track"), std::string::npos) << error;
}

TEST_F(TrackPackage, ATracksNameComesFromThePackagesFileName) {
    // The directory and the extension are dropped, and a path without an extension is taken too.
    // Refused are the name default, a leading dot, a space, and nothing left before the extension.
    struct Case {
        const char* path;
        const char* name;   // "" when refused
    } cases[] = {
        {"dir/speedway.hoverpad", "speedway"},
        {"my-track_2.hoverpad", "my-track_2"},
        {"plain", "plain"},
        {"default.hoverpad", ""},
        {".hidden.hoverpad", ""},
        {"sp ace.hoverpad", ""},
        {".hoverpad", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(package_track_name(c.path, error), c.name) << c.path;
        // The error is set exactly when the name is refused.
        EXPECT_EQ(error.empty(), c.name[0] != '\0') << c.path << ": " << error;
    }
}

TEST_F(TrackPackage, InstallingIsWholeOrNothingAndKeepsYourTrackUnlessAsked) {
    ScratchDir dir;
    std::vector<PackageFile> first = {{"track", "0\n0\n"}, {"description", "first\n"}};
    // Has no description, so one found after the replacement could only be left from the first
    // track.
    std::vector<PackageFile> second = {{"track", "0\n1\n0 0 1 1 1\n"}};
    std::string installed, error;
    ASSERT_TRUE(install_track("t", first, "mine/tracks", false, installed, error)) << error;
    EXPECT_EQ(installed, "mine/tracks/t");
    EXPECT_EQ(read("mine/tracks/t/description"), "first\n");
    struct stat st;
    ASSERT_EQ(stat("mine/tracks/t", &st), 0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // directory must be 0755.
    mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0777 & ~mask) << "as readable as any directory made, not mkdtemp's 0700";

    // The same name without leave to replace: the error has to tell the player which option gives
    // it.
    EXPECT_FALSE(install_track("t", second, "mine/tracks", false, installed, error));
    EXPECT_NE(error.find("--install-replace"), std::string::npos) << error;
    EXPECT_EQ(read("mine/tracks/t/description"), "first\n") << "kept";

    ASSERT_TRUE(install_track("t", second, "mine/tracks", true, installed, error)) << error;
    EXPECT_EQ(read("mine/tracks/t/track"), "0\n1\n0 0 1 1 1\n");
    // Copying the new files over the old directory would leave this one behind.
    EXPECT_FALSE(fs::exists("mine/tracks/t/description")) << "the old track is gone whole";
    std::vector<std::string> left;
    // Lists the parent, where a temporary or set-aside directory from either install would show
    // up.
    for (const auto& e : fs::directory_iterator("mine/tracks")) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"t"}) << "nothing left beside it";
}

TEST_F(TrackPackage, APackagePlayedIsUnpackedForTheRunAndRemovedAfter) {
    ScratchDir dir;
    std::ofstream("p.hoverpad", std::ios::binary) << zip_of({{"track", "0\n0\n"}});
    std::string where, error;
    {
        // The inner scope ends the object's life, and with it the directory; the path is copied
        // out to be looked for afterwards.
        UnpackedTrack unpacked;
        ASSERT_TRUE(unpacked.unpack("p.hoverpad", error)) << error;
        where = unpacked.dir();
        EXPECT_EQ(read(where + "/track"), "0\n0\n");
        struct stat st;
        ASSERT_EQ(stat(where.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "private";
    }
    EXPECT_FALSE(fs::exists(where));
    UnpackedTrack refused;
    std::ofstream("bad.hoverpad") << "no zip";
    EXPECT_FALSE(refused.unpack("bad.hoverpad", error));
    EXPECT_EQ(error.rfind("bad.hoverpad: not a track package", 0), 0u) << error;
    // A refused package leaves no directory to play from, and dir() says so with an empty string.
    EXPECT_EQ(refused.dir(), "");
}

}   // namespace
