#pragma once
// What every edit page shares: the edits being changed (borrowed, the same record for all five
// pages), the modified flag with the change message to the edit dialog, the drag of the page's
// object in a preview pane, and the page's look. Enter and Esc inside a page do nothing.
//
// Life cycle: the dialog constructs the page (child widgets only), hands it its filters, then
// calls InitDialog once, which runs the page's OnInitDialog (skin, layout, load from the edits).

#include <QWidget>

#include "controls/control_messages.h"
#include "edit/geometry/preview_drag_page.h"

struct EditSettings;

// Sent to the page's parent (the edit dialog) after every change; no parameters.
inline constexpr int WM_EDITPAGE_MODIFIED = WM_USER + 201;

// The pages' background.
inline constexpr QRgb kEditPageBackground = qRgb(227, 227, 227);

class CPreviewPageBase : public QWidget, public PreviewDragPage {
    Q_OBJECT
public:
    CPreviewPageBase(EditSettings* settings, QWidget* parent);

    // Runs OnInitDialog the first time; later calls do nothing.
    void InitDialog();
    bool initialised() const { return initialised_; }

    // Commits the working values to the edits when the page is modified, and clears the flag.
    // False when a check failed (the page has told the user). A page that could not store its
    // edits stays modified, so that the dialog stays open for another try.
    virtual bool SaveToSettings() = 0;

    bool IsModified() const { return modified_; }
    // Sets the modified flag, then tells the parent (WM_EDITPAGE_MODIFIED).
    void NotifyModified();

protected:
    virtual void OnInitDialog() {}
    void ClearModified() { modified_ = false; }
    EditSettings* settings() const { return settings_; }

    void keyPressEvent(QKeyEvent* event) override;

private:
    EditSettings* settings_;
    bool modified_ = false;
    bool initialised_ = false;
};
