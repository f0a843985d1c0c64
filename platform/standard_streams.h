#pragma once
// A program started with standard input, output or error closed would hand
// those numbers to the first files it opens: its messages would then be
// written into a lock or result file, and a read of standard input would
// take an X connection's bytes. Each program calls this first thing in
// main, before any file is opened: a closed one of descriptors 0, 1 and 2
// is opened on /dev/null, and open ones are left as they are.
namespace platform {

void openStandardStreams();

} // namespace platform
