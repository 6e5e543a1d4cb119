#include "controls/format_picker/category_pane.h"

#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <set>

#include "controls/program_file.h"
#include "controls/skin_picture_batch.h"
#include "engine/format_catalogue.h"

namespace {

constexpr int kIconBand = 30;
constexpr int kArrowHeight = 12;

constexpr const char* kRowBackground = "menu_ico/menu_background.bmp";
constexpr const char* kArrow = "menu_ico/img_arrow.png";

QImage LoadIcon(const QString& folder, const std::string& name)
{
    QString path;
    if (!ProgramFilePath(folder + QString::fromStdString(name), path))
        return {};
    // The extension's reader first, without asking every image plug-in (which would load them all);
    // then by content, for an icon whose extension is wrong.
    const QImage icon = TakeSkinPicture(path, SkinPictureFormat(path));
    return icon.isNull() ? QImageReader(path).read() : icon;
}

// Every category's icon from "menu_ico", every format's from "menu_ico/sub", in catalogue order.
template <typename Use>
void ForEachIcon(const std::deque<FormatCategory>& categories, Use use)
{
    for (const FormatCategory& category : categories) {
        use(QStringLiteral("menu_ico/"), category.ico);
        for (const auto& [name, item] : category.items)
            use(QStringLiteral("menu_ico/sub/"), item.ico);
    }
}

}  // namespace

CPaintCategory::CPaintCategory()
{
    LoadRowBackground(QString::fromUtf8(kRowBackground));
    QString path;
    if (ProgramFilePath(QString::fromUtf8(kArrow), path))
        arrow_.Load(path, 1);
}

QStringList CPaintCategory::SkinPictures()
{
    return {QString::fromUtf8(kRowBackground), QString::fromUtf8(kArrow)};
}

int CPaintCategory::CategoryCount() const
{
    return categories_ ? static_cast<int>(categories_->size()) : 0;
}

void CPaintCategory::LoadIcons()
{
    if (!categories_)
        return;
    // The first picture loaded for a file name wins, from whichever folder it came; a name met
    // again is not read a second time.
    const auto load = [this](const QString& folder, const std::string& name) {
        if (icons_.find(name) == icons_.end())
            icons_.emplace(name, LoadIcon(folder, name));
    };
    ForEachIcon(*categories_, load);
}

QStringList CPaintCategory::IconFiles(const std::deque<FormatCategory>& categories)
{
    QStringList files;
    std::set<std::string> names;
    ForEachIcon(categories, [&](const QString& folder, const std::string& name) {
        if (names.insert(name).second)
            files << folder + QString::fromStdString(name);
    });
    return files;
}

void CPaintCategory::OnClick(int)
{
    // Categories are chosen by hovering.
}

int CPaintCategory::HitTest(int, int y) const
{
    if (y < 0)
        return -1;
    const int row = y / kRowHeight;
    return row < CategoryCount() ? row : -1;
}

QRect CPaintCategory::GetItemRect(int row) const
{
    return {0, kRowHeight * row, paneRect().width(), kRowHeight};
}

QRect CPaintCategory::GetContentRect()
{
    return {0, 0, paneRect().width(), std::max(kRowHeight * CategoryCount(), paneRect().height())};
}

void CPaintCategory::DrawAll(QPainter& painter, const QRect& area)
{
    // Rows are drawn in order, so that one reaching into the next is covered by it as before.
    const int overhang = Overhang(icons_, arrow_.GetFrameSize().height());
    const int first = std::max((area.top() - overhang) / kRowHeight, 0);
    const int last = std::min((area.bottom() + overhang) / kRowHeight, CategoryCount() - 1);
    for (int row = first; row <= last; ++row)
        DrawItem(painter, row, kRowNormal);
}

void CPaintCategory::DrawItem(QPainter& painter, int row, int state)
{
    if (row < 0 || row >= CategoryCount())
        return;
    const FormatCategory& category = (*categories_)[static_cast<size_t>(row)];
    const QRect rect = GetItemRect(row);
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();

    DrawRowBackground(painter, rect, state, QMargins(1, 2, 1, 2));
    if (!category.ico.empty())
        DrawMenuIcon(painter, iconCache(), category.ico, left, top, left + kIconBand, bottom);

    const QRect text(QPoint(left + 34, top + 2), QPoint(right - 5, bottom - 3));
    painter.save();
    painter.setFont(nameFont_);
    painter.setPen(Qt::black);
    painter.setClipRect(text);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(category.name));
    painter.restore();

    arrow_.DrawFrame(painter, right - 20, top + 2 + (rect.height() - kArrowHeight) / 2, 0);
}
