#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <csignal>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "logo_preparation/app/transfer_wait.h"
#include "testing/window_input.h"

namespace logo_preparation::testing {
namespace {

// Makes pidfd_open fail as on a kernel without it, for every thread of
// this process and for good: why this case has a test program of its own.
bool refuseProcessDescriptors()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_pidfd_open, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_TSYNC, &program) == 0;
}

// A program that ignores the request to stop, watched without a descriptor
// for its end: Cancel still ends the wait, by killing it.
TEST(TransferWait, CancelEndsTheWaitWhenNoDescriptorCanWatchTheProgram)
{
    ASSERT_TRUE(refuseProcessDescriptors()) << std::strerror(errno);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* cancel = new QPushButton("Cancel", &window);
    layout->addWidget(cancel);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::signal(SIGTERM, SIG_IGN);
        ::alarm(60); // a wait that Cancel cannot end still ends, and fails
        for (;;)
            ::pause();
    }

    bool clicked = false;
    QTimer::singleShot(100, [&] {
        clicked = true;
        ecr_testing::clickInWindow(*cancel);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        ADD_FAILURE() << "Cancel did not end the wait";
        ::kill(program, SIGKILL);
    });
    giveUp.start(20000);
    const platform::Result<ProgramEnd> end = waitWithCancel(program, *cancel);
    giveUp.stop();

    EXPECT_TRUE(clicked);
    ASSERT_TRUE(end);
    EXPECT_TRUE(end->cancelled);
    EXPECT_EQ(end->signal, SIGKILL);
}

} // namespace
} // namespace logo_preparation::testing
