/* The floor that revfile is measured against: it reads its file (or
 * standard input) in the same blocks, finds each line, and writes a fixed
 * 73-byte line for each, in blocks of whole lines, each written before
 * the next read, as revfile's are: of at most 4,096 bytes into a pipe, a
 * socket or a terminal, of 64 KiB into a regular file or another device.
 * What is left is the cost of the conversion itself. */
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kReadSize = 64 * 1024, kFileBlockSize = 64 * 1024, kLine = 73 };

static char buffer[kReadSize];
static char block[kFileBlockSize];
static size_t block_size = 4096;
static size_t used;

static void hand_over(void) {
    if (used != 0 && write(1, block, used) != (ssize_t)used) {
        _exit(2);
    }
    used = 0;
}

static void add_line(void) {
    if (used > block_size - kLine) {
        hand_over();
    }
    memset(block + used, '0', kLine - 1);
    used += kLine;
    block[used - 1] = '\n';
}

int main(int argc, char** argv) {
    const int fd = argc > 1 ? open(argv[1], O_RDONLY) : 0;
    size_t end = 0;
    struct stat out;
    if (fstat(1, &out) == 0 &&
        (S_ISREG(out.st_mode) || ((S_ISCHR(out.st_mode) || S_ISBLK(out.st_mode)) && !isatty(1)))) {
        block_size = kFileBlockSize;
    }
    if (fd < 0) {
        return 2;
    }
    for (;;) {
        const ssize_t got = read(fd, buffer + end, kReadSize - end);
        if (got <= 0) {
            if (end != 0) {
                add_line();
            }
            hand_over();
            return got < 0 ? 2 : 0;
        }
        end += (size_t)got;
        const char* p = buffer;
        const char* feed;
        while ((feed = memchr(p, '\n', (size_t)(buffer + end - p))) != NULL) {
            add_line();
            p = feed + 1;
        }
        hand_over();
        end = (size_t)(buffer + end - p);
        memmove(buffer, p, end);
    }
}
