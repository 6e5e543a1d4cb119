// The edit dialog with its five pages on a real item: the edits change only on Apply and OK (the
// live crop and the trim page's Reset at once), Apply follows the pages' changes, an invalid trim
// does not keep OK from closing while a watermark that loses its picture does, the trim markers
// and the typed trim follow each other, and a text watermark resized in the output view is drawn at
// the size Apply writes.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/x_slider_ctrl.h"
#include "controls/xp_tab_ctrl.h"
#include "edit/edit_dialog.h"
#include "edit/geometry/effect_mapping.h"
#include "edit/geometry/preview_mapping.h"
#include "edit/geometry/trim_time_text.h"
#include "edit/pages/crop_page.h"
#include "edit/pages/effect_page.h"
#include "edit/pages/image_watermark_page.h"
#include "edit/pages/text_watermark_page.h"
#include "edit/pages/trim_page.h"
#include "edit/preview/edit_filters.h"
#include "edit/preview/static_preview.h"
#include "engine/edit_settings.h"
#include "engine/general_task.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/edit/fake_preview_player.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/mouse_input.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace {

// Player positions and lengths are in microseconds, so a seek to 3 seconds is recorded as
// PT_SetPosEx(3000000).
constexpr int64_t kSecond = 1'000'000;

// Public: the table's page edits drive the fixture.
class EditDialogPagesTest : public ::testing::Test {
public:
    // Built once for the suite: a ten-second 320 x 240 clip at 25 frames a second, and a 64 x 32
    // logo filled with half-transparent red that the image watermark page can browse to.
    static void SetUpTestSuite()
    {
        clips = std::make_unique<TempDir>();
        clip = MakeMediaFixture(*clips, "ten seconds.avi",
                                "-f lavfi -i testsrc=size=320x240:rate=25:duration=10 -c:v mpeg4");
        picture = clips->file("logo.png");
        QImage logo(64, 32, QImage::Format_ARGB32);
        logo.fill(QColor(255, 0, 0, 128));
        logo.save(QString::fromStdString(picture));
    }
    // Drops the suite's temporary folder, and the clip and logo in it, after the last test.
    static void TearDownTestSuite() { clips.reset(); }

    void SetUp() override
    {
        // An empty path means the clip could not be made; every test then stops here instead of
        // failing later on a task that cannot load.
        ASSERT_FALSE(clip.empty());
        NewTask();
    }

