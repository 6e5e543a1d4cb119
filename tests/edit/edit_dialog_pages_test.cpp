// The edit dialog with its five pages on a real item: the edits change only on Apply and OK (the
// live crop and the trim page's Reset at once), Apply follows the pages' changes, an invalid trim
// does not keep OK from closing while a watermark that loses its picture does, and the trim
// markers and the typed trim follow each other.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alpha_button.h"
#include "control_id.h"
#include "control_messages.h"
#include "crop_page.h"
#include "drag_slider_ctrl.h"
#include "edit_dlg.h"
#include "edit_settings.h"
#include "effect_page.h"
#include "fake_preview_player.h"
#include "general_task.h"
#include "image_watermark_page.h"
#include "media_fixtures.h"
#include "picture_fixtures.h"
#include "qt_printers.h"
#include "skin_failure_recorder.h"
#include "test_program_folder.h"
#include "text_watermark_page.h"
#include "trim_page.h"
#include "ui_recorders.h"
#include "xp_tab_ctrl.h"

namespace {

constexpr int64_t kSecond = 1'000'000;

// Public: the table's page edits drive the fixture.
class EditDialogPagesTest : public ::testing::Test {
public:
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
    static void TearDownTestSuite() { clips.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(clip.empty());
        NewTask();
    }

    // A fresh item on the clip, with untouched edits.
    void NewTask()
    {
        dialog.reset();
        task = std::make_unique<CGeneralTask>();
        ASSERT_TRUE(task->Init(clip, nullptr));
        ASSERT_EQ(task->GetDuration(), 10'000);
        ASSERT_EQ(task->GetEditSettings()->owner, task.get());
    }

    EditSettings& edits() { return *task->GetEditSettings(); }

    void Open()
    {
        dialog = std::make_unique<CEditDlg>(&edits(), task->GetSourcePath(), task->GetScriptPath(), nullptr,
                                            FakePlayerFactory(player));
        dialog->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(dialog->tab()->GetItemCount(), 5);
    }

    // A control of one page (the pages share ids).
    template <typename T = QWidget>
    T* PageControl(int tab, int id) const
    {
        return qobject_cast<T*>(FindControlById(dialog->page(tab), id));
    }
    void Type(int tab, int id, const char* text) { PageControl<QLineEdit>(tab, id)->setText(QString::fromUtf8(text)); }
    // Moves an effect slider as a drag does: the thumb, then its message to the page.
    void Slide(int id, int position)
    {
        QWidget* page = dialog->page(CEditDlg::kEffectTab);
        qobject_cast<QAbstractSlider*>(FindControlById(page, id))->setValue(position);
        SendControlEvent(page, WM_XSLIDER_POSCHANGED, id, position);
    }
    CAlphaButton* Button(int id) const { return qobject_cast<CAlphaButton*>(FindControlById(dialog.get(), id)); }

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
    const char* name;
    std::function<void(EditDialogPagesTest&)> change;
    // Whether the edits show the change (false: they still hold what they held before).
    std::function<bool(const EditSettings&)> stored;
};

TEST_F(EditDialogPagesTest, EditsAreWrittenOnlyOnApplyAndOk)
{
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
             t.files.openAnswers.push_back({QString::fromStdString(picture)});
             t.PageControl<QAbstractButton>(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_BROWSE)->click();
         },
         [](const EditSettings& e) { return e.image_watermark.enabled && e.image_watermark.source_image == picture; }},
        {"brightness", [](EditDialogPagesTest& t) { t.Slide(CEffectPropertyPage::IDC_BRIGHTNESS, 50); },
         [](const EditSettings& e) { return e.brightness > 0; }},
    };
    enum class End { Apply, Ok, Cancel };
    for (const PageEdit& edit : pageEdits) {
        for (const End end : {End::Apply, End::Ok, End::Cancel}) {
            SCOPED_TRACE(std::string(edit.name) + " then " + std::to_string(static_cast<int>(end)));
            NewTask();
            Open();
            EXPECT_FALSE(Button(CEditDlg::IDC_APPLY)->isEnabled());
            edit.change(*this);
            EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled());
            EXPECT_FALSE(edit.stored(edits()));
            switch (end) {
            case End::Apply:
                Button(CEditDlg::IDC_APPLY)->click();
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
            EXPECT_EQ(edit.stored(edits()), end != End::Cancel);
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
            dialog.reset();
        }
    }
}

