#pragma once
// A temporary program folder with test pictures for the format picker ("menu_ico" and
// "menu_ico/sub", each picture one solid colour) and a catalogue built in code.

#include <gtest/gtest.h>

#include <QColor>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "controls/control_event.h"
#include "engine/format_catalogue.h"
#include "tests/support/temp_dir.h"

inline const QColor kCategoryRowColour(220, 224, 228);  // menu_background.bmp, 200 x 30
inline const QColor kFormatRowColour(236, 240, 244);    // menu_background_sub.bmp, 400 x 40
inline const QColor kArrowColour(200, 30, 30);          // img_arrow.png, 12 x 12
inline const QColor kCategoryIconColour(30, 160, 30);   // menu_ico/cat.png and shared.png, 16 x 16
inline const QColor kFormatIconColour(30, 30, 200);     // menu_ico/sub/fmt.png and shared.png, 24 x 24
inline const QSize kArrowButtonFrame(24, 20);           // img_arrow_down.png and img_arrow_up.png

// Writes the pictures into a temporary folder and makes it the program folder.
class PickerFixture : public ::testing::Test {
protected:
    PickerFixture();
    ~PickerFixture() override;

    // Writes every picture (again).
    void WriteSkinFiles();
    // Adds a category with formats named by the given names; descriptions are "Format <name>."
    FormatCategory& AddCategory(const std::string& name, const std::vector<std::string>& formats,
                                const std::string& ico = "cat.png");
    // Adds count categories with one format each.
    void AddCategories(int count);
    void RemoveSkinFile(const std::string& relative);

    TempDir dir;
    FormatCatalogue catalogue;
};

// Records the control events it receives; with a popup set, also whether the popup was visible
// when each arrived.
class EventRecorder : public QWidget {
public:
    struct Entry {
        int message;
        intptr_t wparam, lparam;
        bool popupVisible;
    };
    std::vector<Entry> entries;
    QWidget* popup = nullptr;

protected:
    bool event(QEvent* event) override;
};
