// The pane widget: which input reaches the page, where it maps, and the cursor it shows.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include "edit/preview/static_preview.h"
#include "engine/edit_settings.h"
#include "tests/app/qt_printers.h"
#include "tests/edit/crop_test_page.h"
#include "tests/support/mouse_input.h"

namespace {

const QSize kPaneSize(339, 219);

EditSettings Frame(int width, int height)
{
    EditSettings settings;
    settings.source_width = width;
    settings.source_height = height;
    return settings;
}

// A move with the left button held together with a modifier key.
void DragWith(QWidget* widget, QPoint point, Qt::KeyboardModifiers modifiers)
{
    const QPointF local(point);
    QMouseEvent event(QEvent::MouseMove, local, local, QPointF(widget->mapToGlobal(point)), Qt::NoButton,
                      Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

class StaticPreviewTest : public testing::Test {
protected:
    CStaticPreview* MakePane(PreviewView view, CropTestPage& page, const EditSettings& settings)
    {
        pane_ = std::make_unique<CStaticPreview>(view);
        pane_->SetFitToCrop(view == PreviewView::Output);
        pane_->resize(kPaneSize);
        pane_->Bind(&page, &settings);
        return pane_.get();
    }

    std::unique_ptr<CStaticPreview> pane_;
};

TEST_F(StaticPreviewTest, InputForAPageOfTheOtherViewIsDropped)
{
    const EditSettings settings = Frame(640, 480);
    CropTestPage watermark(PreviewView::Output, {160, 120, 320, 240}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Source, watermark, settings);

    const QPointF at(169, 109);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    press.ignore();
    QCoreApplication::sendEvent(pane, &press);
    EXPECT_TRUE(press.isAccepted());  // not passed on to the dialog
    Drag(pane, {200, 109});
    Release(pane, {200, 109});
    Hover(pane, {169, 109});
    EXPECT_EQ(watermark.displayRect(), QRect());
    EXPECT_EQ(watermark.steps, 0);
    EXPECT_EQ(watermark.object, QRect(160, 120, 320, 240));
    EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);

    // A page with nothing to drag gets nothing in either pane.
    CropTestPage trim(PreviewView::None, {160, 120, 320, 240}, {640, 480});
    pane->Bind(&trim, &settings);
    Press(pane, {169, 109});
    EXPECT_EQ(trim.dragZone(), DragZone::None);
    EXPECT_EQ(trim.displayRect(), QRect());
}

TEST_F(StaticPreviewTest, SourceViewDragsInSourcePixelsOverTheWholePane)
{
    const EditSettings settings = Frame(640, 480);
    CropTestPage crop(PreviewView::Source, {160, 120, 320, 240}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Source, crop, settings);

    Press(pane, {169, 109});  // source (319, 238)
    EXPECT_EQ(crop.dragZone(), DragZone::Body);
    EXPECT_EQ(crop.displayRect(), QRect(QPoint(0, 0), kPaneSize));
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeAllCursor);
    Drag(pane, {179, 109});  // source (337, 238)
    EXPECT_EQ(crop.object, QRect(178, 120, 320, 240));

    Release(pane, {179, 109});
    EXPECT_EQ(crop.dragZone(), DragZone::None);
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeAllCursor);
    Drag(pane, {300, 109});
    EXPECT_EQ(crop.object, QRect(178, 120, 320, 240));

    // The left edge line at source 178 is display 94.
    Hover(pane, {94, 109});
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeHorCursor);
}

TEST_F(StaticPreviewTest, OutputViewIgnoresMovesOutsideTheFittedPictureAndResumesWithoutAJump)
{
    // A crop twice as wide in proportion as the frame: the picture is 339 x 109 at y 55.
    EditSettings settings = Frame(640, 480);
    settings.live_crop_top = 120;
    settings.live_crop_bottom = 120;
    CropTestPage watermark(PreviewView::Output, {100, 200, 200, 100}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Output, watermark, settings);
    ASSERT_EQ(pane->Mapping()->display, QRect(0, 55, 339, 109));

    Press(pane, {100, 100});  // source (188, 219)
    ASSERT_EQ(watermark.dragZone(), DragZone::Body);
    EXPECT_EQ(watermark.displayRect(), QRect(0, 55, 339, 109));
    Drag(pane, {100, 10});   // above the picture
    Drag(pane, {150, 300});  // below the picture, below the pane
    Drag(pane, {339, 100});  // on the right line, outside
    EXPECT_EQ(watermark.steps, 0);
    Drag(pane, {110, 100});  // source (207, 219): 19 from the last point inside
    EXPECT_EQ(watermark.steps, 1);
    EXPECT_EQ(watermark.object, QRect(119, 200, 200, 100));

    // Button-up outside the picture still ends the drag.
    Release(pane, {110, 5});
    EXPECT_EQ(watermark.dragZone(), DragZone::None);
    Drag(pane, {200, 100});
    EXPECT_EQ(watermark.steps, 1);
}

