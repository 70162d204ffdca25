/*
 * Turns a JSON job description into a JobDescription and then into a job file. Parser walks the
 * root object. It puts the header fields into JobContent, "images" into named element trees, and
 * "bitmaps" into named file paths resolved against the base folder. A field left out keeps the
 * JobContent default, and a malformed one fails at a Place built from the root with "/" and "[]",
 * so the error names its path. WriteJobDescription encodes the header, builds each page image and
 * loads each bitmap object, then hands everything to WriteJobFile with the runtime that must still
 * hold those classes.
 */
#include "tools/jobwriter/JobDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <QDate>
#include <QDateTime>
#include <QTime>

#include "platform/com/guid_text.h"
#include "tools/common/JsonFields.h"
#include "tools/jobwriter/HeaderEncoder.h"
#include "tools/jobwriter/ImageRuntime.h"
#include "tools/jobwriter/JobFileWriter.h"
#include "vylimage/src/ImageClassIds.h"

namespace jobwriter {
namespace {

using tools::ArrayOf;
using tools::BoolOf;
using tools::IntegerOf;
using tools::NumberOf;
using tools::ObjectOf;
using tools::Place;
using tools::Text;
using tools::TextOf;

// The local time now as an OLE automation date: days since 30 December
// 1899, the time of day as the fraction. A job's send time is wall-clock
// time, as the station shows it.
double CurrentOleDate()
{
    // Example: at noon on 31 December 1899, daysTo gives 1 and 43,200,000 ms divided by 86,400,000
    // gives 0.5, so the result is 1.5.
    const QDateTime now = QDateTime::currentDateTime();
    constexpr double kMillisecondsPerDay = 24.0 * 60 * 60 * 1000;
    return static_cast<double>(QDate(1899, 12, 30).daysTo(now.date())) +
           now.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

class Parser {
public:
    explicit Parser(std::u16string baseFolder) : base_(std::move(baseFolder)) {}

    JobDescription Job(const QJsonObject& root) const
    {
        const Place at("");
        JobDescription job;
        Header(root, job.header);
        // QJsonObject keeps its keys sorted, so page images are listed in key order, not in the
        // order the JSON text gives them.
        if (root.contains("images")) {
            const QJsonObject images = ObjectOf(root["images"], at / "images");
            // Emplaced even for an empty object: "images": {} still writes an empty "@Images"
            // storage, while leaving the key out writes none.
            job.images.emplace();
            for (auto it = images.begin(); it != images.end(); ++it)
                job.images->push_back({Text(it.key()), Element(it.value(), at / "images" / it.key().toStdString())});
        }
        if (root.contains("bitmaps")) {
            const QJsonObject bitmaps = ObjectOf(root["bitmaps"], at / "bitmaps");
            job.bitmaps.emplace();
            for (auto it = bitmaps.begin(); it != bitmaps.end(); ++it)
                job.bitmaps->push_back({Text(it.key()), File(it.value(), at / "bitmaps" / it.key().toStdString())});
        }
        return job;
    }

private:
    std::u16string File(const QJsonValue& value, const Place& at) const { return tools::FileIn(base_, value, at); }

    void Header(const QJsonObject& o, JobContent& job) const
    {
        const Place at("");
        if (o.contains("version"))
            job.version = IntegerOf<WORD>(o["version"], at / "version");
        if (o.contains("magic")) {
            const std::u16string magic = TextOf(o["magic"], at / "magic");
            // Each UTF-16 unit is narrowed to one byte, so only characters up to U+00FF keep their
            // value.
            job.magic.assign(magic.begin(), magic.end());
        }
        if (o.contains("kind"))
            job.kind = TextOf(o["kind"], at / "kind");
        if (o.contains("jobId")) {
            const QString hex = QString::fromStdU16String(TextOf(o["jobId"], at / "jobId"));
            const bool digits =
                std::all_of(hex.begin(), hex.end(), [](QChar c) { return std::isxdigit(c.toLatin1()) != 0; });
            // A non-Latin-1 character becomes 0 under toLatin1 and so fails the digit test. With
            // exactly 32 digits, fromHex yields 16 bytes, filling jobId: "00ff…" gives 0x00, 0xFF,
            // ….
            if (hex.size() != 32 || !digits)
                (at / "jobId").Fail("32 hexadecimal digits are needed");
            const QByteArray id = QByteArray::fromHex(hex.toLatin1());
            std::copy(id.begin(), id.end(), job.jobId.begin());
        }
        if (o.contains("jobValue"))
            job.jobValue = IntegerOf<DWORD>(o["jobValue"], at / "jobValue");
        // Each pair names a JSON key and the JobContent text it fills; a key left out keeps the
        // default.
        for (auto [key, field] : {std::pair{"user", &job.user}, std::pair{"computer", &job.computer},
                                  std::pair{"detail", &job.detail}, std::pair{"name", &job.name}})
            if (o.contains(key))
                *field = TextOf(o[key], at / key);
        // A job is sent when it is written, unless the description says
        // otherwise.
        job.sent = o.contains("sent") ? NumberOf(o["sent"], at / "sent") : CurrentOleDate();
        // These three are set only when given; otherwise the encoder writes the computed check
        // word and the real counts.
        if (o.contains("checkWord"))
            job.checkWord = IntegerOf<WORD>(o["checkWord"], at / "checkWord");
        if (o.contains("icmCount"))
            job.icmCount = IntegerOf<DWORD>(o["icmCount"], at / "icmCount");
        if (o.contains("recordCount"))
            job.recordCount = IntegerOf<DWORD>(o["recordCount"], at / "recordCount");
        if (o.contains("icm")) {
            const QJsonArray entries = ArrayOf(o["icm"], at / "icm");
            for (int i = 0; i < entries.size(); ++i)
                job.icm.push_back(Icm(entries[i], (at / "icm")[i]));
        }
        if (o.contains("pages")) {
            const QJsonArray pages = ArrayOf(o["pages"], at / "pages");
            for (int i = 0; i < pages.size(); ++i)
                job.pages.push_back(Page(pages[i], (at / "pages")[i]));
        }
    }

    IcmEntryContent Icm(const QJsonValue& value, const Place& at) const
    {
        const QJsonObject o = ObjectOf(value, at);
        IcmEntryContent entry;
        if (o.contains("key"))
            entry.key = IntegerOf<LONG>(o["key"], at / "key");
        if (o.contains("space"))
            entry.spaceId = IntegerOf<LONG>(o["space"], at / "space");
        // The profile bytes come from a file relative to the base folder; profileLength can then
        // claim a different length than the bytes written.
        if (o.contains("profile"))
            entry.profile = tools::ReadFileBytes(File(o["profile"], at / "profile"), at / "profile");
        if (o.contains("profileLength"))
            entry.profileLength = IntegerOf<DWORD>(o["profileLength"], at / "profileLength");
        return entry;
    }

    PageContent Page(const QJsonValue& value, const Place& at) const
    {
        const QJsonObject o = ObjectOf(value, at);
        PageContent page;
        if (o.contains("schema"))
            page.schema = IntegerOf<WORD>(o["schema"], at / "schema");
        if (o.contains("flags"))
            page.flags = IntegerOf<DWORD>(o["flags"], at / "flags");
        // Only ever sets bit 0 on top of whatever "flags" gave; it never clears it.
        if (BoolOf(o, "ownBitmaps", at))
            page.flags |= 1;
        for (auto [key, field] : {std::pair{"name", &page.pageName}, std::pair{"image", &page.imageName},
                                  std::pair{"indexText", &page.indexText}})
            if (o.contains(key))
                *field = TextOf(o[key], at / key);
        if (o.contains("copies"))
            page.copies = IntegerOf<DWORD>(o["copies"], at / "copies");
        if (o.contains("width"))
            page.width = NumberOf(o["width"], at / "width");
        if (o.contains("height"))
            page.height = NumberOf(o["height"], at / "height");
        if (o.contains("position"))
            page.position = IntegerOf<DWORD>(o["position"], at / "position");
        // Only on, kernel and strength come from the JSON; marker and schema keep their
        // SharpenContent defaults. Setting any sharpen also changes the default first-layout
        // schema from 0x0100 to 0x0110.
        if (o.contains("sharpen")) {
            const QJsonObject s = ObjectOf(o["sharpen"], at / "sharpen");
            SharpenContent sharpen;
            sharpen.on = IntegerOf<BYTE>(s["on"], at / "sharpen" / "on");
            sharpen.kernel = IntegerOf<WORD>(s["kernel"], at / "sharpen" / "kernel");
            sharpen.strength = IntegerOf<WORD>(s["strength"], at / "sharpen" / "strength");
            page.sharpen = sharpen;
        }
        if (o.contains("cutMarks"))
            page.cutMarks = CutMarks(o["cutMarks"], at / "cutMarks");
        if (o.contains("value"))
            page.value = Value(o["value"], at / "value");
        return page;
    }

    CutMarksContent CutMarks(const QJsonValue& value, const Place& at) const
    {
        const QJsonObject o = ObjectOf(value, at);
        CutMarksContent marks;
        if (o.contains("orientation"))
            marks.orientation = IntegerOf<BYTE>(o["orientation"], at / "orientation");
        if (o.contains("units"))
            marks.units = IntegerOf<LONG>(o["units"], at / "units");
        // "positions" is read with no presence check, unlike the optional fields above. schema and
        // count keep their defaults, so the real number of positions is written.
        const QJsonArray positions = ArrayOf(o["positions"], at / "positions");
        for (int i = 0; i < positions.size(); ++i) {
            const Place p = (at / "positions")[i];
            const QJsonObject position = ObjectOf(positions[i], p);
            CutPosition cut;
            cut.position = NumberOf(position["at"], p / "at");
            // "cut" maps to 0x01 and "second" to 0x02, so a position with both gets 0x03.
            cut.flags = static_cast<BYTE>((BoolOf(position, "cut", p) ? kCutFlag : 0) |
                                          (BoolOf(position, "second", p) ? kSecondFlag : 0));
            marks.positions.push_back(cut);
        }
        return marks;
    }

    // Raw is never produced here; only the four JSON forms below map to a kind.
    static ValueContent Value(const QJsonValue& value, const Place& at)
    {
        ValueContent v;
        if (value.isNull())
            return v;
        if (value.isString()) {
            v.kind = ValueContent::Kind::Text;
            v.text = Text(value.toString());
        } else if (value.isDouble() && value.toDouble() == std::floor(value.toDouble()) &&
                   std::abs(value.toDouble()) <= std::numeric_limits<LONG>::max()) {
            v.kind = ValueContent::Kind::Int;
            v.intValue = static_cast<LONG>(value.toDouble());
        } else if (value.isDouble()) {
            v.kind = ValueContent::Kind::Double;
            v.doubleValue = value.toDouble();
        } else {
            // Booleans, arrays and objects end here.
            at.Fail("null, a number or a text is needed");
        }
        return v;
    }

    static oztImage::Geometry Geometry(const QJsonValue& value, const Place& at)
    {
        const QJsonObject o = ObjectOf(value, at);
        oztImage::Geometry g;
        // The units integer is cast to the enum unchecked; rotation alone is optional.
        g.units = static_cast<oztImage::Units>(IntegerOf<LONG>(o["units"], at / "units"));
        g.cx = NumberOf(o["cx"], at / "cx");
        g.cy = NumberOf(o["cy"], at / "cy");
        g.width = NumberOf(o["width"], at / "width");
        g.height = NumberOf(o["height"], at / "height");
        if (o.contains("rotation"))
            g.rotation = NumberOf(o["rotation"], at / "rotation");
        return g;
    }

    // A class of the image library by its ProgID ("Kallowind.GridImage"),
    // or any class by its braced class id.
    static CLSID LibraryClass(const QJsonValue& value, const Place& at)
    {
        const std::u16string text = TextOf(value, at);
        // A ProgID match wins before any GUID parse; text that is neither fails.
        for (const vylimage::ImageClassName& name : vylimage::kImageClassNames) {
            if (text == name.progId)
                return *name.clsid;
        }
        CLSID clsid{};
        if (!com::ParseGuid(text, clsid))
            at.Fail("a ProgID of the image library or a braced class id");
        return clsid;
    }

    ElementContent Element(const QJsonValue& value, const Place& at) const
    {
        const QJsonObject o = ObjectOf(value, at);
        ElementContent element;
        const std::u16string kind = TextOf(o["kind"], at / "kind");
        if (kind == u"layout")
            element.kind = ElementContent::Kind::Layout;
        else if (kind == u"lens")
            element.kind = ElementContent::Kind::Lens;
        else if (kind == u"bitmap")
            element.kind = ElementContent::Kind::Bitmap;
        else if (kind == u"library") {
            // Only the library kind reads "class" and the library properties; the other kinds
            // ignore them.
            element.kind = ElementContent::Kind::Library;
            element.libraryClass = LibraryClass(o["class"], at / "class");
            element.libraryProperties = ParseLibraryProperties(o, at);
        } else
            (at / "kind").Fail("layout, lens, bitmap or library");
        if (o.contains("frame")) {
            const Place f = at / "frame";
            const QJsonObject frame = ObjectOf(o["frame"], f);
            element.frame = oztImage::ParentFrame(static_cast<oztImage::Units>(IntegerOf<LONG>(frame["units"], f / "units")),
                                                  NumberOf(frame["width"], f / "width"),
                                                  NumberOf(frame["height"], f / "height"));
        }
        if (o.contains("place"))
            element.geometry = Geometry(o["place"], at / "place");
        // clip is set only when the key is present, so it otherwise keeps the ElementContent
        // default.
        if (o.contains("clip"))
            element.clip = BoolOf(o, "clip", at);
        if (o.contains("tags")) {
            const QJsonObject tags = ObjectOf(o["tags"], at / "tags");
            for (auto it = tags.begin(); it != tags.end(); ++it) {
                const Place t = at / "tags" / it.key().toStdString();
                // String tags stay text; any other value must be an integer or the tag fails.
                if (it.value().isString())
                    element.tags.emplace_back(Text(it.key()), TextOf(it.value(), t));
                else
                    element.tags.emplace_back(Text(it.key()), IntegerOf<LONG>(it.value(), t));
            }
        }
        if (o.contains("children")) {
            const QJsonArray children = ArrayOf(o["children"], at / "children");
            for (int i = 0; i < children.size(); ++i)
                element.children.push_back(Element(children[i], (at / "children")[i]));
        }
        // "image" is appended after all "children", so it is always the last child.
        if (o.contains("image"))
            element.children.push_back(Element(o["image"], at / "image"));
        // "id" and "file" are read for every kind, not only for bitmaps.
        if (o.contains("id"))
            element.bitmapId = TextOf(o["id"], at / "id");
        if (o.contains("file"))
            element.bitmapFile = File(o["file"], at / "file");
        return element;
    }

    std::u16string base_;
};

} // namespace

JobDescription ParseJobDescription(const QByteArray& json, const std::u16string& baseFolder)
{
    return Parser(baseFolder).Job(tools::ParseJsonObject(json));
}

// Images are built before bitmaps are loaded, and the first failure stops both loops: later images
// and every bitmap are then skipped and nothing is written. The item that failed is still pushed,
// and every object held in content is released on return, so the runtime must outlive this call.
HRESULT WriteJobDescription(const std::u16string& path, const JobDescription& job, const ImageRuntime& runtime)
{
    JobFileContent content;
    content.header = EncodeJobHeader(job.header);
    HRESULT hr = S_OK;
    if (job.images) {
        content.images.emplace();
        for (size_t i = 0; SUCCEEDED(hr) && i < job.images->size(); ++i) {
            NamedPageImage page{(*job.images)[i].name, nullptr};
            hr = BuildPageImage((*job.images)[i].root, page.image);
            content.images->push_back(std::move(page));
        }
    }
    if (SUCCEEDED(hr) && job.bitmaps) {
        content.bitmaps.emplace();
        for (size_t i = 0; SUCCEEDED(hr) && i < job.bitmaps->size(); ++i) {
            NamedBitmap bitmap{(*job.bitmaps)[i].id, nullptr};
            hr = LoadBitmapObject((*job.bitmaps)[i].file, bitmap.bitmap);
            content.bitmaps->push_back(std::move(bitmap));
        }
    }
    if (FAILED(hr))
        return hr;
    return WriteJobFile(path, content, &runtime);
}

} // namespace jobwriter
