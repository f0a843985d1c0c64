#pragma once
// A program folder holding a small chain of wizard screens: 000 (welcome
// option page) -> 001 (list, two items of which the first asks for a file)
// -> 112 (terminal number) -> 900 (final option page), with the serial and
// log settings a build needs.
#include <string>
#include <vector>

#include "command_sender/core/tests/sender_fixture.h"
#include "command_sender/core/wizard_session.h"

namespace command_sender::testing {

inline const std::string WizardScreens =
    "[Serial Port Information]\r\nComPortIdx=1\r\nDataRateIdx=2\r\nDuplexTypeIdx=0\r\n"
    "[Wizard comm Information]\r\nImageFileName=wizard.bmp\r\nTitle=Wizard\r\nLogFilePath=RUN.LOG\r\n"
    "[CmdFile Data Information]\r\n10_0=/10-00/;\r\n30_0=/30-00/\r\n"
    "[Screen 000 Information]\r\nItemKind=3\r\nMsgLineCnt=1\r\nItemCnt=1\r\nCancelButton=Cancel\r\n"
    "BackButton=Return\r\nNextButton=Next\r\nMsgLine01=Welcome\r\nItem01=Start,1,0\r\nDefaultPos=-1\r\n"
    "[Screen 001 Information]\r\nItemKind=2\r\nMsgLineCnt=1\r\nItemCnt=2\r\nCancelButton=Cancel\r\n"
    "BackButton=Return\r\nNextButton=Next\r\nMsgLine01=What?\r\nItem01=Send a file,112,1\r\n"
    "Item02=Switch off,112,0\r\nDefaultPos=0\r\nItemSeqNo01=10\r\nItemSeqNo02=30\r\n"
    "Item01FileName=data\\PLU\r\n"
    "[Screen 112 Information]\r\nItemKind=1\r\nMsgLineCnt=1\r\nItemCnt=1\r\nCancelButton=Cancel\r\n"
    "BackButton=Return\r\nNextButton=Next\r\nMsgLine01=Terminal\r\nItem01= Terminal No. ,900,0\r\n"
    "DefaultPos=0\r\nItemSeqNo01=0\r\nItemLen01=6\r\nItemInpLimit01=0,1,999999\r\n"
    "[Screen 900 Information]\r\nItemKind=3\r\nMsgLineCnt=1\r\nItemCnt=2\r\nCancelButton=Cancel\r\n"
    "BackButton=Return\r\nNextButton=Next\r\nMsgLine01=Ready\r\nItem01=Send,-1,0\r\nItem02=Save,-1,0\r\n"
    "DefaultPos=0\r\n";

class WizardFixture : public SenderFixture {
protected:
    WizardFixture() { writeIni(WizardScreens); }

    // Every file request is recorded and answered with the next queued path
    // ("" when none is queued: the user cancelled).
    WizardFileChooser chooser()
    {
        return [this](const WizardFileRequest& request) {
            requests.push_back(request);
            if (answers.empty())
                return std::string();
            std::string answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
    }

    std::vector<WizardFileRequest> requests;
    std::vector<std::string> answers;
};

} // namespace command_sender::testing
