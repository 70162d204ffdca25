#include "platform/gdi/font_engine.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QtEndian>

#include "platform/win32/error_codes.h"
#include "platform/win32/last_error.h"
#include "platform/win32/unicode.h"

namespace gdi {
namespace {

// Faces whose metric-compatible stand-ins are installed with the system:
// they answer to the Windows name, with the same advances and heights.
struct StandIn {
    const char16_t* windowsName;
    const char* family;
    bool reportWindowsName;
};
const StandIn kStandIns[] = {
    {u"Arial", "Liberation Sans", true},
    {u"Times New Roman", "Liberation Serif", true},
    {u"Courier New", "Liberation Mono", true},
    {u"Helvetica", "Liberation Sans", false},
    {u"Times", "Liberation Serif", false},
    {u"Courier", "Liberation Mono", false},
    {u"MS Sans Serif", "Liberation Sans", false},
    {u"MS Shell Dlg", "Liberation Sans", false},
    {u"MS Shell Dlg 2", "Liberation Sans", false},
    {u"System", "Liberation Sans", false},
    {u"Tahoma", "Liberation Sans", false},
    {u"Verdana", "Liberation Sans", false},
    {u"Segoe UI", "Liberation Sans", false},
};

// Larger fonts are refused: more than any page needs, and a bound on what a
// bad height can ask of the rasteriser.
constexpr int kMaxPixelSize = 1 << 15;

QString ToQ(std::u16string_view s) { return QString::fromUtf16(s.data(), static_cast<int>(s.size())); }
std::u16string FromQ(const QString& s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size())); }

// Stops at LF_FACESIZE even when the name has no terminator.
std::u16string FaceOf(const LOGFONTW& lf)
{
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return std::u16string(lf.lfFaceName, n);
}

// Built once, on first use, and deliberately never freed. The callers here reach it only after
// FontsAvailable has passed.
const QStringList& Families()
{
    static QStringList* families = [] {
        auto* list = new QStringList(QFontDatabase().families());
        return list;
    }();
    return *families;
}

// family is what Qt loads; reported is the name handed back to callers, such as GetTextFace.
struct Face {
    QString family;
    std::u16string reported;
};

Face ResolveFace(std::u16string_view requested)
{
    if (requested.empty())
        return Face{"Liberation Sans", u"Arial"};
    for (const StandIn& s : kStandIns) {
        if (EqualsNoCase(requested, s.windowsName)) {
            return Face{QString::fromLatin1(s.family),
                        s.reportWindowsName ? std::u16string(s.windowsName) : Utf8ToWide(s.family)};
        }
    }
    const QString wanted = ToQ(requested);
    for (const QString& family : Families())
        if (family.compare(wanted, Qt::CaseInsensitive) == 0)
            return Face{family, FromQ(family)};
    // Whatever fontconfig substitutes, under its own name.
    QFont probe(wanted);
    // QFontInfo reports the family Qt actually chose for the probe, so the reported name matches
    // the font that will be drawn.
    const QString actual = QFontInfo(probe).family();
    return Face{actual, FromQ(actual)};
}

