#include "Almek/MountList.h"

#include <sstream>
#include <string>

#include "Almek/WholeNumber.h"

namespace {

// One line of the list, as far as it is read: "36 25 0:45 /@home /home rw
// ... - btrfs /dev/sda2 rw"; the mount id, the device and the mount point
// come first.
struct Mount {
    unsigned long long id = 0;
    FileSystemDevice device;
    std::string point;
};

// "MAJOR:MINOR", in decimal.
bool ParseDevice(std::string_view text, FileSystemDevice& device)
{
    const size_t colon = text.find(':');
    return colon != std::string_view::npos && ParseWholeNumber(text.substr(0, colon), device.major) &&
           ParseWholeNumber(text.substr(colon + 1), device.minor);
}

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

// Whether "\ooo" begins at field[at], of a byte's value.
bool IsEscape(std::string_view field, size_t at)
{
    return field[at] == '\\' && at + 3 < field.size() && field[at + 1] >= '0' && field[at + 1] <= '3' &&
           IsOctal(field[at + 2]) && IsOctal(field[at + 3]);
}

// The list writes a space, a tab, a line break and a backslash in a mount
// point as "\ooo", so that its fields stay apart.
std::string Unescaped(std::string_view field)
{
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        if (IsEscape(field, i)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool ReadMount(std::istream& mounts, Mount& mount)
{
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        if (fields >> id >> parent >> device >> root >> point && ParseWholeNumber(id, mount.id) &&
            ParseDevice(device, mount.device)) {
            mount.point = Unescaped(point);
            return true;
        }
        // A line of another form names no mount.
    }
    return false;
}

// Whether the mount point is path or a folder above it.
bool HoldsPath(std::string_view point, std::string_view path)
{
    if (point == "/")
        return path.starts_with('/');
    return path.starts_with(point) && (path.size() == point.size() || path[point.size()] == '/');
}

} // namespace

std::optional<FileSystemDevice> MountedDevice(std::istream& mounts, unsigned long long mountId)
{
    Mount mount;
    while (ReadMount(mounts, mount)) {
        if (mount.id == mountId)
            return mount.device;
    }
    return std::nullopt;
}

std::optional<FileSystemDevice> MountedDeviceAt(std::istream& mounts, std::string_view resolved)
{
    std::optional<FileSystemDevice> device;
    size_t longest = 0;
    Mount mount;
    while (ReadMount(mounts, mount)) {
        if (HoldsPath(mount.point, resolved) && (!device || mount.point.size() >= longest)) {
            device = mount.device;
            longest = mount.point.size();
        }
    }
    return device;
}
