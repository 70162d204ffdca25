/*
 * Parses a printer's JSON description into a PrinterEntry for the spool layer. Each field is
 * checked as it is read, with a Place naming its position for failures. Optional keys that are
 * left out keep PrinterDescription's defaults. The DEVMODE field mask is given either as names
 * looked up in kFieldNames or as a plain number. Papers, margins, extents, cutter counts and roll
 * widths come from nested objects and arrays.
 */
#include "tools/printers/PrinterJson.h"

#include <utility>

#include "platform/spool/devmode.h"
#include "tools/common/JsonFields.h"

namespace printertool {
namespace {

using tools::IntegerOf;
using tools::ObjectOf;
using tools::Place;
using tools::ReadIfGiven;
using tools::TextOf;

// Maps each accepted JSON name to its DM_ flag; Fields ORs together the flags of the names given.
constexpr std::pair<const char*, DWORD> kFieldNames[] = {
    {"orientation", DM_ORIENTATION}, {"paperSize", DM_PAPERSIZE},     {"paperLength", DM_PAPERLENGTH},
    {"paperWidth", DM_PAPERWIDTH},   {"scale", DM_SCALE},             {"copies", DM_COPIES},
    {"defaultSource", DM_DEFAULTSOURCE}, {"printQuality", DM_PRINTQUALITY}, {"color", DM_COLOR},
    {"duplex", DM_DUPLEX},           {"yResolution", DM_YRESOLUTION}, {"ttOption", DM_TTOPTION},
    {"collate", DM_COLLATE},         {"formName", DM_FORMNAME},
};

// A list of field names, or the bits as a number.
DWORD Fields(const QJsonValue& value, const Place& at)
{
    // A non-array value is taken as the whole mask.
    if (!value.isArray())
        return IntegerOf<DWORD>(value, at);
    DWORD fields = 0;
    const QJsonArray names = value.toArray();
    // ["orientation", "copies"] gives DM_ORIENTATION | DM_COPIES; a repeated name sets the same
    // bit again and changes nothing.
    for (int i = 0; i < names.size(); ++i) {
        const QString name = QString::fromStdU16String(TextOf(names[i], at[i]));
        bool known = false;
        for (const auto& [text, bit] : kFieldNames)
            if (name == text) {
                fields |= bit;
                known = true;
            }
        // Names are compared exactly, so a misspelt or differently cased name fails here.
        if (!known)
            at[i].Fail("no DEVMODE field is called " + name.toStdString());
    }
    return fields;
}


// Leaves width and length unchanged when key is absent, and each of them when its own key is
// absent.
void ReadPair(const QJsonObject& o, const char* key, const Place& at, LONG& width, LONG& length)
{
    if (!o.contains(key))
        return;
    const QJsonObject pair = ObjectOf(o[key], at / key);
    ReadIfGiven(pair, "width", at / key, width);
    ReadIfGiven(pair, "length", at / key, length);
}

} // namespace

PrinterEntry ParsePrinterJson(const QByteArray& json)
{
    const QJsonObject o = tools::ParseJsonObject(json);
    const Place at("");
    PrinterEntry entry;
    spool::PrinterDescription& p = entry.printer;
    // name, driver and papers are read whether or not their keys are present, so TextOf and
    // ArrayOf rule on a missing key; computer and port are read only when given.
    p.name = TextOf(o["name"], at / "name");
    if (o.contains("computer"))
        entry.computer = TextOf(o["computer"], at / "computer");
    p.driver = TextOf(o["driver"], at / "driver");
    if (o.contains("port"))
        p.port = TextOf(o["port"], at / "port");
    ReadIfGiven(o, "resolution", at, p.resolution);
    if (o.contains("fields"))
        p.fields = Fields(o["fields"], at / "fields");
    const QJsonArray papers = tools::ArrayOf(o["papers"], at / "papers");
    for (int i = 0; i < papers.size(); ++i) {
        const Place pa = (at / "papers")[i];
        const QJsonObject paper = ObjectOf(papers[i], pa);
        spool::Paper entryPaper;
        entryPaper.number = IntegerOf<WORD>(paper["number"], pa / "number");
        entryPaper.name = TextOf(paper["name"], pa / "name");
        entryPaper.width = IntegerOf<LONG>(paper["width"], pa / "width");
        entryPaper.length = IntegerOf<LONG>(paper["length"], pa / "length");
        p.papers.push_back(std::move(entryPaper));
    }
    // Falls back to the first paper's number, or 0 when there are no papers. It is set before
    // defaultPaper is read so that a given value overrides it: papers 9 and 1 with no defaultPaper
    // give 9.
    p.defaultPaper = p.papers.empty() ? 0 : p.papers.front().number;
    ReadIfGiven(o, "defaultPaper", at, p.defaultPaper);
    ReadIfGiven(o, "defaultOrientation", at, p.defaultOrientation);
    ReadIfGiven(o, "landscape", at, p.landscape);
    ReadPair(o, "minExtent", at, p.minWidth, p.minLength);
    ReadPair(o, "maxExtent", at, p.maxWidth, p.maxLength);
    if (o.contains("margins")) {
        const QJsonObject m = ObjectOf(o["margins"], at / "margins");
        ReadIfGiven(m, "left", at / "margins", p.marginLeft);
        ReadIfGiven(m, "top", at / "margins", p.marginTop);
        ReadIfGiven(m, "right", at / "margins", p.marginRight);
        ReadIfGiven(m, "bottom", at / "margins", p.marginBottom);
    }
    if (o.contains("cutter")) {
        const QJsonObject c = ObjectOf(o["cutter"], at / "cutter");
        ReadIfGiven(c, "across", at / "cutter", p.cutsAcross);
        ReadIfGiven(c, "along", at / "cutter", p.cutsAlong);
    }
    // Without the key, privateEscape keeps its default.
    if (o.contains("privateEscape"))
        p.privateEscape = tools::BoolOf(o, "privateEscape", at);
    if (o.contains("rolls")) {
        const QJsonArray rolls = tools::ArrayOf(o["rolls"], at / "rolls");
        // Roll widths keep the order given.
        for (int i = 0; i < rolls.size(); ++i)
            p.rollWidths.push_back(IntegerOf<LONG>(rolls[i], (at / "rolls")[i]));
    }
    return entry;
}

} // namespace printertool
