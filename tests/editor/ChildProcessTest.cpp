// The level tool runs beside the editor from an argument list: words reach it as they are (no
// shell ever reads them), its output and exit status come back, and a program that is not there
// is refused before anything starts.
#include "editor/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace hs::test {
namespace {

void WaitFor(ChildProcess& child) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!child.finished() && std::chrono::steady_clock::now() < until) {
    child.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(EditorChildProcess, PassesWordsAsTheyAreAndGathersOutputAndStatus) {
  ChildProcess child;
  std::string error;
  // Were this read by a shell, the substitution would run and the quotes would go.
  ASSERT_TRUE(child.Start("/bin/echo", {"echo", "$(echo hacked)", "'quoted'; ls"}, &error)) << error;
  WaitFor(child);
  ASSERT_TRUE(child.finished());
  EXPECT_EQ(child.output(), "$(echo hacked) 'quoted'; ls\n");
  EXPECT_EQ(child.exitCode(), 0);
}

TEST(EditorChildProcess, ReportsAFailingExitAndItsErrors) {
  ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start("/bin/ls", {"ls", "/nonexistent-folder-of-the-editor-test"}, &error)) << error;
  WaitFor(child);
  ASSERT_TRUE(child.finished());
  EXPECT_NE(child.exitCode(), 0);
  EXPECT_NE(child.errors().find("nonexistent-folder-of-the-editor-test"), std::string::npos);
}

TEST(EditorChildProcess, RefusesWhatIsNotAProgram) {
  ChildProcess child;
  for (const char* path : {"/nonexistent/hs-level", "/tmp", ""}) {
    std::string error;
    EXPECT_FALSE(child.Start(path, {"hs-level"}, &error)) << path;
    EXPECT_FALSE(error.empty()) << path;
    EXPECT_FALSE(child.running());
  }
}

TEST(EditorChildProcess, StopEndsALongChild) {
  ChildProcess child;
  std::string error;
  // Stop waits for the child's end: were it not ended, the test would sit out the sleep.
  ASSERT_TRUE(child.Start("/bin/sleep", {"sleep", "3600"}, &error)) << error;
  child.Poll();
  EXPECT_TRUE(child.running());
  child.Stop();
  EXPECT_FALSE(child.running());
}

}  // namespace
}  // namespace hs::test
