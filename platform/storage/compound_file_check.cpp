/*
 * Checks a compound file's header, allocation-table locations and directory tree against fixed
 * bounds, reading the file only through FileSource. CheckCompoundFile runs a single-use Checker,
 * whose Run calls the steps in order. ReadHeader sets the sector size and sector count that every
 * later step relies on. ReadFatLocations then fills fatSectors_, which NextSector needs for
 * following the directory chain. The tree walk reports the deepest link it found in
 * CompoundFileShape.
 */
#include "platform/storage/compound_file_check.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/storage/file_source.h"

namespace storage {
namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;
constexpr uint32_t kHeaderFatSlots = 109;
constexpr uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr uint32_t kNoStream = 0xFFFFFFFFu;

constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;

uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct Entry {
    BYTE type;
    uint32_t left;
    uint32_t right;
    uint32_t child;
    uint32_t size;
};

class Checker {
public:
    explicit Checker(FileSource& file) : file_(file) {}

    HRESULT Run(CompoundFileShape& shape)
    {
        unsigned char header[kHeaderSize];
        // Anything shorter than one full header is not a compound file at all, so this gives the
        // header error, not the corruption error.
        if (file_.Size() < kHeaderSize || !file_.ReadAt(0, header, kHeaderSize))
            return STG_E_INVALIDHEADER;
        HRESULT hr = ReadHeader(header);
        if (SUCCEEDED(hr))
            hr = ReadFatLocations(header);
        std::vector<Entry> entries;
        // The directory's first sector number is taken from the header here; its chain is checked
        // in ReadDirectory.
        if (SUCCEEDED(hr))
            hr = ReadDirectory(Le32(header + 0x30), entries);
        if (SUCCEEDED(hr))
            hr = WalkTree(entries, shape);
        return hr;
    }

private:
    HRESULT ReadHeader(const unsigned char* header)
    {
        if (std::memcmp(header, kCompoundFileSignature, sizeof kCompoundFileSignature) != 0)
            return STG_E_INVALIDHEADER;
        const uint16_t major = Le16(header + 0x1A);
        const uint16_t shift = Le16(header + 0x1E);
        // Only two layouts pass: version 3 with shift 9 (512-byte sectors) and version 4 with
        // shift 12 (4096-byte sectors).
        const bool layoutKnown = (major == 3 && shift == 9) || (major == 4 && shift == 12);
        if (!layoutKnown || Le16(header + 0x1C) != 0xFFFE || Le16(header + 0x20) != 6 || Le32(header + 0x38) != 4096)
            return STG_E_INVALIDHEADER;
        sectorSize_ = 1u << shift;
        slotsPerSector_ = sectorSize_ / 4;
        // Sector n lies at (n + 1) * sectorSize: the header fills sector -1.
        const ULONGLONG size = file_.Size();
        // The count rounds a partial last sector up. With 512-byte sectors, 5120 bytes give (4608
        // + 511) / 512 = 9 sectors, and 5121 bytes give 10.
        sectorCount_ = size > sectorSize_ ? (size - sectorSize_ + sectorSize_ - 1) / sectorSize_ : 0;
        // The upper bound keeps every sector number that passes a later "< sectorCount_" test
        // below kEndOfChain and kFreeSector.
        if (sectorCount_ < 2 || sectorCount_ > 0xFFFFFFFAull)
            return STG_E_DOCFILECORRUPT;
        return S_OK;
    }

