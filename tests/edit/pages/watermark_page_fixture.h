#pragma once
// A program folder for the watermark pages' tests (the buttons' skin pictures and an empty
// "temp"), a 640 x 480 source with a live crop area of 600 x 420 at (10, 20), and an edit dialog
// stand-in that counts the pages' change messages.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "common/app_path.h"
#include "controls/control_event.h"
#include "edit/pages/preview_page_base.h"
#include "engine/edit_settings.h"
#include "tests/support/recording_filter.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/temp_dir.h"

// The names of the calls the filter got, in order.
inline std::vector<std::string> CallNames(const RecordingFilter& filter)
{
    std::vector<std::string> names;
    for (const std::string& call : filter.calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

class ModifiedCounter : public QWidget {
public:
    int modified = 0;

protected:
    bool event(QEvent* event) override
    {
        if (ControlMessage(event) == WM_EDITPAGE_MODIFIED)
            ++modified;
        return QWidget::event(event);
    }
};

class WatermarkPageTest : public ::testing::Test {
protected:
    WatermarkPageTest()
    {
        namespace fs = std::filesystem;
        const char* built = std::getenv("QVC_PROGRAM_DIR");
        fs::create_directory(dir.file("images"));
        for (const char* image : {"button_font.png", "button_color.png", "button_select.png"}) {
            if (built)
                fs::copy_file(fs::path(built) / "images" / image, dir.file(std::string("images/") + image));
        }
        fs::create_directory(dir.file("temp"));
        SetAppPathOverride(dir.path());
        settings.source_width = 640;
        settings.source_height = 480;
        settings.crop_left = settings.live_crop_left = 10;
        settings.crop_top = settings.live_crop_top = 20;
        settings.crop_right = settings.live_crop_right = 30;
        settings.crop_bottom = settings.live_crop_bottom = 40;
    }
    ~WatermarkPageTest() override { SetAppPathOverride(""); }

    // Makes "temp" a file, so that nothing can be written into it.
    void BlockTempFolder() const
    {
        std::filesystem::remove_all(dir.file("temp"));
        dir.write("temp", "not a folder");
    }

    static QString Q(const std::string& text) { return QString::fromStdString(text); }
    static bool Exists(const std::string& path) { return !path.empty() && std::filesystem::exists(path); }

    TempDir dir;
    SkinFailureRecorder skins;
    EditSettings settings;
    ModifiedCounter dialog;
};
