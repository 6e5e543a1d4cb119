/*
 * Modal dialogs run through a replaceable host whose default simply calls QDialog::exec.
 */
#include "services/modal_host.h"

#include <QDialog>

#include "services/service_slot.h"

namespace {

ExecModalHost g_execHost;
ServiceSlot<IModalHost> g_host(g_execHost);

}  // namespace

int ExecModalHost::RunModal(QDialog& dialog)
{
    return dialog.exec();
}

IModalHost* SetModalHost(IModalHost* host)
{
    return g_host.set(host);
}

int RunModal(QDialog& dialog)
{
    return g_host.get().RunModal(dialog);
}
