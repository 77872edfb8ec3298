// SPDX-License-Identifier: MIT
// SIGTERM with a dialog open: the editor's handler takes note, the dialog
// program is closed (killed if it will not close) and reaped, and no new
// dialog starts. The note is for the whole process, so each case runs in a
// child process of its own, which reports what went wrong on stderr.

#include "platform/desktop/termination_signal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/editor_dialogs.h"
#include "game/game.h"
#include "platform/desktop/desktop_file_chooser.h"
#include "scratch_directory.h"
#include "text_file.h"

namespace pw {
namespace {

// Ends the child: status 0 when nothing went wrong, else 1 and the reason.
[[noreturn]] void finish(const std::string& failure) {
  if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
  std::fflush(stderr);
  std::_Exit(failure.empty() ? 0 : 1);
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The id the stand-in noted in `dir`.
pid_t pidIn(const std::string& dir) { return static_cast<pid_t>(std::atol(readText(dir + "/pid").c_str())); }

class Termination : public ::testing::Test {
 protected:
  // A zenity stand-in that notes its id and its runs, then runs `body`.
  void standIn(const std::string& body) {
    const std::string bin = scratch.path() + "/bin";
    ::mkdir(bin.c_str(), 0755);
    const std::string path = bin + "/zenity";
    writeText(path, "#!/bin/sh\necho $$ > '" + scratch.path() + "/pid'\necho run >> '" + scratch.path() + "/runs'\n" +
                        body + "\n");
    ::chmod(path.c_str(), 0755);
    ::setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  }
  pid_t standInPid() { return pidIn(scratch.path()); }

  // Opens a dialog; "" when it came back Interrupted within `seconds` and its program is gone.
  std::string openInterrupted(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    FileChoice choice;
    chooser.chooseOpen(choice);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (choice.outcome != DialogOutcome::Interrupted) return "not interrupted: " + std::string(choice.reason);
    if (took > seconds) return "took " + std::to_string(took) + " s";
    if (!gone(standInPid())) return "the dialog program was left running or unreaped";
    return "";
  }

  ScratchDirectory scratch;
  DesktopFileChooser chooser;
};

// The stand-in asks for the end itself, as a user's `kill` would while it is open.
const char kSignalThenWait[] = "kill -TERM $PPID\nexec sleep 30";

TEST_F(Termination, SigtermClosesAnOpenDialogAndReapsIt) {
  standIn(kSignalThenWait);
  EXPECT_EXIT(
      {
        if (!installTerminationHandler()) finish("no handler");
        finish(openInterrupted(2.0));
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Termination, ADialogThatIgnoresSigtermIsKilled) {
  // The ignored signal is inherited through exec: sleep ignores it too.
  standIn(std::string("trap '' TERM\n") + kSignalThenWait);
  EXPECT_EXIT(
      {
        if (!installTerminationHandler()) finish("no handler");
        finish(openInterrupted(3.0));
      },
      ::testing::ExitedWithCode(0), "");
}

// Once the end is noted no dialog program starts; the process itself goes on.
std::string dialogAfterSigterm(DesktopFileChooser& chooser, const std::string& dir) {
  if (!installTerminationHandler()) return "no handler";
  std::raise(SIGTERM);
  if (!terminationRequested()) return "not noted";
  pollfd ready{terminationFd(), POLLIN, 0};
  if (::poll(&ready, 1, 0) != 1) return "the pipe is not readable";
  FileChoice choice;
  chooser.chooseSave(choice);
  if (choice.outcome != DialogOutcome::Interrupted) return "a dialog ran after SIGTERM";
  return readText(dir + "/runs").empty() ? "" : "the dialog program was started";
}

TEST_F(Termination, NoDialogStartsOnceTheEditorIsEnding) {
  standIn("printf '%s\\n' /levels/a.lev");
  EXPECT_EXIT(finish(dialogAfterSigterm(chooser, scratch.path())), ::testing::ExitedWithCode(0), "");
}

// The question before quitting was the dialog that held the editor: it is
// answered Interrupted, which neither quits nor arms the next Esc.
std::string quitQuestionInterrupted(FileChooser& chooser, const std::string& dir) {
  if (!installTerminationHandler()) return "no handler";
  auto game = std::make_unique<Game>();
  Editor& editor = game->editor;
  Level& level = game->world.level;
  level.reset();
  editor.history.beginChange(level);
  level.allocate();
  editor.history.commit(level);
  if (confirmQuit(level, editor, &chooser)) return "the editor quit without keeping anything";
  if (editor.quitArmed) return "the next Esc would quit without asking";
  if (!gone(pidIn(dir))) return "the question was left open";
  return hasUnsavedChanges(editor) ? "" : "the changes were dropped";
}

TEST_F(Termination, TheUnsavedChangesQuestionGivesWay) {
  standIn(kSignalThenWait);
  EXPECT_EXIT(finish(quitQuestionInterrupted(chooser, scratch.path())), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pw
