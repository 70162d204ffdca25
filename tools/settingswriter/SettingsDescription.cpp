#include "tools/settingswriter/SettingsDescription.h"

#include "tools/common/JsonFields.h"
#include "tools/settingswriter/SettingsEncoder.h"

namespace settingswriter {
namespace {

using tools::IntegerOf;
using tools::NumberOf;
using tools::ObjectOf;
using tools::Place;
using tools::TextOf;

template <class T>
void Read(const QJsonObject& o, const char* key, const Place& at, T& field)
{
    if (!o.contains(key))
        return;
    if constexpr (std::is_same_v<T, std::u16string>)
        field = TextOf(o[key], at / key);
    else if constexpr (std::is_same_v<T, float>)
        field = static_cast<float>(NumberOf(o[key], at / key));
    else
        field = IntegerOf<T>(o[key], at / key);
}

template <class T>
void Read(const QJsonObject& o, const char* key, const Place& at, std::optional<T>& field)
{
    if (o.contains(key)) {
        T value{};
        Read(o, key, at, value);
        field = value;
    }
}

// A signed byte written as its bits.
void ReadSignedByte(const QJsonObject& o, const char* key, const Place& at, BYTE& field)
{
    if (o.contains(key))
        field = static_cast<BYTE>(IntegerOf<signed char>(o[key], at / key));
}

class Parser {
public:
    explicit Parser(std::u16string baseFolder) : base_(std::move(baseFolder)) {}

    SettingsDescription Settings(const QJsonObject& o) const
    {
        const Place at("");
        SettingsDescription d;
        SettingsContent& b = d.block;
        Read(o, "stamp", at, b.stamp);
        if (o.contains("colour"))
            Colour(ObjectOf(o["colour"], at / "colour"), at / "colour", b);
        if (o.contains("printer"))
            Printer(ObjectOf(o["printer"], at / "printer"), at / "printer", d);
        if (o.contains("images")) {
            b.outputKind = kOutputImageFiles;
            Images(ObjectOf(o["images"], at / "images"), at / "images", b);
        }
        Read(o, "outputKind", at, b.outputKind);
        Counted(o, "outputProfile", at, b.outputProfile);
        Read(o, "paper", at, b.paperCode);
        Read(o, "flag", at, b.flagByte);
        Pair(o, "placement", at, b.bitmapPlacement, b.jobPlacement);
        Pair(o, "indexLine", at, b.bitmapIndexLine, b.jobIndexLine);
        Read(o, "parts", at, b.partsByte);
        Read(o, "ignored", at, b.ignoredByte);
        Read(o, "folder", at, b.outputFolder);
        Read(o, "prefix", at, b.fileNamePrefix);
        Read(o, "naming", at, b.namingCode);
        Read(o, "suffix", at, b.fileNameSuffix);
        Read(o, "extension", at, b.fileExtension);
        Read(o, "lut", at, b.lutName);
        if (o.contains("append"))
            b.trailing = tools::HexOf(o["append"], at / "append");
        if (o.contains("truncate"))
            b.truncateTo = IntegerOf<DWORD>(o["truncate"], at / "truncate");
        return d;
    }

private:
    // A file's bytes under key, and its length under key + "Length".
    void Counted(const QJsonObject& o, const std::string& key, const Place& at, CountedBytes& run) const
    {
        if (o.contains(key.c_str()))
            run.bytes = tools::ReadFileBytes(tools::FileIn(base_, o[key.c_str()], at / key), at / key);
        Read(o, (key + "Length").c_str(), at, run.length);
    }

    static void Pair(const QJsonObject& o, const char* key, const Place& at, BYTE& bitmaps, BYTE& jobs)
    {
        if (!o.contains(key))
            return;
        const QJsonObject pair = ObjectOf(o[key], at / key);
        Read(pair, "bitmaps", at / key, bitmaps);
        Read(pair, "jobs", at / key, jobs);
    }

