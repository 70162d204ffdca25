// What the spooler knows of a printer, as the machine hive describes it:
// its driver and port, its resolution, its papers, the paper sizes it can
// take, its margins, which DEVMODE fields its driver honours, how it turns
// a page for landscape, and its cutter. Lengths are in tenths of a
// millimetre, as DEVMODE and the paper calls give them.
//
// In the hive a printer is a key named after it:
//
//   "Driver"=sz, "Port"=sz, "Resolution"=dword (dots per inch, both axes),
//   "Fields"=dword (DM_* bits the driver honours),
//   "DefaultPaper"=dword, "DefaultOrientation"=dword (1 portrait, 2 landscape),
//   "Landscape"=dword (0: the driver has no landscape; 90 or 270: landscape is
//       the portrait page turned by that many degrees),
//   "MinWidth", "MinLength", "MaxWidth", "MaxLength"=dword (the paper sizes
//       the driver takes, as DeviceCapabilities reports them),
//   "MarginLeft", "MarginTop", "MarginRight", "MarginBottom"=dword (what the
//       printer cannot print on; the left and top margins are its physical
//       offsets),
//   "CutsAcross", "CutsAlong"=dword (how many cut positions the cutter takes
//       in cut directions 1 and 2; 0: it cannot cut that way),
//   "PrivateEscape"=dword (1: the driver answers the maker's escape),
//   subkey "Papers" with a subkey per paper named by its number in decimal,
//       holding "Name"=sz, "Width"=dword, "Length"=dword; the driver lists
//       its papers in the order of their numbers,
//   subkey "Rolls" (roll-fed printers) with "1", "2", ...=dword roll widths.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/key_tree.h"
#include "platform/win32/types.h"

namespace spool {

struct Paper {
    WORD number = 0;    // 1..32767, as dmPaperSize holds it
    std::u16string name; // at most kMaxPaperNameLength characters
    LONG width = 0;
    LONG length = 0;
};

struct PrinterDescription {
    std::u16string name;
    std::u16string driver;
    std::u16string port;
    LONG resolution = 300;
    DWORD fields = 0;
    std::vector<Paper> papers; // in the order of their numbers
    WORD defaultPaper = 0;
    SHORT defaultOrientation = 1;
    LONG landscape = 90;
    LONG minWidth = 0, minLength = 0;
    LONG maxWidth = 0, maxLength = 0;
    LONG marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    DWORD cutsAcross = 0, cutsAlong = 0;
    bool privateEscape = false;
    std::vector<LONG> rollWidths;

    const Paper* FindPaper(WORD number) const;
    friend bool operator==(const PrinterDescription&, const PrinterDescription&) = default;
};

inline bool operator==(const Paper& a, const Paper& b)
{
    return a.number == b.number && a.name == b.name && a.width == b.width && a.length == b.length;
}

// Bounds of a description. The hive is edited by hand and by tools, so
// everything in it is checked before the spooler uses it.
inline constexpr size_t kMaxPrinterNameLength = 220;
inline constexpr size_t kMaxDriverNameLength = 255;
inline constexpr size_t kMaxPaperNameLength = 63; // DeviceCapabilities gives 64 characters a name
inline constexpr size_t kMaxPapers = 256;
inline constexpr size_t kMaxRolls = 16;
inline constexpr LONG kMaxResolution = 9600;
inline constexpr LONG kMaxLength = 32767; // what a DEVMODE length field holds
inline constexpr DWORD kMaxCutPositions = 1024;
// The fields a driver of ours may honour.
inline constexpr DWORD kKnownFields = 0x0001FF1F;

// What is wrong with the description, or empty when nothing is.
std::string CheckDescription(const PrinterDescription& printer);

// Whether the name may name a printer (or a computer): not empty, at most
// kMaxPrinterNameLength characters, no backslash, comma or control character.
bool IsValidPrinterName(std::u16string_view name);

// The hive form (see above); the key's own name is the printer's.
registry::Key DescriptionToKey(const PrinterDescription& printer);

// Reads the description of a printer named after its key; on a missing or
// wrong value, or a description CheckDescription refuses, returns false and
// says what is wrong in problem.
bool DescriptionFromKey(const registry::Key& key, PrinterDescription& printer, std::string& problem);

} // namespace spool