    // A fresh item on the clip, with untouched edits.
    void NewTask()
    {
        // The dialog holds a pointer to the old task's edits, so it is destroyed before the task
        // that owns them is replaced.
        dialog.reset();
        task = std::make_unique<CGeneralTask>();
        ASSERT_TRUE(task->Init(clip, nullptr));
        // The item's duration is in milliseconds: the ten-second clip gives 10'000, the same unit
        // as the trim fields.
        ASSERT_EQ(task->GetDuration(), 10'000);
        // The edits point back at their task, which is what the dialog's pages change.
        ASSERT_EQ(task->GetEditSettings()->owner, task.get());
    }

    EditSettings& edits() { return *task->GetEditSettings(); }

    void Open()
    {
        // The dialog works on the task's own edits; the factory makes players that log their calls
        // and state into `player`.
        dialog = std::make_unique<CEditDlg>(&edits(), task->GetSourcePath(), task->GetScriptPath(), nullptr,
                                            FakePlayerFactory(player));
        dialog->show();
        QCoreApplication::processEvents();
        // Crop, Trim, Text Watermark, Image Watermark and Effect: the table tests below rely on
        // all five being present.
        ASSERT_EQ(dialog->tab()->GetItemCount(), 5);
    }

    // A control of one page (the pages share ids).
    template <typename T = QWidget>
    T* PageControl(int tab, int id) const
    {
        // The search starts at the page, not the dialog, because the same id can name a control on
        // several pages.
        return qobject_cast<T*>(FindControlById(dialog->page(tab), id));
    }
    // Setting the text is enough for the page to react, as the tests show by Apply becoming
    // enabled afterwards.
    void Type(int tab, int id, const char* text) { PageControl<QLineEdit>(tab, id)->setText(QString::fromUtf8(text)); }
    // Moves an effect slider as a drag does: the thumb, then its message to the page.
    void Slide(int id, int position)
    {
        QWidget* page = dialog->page(CEditDlg::kEffectTab);
        qobject_cast<QAbstractSlider*>(FindControlById(page, id))->setValue(position);
        // The message carries the same id and position as the thumb, so the page reads the value
        // the thumb shows.
        SendControlEvent(page, WM_XSLIDER_POSCHANGED, id, position);
    }
    // Dialog buttons are searched over the whole dialog, since their ids do not belong to a page.
    CAlphaButton* Button(int id) const { return qobject_cast<CAlphaButton*>(FindControlById(dialog.get(), id)); }
    QString TrimText(int id) const { return PageControl<QLineEdit>(CEditDlg::kTrimTab, id)->text(); }

    // Shared by every test in the suite and set up once in SetUpTestSuite.
    static inline std::unique_ptr<TempDir> clips;
    static inline std::string clip;
    static inline std::string picture;

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    FileDialogRecorder files;
    std::unique_ptr<CGeneralTask> task;
    FakePlayerRecord player;
    std::unique_ptr<CEditDlg> dialog;
};

// A page's edit, and what it leaves in the edits once committed.
struct PageEdit {
    // Used in the trace so that a failure names the page edit.
    const char* name;
    std::function<void(EditDialogPagesTest&)> change;
    // Whether the edits show the change (false: they still hold what they held before).
    std::function<bool(const EditSettings&)> stored;
};

TEST_F(EditDialogPagesTest, EditsAreWrittenOnlyOnApplyAndOk)
{
    // One edit per page. Crop width 200 on the 320-wide source, with the left edge at 0, leaves
    // crop_right = 320 - 200 = 120; trim start 0:0:2 stores 2000 ms.
    const PageEdit pageEdits[] = {
        {"crop width", [](EditDialogPagesTest& t) { t.Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, "200"); },
         [](const EditSettings& e) { return e.crop_right == 120; }},
        {"trim start",
         [](EditDialogPagesTest& t) { t.Type(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START, "0:0:2"); },
         [](const EditSettings& e) { return e.trim_start == 2000; }},
        {"text watermark",
         [](EditDialogPagesTest& t) {
             t.PageControl<QCheckBox>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE)->click();
             t.PageControl<QPlainTextEdit>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_TEXT)
                 ->setPlainText(QStringLiteral("Quorvan"));
         },
         [](const EditSettings& e) { return e.text_watermark.enabled && e.text_watermark.text == "Quorvan"; }},
        {"image watermark",
         [](EditDialogPagesTest& t) {
             t.PageControl<QCheckBox>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE)->click();
             // The answer is queued before Browse is clicked, so the recorded open-file dialog
             // returns the logo.
             t.files.openAnswers.push_back({QString::fromStdString(picture)});
             t.PageControl<QAbstractButton>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_BROWSE)->click();
         },
         [](const EditSettings& e) { return e.image_watermark.enabled && e.image_watermark.source_image == picture; }},
        {"brightness", [](EditDialogPagesTest& t) { t.Slide(CEffectPropertyPage::IDC_BRIGHTNESS, 50); },
         [](const EditSettings& e) { return e.brightness > 0; }},
    };
    // Each page edit is ended in each of the three ways, so Apply, OK and Cancel are all checked
    // for every page.
    enum class End { Apply, Ok, Cancel };
    for (const PageEdit& edit : pageEdits) {
        for (const End end : {End::Apply, End::Ok, End::Cancel}) {
            // The end appears as its index in the trace: 0 Apply, 1 OK, 2 Cancel.
            SCOPED_TRACE(std::string(edit.name) + " then " + std::to_string(static_cast<int>(end)));
            // A fresh task for each round, so an edit committed in an earlier round cannot make
            // `stored` true.
            NewTask();
            Open();
            // Apply starts disabled, is enabled by the change, and the change is not yet stored:
            // edits wait for a commit.
            EXPECT_FALSE(Button(CEditDlg::IDC_APPLY)->isEnabled());
            edit.change(*this);
            EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled());
            EXPECT_FALSE(edit.stored(edits()));
            switch (end) {
            case End::Apply:
                Button(CEditDlg::IDC_APPLY)->click();
                // Apply commits, disables itself until the next change, and leaves the dialog
                // open.
                EXPECT_FALSE(Button(CEditDlg::IDC_APPLY)->isEnabled());
                EXPECT_TRUE(dialog->isVisible());
                break;
            case End::Ok:
                Button(CEditDlg::IDC_OK)->click();
                EXPECT_EQ(dialog->result(), QDialog::Accepted);
                break;
            case End::Cancel:
                Button(CEditDlg::IDC_CANCEL)->click();
                EXPECT_EQ(dialog->result(), QDialog::Rejected);
                break;
            }
            // The change is stored after Apply or OK; after Cancel the edits still hold what they
            // held before.
            EXPECT_EQ(edit.stored(edits()), end != End::Cancel);
            // No page raised a message box on the way; the recorded texts are joined into the
            // failure message if one did.
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
            // Destroyed before the next NewTask replaces the task whose edits it points at.
            dialog.reset();
        }
    }
}

