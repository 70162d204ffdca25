// The end of this station's claim on a hot-folder file, whether its source
// lets go of it or a pass of the hot-folder task finds it left behind: a
// file whose batch was printed, whose batch this run handed to the print
// server (LiveClaims.h), or that the station's record says was handed over
// (PrintedRecord.h), goes as the hot folder says printed files go, and its
// record goes once the file has left its claimed name; any other claimed
// file goes back to the hot folder to be printed. A printed file that
// keeps its claim gets its record, where it had none, as soon as the
// record can be written, so that no later start gives it back. What was
// made on the way that the operator is to hear of is kept for the
// hot-folder task to tell (DisposalNotices.h).
#pragma once

#include "tazu/foundation/SourceDisposal.h"

// printed, when given: set to whether the file was disposed of as printed.
SourceDisposal::Result DisposeOfClaimedFile(SourceDisposal disposal, bool* printed = nullptr);
