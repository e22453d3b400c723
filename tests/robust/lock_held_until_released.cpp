// Both programs built with the include file's lock wrapped at link time
// (-Wl,--wrap): a run that gets the lock keeps it, before writing anything,
// until the FIFO named by QUORVEL_RELEASE_LOCK is opened for writing. The
// runs that tried the lock meanwhile have all ended by then, whatever the
// timing.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

int LockedForReal(int handle) asm("__real__ZN9HostFiles13LockExclusiveEi");
int LockedUntilReleased(int handle) asm("__wrap__ZN9HostFiles13LockExclusiveEi");

int LockedUntilReleased(int handle) {
    const int error = LockedForReal(handle);
    const char* release = std::getenv("QUORVEL_RELEASE_LOCK");
    if (error == 0 && release != nullptr) {
        const int fd = open(release, O_RDONLY | O_CLOEXEC);  // waits for the writer
        if (fd >= 0) close(fd);
    }
    return error;
}
