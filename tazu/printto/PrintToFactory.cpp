/*
 * Picks the output kind from the output settings: image files when the type says so, otherwise
 * printer output for the RIP task.
 */
#include "tazu/printto/PrintTo.h"
#include "tazu/printto/PrintToBitmap.h"
#include "tazu/printto/PrintToPrinterRIP.h"

std::unique_ptr<CPrintTo> CPrintTo::Create()
{
    if (GetOutputSettings().outputType == OutputSettingsRecord::ImageFiles)
        return std::make_unique<CPrintToBitmap>();
    return std::make_unique<CPrintToPrinterRIP>();
}
