// The lock files that tell a living holder from a dead one: the one every
// user of the computer can lock, and the one network file systems carry
// across computers. A second open is kept out while the first holds; the
// file goes when its holder removes it, and only then.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Almek/FileLock.h"
#include "platform/win32/descriptor.h"
#include "platform/win32/error_codes.h"
#include "support/named_pipe.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace {

using Acquire = DWORD (CFileLock::*)(const CString&);

CString PathOf(const TempDir& dir, const std::string& name)
{
    return CString((dir / name).string().c_str());
}

mode_t ModeOf(const TempDir& dir, const std::string& name)
{
    struct stat st {};
    ::stat((dir / name).c_str(), &st);
    return st.st_mode & 0777;
}

TEST(FileLock, ASecondHolderIsKeptOutUntilTheFirstLetsGo)
{
    const struct {
        const char* what;
        Acquire acquire;
        mode_t folderMode;
        mode_t mode;
    } kinds[] = {
        // Readable by every user, whatever the creator's umask.
        {"among users", &CFileLock::AcquireAmongUsers, 01777, 0644},
        // Lockable by every user that may write the folder.
        {"across computers", &CFileLock::AcquireAcrossComputers, 0777, 0666},
        {"across computers, in a folder of a group", &CFileLock::AcquireAcrossComputers, 0770, 0660},
    };
    const mode_t umask = ::umask(022);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        TempDir dir;
        ::chmod(dir.path().c_str(), kind.folderMode);
        const CString path = PathOf(dir, "station.lock");
        CFileLock first;
        CFileLock second;
        ASSERT_EQ((first.*kind.acquire)(path), ERROR_SUCCESS);
        EXPECT_EQ(ModeOf(dir, "station.lock"), kind.mode);
        EXPECT_EQ((second.*kind.acquire)(path), ERROR_LOCK_VIOLATION);
        EXPECT_FALSE(second.IsHeld());

        first.Release();
        ASSERT_EQ((second.*kind.acquire)(path), ERROR_SUCCESS);
        EXPECT_TRUE(std::filesystem::exists(dir / "station.lock")) << "released, not removed";
        second.RemoveAndRelease();
        EXPECT_FALSE(std::filesystem::exists(dir / "station.lock"));
    }
    ::umask(umask);
}

// Anyone may put something else under a lock file's name in a shared
// folder: a pipe there is refused at once, not waited on or locked.
TEST(FileLock, APipeUnderTheNameIsRefusedWithoutWaiting)
{
    for (const Acquire acquire : {&CFileLock::AcquireAmongUsers, &CFileLock::AcquireAcrossComputers}) {
        TempDir dir;
        MakeNamedPipe(dir / "pipe.lock");
        CFileLock lock;
        DWORD result = ERROR_SUCCESS;
        EXPECT_TRUE(ReturnsWithoutThePipesOtherEnd(dir / "pipe.lock",
                                                   [&] { result = (lock.*acquire)(PathOf(dir, "pipe.lock")); }));
        EXPECT_NE(result, ERROR_SUCCESS);
        EXPECT_FALSE(lock.IsHeld());
    }
}

// Stations of one hot folder may each run as a user of their own: the
// lock file one made is locked by the next; and one that a user may only
// read is asked whether a live holder has it, so that the holder's folder
// is refused rather than used beside it.
TEST(FileLock, AcrossComputersALockFileOfAnotherUserIsLockedOrAskedOfItsHolder)
{
    if (!CanRunAsOtherUsers())
        GTEST_SKIP() << "only root can run as other users";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const CString path = PathOf(dir, "hot.lock");
    const auto acquireAs = [&](uid_t user) {
        return RunAsUser(user, [&] {
            ::umask(022);
            CFileLock lock;
            return static_cast<int>(lock.AcquireAcrossComputers(path));
        });
    };
    EXPECT_EQ(acquireAs(kFirstOtherUser), static_cast<int>(ERROR_SUCCESS)) << "made";
    EXPECT_EQ(acquireAs(kSecondOtherUser), static_cast<int>(ERROR_SUCCESS)) << "made by another user";

    // Readable, not writable, by the other users.
    std::filesystem::remove(dir / "hot.lock");
    std::ofstream(dir / "hot.lock").put('\n');
    ::chmod((dir / "hot.lock").c_str(), 0644);
    CFileLock holder;
    ASSERT_EQ(holder.AcquireAcrossComputers(path), ERROR_SUCCESS);
    EXPECT_EQ(acquireAs(kFirstOtherUser), static_cast<int>(ERROR_LOCK_VIOLATION)) << "held";
    // Not even readable: the computer's list of locks is asked.
    ::chmod((dir / "hot.lock").c_str(), 0600);
    EXPECT_EQ(acquireAs(kFirstOtherUser), static_cast<int>(ERROR_LOCK_VIOLATION)) << "held, unreadable";
    holder.Release();
    EXPECT_EQ(acquireAs(kFirstOtherUser), static_cast<int>(ERROR_ACCESS_DENIED)) << "not held";
}

