// Command lines the wizard builds, run through qvctl, libqv_dll and QV_RS
// against the register simulator.
#include <cstdlib>
#include <fstream>

#include "command_sender/core/wizard_finish.h"
#include "command_sender/core/wizard_session.h"
#include "outside/qvctl/tests/end_to_end_fixture.h"
#include "platform/message_box_recorder.h"

namespace end_to_end {
namespace {

using Wizard = EndToEnd;

TEST_F(Wizard, AReceiveLandsInANewFileWhateverTheCaseOfItsFolders)
{
    Simulator& regsim = startSimulator();
    // The program folder's own screens, in a copy the walk may write to.
    const fs::path program = root / "program";
    fs::create_directory(program);
    fs::copy_file(fs::path(std::getenv("ECR_PROGRAM_FOLDER")) / "Parvane.ini", program / "Parvane.ini");
    // The user picks a file in a folder whose name is not upper case; the
    // command line keeps the path as chosen, so the data lands beside it.
    fs::create_directory(data / "Received");
    std::ofstream(data / "Received" / "plu.csv") << "old\r\n";
    command_sender::SysSub sys = command_sender::makeSysSub(program, root / "cmd.tmp");
    sys.ShowMessages = true;
    sys.HeldEditorText = header() + "\r\n"; // the editor's header names the work folder
    platform::MessageBoxRecorder boxes;
    command_sender::WizardSession walk(sys, "Command Wizard", [&](const command_sender::WizardFileRequest&) {
        return (data / "Received" / "plu.csv").string();
    });
    ASSERT_TRUE(walk.start());
    ASSERT_EQ(walk.next(), command_sender::NextOutcome::Moved);
    walk.setListIndex(1); // "Receive data files"
    ASSERT_EQ(walk.next(), command_sender::NextOutcome::Moved);
    ASSERT_EQ(walk.next(), command_sender::NextOutcome::Moved); // terminal number 000001
    walk.setOption(0);                                    // send it now
    ASSERT_EQ(walk.next(), command_sender::NextOutcome::Final);
    std::optional<QvctlResult> run;
    command_sender::WizardFinishHost host;
    host.sendCommandFile = [&] { run = runQvctl({sys.CommandFilePath}); };
    ASSERT_EQ(command_sender::finishWizard(sys, walk, host), command_sender::FinishOutcome::Close);
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_FALSE(readLines(root / "cmd.tmp").empty());
    EXPECT_EQ(readLines(root / "cmd.tmp").back(), "/20-00/;" + (data / "Received" / "plu").string());

    ASSERT_TRUE(run);
    EXPECT_EQ(run->results, std::vector<int>{0});
    EXPECT_EQ(readLines(data / "Received" / "plu.DAT"), SampleFileText);
    EXPECT_EQ(readLines(data / "Received" / "plu.FDS"), std::vector<std::string>{sampleDescriptorText()});
    EXPECT_EQ(regsim.events("enq").size(), 1u);
    EXPECT_TRUE(workFilesLeft().empty());
}

} // namespace
} // namespace end_to_end
