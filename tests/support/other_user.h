// Parts of a test run as users other than the one running the tests, each
// in a child process of its own: for what one user's station meets of
// another user's files in a folder they share. Only root can become
// another user: a test that needs it skips elsewhere (it has a ctest entry
// of its own, shown skipped); as root, a child that cannot become the user
// fails the test, for a machine that refuses the switch tests nothing.
#pragma once

#include <cerrno>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Users with no entry of their own and no group besides their own.
inline constexpr uid_t kFirstOtherUser = 61001;
inline constexpr uid_t kSecondOtherUser = 61002;

inline bool CanRunAsOtherUsers() { return ::geteuid() == 0; }

// Runs body as the user uid (and the group of that number) in a child
// process; what the body returns (0 to 250), or 255 when the child could
// not become that user or did not end by itself, which also fails the
// calling test whatever it expects.
inline int RunAsUser(uid_t uid, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(255);
        ::_exit(body());
    }
    if (child < 0) {
        ADD_FAILURE() << "no child process to run as the user " << uid << ": " << std::strerror(errno);
        return 255;
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "the child that ran as the user " << uid << " was lost: " << std::strerror(errno);
        return 255;
    }
    if (!WIFEXITED(status)) {
        ADD_FAILURE() << "the child that ran as the user " << uid << " ended by the signal " << WTERMSIG(status);
        return 255;
    }
    if (WEXITSTATUS(status) == 255)
        ADD_FAILURE() << "the child could not become the user " << uid;
    return WEXITSTATUS(status);
}
