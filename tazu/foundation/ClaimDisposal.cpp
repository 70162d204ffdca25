#include "tazu/foundation/ClaimDisposal.h"

#include "tazu/foundation/DisposalNotices.h"
#include "tazu/foundation/LiveClaims.h"
#include "tazu/foundation/PrintedRecord.h"
#include "tazu/foundation/TestKillPoint.h"

SourceDisposal::Result DisposeOfClaimedFile(SourceDisposal disposal, bool* printed)
{
    const bool claimed = disposal.currentPath != disposal.foundPath;
    // Handed over is printed, also for a batch whose end the station did
    // not see, or whose record could not be written: giving it back would
    // print it twice.
    if (claimed && !disposal.processed)
        disposal.processed = FindClaimLeftBehind(disposal.currentPath) == LeftBehind::HandedOver ||
                             IsRecordedPrinted(disposal.currentPath);
    if (printed)
        *printed = disposal.processed;
    const SourceDisposal::Result result = disposal.Run();
    if (!result.madeNotice.IsEmpty())
        NoteDisposalNotice(result.madePath, result.madeNotice);
    if (!claimed || !result.Gone()) {
        if (claimed && disposal.processed && !IsRecordedPrinted(disposal.currentPath))
            RecordPrinted(disposal.currentPath);
        return result;
    }
    ForgetClaimLeftBehind(disposal.currentPath);
    if (disposal.processed) {
        TestKillPoint(KillStep::Disposed);
        // A record left by a failure here names a file that is no longer
        // there; the next claim under that name drops it first.
        DropPrintedRecord(disposal.currentPath);
    }
    return result;
}
