// Reading job files: the print jobs that the page-composition programs drop
// into hot folders as "@*.kpj" compound files.
#pragma once

#include <memory>

#include <QList>

#include "platform/mfc/cstring.h"

class Archive;
class CImageFile;
class CImageSource;

// The job's source and one page item per page record, in file order; the
// empty result has no source and no items.
struct JobFileItems {
    std::shared_ptr<CImageSource> source;
    QList<std::shared_ptr<CImageFile>> items;
    // Of the empty result: why the file gives no job, in the operator's
    // words ("a job file of version 0x0500, which this station does not
    // read"). Empty when the reader could not tell at the moment (the file
    // is held by another reader, cannot be opened, memory ran out): it may
    // still give a job later.
    CString refusal;
    // Of the empty result: the file is no compound file at all, so it may
    // be a bitmap file instead; refusal is then "not a job file".
    bool notCompound = false;
};

// The job of the file when it is a print job with at least one page; the
// empty result for every other file. Never raises for a bad file.
JobFileItems OpenJobFile(const CString& path);

// The job of the file, or the empty result when the file is not a job file
// this station reads: not an exclusively readable compound file, no
// "@Header", another magic, kind or header version, a check word that does
// not match, a record of the other layout, a copy count outside 1 to 9999,
// a page size that is not finite and above 0, or a header that ends early
// or states a length beyond its end. A rejected file is not touched. The
// file is closed again before this returns.
JobFileItems ReadJobFile(const CString& path);

// The job that the bytes of a "@Header" stream describe, read and checked
// as ReadJobFile reads the stream of the job file at path (which the job's
// source keeps); the empty result for a header ReadJobFile refuses.
JobFileItems ReadJobHeader(Archive& header, const CString& path);
