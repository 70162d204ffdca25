// CPage: one printable item of a batch, the abstract base of the page made
// from a bitmap file of a hot folder and the page of a job file.
//
// The hot-folder task makes the pages of a batch and fills them in; the
// monitor tree shows them with their state; the RIP task hands each page to
// the output, which asks it for its sizes, copies, placement and parts and
// then lets it draw itself on a colour-managed render device. Pages travel
// between threads as std::shared_ptr<CPage>: built on the hot-folder worker,
// then read on the GUI thread (tree, preview) and the RIP worker (rendering)
// at once. Nothing but the state and the error text changes after the
// hot-folder task has filled a page in; the state is written on the GUI
// thread only, the error text only by the thread that renders.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Almek/ErrorText.h"
#include "Almek/General.h"
#include "Almek/ObjectID.h"
#include "oztImage/Geometry.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/foundation/CutMarks.h"
#include "tazu/rip/Packs.h"

class CBatch;
class CImageFile;
class LUTValues;
class RenderDevice;

class CPage {
public:
    enum State : LONG {
        STATE_NEW = 0, // also a page of a stopped batch
        STATE_RIPING = 2,
        STATE_PRINTED = 3,
        STATE_ERROR = 4,
    };
    enum PartMode : int {
        PART_WHOLE = 0,     // print the page whole
        PART_CUT_MARKS = 1, // print the parts its cut marks give
        PART_LIST = 2,      // print its own list of parts
    };
    // Width and height in inches.
    struct SIZEF {
        float cx = 0;
        float cy = 0;
    };

    virtual ~CPage();
    // A heap copy made with the copy constructor: the same id.
    virtual std::unique_ptr<CPage> Clone() const = 0;
    virtual bool IsScript() const = 0;

    // Texts for the monitor, the output's names and captions; empty here.
    virtual CString GetTitle(bool full) const;
    virtual CString GetDescription() const;
    virtual CString GetName() const;
    // 1 here; the page kinds answer their copies.
    virtual int GetCopies() const;
    // The size the page prints at on a device of that resolution: here the
    // layout size.
    virtual SIZEF GetPrintSize(int dpiX, int dpiY) const;
    virtual SIZEF GetLayoutSize() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // The placement code of the page image on the paper (1 to 9); 0 none.
    virtual int GetPosition() const;
    virtual int GetPartMode() const;
    virtual CutMarks GetCutMarks() const;
    // The page's own parts (part mode 2); none here.
    virtual std::vector<CutMarks::Segment> GetParts() const;

    // Expands the "@" codes of a caption or name format (PageFormat.h) at
    // the present local time. Raises COleException (E_INVALIDARG) when the
    // local time cannot be had.
    virtual CString FormatText(const CString& format, const CString& extra) const;

    // The pack the page prints through; the empty pack here.
    virtual CPacks::CPack GetPack() const;

    // Draws one part of the page (0-based index; the part's geometry gives
    // its size) into the device rectangle, whose page frame is in inches.
    // True when the part was drawn; false when it failed, with the first
    // error of that rendering in the error text. Never raises. False here.
    virtual bool RenderPart(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame,
                            int partIndex, const CutMarks::Segment& part);
    // Draws the whole page the same way.
    virtual bool Render(RenderDevice& device, const RECT& rect, const oztImage::ParentFrame& frame) = 0;

    const ObjectID& GetId() const { return m_id; }
    std::shared_ptr<CImageFile> GetImageFile() const { return m_imageFile; }
    // The path the page's file was found under; empty when it has no source.
    CString GetFoundPath() const;

    // The batch the page belongs to; set by the hot-folder task when it
    // makes the batch of a job, shared by copies.
    std::shared_ptr<CBatch> GetBatch() const { return m_batch; }
    void SetBatch(std::shared_ptr<CBatch> batch) { m_batch = std::move(batch); }

    LONG GetState() const { return m_state.load(); }
    void SetState(LONG state) { m_state.store(state); }

    // The folder's six corrections, copied in by the hot-folder task.
    const General& GetCorrections() const { return m_corrections; }
    void SetCorrections(const General& corrections) { m_corrections = corrections; }

    void SetCopies(int copies) { m_copies = copies; }

    // The first error of the page's last rendering; empty in every copy.
    const CErrorText& GetErrorText() const { return m_errorText; }

protected:
    // A new id; state new; no corrections; no error.
    CPage(std::shared_ptr<CImageFile> imageFile, int copies);
    // Keeps the id, the image file, the batch, the state, the corrections and
    // the copies; the copy has no error text.
    CPage(const CPage& other);
    CPage& operator=(const CPage&) = delete;

    // The table of the page's corrections; empty (no table) when they are
    // all 0. Raises what General::GetLUTValues raises.
    LUTValues GetCorrectionTable() const;
    // The copies field, which the page kinds answer.
    int CopiesField() const { return m_copies; }
    // Written only by the thread that renders the page.
    CErrorText& ErrorText() { return m_errorText; }

private:
    ObjectID m_id;
    std::shared_ptr<CImageFile> m_imageFile;
    std::shared_ptr<CBatch> m_batch;
    std::atomic<LONG> m_state{STATE_NEW};
    General m_corrections;
    int m_copies;
    CErrorText m_errorText;
};
