// A whole job file described in JSON, as the command-line writer takes it
// (see README.md): the "@Header" fields, the page images and the bitmaps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "tools/jobwriter/JobContent.h"
#include "tools/jobwriter/PageImageContent.h"

namespace jobwriter {

class ImageRuntime;

struct BitmapFileContent {
    std::u16string id;
    std::u16string file;
};

struct JobDescription {
    JobContent header;
    // Left out of the file when unset.
    std::optional<std::vector<PageImageContent>> images;
    std::optional<std::vector<BitmapFileContent>> bitmaps;
};

// Reads the description; file names in it are taken relative to
// baseFolder. Raises std::runtime_error naming the field that is wrong.
JobDescription ParseJobDescription(const QByteArray& json, const std::u16string& baseFolder);

// Builds the page images, loads the bitmaps and writes the file.
HRESULT WriteJobDescription(const std::u16string& path, const JobDescription& job, const ImageRuntime& runtime);

} // namespace jobwriter