TEST_F(EditDialogPagesTest, LiveCropAndTrimResetAreWrittenAtOnce)
{
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, "20");
    // The live crop takes the typed left edge at once, while crop_left waits for Apply or OK.
    EXPECT_EQ(edits().live_crop_left, 20);
    EXPECT_EQ(edits().crop_left, 0);

    // Trim values set straight on the edits, so the effect of Reset can be seen: it writes 0 and
    // the full 10'000 ms at once.
    edits().trim_start = 3000;
    edits().trim_end = 4000;
    PageControl<QAbstractButton>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_RESET)->click();
    EXPECT_EQ(edits().trim_start, 0);
    EXPECT_EQ(edits().trim_end, 10'000);
    // Cancel does not undo Reset, and the typed crop edge never reaches crop_left.
    Button(CEditDlg::IDC_CANCEL)->click();
    EXPECT_EQ(edits().trim_end, 10'000);
    EXPECT_EQ(edits().crop_left, 0);
}

// Into a set frame of another shape than the source's, the output view stands for that frame: it maps the crop
// where the conversion puts it in the frame, stretched with the frame over the pane, and the player draws it there.
TEST_F(EditDialogPagesTest, TheOutputViewMapsTheCropWhereTheSetFrameHoldsIt)
{
    // A 640 x 360 frame at 16:9, set in the profile before opening, while the source is 4:3.
    task->GetProfile().vcodec = "libx264";
    task->GetProfile().vresolution = "640x360";
    task->GetProfile().aspect = "16:9";
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, "80");
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, "160");
    ASSERT_TRUE(player.outputFrame);
    // The player is given the set frame, its 16:9 shape and the source's 4:3 shape.
    EXPECT_EQ(*player.outputFrame, (OutputFrame{640, 360, 16.0 / 9, 4.0 / 3}));
    const auto mapping = dialog->outputView()->Mapping();
    ASSERT_TRUE(mapping);
    // The shown part of the source is the crop, columns 80 to 240 at full height.
    EXPECT_EQ(mapping->shown, QRect(80, 0, 160, 240));
    // The 2:3 crop is 240 of the frame's 640 columns from column 200: 127 of the pane's 339 from 106.
    EXPECT_EQ(mapping->display, QRect(106, 0, 127, 219));

    // The size left to the source: the output takes the crop's shape, fitted to the pane.
    NewTask();
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, "80");
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_WIDTH, "160");
    // With no size set, the player is given no output frame.
    EXPECT_FALSE(player.outputFrame);
    EXPECT_EQ(dialog->outputView()->Mapping()->display, QRect(85, 0, 169, 219));
}

TEST_F(EditDialogPagesTest, OkWithAnInvalidTrimStillClosesWithTheOtherPagesStored)
{
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_TOP, "40");
    // Text that does not parse as a time, so the trim page cannot store it.
    Type(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START, "two seconds");
    // A contrast slider position of 30, which should store a contrast above 1.
    Slide(CEffectPropertyPage::IDC_CONTRAST, 30);
    Button(CEditDlg::IDC_OK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // Asserted before indexing, since the checks below read the first request.
    ASSERT_FALSE(messages.requests.empty());
    // The trim page reports the unreadable start, yet the dialog still closes with Accepted.
    EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(kStartFormatText));
    EXPECT_EQ(edits().crop_top, 40);
    EXPECT_GT(edits().contrast, 1.0f);
    // The trim start keeps its old value of 0, while the crop and the contrast are stored.
    EXPECT_EQ(edits().trim_start, 0);
}

