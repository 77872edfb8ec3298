// SPDX-License-Identifier: MIT
#pragma once
// SIGTERM asks the editor to end, even while one of its dialogs waits for an
// answer. The handler only takes note (a flag, and a byte on a pipe that a
// dialog's wait polls), both async-signal-safe; the loop and the dialog wait
// do the work: close the dialog, keep a copy of unsaved changes, end.

namespace pw {

// Replaces the default (and SDL's) SIGTERM handling. False, with errno set,
// when the pipe or the handler cannot be set up. Once is enough; again does nothing.
bool installTerminationHandler();

// SIGTERM has arrived since the handler was installed.
bool terminationRequested();

// Readable from the moment SIGTERM arrives (and from then on); -1 when the
// handler is not installed.
int terminationFd();

}  // namespace pw