// Maps a GDI weight to the nearest of the nine hundreds steps and returns the matching Qt weight;
// 0 or below (don't care) is Normal.
int QtWeight(LONG weight)
{
    if (weight <= 0)
        return QFont::Normal;
    static const int gdi[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    static const int qt[] = {0, 12, 25, 50, 57, 63, 75, 81, 87};
    // The strict comparison keeps the lower step on a tie. For example, 650 is 50 from both 600
    // and 700, so it stays 600, which maps to Qt 63.
    int best = 0;
    for (int i = 0; i < 9; ++i)
        if (std::abs(gdi[i] - weight) < std::abs(gdi[best] - weight))
            best = i;
    return qt[best];
}

// The inverse of QtWeight. Qt 60 is 3 from both 57 and 63, so the tie keeps 57, which maps to GDI
// 500.
int GdiWeight(int qtWeight)
{
    static const int gdi[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    static const int qt[] = {0, 12, 25, 50, 57, 63, 75, 81, 87};
    int best = 0;
    for (int i = 0; i < 9; ++i)
        if (std::abs(qt[i] - qtWeight) < std::abs(qt[best] - qtWeight))
            best = i;
    return gdi[best];
}

// Big-endian fields of a font table, 0 past its end.
struct Table {
    QByteArray bytes;
    // Returns 0 for any read that would pass the end of the table, including an empty table.
    int U16(int offset) const
    {
        if (offset < 0 || offset + 2 > bytes.size())
            return 0;
        return qFromBigEndian<quint16>(bytes.constData() + offset);
    }
    // Reinterprets the same two bytes as signed.
    int S16(int offset) const { return static_cast<qint16>(static_cast<quint16>(U16(offset))); }
    quint32 U32(int offset) const
    {
        if (offset < 0 || offset + 4 > bytes.size())
            return 0;
        return qFromBigEndian<quint32>(bytes.constData() + offset);
    }
    // Lets callers tell an absent field from a field that holds 0.
    bool Has(int size) const { return bytes.size() >= size; }
};

int Scaled(double value, double scale) { return static_cast<int>(std::lround(value * scale)); }

// A fixed-pitch font is always FF_MODERN; otherwise the high byte of the OS/2 field at 30 picks
// the family, and unknown values give FF_DONTCARE.
BYTE FamilyBits(const Table& os2, bool fixedPitch)
{
    if (fixedPitch)
        return FF_MODERN;
    switch ((os2.S16(30) >> 8) & 0xFF) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 10: return FF_SCRIPT;
    case 12: return FF_DECORATIVE;
    default: return FF_DONTCARE;
    }
}

// Reads font units from the tables and scales them by ppem / unitsPerEm, rounding to the nearest
// pixel. It falls back to QRawFont's pixel metrics where a table or field is missing.
DeviceFontMetrics MeasureFace(const QRawFont& raw, int ppem)
{
    DeviceFontMetrics m;
    m.ppem = ppem;
    const Table head{raw.fontTable("head")};
    const Table hhea{raw.fontTable("hhea")};
    const Table os2{raw.fontTable("OS/2")};
    const Table post{raw.fontTable("post")};
    // The head table's units per em come first, then QRawFont's, then 2048 when both are 0.
    const int upem = head.Has(20) && head.U16(18) > 0 ? head.U16(18) : static_cast<int>(raw.unitsPerEm());
    m.unitsPerEm = upem > 0 ? upem : 2048;
    // For example, 16 ppem at 2048 units per em gives 0.0078125, so a winAscent of 1900 becomes
    // 14.84 and rounds to 15.
    const double scale = static_cast<double>(ppem) / m.unitsPerEm;
    int winAscent = os2.Has(78) ? os2.U16(74) : 0;
    int winDescent = os2.Has(78) ? os2.U16(76) : 0;
    // When the OS/2 metrics are absent or zero, QRawFont's pixel ascent and descent are turned
    // back into font units so that the same scaling below applies.
    if (winAscent + winDescent <= 0) {
        winAscent = static_cast<int>(std::lround(raw.ascent() / scale));
        winDescent = static_cast<int>(std::lround(raw.descent() / scale));
    }
    m.ascent = Scaled(winAscent, scale);
    m.descent = Scaled(winDescent, scale);
    // The part of the cell above the em. It is never negative.
    m.internalLeading = std::max(0, m.ascent + m.descent - ppem);
    if (hhea.Has(12)) {
        const int lineGap = hhea.S16(8);
        const int hheaHeight = hhea.S16(4) - hhea.S16(6);
        // The hhea line gap, less the extra height the win metrics already add over the hhea
        // ascender-descender span. For example, a gap of 67 with 2300 against 2200 gives -33,
        // which clamps to 0.
        m.externalLeading = std::max(0, Scaled(lineGap - ((winAscent + winDescent) - hheaHeight), scale));
        m.maxCharWidth = Scaled(hhea.U16(10), scale);
    }
    m.aveCharWidth = os2.Has(4) ? Scaled(os2.S16(2), scale) : static_cast<int>(std::lround(raw.averageCharWidth()));
    m.weight = os2.Has(6) && os2.U16(4) > 0 ? os2.U16(4) : FW_NORMAL;
    m.fixedPitch = post.Has(16) && post.U32(12) != 0;
    if (post.Has(12)) {
        // Negated so that a positive value lies below the baseline, as DeviceFontMetrics expects.
        m.underlinePosition = Scaled(-post.S16(8), scale);
        m.underlineThickness = std::max(1, Scaled(post.S16(10), scale));
    } else {
        m.underlinePosition = std::max(1, static_cast<int>(std::lround(raw.underlinePosition())));
        m.underlineThickness = std::max(1, static_cast<int>(std::lround(raw.lineThickness())));
    }
    if (os2.Has(30)) {
        m.strikeoutThickness = std::max(1, Scaled(os2.S16(26), scale));
        m.strikeoutPosition = Scaled(os2.S16(28), scale);
    } else {
        m.strikeoutThickness = m.underlineThickness;
        // Without OS/2 strikeout fields the line sits a third of the ascent above the baseline.
        m.strikeoutPosition = m.ascent / 3;
    }
    m.family = FamilyBits(os2, m.fixedPitch);
    // A face without Latin coverage is reported as a symbol font.
    m.charSet = os2.Has(82) && !(os2.U32(78) & 1) && (os2.U32(78) & 0x80000000u) ? SYMBOL_CHARSET : ANSI_CHARSET;
    return m;
}

// Kerning and hinting are off, and font merging is off so that every glyph comes from this face.
// If Qt cannot load the face, Liberation Sans at the same size is used, without the weight and
// italic.
QRawFont LoadRaw(const Face& face, const LOGFONTW& lf, int ppem, bool antialiased)
{
    QFont font(face.family);
    font.setPixelSize(ppem);
    font.setWeight(QtWeight(lf.lfWeight));
    font.setItalic(lf.lfItalic != 0);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy((antialiased ? QFont::PreferAntialias : QFont::NoAntialias) |
                                               QFont::NoFontMerging));
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) {
        QFont fallback(QStringLiteral("Liberation Sans"));
        fallback.setPixelSize(ppem);
        raw = QRawFont::fromFont(fallback);
    }
    return raw;
}

