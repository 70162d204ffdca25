// The common base of the pages of a hot folder's settings: each page shows
// some fields of the record being edited and tells its container of every
// change the operator makes.
#pragma once

#include <QWidget>

struct CHotFolder;
class CPageHotSetDlg;

class CPageHotSetAttributeDlg : public QWidget {
    Q_OBJECT

public:
    CPageHotSetAttributeDlg(CPageHotSetDlg& owner, int templateId);

    // Shows the record's fields.
    virtual void Load(const CHotFolder& record) = 0;
    // Reads the fields into the record; the fields of other pages are left.
    virtual void Save(CHotFolder& record) = 0;
    // Enables or disables every control of the page, then the page itself.
    virtual void EnableAll(bool enable);

protected:
    // Enables the container's Apply and Revert.
    void MarkModified();
    // The state EnableAll last gave the page.
    bool IsPageEnabled() const { return m_enabled; }

private:
    CPageHotSetDlg& m_owner;
    bool m_enabled = true;
};
