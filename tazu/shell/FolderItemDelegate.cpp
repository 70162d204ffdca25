#include "tazu/shell/FolderItemDelegate.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include "tazu/foundation/Hot.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/Resources.h"

namespace {

// The side of the square the icon is drawn in.
constexpr int kIconSquare = 12;

// The font the rows are written in: "HELV" of normal weight, 7.5 vertical
// dialog units of the dialog's font high.
QFont RowFont(const QFont& dialogFont)
{
    QFont font(QStringLiteral("HELV"));
    font.setWeight(QFont::Normal);
    font.setPixelSize(std::max(1, GetDialogBaseUnits(dialogFont).y * 15 / 16));
    return font;
}

// The icon column is as wide as a row is high: 10 horizontal dialog units.
int IconColumnWidth(const QFont& dialogFont)
{
    return GetDialogBaseUnits(dialogFont).x * 10 / 4;
}

void DrawFocus(QPainter* painter, const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_HasFocus))
        return;
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.backgroundColor = option.palette.color(QPalette::Base);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
}

} // namespace

CString FolderItemText(const CHotFolder& folder)
{
    if (folder.description.IsEmpty())
        return folder.path;
    return folder.description + u" - " + folder.path;
}

UINT FolderIconId(const CHotFolder& folder)
{
    if (!folder.enabled)
        return IDI_FOLDER_DISABLED;
    return folder.includeSubfolders ? IDI_FOLDER_SUBFOLDERS : IDI_FOLDER;
}

CFolderItemDelegate::CFolderItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent), m_folder(LoadResourceIcon(IDI_FOLDER)),
      m_subfolders(LoadResourceIcon(IDI_FOLDER_SUBFOLDERS)), m_disabled(LoadResourceIcon(IDI_FOLDER_DISABLED))
{
}

const QIcon& CFolderItemDelegate::Icon(UINT id) const
{
    switch (id) {
    case IDI_FOLDER_DISABLED:
        return m_disabled;
    case IDI_FOLDER_SUBFOLDERS:
        return m_subfolders;
    default:
        return m_folder;
    }
}

QSize CFolderItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), IconColumnWidth(option.font));
}

void CFolderItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const int row = index.row();
    // A row the list has no record for (briefly, while both change) shows
    // only its focus.
    if (row < 0 || row >= HotFolders.size()) {
        DrawFocus(painter, option);
        return;
    }
    const CHotFolder& folder = HotFolders.at(row);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;

    painter->save();
    painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));

    const QRect& rect = option.rect;
    const int iconColumn = IconColumnWidth(option.font);
    const QRect square(rect.left() + (iconColumn - kIconSquare) / 2, rect.top() + (rect.height() - kIconSquare) / 2,
                       kIconSquare, kIconSquare);
    Icon(FolderIconId(folder)).paint(painter, square);

    painter->setFont(RowFont(option.font));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = rect.adjusted(iconColumn, 0, 0, 0);
    // No mnemonic: an "&" in a path is shown as it stands.
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      FolderItemText(folder).ToQString());
    painter->restore();

    DrawFocus(painter, option);
}