    void Colour(const QJsonObject& o, const Place& at, SettingsContent& b) const
    {
        Read(o, "mode", at, b.colourMode);
        Read(o, "intent", at, b.intentCode);
        Read(o, "source", at, b.sourceCode);
        Counted(o, "profile", at, b.sourceProfile);
        if (o.contains("skipped")) {
            const QJsonArray values = tools::ArrayOf(o["skipped"], at / "skipped");
            if (values.size() != 9)
                (at / "skipped").Fail("nine values are needed");
            for (int i = 0; i < 9; ++i)
                b.skippedValues[i] = IntegerOf<DWORD>(values[i], (at / "skipped")[i]);
        }
    }

    void Printer(const QJsonObject& o, const Place& at, SettingsDescription& d) const
    {
        SettingsContent& b = d.block;
        b.outputKind = kOutputPrinter;
        Read(o, "name", at, b.printerName);
        if (o.contains("devmode"))
            d.devMode = DevMode(ObjectOf(o["devmode"], at / "devmode"), at / "devmode");
        if (o.contains("devmodeBytes"))
            b.devMode.bytes = tools::HexOf(o["devmodeBytes"], at / "devmodeBytes");
        Read(o, "devmodeLength", at, b.devMode.length);
    }

    static DevModeContent DevMode(const QJsonObject& o, const Place& at)
    {
        DevModeContent m;
        Read(o, "printer", at, m.printer);
        Read(o, "deviceName", at, m.deviceName);
        Read(o, "specVersion", at, m.specVersion);
        Read(o, "driverVersion", at, m.driverVersion);
        Read(o, "size", at, m.size);
        Read(o, "driverExtra", at, m.driverExtra);
        Read(o, "fields", at, m.fields);
        Read(o, "orientation", at, m.orientation);
        Read(o, "paperSize", at, m.paperSize);
        Read(o, "paperLength", at, m.paperLength);
        Read(o, "paperWidth", at, m.paperWidth);
        Read(o, "scale", at, m.scale);
        Read(o, "copies", at, m.copies);
        Read(o, "defaultSource", at, m.defaultSource);
        Read(o, "printQuality", at, m.printQuality);
        Read(o, "color", at, m.color);
        Read(o, "duplex", at, m.duplex);
        Read(o, "yResolution", at, m.yResolution);
        Read(o, "ttOption", at, m.ttOption);
        Read(o, "collate", at, m.collate);
        Read(o, "formName", at, m.formName);
        if (o.contains("driverData"))
            m.driverData = tools::HexOf(o["driverData"], at / "driverData");
        return m;
    }

    static void Images(const QJsonObject& o, const Place& at, SettingsContent& b)
    {
        Read(o, "target", at, b.targetPrinterName);
        Read(o, "resolution", at, b.resolution);
        Read(o, "format", at, b.imageFormat);
        Read(o, "quality", at, b.imageQuality);
        Read(o, "rotation", at, b.rotation);
        Read(o, "rotationLimit", at, b.rotationLimit);
        ReadSignedByte(o, "rotationFlags", at, b.rotationFlags);
        if (o.contains("sharpen")) {
            const QJsonObject s = ObjectOf(o["sharpen"], at / "sharpen");
            Read(s, "kernel", at / "sharpen", b.sharpenKernel);
            Read(s, "strength", at / "sharpen", b.sharpenStrength);
        }
        if (o.contains("withRotation"))
            b.withRotation = o["withRotation"].toBool();
        if (o.contains("withSharpen"))
            b.withSharpen = o["withSharpen"].toBool();
    }

    std::u16string base_;
};

} // namespace

SettingsDescription ParseSettingsDescription(const QByteArray& json, const std::u16string& baseFolder)
{
    return Parser(baseFolder).Settings(tools::ParseJsonObject(json));
}

std::vector<BYTE> EncodeSettingsDescription(const SettingsDescription& description)
{
    SettingsContent block = description.block;
    if (description.devMode)
        block.devMode.bytes = DevModeBytes(*description.devMode);
    return EncodeSettingsBlock(block);
}

} // namespace settingswriter
