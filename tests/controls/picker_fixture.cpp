/*
 * Builds the temporary program folder for the format picker tests and a catalogue in memory. The
 * constructor writes the pictures first and only then makes the folder the program folder.
 * AddCategory numbers categories by position and their formats from 20000 + 100 × category id.
 * EventRecorder keeps every control event it receives, and with a popup set it also notes whether
 * the popup was visible at that moment.
 */
#include "tests/controls/picker_fixture.h"

#include <QDir>
#include <QFile>

#include "common/app_path.h"
#include "tests/controls/test_images.h"

namespace {

QImage Solid(QSize size, QColor colour)
{
    return MakeCanvas(size, colour);
}

}  // namespace

PickerFixture::PickerFixture()
{
    WriteSkinFiles();
    SetAppPathOverride(dir.path());
}

void PickerFixture::WriteSkinFiles()
{
    const QString root = QString::fromStdString(dir.path());
    // Both folders are made before any picture is saved into them.
    QDir(root).mkpath(QStringLiteral("menu_ico/sub"));
    auto file = [&](const char* relative) { return root + QLatin1Char('/') + QLatin1String(relative); };
    SaveBmp(Solid({200, 30}, kCategoryRowColour), file("menu_ico/menu_background.bmp"));
    SaveBmp(Solid({400, 40}, kFormatRowColour), file("menu_ico/menu_background_sub.bmp"));
    SavePng(Solid({12, 12}, kArrowColour), file("menu_ico/img_arrow.png"));
    // The arrow buttons are strips of four frames, each kArrowButtonFrame in size, one per colour
    // listed.
    const QList<QColor> frames = {Qt::darkGray, Qt::gray, Qt::black, Qt::lightGray};
    SavePng(MakeStripImage(frames, kArrowButtonFrame), file("menu_ico/img_arrow_down.png"));
    SavePng(MakeStripImage(frames, kArrowButtonFrame), file("menu_ico/img_arrow_up.png"));
    // shared.png exists in both folders with different sizes and colours, so a test can tell which
    // folder an icon was loaded from.
    SavePng(Solid({16, 16}, kCategoryIconColour), file("menu_ico/cat.png"));
    SavePng(Solid({16, 16}, kCategoryIconColour), file("menu_ico/shared.png"));
    SavePng(Solid({24, 24}, kFormatIconColour), file("menu_ico/sub/fmt.png"));
    SavePng(Solid({24, 24}, kFormatIconColour), file("menu_ico/sub/shared.png"));
}

PickerFixture::~PickerFixture()
{
    SetAppPathOverride("");
}

FormatCategory& PickerFixture::AddCategory(const std::string& name, const std::vector<std::string>& formats,
                                           const std::string& ico)
{
    FormatCategory& category = catalogue.categories.emplace_back();
    // Ids are 1-based positions: the first category gets 1, and its formats 20100, 20101 and so on
    // in the order given.
    category.id = static_cast<int32_t>(catalogue.categories.size());
    category.name = name;
    category.ico = ico;
    int id = 20000 + 100 * category.id;
    for (const std::string& format : formats) {
        // A repeated format name reaches the same entry again, and that entry ends with the later
        // id.
        FormatItem& item = category.items[format];
        item.id = id++;
        item.name = format;
        item.description = "Format " + format + ".";
        item.ico = "fmt.png";
    }
    return category;
}

void PickerFixture::AddCategories(int count)
{
    // Category i gets the single format "Format i".
    for (int i = 0; i < count; ++i)
        AddCategory("Category " + std::to_string(i), {"Format " + std::to_string(i)});
}

void PickerFixture::RemoveSkinFile(const std::string& relative)
{
    QFile::remove(QString::fromStdString(dir.file(relative)));
}

bool EventRecorder::event(QEvent* event)
{
    // Events that are not control events go on to QWidget unchanged; control events are recorded
    // and accepted.
    if (ControlMessage(event) == 0)
        return QWidget::event(event);
    auto* control = static_cast<ControlEvent*>(event);
    entries.push_back({control->message(), control->wparam(), control->lparam(), popup && popup->isVisible()});
    return true;
}
