/*
 * Moves the real stderr to a private descriptor and points descriptor 2 at /dev/null, undoing each
 * step when any of them fails.
 */
#include "platform/PrivateStderr.h"

#include <fcntl.h>
#include <unistd.h>

namespace PrivateStderr {

FILE *Take()
{
    std::fflush(stderr);
    // The copy lands on descriptor 3 or higher and closes on exec, so child processes don't
    // inherit the real stderr.
    const int real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (real < 0)
        return stderr;
    FILE *stream = fdopen(real, "w");
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!stream || null < 0 || dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0)
            close(null);
        if (stream)
            std::fclose(stream);
        else
            close(real);
        return stderr;
    }
    close(null);
    // Error lines go out as they are written, as on stderr.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

} // namespace PrivateStderr
