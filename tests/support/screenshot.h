// Saves a picture of a widget as a PNG: into $RASTELO_SCREENSHOT_DIR when
// set (to look at the dialogs), else into the given temporary folder, so the
// source tree never receives one.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

inline QImage SaveScreenshot(QWidget& widget, const std::filesystem::path& tempFolder, const std::string& name)
{
    const char* folder = std::getenv("RASTELO_SCREENSHOT_DIR");
    const std::filesystem::path target =
        (folder && *folder ? std::filesystem::path(folder) : tempFolder) / (name + ".png");
    const QImage image = widget.grab().toImage();
    image.save(QString::fromStdString(target.string()), "PNG");
    return image;
}