TEST_F(EditDialogPagesTest, WatermarkThatLosesItsPictureKeepsTheDialogOpenUntilRetriedOrSwitchedOff)
{
    namespace fs = std::filesystem;
    // The program folder's temp; replacing it with a file stops watermark pictures from being
    // written there.
    const std::string temp = folder.file("temp");
    // A 20000 x 20000 picture, too large to decode.
    const std::string huge = MakeBlackGreyPng(*clips, "huge.png", 20000, 20000);
    ASSERT_FALSE(huge.empty());
    // A click toggles a check box, so the same helper switches a watermark on and, later, off
    // again.
    const auto enable = [this](int tab, int id) { PageControl<QAbstractButton>(tab, id)->click(); };
    const auto browse = [this](const std::string& path) {
        files.openAnswers.push_back({QString::fromStdString(path)});
        PageControl<QAbstractButton>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_BROWSE)->click();
    };
    struct Cause {
        const char* name;
        std::function<void()> make;
        std::vector<const char*> messages;  // in tab order
        std::function<void()> retry;
    };
    // With both watermarks on, an unwritable temp gives one message per watermark in tab order; an
    // undecodable picture gives only the image page's message.
    const Cause causes[] = {
        {"temp cannot be written",
         [&] {
             enable(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE);
             PageControl<QPlainTextEdit>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_TEXT)
                 ->setPlainText(QStringLiteral("Quorvan"));
             enable(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE);
             browse(picture);
             // The temp folder is replaced by a plain file of the same name.
             fs::remove_all(temp);
             folder.Write("temp", "not a folder");
         },
         {kWatermarkUnwritableText, kWatermarkUnwritableText},
         [&] {
             // The retry removes the file and puts a folder back, so the pictures can be written.
             fs::remove(temp);
             fs::create_directory(temp);
         }},
        {"picture too large to decode",
         [&] {
             enable(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE);
             browse(huge);
             // Sized as a picture that cannot be read: nothing to show.
             EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_WIDTH)->text(),
                       QStringLiteral("0"));
             EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_HEIGHT)->text(),
                       QStringLiteral("0"));
         },
         {kWatermarkUnreadableText},
         [&] { browse(picture); }},
    };
    for (const Cause& cause : causes) {
        // Each cause is ended both ways: by removing its reason, or by switching the watermarks
        // off.
        for (const bool retried : {true, false}) {
            SCOPED_TRACE(std::string(cause.name) + (retried ? ", retried" : ", switched off"));
            NewTask();
            Open();
            cause.make();
            // Messages raised while making the cause, such as during Browse, are not the ones
            // under test.
            messages.requests.clear();
            // Apply and OK both report every failed watermark against the dialog, keep it open and
            // leave Apply enabled so the user can try again.
            for (const int button : {CEditDlg::IDC_APPLY, CEditDlg::IDC_OK}) {
                Button(button)->click();
                ASSERT_EQ(messages.requests.size(), cause.messages.size())
                    << messages.texts().join(" | ").toStdString();
                for (size_t i = 0; i < cause.messages.size(); ++i) {
                    EXPECT_EQ(messages.requests[i].text, QString::fromUtf8(cause.messages[i]));
                    EXPECT_EQ(messages.requests[i].parent, dialog.get());
                }
                messages.requests.clear();
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled()) << "to be tried again";
            }
            if (retried) {
                cause.retry();
            } else {
                // Only the first cause turns the text watermark on, and a click while it is off
                // would turn it on.
                if (edits().text_watermark.enabled)
                    enable(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE);
                enable(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE);
            }
            Button(CEditDlg::IDC_OK)->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
            const EditSettings& e = edits();
            // The image watermark is stored only when retried; when retried, the pictures the
            // conversion overlays exist on disk.
            EXPECT_EQ(e.image_watermark.enabled, retried);
            if (retried) {
                EXPECT_TRUE(fs::exists(e.image_watermark.image_path)) << "overlaid by the conversion";
                EXPECT_TRUE(!e.text_watermark.enabled || fs::exists(e.text_watermark.image_path));
            } else {
                EXPECT_FALSE(e.text_watermark.enabled);
            }
            dialog.reset();
            // temp is put back as an empty folder so the next round starts writable.
            fs::remove_all(temp);
            fs::create_directory(temp);
        }
    }
}