// Why a child with mounts of its own answered nothing.
enum class Unanswered { CannotMount = 1, NumbersNotAlike, NotSetUp, Lost };

// Runs body in a child process with mounts of its own, which go with it,
// and hands back what body put in answers; else why it did not answer
// (what body returns when it cannot go on).
template <typename Answers>
std::optional<Unanswered> AnswerWithMountsOfItsOwn(Answers& answers,
                                                   const std::function<std::optional<Unanswered>(Answers&)>& body)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return Unanswered::NotSetUp;
    win32::Descriptor read(ends[0]);
    win32::Descriptor write(ends[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        // The mounts stay this process's own: none reaches the test's.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(static_cast<int>(Unanswered::CannotMount));
        Answers found;
        if (const std::optional<Unanswered> why = body(found))
            ::_exit(static_cast<int>(*why));
        ::_exit(win32::WriteAll(write.Get(), {reinterpret_cast<const char*>(&found), sizeof found}) ? 0 : 255);
    }
    write.Close();
    if (child < 0)
        return Unanswered::NotSetUp;
    ssize_t got = 0;
    do
        got = ::read(read.Get(), &answers, sizeof answers);
    while (got < 0 && errno == EINTR);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return Unanswered::Lost;
    if (WEXITSTATUS(status) != 0)
        return WEXITSTATUS(status) < static_cast<int>(Unanswered::Lost) ? static_cast<Unanswered>(WEXITSTATUS(status))
                                                                         : Unanswered::Lost;
    return got == static_cast<ssize_t>(sizeof answers) ? std::nullopt : std::optional(Unanswered::Lost);
}