// Returns null with ERROR_NOT_READY when there is no GUI application, or with ERROR_NOT_SUPPORTED
// when no raw font loads. The scale is device pixels per logical unit.
std::shared_ptr<FontInstance> Realise(const std::shared_ptr<FontObject>& object, const LOGFONTW& lf,
                                      double scale)
{
    if (!FontsAvailable()) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    const Face face = ResolveFace(FaceOf(lf));
    const bool antialiased = lf.lfQuality != NONANTIALIASED_QUALITY;
    int ppem;
    QRawFont raw;
    if (lf.lfHeight < 0) {
        // A negative height is the em directly: -12 at scale 2 gives 24 ppem.
        ppem = static_cast<int>(std::lround(-static_cast<double>(lf.lfHeight) * scale));
    } else {
        // A positive height is the cell (ascent + descent); the default is a
        // 16-pixel cell.
        const double cell = lf.lfHeight == 0 ? 16.0 : lf.lfHeight * scale;
        // The cell is first tried as the em size, because the cell-to-em ratio is only known once
        // a font is measured.
        const int guess = std::clamp(static_cast<int>(std::lround(cell)), 1, kMaxPixelSize);
        raw = LoadRaw(face, lf, guess, antialiased);
        const DeviceFontMetrics probe = MeasureFace(raw, guess);
        const double cellPerEm = static_cast<double>(probe.ascent + probe.descent) / guess;
        // For example, a cell of 20 loads at 20 ppem; an ascent of 18 plus a descent of 5 gives
        // 1.15 cells per em, so the final ppem is 17.
        ppem = static_cast<int>(std::lround(cell / (cellPerEm > 0 ? cellPerEm : 1.0)));
    }
    ppem = std::clamp(ppem, 1, kMaxPixelSize);
    auto instance = std::make_shared<FontInstance>();
    instance->font = object;
    instance->antialiased = antialiased;
    instance->faceName = face.reported;
    // The probe font is reused only when it is already at the final size; on the negative-height
    // path raw is still invalid, so the font is always loaded.
    instance->raw = raw.isValid() && static_cast<int>(std::lround(raw.pixelSize())) == ppem
                        ? raw
                        : LoadRaw(face, lf, ppem, antialiased);
    if (!instance->raw.isValid()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    instance->metrics = MeasureFace(instance->raw, ppem);
    instance->scale = scale;
    return instance;
}

} // namespace

// False both with no application object and with a QCoreApplication that is not a GUI one.
bool FontsAvailable()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Both output vectors get one entry per UTF-16 unit, so indexes into the text index them too.
void FontInstance::Shape(std::u16string_view text, std::vector<quint32>& glyphs, std::vector<int>& advances) const
{
    glyphs.assign(text.size(), 0);
    advances.assign(text.size(), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        int units = 1;
        // An unpaired surrogate is looked up on its own as a single unit.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1]))
            units = 2;
        quint32 glyph = 0;
        int count = 1;
        raw.glyphIndexesForChars(reinterpret_cast<const QChar*>(text.data() + i), units, &glyph, &count);
        glyphs[i] = glyph;
        advances[i] = Advance(glyph);
        // The low surrogate's slot keeps advance 0, so the pair's width is counted once.
        if (units == 2)
            glyphs[++i] = kNoGlyph;
    }
}

// Cached per instance by glyph. The cache is mutable so that the const Shape can fill it.
int FontInstance::Advance(quint32 glyph) const
{
    auto it = advanceCache_.find(glyph);
    if (it != advanceCache_.end())
        return it->second;
    // Design metrics, unhinted, rounded to whole realised pixels; an empty answer counts as 0.
    const QVector<QPointF> a = raw.advancesForGlyphIndexes(QVector<quint32>{glyph}, QRawFont::UseDesignMetrics);
    const int advance = a.isEmpty() ? 0 : static_cast<int>(std::lround(a.first().x()));
    advanceCache_.emplace(glyph, advance);
    return advance;
}

