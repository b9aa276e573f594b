/* Preloaded into a command under test, this library makes one of the
 * command's own calls fail, so that a test can fail each in turn.
 *
 *   REVPTR_FAULT=CALL:K         fails the K-th such call, counted from 1:
 *     alloc   malloc, calloc or realloc (ENOMEM, a null pointer)
 *     read    read (EIO)
 *     write   write (ENOSPC)
 *     fsync   fsync (EIO)
 *     close   close of a descriptor the command wrote to (EIO; the
 *             descriptor is closed, as Linux does)
 *   REVPTR_FAULT_COUNTS=FILE    writes at exit how many of each the
 *                               command made: "alloc N read N ...".
 *
 * Only the calls made by the program's own code count: its return address
 * must lie in the executable. The C library's calls on its behalf (stdio's
 * buffers and writes, the directory reader's memory) are the library's to
 * handle, and a run would pass or fail by where glibc happens to allocate.
 * Linux and glibc only: the real functions are glibc's __libc_ ones and the
 * system calls themselves. */
#define _GNU_SOURCE
/* The hardened build's fortified read() is an inline wrapper of its own. */
#undef _FORTIFY_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

extern void* __libc_malloc(size_t size);
extern void* __libc_calloc(size_t count, size_t size);
extern void* __libc_realloc(void* old, size_t size);

enum { kAlloc, kRead, kWrite, kFsync, kClose, kCalls };
static const char* const kNames[kCalls] = {"alloc", "read", "write", "fsync", "close"};

static uintptr_t program_start, program_end; /* the executable's mapped span */
static int fault_call = -1;
static unsigned long fault_at;
static unsigned long counts[kCalls];
static unsigned char written[4096]; /* the descriptors written to */

static int find_program(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* header = &info->dlpi_phdr[i];
        if (header->p_type == PT_LOAD) {
            const uintptr_t start = info->dlpi_addr + header->p_vaddr;
            if (program_start == 0 || start < program_start) {
                program_start = start;
            }
            if (start + header->p_memsz > program_end) {
                program_end = start + header->p_memsz;
            }
        }
    }
    return 1; /* the first object is the executable */
}

__attribute__((constructor)) static void start(void) {
    const char* fault = getenv("REVPTR_FAULT");
    if (fault != NULL) {
        for (int call = 0; call < kCalls; ++call) {
            const size_t length = strlen(kNames[call]);
            if (strncmp(fault, kNames[call], length) == 0 && fault[length] == ':') {
                fault_call = call;
                fault_at = strtoul(fault + length + 1, NULL, 10);
            }
        }
    }
    dl_iterate_phdr(find_program, NULL);
}

__attribute__((destructor)) static void report(void) {
    const char* path = getenv("REVPTR_FAULT_COUNTS");
    if (path == NULL) {
        return;
    }
    char text[256];
    const int length = snprintf(text, sizeof text, "alloc %lu read %lu write %lu fsync %lu close %lu\n",
                                counts[kAlloc], counts[kRead], counts[kWrite], counts[kFsync], counts[kClose]);
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        syscall(SYS_write, fd, text, (size_t)length);
        syscall(SYS_close, fd);
    }
}

/* Counts a call of the program's own; true when it is the one to fail. */
static int fails(int call, void* caller) {
    const uintptr_t at = (uintptr_t)caller;
    if (program_end == 0 || at < program_start || at >= program_end) {
        return 0;
    }
    return ++counts[call] == fault_at && fault_call == call;
}

void* malloc(size_t size) {
    if (fails(kAlloc, __builtin_return_address(0))) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    if (fails(kAlloc, __builtin_return_address(0))) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_calloc(count, size);
}

void* realloc(void* old, size_t size) {
    if (fails(kAlloc, __builtin_return_address(0))) {
        errno = ENOMEM;
        return NULL;
    }
    return __libc_realloc(old, size);
}

ssize_t read(int fd, void* bytes, size_t size) {
    if (fails(kRead, __builtin_return_address(0))) {
        errno = EIO;
        return -1;
    }
    return syscall(SYS_read, fd, bytes, size);
}

ssize_t write(int fd, const void* bytes, size_t size) {
    if (fd >= 0 && fd < (int)sizeof written) {
        written[fd] = 1;
    }
    if (fails(kWrite, __builtin_return_address(0))) {
        errno = ENOSPC;
        return -1;
    }
    return syscall(SYS_write, fd, bytes, size);
}

int fsync(int fd) {
    if (fails(kFsync, __builtin_return_address(0))) {
        errno = EIO;
        return -1;
    }
    return (int)syscall(SYS_fsync, fd);
}

int close(int fd) {
    const int was_written = fd >= 0 && fd < (int)sizeof written && written[fd];
    if (was_written) {
        written[fd] = 0;
    }
    if (was_written && fails(kClose, __builtin_return_address(0))) {
        syscall(SYS_close, fd);
        errno = EIO;
        return -1;
    }
    return (int)syscall(SYS_close, fd);
}
