#pragma once

namespace zep::platform {

// Sets up the process's signals before anything else runs: SIGPIPE and
// SIGXFSZ are ignored, so a closed pipe or a file size limit makes a write
// fail (and be reported) instead of ending the process; SIGINT, SIGTERM,
// SIGHUP and SIGQUIT are taken by a thread of their own, which removes the
// temporary files (see temporary_files.h) and then ends the process by the
// same signal. The wait for the publishing lock is no shield: a signal
// then ends the run at once, with nothing published.
// Call it before starting any other thread: they inherit the blocked signals.
void SetUpSignals();

}  // namespace zep::platform
