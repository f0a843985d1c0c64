/*
 * Tests the INI profile functions modelled on the Windows profile calls. readProfileString and
 * getProfileString find a key in the first matching section, ignoring case, and trim and unquote
 * its value. The writers change only the line they touch and keep the file's line ends. Further
 * cases cover files that are read-only, in read-only folders, on a full disk or not regular files
 * at all: a write must fail without losing content, and the readers must return the default at
 * once. Profile::load and ProfileCache parse a file into memory, and the cache parses it again
 * only after it changed.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/fifo_reader.h"
#include "testing/file_contents.h"
#include "testing/file_size_limit.h"
#include "testing/hostile_files.h"
#include "testing/temp_folder.h"
#include "testing/unprivileged_user.h"

using platform::getProfileString;
using platform::readProfileString;
using platform::writeProfileString;
using ecr_testing::TempFolder;

namespace {

// The sample mixes CRLF and LF endings, blanks around keys and values, both quote kinds, keys with
// punctuation or a leading digit, a repeated key, and a second section whose name differs only in
// case.
const char* const kSample =
    "[Serial Port Information]\r\n"
    "Port=1\r\n"
    "Empty=\r\n"
    "  Spaced  =  two words  \r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "ZR-OFF(PC)=/FF-00/\r\n"
    "3_12_1=digits\r\n"
    "port=second match\r\n"
    "\r\n"
    "[serial port information]\r\n"
    "Other=in the second section\r\n"
    "[Last]\n"
    "Lf=only\n";

// One lookup: section, key, default, and the string it must give.
struct ReadCase {
    const char* section;
    const char* key;
    const char* defaultValue;
    const char* expected;
};

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FollowsTheWindowsRules)
{
    TempFolder folder;
    auto file = folder.write("a.ini", kSample);
    const auto& c = GetParam();
    EXPECT_EQ(readProfileString(file, c.section, c.key, c.defaultValue), c.expected);
}

// The repeated port line and the second, lower-case section are never reached, because the first
// match wins for keys and for sections alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(
        ReadCase{"Serial Port Information", "Port", "9", "1"},
        ReadCase{"SERIAL PORT INFORMATION", "PORT", "9", "1"},                // names ignore case
        ReadCase{"Serial Port Information", "Empty", "default", ""},          // empty value is not missing
        ReadCase{"Serial Port Information", "Missing", "def  ", "def"},        // default loses trailing blanks
        ReadCase{"Serial Port Information", "Missing", "  lead", "  lead"},    // but keeps leading ones
        ReadCase{"Serial Port Information", "Spaced", "", "two words"},        // key and value trimmed
        ReadCase{"Serial Port Information", "Quoted", "", "  kept blanks  "},  // one pair of quotes stripped
        ReadCase{"Serial Port Information", "Single", "", "x"},
        ReadCase{"Serial Port Information", "Half", "", "\"open"},             // unmatched quote stays
        ReadCase{"Serial Port Information", "ZR-OFF(PC)", "", "/FF-00/"},
        ReadCase{"Serial Port Information", "3_12_1", "", "digits"},
        ReadCase{"Serial Port Information", "Other", "none", "none"},          // first section wins
        ReadCase{"Last", "Lf", "", "only"},                                    // LF line ends
        ReadCase{"Nowhere", "Port", "d", "d"}));

TEST(Profile, MissingFileGivesTheDefault)
{
    TempFolder folder;
    // A missing file is no error: the default comes back, without its trailing blank.
    EXPECT_EQ(readProfileString(folder / "none.ini", "S", "K", "fallback "), "fallback");
}

TEST(Profile, CutsToSizeMinusOneAndReturnsTheCount)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[S]\r\nK=abcdefgh\r\n");
    // Filled with x so that a missing terminator would show in the comparison.
    char buffer[6] = {'x', 'x', 'x', 'x', 'x', 'x'};
    // Six bytes hold five characters and the terminating zero, and the count leaves out the zero:
    // abcdefgh becomes abcde and 5.
    EXPECT_EQ(getProfileString("S", "K", "", buffer, sizeof buffer, file), 5u);
    EXPECT_STREQ(buffer, "abcde");
    // Size 1 leaves room only for the zero, so the result is empty and the count 0.
    EXPECT_EQ(getProfileString("S", "K", "", buffer, 1, file), 0u);
    EXPECT_STREQ(buffer, "");
    // A default is copied under the same rule, giving NULL and 4.
    EXPECT_EQ(getProfileString("S", "Missing", "NULL", buffer, sizeof buffer, file), 4u);
    EXPECT_STREQ(buffer, "NULL");
    // With size 0 the count is 0.
    EXPECT_EQ(getProfileString("S", "K", "", buffer, 0, file), 0u);
}

TEST(Profile, WriteReplacesOnlyItsLineAndKeepsLineEnds)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "; comment\r\n[A]\r\nKey=old\r\nOther=1\r\n\r\n[B]\r\nKey=b\r\n");
    // Section and key match regardless of case. The replaced line takes the key as the caller
    // spelled it, while the comment, the blank line and the other section stay as they were.
    ASSERT_TRUE(writeProfileString(file, "a", "KEY", "new value"));
    EXPECT_EQ(folder.read("a.ini"), "; comment\r\n[A]\r\nKEY=new value\r\nOther=1\r\n\r\n[B]\r\nKey=b\r\n");
}

TEST(Profile, WriteAddsKeyAfterTheSectionsLastLineAndNewSectionsAtTheEnd)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[A]\nKey=1\n\n[B]\nX=2");
    // A new key goes after the last key of its section, before the blank line. The last line,
    // which had no line end, gets one, and a missing section is added at the end, all with the
    // file's LF ends.
    ASSERT_TRUE(writeProfileString(file, "A", "New", "n"));
    ASSERT_TRUE(writeProfileString(file, "B", "Y", "3"));
    ASSERT_TRUE(writeProfileString(file, "C", "Z", "4"));
    EXPECT_EQ(folder.read("a.ini"), "[A]\nKey=1\nNew=n\n\n[B]\nX=2\nY=3\n[C]\nZ=4\n");
}

TEST(Profile, WriteCreatesTheFileWithCrLf)
{
    TempFolder folder;
    // A file that does not exist yet is created with CRLF ends.
    ASSERT_TRUE(writeProfileString(folder / "new.ini", "Dial Information", "Tone", "1"));
    EXPECT_EQ(folder.read("new.ini"), "[Dial Information]\r\nTone=1\r\n");
    EXPECT_EQ(readProfileString(folder / "new.ini", "dial information", "tone"), "1");
}

TEST(Profile, WriteRefusesLineBreaksAndNul)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[A]\r\nK=1\r\n");
    using namespace std::string_view_literals;
    // A CR, LF or NUL in a key or a value would split or cut the line, so each is refused and the
    // file keeps its bytes.
    for (auto bad : {"a\rb"sv, "a\nb"sv, "a\0b"sv}) {
        EXPECT_FALSE(writeProfileString(file, "A", "K", bad));
        EXPECT_FALSE(writeProfileString(file, "A", bad, "v"));
    }
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nK=1\r\n");
}

TEST(Profile, ReadOnlyFileIsReadButNotWritten)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[A]\r\nK=1\r\n");
    ::chmod(file.c_str(), 0444);
    // A 0444 file can be read, but the write fails and the content stays.
    EXPECT_EQ(readProfileString(file, "A", "K"), "1");
    auto status = writeProfileString(file, "A", "K", "2");
    EXPECT_FALSE(status);
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nK=1\r\n");
}

TEST(Profile, AFolderWithoutWritePermissionGetsTheFileRewrittenInPlace)
{
    // Runs without root, because root ignores permission bits and the writes below would succeed.
    ecr_testing::asUnprivilegedUser([] {
        TempFolder folder;
        auto file =
            folder.write("a.ini", "[A]\r\nLong=a longer value than the new one\r\n[RESULT]\r\nparvane=true\r\n");
        auto readOnly = folder.write("b.ini", "[RESULT]\r\nparvane=true\r\n");
        ::chmod(readOnly.c_str(), 0444);
        ::chmod(folder.path().c_str(), 0555);
        // With the folder at 0555 no new file can be made beside a.ini, so these writes can only
        // rewrite it in place; the shorter value shows the file is cut to its new length.
        auto shorter = writeProfileString(file, "A", "Long", "x");
        auto result = writeProfileString(file, "RESULT", "parvane", "false");
        // b.ini is 0444 as well, so neither way is open to it, and c.ini cannot be created in the
        // folder at all.
        auto refused = writeProfileString(readOnly, "RESULT", "parvane", "false");
        auto created = writeProfileString(folder / "c.ini", "A", "K", "1");
        ::chmod(folder.path().c_str(), 0755);
        // The folder's mode was restored before any check, so the temporary folder can be removed
        // whatever the results.
        EXPECT_TRUE(shorter);
        EXPECT_TRUE(result);
        EXPECT_EQ(folder.read("a.ini"), "[A]\r\nLong=x\r\n[RESULT]\r\nparvane=false\r\n");
        EXPECT_FALSE(refused);
        EXPECT_EQ(folder.read("b.ini"), "[RESULT]\r\nparvane=true\r\n");
        EXPECT_FALSE(created);
        EXPECT_FALSE(std::filesystem::exists(folder / "c.ini"));
    });
}

TEST(Profile, AFullDiskNeverGetsTheFileRewrittenInPlace)
{
    // A tmpfs with no inode left refuses the temporary file with ENOSPC, and
    // its one page cannot hold the longer file: writing in place would tear it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    // The 5000 x's alone exceed the 4096 bytes that size=4k allows.
    TempFolder folder;
    const auto disk = folder / "disk";
    std::filesystem::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=4k,nr_inodes=2") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string old = "[RESULT]\r\nparvane=true\r\n";
    {
        // Written in its own scope, so the stream is closed and flushed before the write under
        // test.
        std::ofstream(disk / "a.ini", std::ios::binary) << old;
    }
    auto status = writeProfileString(disk / "a.ini", "A", "Long", std::string(5000, 'x'));
    // Read before unmounting, because the tmpfs's contents go with it.
    const std::string after = ecr_testing::readWholeFile(disk / "a.ini");
    ::umount(disk.c_str());
    EXPECT_FALSE(status);
    EXPECT_EQ(after, old);
}

TEST(Profile, WriteIntoAMissingFolderFailsAndLeavesNothing)
{
    TempFolder folder;
    EXPECT_FALSE(writeProfileString(folder / "no" / "a.ini", "A", "K", "1"));
    // Not even a temporary file may be left behind when the target folder is missing.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(Profile, DeleteKeyAndListKeys)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[A]\r\nOne=1\r\nTwo=2\r\nnot a key\r\n");
    // Only lines with '=' are listed, in file order and as spelled, and the section is matched
    // regardless of case.
    EXPECT_EQ(platform::profileKeys(file, "a"), (std::vector<std::string>{"One", "Two"}));
    ASSERT_TRUE(platform::deleteProfileKey(file, "A", "one"));
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nTwo=2\r\nnot a key\r\n");
    // Deleting an absent key counts as success.
    EXPECT_TRUE(platform::deleteProfileKey(file, "A", "absent"));
}

} // namespace

namespace {

using ecr_testing::HostileForm;

// Each case runs once for every form that hostileForms lists.
class ProfileInPlaceOf : public ::testing::TestWithParam<HostileForm> {};

// A settings file that is no readable file is refused at once, naming the
// file and the cause; the plain readers give the default instead of waiting,
// throwing or reading without end.
TEST_P(ProfileInPlaceOf, IsRefusedAtOnceNamingTheFile)
{
    TempFolder folder;
    auto file = folder / "a.ini";
    // The form is given content the readers would otherwise accept, so getting the default shows
    // the file was refused.
    ASSERT_TRUE(ecr_testing::putHostile(file, GetParam(), "[S]\r\nK=value\r\n"));
    ecr_testing::meetHostile(GetParam(), folder.path(), [&] {
        // readUnlessItWaitsForAWriter gives no result when the call waited for a writer, as the
        // assertion's message says.
        auto outcome = ecr_testing::readUnlessItWaitsForAWriter(file, [&] {
            auto loaded = platform::Profile::load(file);
            // An empty string stands for a successful load, so the check on the file name fails if
            // load accepted the form.
            return std::make_pair(loaded.ok() ? std::string() : loaded.error().message,
                                  readProfileString(file, "S", "K", "default"));
        });
        ASSERT_TRUE(outcome) << "the read waited for a writer";
        EXPECT_NE(outcome->first.find(file.string()), std::string::npos) << outcome->first;
        EXPECT_EQ(outcome->second, "default");
        EXPECT_TRUE(platform::profileKeys(file, "S").empty());
        char buffer[8];
        // The default "d" is one character, so the count is 1.
        EXPECT_EQ(getProfileString("S", "K", "d", buffer, sizeof buffer, file), 1u);
    });
}

// A write reads the file first: the same forms fail it, naming the file,
// and leave what stands there in place (a link loop once ended the program).
TEST_P(ProfileInPlaceOf, AWriteIsRefusedNamingTheFile)
{
    TempFolder folder;
    auto file = folder / "a.ini";
    ASSERT_TRUE(ecr_testing::putHostile(file, GetParam(), "[S]\r\nK=value\r\n"));
    ecr_testing::meetHostile(GetParam(), folder.path(), [&] {
        // symlink_status does not follow links, so the entry itself, link or not, must be of the
        // same kind after the refused write.
        const auto before = std::filesystem::symlink_status(file).type();
        auto outcome = ecr_testing::readUnlessItWaitsForAWriter(file, [&] {
            auto written = writeProfileString(file, "S", "K", "new");
            return written.ok() ? std::string("written") : written.error().message;
        });
        ASSERT_TRUE(outcome) << "the write waited for a writer";
        EXPECT_NE(outcome->find(file.string()), std::string::npos) << *outcome;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), before);
    });
}

// The name generator labels each instance with its form's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Forms, ProfileInPlaceOf, ::testing::ValuesIn(ecr_testing::hostileForms()),
                         [](const auto& info) { return std::string(ecr_testing::nameOf(info.param)); });

TEST(Profile, LoadGivesAnEmptyProfileForAMissingFileAndTellsTheCause)
{
    TempFolder folder;
    // Only a missing file yields an empty profile; a huge sparse file and a folder are refused
    // with messages that say why.
    auto missing = platform::Profile::load(folder / "none.ini");
    ASSERT_TRUE(missing);
    // The empty profile gives the default, trimmed of its trailing blank.
    EXPECT_EQ(missing->read("S", "K", "d "), "d");
    ASSERT_TRUE(ecr_testing::putHostile(folder / "big.ini", HostileForm::HugeSparseFile));
    auto big = platform::Profile::load(folder / "big.ini");
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().message.find("larger than"), std::string::npos) << big.error().message;
    std::filesystem::create_directory(folder / "dir.ini");
    EXPECT_NE(platform::Profile::load(folder / "dir.ini").error().message.find("folder"), std::string::npos);
}

TEST(ProfileCache, ReadsAgainOnlyWhenTheFileChanged)
{
    TempFolder folder;
    auto file = folder.write("a.ini", "[S]\r\nK=one\r\n");
    platform::ProfileCache cache;
    // Keeps the address of the parsed profile; the same address on the next load shows the same
    // object was handed back.
    const auto* first = &*cache.load(file);
    EXPECT_EQ(first->read("S", "K"), "one");
    EXPECT_EQ(&*cache.load(file), first) << "an unchanged file is not parsed again";

    ASSERT_TRUE(writeProfileString(file, "S", "K", "two"));
    // A change made through writeProfileString is seen on the next load.
    EXPECT_EQ(cache.load(file)->read("S", "K"), "two");
    // Another program's edit in place (same inode) is seen too.
    {
        // Opened in its own scope, so the new text is flushed to the file before the next load.
        std::ofstream(file, std::ios::binary) << "[S]\r\nK=three\r\n";
    }
    EXPECT_EQ(cache.load(file)->read("S", "K"), "three");

    std::filesystem::remove(file);
    // A removed file loads as empty and gives the default, while a FIFO at the name makes the load
    // fail.
    EXPECT_EQ(cache.load(file)->read("S", "K", "gone"), "gone");
    ASSERT_TRUE(ecr_testing::putHostile(file, HostileForm::Fifo));
    EXPECT_FALSE(cache.load(file));
}

TEST(Profile, AValueTheFileHoldsIsNotWrittenAgain)
{
    TempFolder folder;
    // After trimming and unquoting, the stored value is 1, equal to the one asked, so the write
    // succeeds without touching the 0444 file; a different value still fails.
    auto file = folder.write("a.ini", "[A]\r\nK = \"1\"\r\n");
    struct stat before {};
    ::stat(file.c_str(), &before);
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(writeProfileString(file, "a", "k", "1"));
    struct stat after {};
    ::stat(file.c_str(), &after);
    // An unchanged inode shows that the file was not replaced by a new one.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(folder.read("a.ini"), "[A]\r\nK = \"1\"\r\n");
    EXPECT_FALSE(writeProfileString(file, "A", "K", "2")) << "a read-only file was changed";
}

// A full disk (the file size limit: nothing grows beyond the old file, or
// nothing at all is written past the limit) keeps the file from being
// replaced whole: the result key takes the new value where it fits, else
// becomes another key, never keeps its old value, and no other byte of the
// file changes (a rewrite in place that stops at the limit would tear it).
TEST(Profile, AResultKeyThatCannotBeReplacedNeverKeepsItsOldValue)
{
    std::string longTail;
    // Two hundred comment lines make the third case's file several kilobytes, far above its
    // 1024-byte limit.
    for (int line = 0; line < 200; ++line)
        longTail += "; a line the user keeps " + std::to_string(line) + "\r\n";
    struct Case {
        std::string old;
        const char* wanted;
        std::string after;
        // Whether the write must succeed and the key hold the wanted value afterwards.
        bool set;
        std::size_t limit; // 0: the old file's size
    };
    // true replacing false shrinks the line by one byte, so it fits within the old size. false
    // replacing true grows it by one and does not fit, so the key's first letter becomes ';',
    // turning the line into a comment.
    const Case cases[] = {
        {"[RESULT]\r\nglimmet=false\r\nother=1\r\n", "true", "[RESULT]\r\nglimmet=true\r\nother=1\r\n", true, 0},
        {"[RESULT]\r\nglimmet=true\r\nother=1\r\n", "false", "[RESULT]\r\n;limmet=true\r\nother=1\r\n", false, 0},
        {"[RESULT]\r\nglimmet=true\r\n" + longTail, "false", "[RESULT]\r\n;limmet=true\r\n" + longTail, false, 1024},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.wanted);
        // A fresh folder for each case, so no file carries over from the case before.
        TempFolder folder;
        auto file = folder.write("a.ini", one.old);
        platform::Status status = platform::success();
        {
            // A limit of 0 stands for the old file's size; the braces end the limit before the
            // file is read back.
            ecr_testing::FileSizeLimit full(one.limit != 0 ? one.limit : one.old.size());
            ASSERT_TRUE(full.active());
            status = platform::writeProfileResult(file, "RESULT", "glimmet", one.wanted);
        }
        EXPECT_EQ(status.ok(), one.set);
        EXPECT_EQ(folder.read("a.ini"), one.after);
        // A removed key reads as absent, never as its old value.
        EXPECT_EQ(platform::readProfileString(file, "RESULT", "glimmet", "absent"), one.set ? one.wanted : "absent");
        if (!one.set) {
            // The failure message says the key was removed.
            EXPECT_NE(status.error().message.find("glimmet was removed"), std::string::npos);
        }
    }
}

} // namespace

namespace {

// A settings file that cannot be read is not written over either: its
// content would be lost, and a FIFO or a link loop must not throw or wait.
TEST(Profile, WriteRefusesAFileItCannotRead)
{
    // Every form but NoPermissions is tried, and each must fail without blocking and must name the
    // file.
    for (auto form : ecr_testing::hostileForms()) {
        if (form == ecr_testing::HostileForm::NoPermissions)
            continue; // not writable either: refused by the write itself
        TempFolder folder;
        auto file = folder / "a.ini";
        ASSERT_TRUE(ecr_testing::putHostile(file, form));
        // The write runs under the same guard as a read, because it reads the file first.
        auto written = ecr_testing::readUnlessItWaitsForAWriter(
            file, [&] { return writeProfileString(file, "S", "K", "1"); });
        ASSERT_TRUE(written) << "the write waited for a writer";
        ASSERT_FALSE(*written) << nameOf(form);
        EXPECT_NE(written->error().message.find(file.string()), std::string::npos) << written->error().message;
    }
}

} // namespace
