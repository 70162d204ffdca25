/*
 * Keeps the received and the active settings as function-local statics and makes every copy into
 * or out of an OutputSettings under one process-wide critical section. The getters hand out
 * references to the records, and the setters assign through operator=, which takes the lock. A
 * reader on another thread that copies a record therefore waits until an assignment into it has
 * finished, and never sees it half-copied.
 */
#include "tazu/output/OutputSettings.h"

#include <utility>

#include "platform/win32/critical_section.h"

namespace {

// Never destroyed: a worker may still copy settings while the process runs
// its exit handlers.
CRITICAL_SECTION& SettingsLock()
{
    static auto* section = new CRITICAL_SECTION;
    return *section;
}

OutputSettingsRecord CopyUnderLock(const OutputSettingsRecord& record)
{
    // The return value is built while the lock is held, and the lock is released only after that.
    win32::CriticalSectionLock lock(SettingsLock());
    return record;
}

OutputSettings& ReceivedSettings()
{
    static OutputSettings settings;
    return settings;
}

OutputSettings& ActiveSettings()
{
    static OutputSettings settings;
    return settings;
}

} // namespace

OutputSettings::OutputSettings(const OutputSettings& other) : OutputSettingsRecord(CopyUnderLock(other)) {}

OutputSettings& OutputSettings::operator=(const OutputSettings& other)
{
    // A self-assignment returns before the lock is taken, so nothing is copied.
    if (this == &other)
        return *this;
    win32::CriticalSectionLock lock(SettingsLock());
    // Copied whole first, then moved in, so that a copy that fails leaves
    // this record as it was.
    OutputSettingsRecord copy(other);
    static_cast<OutputSettingsRecord&>(*this) = std::move(copy);
    return *this;
}

void OutputSettings::SetPrinter(const PrinterSelection& selection) { printer = selection; }

CString OutputSettings::GetOutputFolder() const
{
    switch (outputType) {
    case Printer: return printerOutputFolder;
    case ImageFiles: return imageOutputFolder;
    default: return {};
    }
}

void OutputSettings::SetOutputFolder(const CString& folder)
{
    switch (outputType) {
    case Printer: printerOutputFolder = folder; break;
    case ImageFiles: imageOutputFolder = folder; break;
    default: break;
    }
}

const OutputSettings& GetReceivedOutputSettings() { return ReceivedSettings(); }

const OutputSettings& GetOutputSettings() { return ActiveSettings(); }

// This assigns through OutputSettings::operator=, so the stored copy is made under the lock.
void SetReceivedOutputSettings(const OutputSettings& settings) { ReceivedSettings() = settings; }

void SetOutputSettings(const OutputSettings& settings) { ActiveSettings() = settings; }
