/*
 * Font and colour choices go through a replaceable service. The default runs QFontDialog or
 * QColorDialog modally and gives nothing when the dialog is cancelled.
 */
#include "services/font_color_dialog.h"

#include <QColorDialog>
#include <QFontDialog>

#include "services/service_slot.h"

namespace {

QtFontColorDialogService g_qtService;
ServiceSlot<IFontColorDialogService> g_service(g_qtService);

}  // namespace

std::optional<QFont> QtFontColorDialogService::GetFont(QWidget* parent, const QFont& initial)
{
    // The initial font preselects the dialog, and selectedFont is read only after the dialog is
    // accepted.
    QFontDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

std::optional<QColor> QtFontColorDialogService::GetColor(QWidget* parent, const QColor& initial)
{
    QColorDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor chosen = dialog.selectedColor();
    // An accepted dialog whose colour is invalid is treated like a cancel, so this service returns
    // only valid colours.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

IFontColorDialogService* SetFontColorDialogService(IFontColorDialogService* service)
{
    return g_service.set(service);
}

std::optional<QFont> GetFontChoice(QWidget* parent, const QFont& initial)
{
    return g_service.get().GetFont(parent, initial);
}

std::optional<QColor> GetColorChoice(QWidget* parent, const QColor& initial)
{
    return g_service.get().GetColor(parent, initial);
}
