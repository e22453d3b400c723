// The fault builds of the two programs, quorvel_faults and quorvel2_faults:
// the programs as they are, their own main included, linked with a host
// whose system calls open, flock, pwrite, sigprocmask and sigaction pass
// through fault_host.cpp first (the linker's --wrap), which does to the
// files at one moment what another process could do then. The plan is the
// program's first argument, WHEN:ACTION[:ARGUMENT], which the fault host
// takes before the program's main (--wrap=main); the rest is the
// program's own command line:
//
//   found:remove        the source, as soon as the existence check has found it
//   found:fifo            (just before its first open), is removed, or
//                         replaced by a FIFO nobody writes to;
//   reopen:copy:FILE    just before quorvel2 opens the source again for its
//   reopen:fifo           second pass, it is overwritten with a copy of FILE,
//   reopen:link:TARGET    replaced by a FIFO, or by a link to TARGET;
//   locked:wait:PATH    once the include file's lock is taken, the FIFO PATH
//                         is opened for reading, so the run holds the lock
//                         until someone opens PATH for writing;
//   written:wait:PATH   once the first chunk has gone to the replacement of
//                         the include file (--replace) and the signals held
//                         for it are let go, the same: the run waits with the
//                         replacement half written.
//   handler:raise:N     right after the program sets its handler for the
//                         signal numbered N, the signal is sent to it, as
//                         another process could send it then.
//   allocation:refuse:N from the program's Nth allocation on (counted from
//                         its main), memory is refused, as when it has run
//                         out (the fault host's own operator new).