TEST_F(EditDialogPagesTest, LiveCropAndTrimResetAreWrittenAtOnce)
{
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_LEFT, "20");
    EXPECT_EQ(edits().live_crop_left, 20);
    EXPECT_EQ(edits().crop_left, 0);

    edits().trim_start = 3000;
    edits().trim_end = 4000;
    PageControl<QAbstractButton>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_RESET)->click();
    EXPECT_EQ(edits().trim_start, 0);
    EXPECT_EQ(edits().trim_end, 10'000);
    Button(CEditDlg::IDC_CANCEL)->click();
    EXPECT_EQ(edits().trim_end, 10'000);
    EXPECT_EQ(edits().crop_left, 0);
}

TEST_F(EditDialogPagesTest, OkWithAnInvalidTrimStillClosesWithTheOtherPagesStored)
{
    Open();
    Type(CEditDlg::kCropTab, CCropProgertyPage::IDC_TOP, "40");
    Type(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START, "two seconds");
    Slide(CEffectPropertyPage::IDC_CONTRAST, 30);
    Button(CEditDlg::IDC_OK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_FALSE(messages.requests.empty());
    EXPECT_EQ(messages.requests[0].text, QString::fromUtf8(kStartFormatText));
    EXPECT_EQ(edits().crop_top, 40);
    EXPECT_GT(edits().contrast, 1.0f);
    EXPECT_EQ(edits().trim_start, 0);
}

TEST_F(EditDialogPagesTest, WatermarkThatLosesItsPictureKeepsTheDialogOpenUntilRetriedOrSwitchedOff)
{
    namespace fs = std::filesystem;
    const std::string temp = folder.file("temp");
    const std::string huge = MakeBlackGreyPng(*clips, "huge.png", 20000, 20000);
    ASSERT_FALSE(huge.empty());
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
    const Cause causes[] = {
        {"temp cannot be written",
         [&] {
             enable(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE);
             PageControl<QPlainTextEdit>(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_TEXT)
                 ->setPlainText(QStringLiteral("Quorvan"));
             enable(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE);
             browse(picture);
             fs::remove_all(temp);
             folder.Write("temp", "not a folder");
         },
         {kWatermarkUnwritableText, kWatermarkUnwritableText},
         [&] {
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
        for (const bool retried : {true, false}) {
            SCOPED_TRACE(std::string(cause.name) + (retried ? ", retried" : ", switched off"));
            NewTask();
            Open();
            cause.make();
            messages.requests.clear();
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
                if (edits().text_watermark.enabled)
                    enable(CEditDlg::kTextTab, CTextWatermarkPropertyPage::IDC_ENABLE);
                enable(CEditDlg::kImageTab, CImageWatermarkPropertyPage::IDC_ENABLE);
            }
            Button(CEditDlg::IDC_OK)->click();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog->isVisible());
            EXPECT_TRUE(messages.requests.empty()) << messages.texts().join(" | ").toStdString();
            const EditSettings& e = edits();
            EXPECT_EQ(e.image_watermark.enabled, retried);
            if (retried) {
                EXPECT_TRUE(fs::exists(e.image_watermark.image_path)) << "overlaid by the conversion";
                EXPECT_TRUE(!e.text_watermark.enabled || fs::exists(e.text_watermark.image_path));
            } else {
                EXPECT_FALSE(e.text_watermark.enabled);
            }
            dialog.reset();
            fs::remove_all(temp);
            fs::create_directory(temp);
        }
    }
}

TEST_F(EditDialogPagesTest, MarkersFollowATypedTrimAndSetTheTrimPage)
{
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
    progress->SetEndMarker(80);
    progress->SetEndMarker(50);
    EXPECT_EQ(progress->endMarkerRect(), typedEnd);

    // A marker dragged while paused: the trim page takes the time, nothing seeks.
    player.state = PLAYSTATE_PAUSED;
    player.start = 0;
    player.total = 10 * kSecond;
    player.Clear();
    dialog->tab()->SelectTab(CEditDlg::kEffectTab);
    SendControlEvent(dialog.get(), WM_DRAGSLIDER_STARTMOVED, CEditDlg::IDC_PROGRESS, 30);
    EXPECT_EQ(dialog->tab()->GetCurSel(), CEditDlg::kTrimTab);
    EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_START)->text(),
              QStringLiteral("0:0:3"));
    EXPECT_TRUE(player.CallsOf("PT_SetPosEx").empty());
    EXPECT_TRUE(Button(CEditDlg::IDC_APPLY)->isEnabled());
    // The marker's own place is the slider's; a marker change does not move the other marker.
    SendControlEvent(dialog.get(), WM_DRAGSLIDER_ENDMOVED, CEditDlg::IDC_PROGRESS, 90);
    EXPECT_EQ(PageControl<QLineEdit>(CEditDlg::kTrimTab, CTrimPropertyPage::IDC_END)->text(), QStringLiteral("0:0:9"));
    Button(CEditDlg::IDC_APPLY)->click();
    EXPECT_EQ(edits().trim_start, 3000);
    EXPECT_EQ(edits().trim_end, 9000);
}

}  // namespace
