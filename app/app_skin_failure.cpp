/*
 * Shows the failure's text in a parentless message box, then posts the quit request with 0.
 */
#include "app/app_skin_failure.h"

#include "services/message_box.h"
#include "services/quit_message.h"

void AppSkinFailureReporter::Report(SkinFailure failure)
{
    ShowMessageBox(nullptr, QString::fromUtf8(SkinFailureText(failure)));
    PostQuitMessage(0);
}
