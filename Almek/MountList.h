// The kernel's list of the mounts this process sees (/proc/self/mountinfo):
// which file system a file lies on, by the device number the kernel's own
// lists name that file system by.
#pragma once

#include <istream>
#include <optional>
#include <string_view>

// The device number of a mounted file system, as the kernel names it in its
// lists: that of the file system itself, which is not always the one stat
// gives a file in it (a btrfs subvolume has a device number of its own).
struct FileSystemDevice {
    unsigned major = 0;
    unsigned minor = 0;

    bool operator==(const FileSystemDevice&) const = default;
};

// The device of the mount of that id (as statx gives it, STATX_MNT_ID) in
// the list; none when the list has no such mount.
std::optional<FileSystemDevice> MountedDevice(std::istream& mounts, unsigned long long mountId);

// The device of the mount that the file at resolved lies on (an absolute
// path with no symbolic links left in it, as realpath gives): the mount
// whose mount point is the longest leading part of the path, and of two
// mounts on one point the later, which hides the earlier. None when no
// mount holds the path.
std::optional<FileSystemDevice> MountedDeviceAt(std::istream& mounts, std::string_view resolved);
