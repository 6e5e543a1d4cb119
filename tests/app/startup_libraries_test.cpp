// The media libraries stay out of the process until something needs them: the main window shows
// without any of them (nor Qt's image plug-ins, which the skin does not need), adding a file loads
// the probe's, and playing loads libmpv. A program of its own, so that no
// other test has loaded them first.

#include <gtest/gtest.h>
#include <link.h>

#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/player_panel_interface.h"
#include "controls/list_ctrl_tooltip.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace {

// The loaded objects whose path holds one of the parts, by file name.
std::vector<std::string> LoadedObjects(const std::vector<std::string>& parts)
{
    struct Search {
        const std::vector<std::string>& parts;
        std::vector<std::string> found;
    } search{parts, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto& s = *static_cast<Search*>(data);
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            for (const std::string& part : s.parts)
                if (path.find(part) != std::string::npos)
                    s.found.push_back(path.substr(path.rfind('/') + 1));
            return 0;
        },
        &search);
    return search.found;
}

// FFmpeg's libraries, libmpv and MediaInfoLib.
std::vector<std::string> LoadedMediaLibraries()
{
    return LoadedObjects({"libmpv.", "libavcodec.", "libavformat.", "libavfilter.", "libavutil.", "libmediainfo."});
}

bool Loaded(const std::vector<std::string>& loaded, const std::string& prefix)
{
    for (const std::string& name : loaded)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(StartupLibrariesTest, MainWindowShowsWithoutMediaLibrariesOrImagePlugInsAndAddAndPlayLoadTheirs)
{
    TestProgramFolder folder;
    MessageBoxRecorder messages;
    TempDir media;
    const std::string clip = MakeMediaFixture(media, "clip.mp4", kClipWithAudio);
    ASSERT_FALSE(clip.empty());

    auto window = std::make_unique<CLumMediaDlg>();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(LoadedMediaLibraries(), std::vector<std::string>{});
    EXPECT_EQ(LoadedObjects({"/imageformats/"}), std::vector<std::string>{});

    DropFiles(*window, {QString::fromStdString(clip)});
    ASSERT_EQ(FileList(*window)->GetItemCount(), 1);
    const std::vector<std::string> loaded = LoadedMediaLibraries();
    EXPECT_TRUE(Loaded(loaded, "libavformat.")) << ::testing::PrintToString(loaded);
    EXPECT_TRUE(Loaded(loaded, "libmediainfo.")) << ::testing::PrintToString(loaded);
    EXPECT_FALSE(Loaded(loaded, "libmpv.")) << ::testing::PrintToString(loaded);

    window->playerPanel().SetSource(clip, nullptr);
    window->playerPanel().Play();
    EXPECT_TRUE(Loaded(LoadedMediaLibraries(), "libmpv.")) << ::testing::PrintToString(LoadedMediaLibraries());
    EXPECT_TRUE(messages.requests.empty()) << messages.texts().join('|').toStdString();
}

}  // namespace
