/*
 * Reads a JSON settings description into a SettingsContent block plus an optional DEVMODE
 * description, and turns the result into bytes. A Parser holds the folder that file names are
 * resolved against. Settings reads the top-level keys and passes the "colour", "printer" and
 * "images" objects to helpers that fill the same block. Each error is reported against a Place
 * built by appending keys to the root. Encoding copies the block, replaces its DEVMODE bytes with
 * those made from the description when one was given, and hands the copy to EncodeSettingsBlock.
 */
#include "tools/settingswriter/SettingsDescription.h"

#include "tools/common/JsonFields.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace settingswriter {
namespace {

using tools::BoolOf;
using tools::IntegerOf;
using tools::ObjectOf;
using tools::Place;
using tools::ReadIfGiven;
using tools::TextOf;


// A signed byte written as its bits.
void ReadSignedByte(const QJsonObject& o, const char* key, const Place& at, BYTE& field)
{
    // The value is read as a signed char and only its bits are kept, so -1 is stored as 0xFF and
    // 127 as 0x7F.
    if (o.contains(key))
        field = static_cast<BYTE>(IntegerOf<signed char>(o[key], at / key));
}

class Parser {
public:
    // base_ is used only by Counted, to resolve the file names the description gives.
    explicit Parser(std::u16string baseFolder) : base_(std::move(baseFolder)) {}

    SettingsDescription Settings(const QJsonObject& o) const
    {
        // The root place is empty; each helper's error place grows by one key per level, for
        // example "colour" then "skipped" then an index.
        const Place at("");
        SettingsDescription d;
        SettingsContent& b = d.block;
        ReadIfGiven(o, "stamp", at, b.stamp);
        if (o.contains("colour"))
            Colour(ObjectOf(o["colour"], at / "colour"), at / "colour", b);
        if (o.contains("printer"))
            Printer(ObjectOf(o["printer"], at / "printer"), at / "printer", d);
        // "printer" and "images" each set outputKind before this line; when both are given,
        // "images" is applied last and wins.
        if (o.contains("images")) {
            b.outputKind = kOutputImageFiles;
            Images(ObjectOf(o["images"], at / "images"), at / "images", b);
        }
        // Read after the sections on purpose, so an explicit "outputKind" overrides the kind
        // implied by "printer" or "images".
        ReadIfGiven(o, "outputKind", at, b.outputKind);
        // Reads the file named under "outputProfile" and any "outputProfileLength"; the encoder
        // writes this run only when the colour mode is not 0.
        Counted(o, "outputProfile", at, b.outputProfile);
        ReadIfGiven(o, "paper", at, b.paperCode);
        ReadIfGiven(o, "flag", at, b.flagByte);
        // Expects an object such as {"bitmaps": 1, "jobs": 2}; a missing key leaves both fields as
        // they were.
        Pair(o, "placement", at, b.bitmapPlacement, b.jobPlacement);
        Pair(o, "indexLine", at, b.bitmapIndexLine, b.jobIndexLine);
        ReadIfGiven(o, "parts", at, b.partsByte);
        ReadIfGiven(o, "ignored", at, b.ignoredByte);
        ReadIfGiven(o, "folder", at, b.outputFolder);
        ReadIfGiven(o, "prefix", at, b.fileNamePrefix);
        ReadIfGiven(o, "naming", at, b.namingCode);
        ReadIfGiven(o, "suffix", at, b.fileNameSuffix);
        ReadIfGiven(o, "extension", at, b.fileExtension);
        ReadIfGiven(o, "lut", at, b.lutName);
        // These hex bytes are written after every other field, so they can extend a block beyond
        // its normal layout.
        if (o.contains("append"))
            b.trailing = tools::HexOf(o["append"], at / "append");
        // Only shortens the output: the encoder ignores a value at or above the encoded size.
        if (o.contains("truncate"))
            b.truncateTo = IntegerOf<DWORD>(o["truncate"], at / "truncate");
        return d;
    }

private:
    // A file's bytes under key, and its length under key + "Length".
    void Counted(const QJsonObject& o, const std::string& key, const Place& at, CountedBytes& run) const
    {
        // The length is read independently of the file, so it can disagree with the bytes written;
        // left unset, the encoder writes the file's actual size.
        if (o.contains(key.c_str()))
            run.bytes = tools::ReadFileBytes(tools::FileIn(base_, o[key.c_str()], at / key), at / key);
        ReadIfGiven(o, (key + "Length").c_str(), at, run.length);
    }

    static void Pair(const QJsonObject& o, const char* key, const Place& at, BYTE& bitmaps, BYTE& jobs)
    {
        if (!o.contains(key))
            return;
        const QJsonObject pair = ObjectOf(o[key], at / key);
        ReadIfGiven(pair, "bitmaps", at / key, bitmaps);
        ReadIfGiven(pair, "jobs", at / key, jobs);
    }

