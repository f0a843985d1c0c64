/*
 * Tests MessageTexts against "Mes_Text.ini" files written into a temporary folder. The tests cover
 * numbered messages found by dialog code, the defaults for the title and the button captions, the
 * cut of long messages, and that the shipped text file holds every text the program asks for.
 */
#include "logo_preparation/core/texts.h"

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "test_support.h"

namespace logo_preparation {
namespace {

using testing::TempFolder;

TEST(MessageTexts, MessagesByDialogCode)
{
    TempFolder folder;
    // "mes6=NULLED" shows that a value beginning with NULL counts as missing, whatever follows it.
    folder.write("Mes_Text.ini", "[Warning Message]\nmes6=NULLED\nmes7=Quit?\n"
                                 "[Message Dialog]\nmes2=Starting\n"
                                 "[Image Dialog]\nmes1=LOGO Image\nmes02=padded\n");
    auto texts = MessageTexts::inProgramFolder(folder.path());
    EXPECT_EQ(texts.message(dialog_code::WarningMessage, 7), "Quit?");
    EXPECT_EQ(texts.message(dialog_code::WarningMessage, 6), "");  // begins with NULL: missing
    EXPECT_EQ(texts.message(dialog_code::MessageDialog, 2), "Starting");
    EXPECT_EQ(texts.message(dialog_code::MessageDialog, 4), "");
    EXPECT_EQ(texts.message(dialog_code::ImageDialog, 2), "");      // the key is "mes2", not "mes02"
    EXPECT_EQ(texts.message(20, 1), "");                            // no section for code 20
    // Code 20 lies between the defined dialog codes, so dialogSection gives nothing and message
    // never reads the file.
    EXPECT_FALSE(dialogSection(20));
}

TEST(MessageTexts, MissingTitleAndButtonsKeepTheirDefaults)
{
    TempFolder folder;
    // The texts are built before the file exists. MessageTexts keeps only the path and reads at
    // each call, so the file written later shows at once.
    auto texts = MessageTexts::inProgramFolder(folder.path());
    EXPECT_EQ(texts.windowTitle(), "Glimmet");
    EXPECT_FALSE(texts.buttonCaption("Send"));
    folder.write("Mes_Text.ini", "[Window Title]\nTitle=Logo\n[Command Button]\nSend=Go\nSave=\n");
    EXPECT_EQ(texts.windowTitle(), "Logo");
    EXPECT_EQ(texts.buttonCaption("Send"), "Go");
    // An empty value ("Save=") counts as missing, so the designed caption is kept.
    EXPECT_FALSE(texts.buttonCaption("Save"));
}

TEST(MessageTexts, LongMessageIsCutTo149Characters)
{
    TempFolder folder;
    // A 200-character value comes back cut to its first 149 characters.
    folder.write("Mes_Text.ini", "[About Dialog]\nmes1=" + std::string(200, 'a') + "\n");
    EXPECT_EQ(MessageTexts::inProgramFolder(folder.path()).message(dialog_code::AboutDialog, 1),
              std::string(149, 'a'));
}

// The shipped text file holds every text the program shows, and its
// operation texts let the user choose logo 2.
TEST(ShippedTexts, HoldEveryTextAndDistinctOperationTexts)
{
    // The test fails rather than skips when ECR_SOURCE_DIR is not set, because it must find
    // "data/Mes_Text.ini" in the source tree.
    const char* source = std::getenv("ECR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::filesystem::path file = std::filesystem::path(source) / "data" / "Mes_Text.ini";
    MessageTexts texts(file);
    for (const char* key : {"FileItem", "FileExit", "HelpItem", "HelpContents", "HelpSearch", "HelpAbout"})
        EXPECT_TRUE(texts.text("MENU", key)) << key;
    for (const char* key : {"OK", "Cancel", "Send", "Save", "Continue"})
        EXPECT_TRUE(texts.buttonCaption(key)) << key;
    EXPECT_TRUE(texts.text("Window Title", "Title"));
    struct Numbers {
        int code;
        std::vector<int> numbers;
    };
    // Each pair is a dialog code and the message numbers the program shows from its section, for
    // example code 60 with numbers 1 to 10.
    for (const auto& [code, numbers] : {Numbers{0, {6, 7}}, Numbers{1, {3}}, Numbers{10, {1, 2, 3}},
                                         Numbers{30, {2, 4}}, Numbers{60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                         Numbers{70, {2, 3}}, Numbers{80, {1, 2, 3, 4, 5, 10, 11, 12, 13, 14}}})
        for (int number : numbers)
            EXPECT_FALSE(texts.message(code, number).empty()) << code << " " << number;

    auto text = [&](const char* key) { return texts.text("Load/Save", key).value_or(""); };
    EXPECT_TRUE(texts.text("Load/Save", "Title") && texts.text("Load/Save", "SaveImageTitle"));
    // For each operation the plain, "1" and "2" texts must all be present, and the "2" text must
    // differ from the other two so the user can tell logo 2 apart.
    for (const char* kind : {"SendImageFile", "SaveImageFileHard"}) {
        std::string plain = text(kind), one = text((std::string(kind) + "1").c_str()),
                    two = text((std::string(kind) + "2").c_str());
        EXPECT_FALSE(plain.empty() || one.empty() || two.empty()) << kind;
        EXPECT_NE(two, plain) << kind;
        EXPECT_NE(two, one) << kind;
    }
}

} // namespace
} // namespace logo_preparation
