/*
 * Holds the table of fuzz targets, one row per program: each row pairs a name with its reader.
 */
#include "FuzzTargets.h"

#include <array>

namespace fuzz {

std::span<const Target> Targets()
{
    // Static constant storage keeps the span handed out valid for the whole program. Three rows
    // add the jobs fixtures folder as seeds.
    static constexpr std::array targets{
        Target{"archive_values", ArchiveValues},
        Target{"job_header", JobHeader},
        Target{"job_file", JobFile, "jobs"},
        Target{"icc_description", IccDescription, "jobs"},
        Target{"image_files", ImageFiles, "jobs"},
        Target{"page_images", PageImages},
        Target{"hive_text", HiveText},
        Target{"printer_descriptions", PrinterDescriptions},
        Target{"devmode_merge", DevModeMerge},
        Target{"print_settings", PrintSettings},
        Target{"rpc_pdus", RpcPdus},
        Target{"vyl_image", VylImage},
        Target{"profile_records", ProfileRecords},
    };
    return targets;
}

} // namespace fuzz
