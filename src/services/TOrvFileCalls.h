#pragma once

#include <sys/types.h>

// The file-system calls that publishing a numbered file makes, as one table
// that can be replaced: file systems differ in which of them they take (some
// FUSE mounts and network shares have no rename that never replaces and no
// hard links), and tests make a call fail as such a file system does. Each
// returns as the system call does, with errno set on failure.
struct TOrvFileCalls
{
    // renameat2 with RENAME_NOREPLACE.
    int (*RenameNoReplace)(const char* sFrom, const char* sTo);
    int (*Link)(const char* sFrom, const char* sTo);
    // A new file of that name, made for writing, never an existing one
    // (O_CREAT | O_EXCL), with the mode any new file gets.
    int (*CreateNew)(const char* sPath);
    ssize_t (*Write)(int AFd, const void* ABuffer, size_t ACount);
    // fsync.
    int (*Sync)(int AFd);

    // The system's own calls.
    static const TOrvFileCalls System;
    // The calls in use: the system's own unless replaced.
    static TOrvFileCalls& Current();
};
