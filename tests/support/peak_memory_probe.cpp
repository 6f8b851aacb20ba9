// Runs the program its arguments name and ends as it does, then says on standard error the largest resident set that
// program had, as the system counted it for that one child. A test that wants the figure of a program it starts runs
// it through this small process: the system counts, for a child started straight from the test's own large process,
// the memory the test had when the child began.

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peak_memory_probe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        ::execv(argv[1], argv + 1);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage
    {
    };
    if (::wait4(child, &status, 0, &usage) != child)
        return 2;
    std::fprintf(stderr, "\npeak resident set: %ld KiB\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
