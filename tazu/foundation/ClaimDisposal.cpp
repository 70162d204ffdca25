#include "tazu/foundation/ClaimDisposal.h"

#include "tazu/foundation/PrintedRecord.h"
#include "tazu/foundation/TestKillPoint.h"

SourceDisposal::Result DisposeOfClaimedFile(SourceDisposal disposal)
{
    const bool claimed = disposal.currentPath != disposal.foundPath;
    // Handed over is printed, also for a batch whose end the station did
    // not see: giving it back would print it twice.
    if (claimed && !disposal.processed)
        disposal.processed = IsRecordedPrinted(disposal.currentPath);
    const SourceDisposal::Result result = disposal.Run();
    const bool gone =
        result.outcome == SourceDisposal::Outcome::Deleted || result.outcome == SourceDisposal::Outcome::Moved;
    if (claimed && disposal.processed && gone) {
        TestKillPoint(KillStep::Disposed);
        // A record left by a failure here names a file that is no longer
        // there; the next claim under that name drops it first.
        DropPrintedRecord(disposal.currentPath);
    }
    return result;
}
