// OutputSettings: how and where the RIP engine puts out its pages, as the
// print server sends them: on a printer (whose driver's output becomes
// spool files) or as image files, with the paper handling, the placement of
// the page image, the output file names, and the resolution, format,
// sharpening and look-up table of image files.
//
// Two records live for the whole run: the received settings (the last ones
// read from the print server) and the active settings (copied from the
// received ones before each batch, read by everything that renders and
// prints). Every copy into or out of an OutputSettings is made under one
// process-wide lock, so no reader sees a record half-copied.
#pragma once

#include <vector>

#include "Almek/SharpenValues.h"
#include "platform/mfc/cstring.h"
#include "platform/win32/types.h"
#include "tazu/output/PrinterSelection.h"

// The fields, with the defaults of a new record. OutputSettings adds the
// locked copies.
struct OutputSettingsRecord {
    enum OutputType : LONG { Printer = 0, ImageFiles = 1 };
    enum PaperMode : LONG { KeepPaper = 0, PickPaper = 1, CustomSize = 2 };

    LONG outputType = Printer;
    // The printer of output type 0.
    PrinterSelection printer;
    // The ICC profile of the output device, for soft proofing on the display.
    std::vector<BYTE> outputProfile;
    LONG paperMode = KeepPaper;
    // Paper mode 1 considers only driver papers numbered 256 and above.
    BYTE customPapersOnly = 0;
    // Placement codes 0..9 of the page image: of pages made from bitmap
    // files, and of job pages (0 lets the page's own code stand).
    LONG bitmapPlacement = 1;
    LONG jobPlacement = 0;
    // Whether the index line is drawn on bitmap pages and on job pages.
    BYTE bitmapIndexLine = 1;
    BYTE jobIndexLine = 0;
    // Print each page in its parts rather than whole.
    BYTE splitIntoParts = 1;
    // Of a run of repeated parts only the first is put out.
    BYTE repeatedPartsOnce = 1;
    CString printerOutputFolder;
    CString imageOutputFolder;
    CString fileNamePrefix;
    // 0 the page name, 1 the number text "1", in place of the page part of
    // an output file name.
    LONG fileNaming = 1;
    CString fileNameSuffix;
    // Without the dot; empty for none.
    CString fileExtension = u"jpg";
    // An entry of the RIP LUT list applied to image files.
    CString lutName;
    // Of image files: dots per inch, format and quality for the save, and
    // quarter turns when automatic rotation is off.
    LONG resolution = 300;
    LONG imageFormat = 10;
    LONG imageQuality = 2;
    LONG rotation = 0;
    SharpenValues sharpen;
    // Automatic rotation of image files: the limit in inches (0: off) and
    // the flags (-1: off; bit 0 the side compared, bit 4 the direction,
    // bit 8 a half turn more).
    LONG rotationLimit = 0;
    LONG rotationFlags = -1;
    // Printer output: the UNC name of the printer; image output: the name
    // the print server sends.
    CString targetPrinterName;
};

class OutputSettings : public OutputSettingsRecord {
public:
    OutputSettings() = default;
    // Both copy under the settings lock; assigning a record to itself does
    // nothing, and a failed copy leaves the target as it was.
    OutputSettings(const OutputSettings& other);
    OutputSettings& operator=(const OutputSettings& other);

    // Replaces the printer selection by a copy of printer.
    void SetPrinter(const PrinterSelection& printer);

    // The output folder of the output type: a copy of the printer or the
    // image output folder; empty for another type.
    CString GetOutputFolder() const;
    // Stores into the folder of the output type; nothing for another type.
    void SetOutputFolder(const CString& folder);
};

// The received and the active settings. The references are for the GUI
// thread, the only one that stores into the records; any other thread
// reads a copy (OutputSettings settings = GetOutputSettings();), which is
// taken under the lock.
const OutputSettings& GetReceivedOutputSettings();
const OutputSettings& GetOutputSettings();

// Copy settings into the received or the active record, under the lock.
void SetReceivedOutputSettings(const OutputSettings& settings);
void SetOutputSettings(const OutputSettings& settings);
