#pragma once
// The format menu's icons: which files the format table names, and how each looks. A category icon
// shows what most of its formats are; a format icon adds the format's short name.

#include <QRect>
#include <QString>
#include <string>
#include <vector>

#include "engine/format_catalogue.h"

class QPainter;

enum class MenuIconStyle { Generic, Video, HighDefinition, Disc, Phone, Tablet, Audio };

struct MenuIcon {
    std::string folder;  // kCategoryIconFolder or kFormatIconFolder
    std::string name;    // file name exactly as the table gives it
    int size = 0;
    MenuIconStyle style = MenuIconStyle::Generic;
    QString label;  // short format name; empty on category icons
};

// Every (folder, name) pair the table's categories and formats name, once each, in table order.
std::vector<MenuIcon> CollectMenuIcons(const FormatCatalogue& catalogue);

// The look of a format, from its codecs, its container and its icon's name.
MenuIconStyle FormatIconStyle(const FormatItem& item);
// The short name on a format icon: the icon's name without its prefix, extension and "hd" part.
QString FormatIconLabel(const std::string& icoName);

void PaintMenuIcon(QPainter& painter, const QRect& rect, MenuIconStyle style, const QString& label);
