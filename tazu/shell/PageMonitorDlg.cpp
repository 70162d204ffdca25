/*
 * Builds the monitor tab's widgets and keeps them in step with the RIP work. ShowBatch and
 * ShowPage pass the batch or page to the tree and the preview and rewrite the three job texts, and
 * ClearMonitor empties all of them. The three CString members hold the texts, and UpdateData is
 * the only step that copies them into the labels, so every method that changes them calls it
 * afterwards. Notices are kept in m_notices as key and text pairs, oldest first: AddNotice and
 * EndNotice change that list through RemoveNotice, then ShowNotices passes the texts to the
 * notices control and shows the control only while the list has entries.
 */
#include "tazu/shell/PageMonitorDlg.h"

#include <algorithm>

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/com/bstr.h"
#include "platform/com/variant_change.h"
#include "tazu/foundation/Batch.h"
#include "tazu/page/Page.h"
#include "tazu/rip/ImageFileScript.h"
#include "tazu/shell/DialogControls.h"
#include "tazu/shell/DialogUnits.h"
#include "tazu/shell/NoticesCtl.h"
#include "tazu/shell/PageListCtl.h"
#include "tazu/shell/PreviewCtl.h"

namespace {

// The lines kept below the page for the notices: room for the newest one
// whole at the window's least width when it tells of a file whose name is
// as long as a folder holds (255 bytes), with the file's folder and what
// is wrong with it.
constexpr int kNoticeLines = 7;

// A sunken horizontal rule, placed under the Job and Page headings as a group separator.
QFrame* EtchedLine()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Plain text keeps a batch name or user name that contains markup from being shown as rich text.
QLabel* ValueLabel(int id, const QString& text)
{
    auto* label = Named(new QLabel(text), id);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Turns the date into text by converting a VT_DATE variant into a VT_BSTR one with flags 0. On
// failure the fixed text is returned, and the output variant, which was never filled, needs no
// clearing.
CString FormatSentAt(DATE sent)
{
    VARIANT date;
    VariantInit(&date);
    date.vt = VT_DATE;
    date.date = sent;
    VARIANT text;
    VariantInit(&text);
    if (FAILED(VariantChangeType(&text, &date, 0, VT_BSTR)))
        return CString(u"Invalid DateTime");
    CString result(text.bstrVal);
    // Frees the BSTR that the conversion allocated, after result has been built from it.
    VariantClear(&text);
    return result;
}

CPageMonitorDlg::CPageMonitorDlg(QWidget* owner) : QWidget(owner)
{
    setObjectName(ControlName(IDD));
    BuildControls();
    // Replaces the placeholder captions the labels were created with by the empty member texts, so
    // the tab opens blank.
    UpdateData();
}

CPageMonitorDlg::~CPageMonitorDlg() = default;

void CPageMonitorDlg::BuildControls()
{
    m_sourceLabel = ValueLabel(IDC_SOURCE, QStringLiteral("Source"));
    m_sentByLabel = ValueLabel(IDC_SENT_BY, QStringLiteral("Sent by"));
    m_sentAtLabel = ValueLabel(IDC_SENT_AT, QStringLiteral("Sent at"));
    m_tree = new CPageListCtl;
    m_preview = new CPreviewScriptCtl(this);
    // The minimum sizes are in dialog units, so they scale with the font; 129 and 173 are also the
    // stretch factors of the page row, so any extra width is shared in the same ratio.
    m_tree->setMinimumSize(DialogUnitsToPixels(font(), 129, 154));
    m_preview->setMinimumSize(DialogUnitsToPixels(font(), 173, 154));

    auto* job = new QGridLayout;
    // Column 0 is at least 37 dialog units wide, so the three captions line up and the values all
    // start at the same x.
    job->setColumnMinimumWidth(0, DialogUnitsToPixels(font(), 37, 8).width());
    job->setColumnStretch(1, 1);
    const struct {
        const char* text;
        QLabel* value;
    } rows[] = {{"Source:", m_sourceLabel}, {"Sent by:", m_sentByLabel}, {"Sent at:", m_sentAtLabel}};
    int row = 0;
    for (const auto& r : rows) {
        job->addWidget(new QLabel(QString::fromLatin1(r.text)), row, 0);
        job->addWidget(r.value, row, 1);
        ++row;
    }

    auto* page = new QHBoxLayout;
    page->addWidget(m_tree, 129);
    page->addWidget(m_preview, 173);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Job")));
    layout->addWidget(EtchedLine());
    layout->addLayout(job);
    layout->addSpacing(DialogUnitsToPixels(font(), 4, 6).height());
    layout->addWidget(new QLabel(QStringLiteral("Page")));
    layout->addWidget(EtchedLine());
    layout->addLayout(page, 1);
    // The notices control is added last so it sits below the page row, and it stays hidden until
    // the first notice arrives.
    m_noticesCtl = Named(new CNoticesCtl(kNoticeLines), IDC_NOTICES);
    m_noticesCtl->hide();
    layout->addWidget(m_noticesCtl);
}

void CPageMonitorDlg::UpdateData()
{
    m_sourceLabel->setText(m_source.ToQString());
    m_sentByLabel->setText(m_sentBy.ToQString());
    m_sentAtLabel->setText(m_sentAt.ToQString());
}

void CPageMonitorDlg::ShowBatch(const std::shared_ptr<CBatch>& batch)
{
    // A null batch changes nothing and leaves the previous texts on screen. Example: a batch named
    // X with detail D, sent by user u on computer pc, shows "X [D]" and "u@pc".
    if (!batch)
        return;
    m_tree->UpdateBatch(batch);
    m_source = batch->GetName() + u" [" + batch->GetDetail() + u"]";
    m_sentBy = batch->GetUser() + u"@" + batch->GetComputer();
    m_sentAt = FormatSentAt(batch->GetSent());
    UpdateData();
}

void CPageMonitorDlg::ShowPage(const std::shared_ptr<CPage>& page)
{
    if (!page)
        return;
    m_tree->UpdatePage(page);
    // dynamic_pointer_cast gives an empty pointer when the image file is not a CImageFileScript,
    // and SetPage accepts that as a page with no preview.
    m_preview->SetPage(std::dynamic_pointer_cast<CImageFileScript>(page->GetImageFile()));
}

void CPageMonitorDlg::UpdatePage(const std::shared_ptr<CPage>& page)
{
    m_tree->UpdatePage(page);
}

void CPageMonitorDlg::ClearMonitor()
{
    // The preview is cleared as well as the tree, because the preview holds its own reference to
    // the current page's image file.
    m_tree->DeleteAllItems();
    m_preview->ClearPage();
    m_source.Empty();
    m_sentBy.Empty();
    m_sentAt.Empty();
    UpdateData();
}

void CPageMonitorDlg::AddNotice(const QString& key, const QString& text)
{
    // The log is written before the key is looked at, so every notice reaches it, including one
    // that replaces an earlier notice.
    qWarning("%s", qPrintable(text));
    // Not one is dropped for room: the keys bound the list by the causes in
    // force, and events are rare.
    if (!key.isEmpty())
        RemoveNotice(key);
    // Removing first and then appending makes a repeated key the newest entry, at the end of the
    // list.
    m_notices.append({key, text});
    ShowNotices();
}

void CPageMonitorDlg::EndNotice(const QString& key)
{
    // An event's notice has no cause that ends.
    if (!key.isEmpty() && RemoveNotice(key))
        ShowNotices();
}

bool CPageMonitorDlg::RemoveNotice(const QString& key)
{
    // Non-empty keys occur at most once in the list, because AddNotice removes any match before it
    // appends, so the first match found is the only one.
    const auto at = std::find_if(m_notices.begin(), m_notices.end(), [&](const auto& n) { return n.first == key; });
    if (at == m_notices.end())
        return false;
    m_notices.erase(at);
    return true;
}

void CPageMonitorDlg::ShowNotices()
{
    m_noticesCtl->SetNotices(GetNotices());
    // Hidden, it keeps its room.
    m_noticesCtl->setVisible(!m_notices.isEmpty());
}

QStringList CPageMonitorDlg::GetNotices() const
{
    // Keeps the list order and drops the keys, so the result is oldest first.
    QStringList texts;
    for (const auto& [key, text] : m_notices)
        texts.append(text);
    return texts;
}
