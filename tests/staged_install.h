// SPDX-License-Identifier: MIT
#pragma once
// An install of this build into a scratch root, staged the way a packager
// does it: DESTDIR=ROOT cmake --install BUILD --prefix /usr.

#include <string>

#include "level_files.h"
#include "scratch_directory.h"

namespace pw {
namespace test {

struct StagedInstall {
  ScratchDirectory root;
  bool ok = false;
  std::string log;  // cmake's output, for failure messages

  std::string prefix() const { return root.path() + "/usr"; }
};

// "game" is what a plain install and the package hold. Naming the component
// keeps the build's install_manifest.txt, the record of a real install,
// untouched (cmake writes install_manifest_COMPONENT.txt instead).
inline void stageInstall(StagedInstall& stage, const std::string& component = "game") {
  const std::string command = "DESTDIR=" + levels::quoted(stage.root.path()) + " " +
                              levels::quoted(PLENKWISE_CMAKE_COMMAND) + " --install " +
                              levels::quoted(PLENKWISE_BINARY_DIR) + " --prefix /usr --component " + component;
  const levels::CommandRun run = levels::runCommand(command + " 2>&1");
  stage.ok = run.exitCode == 0;
  stage.log = run.out;
}

}  // namespace test
}  // namespace pw
