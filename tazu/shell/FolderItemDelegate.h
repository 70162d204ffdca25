// The rows of the hot-folder list: each row draws the record of HotFolders
// at its index, an icon for its state and its name.
#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

#include "platform/mfc/cstring.h"

struct CHotFolder;

// The text of a folder's row: the description and " - " when there is one,
// then the path.
CString FolderItemText(const CHotFolder& folder);

// The icon of a folder's state: greyed when it is not scanned, with
// subfolders when they are scanned too.
UINT FolderIconId(const CHotFolder& folder);

class CFolderItemDelegate : public QStyledItemDelegate {
public:
    explicit CFolderItemDelegate(QObject* parent);

    // Rows are 10 horizontal dialog units of the list's font high.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QIcon& Icon(UINT id) const;

    QIcon m_folder;
    QIcon m_subfolders;
    QIcon m_disabled;
};