TextSpace TextSpaceOf(const DeviceContext& dc, const LOGFONTW& font)
{
    TextSpace ts;
    QTransform t = dc.LogicalToDevice();
    // Only the linear part matters, because the reference point is added separately.
    const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    const QPointF up = linear.map(QPointF(0, 1));
    // The length of a logical unit step in y, mapped to the device, is the font's pixel scale.
    ts.scale = std::hypot(up.x(), up.y());
    // The negated test also catches NaN from a degenerate transform.
    if (!(ts.scale > 0))
        ts.scale = 1;
    const double degrees = font.lfEscapement / 10.0;
    ts.angle = degrees * M_PI / 180.0;
    QTransform rotation;
    // Qt's positive rotation turns clockwise on a y-down device, so the anticlockwise escapement
    // is negated.
    rotation.rotate(-degrees);
    if (dc.State().graphicsMode == GM_ADVANCED) {
        // The whole world transform turns, scales and mirrors the glyphs.
        ts.toDevice = rotation * QTransform::fromScale(1.0 / ts.scale, 1.0 / ts.scale) * linear;
        // Text-space pixels are divided back into logical units before the world transform maps
        // them, so the baseline scale is the font scale.
        ts.baselineScale = ts.scale;
    } else {
        ts.toDevice = rotation;
        // Glyphs stay upright and unscaled on the device; only the escapement turns them. The
        // baseline scale is the device length of a logical unit step along the escapement
        // direction.
        const QPointF along = linear.map(QPointF(std::cos(ts.angle), -std::sin(ts.angle)));
        ts.baselineScale = std::hypot(along.x(), along.y());
        if (!(ts.baselineScale > 0))
            ts.baselineScale = 1;
    }
    return ts;
}

// Expects a font to be selected in the DC.
std::shared_ptr<FontInstance> RealiseFont(DeviceContext& dc)
{
    const auto& object = dc.State().font;
    const LOGFONTW& lf = object->font;
    const double scale = TextSpaceOf(dc, lf).scale;
    const bool antialiased = lf.lfQuality != NONANTIALIASED_QUALITY;
    if (auto cached = dc.fontInstance) {
        // The scale is compared exactly, so any change in the DC's mapping realises the font
        // again.
        if (cached->font == object && cached->antialiased == antialiased && cached->scale == scale)
            return cached;
    }
    auto instance = Realise(object, lf, scale);
    // A failed realisation leaves the earlier cached instance in place.
    if (instance)
        dc.fontInstance = instance;
    return instance;
}

std::shared_ptr<FontInstance> RealiseFace(const LOGFONTW& font, int ppem)
{
    LOGFONTW lf = font;
    // Forces an em-sized request at scale 1, so ppem is used directly as pixels.
    lf.lfHeight = -std::clamp(ppem, 1, kMaxPixelSize);
    return Realise(nullptr, lf, 1.0);
}

std::vector<FaceStyle> FaceStyles(std::u16string_view requested)
{
    std::vector<FaceStyle> out;
    if (!FontsAvailable())
        return out;
    const QString wanted = ToQ(requested);
    QString family;
    std::u16string reported;
    for (const StandIn& s : kStandIns) {
        if (s.reportWindowsName && EqualsNoCase(requested, s.windowsName)) {
            family = QString::fromLatin1(s.family);
            reported = s.windowsName;
        }
    }
    if (family.isEmpty()) {
        for (const QString& f : Families()) {
            if (f.compare(wanted, Qt::CaseInsensitive) == 0) {
                family = f;
                reported = FromQ(f);
            }
        }
    }
    if (family.isEmpty())
        return out;
    QFontDatabase database;
    // Each style of the family becomes one entry, with its Qt weight mapped back to GDI.
    for (const QString& style : database.styles(family)) {
        FaceStyle s;
        s.face = reported;
        s.style = FromQ(style);
        s.weight = GdiWeight(database.weight(family, style));
        s.italic = database.italic(family, style);
        out.push_back(s);
    }
    return out;
}

// Empty without a GUI application.
std::vector<std::u16string> FaceNames()
{
    std::vector<std::u16string> out;
    if (!FontsAvailable())
        return out;
    for (const StandIn& s : kStandIns)
        if (s.reportWindowsName)
            out.emplace_back(s.windowsName);
    for (const QString& f : Families())
        out.push_back(FromQ(f));
    return out;
}

} // namespace gdi
