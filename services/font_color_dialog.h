#pragma once
// The font and colour dialogs. Windows ask through these functions; tests install a service that
// records the requests and gives scripted answers. The font dialog chooses no colour.

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

class IFontColorDialogService {
public:
    virtual ~IFontColorDialogService() = default;
    // The chosen font (sized in points); nothing when cancelled.
    virtual std::optional<QFont> GetFont(QWidget* parent, const QFont& initial) = 0;
    // The chosen colour; nothing when cancelled.
    virtual std::optional<QColor> GetColor(QWidget* parent, const QColor& initial) = 0;
};

// QFontDialog and QColorDialog.
class QtFontColorDialogService : public IFontColorDialogService {
public:
    std::optional<QFont> GetFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> GetColor(QWidget* parent, const QColor& initial) override;
};

// Installs a service (null restores QtFontColorDialogService) and returns the one it replaces.
IFontColorDialogService* SetFontColorDialogService(IFontColorDialogService* service);

std::optional<QFont> GetFontChoice(QWidget* parent, const QFont& initial);
std::optional<QColor> GetColorChoice(QWidget* parent, const QColor& initial);
