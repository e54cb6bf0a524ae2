// Real signals at each step of putting the bulletin in place, through this host's own
// handlers: the run ends by the signal, one page is in place whole, and nothing is left
// beside it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bulletin_cases.h"
#include "host/signals.h"

namespace {

void RaiseTerm() { raise(SIGTERM); }

class HostInterrupt : public testing::TestWithParam<InterruptCase> {};

TEST_P(HostInterrupt, EndsTheRunWithOnePageWholeAndNothingBeside) {
    const InterruptCase& c = GetParam();
    Pages pages(Disk::Host);
    pages.Write("VANTLE.ANS", kOldPage);
    pid_t child = fork();
    if (child == 0) {
        InstallInterruptHandlers();
        FaultPlan plan{c.faults};
        plan.interruptAt = c.call;
        plan.interrupt = RaiseTerm;
        CommitThrough(FailingHostCalls(NativeHostCalls(), plan), pages.Name("VANTLE.ANS"));
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(pages.Read("VANTLE.ANS"), c.newPage ? kNewPage : kOldPage);
    EXPECT_EQ(pages.Entries(), std::vector<std::string>{"VANTLE.ANS"});
}

INSTANTIATE_TEST_SUITE_P(Steps, HostInterrupt, testing::ValuesIn(kInterruptCases),
                         [](const testing::TestParamInfo<InterruptCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
