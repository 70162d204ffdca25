// What a user makes in a folder that users share takes the folder's
// permissions; the folder's group, where this user is not in it, cannot be
// given, and that is said only where the group has rights on what was made
// that other users do not have.
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/descriptor.h"
#include "platform/win32/folder_sharing.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

namespace {

enum class Made { File, Folder };

// Makes a file or a folder in folder and shares it as the folder is: 1
// when the group was said not given, 0 when nothing was said, 2 when
// something failed.
int MakeAndShare(const std::string& folder, Made made)
{
    win32::Descriptor shared(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    win32::SharingShortfall shortfall;
    if (made == Made::Folder) {
        if (shared.Get() < 0 || !win32::MakeSharedFolder(shared.Get(), "sub", &shortfall))
            return 2;
    } else {
        win32::Descriptor file(::open((folder + "/file").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (shared.Get() < 0 || file.Get() < 0 || !win32::ShareAsFolder(file.Get(), shared.Get(), &shortfall))
            return 2;
    }
    if (shortfall.groupNotGiven && shortfall.folderGroup != 0)
        return 2;
    return shortfall.groupNotGiven ? 1 : 0;
}

} // namespace

TEST(FolderSharing, AGroupNotGivenIsSaidOnlyWhereItHasRightsOthersHaveNot)
{
    if (!CanRunAsOtherUsers())
        GTEST_SKIP() << "only root can run as other users and give a folder a group they are not in";
    const struct {
        const char* what;
        mode_t folderMode;
        Made made;
        bool said;
        // The permissions what was made has all the same.
        mode_t mode;
    } cases[] = {
        {"a file in a folder every user may write", 0777, Made::File, false, 0666},
        {"a folder in a folder every user may write", 0777, Made::Folder, false, 0777},
        {"a file in a folder of the group alone", 0770, Made::File, true, 0660},
        {"a folder in a folder of the group alone", 0770, Made::Folder, true, 0770},
        {"a file where the group may write, others only read", 0775, Made::File, true, 0664},
        // Others may do all the group may do to a file (0666), not to a
        // folder: only the folder's group may search it.
        {"a file where only the group may search", 0776, Made::File, false, 0666},
        {"a folder where only the group may search", 0776, Made::Folder, true, 0776},
        // The group's members have fewer rights than others: keeping the
        // maker's group shuts none of them out.
        {"a file where the group has less than others", 0747, Made::File, false, 0646},
    };
    // Each in a folder of the user's own whose group (root's) it is not in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string folder = dir.path().string();
        ASSERT_EQ(::chown(folder.c_str(), kFirstOtherUser, 0), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        EXPECT_EQ(RunAsUser(kFirstOtherUser, [&] { return MakeAndShare(folder, c.made); }), c.said ? 1 : 0);
        struct stat st {};
        ASSERT_EQ(::stat((dir / (c.made == Made::File ? "file" : "sub")).c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, kFirstOtherUser) << "the maker's own group";
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
}
