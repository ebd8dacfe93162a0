#include "services/TOrvFileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

const TOrvFileCalls TOrvFileCalls::System = {
    [](const char* sFrom, const char* sTo) {
        return ::renameat2(AT_FDCWD, sFrom, AT_FDCWD, sTo, RENAME_NOREPLACE);
    },
    ::link,
    // 0666 lets the kernel apply the umask (or the folder's default ACL) as
    // it does for any new file.
    [](const char* sPath) { return ::open(sPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); },
    ::write,
    ::fsync,
};

TOrvFileCalls& TOrvFileCalls::Current()
{
    static TOrvFileCalls calls = System;
    return calls;
}
