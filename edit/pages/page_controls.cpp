/*
 * Creates the labels and Reset buttons the edit pages put in their rows, and loads the button's
 * skin picture from the program folder.
 */
#include "edit/pages/page_controls.h"

#include <QLabel>
#include <QPalette>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/program_file.h"

QLabel* AddPageLabel(QWidget* page, const QString& text, int id)
{
    auto* label = new QLabel(text, page);
    if (id != -1)
        SetControlId(label, id);
    QPalette palette = label->palette();
    // Black text with no fill, so the page's own background shows behind it.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAutoFillBackground(false);
    return label;
}

CAlphaButton* AddResetButton(QWidget* page, int id)
{
    auto* button = new CAlphaButton(QStringLiteral("Reset"), page);
    SetControlId(button, id);
    button->setAutoDefault(false);
    return button;
}

bool LoadResetSkin(CAlphaButton* button)
{
    QString path;
    // The && order skips LoadImage when the path cannot be had.
    return ProgramFilePath(QStringLiteral("images/button_reset.png"), path) && button->LoadImage(path);
}
