#include "app_skin_failure.h"

#include "message_box.h"
#include "quit_message.h"

void AppSkinFailureReporter::Report(SkinFailure failure)
{
    ShowMessageBox(nullptr, QString::fromUtf8(SkinFailureText(failure)));
    PostQuitMessage(0);
}