    void Colour(const QJsonObject& o, const Place& at, SettingsContent& b) const
    {
        ReadIfGiven(o, "mode", at, b.colourMode);
        ReadIfGiven(o, "intent", at, b.intentCode);
        ReadIfGiven(o, "source", at, b.sourceCode);
        Counted(o, "profile", at, b.sourceProfile);
        if (o.contains("skipped")) {
            const QJsonArray values = tools::ArrayOf(o["skipped"], at / "skipped");
            // Exactly nine values are required, and the check comes before the loop reads indices
            // 0 to 8.
            if (values.size() != 9)
                (at / "skipped").Fail("nine values are needed");
            for (int i = 0; i < 9; ++i)
                b.skippedValues[i] = IntegerOf<DWORD>(values[i], (at / "skipped")[i]);
        }
    }

    void Printer(const QJsonObject& o, const Place& at, SettingsDescription& d) const
    {
        SettingsContent& b = d.block;
        // Naming a printer section selects printer output even if the section holds no keys.
        b.outputKind = kOutputPrinter;
        ReadIfGiven(o, "name", at, b.printerName);
        // When "devmode" is given, its encoded bytes replace b.devMode.bytes at encode time, so
        // "devmodeBytes" matters only without it; "devmodeLength" is kept in both cases.
        if (o.contains("devmode"))
            d.devMode = DevMode(ObjectOf(o["devmode"], at / "devmode"), at / "devmode");
        if (o.contains("devmodeBytes"))
            b.devMode.bytes = tools::HexOf(o["devmodeBytes"], at / "devmodeBytes");
        ReadIfGiven(o, "devmodeLength", at, b.devMode.length);
    }

    static DevModeContent DevMode(const QJsonObject& o, const Place& at)
    {
        // Only the keys present overwrite the defaults of a fresh DevModeContent.
        DevModeContent m;
        ReadIfGiven(o, "printer", at, m.printer);
        ReadIfGiven(o, "deviceName", at, m.deviceName);
        ReadIfGiven(o, "specVersion", at, m.specVersion);
        ReadIfGiven(o, "driverVersion", at, m.driverVersion);
        ReadIfGiven(o, "size", at, m.size);
        ReadIfGiven(o, "driverExtra", at, m.driverExtra);
        ReadIfGiven(o, "fields", at, m.fields);
        ReadIfGiven(o, "orientation", at, m.orientation);
        ReadIfGiven(o, "paperSize", at, m.paperSize);
        ReadIfGiven(o, "paperLength", at, m.paperLength);
        ReadIfGiven(o, "paperWidth", at, m.paperWidth);
        ReadIfGiven(o, "scale", at, m.scale);
        ReadIfGiven(o, "copies", at, m.copies);
        ReadIfGiven(o, "defaultSource", at, m.defaultSource);
        ReadIfGiven(o, "printQuality", at, m.printQuality);
        ReadIfGiven(o, "color", at, m.color);
        ReadIfGiven(o, "duplex", at, m.duplex);
        ReadIfGiven(o, "yResolution", at, m.yResolution);
        ReadIfGiven(o, "ttOption", at, m.ttOption);
        ReadIfGiven(o, "collate", at, m.collate);
        ReadIfGiven(o, "formName", at, m.formName);
        if (o.contains("driverData"))
            m.driverData = tools::HexOf(o["driverData"], at / "driverData");
        return m;
    }

    static void Images(const QJsonObject& o, const Place& at, SettingsContent& b)
    {
        ReadIfGiven(o, "target", at, b.targetPrinterName);
        ReadIfGiven(o, "resolution", at, b.resolution);
        ReadIfGiven(o, "format", at, b.imageFormat);
        ReadIfGiven(o, "quality", at, b.imageQuality);
        ReadIfGiven(o, "rotation", at, b.rotation);
        ReadIfGiven(o, "rotationLimit", at, b.rotationLimit);
        // Read as signed so that negative flag values in JSON keep their byte pattern.
        ReadSignedByte(o, "rotationFlags", at, b.rotationFlags);
        if (o.contains("sharpen")) {
            const QJsonObject s = ObjectOf(o["sharpen"], at / "sharpen");
            ReadIfGiven(s, "kernel", at / "sharpen", b.sharpenKernel);
            ReadIfGiven(s, "strength", at / "sharpen", b.sharpenStrength);
        }
        // Left unset unless given, so HasRotation and HasSharpen fall back to deciding from the
        // stamp.
        if (o.contains("withRotation"))
            b.withRotation = BoolOf(o, "withRotation", at);
        if (o.contains("withSharpen"))
            b.withSharpen = BoolOf(o, "withSharpen", at);
    }

    std::u16string base_;
};

} // namespace

SettingsDescription ParseSettingsDescription(const QByteArray& json, const std::u16string& baseFolder)
{
    // The JSON text is parsed into an object first, then walked from the root.
    return Parser(baseFolder).Settings(tools::ParseJsonObject(json));
}

std::vector<BYTE> EncodeSettingsDescription(const SettingsDescription& description)
{
    // A copy, so the description itself keeps its block.devMode bytes.
    SettingsContent block = description.block;
    if (description.devMode)
        block.devMode.bytes = DevModeBytes(*description.devMode);
    return EncodeSettingsBlock(block);
}

} // namespace settingswriter