    // The sectors of the allocation table, from the header and the chain of
    // extension sectors. Their count is held near what the file's size
    // needs: libgsf sizes buffers, some on the stack, from it.
    HRESULT ReadFatLocations(const unsigned char* header)
    {
        const uint32_t fatCount = Le32(header + 0x2C);
        const ULONGLONG neededSlots = 2 * sectorCount_ + 2 * ULONGLONG(slotsPerSector_);
        // With 512-byte sectors and 9 sectors in the file, neededSlots is 18 + 256 = 274, so at
        // most 2 table sectors of 128 slots each pass.
        if (fatCount == 0 || fatCount > sectorCount_ || ULONGLONG(fatCount) * slotsPerSector_ > neededSlots)
            return STG_E_DOCFILECORRUPT;
        const uint32_t perExtension = slotsPerSector_ - 1;
        const uint32_t beyondHeader = fatCount > kHeaderFatSlots ? fatCount - kHeaderFatSlots : 0;
        // Each extension sector lists perExtension table sectors, and its last slot links to the
        // next one. With 512-byte sectors and 300 table sectors, 191 lie beyond the header and
        // need (191 + 126) / 127 = 2 extension sectors.
        const uint32_t extensionCount = (beyondHeader + perExtension - 1) / perExtension;
        if (Le32(header + 0x48) != extensionCount)
            return STG_E_DOCFILECORRUPT;

        fatSectors_.reserve(fatCount);
        for (uint32_t i = 0; i < std::min(fatCount, kHeaderFatSlots); ++i)
            fatSectors_.push_back(Le32(header + 0x4C + 4 * i));
        std::vector<unsigned char> sector(sectorSize_);
        std::unordered_set<uint32_t> seen;
        uint32_t next = Le32(header + 0x44);
        for (uint32_t n = 0; n < extensionCount; ++n) {
            // Each link must be in range and must not repeat, so a looping chain fails instead of
            // running on.
            if (next >= sectorCount_ || !seen.insert(next).second || !ReadSector(next, sector.data()))
                return STG_E_DOCFILECORRUPT;
            // Only as many slots as remain to reach fatCount are read, so the final extension
            // sector's unused slots are ignored.
            const uint32_t take = std::min(perExtension, fatCount - static_cast<uint32_t>(fatSectors_.size()));
            for (uint32_t i = 0; i < take; ++i)
                fatSectors_.push_back(Le32(sector.data() + 4 * i));
            next = Le32(sector.data() + 4 * perExtension);
        }
        // A table sector marked free stands for free slots, as libgsf reads it.
        for (uint32_t s : fatSectors_)
            if (s != kFreeSector && s >= sectorCount_)
                return STG_E_DOCFILECORRUPT;
        return S_OK;
    }

    bool ReadSector(uint32_t sector, unsigned char* buffer)
    {
        return file_.ReadAt((ULONGLONG(sector) + 1) * sectorSize_, buffer, sectorSize_);
    }

    HRESULT NextSector(uint32_t sector, uint32_t& next)
    {
        // Each table sector holds slotsPerSector_ entries. With 128 per sector, sector 300 is
        // entry 44 of table sector 2, read 176 bytes into it.
        const uint32_t index = sector / slotsPerSector_;
        // A table sector marked free has no entries, so any chain that runs through it counts as
        // damaged.
        if (index >= fatSectors_.size() || fatSectors_[index] == kFreeSector)
            return STG_E_DOCFILECORRUPT;
        unsigned char slot[4];
        const ULONGLONG at = (ULONGLONG(fatSectors_[index]) + 1) * sectorSize_ + 4ull * (sector % slotsPerSector_);
        if (!file_.ReadAt(at, slot, sizeof slot))
            return STG_E_DOCFILECORRUPT;
        next = Le32(slot);
        return S_OK;
    }

    HRESULT ReadDirectory(uint32_t first, std::vector<Entry>& entries)
    {
        // This bounds the directory to kMaxDirectorySlots entries: 65536 sectors of 4 entries at
        // 512 bytes, or 8192 sectors of 32 entries at 4096 bytes.
        const uint32_t maxSectors = kMaxDirectorySlots / (sectorSize_ / kEntrySize);
        std::vector<uint32_t> chain;
        std::unordered_set<uint32_t> seen;
        // The chain is fully walked and checked before any directory sector is read. A repeated
        // sector, or one out of range, ends the walk with a corruption error.
        for (uint32_t s = first; s != kEndOfChain;) {
            if (s >= sectorCount_ || chain.size() >= maxSectors || !seen.insert(s).second)
                return STG_E_DOCFILECORRUPT;
            chain.push_back(s);
            const HRESULT hr = NextSector(s, s);
            if (FAILED(hr))
                return hr;
        }
        // A directory that starts at kEndOfChain has no root entry, and WalkTree reads entries[0]
        // without checking.
        if (chain.empty())
            return STG_E_DOCFILECORRUPT;

        std::vector<unsigned char> sector(sectorSize_);
        entries.reserve(chain.size() * (sectorSize_ / kEntrySize));
        for (uint32_t s : chain) {
            if (!ReadSector(s, sector.data()))
                return STG_E_DOCFILECORRUPT;
            for (size_t offset = 0; offset < sectorSize_; offset += kEntrySize) {
                const unsigned char* e = sector.data() + offset;
                // Only the fields the walk uses are kept: the type byte, the left, right and child
                // links, and the low 32 bits of the size.
                entries.push_back(Entry{e[0x42], Le32(e + 0x44), Le32(e + 0x48), Le32(e + 0x4C), Le32(e + 0x78)});
            }
        }
        return S_OK;
    }

