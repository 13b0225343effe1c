#pragma once

namespace quorvex {

// Has the C library read the computer's time zone once, for the life of the
// process. Without TZ it looks at /etc/localtime again at every conversion of
// a local time (a file system call each: thousands in a collected day); with
// TZ naming that same file it reads it once. A TZ already set is left alone.
// Called at the start of main, before any thread starts.
void readLocalTimeZoneOnce();

} // namespace quorvex