TEST_F(EditDialogPagesTest, MarkersFollowATypedTrimAndSetTheTrimPage)
{
    // A 2 to 8 second trim set before opening, so the markers start at 20 and 80 on the 0..100
    // slider.
    edits().trim_start = 2000;
    edits().trim_end = 8000;
    Open();
    CDragSliderCtrl* progress = dialog->progress();
    const QRect startAt = progress->startMarkerRect();
    const QRect endAt = progress->endMarkerRect();
    ASSERT_FALSE(startAt.isEmpty());

    // Typed: the markers move to the texts' places (the end at 50 of 0..100).
    Type(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_END, "0:0:5");
    EXPECT_EQ(progress->startMarkerRect(), startAt);
    const QRect typedEnd = progress->endMarkerRect();
    EXPECT_NE(typedEnd, endAt);
    // The end marker is moved away and then set to 50 in code; landing on the same rectangle shows
    // that the typed 0:0:5 had put it at 50.
    progress->SetEndMarker(80);
    progress->SetEndMarker(50);
    EXPECT_EQ(progress->endMarkerRect(), typedEnd);

    // A marker dragged while paused: the trim page takes the time, nothing seeks.
    player.state = PLAYSTATE_PAUSED;
    player.start = 0;
    player.total = 10 * kSecond;
    player.Clear();
    // The Effect tab is selected first, so the switch to Trim can be seen.
    dialog->tab()->SelectTab(CEditDlg::kEffectTab);
    // Position 30 of 0..100 over ten seconds is 3 seconds, shown as 0:0:3.
    SendControlEvent(dialog.get(), WM_DRAGSLIDER_STARTMOVED, CEditDlg::IDC_PROGRESS, 30);
    EXPECT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTrimTab);
    EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START)->text(),
              QStringLiteral("0:0:3"));
    EXPECT_TRUE(player.CallsOf("PT_SetPosEx").empty());
    EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled());
    // The marker's own place is the slider's; a marker change does not move the other marker.
    SendControlEvent(dialog.get(), WM_DRAGSLIDER_ENDMOVED, CEditDlg::IDC_PROGRESS, 90);
    // 90 of 100 is 9 seconds; the start text keeps its 0:0:3.
    EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_END)->text(), QStringLiteral("0:0:9"));
    Button(CEditDlg::IDC_APPLY)->click();
    // Apply stores the marker times in milliseconds: 3000 and 9000.
    EXPECT_EQ(edits().trim_start, 3000);
    EXPECT_EQ(edits().trim_end, 9000);
}

// The ways a user moves a slider other than dragging its thumb, delivered to the real control.
struct SliderMove {
    const char* name;
    std::function<void(QWidget*)> move;
};

// Each entry sends real input events to the slider, so the control's own handling sets the new
// value.
const SliderMove kSliderMoves[] = {
    {"click at the right end",
     [](QWidget* s) {
         // A press and release near the right edge, at half height.
         Press(s, {s->width() - 1, s->height() / 2});
         Release(s, {s->width() - 1, s->height() / 2});
     }},
    {"wheel",
     [](QWidget* s) {
         const QPointF centre = QRectF(s->rect()).center();
         // 120 is one wheel notch upwards, in angle delta units.
         QWheelEvent wheel(centre, s->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(s, &wheel);
     }},
    {"right arrow",
     [](QWidget* s) {
         // One arrow key press, a single step of the slider.
         QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
         QCoreApplication::sendEvent(s, &key);
     }},
    {"page down",
     [](QWidget* s) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
         QCoreApplication::sendEvent(s, &key);
     }},
};

// However an effect slider moves, the preview's effect filter and the values OK stores are those
// of the thumb's new place.
TEST_F(EditDialogPagesTest, EffectSliderMovesReachTheFilterAndTheStoredValuesAlike)
{
    // Member pointers tie each slider to its effect, the field the preview filter reads and the
    // field OK stores.
    const struct {
        int id;
        EffectValue value;
        float EditFilterState::*inFilter;
        float EditSettings::*stored;
    } sliders[] = {
        {CEffectPropertyPage::IDC_BRIGHTNESS, EffectValue::Brightness, &EditFilterState::brightness,
         &EditSettings::brightness},
        {CEffectPropertyPage::IDC_CONTRAST, EffectValue::Contrast, &EditFilterState::contrast, &EditSettings::contrast},
        {CEffectPropertyPage::IDC_SATURATION, EffectValue::Saturation, &EditFilterState::saturation,
         &EditSettings::saturation},
    };
    for (const auto& slider : sliders) {
        for (const SliderMove& move : kSliderMoves) {
            SCOPED_TRACE(std::string(move.name) + " on " + std::to_string(slider.id));
            NewTask();
            Open();
            dialog->tab()->SelectTab(CEditDlg::kEffectTab);
            auto* control = PageControl<QAbstractSlider>(CEditDlg::kEffectTab, slider.id);
            const int before = control->value();
            move.move(control);
            // Asserted so that every move really changes the value being compared.
            ASSERT_NE(control->value(), before);
            // The slider position is converted to the stored scale; both the filter and the stored
            // edits must hold that value.
            const float shown = SliderToStored(slider.value, static_cast<float>(control->value()));

            // The effect filter's live state, which the preview draws with before anything is
            // stored.
            const EditFilterState& effect = static_cast<CEditFilter*>(dialog->filter(FILTER_EFFECT))->state();
            EXPECT_TRUE(effect.enabled);
            EXPECT_FLOAT_EQ(effect.*slider.inFilter, shown);
            EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled());

            Button(CEditDlg::IDC_OK)->click();
            // OK stores the same value the filter already showed.
            EXPECT_FLOAT_EQ(edits().*slider.stored, shown);
        }
    }
}

