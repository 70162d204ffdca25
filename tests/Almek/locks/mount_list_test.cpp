// The computer's list of mounts gives the device the list of locks names a
// file's file system by: found by the mount's id, or by the mount point
// the file's path lies under.
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Almek/MountList.h"

namespace {

// What a machine with a btrfs home folder lists, and a hot folder of a
// name with a space on a disk of its own.
const char* const kMounts = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                            "27 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
                            "45 27 0:45 /@home /home rw,relatime shared:2 - btrfs /dev/nvme0n1p2 rw,subvol=/@home\n"
                            "52 27 259:3 / /srv/hot\\040folder rw,relatime - xfs /dev/nvme1n1p3 rw\n";

std::string Text(const std::optional<FileSystemDevice>& device)
{
    return device ? std::to_string(device->major) + ":" + std::to_string(device->minor) : "none";
}

TEST(MountList, GivesTheDeviceOfAMountById)
{
    const struct {
        const char* what;
        const char* mounts;
        unsigned long long id;
        std::optional<FileSystemDevice> device;
    } cases[] = {
        {"the root", kMounts, 27, FileSystemDevice{254, 1}},
        // The file system's device, not the subvolume's that stat gives.
        {"a btrfs subvolume", kMounts, 45, FileSystemDevice{0, 45}},
        {"the last line", kMounts, 52, FileSystemDevice{259, 3}},
        {"a mount not listed", kMounts, 99, std::nullopt},
        {"an id that only a parent has", kMounts, 1, std::nullopt},
        {"a line cut short", "27 1 254:1\n", 27, std::nullopt},
        {"a device of one number", "27 1 254 / / rw - ext4 /dev/vda1 rw\n", 27, std::nullopt},
        {"an empty list", "", 27, std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream mounts(c.mounts);
        EXPECT_EQ(Text(MountedDevice(mounts, c.id)), Text(c.device)) << c.what;
    }
}

TEST(MountList, GivesTheDeviceOfTheMountAPathLiesOn)
{
    const struct {
        const char* what;
        const char* mounts;
        const char* path;
        std::optional<FileSystemDevice> device;
    } cases[] = {
        {"under the root alone", kMounts, "/var/spool/hot/~#A.lock", FileSystemDevice{254, 1}},
        {"under a longer mount point", kMounts, "/home/lab/hot/~#A.lock", FileSystemDevice{0, 45}},
        {"under a mount point with a space", kMounts, "/srv/hot folder/~#A.lock", FileSystemDevice{259, 3}},
        {"the mount point itself", kMounts, "/srv/hot folder", FileSystemDevice{259, 3}},
        {"a name that only begins as a mount point does", kMounts, "/homes/~#A.lock", FileSystemDevice{254, 1}},
        {"the escape as it is written", kMounts, "/srv/hot\\040folder/~#A.lock", FileSystemDevice{254, 1}},
        {"a mount over another on one point",
         "27 1 254:1 / / rw - ext4 /dev/vda1 rw\n"
         "60 27 0:40 / /srv rw - tmpfs none rw\n"
         "61 60 0:41 / /srv rw - tmpfs none rw\n",
         "/srv/~#A.lock", FileSystemDevice{0, 41}},
        {"a path under no mount", "60 27 0:40 / /srv rw - tmpfs none rw\n", "/var/~#A.lock", std::nullopt},
        {"a path not from the root", kMounts, "hot/~#A.lock", std::nullopt},
        {"an empty list", "", "/var/~#A.lock", std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream mounts(c.mounts);
        EXPECT_EQ(Text(MountedDeviceAt(mounts, c.path)), Text(c.device)) << c.what;
    }
}

} // namespace
