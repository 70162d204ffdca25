// Reads a RIP job file back as the print server would, field by field, and
// checks that it hangs together: the page table points at the records read
// one after another, and nothing follows the last record. A file that does
// not raises std::runtime_error naming what is wrong.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Almek/Archive.h"
#include "oztImage/GeometryRaw.h"

namespace test_support {

// One part of a page in parts: its geometry, a direction, a list of float offsets, and the closing
// byte that only newer records carry.
struct RIPPart {
    oztImage::Geometry geometry;
    LONG direction = 0;
    std::vector<float> offsets;
    // Only in records of version 0x0200 and above.
    std::optional<BYTE> closing;
};

// One page record as found; offset is not read from the file but taken from the archive position
// where the record began, so Read can hold it against the page table.
struct RIPPageRecord {
    DWORD offset = 0;
    WORD version = 0;
    DWORD reserved = 0;
    CString description;
    LONG copies = 0;
    double width = 0;
    double height = 0;
    LONG position = 0;
    std::vector<BYTE> image;
    // Only for a page in parts.
    std::optional<BYTE> orientation;
    std::vector<RIPPart> parts;
};

// The job file's fields in the order Read takes them; pageTable keeps the offsets as stored, while
// pages[i].offset says where record i really began.
struct RIPJobFileContent {
    CString kind;
    WORD version = 0;
    CString targetPrinter;
    std::array<BYTE, 16> jobId{};
    DWORD jobValue = 0;
    CString user;
    CString computer;
    double sent = 0;
    CString detail;
    CString title;
    WORD checkWord = 0;
    CString pageBase;
    std::vector<DWORD> pageTable;
    std::vector<BYTE> jobSpool;
    std::vector<RIPPageRecord> pages;
};

class RIPJobFileReader {
public:
    // bytes_ is declared before archive_, so it is filled first and the archive reads from this
    // reader's own copy of the bytes.
    explicit RIPJobFileReader(const std::vector<BYTE>& bytes)
        : bytes_(bytes), archive_(bytes_.data(), static_cast<DWORD>(bytes_.size()))
    {
    }

    RIPJobFileContent Read()
    {
        RIPJobFileContent file;
        BYTE magic[5] = {};
        archive_.ReadExact(magic, sizeof magic);
        if (std::string(reinterpret_cast<char*>(magic), 5) != "@kwx@")
            throw std::runtime_error("no @kwx@ marker");
        archive_ >> file.kind >> file.version >> file.targetPrinter;
        archive_.ReadExact(file.jobId.data(), 16);
        archive_ >> file.jobValue >> file.user >> file.computer >> file.sent >> file.detail >> file.title >>
            file.checkWord >> file.pageBase;
        DWORD count = 0;
        archive_ >> count;
        // Each table entry is a four-byte DWORD, so a count above a quarter of the file size
        // cannot be backed by the bytes; checking before the resize keeps a corrupt count from
        // sizing a huge vector. A 1000-byte file allows at most 250 entries.
        if (count > bytes_.size() / 4)
            throw std::runtime_error("page count beyond the file");
        file.pageTable.resize(count);
        for (DWORD& offset : file.pageTable)
            archive_ >> offset;
        DWORD spoolLength = 0;
        archive_ >> spoolLength;
        file.jobSpool = archive_.ReadBytes(spoolLength);
        // Records are read back to back after the spool; ReadPage notes where each one begins.
        for (DWORD i = 0; i < count; ++i)
            file.pages.push_back(ReadPage());
        // Any byte left over after the last record fails the file.
        if (archive_.Position() != bytes_.size())
            throw std::runtime_error("bytes after the last page record");
        // The table is checked only once every record is placed, so the message gives both
        // numbers: an entry of 120 against a record at 124 reads "page table entry 0 is 120, the
        // record is at 124".
        for (DWORD i = 0; i < count; ++i)
            if (file.pageTable[i] != file.pages[i].offset)
                throw std::runtime_error("page table entry " + std::to_string(i) + " is " +
                                         std::to_string(file.pageTable[i]) + ", the record is at " +
                                         std::to_string(file.pages[i].offset));
        return file;
    }

private:
    RIPPageRecord ReadPage()
    {
        RIPPageRecord page;
        // Taken before the first field, so it is the record's start.
        page.offset = archive_.Position();
        archive_ >> page.version >> page.reserved >> page.description >> page.copies >> page.width >> page.height >>
            page.position;
        DWORD imageLength = 0;
        archive_ >> imageLength;
        page.image = archive_.ReadBytes(imageLength);
        DWORD partCount = 0;
        archive_ >> partCount;
        // A page with no parts ends here and carries no orientation byte, leaving orientation
        // empty.
        if (partCount == 0)
            return page;
        // Part counts above a 48th of the file size are refused before any part is read.
        if (partCount > bytes_.size() / 48)
            throw std::runtime_error("part count beyond the file");
        BYTE orientation = 0;
        archive_ >> orientation;
        page.orientation = orientation;
        for (DWORD i = 0; i < partCount; ++i)
            page.parts.push_back(ReadPart(page.version));
        return page;
    }

    RIPPart ReadPart(WORD recordVersion)
    {
        RIPPart part;
        oztImage::GeometryRaw raw{};
        archive_.ReadExact(raw.data(), static_cast<DWORD>(raw.size()));
        part.geometry = oztImage::FromRaw(raw);
        WORD schema = 0;
        DWORD count = 0;
        archive_ >> schema >> part.direction >> count;
        // Only schema 0x0100 is accepted; the offset count is bounded by a quarter of the file
        // size, as the page count is in Read.
        if (schema != 0x0100 || count > bytes_.size() / 4)
            throw std::runtime_error("bad marks record");
        part.offsets.resize(count);
        for (float& offset : part.offsets)
            archive_ >> offset;
        // A record of version 0x0100 ends after the offsets; 0x0200 and later add one closing byte
        // per part.
        if (recordVersion >= 0x0200) {
            BYTE closing = 0;
            archive_ >> closing;
            part.closing = closing;
        }
        return part;
    }

    std::vector<BYTE> bytes_;
    ArchiveMemory archive_;
};

// The whole file in binary mode; a file that cannot be opened throws, naming its path.
inline std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads and checks the file in one call; the checks' std::runtime_error reaches the caller
// unchanged.
inline RIPJobFileContent ReadRIPJobFile(const std::filesystem::path& path)
{
    return RIPJobFileReader(ReadFileBytes(path)).Read();
}

} // namespace test_support
