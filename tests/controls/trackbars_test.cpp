/*
 * Checks the two skinned trackbars, the marker-bearing CDragSliderCtrl and the plain CXSliderCtrl,
 * with solid-colour pictures so that each grabbed pixel shows which part was drawn. The fixture
 * writes a four-frame thumb strip and channel, active-channel and marker pictures to a temporary
 * folder, loads them into a 296 x 33 slider with range 0..100 and labels hidden, and shows it on
 * an owner painted a known colour. Tests drive the controls by mouse, key and wheel, read the
 * pixel-to-value mapping and the thumb and marker rectangles, compare grabbed pixels, and check
 * the position messages, with their values, that the owner's event log receives.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/x_slider_ctrl.h"
#include "tests/controls/control_event_log.h"
#include "tests/controls/test_images.h"
#include "tests/support/mouse_input.h"
#include "tests/support/temp_dir.h"

namespace {

// The thumb frames are told apart by the centre pixel: by the state test, frame 0 serves normal
// and dragging, 1 hover, 2 focus and 3 disabled.
const QList<QColor> kFrames = {QColor(200, 0, 0), QColor(0, 200, 200), QColor(200, 200, 0), QColor(90, 90, 90)};
// kOwner fills the owner's background, so any pixel the slider leaves undrawn grabs as kOwner.
const QColor kChannel(0, 0, 200), kActive(0, 200, 0), kStart(250, 120, 0), kEnd(150, 0, 150), kOwner(30, 30, 30);
constexpr int kId = 1061;

// Expected owner messages carry the slider's control id and the new value.
LoggedEvent Pos(int v)
{
    return {WM_DRAGSLIDER_POSCHANGED, kId, v};
}
LoggedEvent Start(int v)
{
    return {WM_DRAGSLIDER_STARTMOVED, kId, v};
}
LoggedEvent End(int v)
{
    return {WM_DRAGSLIDER_ENDMOVED, kId, v};
}
using Events = std::vector<LoggedEvent>;

// The first column past the rectangle, since QRect::right() is the last one inside; a start
// marker's value is read at this edge.
int RightOf(const QRect& rect)
{
    return rect.left() + rect.width();
}

// The edit dialog's playback slider: 296 x 33, range 0..100, a 14-pixel thumb (lo = 14, hi = 282,
// 268 pixels of travel), 7 x 12 markers.
class TrackbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The strip goes to PNG and the other pictures to 24-bit BMP, so only the thumb frames
        // keep alpha.
        strip = Png("thumb.png", MakeStripImage(kFrames, {14, 14}));
        channel = Bmp("channel.bmp", MakeColumnBands({{64, kChannel}}, 6));
        active = Bmp("active.bmp", MakeColumnBands({{64, kActive}}, 6));
        start = Bmp("start.bmp", MakeColumnBands({{7, kStart}}, 12));
        end = Bmp("end.bmp", MakeColumnBands({{7, kEnd}}, 12));
        owner.resize(400, 100);
        // Auto-fill paints the Window colour set below behind the slider.
        owner.setAutoFillBackground(true);
        QPalette palette = owner.palette();
        palette.setColor(QPalette::Window, kOwner);
        owner.setPalette(palette);
        slider = new CDragSliderCtrl(&owner);
        SetControlId(slider, kId);
        slider->setGeometry(10, 10, 296, 33);
        ASSERT_TRUE(slider->SetChannelBitmap(channel));
        ASSERT_TRUE(slider->SetActiveChannelBitmap(active));
        ASSERT_TRUE(slider->LoadThumbStrip(strip));
        ASSERT_TRUE(slider->SetStartMarkerBitmap(start));
        ASSERT_TRUE(slider->SetEndMarkerBitmap(end));
        slider->setRange(0, 100);
        // Labels are off here; the label test turns them on for its own slider.
        slider->SetLabelsShown(false);
        owner.show();
    }

    QString Bmp(const char* name, const QImage& image)
    {
        return SaveBmp(image, QString::fromStdString(dir.file(name)));
    }
    QString Png(const char* name, const QImage& image)
    {
        return SavePng(image, QString::fromStdString(dir.file(name)));
    }

    // Maps a point on row 5 to a value, unclamped.
    int PointToPos(int x) { return TrackbarPointToPos(*slider, {x, 5}); }
    void Key(QWidget* widget, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &press);
    }
    // One wheel turn of `angle` eighths of a degree over the control's centre.
    void Wheel(QWidget* widget, int angle)
    {
        const QPointF centre = QRectF(widget->rect()).center();
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
    }
    // Markers(30, 70), where most drag tests start, puts the start marker at 88..94 and the end
    // marker at 202..208.
    void Markers(int startValue, int endValue)
    {
        slider->SetMarkersShown(true);
        slider->SetStartMarker(startValue);
        slider->SetEndMarker(endValue);
    }

    TempDir dir;
    QString strip, channel, active, start, end;
    ControlEventLog owner;
    CDragSliderCtrl* slider = nullptr;
};

TEST_F(TrackbarTest, PointToPositionAndReadBack)
{
    EXPECT_EQ(slider->ThumbWidth(), 14);
    // The channel keeps half the 14-pixel thumb off each side: x 7..288.
    EXPECT_EQ(slider->ChannelRect(), QRect(7, 0, 282, 33));
    EXPECT_EQ(PointToPos(14), 0);
    EXPECT_EQ(PointToPos(282), 100);
    // These points match (x - 14) * 100 / 268 truncated toward zero: 148 gives 134 * 100 / 268 =
    // 50, 149 gives 50.37, 0 gives -5.2 and 296 gives 105.2.
    EXPECT_EQ(PointToPos(148), 50);
    EXPECT_EQ(PointToPos(149), 50);  // truncated
    EXPECT_EQ(PointToPos(0), -5);    // the callers clamp
    EXPECT_EQ(PointToPos(296), 105);

    // For every value the thumb centre, the start marker's right edge and the end marker's left
    // edge each read back as that value.
    for (int v = 0; v <= 100; ++v) {
        slider->setValue(v);
        const QRect thumb = slider->ThumbRect();
        EXPECT_EQ(PointToPos(thumb.left() + 7), v);
        slider->SetStartMarker(v);
        slider->SetEndMarker(v);
        EXPECT_EQ(PointToPos(RightOf(slider->startMarkerRect())), v);
        EXPECT_EQ(PointToPos(slider->endMarkerRect().left()), v);
    }
    slider->SetStartMarker(0);
    slider->SetEndMarker(100);
    // Markers sit on the bottom rows (21 + 12 = 33); at 0 the start marker ends at lo = 14, at 100
    // the end marker begins at hi = 282.
    EXPECT_EQ(slider->startMarkerRect(), QRect(7, 21, 7, 12));
    EXPECT_EQ(slider->endMarkerRect(), QRect(282, 21, 7, 12));
    // Values beyond the range are placed at its ends.
    slider->SetStartMarker(-40);
    EXPECT_EQ(slider->startMarkerRect().left(), 7);

    // A 15-pixel frame makes a 14-pixel thumb; a channel no longer than the thumb maps to min.
    ASSERT_TRUE(slider->LoadThumbStrip(Png("odd.png", MakeStripImage(kFrames, {15, 14}))));
    EXPECT_EQ(slider->ThumbWidth(), 14);
    // At 28 wide, lo and hi are both 14, so there is no travel: any point maps to the minimum and
    // any value sits at offset 0.
    slider->setGeometry(10, 10, 28, 33);
    slider->setRange(3, 9);
    EXPECT_EQ(PointToPos(20), 3);
    EXPECT_EQ(slider->ValueOffset(9), 0);
    // A one-value range maps every point to that value, even with 268 pixels of travel.
    slider->setRange(4, 4);
    slider->setGeometry(10, 10, 296, 33);
    EXPECT_EQ(PointToPos(200), 4);
    EXPECT_EQ(slider->ValueOffset(4), 0);
}

TEST_F(TrackbarTest, ThumbStatesAndFrames)
{
    // States 0..4 map to frames 0, 1, 2, 0 and 3.
    const int frames[] = {0, 1, 2, 0, 3};
    for (int state = 0; state <= 4; ++state)
        EXPECT_EQ(TrackbarThumbFrame(state), frames[state]) << state;

    slider->setValue(50);
    const QPoint centre = slider->GetThumbDrawRect().center();
    // At 50 the thumb centre is 14 + 134 = 148, so the 14-wide thumb starts at 141.
    EXPECT_EQ(slider->GetThumbDrawRect(), QRect(141, 9, 14, 15));
    // Gives -1 when the centre pixel has no frame colour.
    auto shownFrame = [&] { return kFrames.indexOf(GrabWidget(slider).pixelColor(centre)); };

    EXPECT_EQ(TrackbarThumbState(*slider), kThumbNormal);
    EXPECT_EQ(shownFrame(), 0);
    Hover(slider, centre);
    EXPECT_EQ(TrackbarThumbState(*slider), kThumbHover);
    EXPECT_EQ(shownFrame(), 1);
    // The pointer moves off the thumb first, so the next check sees focus without hover.
    Hover(slider, {20, 5});
    // A widget reports focus only in the active window, hence setActiveWindow before setFocus.
    QApplication::setActiveWindow(&owner);
    slider->setFocus();
    ASSERT_TRUE(slider->hasFocus());
    EXPECT_EQ(TrackbarThumbState(*slider), kThumbFocus);
    EXPECT_EQ(shownFrame(), 2);
    // Dragging shows the normal frame 0 rather than the focus frame 2.
    Press(slider, centre);
    EXPECT_EQ(TrackbarThumbState(*slider), kThumbDragging);
    EXPECT_EQ(shownFrame(), 0);
    Release(slider, centre);
    slider->setEnabled(false);
    EXPECT_EQ(TrackbarThumbState(*slider), kThumbDisabled);
    EXPECT_EQ(shownFrame(), 3);
}

TEST_F(TrackbarTest, ActivePartRunsToTheThumbOrBetweenTheMarkers)
{
    slider->setValue(50);  // thumb from 141 to 155
    QImage shown = GrabWidget(slider);
    // The active picture fills from lo = 14 up to the thumb's left edge, the plain channel from
    // past the thumb to hi.
    EXPECT_EQ(PixelName(shown, 14, 15), kActive.name());
    EXPECT_EQ(PixelName(shown, 140, 15), kActive.name());
    EXPECT_EQ(PixelName(shown, 160, 15), kChannel.name());
    EXPECT_EQ(PixelName(shown, 281, 15), kChannel.name());
    // The channel's height is centred; the owner shows around it.
    EXPECT_EQ(PixelName(shown, 100, 12), kOwner.name());
    // The 6-row channel centred in 33 rows takes rows 13..18: (33 - 6) / 2 = 13.
    EXPECT_EQ(PixelName(shown, 100, 13), kActive.name());
    EXPECT_EQ(PixelName(shown, 100, 18), kActive.name());
    EXPECT_EQ(PixelName(shown, 100, 19), kOwner.name());
    // At x 10 and 285, outside the channel's run, the owner shows.
    EXPECT_EQ(PixelName(shown, 10, 15), kOwner.name());
    EXPECT_EQ(PixelName(shown, 285, 15), kOwner.name());

    // Markers never placed stand at the ends of the range from the first paint on.
    slider->SetMarkersShown(true);
    shown = GrabWidget(slider);
    EXPECT_EQ(slider->startMarkerRect(), QRect(7, 21, 7, 12));
    EXPECT_EQ(slider->endMarkerRect(), QRect(282, 21, 7, 12));
    // At 0 and 100 the markers take x 7..13 and 282..288; x 289 is past the end marker.
    EXPECT_EQ(PixelName(shown, 7, 30), kStart.name());
    EXPECT_EQ(PixelName(shown, 288, 30), kEnd.name());
    EXPECT_EQ(PixelName(shown, 289, 30), kOwner.name());

    // With markers at 20 and 80 the active part runs from the start marker's right edge to the end
    // marker's left edge, channel outside it.
    Markers(20, 80);
    shown = GrabWidget(slider);
    const int from = RightOf(slider->startMarkerRect());
    const int to = slider->endMarkerRect().left();
    EXPECT_EQ(PixelName(shown, from - 1, 15), kChannel.name());
    EXPECT_EQ(PixelName(shown, from, 15), kActive.name());
    EXPECT_EQ(PixelName(shown, to - 1, 15), kActive.name());
    EXPECT_EQ(PixelName(shown, to, 15), kChannel.name());
    // Three pixels outside the active part, row 30 falls inside each marker.
    EXPECT_EQ(PixelName(shown, from - 3, 30), kStart.name());
    EXPECT_EQ(PixelName(shown, to + 3, 30), kEnd.name());
}

TEST_F(TrackbarTest, MissingPicturesLeaveOutTheirPart)
{
    // A marker picture that did not load: no markers, the rest as without markers.
    auto* other = new CDragSliderCtrl(&owner);
    other->setGeometry(10, 50, 296, 33);
    ASSERT_TRUE(other->SetChannelBitmap(channel));
    ASSERT_TRUE(other->SetActiveChannelBitmap(active));
    ASSERT_TRUE(other->LoadThumbStrip(strip));
    ASSERT_TRUE(other->SetStartMarkerBitmap(start));
    // Only the end marker fails, yet the scan below finds no start-marker pixel either: one
    // missing marker hides both.
    EXPECT_FALSE(other->SetEndMarkerBitmap(QString::fromStdString(dir.file("missing.bmp"))));
    other->SetLabelsShown(false);
    other->SetMarkersShown(true);
    other->setValue(50);
    other->show();
    QImage shown = GrabWidget(other);
    EXPECT_EQ(PixelName(shown, 100, 15), kActive.name());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_NE(shown.pixelColor(x, y), kStart) << x << "," << y;

    // Without an active picture only the active part is missing; without a channel, nothing.
    auto* plain = new CXSliderCtrl(&owner);
    plain->setGeometry(10, 50, 296, 33);
    ASSERT_TRUE(plain->LoadThumbStrip(strip));
    plain->SetLabelsShown(false);
    plain->setValue(50);
    plain->show();
    shown = GrabWidget(plain);
    EXPECT_EQ(PixelName(shown, 100, 15), kOwner.name());
    EXPECT_EQ(PixelName(shown, 148, 16), kOwner.name()) << "no channel, no thumb";
    ASSERT_TRUE(plain->SetChannelBitmap(channel));
    shown = GrabWidget(plain);
    // Channel only: x 100, left of the thumb, shows the plain channel where an active picture
    // would go, and the thumb is now drawn.
    EXPECT_EQ(PixelName(shown, 100, 15), kChannel.name());
    EXPECT_EQ(PixelName(shown, 148, 16), kFrames[0].name());
}

TEST_F(TrackbarTest, StartMarkerDragWithItsClamps)
{
    // The start marker ends at x 95, which reads (95 - 14) * 100 / 268 = 30; the end marker starts
    // at 202, reading 188 * 100 / 268 = 70.
    Markers(30, 70);
    ASSERT_EQ(slider->startMarkerRect(), QRect(88, 21, 7, 12));
    ASSERT_EQ(slider->endMarkerRect(), QRect(202, 21, 7, 12));
    // The press jumps the thumb to the point, on the marker too.
    Press(slider, {90, 28});
    // PointToPos(90) = 76 * 100 / 268 = 28.
    EXPECT_EQ(slider->value(), 28);
    // The first move reads the marker's own value back: the trim point does not shift.
    Drag(slider, {90, 28});
    EXPECT_EQ(slider->value(), 30);
    Drag(slider, {91, 28});  // one pixel on: still 30, so nothing is sent
    // The marker follows the pointer pixel by pixel, 88 to 89, while its value stays 30.
    EXPECT_EQ(slider->startMarkerRect().left(), 89);
    // Far left clamps the marker to x 7, value 0; far right stops it against the end marker, value
    // 70.
    Drag(slider, {-100, 28});
    EXPECT_EQ(slider->startMarkerRect().left(), 7);
    Drag(slider, {500, 28});
    EXPECT_EQ(RightOf(slider->startMarkerRect()), slider->endMarkerRect().left());
    Release(slider, {500, 28});
    // The press reports the thumb's jump; each change of the marker's value during the drag sends
    // one start message.
    EXPECT_EQ(owner.Take(), (Events{Pos(28), Start(30), Start(0), Start(70)}));
    // The slider's value ends on the dragged marker's last value.
    EXPECT_EQ(slider->value(), 70);
    EXPECT_EQ(slider->endMarkerRect(), QRect(202, 21, 7, 12));

    // After the release a move drags nothing.
    Drag(slider, {20, 28});
    EXPECT_TRUE(owner.Take().empty());
}

TEST_F(TrackbarTest, EndMarkerDragWithItsClamps)
{
    Markers(30, 70);
    // x 204 is on the end marker (202..208) and reads 190 * 100 / 268 = 70.
    Press(slider, {204, 28});
    Drag(slider, {204, 28});  // 70 read back equals the jumped position
    Drag(slider, {500, 28});
    // Far right stops the marker's right edge at 289, 7 px short of the side, value 100; far left
    // stops it at the start marker's right edge, value 30.
    EXPECT_EQ(RightOf(slider->endMarkerRect()), 296 - 7);
    Drag(slider, {-500, 28});
    EXPECT_EQ(slider->endMarkerRect().left(), RightOf(slider->startMarkerRect()));
    Release(slider, {-500, 28});
    EXPECT_EQ(owner.Take(), (Events{Pos(70), End(100), End(30)}));
    EXPECT_EQ(slider->startMarkerRect(), QRect(88, 21, 7, 12));
}

TEST_F(TrackbarTest, ThumbDragAndDragsThatMoveNothing)
{
    Markers(30, 70);
    slider->setValue(50);
    // The press on the thumb centre reports 50 though the value already was 50; 175 reads 161 *
    // 100 / 268 = 60, and 176 still reads 60, which sends nothing.
    Press(slider, {148, 5});
    Drag(slider, {148, 5});
    Drag(slider, {175, 5});
    Drag(slider, {176, 5});
    Release(slider, {176, 5});
    EXPECT_EQ(owner.Take(), (Events{Pos(50), Pos(60)}));

    // Beyond the channel's end the thumb jumps to 0 but is not under the pointer: nothing follows.
    Press(slider, {2, 5});
    // x 2 reads -4, clamped to 0; the thumb then spans 7..20, so the press at 2 holds no thumb and
    // the move to 100 sends nothing.
    Drag(slider, {100, 5});
    Release(slider, {100, 5});
    EXPECT_EQ(owner.Take(), (Events{Pos(0)}));
    EXPECT_EQ(slider->startMarkerRect(), QRect(88, 21, 7, 12));

    // Hidden markers are not dragged: the thumb that jumped under the press is.
    slider->SetMarkersShown(false);
    // x 90 reads 28 and the thumb jumps under the pointer; 120 reads 106 * 100 / 268 = 39.
    Press(slider, {90, 28});
    Drag(slider, {120, 28});
    Release(slider, {120, 28});
    EXPECT_EQ(owner.Take(), (Events{Pos(28), Pos(39)}));
    EXPECT_EQ(slider->startMarkerRect(), QRect(88, 21, 7, 12));
}

TEST_F(TrackbarTest, MarkersStandOnTheirValuesAfterAResize)
{
    Markers(30, 70);
    // After the resize the markers still read back their values and sit on the bottom row, 39 of a
    // 40-high slider.
    slider->resize(400, 40);
    EXPECT_EQ(PointToPos(RightOf(slider->startMarkerRect())), 30);
    EXPECT_EQ(PointToPos(slider->endMarkerRect().left()), 70);
    EXPECT_EQ(slider->startMarkerRect().bottom(), 39);
}

TEST_F(TrackbarTest, PlainSliderReportsPressAndDrag)
{
    // No channel picture here; the strip alone gives the 14-pixel thumb, so points map as on the
    // fixture's slider.
    auto* volume = new CXSliderCtrl(&owner);
    SetControlId(volume, 1065);
    volume->setGeometry(10, 50, 296, 33);
    ASSERT_TRUE(volume->LoadThumbStrip(strip));
    volume->setValue(50);
    volume->show();
    Press(volume, {148, 5});
    Drag(volume, {149, 5});
    Drag(volume, {175, 5});
    Drag(volume, {-30, 5});
    Release(volume, {-30, 5});
    Drag(volume, {100, 5});
    // The press reports 50, the move to 149 keeps 50 and sends nothing, 175 gives 60, -30 clamps
    // to 0, and the move after the release sends nothing.
    const Events expected = {{WM_XSLIDER_POSCHANGED, 1065, 50},
                             {WM_XSLIDER_POSCHANGED, 1065, 60},
                             {WM_XSLIDER_POSCHANGED, 1065, 0}};
    EXPECT_EQ(owner.Take(), expected);
}

// Keys and the wheel move both trackbars alike, and each tells its owner of the move with the
// message a press sends, so that the owner follows.
TEST_F(TrackbarTest, KeyAndWheelMovesReachTheOwner)
{
    struct Case {
        int key, expected;
    };
    // From 50, arrows step by 1, with Left and Up lowering the value; PageUp and PageDown move a
    // fifth of the range and are recomputed below per range; Home and End go to the ends.
    const Case cases[] = {{Qt::Key_Left, 49},   {Qt::Key_Up, 49},       {Qt::Key_Right, 51}, {Qt::Key_Down, 51},
                          {Qt::Key_PageUp, 30}, {Qt::Key_PageDown, 70}, {Qt::Key_Home, 0},   {Qt::Key_End, 100}};
    auto* effect = new CXSliderCtrl(&owner);
    SetControlId(effect, 1072);
    effect->setGeometry(10, 50, 150, 40);
    // Range -100..100 gives a page of 40, so PageUp goes to 10 and PageDown to 90; the fixture's
    // 0..100 gives a page of 20, thus 30 and 70.
    effect->setRange(-100, 100);
    effect->show();
    // What the owner hears of a move to `value`.
    const auto heard = [&](CSkinTrackbar* trackbar, int value) {
        return trackbar == effect ? Events{{WM_XSLIDER_POSCHANGED, 1072, value}}
                                  : Events{{WM_DRAGSLIDER_POSCHANGED, kId, value}};
    };
    for (CSkinTrackbar* trackbar : {static_cast<CSkinTrackbar*>(slider), static_cast<CSkinTrackbar*>(effect)}) {
        const int page = (trackbar->maximum() - trackbar->minimum()) / 5;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << trackbar->metaObject()->className() << " key " << c.key);
            trackbar->setValue(50);
            Key(trackbar, c.key);
            int expected = c.expected;
            if (c.key == Qt::Key_PageUp || c.key == Qt::Key_PageDown)
                expected = 50 + (c.key == Qt::Key_PageUp ? -page : page);
            // Home goes to the minimum, 0 on one trackbar and -100 on the other.
            if (c.key == Qt::Key_Home)
                expected = trackbar->minimum();
            EXPECT_EQ(trackbar->value(), std::min(expected, trackbar->maximum()));
            EXPECT_EQ(owner.Take(), heard(trackbar, trackbar->value()));
        }
        SCOPED_TRACE(trackbar->metaObject()->className());
        trackbar->setValue(50);
        // 120 eighths of a degree is one wheel notch; turning up raises the value, the opposite of
        // the Up key.
        Wheel(trackbar, 120);
        EXPECT_GT(trackbar->value(), 50);
        EXPECT_EQ(owner.Take(), heard(trackbar, trackbar->value()));
        // Two notches down from above 50 must land below it.
        Wheel(trackbar, -240);
        EXPECT_LT(trackbar->value(), 50);
        EXPECT_EQ(owner.Take(), heard(trackbar, trackbar->value()));
        // A move that leaves the position where it is tells nothing.
        trackbar->setValue(trackbar->minimum());
        Key(trackbar, Qt::Key_Home);
        Wheel(trackbar, -120);
        EXPECT_EQ(trackbar->value(), trackbar->minimum());
        EXPECT_TRUE(owner.Take().empty());
    }
}

TEST_F(TrackbarTest, LabelsInTheirColours)
{
    auto* effect = new CXSliderCtrl(&owner);
    effect->setGeometry(10, 50, 150, 40);
    ASSERT_TRUE(effect->SetChannelBitmap(channel));
    ASSERT_TRUE(effect->LoadThumbStrip(strip));
    effect->setRange(-100, 100);
    effect->setValue(11);
    const QColor label(100, 100, 100), disabled(208, 208, 208);
    effect->SetLabelColour(label);
    effect->SetDisabledLabelColour(disabled);
    effect->show();
    auto count = [&](const QColor& colour, const QRect& area) {
        const QImage shown = GrabWidget(effect);
        int pixels = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                pixels += shown.pixelColor(x, y) == colour;  // the stems of "1" are solid
        return pixels;
    };
    // The bottom corners and the top centre of the 150 x 40 control, each counted for exact
    // label-colour pixels.
    const QRect bottomLeft(0, 26, 30, 14), bottomRight(120, 26, 30, 14), top(65, 0, 30, 12);
    EXPECT_GT(count(label, bottomLeft), 0);
    EXPECT_GT(count(label, bottomRight), 0);
    EXPECT_GT(count(label, top), 0);
    // Disabled, the labels switch to the disabled colour; hidden, none of that colour remains
    // anywhere in the control.
    effect->setEnabled(false);
    EXPECT_EQ(count(label, bottomLeft), 0);
    EXPECT_GT(count(disabled, bottomLeft), 0);
    effect->SetLabelsShown(false);
    EXPECT_EQ(count(disabled, QRect(0, 0, 150, 40)), 0);
}

}  // namespace