TEST_F(StaticPreviewTest, OutputViewMapsTheCropAreaAsTheConversionKeepsIt)
{
    // Live crop 3, 3, 1, 1: the conversion keeps 636 x 476 at (2, 2), which the player shows.
    EditSettings settings = Frame(640, 480);
    settings.live_crop_left = settings.live_crop_top = 3;
    settings.live_crop_right = settings.live_crop_bottom = 1;
    CropTestPage watermark(PreviewView::Output, {100, 200, 200, 100}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Output, watermark, settings);
    const auto mapping = pane->Mapping();
    ASSERT_TRUE(mapping);
    EXPECT_EQ(mapping->shown, QRect(2, 2, 636, 476));
    EXPECT_EQ(mapping->display, FitDisplayRect(pane->rect(), QRect(2, 2, 636, 476), {640, 480}));
}

TEST_F(StaticPreviewTest, OtherButtonsStartNoDragAndGoOnToTheParent)
{
    const EditSettings settings = Frame(640, 480);
    CropTestPage crop(PreviewView::Source, {160, 120, 320, 240}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Source, crop, settings);

    const QPointF at(169, 109);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane, &press);
    EXPECT_FALSE(press.isAccepted());
    EXPECT_EQ(crop.dragZone(), DragZone::None);
    EXPECT_EQ(crop.displayRect(), QRect());
}

TEST_F(StaticPreviewTest, LeftButtonAloneKeepsTheCursorAModifierUpdatesIt)
{
    const EditSettings settings = Frame(339, 219);  // one source pixel per display pixel
    CropTestPage crop(PreviewView::Source, {100, 50, 100, 100}, {339, 219});
    CStaticPreview* pane = MakePane(PreviewView::Source, crop, settings);

    Press(pane, {10, 10});  // beside the object: no drag
    EXPECT_EQ(crop.dragZone(), DragZone::None);
    EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);
    Drag(pane, {100, 100});  // on the left edge
    EXPECT_EQ(pane->cursor().shape(), Qt::ArrowCursor);
    DragWith(pane, {100, 100}, Qt::ShiftModifier);
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeHorCursor);
    DragWith(pane, {150, 50}, Qt::ControlModifier);
    EXPECT_EQ(pane->cursor().shape(), Qt::SizeVerCursor);
    EXPECT_EQ(crop.steps, 0);
}

TEST_F(StaticPreviewTest, UnknownFrameSizeOrEmptyPaneStartsNoDrag)
{
    const EditSettings unknown = Frame(0, 0);
    CropTestPage crop(PreviewView::Source, {0, 0, 100, 100}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Source, crop, unknown);
    EXPECT_FALSE(pane->Mapping().has_value());
    Press(pane, {10, 10});
    Drag(pane, {20, 20});
    Release(pane, {20, 20});
    EXPECT_EQ(crop.displayRect(), QRect());
    EXPECT_EQ(crop.steps, 0);

    // A pane shrunk to nothing in the middle of a drag: the button-up still ends it.
    const EditSettings settings = Frame(640, 480);
    pane->Bind(&crop, &settings);
    Press(pane, {20, 20});
    ASSERT_EQ(crop.dragZone(), DragZone::Body);
    pane->resize(0, 0);
    Drag(pane, {0, 0});
    Release(pane, {0, 0});
    EXPECT_EQ(crop.dragZone(), DragZone::None);
    EXPECT_EQ(crop.steps, 0);

    // An unbound pane takes input without effect.
    pane->Bind(nullptr, nullptr);
    pane->resize(kPaneSize);
    Press(pane, {20, 20});
    Release(pane, {20, 20});
}

TEST_F(StaticPreviewTest, ShowsThePlayersPictureOrItsBackground)
{
    const EditSettings settings = Frame(640, 480);
    CropTestPage crop(PreviewView::Source, {0, 0, 100, 100}, {640, 480});
    CStaticPreview* pane = MakePane(PreviewView::Source, crop, settings);
    const QColor background(56, 56, 56);
    EXPECT_EQ(pane->grab().toImage().pixelColor(100, 100), background);

    QImage picture(kPaneSize, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    static_cast<IPreviewTarget*>(pane)->SetPreviewFrame(picture);
    const QImage shown = pane->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(10, 200, 30));
    EXPECT_EQ(shown.pixelColor(338, 218), QColor(10, 200, 30));

    // A smaller picture leaves the background around it; null clears it.
    pane->SetPreviewFrame(picture.copy(0, 0, 100, 50));
    const QImage partly = pane->grab().toImage();
    EXPECT_EQ(partly.pixelColor(50, 25), QColor(10, 200, 30));
    EXPECT_EQ(partly.pixelColor(200, 150), background);
    pane->SetPreviewFrame(QImage());
    EXPECT_EQ(pane->grab().toImage().pixelColor(50, 25), background);
}

}  // namespace
