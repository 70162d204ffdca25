// The bytes of each piece of a RIP job file, against records built by hand.
#include <gtest/gtest.h>

#include "support/record_bytes.h"
#include "tazu/ripfile/RIPJobFileFormat.h"

namespace {

using test_support::Record;

RIPJobHeader SampleHeader()
{
    RIPJobHeader header;
    header.version = kRIPJobImageFiles;
    header.targetPrinter = u"P9";
    for (int i = 0; i < 16; ++i)
        header.jobId[i] = static_cast<BYTE>(i + 1);
    header.jobValue = 0x12345678;
    header.user = u"ann";
    header.computer = u"S7";
    header.sent = 2.5;
    header.detail = u"d";
    header.title = u"t";
    header.pageBaseName = u"@t_0042#";
    header.pageCount = 2;
    return header;
}

TEST(RIPJobFileFormat, TheHeaderIsWrittenFieldByField)
{
    // The id's words 0x0201, 0x0403, ... 0x100F sum to 0x4840; the check
    // word ties the value to it.
    const WORD check = static_cast<WORD>(0x4840 ^ 0x12345678 ^ (0x12345678 >> 16));
    Record expected;
    // The header opens with the five tag characters written raw, then the kind as text, then
    // kRIPJobImageFiles as the version word 0x0200.
    expected.Raw({'@', 'k', 'w', 'x', '@'}).Text("<spool>").Word(0x0200).Text("P9");
    for (int i = 0; i < 16; ++i)
        expected.Byte(static_cast<BYTE>(i + 1));
    expected.Dword(0x12345678).Text("ann").Text("S7").Double(2.5).Text("d").Text("t").Word(check);
    // The two zero dwords after the page count are fields SampleHeader leaves unset, so their
    // default must encode as zero.
    expected.Text("@t_0042#").Dword(2).Dword(0).Dword(0);
    EXPECT_EQ(EncodeRIPJobHeader(SampleHeader()), expected.bytes);
}

TEST(RIPJobFileFormat, ThePageRecordHeadCarriesSizesAsDoubles)
{
    RIPPageRecordHead head;
    // kRIPPageRecordRepeatsOnce encodes as 0x0200 followed by a zero dword, and the float sizes
    // widen to doubles; 4.0 and 6.5 are exact in both types, so the comparison is exact.
    head.version = kRIPPageRecordRepeatsOnce;
    head.description = u"Page 1";
    head.copies = 3;
    head.width = 4.0f;
    head.height = 6.5f;
    head.position = 8;
    EXPECT_EQ(EncodeRIPPageRecordHead(head),
              Record().Word(0x0200).Dword(0).Text("Page 1").Dword(3).Double(4.0).Double(6.5).Dword(8).bytes);
}

TEST(RIPJobFileFormat, PartListsWholeAndInParts)
{
    // A whole page is just a part count of zero, with nothing after it.
    EXPECT_EQ(EncodeRIPWholePage(), Record().Dword(0).bytes);

    CutMarks::Segment first;
    first.geometry.units = oztImage::Units::Inch;
    first.geometry.cx = 1;
    first.geometry.cy = 3;
    first.geometry.width = 2;
    first.geometry.height = 6;
    first.marks.offsets = {0.5f};
    first.marks.direction = 1;
    first.closing = 1;
    // The second segment is copied from the first and then differs in cx, closing and an empty
    // offset list, so an empty list must encode as a count of 0 with no floats after it.
    CutMarks::Segment second = first;
    second.geometry.cx = 3;
    second.marks.offsets.clear();
    second.closing = 0;

    // Each segment is laid out as the constant 3 and 0, the four geometry doubles, a zero double,
    // the word 0x0100, the direction, then the offset count and its floats; the closing byte comes
    // last, and only when asked for.
    auto entry = [](Record& r, const CutMarks::Segment& s, bool withClosing) {
        r.Dword(3).Dword(0).Double(s.geometry.cx).Double(s.geometry.cy).Double(s.geometry.width);
        r.Double(s.geometry.height).Double(0).Word(0x0100).Dword(static_cast<DWORD>(s.marks.direction));
        r.Dword(static_cast<DWORD>(s.marks.offsets.size()));
        for (float offset : s.marks.offsets)
            r.Float(offset);
        if (withClosing)
            r.Byte(s.closing);
    };
    // Both versions share one list layout of count 2, a zero byte and the entries; only
    // kRIPPageRecordRepeatsOnce adds the closing byte.
    for (WORD version : {kRIPPageRecord, kRIPPageRecordRepeatsOnce}) {
        SCOPED_TRACE(version);
        const bool withClosing = version == kRIPPageRecordRepeatsOnce;
        Record expected;
        expected.Dword(2).Byte(0);
        entry(expected, first, withClosing);
        entry(expected, second, withClosing);
        EXPECT_EQ(EncodeRIPPageParts(version, 0, {first, second}), expected.bytes);
    }
}

TEST(RIPJobFileFormat, ThePageTableHoldsTheOffsetsInOrder)
{
    // The offsets are written as plain dwords in the order given; 0xFFFFFFFF shows that the top
    // value passes through unchanged.
    EXPECT_EQ(EncodeRIPPageTable({0x40, 0x1000, 0xFFFFFFFF}), Record().Dword(0x40).Dword(0x1000).Dword(0xFFFFFFFF).bytes);
}

} // namespace
