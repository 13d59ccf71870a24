// Ending signals held while several data files change.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>

#include "platform/Sys.h"

namespace tanvel {
namespace {

std::atomic<int> delivered{0};
void count(int) { ++delivered; }

// An ending signal that comes while a command holds them is delivered when the command
// is done, not lost and not early.
TEST(EndingSignalsHeld, DeliversWhatCameMeanwhileOnlyAtTheEnd) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                     SIGVTALRM}) {
    SCOPED_TRACE(signal);
    struct sigaction action {}, previous {};
    action.sa_handler = count;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(signal, &action, &previous), 0);
    delivered = 0;
    {
      const EndingSignalsHeld held;
      ::raise(signal);
      EXPECT_EQ(delivered, 0);
    }
    EXPECT_EQ(delivered, 1);
    sigaction(signal, &previous, nullptr);
  }
}

}  // namespace
}  // namespace tanvel