    // Walks the tree without recursion: every entry reached once, of a known
    // kind, streams no larger than the file, within the bounds above.
    HRESULT WalkTree(const std::vector<Entry>& entries, CompoundFileShape& shape) const
    {
        struct Step {
            uint32_t entry;
            uint32_t depth;
            uint32_t nesting;
            uint32_t owner; // the storage whose child tree holds the entry
        };
        const Entry& root = entries[0];
        // The root has no siblings, so a link from it could only reach entries outside the tree.
        if (root.type != kTypeRoot || root.left != kNoStream || root.right != kNoStream || root.size > file_.Size())
            return STG_E_DOCFILECORRUPT;

        std::vector<bool> seen(entries.size());
        std::vector<uint32_t> childCount(entries.size());
        // The root starts at depth 1. Each link followed adds one to depth, but only a child link
        // adds to nesting.
        std::vector<Step> pending{{0, 1, 0, kNoStream}};
        uint32_t reached = 0;
        uint32_t depth = 0;
        while (!pending.empty()) {
            const Step step = pending.back();
            pending.pop_back();
            // Because seen is checked, no entry is reached by two links, and every cycle fails on
            // its second visit.
            if (step.entry >= entries.size() || seen[step.entry] || ++reached > kMaxElements)
                return STG_E_DOCFILECORRUPT;
            seen[step.entry] = true;
            const Entry& e = entries[step.entry];
            const bool isRoot = step.entry == 0;
            if (!isRoot && e.type != kTypeStorage && e.type != kTypeStream)
                return STG_E_DOCFILECORRUPT;
            if (e.type == kTypeStream && e.size > file_.Size())
                return STG_E_DOCFILECORRUPT;
            // owner is the storage whose child tree holds the entry, so every entry in that
            // sibling tree counts against that storage's kMaxChildren.
            if (step.owner != kNoStream && ++childCount[step.owner] > kMaxChildren)
                return STG_E_DOCFILECORRUPT;
            depth = std::max(depth, step.depth);
            // The root's own links were refused above and are skipped here; only its child link is
            // followed.
            if (!isRoot) {
                if (e.left != kNoStream)
                    pending.push_back({e.left, step.depth + 1, step.nesting, step.owner});
                if (e.right != kNoStream)
                    pending.push_back({e.right, step.depth + 1, step.nesting, step.owner});
            }
            // Streams have no child tree, so a stream's child link is ignored rather than
            // followed.
            if (e.type != kTypeStream && e.child != kNoStream) {
                if (step.nesting + 1 > kMaxNesting)
                    return STG_E_DOCFILECORRUPT;
                pending.push_back({e.child, step.depth + 1, step.nesting + 1, step.entry});
            }
        }
        shape.linkDepth = depth;
        return S_OK;
    }

    FileSource& file_;
    uint32_t sectorSize_ = 0;
    uint32_t slotsPerSector_ = 0;
    ULONGLONG sectorCount_ = 0;
    std::vector<uint32_t> fatSectors_;
};

} // namespace

HRESULT CheckCompoundFile(FileSource& file, CompoundFileShape& shape)
{
    // The shape is reset first, so a failed check never leaves an old depth in it.
    shape = CompoundFileShape{};
    return Checker(file).Run(shape);
}

} // namespace storage
