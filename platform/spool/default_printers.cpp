#include "platform/spool/default_printers.h"

#include "platform/spool/devmode.h"

namespace spool {
namespace {

PrinterDescription PhotoPrinter()
{
    PrinterDescription p;
    p.name = kPhotoPrinterName;
    p.driver = u"Kallowind Photo Roll 8 (Z)";
    p.port = u"FILE:";
    p.resolution = 300;
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
               DM_YRESOLUTION | DM_FORMNAME;
    // The prints the driver offers, all of its own numbers; any other size
    // is cut from a roll.
    p.papers = {
        {256, u"4 x 6 in", 1016, 1524},
        {257, u"5 x 7 in", 1270, 1778},
        {258, u"6 x 8 in", 1524, 2032},
        {259, u"8 x 10 in", 2032, 2540},
        {260, u"8 x 12 in", 2032, 3048},
    };
    p.defaultPaper = 256;
    p.defaultOrientation = DMORIENT_PORTRAIT;
    p.landscape = 90;
    p.minWidth = 890;
    p.minLength = 890;
    p.maxWidth = 2032;
    p.maxLength = 10000;
    // Borderless.
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = 0;
    // The cutter cuts across the paper's path only.
    p.cutsAcross = 8;
    p.cutsAlong = 0;
    p.privateEscape = true;
    p.rollWidths = {1270, 1524, 2032};
    return p;
}

PrinterDescription RasterPrinter()
{
    PrinterDescription p;
    p.name = kRasterPrinterName;
    p.driver = u"Generic Raster";
    p.port = u"FILE:";
    p.resolution = 360;
    p.fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION | DM_FORMNAME;
    p.papers = {
        {1, u"Letter", 2159, 2794},
        {5, u"Legal", 2159, 3556},
        {9, u"A4", 2100, 2970},
        {11, u"A5", 1480, 2100},
        {256, u"Photo 4 x 6 in", 1016, 1524},
    };
    p.defaultPaper = 9;
    p.defaultOrientation = DMORIENT_PORTRAIT;
    p.landscape = 90;
    p.minWidth = 1016;
    p.minLength = 1524;
    p.maxWidth = 2159;
    p.maxLength = 3556;
    // A wider margin at the paper's trailing edge, as sheet printers have.
    p.marginLeft = 34;
    p.marginTop = 42;
    p.marginRight = 34;
    p.marginBottom = 127;
    return p;
}

} // namespace

std::vector<PrinterDescription> DefaultPrinters() { return {PhotoPrinter(), RasterPrinter()}; }

} // namespace spool