// Every file system numbers its files afresh, so a lock file that another
// user's station may not read is not held because a file of the same
// number elsewhere is locked; and it is still seen held when it is. Two
// new file systems of one kind give their first files one number.
TEST(FileLock, AcrossComputersALockOnAFileOfTheSameNumberElsewhereIsNotTheHolders)
{
    if (!CanRunAsOtherUsers())
        GTEST_SKIP() << "only root can mount file systems and run as other users";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const CString path = PathOf(dir, "here/hot.lock");
    struct Answers {
        int otherFileLocked = -1;
        int held = -1;
    } answers;
    const std::optional<Unanswered> why = AnswerWithMountsOfItsOwn<Answers>(answers, [&](Answers& found) {
        const auto acquireAs = [&](uid_t user) {
            return RunAsUser(user, [&] {
                CFileLock lock;
                return static_cast<int>(lock.AcquireAcrossComputers(path));
            });
        };
        for (const char* name : {"here", "there"}) {
            std::filesystem::create_directory(dir / name);
            if (::mount("rastelo-test", (dir / name).c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0777") != 0)
                return std::optional(Unanswered::CannotMount);
        }
        std::ofstream(dir / "here/hot.lock").put('\n');
        ::chmod((dir / "here/hot.lock").c_str(), 0600);
        std::ofstream(dir / "there/other.lock").put('\n');
        struct stat hot {};
        struct stat other {};
        if (::stat((dir / "here/hot.lock").c_str(), &hot) != 0 ||
            ::stat((dir / "there/other.lock").c_str(), &other) != 0)
            return std::optional(Unanswered::NotSetUp);
        if (hot.st_ino != other.st_ino || hot.st_dev == other.st_dev)
            return std::optional(Unanswered::NumbersNotAlike);

        CFileLock unrelated;
        if (unrelated.AcquireAcrossComputers(PathOf(dir, "there/other.lock")) != ERROR_SUCCESS)
            return std::optional(Unanswered::NotSetUp);
        found.otherFileLocked = acquireAs(kFirstOtherUser);
        CFileLock holder;
        if (holder.AcquireAcrossComputers(path) != ERROR_SUCCESS)
            return std::optional(Unanswered::NotSetUp);
        // Taking it shared it as its folder is: not even readable again.
        ::chmod((dir / "here/hot.lock").c_str(), 0600);
        found.held = acquireAs(kFirstOtherUser);
        return std::optional<Unanswered>();
    });
    if (why == Unanswered::CannotMount)
        GTEST_SKIP() << "this computer lets no file system be mounted here";
    if (why == Unanswered::NumbersNotAlike)
        GTEST_SKIP() << "two new file systems did not number their first files alike";
    ASSERT_FALSE(why) << "the child that mounted file systems answered nothing: " << static_cast<int>(*why);
    EXPECT_EQ(answers.otherFileLocked, static_cast<int>(ERROR_ACCESS_DENIED)) << "not held";
    EXPECT_EQ(answers.held, static_cast<int>(ERROR_LOCK_VIOLATION)) << "held";
}

// A lock file this user made before with its own umask (an earlier
// version did) is shared as the folder is once the station opens it.
TEST(FileLock, AcrossComputersAnOwnLockFileMadeNarrowerIsSharedAgain)
{
    TempDir dir;
    ::chmod(dir.path().c_str(), 0770);
    std::ofstream(dir / "hot.lock").put('\n');
    ::chmod((dir / "hot.lock").c_str(), 0600);
    CFileLock lock;
    ASSERT_EQ(lock.AcquireAcrossComputers(PathOf(dir, "hot.lock")), ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(dir, "hot.lock"), 0660u);
    EXPECT_FALSE(lock.Shortfall().groupNotGiven);
}

// A user that is not in the hot folder's group cannot give its lock file
// that group: the lock is still had, and what was not given is said where
// the group would let in users that others are not (a lock file of mode
// 0666 shuts nobody out, whatever its group).
TEST(FileLock, AcrossComputersAGroupThatCannotBeGivenIsSaid)
{
    if (!CanRunAsOtherUsers())
        GTEST_SKIP() << "only root can run as other users";
    const struct {
        const char* what;
        uid_t folderOwner;
        mode_t folderMode;
        bool said;
        mode_t mode;
    } cases[] = {
        {"a folder of root's every user may write", 0, 0777, false, 0666},
        {"the user's own folder that lets in the group alone", kFirstOtherUser, 0770, true, 0660},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ::chown(dir.path().c_str(), c.folderOwner, 0);
        ::chmod(dir.path().c_str(), c.folderMode);
        const int result = RunAsUser(kFirstOtherUser, [&] {
            CFileLock lock;
            if (lock.AcquireAcrossComputers(PathOf(dir, "hot.lock")) != ERROR_SUCCESS)
                return 1;
            const win32::SharingShortfall& shortfall = lock.Shortfall();
            return shortfall.groupNotGiven == c.said && (!c.said || shortfall.folderGroup == 0) ? 0 : 2;
        });
        EXPECT_EQ(result, 0);
        struct stat st {};
        ASSERT_EQ(::stat((dir / "hot.lock").c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, kFirstOtherUser) << "the maker's own group";
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

// What the holder notes in the file (its process id) is there for whoever
// finds the lock taken.
TEST(FileLock, TheHoldersNoteReplacesWhatTheFileHeld)
{
    TempDir dir;
    CFileLock lock;
    ASSERT_EQ(lock.AcquireAmongUsers(PathOf(dir, "note.lock")), ERROR_SUCCESS);
    ASSERT_TRUE(lock.WriteNote("123456\n"));
    ASSERT_TRUE(lock.WriteNote("42\n"));
    std::ifstream in(dir / "note.lock");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "42\n");
}

} // namespace
