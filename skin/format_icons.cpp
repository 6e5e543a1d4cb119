/*
 * Decides the look of each format-menu icon and paints it with QPainter. Icon file names are split
 * into lower-case tokens, which drive both the style choice and the short label. A category takes
 * the most frequent non-Video style among its formats. CollectMenuIcons walks the catalogue in
 * order and skips repeated (folder, name) pairs. PaintMenuIcon draws a tile or shape for the style
 * and adds a fitted label only when a label is given and the icon is at least 26 pixels wide.
 */
#include "skin/format_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <map>
#include <set>

#include "skin/skin_draw.h"
#include "skin/skin_table.h"
#include "skin/skin_theme.h"

using namespace theme;

namespace {

// Casting to unsigned char keeps bytes above 127 from reaching std::tolower as negative values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<std::string> StemTokens(const std::string& icoName)
{
    std::string stem = Lower(icoName);
    // Cuts from the last dot, so "fmt_mp4_hd.png" becomes "fmt_mp4_hd"; a name with no dot stays
    // whole.
    if (const auto dot = stem.rfind('.'); dot != std::string::npos)
        stem.erase(dot);
    std::vector<std::string> tokens;
    std::string token;
    // The appended underscore flushes the final token, and runs of separators add no empty tokens:
    // "fmt__mp4-hd" gives fmt, mp4, hd.
    for (char c : stem + "_") {
        if (c == '_' || c == '-' || c == ' ') {
            if (!token.empty())
                tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    return tokens;
}

// Matches substrings, not whole tokens, so a token such as "iphone" counts as containing "phone".
bool HasToken(const std::vector<std::string>& tokens, const char* wanted)
{
    for (const std::string& token : tokens)
        if (token.find(wanted) != std::string::npos)
            return true;
    return false;
}

// Video is chosen only when no other style occurs, including in an empty category; five Video
// formats and one Audio format give Audio.
MenuIconStyle CategoryStyle(const FormatCategory& category)
{
    std::map<MenuIconStyle, int> counts;
    for (const auto& [name, item] : category.items) {
        MenuIconStyle style = FormatIconStyle(item);
        if (style == MenuIconStyle::Tablet)
            style = MenuIconStyle::Phone;  // one device glyph for the category
        ++counts[style];
    }
    MenuIconStyle best = MenuIconStyle::Video;
    int bestCount = 0;
    // std::map walks styles in enum order, and only a strictly greater count replaces the best, so
    // ties go to the earlier style: two Disc and two Audio give Disc.
    for (const auto& [style, count] : counts)
        if (style != MenuIconStyle::Video && count > bestCount) {
            best = style;
            bestCount = count;
        }
    return best;
}

QPainterPath RoundedTile(const QRectF& r)
{
    QPainterPath path;
    // The corner radius is a fifth of the width, given in absolute units.
    const qreal radius = r.width() * 0.2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void Tile(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    p.setPen(QPen(dark.darker(118), 1));
    p.setBrush(gradient);
    // Insetting by half a pixel puts the 1-pixel outline on pixel centres, inside r.
    p.drawPath(RoundedTile(r.adjusted(0.5, 0.5, -0.5, -0.5)));
}

// A frame of film with sprocket holes on both sides.
void Film(QPainter& p, const QRectF& r, const QColor& colour, const QColor& holes)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(r, r.width() * 0.1, r.width() * 0.1);
    p.setBrush(holes);
    // Hole size is a seventh of the height, with a floor of one pixel. The three rows of holes
    // start at 18, 46 and 74 percent of the height on both sides.
    const qreal hole = std::max<qreal>(1.0, r.height() / 7.0);
    for (int i = 0; i < 3; ++i) {
        const qreal y = r.top() + r.height() * (0.18 + 0.28 * i);
        p.drawRect(QRectF(r.left() + hole * 0.6, y, hole, hole));
        p.drawRect(QRectF(r.right() - hole * 1.6, y, hole, hole));
    }
    // The window is filled in the hole colour, inset 2.4 hole sizes on each side and 0.8 at top
    // and bottom.
    p.drawRect(QRectF(r.left() + hole * 2.4, r.top() + hole * 0.8, r.width() - hole * 4.8, r.height() - hole * 1.6));
}

void Note(QPainter& p, const QRectF& r, const QColor& colour)
{
    // Flat caps end the stems exactly at the beam; the 1.2 floor keeps stems visible on small
    // icons.
    p.setPen(QPen(colour, std::max<qreal>(1.2, r.width() * 0.1), Qt::SolidLine, Qt::FlatCap));
    p.setBrush(colour);
    const qreal head = r.width() * 0.2;
    // The right head sits higher than the left, and each stem rises from a point 0.85 head-widths
    // right of its head's centre.
    const QPointF left(r.left() + r.width() * 0.28, r.bottom() - head);
    const QPointF right(r.left() + r.width() * 0.78, r.bottom() - head * 1.4);
    p.drawEllipse(left, head, head * 0.78);
    p.drawEllipse(right, head, head * 0.78);
    const qreal stem = head * 0.85;
    p.drawLine(QPointF(left.x() + stem, left.y()), QPointF(left.x() + stem, r.top() + r.height() * 0.22));
    p.drawLine(QPointF(right.x() + stem, right.y()), QPointF(right.x() + stem, r.top() + r.height() * 0.08));
    // The beam is a parallelogram 16 percent of the height thick, rising from the left stem's top
    // at 22 percent to the right stem's top at 8 percent.
    QPainterPath beam;
    beam.moveTo(left.x() + stem, r.top() + r.height() * 0.22);
    beam.lineTo(right.x() + stem, r.top() + r.height() * 0.08);
    beam.lineTo(right.x() + stem, r.top() + r.height() * 0.24);
    beam.lineTo(left.x() + stem, r.top() + r.height() * 0.38);
    beam.closeSubpath();
    // With no pen, the beam is filled without an outline.
    p.setPen(Qt::NoPen);
    p.drawPath(beam);
}

void Disc(QPainter& p, const QRectF& r)
{
    // A silver radial body comes first, then an accent ring at 27 percent of the width, then a
    // white hub at 10 percent.
    QRadialGradient gradient(r.center(), r.width() / 2);
    gradient.setColorAt(0, QColor(250, 251, 252));
    gradient.setColorAt(0.7, QColor(214, 220, 228));
    gradient.setColorAt(1, QColor(184, 192, 202));
    p.setPen(QPen(QColor(140, 148, 158), 1));
    p.setBrush(gradient);
    p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(QPen(kAccent, std::max<qreal>(1.2, r.width() * 0.08)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.center(), r.width() * 0.27, r.width() * 0.27);
    p.setPen(QPen(QColor(140, 148, 158), 1));
    p.setBrush(kWhite);
    p.drawEllipse(r.center(), r.width() * 0.1, r.width() * 0.1);
}

void Device(QPainter& p, const QRectF& r, bool tablet)
{
    // Tablets are wider and shorter than phones: 78 by 84 percent of the box against 50 by 94
    // percent, and both are centred.
    const qreal width = tablet ? r.width() * 0.78 : r.width() * 0.5;
    const qreal height = r.height() * (tablet ? 0.84 : 0.94);
    const QRectF body(r.center().x() - width / 2, r.center().y() - height / 2, width, height);
    p.setPen(QPen(kSlateDark, 1));
    p.setBrush(kSlate);
    p.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), width * 0.16, width * 0.16);
    const qreal margin = width * 0.12;
    // The screen's bottom margin (2.4 margins) is deeper than its top (1.6), which leaves room for
    // the round button drawn last.
    QRectF screen = body.adjusted(margin, margin * 1.6, -margin, -margin * 2.4);
    QLinearGradient gradient(screen.topLeft(), screen.bottomRight());
    gradient.setColorAt(0, kAccentLight);
    gradient.setColorAt(1, kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRect(screen);
    // A play mark on the screen.
    QPainterPath play;
    const QPointF c = screen.center();
    // The play triangle's half-height is 22 percent of the screen's shorter side.
    const qreal s = std::min(screen.width(), screen.height()) * 0.22;
    play.moveTo(c.x() - s * 0.7, c.y() - s);
    play.lineTo(c.x() + s, c.y());
    play.lineTo(c.x() - s * 0.7, c.y() + s);
    play.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawPath(play);
    p.setBrush(QColor(200, 206, 214));
    p.drawEllipse(QPointF(body.center().x(), body.bottom() - margin * 1.2), margin * 0.5, margin * 0.5);
}

// The label in the largest bold size (7 to 10 pixels) that fits the width.
void FittedLabel(QPainter& p, const QRectF& r, const QString& label, const QColor& colour)
{
    // The loop can reach 6 pixels: at 7, a label that is still too wide shrinks once more before
    // the size test stops it.
    int size = 10;
    QFont font = SkinFont(size, true);
    while (size > 6 && QFontMetrics(font).horizontalAdvance(label) > r.width()) {
        font.setPixelSize(--size);
    }
    // A label still too wide at the smallest size gets a condensed stretch and is drawn whether or
    // not it then fits.
    if (QFontMetrics(font).horizontalAdvance(label) > r.width())
        font.setStretch(QFont::Condensed);
    DrawLabel(p, r.toAlignedRect(), label, colour, font);
}

}  // namespace

MenuIconStyle FormatIconStyle(const FormatItem& item)
{
    // The first matching test wins: missing video codec, then DVD/VCD/SVCD containers, then phone,
    // tablet and an exact hd token.
    const std::vector<std::string> tokens = StemTokens(item.ico);
    // An empty video codec gives Audio even when the icon name mentions a phone or HD.
    if (item.vcodec.empty())
        return MenuIconStyle::Audio;
    const std::string format = Lower(item.format);
    if (format == "dvd" || format == "vcd" || format == "svcd")
        return MenuIconStyle::Disc;
    if (HasToken(tokens, "phone"))
        return MenuIconStyle::Phone;
    if (HasToken(tokens, "tablet"))
        return MenuIconStyle::Tablet;
    // Unlike phone and tablet, hd must be a whole token, so a token such as "hdr" does not count.
    for (const std::string& token : tokens)
        if (token == "hd")
            return MenuIconStyle::HighDefinition;
    return MenuIconStyle::Video;
}

QString FormatIconLabel(const std::string& icoName)
{
    // Tokens other than the exact words fmt, cat, hd and icon are upper-cased and joined with
    // spaces: "cat_web_video.png" gives "WEB VIDEO".
    QStringList parts;
    for (const std::string& token : StemTokens(icoName))
        if (token != "fmt" && token != "cat" && token != "hd" && token != "icon")
            parts << QString::fromStdString(token).toUpper();
    return parts.join(QLatin1Char(' '));
}

std::vector<MenuIcon> CollectMenuIcons(const FormatCatalogue& catalogue)
{
    std::vector<MenuIcon> icons;
    // The key is folder plus name, so a file shared by several formats keeps the style and label
    // of its first use.
    std::set<std::pair<std::string, std::string>> seen;
    auto add = [&](const char* folder, const std::string& name, int size, MenuIconStyle style, QString label) {
        // Empty names and repeated pairs add nothing.
        if (name.empty() || !seen.insert({folder, name}).second)
            return;
        icons.push_back({folder, name, size, style, std::move(label)});
    };
    for (const FormatCategory& category : catalogue.categories) {
        add(kCategoryIconFolder, category.ico, kCategoryIconSize, CategoryStyle(category), QString());
        for (const auto& [name, item] : category.items) {
            const MenuIconStyle style = FormatIconStyle(item);
            // Phone and Tablet icons get an empty label, because PaintMenuIcon draws devices
            // without text.
            const bool device = style == MenuIconStyle::Phone || style == MenuIconStyle::Tablet;
            add(kFormatIconFolder, item.ico, kFormatIconSize, style, device ? QString() : FormatIconLabel(item.ico));
        }
    }
    return icons;
}

void PaintMenuIcon(QPainter& p, const QRect& rect, MenuIconStyle style, const QString& label)
{
    // save and restore keep the antialiasing hint, pen and brush changes from reaching the
    // caller's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(rect);
    const qreal w = r.width();
    // Below 26 pixels wide, labels are dropped and the symbol fills more of the tile, so a
    // 16-pixel icon never shows text.
    const bool small = w < 26;
    // The label band is sized from the width, not the height: it starts 60 percent down and is 36
    // percent tall.
    const QRectF labelRect(r.left() + 1, r.top() + w * 0.6, w - 2, w * 0.36);
    switch (style) {
    case MenuIconStyle::Generic:
        Tile(p, r, kSlateLight, kSlate);
        Film(p, r.adjusted(w * 0.22, w * 0.26, -w * 0.22, -w * 0.26), kOnSlate, kSlate);
        break;
    case MenuIconStyle::Video:
        Tile(p, r, kAccentLight, kAccentDark);
        if (small || label.isEmpty()) {
            Film(p, r.adjusted(w * 0.2, w * 0.26, -w * 0.2, -w * 0.26), kWhite, kAccent);
        } else {
            Film(p, QRectF(r.left() + w * 0.25, r.top() + w * 0.12, w * 0.5, w * 0.42), kWhite, kAccent);
            FittedLabel(p, labelRect, label, kWhite);
        }
        break;
    case MenuIconStyle::HighDefinition:
        Tile(p, r, kAccentLight, kAccentDark);
        // Small icons centre "HD" over the whole tile; larger ones put it in the upper half, 6
        // percent down, leaving room for the label.
        DrawLabel(p, QRectF(r.left(), r.top() + (small ? 0 : w * 0.06), w, small ? w : w * 0.5).toAlignedRect(),
                  QStringLiteral("HD"), kWhite, SkinFont(small ? 10 : 13, true));
        if (!small && !label.isEmpty())
            FittedLabel(p, labelRect, label, QColor(220, 232, 246));
        break;
    case MenuIconStyle::Disc:
        if (small || label.isEmpty()) {
            Disc(p, r.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            // With a label, the disc shrinks to 80 percent and sits at the top; the label goes on
            // a slate pill across the bottom.
            Disc(p, QRectF(r.left() + w * 0.1, r.top(), w * 0.8, w * 0.8));
            const QRectF pill(r.left() + 1, r.top() + w * 0.62, w - 2, w * 0.36);
            p.setPen(Qt::NoPen);
            p.setBrush(kSlate);
            p.drawRoundedRect(pill, pill.height() / 2.5, pill.height() / 2.5);
            FittedLabel(p, pill.adjusted(1, 0, -1, 0), label, kWhite);
        }
        break;
    case MenuIconStyle::Phone:
    case MenuIconStyle::Tablet:
        // Device icons ignore the label.
        Device(p, r, style == MenuIconStyle::Tablet);
        break;
    case MenuIconStyle::Audio:
        Tile(p, r, kSlateLight, kSlate);
        if (small || label.isEmpty()) {
            Note(p, r.adjusted(w * 0.22, w * 0.2, -w * 0.22, -w * 0.2), kWhite);
        } else {
            Note(p, QRectF(r.left() + w * 0.28, r.top() + w * 0.1, w * 0.44, w * 0.44), kWhite);
            FittedLabel(p, labelRect, label, kWhite);
        }
        break;
    }
    p.restore();
}
