// The screen loop: a flat stack, however long the run.
#include <gtest/gtest.h>
#include <pthread.h>

#include "support/Harness.h"

namespace tanvel::test {
namespace {

// Runs the function on a thread whose stack is too small for screens that call one
// another: only a flat loop survives a long session there.
template <typename F>
void onSmallStack(F f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  auto trampoline = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, trampoline, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(ScreenLoop, HundredThousandScreenChangesKeepAFlatStack) {
  TempFolder folder;
  folder.write("tanstrg.dat", emptyPresetsFile());
  folder.write("TANLIST.DAT", directoryFile({slotBytes(1, "Car", "new log"), slotBytes(2, "", "")}));
  AppRun app;
  app.terminal.type(passNotice).type("M");
  // Each unknown log number is two screen changes: the selection and the prompt again.
  constexpr int rounds = 50'000;
  for (int i = 0; i < rounds; ++i) app.terminal.type("2\r");
  long changes = 0;
  Screen last = Screen::startUp;
  onSmallStack([&] {
    try {
      for (Screen s = Screen::startUp; s != Screen::quit; s = app.step(s)) {
        ++changes;
        last = s;
      }
    } catch (const ScriptEnded&) {
    }
  });
  EXPECT_GE(changes, 2 * rounds);
  EXPECT_EQ(last, Screen::logNumberAgain);
  EXPECT_EQ(app.text(22, 5, 55), "Enter the log number you wish to review or alter --> 2 ");
}

}  // namespace
}  // namespace tanvel::test