// The volume slider: whatever moves it, the player plays at the volume shown.
TEST_F(EditDialogPagesTest, VolumeSliderMovesReachThePlayer)
{
    for (const SliderMove& move : kSliderMoves) {
        SCOPED_TRACE(move.name);
        NewTask();
        Open();
        CXSliderCtrl* volume = dialog->volumeSlider();
        // Calls made while opening are cleared, so only the move's calls remain.
        player.Clear();
        move.move(volume);
        // The slider starts at 100, so a different value shows that it moved.
        ASSERT_NE(volume->value(), 100);
        // Exactly one volume call, carrying the slider's new value.
        EXPECT_EQ(player.CallsOf("PT_SetVolume"),
                  std::vector<std::string>{"PT_SetVolume(" + std::to_string(volume->value()) + ")"});
        EXPECT_EQ(dialog->volume(), volume->value());
    }
}

// A trim marker dragged on the progress slider sets the trim page in every playback state, also
// before the player knows the clip's length: the slider then spans the item's own ten seconds.
TEST_F(EditDialogPagesTest, MarkersDraggedInEveryStateAndBeforeTheLengthIsKnownSetTheTrim)
{
    // A total of 0 stands for a length the player does not know yet; the slider then spans the
    // item's ten seconds.
    const struct {
        const char* name;
        PlayState state;
        int64_t total;
        bool start;
    } cases[] = {
        {"end, playing, length unknown", PLAYSTATE_PLAYING, 0, false},
        {"start, playing, length unknown", PLAYSTATE_PLAYING, 0, true},
        {"end, stopped", PLAYSTATE_STOPPED, 10 * kSecond, false},
        {"start, paused", PLAYSTATE_PAUSED, 10 * kSecond, true},
        {"end, stopped, length unknown", PLAYSTATE_STOPPED, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewTask();
        Open();
        player.state = c.state;
        player.start = 0;
        player.total = c.total;
        player.current = 0;
        // One position tick, so the dialog reads the player's state and length before the drag;
        // the calls it makes are then cleared.
        dialog->OnTimer(TIMER_PREVIEW_POSITION);
        player.Clear();

        CDragSliderCtrl* progress = dialog->progress();
        const QRect marker = c.start ? progress->startMarkerRect() : progress->endMarkerRect();
        ASSERT_FALSE(marker.isEmpty());
        const QPoint grab = marker.center();
        // A third of the slider inwards.
        const QPoint to = grab + QPoint((c.start ? 1 : -1) * progress->width() / 3, 0);
        Press(progress, grab);
        Drag(progress, to);
        Release(progress, to);

        // The thumb stands on the marker's value; the time is that share of ten seconds.
        const int value = progress->value();
        // Between 20 and 80, so the drag clearly moved the marker away from both ends.
        ASSERT_GT(value, 20);
        ASSERT_LT(value, 80);
        // The share of ten seconds: a value of 33 gives 10'000 * 33 / 100 = 3300 ms.
        const int64_t ms = 10'000LL * value / 100;
        EXPECT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTrimTab);
        EXPECT_EQ(TrimText(CTrimPropertyPage::IDC_START), QString::fromStdString(FormatTimeHms(c.start ? ms : 0)));
        EXPECT_EQ(TrimText(CTrimPropertyPage::IDC_END), QString::fromStdString(FormatTimeHms(c.start ? 10'000 : ms)));
        // Seeks are only made while playing, and they are in microseconds: 3300 ms is
        // PT_SetPosEx(3300000).
        const std::vector<std::string> seeks = player.CallsOf("PT_SetPosEx");
        if (c.state == PLAYSTATE_PLAYING) {
            ASSERT_FALSE(seeks.empty());
            EXPECT_EQ(seeks.back(), "PT_SetPosEx(" + std::to_string(ms * 1000) + ")");
        } else {
            EXPECT_TRUE(seeks.empty());
        }

        // The texts hold whole seconds, and so does the stored trim.
        Button(CEditDlg::IDC_OK)->click();
        // The texts show whole seconds, so 3300 ms is stored as 3300 / 1000 * 1000 = 3000.
        const int64_t shown = ms / 1000 * 1000;
        EXPECT_EQ(edits().trim_start, c.start ? shown : 0);
        EXPECT_EQ(edits().trim_end, c.start ? 10'000 : shown);
        EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
    }
}

TEST_F(EditDialogPagesTest, AResizedTextWatermarkIsDrawnAtTheSizeApplyWrites)
{
    Open();
    // The text watermark is switched on with text, so there is an object to drag.
    PageControl<QCheckBox>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE)->click();
    PageControl<QPlainTextEdit>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_TEXT)
        ->setPlainText(QStringLiteral("Quorvan"));
    // Chosen by a click, so that the views take the page's drags.
    const QPoint tab = dialog->tab()->TabRect(CEditDlg::kTextTab).center();
    Press(dialog->tab(), tab);
    Release(dialog->tab(), tab);
    ASSERT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTextTab);
    auto* page = static_cast<CTextWatermarkPropertyPage*>(dialog->page(CEditDlg::kTextTab));
    const auto* filter = dynamic_cast<const CEditFilter*>(dialog->filter(FILTER_TEXT_WATERMARK));
    ASSERT_NE(filter, nullptr);
    // Before any drag, the filter's bitmap is already the page's watermark size.
    ASSERT_EQ(filter->state().bitmapSize, page->watermarkRect().size());

    // An edge, then a corner, dragged in the output view.
    struct Resize {
        DragZone zone;
        QPoint by;
    } const resizes[] = {{DragZone::Right, {30, 0}}, {DragZone::BottomRight, {-12, 20}}};
    CStaticPreview* view = dialog->outputView();
    for (const Resize& resize : resizes) {
        SCOPED_TRACE(static_cast<int>(resize.zone));
        const QRect before = page->watermarkRect();
        const auto mapping = view->Mapping();
        ASSERT_TRUE(mapping);
        // The watermark's source rectangle is mapped into the pane, to find where its edge lies on
        // screen.
        const auto shown = MapSourceRectToDisplay(mapping->shown, mapping->display, page->GetObjectRect());
        ASSERT_TRUE(shown);
        // The right edge is grabbed at its middle height; the corner at its bottom-right point.
        const QPoint grab = resize.zone == DragZone::Right
                                ? QPoint(shown->x() + shown->width(), shown->center().y())
                                : QPoint(shown->x() + shown->width(), shown->y() + shown->height());
        Press(view, grab);
        // The press must land on the intended zone, or the drag would move the watermark instead
        // of resizing it.
        ASSERT_EQ(page->dragZone(), resize.zone);
        Drag(view, grab + resize.by);
        Release(view, grab + resize.by);
        // Resizing changes the size and keeps the top-left corner in place.
        ASSERT_NE(page->watermarkRect().size(), before.size());
        EXPECT_EQ(page->watermarkRect().topLeft(), before.topLeft());
        // The filter follows the drag: it redraws at the new size and in the new place.
        EXPECT_EQ(filter->state().bitmapSize, page->watermarkRect().size());
        EXPECT_EQ(filter->state().rect, page->watermarkRect());
    }

    // Apply writes the picture at the size the filter draws.
    Button(CEditDlg::IDC_APPLY)->click();
    const TextWatermarkSettings& stored = edits().text_watermark;
    // Apply stores the width and height, and writes a picture of that size, that the filter draws.
    EXPECT_EQ(QSize(stored.width, stored.height), filter->state().bitmapSize);
    EXPECT_EQ(QImage(QString::fromStdString(stored.image_path)).size(), filter->state().bitmapSize);
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
}

}  // namespace
