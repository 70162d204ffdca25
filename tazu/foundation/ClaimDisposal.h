// The end of this station's claim on a hot-folder file, whether its source
// lets go of it or a start of the station finds it left behind: a file
// whose batch was printed, or that the station's record says was handed to
// the print server (PrintedRecord.h), goes as the hot folder says printed
// files go, and its record goes once the file has left its claimed name;
// any other claimed file goes back to the hot folder to be printed.
#pragma once

#include "tazu/foundation/SourceDisposal.h"

SourceDisposal::Result DisposeOfClaimedFile(SourceDisposal disposal);
